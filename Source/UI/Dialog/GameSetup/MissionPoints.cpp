// Mission points: the common points of "MissionPoints" shared by a side's players, the extra points the
// host grants each row, and the limit "MPLimit" that no side's common plus extra points may pass. Also the
// host's option handlers, which re-check the limit and send the state, and the two option tabs.
#include <algorithm>

#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Net/MPApi.h"
#include "Source/Game/Game/GameInterface.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/ConquerModeScreen.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
// Rows count from 1 in the widgets' names: "PlayerName" and 1 give "PlayerName1".
cString PointsRowWidget(const char* base, int32_t row)
{
    cString name;
    name.Format("%s%d", base, int(row));
    return name;
}

int32_t SaturatedPoints(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

template <typename T>
T* PointsRegistryScreen(const char* name)
{
    cScreenRegistry* registry = FrontEndRegistry();
    return registry != nullptr ? dynamic_cast<T*>(registry->GetReference(name)) : nullptr;
}

tMultiplayerSetup& PointsSessionSetup()
{
    return cMultiplayerManager::GetInstance()->GetSetup();
}
} // namespace

// The division drops the remainder: 500 common points among three mates are 166 each, and 20 extra
// make 186. The sum is made in 64 bits and only then cut to 32.
int32_t OwnMissionPointBudget(int32_t missionPoints, int32_t sideMates, int32_t extraMP)
{
    const int64_t mates = sideMates > 0 ? sideMates : 1;
    return SaturatedPoints(int64_t(missionPoints) / mates + int64_t(extraMP));
}

// With limit 300, common 200 and one side's extras 60 and 80, the second just edited, the side is
// 40 over: the edited row is passed over and the first falls to 20. With 10 and 120 it is 30 over:
// the first falls to 0, and the edited row itself is then cut to 100.
int32_t LimitExtraMissionPoints(int32_t limit, int32_t missionPoints, std::vector<tExtraPointsRow>& rows,
                                int32_t changedRow)
{
    // Whatever was typed or sent stays within 0 .. the limit, so no sum below can run over.
    const int64_t cap = std::max<int64_t>(limit, 0);
    const int64_t common = std::clamp<int64_t>(missionPoints, 0, cap);
    for (tExtraPointsRow& row : rows)
        row.Points = int32_t(std::clamp<int64_t>(row.Points, 0, cap));
    const int32_t count = int32_t(rows.size());
    const bool changedValid = changedRow >= 0 && changedRow < count;
    // Each side is measured alone against the whole limit, and the common points count in full for
    // both.
    for (const bool axis : {true, false})
    {
        int64_t total = 0;
        for (const tExtraPointsRow& row : rows)
            total += row.Axis == axis ? row.Points : 0;
        if (common + total <= cap)
            continue;
        for (int32_t i = count - 1; i >= 0; --i)
        {
            tExtraPointsRow& row = rows[size_t(i)];
            // The edited row is spared here, so the host's latest entry stands as long as the
            // side's other rows can make room for it.
            if (row.Axis != axis || i == changedRow)
                continue;
            const int64_t over = common + total - cap;
            // This row cannot cover the excess: it gives up all it has, and the next row up is
            // asked for the rest. A row holding exactly the excess takes the path below and also
            // ends at 0.
            if (over > row.Points)
            {
                total -= row.Points;
                row.Points = 0;
                continue;
            }
            total -= over;
            row.Points -= int32_t(over);
            break;
        }
        // Still over means that the side's other rows are all at 0, so only the edited row can
        // give way. The common points never exceed the limit, so the remainder is not negative.
        if (common + total > cap && changedValid && rows[size_t(changedRow)].Axis == axis)
        {
            tExtraPointsRow& changed = rows[size_t(changedRow)];
            const int64_t others = total - changed.Points;
            changed.Points = int32_t(std::max<int64_t>(cap - common - others, 0));
        }
    }
    return int32_t(common);
}

// With three values, a step on from 2 gives 0 and a step back from 0 gives 2. The sum is made in
// 64 bits, so it cannot overflow.
int32_t StepWrapped(int32_t value, int32_t count, int32_t step)
{
    const int64_t next = int64_t(value) + step;
    return next < 0 ? count - 1 : next > count - 1 ? 0 : int32_t(next);
}

// The condition's widgets follow the map last taken over, the advanced tab's type 1 options the
// map selected in the list. A type of -1, for no map, shows neither.
tOptionTabView OptionTabView(bool basic, int32_t shownMapType, int32_t selectedMapType, bool host)
{
    tOptionTabView view;
    view.MapList = basic;
    view.Support = !basic;
    view.MissionPoints = basic;
    view.GameSpeed = !basic;
    view.ConquerMode = basic && shownMapType == 1;
    view.ConquerModePull = basic && shownMapType == 1 && host;
    view.PauseSpeedMode = !basic;
    view.TypeOneOptions = !basic && selectedMapType == 1;
    return view;
}

void cGameSetupDialog::UpdateOwnMissionPoints()
{
    int32_t mates = 0;
    int32_t extra = 0;
    if (cMPApi* api = cMPApi::FindInstance())
    {
        cQVClientInfo own;
        api->GetClientInfo(uint8_t(api->GetLocalClientId()), own);
        extra = own.GetExtraMP();
        // The loop covers the player's own position too, so he is among the mates he divides the
        // common points with.
        for (int32_t p = 0; p <= api->GetLastClientIndex(); ++p)
        {
            cQVClientInfo info;
            if (api->GetClientInfoByIndex(p, info) && info.GetSide() == own.GetSide())
                ++mates;
        }
    }
    if (auto* army = PointsRegistryScreen<cManagementDialog>("Management"))
        army->SetInitialPoints(OwnMissionPointBudget(GetMissionPoints(), mates, extra));
}

// Works on what the rows show, so freshly typed points count before any record holds them. The
// corrected values then go back to the fields and, where they differ, to the players' records.
// Callers pass -1 when no single row was edited.
void cGameSetupDialog::EnforceMissionPointLimit(int32_t changedRow)
{
    const char* screen = GetScreenName().GetText();
    const int32_t limit = MultiplayerMissionPointCap();
    std::vector<tExtraPointsRow> rows;
    for (int32_t n = 1; n <= kSetupPlayerRows; ++n)
    {
        tExtraPointsRow row;
        row.Name = GetWidgetText(screen, PointsRowWidget("PlayerName", n).GetText());
        // The rows are filled from the top, so the first one without a name ends the list.
        if (row.Name.IsEmpty())
            break;
        row.Points = ParseMissionPoints(GetWidgetText(screen, PointsRowWidget("PlayerExtraMissionPoints", n).GetText()));
        auto* side = dynamic_cast<cVitrelTextButton*>(FindWidget(PointsRowWidget("PlayerSide", n).GetText()));
        // The side is read from the button's caption, which holds the language key and not the
        // translated word. The key must stay the one SideDisplayText gives side 0, or the row
        // would count as allied.
        row.Axis = side != nullptr && NarrowText(side->GetTextWidget().GetText()) == cString("#iAXIS_DISPLAY#");
        rows.push_back(row);
    }
    const int32_t common = LimitExtraMissionPoints(limit, GetMissionPoints(), rows, changedRow);
    if (common != GetMissionPoints())
        SetMissionPoints(common);
    cMPApi* api = cMPApi::FindInstance();
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    size_t k = 0;
    // p walks the positions and k the rows, and only a position with a record uses up a row: with
    // records at 0 and 2, the second belongs to rows[1].
    for (int32_t p = 0; api != nullptr && p <= api->GetLastClientIndex() && k < rows.size(); ++p)
    {
        auto* info = new cQVClientInfo;
        if (!api->GetClientInfoByIndex(p, *info))
        {
            info->Release();
            continue;
        }
        const tExtraPointsRow& row = rows[k];
        cString text;
        // No extra points are shown as an empty field, which ParseMissionPoints reads back as 0.
        if (row.Points != 0)
            text.Format("%d", int(row.Points));
        SetWidgetText(screen, PointsRowWidget("PlayerExtraMissionPoints", int32_t(k) + 1).GetText(), text);
        // Only a changed value goes out. The own record is published directly; another player's
        // points are sent through the manager, addressed by the name in his row.
        if (info->GetExtraMP() != row.Points)
        {
            if (info->GetId() == api->GetLocalClientId())
            {
                info->SetExtraMP(row.Points);
                api->SetLocalClientInfo(info);
            }
            else if (manager != nullptr)
                manager->SendExtraMP(row.Name, row.Points);
        }
        info->Release();
        ++k;
    }
    // Comes after the loop, when a change to the own extra points has been handed to the session,
    // since the budget is read from that record.
    UpdateOwnMissionPoints();
}

void cGameSetupDialog::OnExtraMissionPointsEdited(uint32_t row)
{
    if (SessionRole() == cMultiplayerManager::kHosting)
        EnforceMissionPointLimit(int32_t(row));
}

// The limit is applied before the state is sent, so the others receive the corrected points and
// not what was typed.
void cGameSetupDialog::OnOptionChanged()
{
    if (SessionRole() != cMultiplayerManager::kHosting)
        return;
    EnforceMissionPointLimit(-1);
    SendStateIfHosting();
}

// Only the host can step an option, and only before the freeze. The setter is passed in so that
// the four options share the wrap, the limit check and the sending.
void cGameSetupDialog::StepOption(int32_t value, int32_t count, uint32_t step, void (cGameSetupDialog::*setter)(int32_t))
{
    if (SessionRole() != cMultiplayerManager::kHosting || m_Frozen)
        return;
    (this->*setter)(StepWrapped(value, count, int32_t(step)));
    EnforceMissionPointLimit(-1);
    SendStateIfHosting();
}

// The current value comes from the manager's setup, not from the label; the count of 3 allows the
// modes 0 to 2.
void cGameSetupDialog::StepPauseSpeedMode(uint32_t step)
{
    StepOption(PointsSessionSetup().PauseSpeedMode, 3, step, &cGameSetupDialog::SetPauseSpeedMode);
}

void cGameSetupDialog::StepReinforcementLevel(uint32_t step)
{
    StepOption(PointsSessionSetup().ReinforcementLevel, 4, step, &cGameSetupDialog::SetReinforcementLevel);
}

void cGameSetupDialog::StepSupplyLimit(uint32_t step)
{
    StepOption(PointsSessionSetup().SupplyLimit, 3, step, &cGameSetupDialog::SetSupplyLimit);
}

// With two values a step either way switches to the other one: 1 goes on to 0, and 0 goes back to
// 1.
void cGameSetupDialog::StepCaptureHQ(uint32_t step)
{
    StepOption(PointsSessionSetup().CaptureHQ, 2, step, &cGameSetupDialog::SetCaptureHQ);
}

void cGameSetupDialog::ShowBasicOptions()
{
    m_BasicShown = true;
    ApplyOptionTab();
}

void cGameSetupDialog::ShowAdvancedOptions()
{
    m_BasicShown = false;
    ApplyOptionTab();
}

void cGameSetupDialog::ApplyOptionTab()
{
    // The widgets follow the tab while the screen shows; it shows with the tab chosen last.
    if (!IsShown())
        return;
    if (auto* background = dynamic_cast<cVitrelImage*>(FindWidget("Background")))
        background->SetImageName(cString(m_BasicShown ? "Basic" : "Advanced"));
    // A caption of colour 0 would vanish: the tab not chosen keeps the colour of its layout.
    cVitrelTextButton* captions[2] = {dynamic_cast<cVitrelTextButton*>(FindWidget("Basic")),
                                      dynamic_cast<cVitrelTextButton*>(FindWidget("Advanced"))};
    // The colours are read once, on the first pass with the screen shown and before SetColor below
    // changes them. A later reading would take the chosen tab's colour for the layout's own.
    for (int32_t i = 0; i < 2 && !m_TabCaptionColorsKept; ++i)
        m_TabCaptionColors[i] = captions[i] != nullptr ? captions[i]->GetTextWidget().GetTextColor() : 0u;
    m_TabCaptionColorsKept = true;
    // Caption 0 is "Basic". The comparison holds for caption 0 while the basic tab shows and for
    // caption 1 while the advanced one does, so exactly one is marked as chosen.
    for (int32_t i = 0; i < 2; ++i)
        if (captions[i] != nullptr)
            captions[i]->GetTextWidget().SetColor((i == 0) == m_BasicShown ? kChosenTabCaption : m_TabCaptionColors[i]);
    const bool shownValid = m_ShownMapIndex >= 0 && size_t(m_ShownMapIndex) < m_MapEntries.size();
    const tMultiplayerMapEntry* selected = GetSelectedMap();
    const tOptionTabView view =
        OptionTabView(m_BasicShown, shownValid ? m_MapEntries[size_t(m_ShownMapIndex)].Type : -1,
                      selected != nullptr ? selected->Type : -1, SessionRole() == cMultiplayerManager::kHosting);
    // One row for each widget, so a tab's widget and its text or scroll bar switch together. A new
    // option needs a row here, or it stays visible on both tabs.
    const struct
    {
        const char* widget;
        bool shown;
    } table[] = {{"MapList", view.MapList},
                 {"MapListScrollBar", view.MapList},
                 {"Artillery", view.Support},
                 {"AirStrike", view.Support},
                 {"Recon", view.Support},
                 {"MissionPointsText", view.MissionPoints},
                 {"MissionPoints", view.MissionPoints},
                 {"GameSpeedText", view.GameSpeed},
                 {"GameSpeed", view.GameSpeed},
                 {"ConquerMode", view.ConquerMode},
                 {"ConquerModePull", view.ConquerModePull},
                 {"PauseSpeedModeText", view.PauseSpeedMode},
                 {"PauseSpeedMode", view.PauseSpeedMode},
                 {"ReinforcementLevelText", view.TypeOneOptions},
                 {"ReinforcementLevel", view.TypeOneOptions},
                 {"SupplyLimitText", view.TypeOneOptions},
                 {"SupplyLimit", view.TypeOneOptions},
                 {"CaptureHQText", view.TypeOneOptions},
                 {"CaptureHQ", view.TypeOneOptions}};
    // Show is called only where the visibility really changes, and a widget the layout lacks is
    // skipped.
    for (const auto& row : table)
        if (cVitrelWidget* found = FindWidget(row.widget); found != nullptr && found->IsVisible() != row.shown)
            found->Show(row.shown);
}

void cGameSetupDialog::OnConquerModePull()
{
    const tMultiplayerMapEntry* map = GetSelectedMap();
    if (map == nullptr)
        return;
    // The limits belong to the selected map, so the chooser's labels are renewed at every opening,
    // before it shows.
    if (auto* chooser = PointsRegistryScreen<cConquerModeScreen>("ConquerMode"))
        chooser->SetLimitTexts(map->HQLimit, map->TimeLimit);
    ShowScreen("ConquerMode");
}
