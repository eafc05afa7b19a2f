// The setup's two phases: the host freezes it once the players and the map fit, everybody buys an army on
// the army screen and says he is ready, the host starts; unfreezing sends everybody back to the first
// phase with an empty army. The frame's handler takes over a newly chosen map and keeps the buttons and the
// chat line's focus right.
#include <climits>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Net/MPApi.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/DialogQuestion.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
constexpr const char* kFreezeNoMap = "#c255,0,0##iGAMESETUP_MSG_NOMAP#";
constexpr const char* kFreezeTooMany = "#c255,0,0##iPLAYER_LIMIT#";
constexpr const char* kFreezeAlone = "#c255,0,0##iGAMESETUP_MSG_ALONE#";
constexpr const char* kFreezeOneSide = "#c255,0,0##iGAMESETUP_MSG_ONESIDE#";
constexpr const char* kSetupLocked = "#c0,255,0##iGAMESETUP_MSG_LOCKED#";
constexpr const char* kSetupUnlocked = "#c0,255,0##iGAMESETUP_MSG_UNLOCKED#";
constexpr const char* kStartNotReady = "#c255,0,0##iGAMESETUP_MSG_NOTREADY#";

// The sides of every position that holds a player record.
std::vector<int32_t> FreezeSessionSides()
{
    std::vector<int32_t> sides;
    cMPApi* api = cMPApi::FindInstance();
    for (int32_t p = 0; api != nullptr && p <= api->GetLastClientIndex(); ++p)
    {
        cQVClientInfo info;
        if (api->GetClientInfoByIndex(p, info))
            sides.push_back(info.GetSide());
    }
    return sides;
}

// Null when there is no registry yet or when "Management" is a screen of another type, so the
// callers test the result.
cManagementDialog* FreezeArmyScreen()
{
    cScreenRegistry* registry = FrontEndRegistry();
    return registry != nullptr ? dynamic_cast<cManagementDialog*>(registry->GetReference("Management")) : nullptr;
}
} // namespace

// The first failed check decides the message. Two players with the sides 0 and 7 fit a map for
// four, but only one of them has a real side, so the answer is "alone"; the sides 0 and 0 pass
// that check and fail as one-sided.
cString FreezeRefusal(const tMultiplayerMapEntry* map, const std::vector<int32_t>& sides)
{
    if (map == nullptr)
        return cString(kFreezeNoMap);
    int64_t axis = 0;
    int64_t allied = 0;
    for (int32_t side : sides)
    {
        axis += side == 0;
        allied += side == 1;
    }
    // Players who have not picked a side take up a place on the map too, so the whole list is
    // compared and not axis + allied.
    if (int64_t(sides.size()) > int64_t(map->Players))
        return cString(kFreezeTooMany);
    if (axis + allied < 2)
        return cString(kFreezeAlone);
    if (axis < 1 || allied < 1)
        return cString(kFreezeOneSide);
    return cString();
}

cString MapSizeText(const tMultiplayerMapEntry& map)
{
    // Two sizes of 65536 would make 0 in 32 bits.
    if (int64_t(map.SizeX) * int64_t(map.SizeY) == 0)
        return cString();
    cString text;
    text.Format("%dx%d", int(map.SizeX), int(map.SizeY));
    return text;
}

// A fixed MP wins whatever was typed. With MP 0 and MaxMP 200, a typed 300 becomes 200 and a typed
// 150 stays.
int32_t TakenOverMissionPoints(const tMultiplayerMapEntry& map, int32_t typed)
{
    if (map.MP != 0)
        return map.MP;
    return map.MaxMP < typed ? map.MaxMP : typed;
}

// Freeze and Defrost exclude each other, and so do Done and Cancel. A frozen, unready host with an
// empty army gets Defrost and SetupArmy; Done joins them once the army holds something, and being
// ready leaves him Defrost and Cancel.
tSetupButtons SetupActionButtons(bool host, bool frozen, bool ready, bool armyEmpty)
{
    tSetupButtons buttons;
    buttons.Freeze = host && !frozen;
    buttons.Defrost = host && frozen;
    buttons.SetupArmy = frozen && !ready;
    buttons.Done = frozen && !ready && !armyEmpty;
    buttons.Cancel = frozen && ready;
    return buttons;
}

// Fetches the own record, empties its army, takes back the ready mark and hands it to the session
// again. When the session has no own record nothing is published, so a blank one never goes out.
void cGameSetupDialog::PublishOwnReset()
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    auto* own = new cQVClientInfo;
    if (api->GetClientInfo(uint8_t(api->GetLocalClientId()), *own))
    {
        own->ClearArmy();
        own->SetReady(false);
        api->SetLocalClientInfo(own);
    }
    // Gives up the reference that came with new, on the path that published the record and on the
    // one that did not.
    own->Release();
}

// Needs a valid index into m_MapEntries; OnFrame calls it only for a selection of 0 or more that
// differs from the shown one.
void cGameSetupDialog::TakeOverMap(int32_t selected)
{
    // Stored first: ShowMiniMap finds its picture through this index, and OnFrame would otherwise
    // take the same map over again on the next frame.
    m_ShownMapIndex = selected;
    const tMultiplayerMapEntry& map = m_MapEntries[size_t(selected)];
    ShowMiniMap();
    const cString size = MapSizeText(map);
    if (!size.IsEmpty())
        SetLabel("MapSize", size);
    ShowWidget("MapSize", !size.IsEmpty());
    // "MissionPoints" belongs to the basic tab, so its visibility tells whether the condition's
    // label may show now.
    cVitrelWidget* points = FindWidget("MissionPoints");
    ShowWidget("ConquerMode", map.Type == 1 && points != nullptr && points->IsVisible());
    ShowWidget("ConquerModePull", false);
    if (SessionRole() != cMultiplayerManager::kHosting)
        return;
    // The victory condition starts afresh with each new map: 1 for type 1, 4 for type 2 and 0 for
    // the rest.
    SetConquerMode(map.Type == 1 ? 1 : map.Type == 2 ? 4 : 0);
    if (map.Type == 1)
        ShowWidget("ConquerModePull", true);
    SetMissionPoints(TakenOverMissionPoints(map, GetMissionPoints()));
    SendStateIfHosting();
    PublishOwnReset();
    // No extra points field was edited, hence -1. The call ends in UpdateOwnMissionPoints, so the
    // army screen's budget follows the new map's points.
    EnforceMissionPointLimit(-1);
}

// Runs before each draw and compares the list's selection with the map last taken over, so a new
// map is noticed whatever changed the selection.
void cGameSetupDialog::OnFrame()
{
    auto* list = dynamic_cast<cVitrelListBox*>(FindWidget("MapList"));
    if (list == nullptr || list->GetItemCount() == 0)
        ShowWidget("MiniMap", false);
    else if (const int32_t selected = GetSelectedMapIndex(); selected >= 0 && selected != m_ShownMapIndex)
        TakeOverMap(selected);

    // These defaults stand when there is no own record; Done and Cancel then both stay hidden.
    bool ready = false;
    bool armyEmpty = true;
    if (cMPApi* api = cMPApi::FindInstance())
    {
        cQVClientInfo own;
        if (api->GetClientInfo(uint8_t(api->GetLocalClientId()), own))
        {
            ready = own.GetReady();
            armyEmpty = own.GetArmyCount() == 0;
        }
    }
    const bool host = SessionRole() == cMultiplayerManager::kHosting;
    const tSetupButtons buttons = SetupActionButtons(host, m_Frozen, ready, armyEmpty);
    if (host)
    {
        ShowWidget("Freeze", buttons.Freeze);
        ShowWidget("Defrost", buttons.Defrost);
    }
    ShowWidget("SetupArmy", buttons.SetupArmy);
    ShowWidget("Done", buttons.Done);
    ShowWidget("Cancel", buttons.Cancel);

    // Typing goes to the chat line unless another field is being edited.
    cVitrel* root = cVitrel::Instance();
    cVitrelWidget* input = FindWidget("MessageInput");
    if (root == nullptr || input == nullptr || !input->IsVisible() || root->GetFocus() == input)
        return;
    // A field missing from this list would lose the focus to the chat line on the next frame, so a
    // new field that takes typing has to be added here.
    for (const char* field : {"PlayerName1", "PlayerExtraMissionPoints1", "PlayerExtraMissionPoints2",
                              "PlayerExtraMissionPoints3", "PlayerExtraMissionPoints4", "MissionPoints"})
        if (HasFocus(field))
            return;
    root->SetInputFocus(input);
}

// The refusal is settled before anything changes, so a refused freeze leaves the session open and
// the screen in its first phase. The state goes out last, when the freeze it carries is already
// set.
void cGameSetupDialog::OnFreeze()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    if (manager == nullptr || manager->GetSessionState() != cMultiplayerManager::kHosting)
        return;
    const cString refusal = FreezeRefusal(GetSelectedMap(), FreezeSessionSides());
    if (!refusal.IsEmpty())
    {
        AddMessage(refusal);
        return;
    }
    if (cMPApi* api = cMPApi::FindInstance())
        api->CloseSession();
    SetFrozen(true);
    manager->BuildPlayerRecords();
    SendStateIfHosting();
}

// Undoes OnFreeze. The manager keeps a frozen flag besides m_Frozen, so both are cleared before
// the state goes out, and the session opens again only after that.
void cGameSetupDialog::OnDefrost()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    if (manager == nullptr || manager->GetSessionState() != cMultiplayerManager::kHosting)
        return;
    SetFrozen(false);
    manager->SetSetupFrozen(false);
    SendStateIfHosting();
    if (cMPApi* api = cMPApi::FindInstance())
        api->OpenSession();
}

void cGameSetupDialog::SetFrozen(bool frozen)
{
    // Setting the phase that already holds must do nothing: otherwise the chat message would
    // repeat and, in the open phase, the own army would be emptied again.
    if (m_Frozen == frozen)
        return;
    m_Frozen = frozen;
    if (frozen)
    {
        // The budget depends on how many players share the side, so it is worked out anew as the
        // army phase begins.
        UpdateOwnMissionPoints();
        AddMessage(cString(kSetupLocked));
    }
    else
    {
        PublishOwnReset();
        // The player may be buying his army when the host unfreezes. The army screen is closed and
        // the setup brought back first, and the notice comes up after it.
        cVitrelScreen* army = FindScreen("Management");
        if (army != nullptr && army->IsActive())
        {
            if (cManagementDialog* management = FreezeArmyScreen())
                management->CloseForSetup();
            ShowScreen(GetScreenName().GetText());
            TellInMessageWindow("#iGAMESETUP_MSG_DEFROZEN#", kMessageButtonsOk);
        }
        AddMessage(cString(kSetupUnlocked));
    }
    UpdateRoleWidgets();
}

void cGameSetupDialog::OnSetupArmy()
{
    if (!m_Frozen)
        return;
    if (cVitrelScreen* screen = GetScreen())
        screen->DeactivateScreen();
    // Without an own record the player counts as side 1.
    int32_t side = 1;
    if (cMPApi* api = cMPApi::FindInstance())
    {
        cQVClientInfo own;
        if (api->GetClientInfo(uint8_t(api->GetLocalClientId()), own))
            side = own.GetSide();
    }
    if (cQVGame* game = cQVGame::FindInstance())
    {
        // The world is asked for after NewLevel, so the team and the level's name go to the one in
        // place after that call.
        game->NewLevel();
        if (auto* world = dynamic_cast<cQVWorld*>(game->GetWorld()))
        {
            // Sides count from 0 and teams from 1: side 1 becomes team 2, any other side team 1.
            world->SetPlayerTeam(side == 1 ? 2 : 1);
            // The army screen reads the side's pool from the chosen map's description.
            world->SetLevelFileName(GetSelectedMapPath(true));
        }
    }
    if (cManagementDialog* management = FreezeArmyScreen())
        management->TakeChatRecipients(IsChecked("MessagesToTeamMates"), IsChecked("MessagesToAll"));
    ShowScreen("Management");
}

// One player who is not ready is enough to stop the start, and the host's own record gets no
// exemption. The dialog closes only when StartGame succeeds, so after a failure the host is still
// on the setup screen.
void cGameSetupDialog::OnStart()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    cMPApi* api = cMPApi::FindInstance();
    if (manager == nullptr || api == nullptr || manager->GetSessionState() != cMultiplayerManager::kHosting)
        return;
    // A position the session holds no record for is no player (a peer that only said hello, which the
    // start drops): it does not hold the start back.
    for (int32_t p = 0; p <= api->GetLastClientIndex(); ++p)
    {
        cQVClientInfo info;
        if (api->GetClientInfoByIndex(p, info) && !info.GetReady())
        {
            AddMessage(cString(kStartNotReady));
            return;
        }
    }
    // The setup is over: its Start must not begin the game a second time under the running one.
    if (manager->StartGame())
        CloseDialog();
}

void cGameSetupDialog::OnBack()
{
    // A second Back while asking must not leave a second pair of listeners behind.
    StopAskingYesNo<&cGameSetupDialog::OnLeaveConfirmed, &cGameSetupDialog::OnLeaveDeclined>(this);
    AskYesNo<&cGameSetupDialog::OnLeaveConfirmed, &cGameSetupDialog::OnLeaveDeclined>(
        this, SessionRole() == cMultiplayerManager::kHosting ? "#iGAMESETUP_MSG_REALLYDESTROY#"
                                                             : "#iGAMESETUP_MSG_REALLYDISCONNECT#");
}

// The listeners go first, so a later question's answer cannot reach this handler again. The menu
// is shown once the dialog is closed and the session left.
void cGameSetupDialog::OnLeaveConfirmed(cRoutedMessage*)
{
    StopAskingYesNo<&cGameSetupDialog::OnLeaveConfirmed, &cGameSetupDialog::OnLeaveDeclined>(this);
    CloseDialog();
    if (cMultiplayerManager* manager = cMultiplayerManager::FindInstance())
        manager->LeaveSession();
    ShowScreen("MultiplayerMenu");
}

void cGameSetupDialog::OnLeaveDeclined(cRoutedMessage*)
{
    StopAskingYesNo<&cGameSetupDialog::OnLeaveConfirmed, &cGameSetupDialog::OnLeaveDeclined>(this);
}
