/*
 * Shows the session's players in numbered rows and lets the local player edit his own record. An
 * edit takes a copy of that record, changes it and publishes it whole, so the session's record is
 * not altered in place. RefreshPlayers collects the records, ShowPlayers fills the rows, and
 * UpdateRoleWidgets then decides what host or client may touch. Nationalities are kept distinct
 * where the table allows it, and a clash is settled by the player ids so that only one side moves.
 * PrepareSession resets the screen for a new session.
 */
#include <memory>

#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Net/MPApi.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/NationalityTable.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"

namespace
{
constexpr const char* kReadyPicture = "gfx/interface/screens/Ready.tga";
constexpr const char* kNotReadyPicture = "gfx/interface/screens/NotReady.tga";
constexpr const char* kReadyWarning = "#c255,0,255##iGAMESETUP_READYWARNING#";

cString RowWidget(const char* base, int32_t row)
{
    cString name;
    name.Format("%s%d", base, int(row));
    return name;
}

// Returns the table's count when the nationality is not found, so a result must be tested against
// the count before it is used as an index.
int32_t NationalityIndex(const cNationalityTable& table, const cString& nationality)
{
    for (int32_t i = 0; i < table.GetCount(); ++i)
    {
        const cString& shown = table.GetItem(i).GetDisplayedName();
        if (shown.GetLength() == nationality.GetLength() && shown == nationality)
            return i;
    }
    return table.GetCount();
}

// Any side other than 1 gets the German default. If the table lacks the item, the plain name is
// used, which NationalityIndex may then not find.
cString DefaultNationality(const cNationalityTable& table, int32_t side)
{
    const char* name = side == 1 ? "British" : "German";
    const cNationalityItem* item = table.FindItem(cString(name));
    return item != nullptr ? item->GetDisplayedName() : cString(name);
}

// The session's other players as (name, nationality).
std::vector<tTakenNationality> SessionNationalities()
{
    std::vector<tTakenNationality> taken;
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return taken;
    // Asks for every index up to the last and skips those without a record. The local player is
    // not filtered out, so callers have to expect his own entry in the list.
    for (int32_t p = 0; p <= api->GetLastClientIndex(); ++p)
    {
        cQVClientInfo info;
        if (api->GetClientInfoByIndex(p, info))
            taken.push_back({info.GetName(), info.GetNationality()});
    }
    return taken;
}

// The local player's record as a new copy (the pattern of every edit), null without a session.
cQVClientInfo* CopyOwnRecord()
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return nullptr;
    // The caller owns the returned reference and must end it with Release, or hand it to
    // PublishOwnRecord. If the session has no record for the local id, the new object is released
    // here.
    auto* info = new cQVClientInfo;
    if (!api->GetClientInfo(uint8_t(api->GetLocalClientId()), *info))
    {
        info->Release();
        return nullptr;
    }
    return info;
}

// Takes over the caller's reference and releases it even when there is no session, so the pointer
// must not be used after this call.
void PublishOwnRecord(cQVClientInfo* info)
{
    if (info == nullptr)
        return;
    if (cMPApi* api = cMPApi::FindInstance())
        api->SetLocalClientInfo(info);
    info->Release();
}
} // namespace

cString SideDisplayText(int32_t side)
{
    return cString(side == 0 ? "#iAXIS_DISPLAY#" : side == 1 ? "#iALLIED_DISPLAY#" : "#iUNDEFINED_DISPLAY#");
}

// Cuts the extension at the last dot and keeps a dot at the end for the caller's own extension:
// "uk.dds" and "uk" both give "uk.", and "a.b.dds" gives "a.b.".
cString FlagPictureName(const cString& flag)
{
    int32_t dot = -1;
    for (int32_t i = 0; i < flag.GetLength(); ++i)
        if (flag[i] == '.')
            dot = i;
    return (dot >= 0 ? flag.Left(dot) : flag) + ".";
}

// Walks the table from the current nationality in the given direction and takes the first one that
// fits the side and that no other player holds. The current one is tried first, so a record
// without a conflict keeps what it has.
void EnsureFreeNationality(cQVClientInfo& info, int32_t step, const cNationalityTable& table,
                           const std::vector<tTakenNationality>& others)
{
    const int32_t count = table.GetCount();
    // No table: nothing to choose from, the nationality stays.
    if (count == 0)
        return;
    // Sides 0 and 1 correspond to races 1 and 2; any other side looks for -1, and when no item has
    // that race the default at the end applies.
    const int32_t race = info.GetSide() == 0 ? 1 : info.GetSide() == 1 ? 2 : -1;
    // An unknown nationality has the count as its index, which wraps to item 0, so the search then
    // begins at the top of the table.
    int64_t p = int64_t(NationalityIndex(table, info.GetNationality())) + count;
    for (int32_t k = 0; k < count; ++k, p += step)
    {
        // The doubled remainder keeps the index in range for negative steps too: with 5 items, -1
        // gives (-1 + 5) % 5 = 4.
        const cNationalityItem& item = table.GetItem(int32_t(((p % count) + count) % count));
        if (item.GetRace() != race)
            continue;
        bool held = false;
        // A player is recognised by name, so his own entry in the list does not block his own
        // nationality.
        for (const tTakenNationality& other : others)
            held = held || (!(other.Name == info.GetName()) && other.Nationality == item.GetDisplayedName());
        if (!held)
        {
            info.SetNationality(item.GetDisplayedName());
            return;
        }
    }
    // When every fitting nationality is held, the side's default is set even if someone has it, so
    // duplicates remain possible.
    info.SetNationality(DefaultNationality(table, info.GetSide()));
}

void EnsureFreeNationality(cQVClientInfo& info, int32_t step)
{
    EnsureFreeNationality(info, step, GetNationalityTable(), SessionNationalities());
}

void cGameSetupDialog::RefreshPlayers()
{
    cMPApi* api = cMPApi::FindInstance();
    std::deque<cQVClientInfo> infos;
    const int32_t last = api != nullptr ? api->GetLastClientIndex() : -1;
    // Stops at the number of rows the screen has; further players are not shown. A deque adds at
    // its end without moving the records it already holds.
    for (int32_t p = 0; p <= last && int32_t(infos.size()) < kSetupPlayerRows; ++p)
    {
        cQVClientInfo info;
        if (api->GetClientInfoByIndex(p, info))
        {
            infos.emplace_back();
            infos.back().InitFrom(info);
        }
    }
    cQVClientInfo* own = CopyOwnRecord();
    // The own copy is published only if ShowPlayers changed it. Either branch gives up the
    // reference exactly once.
    if (ShowPlayers(infos, own))
        PublishOwnRecord(own);
    else if (own != nullptr)
        own->Release();
}

// Fills one row per record, clears the rest and returns whether the own record got another
// nationality. It changes only that copy; publishing it is left to the caller. A null own record
// is accepted and skips the conflict check.
bool cGameSetupDialog::ShowPlayers(const std::deque<cQVClientInfo>& infos, cQVClientInfo* own)
{
    const char* screen = GetScreenName().GetText();
    const cNationalityTable& table = GetNationalityTable();
    bool gaveWay = false;
    m_RowsText = cString();
    int32_t row = 1;
    bool othersReady = true;
    bool ownReady = false;
    for (const cQVClientInfo& info : infos)
    {
        if (row > kSetupPlayerRows)
            break;
        const cString name = RowWidget("PlayerName", row);
        // A refresh can arrive while someone is typing, so a field with the focus is not
        // overwritten.
        if (!HasFocus(name.GetText()))
            SetWidgetText(screen, name.GetText(), info.GetName());
        SetLabel(RowWidget("PlayerSide", row).GetText(), SideDisplayText(info.GetSide()));
        const cString flag = RowWidget("PlayerFlag", row);
        // Hidden first and shown again only for a nationality in the table, so a reused row cannot
        // keep the previous player's flag.
        ShowWidget(flag.GetText(), false);
        const int32_t item = NationalityIndex(table, info.GetNationality());
        if (item < table.GetCount())
        {
            if (auto* image = dynamic_cast<cVitrelImage*>(FindWidget(flag.GetText())))
                ShowPictureFile(image, FlagPictureName(table.GetItem(item).GetFlag()) + "tga");
            ShowWidget(flag.GetText(), true);
        }
        SetLabel(RowWidget("PlayerNationality", row).GetText(), info.GetNationality());
        m_RowsText += (row > 1 ? ", " : "") + info.GetName() + " " + SideDisplayText(info.GetSide()) + " " +
                      info.GetNationality() + (info.GetReady() ? " ready" : "");
        // With ids 3 and 1 sharing a nationality, the player with id 3 changes, while player 1
        // finds his own id lower and keeps his. If both moved, they could clash again. Once a new
        // one has been chosen, later rows are not checked in this pass.
        if (row > 1 && own != nullptr && !gaveWay && own->GetNationality() == info.GetNationality() &&
            own->GetId() > info.GetId())
        {
            // Of two players with one nationality the one with the higher id gives way.
            std::vector<tTakenNationality> taken;
            // This list contains the own record as well; EnsureFreeNationality leaves it out by
            // name.
            for (const cQVClientInfo& other : infos)
                taken.push_back({other.GetName(), other.GetNationality()});
            EnsureFreeNationality(*own, 1, table, taken);
            gaveWay = true;
        }
        const cString extra = RowWidget("PlayerExtraMissionPoints", row);
        if (!HasFocus(extra.GetText()))
        {
            cString points;
            // Zero extra points appear as an empty field, not as "0".
            if (info.GetExtraMP() != 0)
                points.Format("%d", int(info.GetExtraMP()));
            SetWidgetText(screen, extra.GetText(), points);
        }
        if (auto* image = dynamic_cast<cVitrelImage*>(FindWidget(RowWidget("PlayerReady", row).GetText())))
        {
            image->Show(true);
            ShowPictureFile(image, cString(info.GetReady() ? kReadyPicture : kNotReadyPicture));
        }
        // Row 1 is taken as the local player's, so its ready flag is kept apart from the others'.
        if (row == 1)
            ownReady = info.GetReady();
        else
            othersReady = othersReady && info.GetReady();
        ++row;
    }
    // The row counter stands one past the last filled row, so more than 2 means at least two
    // players. The warning comes once, when the local player is the last one not ready, and can
    // come again only after PrepareSession.
    if (!m_ReadyWarningShown && row > 2 && !ownReady && othersReady)
    {
        AddMessage(cString(kReadyWarning));
        m_ReadyWarningShown = true;
    }
    // Clears the rows of players who have left, starting right after the last filled one.
    for (int32_t n = row; n <= kSetupPlayerRows; ++n)
    {
        SetWidgetText(screen, RowWidget("PlayerName", n).GetText(), cString());
        SetLabel(RowWidget("PlayerSide", n).GetText(), cString());
        ShowWidget(RowWidget("PlayerFlag", n).GetText(), false);
        SetLabel(RowWidget("PlayerNationality", n).GetText(), cString());
        SetWidgetText(screen, RowWidget("PlayerExtraMissionPoints", n).GetText(), cString());
        ShowWidget(RowWidget("PlayerReady", n).GetText(), false);
    }
    // Has to follow the filling and clearing, because it reads the name fields to decide which
    // rows get an enabled points field.
    UpdateRoleWidgets();
    return gaveWay;
}

void cGameSetupDialog::UpdateRoleWidgets()
{
    // The own side, flag and nationality can be changed by host and client alike, but only until
    // the setup is frozen.
    for (const char* widget : {"PlayerSide1", "PlayerFlag1", "PlayerNationality1"})
        SetEnabled(widget, !m_Frozen);
    // Game options and extra points belong to the host, and a freeze locks them for him as well.
    const bool host = SessionRole() == cMultiplayerManager::kHosting && !m_Frozen;
    for (int32_t n = 1; n <= kSetupPlayerRows; ++n)
    {
        const cString extra = RowWidget("PlayerExtraMissionPoints", n);
        SetEnabled(extra.GetText(),
                   host && !GetWidgetText(GetScreenName().GetText(), RowWidget("PlayerName", n).GetText()).IsEmpty());
    }
    // Disabled widgets still show the host's choices on a client, since ApplyState sets their
    // values directly.
    for (const char* widget : {"MapList", "Artillery", "AirStrike", "Recon", "MissionPoints", "GameSpeed",
                               "ConquerModePull", "PauseSpeedMode", "ReinforcementLevel", "SupplyLimit", "CaptureHQ"})
        SetEnabled(widget, host);
    if (IsShown())
        ShowWidget("Start", SessionRole() == cMultiplayerManager::kHosting);
}

void cGameSetupDialog::PrepareSession()
{
    const char* screen = GetScreenName().GetText();
    // Fills the rows for the new session before its defaults are set.
    RefreshPlayers();
    if (cMultiplayerManager* manager = cMultiplayerManager::FindInstance())
    {
        SetLabel("GameName", manager->GetSessionGameName());
        SetLabel("IPAddress", manager->GetSessionAddress());
    }
    SetWidgetText(screen, "Messages", cString());
    SetChecked("MessagesToTeamMates", false);
    SetChecked("MessagesToAll", true);
    SetChecked("Artillery", true);
    SetChecked("AirStrike", true);
    SetChecked("Recon", true);
    SetWidgetText(screen, "MissionPoints", cString("100"));
    // Goes through the clamping setter, so a slider with fewer than 9 steps ends on its last one.
    SetGameSpeed(8);
    tMultiplayerSetup& setup = cMultiplayerManager::GetInstance()->GetSetup();
    // The labels follow the defaults even when the manager held them already.
    setup.PauseSpeedMode = setup.ReinforcementLevel = setup.SupplyLimit = setup.CaptureHQ = -1;
    // With -1 kept, none of these four calls finds its value already there, so each writes its
    // label: 1 for the supply limit shows "50 %".
    SetPauseSpeedMode(1);
    SetReinforcementLevel(3);
    SetSupplyLimit(1);
    SetCaptureHQ(1);
    for (const char* widget : {"Done", "Cancel", "Freeze", "Defrost", "SetupArmy"})
        if (IsShown())
            ShowWidget(widget, false);
    m_ShownMapIndex = -1;
    m_Frozen = false;
    m_ReadyWarningShown = false;
    // Set directly together with its label, because SetConquerMode would return early if the last
    // session ended in mode 2 and leave an old HQ count on screen.
    m_ConquerMode = 2;
    SetLabel("ConquerMode", VictoryConditionText(2, GetSelectedHQLimit(), GetSelectedTimeLimit()));
    // Runs again because the rows were refreshed above while the previous session's frozen flag
    // could still be set.
    UpdateRoleWidgets();
    ShowBasicOptions();
    GetGameSound()->SetSideMusic(cString("Allied"));
}

void cGameSetupDialog::OnPlayerNameEdited()
{
    const char* screen = GetScreenName().GetText();
    const cString typed = GetWidgetText(screen, "PlayerName1");
    cQVClientInfo* own = CopyOwnRecord();
    if (own == nullptr)
        return;
    // Empty text counts as taken. So does the player's own unchanged name if the session lists
    // him, in which case the field is just rewritten and nothing is published.
    bool taken = typed.IsEmpty();
    for (const tTakenNationality& other : SessionNationalities())
        taken = taken || (other.Name.GetLength() == typed.GetLength() && other.Name == typed);
    if (taken)
    {
        // Puts the published name back, so the field does not go on showing a refused one.
        SetWidgetText(screen, "PlayerName1", own->GetName());
        own->Release();
        return;
    }
    own->SetName(typed);
    PublishOwnRecord(own);
    // Only an accepted name reaches the profile.
    WriteProfileText(ProfileKeys::kUserName, typed);
}

void cGameSetupDialog::OnSideClicked()
{
    if (m_Frozen)
        return;
    cQVClientInfo* own = CopyOwnRecord();
    if (own == nullptr)
        return;
    const cNationalityTable& table = GetNationalityTable();
    // Side 1 switches to 0, and every other value, an undefined side included, switches to 1.
    const bool toAxis = own->GetSide() == 1;
    own->SetSide(toAxis ? 0 : 1);
    // The old nationality belongs to the other side, so the search starts from the new side's
    // default and moves on only if that is held.
    own->SetNationality(DefaultNationality(table, own->GetSide()));
    EnsureFreeNationality(*own, 1);
    // The army and the ready flag were set under the old side, so both are dropped in the same
    // publication as the side change.
    own->ClearArmy();
    own->SetReady(false);
    PublishOwnRecord(own);
    GetGameSound()->SetSideMusic(cString(toAxis ? "Axis" : "Allied"));
}

void cGameSetupDialog::OnNationalityStep(uint32_t step)
{
    if (m_Frozen)
        return;
    cQVClientInfo* own = CopyOwnRecord();
    if (own == nullptr)
        return;
    const cNationalityTable& table = GetNationalityTable();
    const int32_t count = table.GetCount();
    // The step arrives unsigned, and this conversion restores the direction: 4294967295 becomes
    // -1.
    const int32_t delta = int32_t(step);
    // An empty table has nothing to step to: the nationality stays.
    if (count > 0)
    {
        const int32_t i = NationalityIndex(table, own->GetNationality());
        // Wraps at both ends: with 5 items, index 0 and step -1 give (0 + 5 - 1) % 5 = 4.
        own->SetNationality(table.GetItem(((i + count + delta) % count + count) % count).GetDisplayedName());
    }
    // The plain step may land on the other side's nationality or on one already held; the search
    // goes on in the same direction until one fits.
    EnsureFreeNationality(*own, delta);
    PublishOwnRecord(own);
}

void cGameSetupDialog::PublishReady(bool ready)
{
    // Without a session there is no record to copy, and the click has no effect.
    if (cQVClientInfo* own = CopyOwnRecord())
    {
        own->SetReady(ready);
        PublishOwnRecord(own);
    }
}

void cGameSetupDialog::OnChatEntered()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    // While the manager does not allow it yet, the line stays in the input field and can be
    // entered again.
    if (manager == nullptr || !manager->HasAnimTimePassed())
        return;
    const char* screen = GetScreenName().GetText();
    const cString text = GetWidgetText(screen, "MessageInput");
    if (text.IsEmpty())
        return;
    // Side 2 goes out for a message to everyone, and also when team mates are chosen but the own
    // record cannot be read.
    int32_t side = 2;
    if (!IsChecked("MessagesToAll"))
    {
        // The copy is needed only for its side and is released without being published.
        cQVClientInfo* own = CopyOwnRecord();
        side = own != nullptr ? own->GetSide() : 2;
        if (own != nullptr)
            own->Release();
    }
    manager->SendChatLine(text, side);
    // Cleared only after the line has been handed to the manager, so the early returns above lose
    // no text.
    SetWidgetText(screen, "MessageInput", cString());
}
