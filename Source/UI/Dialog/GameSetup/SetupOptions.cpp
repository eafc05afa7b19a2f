/*
 * Holds the game options of the setup screen and moves them between widgets, the manager's setup
 * and the network state. Some options live in their widgets, the conquer mode in a member, and
 * four more directly in the manager's tMultiplayerSetup. The setters return early when nothing
 * changes, so applying the same state again neither rewrites labels nor redraws option texts.
 * ApplyState feeds a received state through these setters, and SendStateIfHosting gathers the
 * values for sending.
 */
#include <climits>

#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/VitrelSlider.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"

namespace
{
constexpr const char* kPauseSpeedTexts[] = {"#iGAMESETUP_PAUSESPEEDMODE_SERVER#", "#iGAMESETUP_PAUSESPEED_EVERYBODY#",
                                            "#iGAMESETUP_PAUSESPEED_NOBODY#"};
constexpr const char* kReinforcementTexts[] = {"#iGAMESETUP_REINF_LOW#", "#iGAMESETUP_REINF_MEDIUM#",
                                               "#iGAMESETUP_REINF_HIGH#", "#iGAMESETUP_REINF_DEFAULT#"};
constexpr const char* kSupplyTexts[] = {"0 %", "50 %", "100 %"};
constexpr const char* kCaptureTexts[] = {"#iGAMESETUP_CAPTUREHQ_ALL#", "#iGAMESETUP_CAPTUREHQ_INFANTRY#"};

tMultiplayerSetup& SessionSetup()
{
    return cMultiplayerManager::GetInstance()->GetSetup();
}

} // namespace

// Reads a leading whole number and ignores what follows: " +12abc" gives 12, "-5" gives -5, and
// empty text or text without digits gives 0.
int32_t ParseMissionPoints(const cString& text)
{
    int32_t i = 0;
    while (i < text.GetLength() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.GetLength() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // The value is held at 2147483648 after every digit, so even a very long input cannot overflow
    // the 64-bit product. That is one more than INT32_MAX because the negative range reaches one
    // further.
    for (; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        if ((value = value * 10 + (text[i] - '0')) > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    value = negative ? -value : value;
    // Only the positive side still needs clipping; -2147483648 fits as it is.
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

// Puts the number in place of the first "%d" and copies everything else. The text is looked up at
// run time and is not used as a format string, so other percent signs stay literal: "Hold %d of
// 100 %" with 5 gives "Hold 5 of 100 %".
cString FormatFirstNumber(const cString& format, int32_t value)
{
    cString text;
    bool used = false;
    for (int32_t i = 0; i < format.GetLength(); ++i)
    {
        if (!used && format[i] == '%' && i + 1 < format.GetLength() && format[i + 1] == 'd')
        {
            cString number;
            number.Format("%d", int(value));
            text += number;
            used = true;
            // Steps onto the "d"; the loop's own increment then passes it.
            ++i;
            continue;
        }
        text += format.Mid(i, 1);
    }
    return text;
}

cString VictoryConditionText(int32_t mode, int32_t hqLimit, int32_t timeLimit)
{
    // Modes 0, 1 and 4 return a text id as it stands. Modes 2 and 3 contain a number, so their
    // text has to be looked up here before the number can be put in.
    switch (mode)
    {
    case 0: return cString("#iGAMESETUP_MODE_KILLEMALL#");
    case 1:
    case 4: return cString("#iGAMESETUP_MODE_CONQUERALL#");
    case 2:
    case 3:
    {
        const cString id(mode == 2 ? "#iGAMESETUP_MODE_SOMEHQS#" : "#iGAMESETUP_MODE_TIMELIMIT#");
        const cWString found = GetTextServer()->GetText(id);
        // If the text server has no text, the id itself is shown, which has no "%d" and so passes
        // through unchanged.
        return FormatFirstNumber(found.IsEmpty() ? id : NarrowText(found), mode == 2 ? hqLimit : timeLimit);
    }
    default: return cString();
    }
}

void cGameSetupDialog::SetConquerMode(int32_t mode)
{
    if (mode == m_ConquerMode)
        return;
    // Stored before the label and the redraw, so that ShowBasicOptions runs with the new mode in
    // place.
    m_ConquerMode = mode;
    // A mode a peer sent outside the table keeps the label it had.
    const cString text = VictoryConditionText(mode, GetSelectedHQLimit(), GetSelectedTimeLimit());
    if (!text.IsEmpty())
        SetLabel("ConquerMode", text);
    ShowBasicOptions();
}

bool cGameSetupDialog::GetArtillery() const { return IsChecked("Artillery"); }
bool cGameSetupDialog::GetAirStrike() const { return IsChecked("AirStrike"); }
bool cGameSetupDialog::GetRecon() const { return IsChecked("Recon"); }

void cGameSetupDialog::SetArtillery(bool on)
{
    // The check box is the only store for this option, so the comparison is with what the screen
    // shows now.
    if (on == GetArtillery())
        return;
    SetChecked("Artillery", on);
    ShowAdvancedOptions();
}

void cGameSetupDialog::SetAirStrike(bool on)
{
    if (on == GetAirStrike())
        return;
    SetChecked("AirStrike", on);
    ShowAdvancedOptions();
}

void cGameSetupDialog::SetRecon(bool on)
{
    if (on == GetRecon())
        return;
    SetChecked("Recon", on);
    ShowAdvancedOptions();
}

int32_t cGameSetupDialog::GetMissionPoints() const
{
    // The edit field's text is the stored value; an empty field counts as 0 points.
    return ParseMissionPoints(GetWidgetText(GetScreenName().GetText(), "MissionPoints"));
}

void cGameSetupDialog::SetMissionPoints(int32_t points)
{
    // Compares numbers and not texts, so a field reading "0100" is left as typed when 100 arrives.
    if (points == GetMissionPoints())
        return;
    cString text;
    text.Format("%d", int(points));
    SetWidgetText(GetScreenName().GetText(), "MissionPoints", text);
    ShowBasicOptions();
}

int32_t cGameSetupDialog::GetGameSpeed() const
{
    auto* slider = dynamic_cast<cVitrelSlider*>(FindWidget("GameSpeed"));
    return slider != nullptr ? slider->GetValue() : 0;
}

void cGameSetupDialog::SetGameSpeed(int32_t step)
{
    auto* slider = dynamic_cast<cVitrelSlider*>(FindWidget("GameSpeed"));
    if (slider == nullptr)
        return;
    // Steps run from 0 to GetSteps() - 1: on a slider with 11 steps, 20 becomes 10 and -3 becomes
    // 0. Clamping comes before the comparison, so an out-of-range step that ends at the current
    // position changes nothing.
    const int32_t clamped = step < 0 ? 0 : step >= slider->GetSteps() ? slider->GetSteps() - 1 : step;
    if (clamped == slider->GetValue())
        return;
    slider->SetValue(clamped);
    ShowAdvancedOptions();
}

// Shared by the four options below. The first argument refers to the field inside the manager's
// setup, so assigning it here is what stores the option; the widget only carries the label.
void cGameSetupDialog::SetManagerOption(int32_t& kept, int32_t value, const char* widget, const char* const* texts,
                                        int32_t count)
{
    if (kept == value)
        return;
    kept = value;
    // A value without a text (a peer's) is kept; the label stays as it was.
    if (value >= 0 && value < count)
        SetLabel(widget, cString(texts[value]));
    ShowAdvancedOptions();
}

void cGameSetupDialog::SetPauseSpeedMode(int32_t mode)
{
    SetManagerOption(SessionSetup().PauseSpeedMode, mode, "PauseSpeedMode", kPauseSpeedTexts, 3);
}

void cGameSetupDialog::SetReinforcementLevel(int32_t level)
{
    SetManagerOption(SessionSetup().ReinforcementLevel, level, "ReinforcementLevel", kReinforcementTexts, 4);
}

void cGameSetupDialog::SetSupplyLimit(int32_t limit)
{
    SetManagerOption(SessionSetup().SupplyLimit, limit, "SupplyLimit", kSupplyTexts, 3);
}

void cGameSetupDialog::SetCaptureHQ(int32_t rule)
{
    SetManagerOption(SessionSetup().CaptureHQ, rule, "CaptureHQ", kCaptureTexts, 2);
}

void cGameSetupDialog::ApplyState(const cMsgState& state)
{
    // The map goes first because SetConquerMode takes the HQ and time limits for its label from
    // the selected map.
    SelectMap(state.GetSelectedMap());
    SetConquerMode(state.GetConquerMode());
    SetArtillery(state.GetArtillery());
    SetAirStrike(state.GetAirStrike());
    SetRecon(state.GetRecon());
    SetMissionPoints(state.GetMissionPoints());
    SetGameSpeed(state.GetGameSpeed());
    SetPauseSpeedMode(state.GetPauseSpeedMode());
    SetReinforcementLevel(state.GetReinforcementLevel());
    SetSupplyLimit(state.GetSupplyLimit());
    SetCaptureHQ(state.GetCaptureHQ());
    SetFrozen(state.GetFrozen());
}

void cGameSetupDialog::SendStateIfHosting()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    // Clients stop here, so applying a state received from the host cannot send one back through
    // this path.
    if (manager == nullptr || manager->GetSessionState() != cMultiplayerManager::kHosting)
        return;
    tMultiplayerSetup& setup = manager->GetSetup();
    // Only options kept on the screen need copying. The four that go through SetManagerOption are
    // in this setup already.
    setup.ConquerMode = m_ConquerMode;
    setup.Artillery = GetArtillery();
    setup.AirStrike = GetAirStrike();
    setup.Recon = GetRecon();
    setup.MissionPoints = GetMissionPoints();
    setup.GameSpeed = GetGameSpeed();
    manager->SendSetupState();
}
