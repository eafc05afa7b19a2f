/*
 * Binds the setup screen's widgets, shortcuts and screen events to their handlers and supplies the
 * helpers through which the dialog reads and changes its widgets. The constructor makes the
 * connections once and then builds the map list. The helpers look a widget up by name at each call
 * and pass over one that is missing, so callers need no tests of their own. ShowMiniMap draws from
 * m_ShownMapIndex and m_MapEntries, which the map handling keeps. Chat and status lines go through
 * AddMessage to a free function that takes a screen's name, so other screens can use it.
 */
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"

namespace
{
// The setup screen's own music state.
constexpr int32_t kSetupMusicState = 2;
} // namespace

// With two lines kept, adding "c" to "a", "b" gives three lines; the scan from the end meets the
// break before "c" (two lines), then the one before "b" (three, too many), and returns what
// follows it: "b", "c".
cString AppendMessageLine(const cString& box, const cString& line, int32_t keptLines)
{
    cString text = box;
    // An empty box gets no break, or its text would begin with a blank line.
    if (!text.IsEmpty())
        text += "\r\n";
    text += line;
    // Lines counted from the end: everything before the kept ones goes.
    int32_t lines = 1;
    // Stops at 1 because each step also reads the character before. The count rises only at a full
    // CR LF, and breaks inside the added line count as well.
    for (int32_t i = text.GetLength() - 1; i > 0; --i)
        if (text[i] == '\n' && text[i - 1] == '\r' && ++lines > keptLines)
            return text.Mid(i + 1);
    return text;
}

void AddMessageBoxLine(const char* screen, const cString& line)
{
    cVitrel* root = GetInterfaceRoot();
    if (auto* box = dynamic_cast<cVitrelLongText*>(root->FindWidget(screen, "Messages")))
    {
        box->AppendLine(line, kMessageBoxLines);
        box->ScrollToEnd();
    }
    else
        SetWidgetText(screen, "Messages", AppendMessageLine(GetWidgetText(screen, "Messages"), line));
    // The bar's steps count from 0, so its end is one less than their number: 19 for 20 steps.
    if (auto* bar = dynamic_cast<cVitrelScrollBar*>(root->FindWidget(screen, "MessagesScrollBar")))
        bar->SetValue(float(bar->GetSteps() - 1));
}

cGameSetupDialog::cGameSetupDialog(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cGameSetupDialog::OnActivate>(kDialogShown);
    AddScreenHandler<&cGameSetupDialog::OnLeave>(kDialogLeft);
    AddScreenHandler<&cGameSetupDialog::OnFrame>(kDialogBeforeDraw);
    // The same handler serves a changed value and a field left after a change, so an edit counts
    // even when the player just clicks elsewhere.
    AddWidgetHandler<&cGameSetupDialog::OnPlayerNameEdited>("PlayerName1", kDialogValueChanged);
    AddWidgetHandler<&cGameSetupDialog::OnPlayerNameEdited>("PlayerName1", kSetupFieldLeft);
    AddWidgetHandler<&cGameSetupDialog::OnSideClicked>("PlayerSide1", kDialogLeftPressed);
    for (const char* widget : {"PlayerFlag1", "PlayerNationality1"})
    {
        // The parameter is unsigned, so a step back travels as 0xFFFFFFFF and becomes -1 again
        // when it is cast to int32_t.
        AddWidgetHandler<&cGameSetupDialog::OnNationalityStep>(widget, kDialogLeftPressed, 1u);
        AddWidgetHandler<&cGameSetupDialog::OnNationalityStep>(widget, kSetupMiddlePressed, uint32_t(-1));
    }
    // The handler gets the row counted from 0, while the widgets' names count from 1: row 0 is
    // "PlayerExtraMissionPoints1". EnforceMissionPointLimit expects the same count from 0.
    for (uint32_t row = 0; row < uint32_t(kSetupPlayerRows); ++row)
    {
        cString widget;
        widget.Format("PlayerExtraMissionPoints%u", unsigned(row + 1));
        AddWidgetHandler<&cGameSetupDialog::OnExtraMissionPointsEdited>(widget.GetText(), kDialogValueChanged, row);
        AddWidgetHandler<&cGameSetupDialog::OnExtraMissionPointsEdited>(widget.GetText(), kSetupFieldLeft, row);
    }
    AddWidgetHandler<&cGameSetupDialog::OnChatEntered>("MessageInput", kDialogValueChanged);
    for (const char* widget : {"Artillery", "AirStrike", "Recon"})
        AddWidgetHandler<&cGameSetupDialog::OnOptionChanged>(widget, kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::OnOptionChanged>("MissionPoints", kDialogValueChanged);
    AddWidgetHandler<&cGameSetupDialog::OnOptionChanged>("MissionPoints", kSetupFieldLeft);
    AddWidgetHandler<&cGameSetupDialog::OnOptionChanged>("GameSpeed", kDialogValueChanged);
    AddWidgetHandler<&cGameSetupDialog::OnConquerModePull>("ConquerModePull", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::ShowBasicOptions>("Basic", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::ShowAdvancedOptions>("Advanced", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::StepPauseSpeedMode>("PauseSpeedMode", kDialogLeftPressed, 1u);
    AddWidgetHandler<&cGameSetupDialog::StepPauseSpeedMode>("PauseSpeedMode", kSetupMiddlePressed, uint32_t(-1));
    AddWidgetHandler<&cGameSetupDialog::StepReinforcementLevel>("ReinforcementLevel", kDialogLeftPressed, 1u);
    AddWidgetHandler<&cGameSetupDialog::StepReinforcementLevel>("ReinforcementLevel", kSetupMiddlePressed, uint32_t(-1));
    AddWidgetHandler<&cGameSetupDialog::StepSupplyLimit>("SupplyLimit", kDialogLeftPressed, 1u);
    AddWidgetHandler<&cGameSetupDialog::StepSupplyLimit>("SupplyLimit", kSetupMiddlePressed, uint32_t(-1));
    AddWidgetHandler<&cGameSetupDialog::StepCaptureHQ>("CaptureHQ", kDialogLeftPressed, 1u);
    AddWidgetHandler<&cGameSetupDialog::StepCaptureHQ>("CaptureHQ", kSetupMiddlePressed, uint32_t(-1));
    AddWidgetHandler<&cGameSetupDialog::OnFreeze>("Freeze", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::OnDefrost>("Defrost", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::OnSetupArmy>("SetupArmy", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::OnDone>("Done", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::OnCancel>("Cancel", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::OnStart>("Start", kDialogLeftPressed);
    AddWidgetHandler<&cGameSetupDialog::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cGameSetupDialog::OnBack>("Back");
    AddShortcutHandler<&cGameSetupDialog::OnStart>("Start");
    // Only the own row's name takes typing.
    for (const char* widget : {"PlayerName2", "PlayerName3", "PlayerName4"})
        SetEnabled(widget, false);
    BuildMapList();
}

cGameSetupDialog::~cGameSetupDialog() = default;

// A missing manager reads as no session, so callers can compare with kHosting without a null test.
int32_t cGameSetupDialog::SessionRole()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    return manager != nullptr ? manager->GetSessionState() : cMultiplayerManager::kNoSession;
}

// A text button keeps its caption in an inner text widget, so it is tried before the plain text.
// Any other kind of widget gets the text narrowed through the general setter, and a missing one is
// ignored.
void cGameSetupDialog::SetLabelWide(const char* widget, const cWString& text)
{
    cVitrelWidget* found = FindWidget(widget);
    if (auto* button = dynamic_cast<cVitrelTextButton*>(found))
        button->GetTextWidget().SetText(text);
    else if (auto* label = dynamic_cast<cVitrelText*>(found))
        label->SetText(text);
    else if (found != nullptr)
        SetWidgetText(GetScreenName().GetText(), widget, NarrowText(text));
}

void cGameSetupDialog::SetLabel(const char* widget, const cString& text)
{
    SetLabelWide(widget, cWString(text.GetText()));
}

// Check boxes and radio buttons are set through their own types, so both are tried.
void cGameSetupDialog::SetChecked(const char* widget, bool on)
{
    if (auto* box = dynamic_cast<cVitrelCheckBox*>(FindWidget(widget)))
        box->SetChecked(on);
    else if (auto* radio = dynamic_cast<cVitrelRadioButton*>(FindWidget(widget)))
        radio->SetChecked(on);
}

bool cGameSetupDialog::IsChecked(const char* widget) const
{
    auto* box = dynamic_cast<cVitrelCheckWidget*>(FindWidget(widget));
    return box != nullptr && box->IsChecked();
}

void cGameSetupDialog::SetEnabled(const char* widget, bool on)
{
    cVitrelWidget* found = FindWidget(widget);
    // Returning on an unchanged state lets callers repeat the call freely without marking the
    // screen for redrawing.
    if (found == nullptr || found->IsEnabled() == on)
        return;
    found->SetEnabled(on);
    // A disabled field must not go on holding the focus, or typing would still be aimed at it.
    if (!on)
        if (cVitrel* root = cVitrel::Instance())
            root->ClearFocusReferences(found);
    if (cVitrelScreen* screen = found->GetScreen())
        screen->MarkDirty();
}

bool cGameSetupDialog::HasFocus(const char* widget) const
{
    cVitrel* root = cVitrel::Instance();
    cVitrelWidget* found = FindWidget(widget);
    // The test of found matters: with no focus at all, a missing widget's null would equal the
    // null focus and count as focused.
    return root != nullptr && found != nullptr && root->GetFocus() == found;
}

void cGameSetupDialog::OnActivate()
{
    GetGameSound()->SetMusicState(kSetupMusicState);
    // OnFrame draws the picture only when the selection changes, so coming back to the screen with
    // the same map needs it drawn here.
    ShowMiniMap();
    // Frames and the session's timers go on while the window is in the background.
    if (cApplication* application = GetApplication())
        application->SetKeepRunning(true);
}

// The index is -1 until a map has been taken over, and nothing is drawn then.
void cGameSetupDialog::ShowMiniMap()
{
    if (m_ShownMapIndex < 0 || size_t(m_ShownMapIndex) >= m_MapEntries.size())
        return;
    auto* image = dynamic_cast<cVitrelImage*>(FindWidget("MiniMap"));
    if (image == nullptr)
        return;
    // OnFrame hides the picture while the list is empty, so it is made visible again here.
    image->Show(true);
    // The picture lies beside the level under the same name: "Hill.level" gives
    // "levels/multiplayer/Hill.tga".
    ShowPictureFile(image, cString(kMultiplayerMapFolder) +
                               ChangeExtension(m_MapEntries[size_t(m_ShownMapIndex)].FileName, cString("tga")));
}

void cGameSetupDialog::OnLeave()
{
    NotifyWidgetsOfLeave();
}

void cGameSetupDialog::AddMessage(const cString& text)
{
    AddMessageBoxLine(GetScreenName().GetText(), text);
}
