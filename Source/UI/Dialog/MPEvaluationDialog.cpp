/*
 * Collects the figures of a finished multiplayer game, shows them, and leads on to the front end
 * or a replay. The data is gathered in ShowEvaluation, before the screen appears, because OnShow
 * destroys the world that the headquarters, time and rules are read from. CollectEvaluationRows
 * turns the manager's player records into rows, and ShowRows writes them into numbered widgets the
 * constructor made from layout files. The result code steers the rest: after a lost session the
 * chat is off and OnShow leaves the session.
 */
#include "Source/UI/Dialog/MPEvaluationDialog.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/World/QVWorld.h"
#include "Libs/Net/MPApi.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MultiplayerMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
// The order matters: FillRow pairs entry i + 1 with its i-th number, entry 0 being the name, so a
// new column has to go into both arrays at the same place.
constexpr const char* kEvaluationRowWidgets[] = {"Name",        "StartingUnits", "MPSpent", "Reinforcements", "LargestArmy",
                                                 "KilledUnits", "LostUnits",     "HQs",     "MaxHQs"};

// A layout file's widgets made on the screen under the name pattern, moved down by y.
void CreateEvaluationLayout(cVitrelScreen* screen, const char* file, const cString& pattern, float y)
{
    const cString name(file);
    // A missing layout file is passed over without a report; one that exists but cannot be read is
    // reported below, and the dialog is built all the same.
    if (screen == nullptr || !FileExists(name))
        return;
    try
    {
        cInfFile layout(name);
        const tVec2 offset(0.0f, y);
        screen->CreateWidgets(layout.GetRoot(), pattern, &offset);
    }
    catch (cException* error)
    {
        ReportMissingDialogName(name + ": " + error->GetText());
        delete error;
    }
}

cString EvaluationNumbered(const char* format, int32_t n)
{
    cString text;
    text.Format(format, int(n));
    return text;
}

cQVWorld* EvaluationWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}

// The headquarters each team holds in the world now.
void CountEvaluationHQs(int32_t (&hqs)[7])
{
    // Zeroed before the early return, because the caller passes an uninitialised array and reads
    // it whatever happens here.
    for (int32_t& count : hqs)
        count = 0;
    cQVWorld* world = EvaluationWorld();
    if (world == nullptr || world->GetRegistry() == nullptr)
        return;
    // The team is used as an index, so a headquarters with a team outside 0 to 6 is left
    // uncounted.
    for (const tObjectRef<cEntity>& reference : world->GetRegistry()->GetEntities())
        if (auto* hq = dynamic_cast<cHQ*>(reference.Get()))
            if (hq->GetTeam() >= 0 && hq->GetTeam() < 7)
                ++hqs[hq->GetTeam()];
}
} // namespace

std::vector<tMPEvaluationRow> CollectEvaluationRows(const cMultiplayerManager::cPlayerRecord* const (&records)[7],
                                                    const int32_t (&hqs)[7])
{
    std::vector<tMPEvaluationRow> rows;
    // Teams without a record of their own leave no gap: if 1, 3, 4, 5 and 6 play, the rows are 1,
    // 3, 4 and 5, and team 6 is dropped because four rows are filled.
    for (int32_t team = 1; team <= 6 && int32_t(rows.size()) < kEvaluationRows; ++team)
    {
        const cMultiplayerManager::cPlayerRecord* record = records[team];
        // A team nobody plays shares team 0's record.
        if (record == nullptr || record == records[0])
            continue;
        tMPEvaluationRow row;
        row.Team = team;
        row.Name = record->Name;
        row.StartingUnits = record->StartUnitCount;
        row.MPSpent = record->ArmyValue;
        row.Reinforcements = record->ReinforcementCount;
        row.LargestArmy = record->UnitCount;
        row.LostUnits = record->Counters[0];
        row.KilledUnits = record->Counters[1];
        row.MaxHQs = record->Counters[2];
        row.HQs = hqs[team];
        rows.push_back(row);
    }
    return rows;
}

const char* EvaluationResultText(int32_t result)
{
    switch (result)
    {
    case kEvaluationWon: return "#iMPEVALUATION_WON#";
    case kEvaluationLost:
    case kEvaluationSessionLost: return "#iMPEVALUATION_LOST#";
    case kEvaluationDraw: return "#iMPEVALUATION_DRAW#";
    // Empty and not null, so ShowEvaluation can test the first character and OnShow can print the
    // text unchecked.
    default: return "";
    }
}

int32_t EvaluationSoundState(int32_t result)
{
    switch (result)
    {
    case kEvaluationWon: return 9;
    case kEvaluationLost:
    case kEvaluationSessionLost: return 10;
    case kEvaluationDraw: return 1;
    // ShowEvaluation asks for a sound state after the result text proved non-empty, so -1 stays
    // away from the sound as long as both switches know the same codes.
    default: return -1;
    }
}

cString FormatEvaluationTime(float seconds)
{
    // Capped at 2e9 before the cast, since a float beyond the int32_t range cannot be converted
    // with a defined result. 125.7 seconds become 125 and print as 02:05; there is no hour field,
    // so 6000 seconds print as 100:00.
    const int32_t whole = std::isfinite(seconds) && seconds > 0.0f ? int32_t(std::fmin(seconds, 2.0e9f)) : 0;
    cString text;
    text.Format("%02d:%02d", int(whole / 60), int(whole % 60));
    return text;
}

cMPEvaluationDialog::cMPEvaluationDialog(const cString& name) : cDialog(name)
{
    cVitrelScreen* screen = GetScreen();
    // The pattern is made in two stages: for row 2, "%%s_%d" becomes "%s_2", which turns the
    // layout's name "HQs" into "HQs_2". FillRow and ShowRow find the widgets by such names.
    for (int32_t row = 1; row <= kEvaluationRows; ++row)
        CreateEvaluationLayout(screen, "Inf/Vitrel/MPEvaluationItem.inf", EvaluationNumbered("%%s_%d", row),
                               float(kEvaluationRowOffsets[row - 1]));
    CreateEvaluationLayout(screen, "Inf/Vitrel/MPEvaluationEnd.inf", cString("%s"), 0.0f);
    AddScreenHandler<&cMPEvaluationDialog::OnShow>(kDialogShown);
    AddScreenHandler<&cMPEvaluationDialog::OnFrame>(kDialogBeforeDraw);
    AddWidgetHandler<&cMPEvaluationDialog::SendChat>("MessageInput", kDialogValueChanged);
    AddWidgetHandler<&cMPEvaluationDialog::OnNext>("Next", kDialogLeftPressed);
    AddShortcutHandler<&cMPEvaluationDialog::OnNext>("Next");
    AddWidgetHandler<&cMPEvaluationDialog::OnReplayGame>("ReplayGame", kDialogLeftPressed);
    SetMultiplayerEvaluation(this);
}

cMPEvaluationDialog::~cMPEvaluationDialog()
{
    // Another dialog may have registered itself since; its registration must survive this one's
    // end.
    if (GetMultiplayerEvaluation() == this)
        SetMultiplayerEvaluation(nullptr);
}

void cMPEvaluationDialog::SetText(const char* widget, const cString& text) const
{
    SetWidgetText(GetScreenName().GetText(), widget, text);
}

void cMPEvaluationDialog::ShowRow(int32_t row, bool shown) const
{
    for (const char* widget : kEvaluationRowWidgets)
        if (GetScreen() != nullptr)
            if (cVitrelWidget* found = GetScreen()->FindWidget(EvaluationNumbered((cString(widget) + "_%d").GetText(), row)))
                found->Show(shown);
}

void cMPEvaluationDialog::FillRow(int32_t row, const tMPEvaluationRow& values)
{
    const int32_t numbers[] = {values.StartingUnits, values.MPSpent,   values.Reinforcements, values.LargestArmy,
                               values.KilledUnits,   values.LostUnits, values.HQs,            values.MaxHQs};
    SetText(EvaluationNumbered("Name_%d", row).GetText(), values.Name);
    for (size_t i = 0; i < std::size(numbers); ++i)
        SetText(EvaluationNumbered((cString(kEvaluationRowWidgets[i + 1]) + "_%d").GetText(), row).GetText(),
                EvaluationNumbered("%d", numbers[i]));
    ShowRow(row, true);
}

void cMPEvaluationDialog::ShowEvaluation()
{
    cGameMode* mode = GetCurrentGameMode();
    if (auto* background = dynamic_cast<cVitrelImage*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString("Background")) : nullptr))
        background->SetImageName(cString(GetSideName(mode != nullptr ? mode->GetSide() : kSideUndefined)));
    const char* result = EvaluationResultText(m_Result);
    if (*result != '\0')
    {
        SetText("Result", cString(result));
        GetGameSound()->SetMusicState(EvaluationSoundState(m_Result));
    }
    cQVWorld* world = EvaluationWorld();
    SetText("ElapsedTime", FormatEvaluationTime(world != nullptr ? world->GetElapsedTime() : 0.0f));
    if (const cConquerOptions* rules = world != nullptr ? world->GetConquerOptions() : nullptr)
        SetText("VictoryCondition", VictoryConditionText(rules->GetOption(), rules->GetHQNum(), rules->GetTimeMinutes()));
    const cMultiplayerManager::cPlayerRecord* records[7] = {};
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    // The role of the game just played: a lost session leaves the host without one, yet it hosts the replay.
    m_Hosted = manager != nullptr && manager->GetSessionState() == cMultiplayerManager::kHosting;
    // Team 0 is fetched too, because its record marks the teams nobody plays. Without a manager
    // the records stay null and no row results.
    for (int32_t team = 0; manager != nullptr && team < 7; ++team)
        records[team] = manager->GetTeamRecord(team);
    int32_t hqs[7];
    CountEvaluationHQs(hqs);
    ShowRows(CollectEvaluationRows(records, hqs));
    SetText("Messages", cString());
    if (auto* all = dynamic_cast<cVitrelRadioButton*>(FindWidget("MessagesToAll")))
        all->SetChecked(true);
    if (auto* mates = dynamic_cast<cVitrelRadioButton*>(FindWidget("MessagesToTeamMates")))
        mates->SetChecked(false);
}

void cMPEvaluationDialog::ShowRows(std::vector<tMPEvaluationRow> rows)
{
    // Kept whole, even beyond four rows, and OnShow logs what is kept. The row number carries on
    // from the first loop into the second, so two entries fill rows 1 and 2 and hide 3 and 4.
    m_Rows = std::move(rows);
    int32_t row = 1;
    for (const tMPEvaluationRow& values : m_Rows)
        if (row <= kEvaluationRows)
            FillRow(row++, values);
    for (; row <= kEvaluationRows; ++row)
        ShowRow(row, false);
}

void cMPEvaluationDialog::SetReplayAvailable(bool available)
{
    // Stored whether or not the screen is up, because the call can come before it is shown; OnShow
    // applies the flag then.
    m_ReplayAvailable = available;
    if (IsShown())
        ShowWidget("ReplayGame", available);
}

void cMPEvaluationDialog::AddChatLine(const cString& line)
{
    AddMessageBoxLine(GetScreenName().GetText(), line);
}

void cMPEvaluationDialog::OnShow()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    const bool chat = m_Result != kEvaluationSessionLost;
    if (!chat && manager != nullptr)
        manager->LeaveSession();
    // Acted on when the state differs, in both directions: the field disabled after a lost session
    // is enabled again for a later game. A disabled field must also give up the focus, or keys
    // would still go to it.
    if (cVitrelWidget* input = FindWidget("MessageInput"); input != nullptr && input->IsEnabled() != chat)
    {
        input->SetEnabled(chat);
        if (!chat)
            if (cVitrel* root = cVitrel::Instance())
                root->ClearFocusReferences(input);
        if (GetScreen() != nullptr)
            GetScreen()->MarkDirty();
    }
    // The statistics are taken: the world goes.
    if (cQVGame* game = cQVGame::FindInstance())
        game->DestroyWorld();
    ShowWidget("ReplayGame", m_ReplayAvailable);
    std::printf("Qv: multiplayer evaluation shown: %s, %d rows\n", EvaluationResultText(m_Result), int(m_Rows.size()));
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        const tMPEvaluationRow& row = m_Rows[i];
        std::printf("Qv: multiplayer evaluation row %d: team %d %s, %d at start, %d largest, %d MP, %d reinforcements, "
                    "%d killed, %d lost, %d/%d HQs\n",
                    int(i + 1), int(row.Team), row.Name.GetText(), int(row.StartingUnits), int(row.LargestArmy),
                    int(row.MPSpent), int(row.Reinforcements), int(row.KilledUnits), int(row.LostUnits), int(row.HQs),
                    int(row.MaxHQs));
    }
    // Flushed so that a reader of the redirected output sees the lines now and not when the buffer
    // fills.
    std::fflush(stdout);
    if (manager != nullptr)
        manager->OnEvaluationShown();
}

void cMPEvaluationDialog::OnFrame()
{
    cVitrel* root = cVitrel::Instance();
    cVitrelWidget* input = FindWidget("MessageInput");
    // Typing always goes to the chat, unless the chat is off.
    if (root != nullptr && input != nullptr && input->IsEnabled() && root->GetFocus() != input)
        root->SetInputFocus(input);
}

void cMPEvaluationDialog::SendChat()
{
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    // A line that may not go out yet stays in the input field, because the field is cleared after
    // sending.
    if (m_Result == kEvaluationSessionLost || manager == nullptr || !manager->HasAnimTimePassed())
        return;
    const char* screen = GetScreenName().GetText();
    const cString text = GetWidgetText(screen, "MessageInput");
    if (text.IsEmpty())
        return;
    // The value sent with a line to all. Without that choice the player's own side replaces it,
    // provided the client data can be read; otherwise 2 remains.
    int32_t side = 2;
    auto* all = dynamic_cast<cVitrelCheckWidget*>(FindWidget("MessagesToAll"));
    if (all == nullptr || !all->IsChecked())
        if (cMPApi* api = cMPApi::FindInstance())
        {
            cQVClientInfo own;
            if (api->GetClientInfo(uint8_t(api->GetLocalClientId()), own))
                side = own.GetSide();
        }
    manager->SendChatLine(text, side);
    SetWidgetText(screen, "MessageInput", cString());
}

void cMPEvaluationDialog::OnNext()
{
    if (cMultiplayerManager* manager = cMultiplayerManager::FindInstance())
        manager->LeaveSession();
    if (cQVGame* game = cQVGame::FindInstance())
    {
        game->SetGameMode(nullptr);
        game->SetGameState(kRegistryStateFrontEnd);
    }
}

void cMPEvaluationDialog::OnReplayGame()
{
    CloseDialog();
    if (cQVGame* game = cQVGame::FindInstance())
    {
        game->SetGameMode(nullptr);
        game->SetGameState(kRegistryStateFrontEnd);
    }
    // The replay leads to the hosting or joining screens, so the main menu is taken away after the
    // change to the front end and not before it, where the change could bring it back.
    HideScreen("MainMenu");
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    if (manager == nullptr)
        return;
    cScreenRegistry* registry = FrontEndRegistry();
    // Decided by the role noted in ShowEvaluation; asking the manager now could give another
    // answer, as OnShow may have left the session.
    if (m_Hosted)
    {
        // Without the session (lost) there is nobody to tell; the game is hosted again all the same.
        manager->SendReplayOffer();
        if (auto* start = registry != nullptr ? dynamic_cast<cStartServerDialog*>(registry->GetReference("StartServerDialog")) : nullptr)
            start->StartHosting();
        return;
    }
    // The joiner's screens go up before the attempt. If Reconnect reports failure, the status
    // screen is removed and the join dialog stays for another try.
    manager->RestartClient();
    ShowScreen("JoinGameDialog");
    ShowScreen("ConnectionStatusScreen");
    if (!manager->Reconnect())
        HideScreen("ConnectionStatusScreen");
}
