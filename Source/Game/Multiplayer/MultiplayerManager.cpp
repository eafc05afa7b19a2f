/*
 * Runs a multiplayer session from hosting or searching through the start and the lock-step game to
 * the result and the end of the run. The manager stands between the network API, whose callbacks
 * it binds for each session, and the game, which it sets up in the same order on every machine.
 * Screens and evaluation are reached through replaceable seams; the default screens print their
 * progress and play unattended. The session state guards the way in: hosting and searching need no
 * session, joining needs a search.
 */
#include "Source/Game/Multiplayer/MultiplayerManager.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Thread.h"
#include "Platform/Ui/Desktop.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MessageSenders.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/MultiplayerMode.h"
#include "Source/Game/Missions/MultiplayerTeamRecords.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Multiplayer/SyncCheck.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
// The manager and the default screens are made on first use and deleted by DestroyManager. The
// other two pointers are borrowed: whoever installs screens or an evaluation keeps ownership.
cMultiplayerManager* g_Manager = nullptr;
cMultiplayerScreensSeam* g_DefaultScreens = nullptr;
cMultiplayerScreensSeam* g_Screens = nullptr;
cMultiplayerEvaluationSeam* g_Evaluation = nullptr;

constexpr const char* kSettingsFile = "inf/mplayer.inf";
constexpr const char* kMapFolder = "levels/multiplayer/";
constexpr const char* kDefaultGameName = "Qvandor";
// The first team number of each side. With three players a side, the allied players get teams 1 to
// 3 and the axis players 4 to 6.
constexpr int32_t kFirstAlliedTeam = 1;
constexpr int32_t kFirstAxisTeam = 4;
// Frame numbers at which PlayAutomatically acts. They are compared for equality, so each action
// has one chance, at exactly that executed frame.
constexpr int32_t kAutoMoveFrame = 10;
constexpr int32_t kAutoAttackFrame = 40;
constexpr int32_t kAutoChatFrame = 20;
constexpr int32_t kOrderQueuingDefault = 6;
// How long the host goes on serving after its own end, so the others can reach theirs.
constexpr uint32_t kHostLingerMs = 30000;
// A player that found a desync stays in the session this long, so its own sum of the frame still reaches
// the others and they see the desync too.
constexpr uint32_t kDesyncLingerMs = 3000;
constexpr float kRunCheckRate = 10.0f;
// An unattended run whose evaluation never shows ends after this all the same.
constexpr uint32_t kEvaluationWaitMs = 5000;
// The host's replay wait sleeps in steps no longer than this.
constexpr uint32_t kReplayWaitStepMs = 10;
constexpr const char* kRunCheckDomain = "GUI";
constexpr const char* kUnpauseSound = "Sounds/Interface/UnPause.wav";

// Registered by GetInstance to run at exit. The game's pointer is cleared before the delete, and
// only while it still names this manager, so another one installed meanwhile is left in place.
void DestroyManager()
{
    if (g_Manager != nullptr && GetMultiplayerManager() == g_Manager)
        SetMultiplayerManager(nullptr);
    delete g_Manager;
    g_Manager = nullptr;
    delete g_DefaultScreens;
    g_DefaultScreens = nullptr;
    g_Screens = nullptr;
}

// The bar separates the fields of the announcement, so a bar typed into a name or password would
// shift all later fields. "A|B" becomes "A/B".
cString WithoutBars(const cString& text)
{
    cString out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += text[i] == '|' ? '/' : text[i];
    return out;
}

// Takes both kinds of slash: "levels/multiplayer/a" gives "a", and a path without any slash comes
// back whole.
cString FileNameOf(const cString& path)
{
    int32_t start = 0;
    for (int32_t i = 0; i < path.GetLength(); ++i)
        if (path[i] == '/' || path[i] == '\\')
            start = i + 1;
    return path.Mid(start);
}

// Null before the level is loaded and after the world is destroyed. The manager's methods also use
// it as the test of whether a game is running.
cQVWorld* RunningWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}

// Gives three kinds of answer. -1 means that no player's message is being executed, kNoTeam that
// the sender plays no team, and anything else is the sender's team. Keeping the first two apart
// stops an order of a teamless client from passing as a local one.
int32_t ExecutingSenderTeam()
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr || g_Manager == nullptr)
        return -1;
    const int32_t sender = api->GetExecutingSender();
    if (sender < 0)
        return -1;
    // A sender that plays no team orders nothing.
    const int32_t team = g_Manager->GetTeamOfClient(sender);
    return team < 0 ? cMultiCommand::kNoTeam : team;
}

// The templates a player's army may name, taken on the main thread before the server runs: the host's
// check of a record runs on its network thread, which may not read template files.
std::set<std::string>& KnownTemplates()
{
    static std::set<std::string> names;
    return names;
}

std::string LowerName(const cString& name)
{
    // Names are lowered when stored and when looked up, so the comparison ignores case. The cast
    // to unsigned char is needed because tolower is undefined for negative char values.
    std::string lower(name.GetText());
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Before TakeKnownTemplates has run, or when there was no template holder, the set is empty and
// every name is unknown.
bool IsKnownTemplate(const cString& base)
{
    return KnownTemplates().count(LowerName(base)) != 0;
}

// Rebuilds the set from two sources: the template files in the folder, and the entries the holder
// already has in memory. A name found in both is stored once.
void TakeKnownTemplates()
{
    std::set<std::string>& names = KnownTemplates();
    names.clear();
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (holder == nullptr)
        return;
    constexpr const char* kExtension = ".base";
    cDirIterator files(holder->GetEntityBasePath(), cString("*") + kExtension);
    cString file;
    // The 5 is the length of ".base": "tank.base" gives "tank", while a file called just ".base"
    // has no name left and is skipped.
    while (files.Next(file))
        if (!files.IsDirectory() && file.GetLength() > 5)
            names.insert(LowerName(file.Left(file.GetLength() - 5)));
    for (auto held = holder->GetIterator(); held->NextEntry();)
        names.insert(LowerName(held->EntryKey()));
}

int32_t TeamOfClient(int32_t clientId)
{
    return g_Manager != nullptr ? g_Manager->GetTeamOfClient(clientId) : -1;
}

bool TeamPlayed(int32_t team)
{
    return g_Manager != nullptr && g_Manager->IsTeamPlayed(team);
}

// Without a manager the answer is 0, under which only the host may release a pause.
int32_t SetupPauseSpeedMode() { return g_Manager != nullptr ? g_Manager->GetSetup().PauseSpeedMode : 0; }

// The internal name of the nationality the team's player shows; empty for a team no player holds (a computer
// team) or a nationality the table does not know.
cString TeamNationality(int32_t team)
{
    // Walks the player records for the one that carries this team. The result depends on the team
    // having been written into the record, which OnGameStarted does for the local player on each
    // machine.
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return cString();
    for (int32_t i = 0; i <= api->GetLastClientIndex(); ++i)
    {
        cQVClientInfo info;
        if (!api->GetClientInfoByIndex(i, info) || info.GetTeam() != team)
            continue;
        const cNationalityTable& table = GetNationalityTable();
        // Records hold the nationality as displayed, whereas units need the internal name, so the
        // table is searched by the one and answers with the other.
        for (int32_t n = 0; n < table.GetCount(); ++n)
            if (table.GetItem(n).GetDisplayedName() == info.GetNationality())
                return table.GetItem(n).GetName();
        return cString();
    }
    return cString();
}

// A team the world's victory rules have found defeated; they run on the lock-step clock, so every machine
// answers alike at one frame.
bool TeamDefeated(int32_t team)
{
    cQVWorld* world = RunningWorld();
    const cConquerOptions* rules = world != nullptr ? world->GetConquerOptions() : nullptr;
    return rules != nullptr && rules->GetResult(team) == kConquerLost;
}

// The host's choice for a record it accepts the first time (on its network thread: the table is only read).
void ChooseFirstNationality(cQVClientInfo& record, const std::vector<cString>& taken)
{
    cQVClientInfo::AssignNationality(record, 1, taken);
}

// The own record's nationality for its side, against the other players' records.
void ChooseOwnNationality(cMPApi& api, cQVClientInfo& record)
{
    // The own entry is recognised by its name and left out, since otherwise the nationality the
    // player already has would count as taken by somebody else.
    std::vector<cString> taken;
    for (int32_t i = 0; i <= api.GetLastClientIndex(); ++i)
    {
        cQVClientInfo info;
        if (api.GetClientInfoByIndex(i, info) && info.GetName() != record.GetName())
            taken.push_back(info.GetNationality());
    }
    cQVClientInfo::AssignNationality(record, 1, taken);
}

// The units of the team that take orders, in the registry's order.
std::vector<int32_t> OwnUnits(cQVWorld& world, int32_t team)
{
    std::vector<int32_t> ids;
    for (const tObjectRef<cEntity>& held : world.GetRegistry()->GetEntities())
    {
        auto* entity = dynamic_cast<cQVEntity*>(held.Get());
        if (entity != nullptr && entity->GetTeam() == team && entity->GetComponent<cCommandExecutor>() != nullptr)
            ids.push_back(int32_t(entity->GetId()));
    }
    return ids;
}

// The mean of x and y over the units of all teams above 0 that take orders; z is not summed. Units
// at (0, 0) and (10, 20) give (5, 10). With no such unit the division is skipped.
tVec3 CentreOfUnits(cQVWorld& world)
{
    tVec3 sum;
    int32_t count = 0;
    for (const tObjectRef<cEntity>& held : world.GetRegistry()->GetEntities())
    {
        auto* entity = dynamic_cast<cQVEntity*>(held.Get());
        if (entity == nullptr || entity->GetTeam() <= 0 || entity->GetComponent<cCommandExecutor>() == nullptr)
            continue;
        const tVec3 at = entity->GetPos();
        sum.x += at.x;
        sum.y += at.y;
        ++count;
    }
    if (count > 0)
    {
        sum.x /= float(count);
        sum.y /= float(count);
    }
    return sum;
}

// A whole number of the map's description; 0 when missing or not a number within 0..10^6.
int32_t DescNumber(const cGameMode& mode, const char* key)
{
    // The whole text must be a number. "12" gives 12, while "", "12a" and "-3" give 0. A value too
    // large for a long is clamped by strtol to its maximum, which the upper limit then turns into
    // 0 as well.
    const cString text = mode.ReadDescInfo(cString(key));
    char* end = nullptr;
    const long value = std::strtol(text.GetText(), &end, 10);
    if (end == text.GetText() || *end != '\0' || value < 0 || value > 1000000)
        return 0;
    return int32_t(value);
}

// One line per entity of the world in the registry's order, of what the world checksum takes of it: two
// copies' texts of one frame differ where their worlds parted.
std::string DescribeWorldObjects(cQVWorld& world)
{
    std::string text;
    const EntityChecksumReader reader = GetEntityChecksumReader();
    char line[256];
    for (const tObjectRef<cEntity>& held : world.GetRegistry()->GetEntities())
    {
        cEntity* entity = held.Get();
        if (entity == nullptr)
            continue;
        tEntityChecksumFacts facts;
        // Without an installed reader the facts keep their defaults, so only number, template name
        // and position are written for the entity.
        const bool unit = reader != nullptr && reader(*entity, facts);
        if (facts.LookOnly)
            continue;
        const tVec3 at = entity->GetPos();
        // snprintf cuts the text at the buffer's size, so a very long template name shortens the
        // line but cannot run past it.
        std::snprintf(line, sizeof line, "%u %s at %.4f %.4f %.4f", unsigned(entity->GetId()),
                      entity->GetEntityBaseName().GetText(), double(at.x), double(at.y), double(at.z));
        text += line;
        if (unit)
        {
            std::snprintf(line, sizeof line, " hit points %.4f alive %d state %d", double(facts.HitPoints),
                          int(facts.Alive), int(facts.StateNumber));
            text += line;
        }
        text += "\n";
    }
    return text;
}

// The unattended run's report goes to standard output at once: the tests read it as it comes.
#define QV_PRINT_LINE(...) (std::printf(__VA_ARGS__), std::fflush(stdout))

// An optional replacement for the scripted move. It returns true when it has given the order
// itself; false or null leaves the move to PlayAutomatically.
tAutoplayMove g_AutoplayMove = nullptr;

// Each machine says which order its frame carries out, so a run shows every peer taking it at one frame.
void ReportExecutedOrder(const cMultiCommand& order)
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr || g_Manager == nullptr || api->GetExecutingSender() < 0)
        return;
    // One is added because the order runs inside a frame that OnFrameExecuted counts only
    // afterwards. An order executed after 9 counted frames is reported at frame 10.
    QV_PRINT_LINE("Qv: multiplayer order at frame %d: command %d, %d units\n", int(g_Manager->GetExecutedFrames() + 1),
                  int(order.GetCommand()), int(order.GetExecutorCount()));
}
} // namespace

// ---- the unattended screens ----

int32_t PlayerPosition(cMPApi& api, int32_t clientId)
{
    // The position is the number of members with a lower id that have sent a record. With ids 0, 2
    // and 5 all recorded, client 5 is at position 2; while client 2 has no record yet, it is at
    // position 1. The side is derived from it, so it can change as records arrive.
    Network::cSessionClient* session = api.GetClientSession();
    if (session == nullptr)
        return 0;
    int32_t position = 0;
    for (int32_t id : session->GetMemberIds())
    {
        cQVClientInfo info;
        if (id < clientId && api.GetClientInfo(uint8_t(id), info))
            ++position;
    }
    return position;
}

cString cMultiplayerScreensSeam::GetSelectedMap() const
{
    return FileNameOf(run.Level);
}

void cMultiplayerScreensSeam::DescribeSelectedMap(cString& name, cString& typeText) const
{
    name = GetSelectedMap();
    typeText = ReadDescValue(LevelDescriptionFileName(cString(kMapFolder) + name), cString("Type"));
}

// Runs on each change among the players. Every machine first corrects its own record, and then the
// host alone counts the finished records and starts the game when enough are there.
void cMultiplayerScreensSeam::OnPlayersChanged(cMultiplayerManager& manager)
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    // The own record takes the side of its place among the players once the id is known.
    const int32_t local = api->GetLocalClientId();
    const int32_t localSide = SideOf(PlayerPosition(*api, local));
    cQVClientInfo own;
    if (local >= 0 && api->GetClientInfo(uint8_t(local), own) && (own.GetSide() != localSide || own.GetId() != local))
    {
        // A fresh record is filled and handed to the API, then the reference from new is dropped.
        // The manager replaces its record in this way throughout and does not alter the stored
        // one.
        auto* record = new cQVClientInfo;
        record->InitFrom(own);
        record->SetId(local);
        record->SetSide(localSide);
        ChooseOwnNationality(*api, *record);
        api->SetLocalClientInfo(record);
        record->Release();
    }
    if (manager.GetSessionState() != cMultiplayerManager::kHosting || started)
        return;
    // A player counts as ready once its record names its own id and the side that belongs to its
    // present position. A record sent before the player knew its id therefore does not count yet.
    int32_t ready = 0;
    const std::vector<int32_t> ids = api->GetClientSession() != nullptr ? api->GetClientSession()->GetMemberIds()
                                                                      : std::vector<int32_t>();
    for (int32_t id : ids)
    {
        cQVClientInfo info;
        if (api->GetClientInfo(uint8_t(id), info) && info.GetId() == id && info.GetSide() == SideOf(PlayerPosition(*api, id)))
            ++ready;
    }
    if (ready < run.Players)
        return;
    // Set before the calls below, so a further notice of changed players returns early and cannot
    // start the game twice.
    started = true;
    // The order matters. Closing the session keeps the set of players fixed, building the records
    // sets the frozen flag that the setup state then carries, and StartGame holds the start back
    // until that state has been relayed.
    api->CloseSession();
    manager.BuildPlayerRecords();
    manager.SendSetupState();
    manager.StartGame();
}

void cMultiplayerScreensSeam::OnConnectionFailed()
{
    QV_PRINT_LINE("Qv: multiplayer session failed: could not join\n");
    if (g_Manager != nullptr)
        g_Manager->EndRun(kExitMultiplayerFailed);
}

void cMultiplayerScreensSeam::OnChatLine(const cString& line)
{
    QV_PRINT_LINE("Qv: multiplayer chat: %s\n", line.GetText());
}

// Nobody is there to close a window, so the text is printed and the closing reported at once,
// which leads on to the evaluation.
void cMultiplayerScreensSeam::ShowResultWindow(cMultiplayerManager& manager, const cString& text)
{
    QV_PRINT_LINE("Qv: multiplayer result window: %s\n", text.IsEmpty() ? "no result" : text.GetText());
    manager.OnResultWindowClosed();
}

void cMultiplayerScreensSeam::ShowDisconnectWindow(cMultiplayerManager& manager, const cString& text)
{
    QV_PRINT_LINE("Qv: multiplayer disconnect window: %s\n", text.GetText());
    manager.OnDisconnectWindowClosed();
}

// An unattended run cannot go on from a menu, so coming back to it ends the run as failed. If the
// run is already ending, EndRun ignores this and the earlier exit code stands.
void cMultiplayerScreensSeam::ShowMultiplayerMenu(cMultiplayerManager& manager)
{
    manager.EndRun(kExitMultiplayerFailed);
}

void cMultiplayerScreensSeam::OfferReplay(const cString& line)
{
    QV_PRINT_LINE("Qv: multiplayer evaluation: %s\n", line.GetText());
    if (g_Evaluation != nullptr)
    {
        g_Evaluation->SetReplayAvailable(true);
        g_Evaluation->AddChatLine(line);
    }
}

cMultiplayerScreensSeam& GetMultiplayerScreens()
{
    // Installed screens win; otherwise the default ones are made on the first request. Setting
    // null again brings the default ones back.
    if (g_Screens != nullptr)
        return *g_Screens;
    if (g_DefaultScreens == nullptr)
        g_DefaultScreens = new cMultiplayerScreensSeam;
    return *g_DefaultScreens;
}

void SetMultiplayerScreens(cMultiplayerScreensSeam* screens)
{
    g_Screens = screens;
}

void SetMultiplayerEvaluation(cMultiplayerEvaluationSeam* evaluation) { g_Evaluation = evaluation; }

cMultiplayerEvaluationSeam* GetMultiplayerEvaluation() { return g_Evaluation; }

// ---- the manager ----

cMultiplayerManager* cMultiplayerManager::FindInstance() { return g_Manager; }

cMultiplayerManager* cMultiplayerManager::GetInstance()
{
    // The clean-up is registered together with the creation, so it is registered once for each
    // manager made here.
    if (g_Manager == nullptr)
    {
        g_Manager = new cMultiplayerManager;
        RegisterAtExit(&DestroyManager);
    }
    return g_Manager;
}

cMultiplayerManager::cMultiplayerManager() : m_Sync(std::make_unique<cFrameSyncCheck>())
{
    // -1 marks a client without a team. The lookups treat it as no team, so stale zeros would
    // wrongly read as team 0.
    std::fill(std::begin(m_ClientTeams), std::end(m_ClientTeams), -1);
    // Filtered by message type alone, so the sync check's message is received whichever object
    // sent it.
    GetMessageManager()->AddListener(cMessageListener::Make<&cMultiplayerManager::OnDesync>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cSyncChecker::GetClassDescriptor()->GetClassId()), 0));
    // These are plain function pointers without an object, so the functions behind them that need
    // the manager reach it through g_Manager and give a neutral answer while that is null.
    cMultiCommand::SetSenderTeamRule(&ExecutingSenderTeam);
    cMultiCommand::SetExecutionReport(&ReportExecutedOrder);
    cMPApi::SetSenderCheck(&MaySendMessage);
    SetSenderTeamRules(&TeamOfClient, &TeamPlayed);
    SetSenderPauseRule(&SetupPauseSpeedMode);
    cMsgClientDropped::SetNationalityRule(&TeamNationality);
    cMsgClientDropped::SetDefeatRule(&TeamDefeated);
    cQVClientInfo::SetNationalityChooser(&ChooseFirstNationality);
}

// Takes out each rule that the constructor installed, and the template check that HostGame adds,
// so that none of these static pointers is left set after the manager is gone.
cMultiplayerManager::~cMultiplayerManager()
{
    cMultiCommand::SetSenderTeamRule(nullptr);
    cMultiCommand::SetExecutionReport(nullptr);
    cMPApi::SetSenderCheck(nullptr);
    SetSenderTeamRules(nullptr, nullptr);
    SetSenderPauseRule(nullptr);
    cMsgClientDropped::SetNationalityRule(nullptr);
    cMsgClientDropped::SetDefeatRule(nullptr);
    cQVClientInfo::SetNationalityChooser(nullptr);
    cQVClientInfo::SetBaseCheck(nullptr);
}

// True means that the command line asked for a session, not that the session came about: after a
// failure EndRun has already fixed the exit code. False means interactive screens, or neither host
// nor client requested.
bool cMultiplayerManager::StartFromCommandLine(cGameStartOptions& options)
{
    if (GetMultiplayerScreens().IsInteractive())
        return false;
    const cString name = options.playerName.IsEmpty() ? cString("Player") : options.playerName;
    if (options.host)
    {
        if (!HostGame(name, kDefaultGameName, cString()))
        {
            QV_PRINT_LINE("Qv: multiplayer session failed: could not host\n");
            EndRun(kExitMultiplayerFailed);
        }
        return true;
    }
    // This only starts listening. The join follows in OnGameFound as soon as a first host is
    // announced.
    if (options.client && GetMultiplayerScreens().run.Search)
    {
        if (!StartSearch(name, true))
        {
            QV_PRINT_LINE("Qv: multiplayer session failed: could not search\n");
            EndRun(kExitMultiplayerFailed);
        }
        return true;
    }
    // JoinGame works only from the searching state, so StartSearch has to come first even though
    // it does not listen here. If it fails, the join is not tried.
    if (options.client)
    {
        // The host's address is known: no search of the network is needed.
        if (!StartSearch(name, false) || !JoinGame(cString(), FormatServerAddress(options.serverAddress)))
        {
            QV_PRINT_LINE("Qv: multiplayer session failed: could not join\n");
            EndRun(kExitMultiplayerFailed);
        }
        return true;
    }
    return false;
}

// The callbacks that host and joiner share. HostGame and StartSearch add those of their own role,
// and ClearCallbacks takes away both kinds.
void cMultiplayerManager::BindCommonCallbacks()
{
    cMPApi* api = cMPApi::GetInstance();
    api->SetCallback(this, &cMultiplayerManager::OnGameStarted, cMPApi::kGameStarted);
    api->SetCallback(this, &cMultiplayerManager::OnClientInfoChanged, cMPApi::kClientInfo);
    api->SetCallback(this, &cMultiplayerManager::OnClientDroppedNotice, cMPApi::kClientDropped);
    api->SetCallback(this, &cMultiplayerManager::OnReliableMessage, cMPApi::kMessageFrame);
    // The check of the peers' worlds runs after every executed frame.
    api->SetCallback(this, &cMultiplayerManager::OnFrameExecuted, cMPApi::kFrameExecuted);
}

cString cMultiplayerManager::ComposeAnnouncement(const cString& game, const cString& password, const cString& level,
                                                 const cString& type)
{
    cString text;
    // Five fields in fixed order: game, password, kAnnouncedNumber, map and type. A game without a
    // password keeps its empty field, so the positions do not move.
    text.Format("%s|%s|%d|%s|%s", WithoutBars(game).GetText(), WithoutBars(password).GetText(), kAnnouncedNumber,
                level.GetText(), type.GetText());
    return text;
}

// Returns false without binding anything when a session exists or no local address is found.
// Otherwise the callbacks, the template check and the announcement are all in place before the
// server starts, then the own record is published and the session's counters begin anew.
bool cMultiplayerManager::HostGame(const cString& playerName, const cString& gameName, const cString& password)
{
    if (m_SessionState != kNoSession)
        return false;
    cMPApi::SetSettingsFile(kSettingsFile);
    cMPApi* api = cMPApi::GetInstance();
    cMPApi::cAddressLists lists;
    cMPApi::GetLocalAddresses(lists);
    // The first local address is preferred, then the first point-to-point one, then the one from
    // the settings. Zero means that none of the three gave an address.
    uint32_t address = !lists.Local.empty() ? lists.Local.front()
                       : !lists.PointToPoint.empty() ? lists.PointToPoint.front()
                                                     : api->GetSettings().LocalAddress;
    if (address == 0)
        return false;
    BindCommonCallbacks();
    api->SetCallback(this, &cMultiplayerManager::OnClientSilent, cMPApi::kClientSilence);
    // A record naming a template this machine does not have is refused.
    TakeKnownTemplates();
    cQVClientInfo::SetBaseCheck(&IsKnownTemplate);
    m_PlayerName = playerName;
    m_GameText = gameName;
    m_Password = password;
    // The searchers' list shows the map and its type.
    m_SelectedMap = GetMultiplayerScreens().GetSelectedMap();
    // Name and type are filled in by the screens through the two out parameters and become the
    // last two fields of the announcement.
    cString mapName, typeText;
    GetMultiplayerScreens().DescribeSelectedMap(mapName, typeText);
    m_Announcement = ComposeAnnouncement(gameName, password, mapName, typeText);
    api->SetGameDescription(m_Announcement.GetText());
    api->HostGame(true);
    // The joiners of a port the system chose learn it from this line.
    QV_PRINT_LINE("Qv: multiplayer hosting on port %u\n", unsigned(api->GetServerPort()));
    // Made after HostGame, because the record needs the local client id, and the side follows from
    // that id's place among the members.
    auto* record = new cQVClientInfo;
    record->SetName(playerName);
    record->SetServer(true);
    record->SetFirstSending(true);
    record->SetId(api->GetLocalClientId());
    record->SetSide(GetMultiplayerScreens().SideOf(PlayerPosition(*api, api->GetLocalClientId())));
    api->SetLocalClientInfo(record);
    record->Release();
    m_SessionState = kHosting;
    // The bytes are printed as they lie in memory, first byte first, so the address must be held
    // in network order for the text to read the right way round.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    m_AddressText.Format("%u.%u.%u.%u", unsigned(bytes[0]), unsigned(bytes[1]), unsigned(bytes[2]), unsigned(bytes[3]));
    // Far enough in the past that HasAnimTimePassed is true even at clock time 0: 0 is greater
    // than -1000 + 1.
    m_LastChatTime = -1000.0f;
    // Client ids start again with every hosted session.
    m_HighestServedClientId = -1;
    // What an earlier session left in these counters must not carry over. A state still counted as
    // on its way, for example, would hold the start back.
    m_StatesOnTheWay = 0;
    m_ReleasesAhead = 0;
    m_PauseAsked = false;
    m_StartPending = false;
    m_SelectedMap = GetMultiplayerScreens().GetSelectedMap();
    // Everything goes back to its default, and only the conquer mode is taken from the run
    // options.
    m_Setup = tMultiplayerSetup();
    m_Setup.ConquerMode = GetMultiplayerScreens().run.ConquerMode;
    m_StartTickMs = Platform::ReadTickMs();
    // LeaveSession does not stop this timer, so one from an earlier session may still be running.
    // Removing it first leaves exactly one.
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::CheckRunTimeout);
    GetTimeManager()->AddTimer(kRunCheckDomain, kRunCheckRate, 1, this, &cMultiplayerManager::CheckRunTimeout);
    return true;
}

// Enters the searching state whether or not it listens for hosts, since a join to a known address
// has to pass through that state too.
bool cMultiplayerManager::StartSearch(const cString& playerName, bool listen)
{
    if (m_SessionState != kNoSession)
        return false;
    cMPApi::SetSettingsFile(kSettingsFile);
    cMPApi* api = cMPApi::GetInstance();
    BindCommonCallbacks();
    api->SetCallback(this, &cMultiplayerManager::OnGameFound, cMPApi::kGameList);
    api->SetCallback(this, &cMultiplayerManager::OnServerSilent, cMPApi::kServerSilence);
    api->SetCallback(this, &cMultiplayerManager::OnJoinResult, cMPApi::kJoinResult);
    api->StartSearch(listen);
    // Hosts found by an earlier search may be gone, so the list starts empty.
    m_FoundGames.clear();
    m_SessionState = kSearching;
    m_PlayerName = playerName;
    m_StartTickMs = Platform::ReadTickMs();
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::CheckRunTimeout);
    GetTimeManager()->AddTimer(kRunCheckDomain, kRunCheckRate, 1, this, &cMultiplayerManager::CheckRunTimeout);
    return true;
}

// True means that the attempt has begun. Whether it succeeds is told later by OnJoinResult,
// although the state is already kJoined from here on.
bool cMultiplayerManager::JoinGame(const cString& gameText, const cString& address)
{
    if (m_SessionState != kSearching)
        return false;
    cMPApi* api = cMPApi::GetInstance();
    api->JoinGame(address.GetText(), kJoinTryMs, kJoinTries);
    // No id and no side yet: both are unknown until the host has accepted the connection, and
    // OnJoinResult fills them in.
    auto* record = new cQVClientInfo;
    record->SetName(m_PlayerName);
    record->SetServer(false);
    record->SetFirstSending(true);
    api->SetLocalClientInfo(record);
    record->Release();
    m_SessionState = kJoined;
    m_GameText = gameText;
    m_AddressText = address;
    m_LastChatTime = -1000.0f;
    return true;
}

bool cMultiplayerManager::RestartSearch()
{
    if (m_SessionState != kJoined)
        return false;
    // StartSearch refuses to run while a session exists, so the joined one has to be left first.
    LeaveSession();
    return StartSearch(m_PlayerName);
}

// Clears each slot that either role binds. A callback added in BindCommonCallbacks, HostGame or
// StartSearch must be listed here too, or it would still call the manager after the session.
void cMultiplayerManager::ClearCallbacks()
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    for (int32_t slot : {cMPApi::kGameStarted, cMPApi::kClientInfo, cMPApi::kMessageFrame, cMPApi::kClientDropped,
                         cMPApi::kFrameExecuted, cMPApi::kClientSilence, cMPApi::kGameList, cMPApi::kJoinResult,
                         cMPApi::kServerSilence})
        api->ClearCallback(slot);
}

// May be called at any time. The timers, the log state and the opening of the session come before
// the state test and so happen even without a session; everything after it happens once per
// session.
void cMultiplayerManager::LeaveSession()
{
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::UpdateWaitingText);
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::ShowGameResult);
    SetMultiLogState(kLogStateDisabled);
    cMPApi* api = cMPApi::FindInstance();
    if (api != nullptr)
        api->OpenSession();
    if (m_SessionState == kNoSession)
        return;
    // Taken off before the connection is closed, so that leaving does not call back into the
    // manager.
    ClearCallbacks();
    if (api != nullptr)
    {
        // A joined player says goodbye first: the host then drops it at once, not after its silence.
        api->Disconnect();
        if (m_SessionState != kHosting)
            api->StopSearch();
    }
    m_SessionState = kNoSession;
    // m_TeamRecords holds bare pointers into m_PlayerRecords, so the two have to be cleared
    // together.
    m_PlayerRecords.clear();
    std::fill(std::begin(m_TeamRecords), std::end(m_TeamRecords), nullptr);
}

// Does nothing when the channel or its property is missing.
void cMultiplayerManager::SetMultiLogState(int32_t state)
{
    if (MultiLogChannel == nullptr || MultiLogChannel->GetProperty() == nullptr)
        return;
    MultiLogChannel->GetProperty()->SetState(state);
    MultiLogChannel->ApplyProperty();
}

// Sends the whole setup every time, not just the changes, so a player who joins late is complete
// after one message.
void cMultiplayerManager::SendSetupState()
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    if (m_SessionState == kHosting && GetMultiplayerScreens().GetSelectedMap() != m_SelectedMap)
    {
        // The searchers' list follows the host's map.
        m_SelectedMap = GetMultiplayerScreens().GetSelectedMap();
        cString mapName, typeText;
        GetMultiplayerScreens().DescribeSelectedMap(mapName, typeText);
        m_Announcement = ComposeAnnouncement(m_GameText, m_Password, mapName, typeText);
        api->SetGameDescription(m_Announcement.GetText());
    }
    auto* state = new cMsgState;
    state->SetSelectedMap(m_SelectedMap);
    state->SetConquerMode(m_Setup.ConquerMode);
    state->SetArtillery(m_Setup.Artillery);
    state->SetAirStrike(m_Setup.AirStrike);
    state->SetRecon(m_Setup.Recon);
    state->SetMissionPoints(m_Setup.MissionPoints);
    state->SetGameSpeed(m_Setup.GameSpeed);
    state->SetPauseSpeedMode(m_Setup.PauseSpeedMode);
    state->SetReinforcementLevel(m_Setup.ReinforcementLevel);
    state->SetSupplyLimit(m_Setup.SupplyLimit);
    state->SetCaptureHQ(m_Setup.CaptureHQ);
    state->SetFrozen(m_Frozen);
    // Only the host counts. OnReliableMessage takes one off for each state that comes back, and a
    // waiting start goes out when the count reaches zero.
    if (m_SessionState == kHosting)
        ++m_StatesOnTheWay;
    api->SendReliable(state);
}

// Makes one record for team 0 and one per client. It also sets the frozen flag, so a setup state
// sent right afterwards tells the joiners to build theirs.
void cMultiplayerManager::BuildPlayerRecords()
{
    m_PlayerRecords.clear();
    m_PlayerRecords.push_back(std::make_unique<cPlayerRecord>());
    m_PlayerRecords.back()->Team = 0;
    // Every team points to team 0's record at first; OnGameStarted redirects the teams that are
    // really played. A team that still shares this record is thereby known to have no player.
    std::fill(std::begin(m_TeamRecords), std::end(m_TeamRecords), m_PlayerRecords.front().get());
    m_Frozen = true;
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    for (int32_t i = 0; i <= api->GetLastClientIndex(); ++i)
    {
        cQVClientInfo info;
        if (!api->GetClientInfoByIndex(i, info))
            continue;
        auto record = std::make_unique<cPlayerRecord>();
        // An id of -1 becomes 0xFF here, a value that OnGameStarted refuses to match with any
        // player.
        record->ClientId = uint8_t(info.GetId());
        record->Name = info.GetName();
        m_PlayerRecords.push_back(std::move(record));
    }
}

// Also returns true when the start is only noted down. In that case OnReliableMessage carries it
// out once the last setup state is back.
bool cMultiplayerManager::StartGame()
{
    if (m_SessionState != kHosting)
        return false;
    // The server queues the start to everybody at once, while a state still travels through the host's
    // own client: the start waits until the server has relayed every state, so each joiner has the
    // setup (the map) before the start.
    if (m_StatesOnTheWay > 0)
        m_StartPending = true;
    else
        StartSessionGame();
    return true;
}

void cMultiplayerManager::StartSessionGame()
{
    cMPApi* api = cMPApi::GetInstance();
    // A peer that only said hello is no player, yet every frame would wait for it.
    for (int32_t id : api->KickClientsWithoutRecord(0))
    {
        QV_PRINT_LINE("Qv: multiplayer: client %d sent no player record and is dropped at the start\n", int(id));
        LogPrintf(MultiLogChannel, "client %d sent no player record: dropped at the start", int(id));
    }
    api->StartGame();
}

cMultiplayerManager::cPlayerRecord* cMultiplayerManager::GetTeamRecord(int32_t team) const
{
    return team >= 0 && team < kTeamCount ? m_TeamRecords[team] : nullptr;
}

int32_t cMultiplayerManager::GetTeamOfClient(int32_t clientId) const
{
    // The same limits guard the writing in OnGameStarted, so a client id outside 0 to 127 has no
    // team on either path.
    return clientId >= 0 && clientId < 128 ? m_ClientTeams[clientId] : -1;
}

bool cMultiplayerManager::IsTeamPlayed(int32_t team) const
{
    // The test for a negative team must stay, because -1 fills the unused entries and would
    // otherwise be found. Entries of players who have left are kept during the game, which lets
    // the check of a hand-over still recognise their team.
    return team >= 0 && std::find(std::begin(m_ClientTeams), std::end(m_ClientTeams), team) != std::end(m_ClientTeams);
}

// 1 is allied, 0 neutral and -1 hostile. The order of the tests counts: a team is allied to
// itself, even 0 and 7; then team 0 is neutral to all others; then team 7 is hostile to whatever
// is left. So (1, 3) and (4, 6) give 1, (2, 5) gives -1 and (0, 7) gives 0.
int32_t cMultiplayerManager::AllianceOf(int32_t a, int32_t b)
{
    if (a == b)
        return 1;
    if (a == 0 || b == 0)
        return 0;
    if (a == 7 || b == 7)
        return -1;
    const bool alliedA = a >= 1 && a <= 3;
    const bool alliedB = b >= 1 && b <= 3;
    return alliedA == alliedB ? 1 : -1;
}

// Gives out teams in name order, so the result does not depend on who joined first. The list is
// sorted in place, and entry i of the result belongs to entry i of the sorted list.
std::vector<int32_t> cMultiplayerManager::AssignTeams(std::vector<tStartPlayer>& players)
{
    // An exchange sort, as every machine does it: equal names keep the order the walk leaves them in.
    for (size_t i = 0; i < players.size(); ++i)
        for (size_t j = i + 1; j < players.size(); ++j)
            if (players[i].Name.Compare(players[j].Name) > 0)
                std::swap(players[i], players[j]);
    std::vector<int32_t> teams;
    int32_t allied = kFirstAlliedTeam;
    int32_t axis = kFirstAxisTeam;
    for (const tStartPlayer& player : players)
    {
        // A reference, so the increment below moves the counter of the player's own side. Players
        // A, B and C on sides 1, 0 and 1 get teams 1, 4 and 2.
        int32_t& next = player.Side == 1 ? allied : axis;
        const int32_t first = player.Side == 1 ? kFirstAlliedTeam : kFirstAxisTeam;
        // A fourth player of a side would play team 4 or 8: no team is given.
        teams.push_back(next - first < kMaxPlayersPerSide ? next : -1);
        ++next;
    }
    return teams;
}

int32_t cMultiplayerManager::ReinforcementLevelFor(int32_t missionPoints, float limit1, float limit2)
{
    return ReinforcementLevelForPoints(missionPoints, limit1, limit2);
}

// With 500 mission points, the options 0, 1 and 2 give 500, 750 and 1000. Mode 4 overrides the
// option altogether. Any other option gives -1, which OnGameStarted takes as a sign to leave the
// limit as it is.
int32_t cMultiplayerManager::SupplyLimitFor(int32_t supplyLimit, int32_t missionPoints, int32_t conquerMode)
{
    constexpr int32_t kUnlimited = 999999;
    if (conquerMode == 4)
        return kUnlimited;
    switch (supplyLimit)
    {
    case 0: return missionPoints;
    // The cast cuts the fraction off: 501 points give 751, not 751.5 rounded up.
    case 1: return int32_t(float(missionPoints) * 1.5f);
    case 2: return missionPoints * 2;
    default: return -1;
    }
}

int32_t cMultiplayerManager::DelayModifierFor(int32_t team, int32_t gameType, int32_t interval)
{
    return TeamDelayModifier(team, gameType, interval);
}

// Copies the records out of the API and sorts them by name. They are held by pointer, so the sort
// exchanges pointers and not whole records.
std::vector<std::unique_ptr<cQVClientInfo>> cMultiplayerManager::CollectSortedInfos()
{
    std::vector<std::unique_ptr<cQVClientInfo>> infos;
    cMPApi* api = cMPApi::GetInstance();
    for (int32_t i = 0; i <= api->GetLastClientIndex(); ++i)
    {
        auto info = std::make_unique<cQVClientInfo>();
        if (api->GetClientInfoByIndex(i, *info))
            infos.push_back(std::move(info));
    }
    // The exchange sort of AssignTeams: that sort then keeps this order, so infos and teams go together.
    for (size_t i = 0; i < infos.size(); ++i)
        for (size_t j = i + 1; j < infos.size(); ++j)
            if (infos[i]->GetName().Compare(infos[j]->GetName()) > 0)
                std::swap(infos[i], infos[j]);
    return infos;
}

void cMultiplayerManager::StartConquerOptions(cQVWorld& world, cGameMode& mode)
{
    auto* options = new cConquerOptions;
    options->SetOption(m_Setup.ConquerMode);
    options->SetHQNum(DescNumber(mode, "HQLimit"));
    // The run option is in seconds and wins when positive. Otherwise the map's limit is used,
    // which is in minutes: 15 becomes 900 seconds.
    const int32_t timeLimit = GetMultiplayerScreens().run.TimeLimitS;
    options->SetTime(timeLimit > 0 ? float(timeLimit) : float(DescNumber(mode, "TimeLimit")) * 60.0f);
    // Only the two timed modes show a countdown. In other modes the time is still set on the
    // rules.
    if (options->GetOption() == kConquerMostHQsInTime || options->GetOption() == kConquerAllHQsInTime)
        if (cCountDown* countDown = GetIngameInterface()->GetCountDown())
            countDown->SetCountDown(int32_t(options->GetTime()));
    // Before play begins: the world starts the rules' checks on "GameLogic", the lock-step clock, so every
    // machine checks at the same frames and decides alike.
    world.SetConquerOptions(options);
    // A listener left from an earlier game is removed first. The new one is filtered by this very
    // options object, so results of other senders do not reach OnGameResult.
    StopResultListener();
    GetMessageManager()->AddListener(cMessageListener::Make<&cMultiplayerManager::OnGameResult>(
        this, cMessageListener::kFilterSenderAndType, options,
        int32_t(cConquerOptions::GetClassDescriptor()->GetClassId()), kConquerMsgResults));
}

void cMultiplayerManager::StopResultListener()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMultiplayerManager::OnGameResult>());
}

// Makes each bought unit with its riders, then places the whole army in one call. The return value
// counts the entities made, riders included; without a template holder it is 0.
int32_t PlaceBoughtArmy(const cQVClientInfo& info, int32_t team)
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    if (holder == nullptr)
        return 0;
    tArray<cEntity*> army(1);
    int32_t made = 0;
    // Named alike on every machine, so a run can follow a bought unit ("army<team>_<n>", riders counted).
    auto name = [&](cEntity* entity) {
        // The lambda reads the counter by reference, so it must be raised before each call. For
        // team 4, a unit with two riders gives army4_1, army4_2 and army4_3, and the next unit is
        // army4_4.
        cString id;
        id.Format("army%d_%d", int(team), int(made));
        entity->SetStringID(id);
    };
    for (int32_t i = 0; i < info.GetArmyCount(); ++i)
    {
        const cQVClientInfo::cUnit* bought = info.GetArmyUnit(i);
        cEntityBase* base = holder->GetBase(bought->GetBase());
        cEntity* unit = base != nullptr ? MakeArmyUnit(*base, team, bought->GetLevel()) : nullptr;
        // A unit whose template is unknown or which could not be made is skipped along with its
        // riders and uses up no number, so the numbering stays without gaps.
        if (unit == nullptr)
            continue;
        ++made;
        name(unit);
        // The riders sit in before the army is placed, so the unit takes its place with them aboard.
        for (int32_t r = 0; r < bought->GetMountedCount(); ++r)
        {
            cEntityBase* riderBase = holder->GetBase(bought->GetMounted(r)->GetBase());
            // Only actor templates may ride. Any other template, or an unknown one, yields no
            // rider, and the unit goes on without it.
            cEntity* rider = dynamic_cast<cActorEntityBase*>(riderBase) != nullptr ? MakeArmyUnit(*riderBase, team, 0) : nullptr;
            if (rider == nullptr)
                continue;
            ++made;
            name(rider);
            OrderToMountAtOnce(*rider, *unit);
            // A rider that found no seat is placed on the map by itself; a seated one travels with
            // its unit and must not be placed a second time.
            if (!IsSeatedInUnit(rider, unit))
                army.Add(rider);
        }
        army.Add(unit);
    }
    cStartLocation::PlaceEntities(army);
    return made;
}

// Sets the game up in one fixed order: clocks, level, alliances, teams, reinforcements, armies,
// statistics, victory rules, start of play. Each machine runs this by itself with the same records
// and setup. A step that makes entities or timers in a different order on one machine would part
// the worlds.
void cMultiplayerManager::OnGameStarted(void*, int32_t)
{
    SetMultiLogState(kLogStateAlways);
    m_ReleasesAhead = 0;
    m_PauseAsked = false;
    cMPApi* api = cMPApi::GetInstance();
    const int32_t local = api->GetLocalClientId();
    cQVClientInfo localInfo;
    api->GetClientInfo(uint8_t(local), localInfo);
    // The records normally exist already, from the freezing of the setup. This covers a start that
    // comes without it.
    if (m_PlayerRecords.empty())
        BuildPlayerRecords();

    cQVGame* game = cQVGame::GetInstance();
    // The game's clocks start at 0 before the level makes its timers: a timer made at another time on
    // another machine would keep a distance to due that differs in its last bits, and the worlds drift.
    for (const char* domain : {kGameLogicDomain, kGameLogicConstDomain, kAnimLogicDomain})
        if (cVirtualTimeManager* clock = GetTimeManager()->FindDomain(domain))
            clock->Rebase();
    const cString levelPath = cString(kMapFolder) + m_SelectedMap;
    auto* mode = new cMultiplayer(levelPath, localInfo.GetSide());
    game->SetGameMode(mode);
    mode->LoadCurrentLevel();
    if (mode->GetMission() != nullptr && mode->GetMission()->GetObjectives() != nullptr)
        mode->GetMission()->GetObjectives()->Add(kMultiplayerObjectiveName, new cObjective);
    // A map that cannot be loaded leaves no world. The run is then ended as failed, before any
    // team or army is touched.
    if (game->GetWorld() == nullptr)
    {
        QV_PRINT_LINE("Qv: multiplayer session failed: the map %s cannot be loaded\n", levelPath.GetText());
        EndRun(kExitMultiplayerFailed);
        return;
    }
    cQVWorld* world = RunningWorld();
    if (world == nullptr)
    {
        EndRun(kExitMultiplayerFailed);
        return;
    }
    world->SetElapsedTime(0.0f);

    // A negative number in the setup means that the map's own "MP" value applies; 0 is a real
    // choice and is kept.
    const int32_t missionPoints = m_Setup.MissionPoints >= 0 ? m_Setup.MissionPoints : DescNumber(*mode, "MP");
    std::vector<std::unique_ptr<cQVClientInfo>> infos = CollectSortedInfos();
    std::vector<tStartPlayer> players;
    for (const auto& info : infos)
        players.push_back({info->GetName(), info->GetId(), info->GetSide()});
    const std::vector<int32_t> teams = AssignTeams(players);
    // Sets every ordered pair, both (a, b) and (b, a) as well as a team with itself, so nothing
    // remains from the level's own alliances.
    for (int32_t a = 0; a < kTeamCount; ++a)
        for (int32_t b = 0; b < kTeamCount; ++b)
            world->SetAlliance(a, b, AllianceOf(a, b));

    // Teams of an earlier game must not survive, as client ids may belong to other players now.
    std::fill(std::begin(m_ClientTeams), std::end(m_ClientTeams), -1);
    for (size_t i = 0; i < players.size(); ++i)
    {
        const int32_t team = teams[i];
        if (team < 0)
            continue;
        if (players[i].Id >= 0 && players[i].Id < 128)
            m_ClientTeams[players[i].Id] = team;
        // The cast to int8_t turns a stored 0xFF back into -1, and the second condition then
        // rejects it. A record without an id is thus matched to nobody.
        for (const auto& record : m_PlayerRecords)
            if (int8_t(record->ClientId) == players[i].Id && record->ClientId != 0xFF)
            {
                m_TeamRecords[team] = record.get();
                record->Team = team;
            }
        // The local player is found by name in the sorted list. Its team goes to the manager, the
        // world and the local record.
        if (players[i].Name == localInfo.GetName())
        {
            m_LocalTeam = team;
            world->SetPlayerTeam(team);
            localInfo.SetTeam(team);
            mode->SetSide(players[i].Side);
        }
    }
    // Puts the own record back with its team filled in. TeamNationality looks players up by that
    // field.
    auto* sent = new cQVClientInfo;
    sent->InitFrom(localInfo);
    api->SetLocalClientInfo(sent);
    sent->Release();
    if (cReinforcementSystem* rules = GetWorldReinforcements(world))
    {
        tMultiplayerTeamSetUp setUp;
        setUp.MapType = DescNumber(*mode, "Type");
        setUp.MissionPoints = missionPoints;
        setUp.ReinforcementOption = m_Setup.ReinforcementLevel;
        ReadMultiplayerLimits(setUp);
        // Nationality i and team i belong to the same player, since both lists are in the same
        // name order. Teams without a player keep the entry's default.
        for (size_t i = 0; i < players.size(); ++i)
            if (teams[i] >= 0 && teams[i] < 8)
                setUp.PlayerNationalities[teams[i]] = infos[i]->GetNationality();
        SetUpMultiplayerTeamRecords(*rules, setUp);
        const int32_t supply = SupplyLimitFor(m_Setup.SupplyLimit, missionPoints, m_Setup.ConquerMode);
        // A negative limit stands for an option that is not known, and the reinforcement rules
        // then keep the limit they have.
        if (supply >= 0)
            rules->SetMultiSupplyLimit(supply);
    }

    // The armies, player by player in name order, so every machine numbers the units alike: the ones the
    // players bought on the screens, the map's default units in the unattended run.
    const bool bought = GetMultiplayerScreens().IsInteractive();
    for (size_t i = 0; i < players.size(); ++i)
    {
        if (teams[i] < 0)
            continue;
        // The army is looked up by client id, so this step does not depend on both lists having
        // the same order.
        const cQVClientInfo* army = nullptr;
        for (const auto& info : infos)
            if (info->GetId() == players[i].Id)
                army = info.get();
        if (!bought)
            PlaceDefaultArmy(levelPath, teams[i]);
        else if (army != nullptr)
            PlaceBoughtArmy(*army, teams[i]);
        if (bought && army != nullptr)
        {
            std::string units;
            for (int32_t u = 0; u < army->GetArmyCount(); ++u)
                units += std::string(u > 0 ? ", " : "") + army->GetArmyUnit(u)->GetBase().GetText();
            QV_PRINT_LINE("Qv: multiplayer team %d bought: %s\n", int(teams[i]), units.c_str());
        }
    }
    StartTeamStatistics();
    StartConquerOptions(*world, *mode);
    mode->BeginPlay();
    // The state of one game is reset here. A result of -1 means undecided; OnGameResult would
    // ignore everything if an old result stayed.
    m_WaitingSince = 0;
    m_GameResult = -1;
    std::fill(std::begin(m_DefeatAnnounced), std::end(m_DefeatAnnounced), false);
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::UpdateWaitingText);
    GetTimeManager()->AddTimer(kGuiDomain, 1.0f, 1, this, &cMultiplayerManager::UpdateWaitingText);
    game->SetGameSpeed(1.0f);
    // Frame numbers count from zero on every machine, because the checksums of the peers are
    // matched by frame number.
    m_ExecutedFrames = 0;
    m_CheckedWorlds.clear();
    m_Sync->Reset(api->GetSettings().SyncInterval, local);
    // Only the host offers to play again from the start; a joiner waits for its offer.
    if (g_Evaluation != nullptr)
        g_Evaluation->SetReplayAvailable(m_SessionState == kHosting);
    QV_PRINT_LINE("Qv: multiplayer game started: %d players, team %d, map %s\n", int(players.size()), int(m_LocalTeam),
              levelPath.GetText());
}

void SetAutoplayMove(tAutoplayMove move)
{
    g_AutoplayMove = move;
}

// Plays the script of an unattended run, called after each executed frame while the run is not
// ending. It can disturb the own world on purpose, send one greeting, and give one move and one
// attack order.
void cMultiplayerManager::PlayAutomatically(int32_t frame)
{
    const tMultiplayerRunOptions& run = GetMultiplayerScreens().run;
    cQVWorld* world = RunningWorld();
    if (world == nullptr || world->GetRegistry() == nullptr || m_LocalTeam < 0)
        return;
    if (run.DesyncAt > 0 && frame == run.DesyncAt)
    {
        // Outside the lock step: only this machine's world changes.
        const std::vector<int32_t> own = OwnUnits(*world, m_LocalTeam);
        // The first unit in registry order is shifted by 3 along x. This runs before the frame's
        // checksum is taken, so a shift at a check point already shows in that frame's sum.
        if (!own.empty())
            if (cEntity* unit = world->GetRegistry()->FindById(uint32_t(own.front())))
            {
                tVec3 at = unit->GetPos();
                at.x += 3.0f;
                unit->SetPos(at);
            }
    }
    // Each player greets everybody once, outside the lock step.
    if (run.Autoplay && frame == kAutoChatFrame && HasAnimTimePassed())
        SendChatLine(cString("ready"), -1);
    if (!run.Autoplay || (frame != kAutoMoveFrame && frame != kAutoAttackFrame))
        return;
    const std::vector<int32_t> own = OwnUnits(*world, m_LocalTeam);
    if (own.empty())
        return;
    const tVec3 centre = CentreOfUnits(*world);
    // The move: a few metres towards the centre from the first unit.
    cEntity* first = world->GetRegistry()->FindById(uint32_t(own.front()));
    tVec3 to = first != nullptr ? first->GetPos() : centre;
    // A quarter of the way towards the centre: from x = 0 with the centre at x = 40, the target is
    // x = 10.
    to.x += (centre.x - to.x) * 0.25f;
    to.y += (centre.y - to.y) * 0.25f;
    // Only the move can be taken over from outside. When the hook declines, the order below is
    // made instead.
    if (frame == kAutoMoveFrame && g_AutoplayMove != nullptr && g_AutoplayMove(own, to))
        return;
    // One order for all own units: a move to the near point at frame 10, an attack on the centre
    // at frame 40. PostGameMessage takes the reference, so it is not released here.
    auto* order = new cTargetMultiCommand;
    for (int32_t id : own)
        order->AddExecutorId(id);
    order->SetQueuing(kOrderQueuingDefault);
    order->SetSimpleParam(0);
    order->SetTargetEntityID(-1);
    order->SetCommand(frame == kAutoMoveFrame ? kOrderMove : kOrderAttackPosition);
    order->SetTargetPos(frame == kAutoMoveFrame ? to : centre);
    PostGameMessage(order);
}

// Counts the frame, lets the script act, takes the checksum at check points and ends the run at
// its frame limit. Frames without a running world are not counted.
void cMultiplayerManager::OnFrameExecuted(void*, int32_t)
{
    cQVWorld* world = RunningWorld();
    if (world == nullptr)
        return;
    // Counted even while the run is ending; what stops then is the script and the checks.
    ++m_ExecutedFrames;
    const int32_t frame = m_ExecutedFrames;
    if (m_Ending)
        return;
    PlayAutomatically(frame);
    // With an interval of 5, the frames 5, 10, 15 and so on are check points.
    const bool checkPoint = frame % m_Sync->GetInterval() == 0;
    if (checkPoint)
    {
        // Sum and description are taken at the same moment, so a report written later shows the
        // very state that the sum was made from.
        const uint32_t sum = world->ComputeChecksum();
        QV_PRINT_LINE("Qv: multiplayer frame %d checksum %08X\n", frame, sum);
        // Kept for the desync report: a mismatch is found a few frames after the frame it names.
        m_CheckedWorlds.emplace_back(frame, DescribeWorldObjects(*world));
        // The oldest entry goes when the list is full. A mismatch about a frame older than the
        // kept ones finds no description.
        if (m_CheckedWorlds.size() > kCheckedWorldsKept)
            m_CheckedWorlds.pop_front();
        // The check records the own sum and hands back a message to send. Null means there is
        // nothing to send for this frame.
        if (cSCRChecksum* message = m_Sync->OnFrameExecuted(frame, sum))
            cMPApi::GetInstance()->SendReliable(message);
    }
    const tMultiplayerRunOptions& run = GetMultiplayerScreens().run;
    if (!m_Ending && run.Frames > 0 && frame >= run.Frames)
    {
        ReportEnd();
        EndRun(0);
    }
}

void cMultiplayerManager::ReportEnd()
{
    cQVWorld* world = RunningWorld();
    if (world == nullptr)
        return;
    const int32_t entities = world->GetRegistry() != nullptr ? world->GetRegistry()->GetCount() : 0;
    QV_PRINT_LINE("Qv: multiplayer end after %d frames: world checksum %08X, %d entities\n", m_ExecutedFrames,
              world->ComputeChecksum(), entities);
    // Filled by CountUnits. Teams without any unit are left out of the line; 3 living of 5 in team
    // 1 reads "team 1 3/5".
    int32_t all[8];
    int32_t alive[8];
    world->CountUnits(all, alive);
    std::string tally;
    for (int32_t team = 0; team < 8; ++team)
        if (all[team] > 0)
            tally += " team " + std::to_string(team) + " " + std::to_string(alive[team]) + "/" + std::to_string(all[team]);
    QV_PRINT_LINE("Qv: units alive:%s\n", tally.c_str());
}

// Marks the run as ending and then either quits at once or leaves the quitting to CheckRunTimeout.
// The first call decides: a later one changes neither the exit code nor the time.
void cMultiplayerManager::EndRun(int32_t exitCode)
{
    if (m_Ending)
        return;
    m_Ending = true;
    m_EndCode = exitCode;
    m_EndSince = Platform::ReadTickMs();
    cMPApi* api = cMPApi::FindInstance();
    // The host serves on until the others have gone, or a while; a joiner leaves at once.
    if (m_SessionState == kHosting && api != nullptr && api->GetLastClientIndex() > 1 && exitCode != kExitMultiplayerFailed)
        return;
    // After a desync the run does not quit here. CheckRunTimeout sees the ending mark and quits
    // when the waiting time has passed.
    if (exitCode == kExitMultiplayerDesync && api != nullptr)
        return;
    Quit();
}

// Reports changes only: 1 when the waiting begins, -1 when it ends, 0 otherwise. Calls with true,
// true, false give 1, 0, -1.
int32_t cMultiplayerManager::StepWaitingText(bool waiting, uint32_t& since, uint32_t now)
{
    if (waiting && since == 0)
    {
        // Zero in the mark stands for not waiting, so a clock that reads exactly 0 is stored as 1.
        since = now != 0 ? now : 1;
        return 1;
    }
    if (!waiting && since != 0)
    {
        since = 0;
        return -1;
    }
    return 0;
}

void cMultiplayerManager::UpdateWaitingText(float)
{
    cMPApi* api = cMPApi::FindInstance();
    ReportStall(api);
    // The text is switched only when the waiting begins or ends. Calls in between leave the widget
    // alone.
    const int32_t step = StepWaitingText(api != nullptr && api->IsWaitingForFrames(), m_WaitingSince, Platform::ReadTickMs());
    if (step == 0)
        return;
    ShowWidget("InGameUI2", "WaitingOthersText", step > 0);
    if (step > 0)
        QV_PRINT_LINE("Qv: multiplayer: waiting for the other players at frame %d\n", int(m_ExecutedFrames));
}

void cMultiplayerManager::ReportStall(cMPApi* api)
{
    // Called once a real second: a game that has carried out no frame for a while says where its lock
    // step stands, so a run that stalls tells why (held for a frame, its clock paused, or neither).
    constexpr int32_t kStallCalls = 15;
    // Any new frame starts the count afresh, as does an ending run or a missing world, so only an
    // unbroken standstill reaches the limit.
    if (m_ExecutedFrames != m_StallFrame || m_Ending || api == nullptr || RunningWorld() == nullptr)
    {
        m_StallFrame = m_ExecutedFrames;
        m_StallCalls = 0;
        return;
    }
    // Compared for inequality on purpose: the report comes at the fifteenth call of a standstill
    // and is not repeated on the later ones.
    if (++m_StallCalls != kStallCalls)
        return;
    Network::cSessionClient* client = api->GetClientSession();
    const Network::cLockStepDriver& lockStep = api->GetLockStep();
    // -1 takes the place of the counters when there is no session client, so the line keeps its
    // form.
    QV_PRINT_LINE("Qv: multiplayer: no frame for %d s after frame %d: held %d, pause asked %d, game started %d, "
                  "counter %d of %d, next frame here %d, %d frames a second, GameLogic paused %d, game paused %d\n",
                  kStallCalls, int(m_ExecutedFrames), int(lockStep.IsHeld()), int(lockStep.IsPauseRequested()),
                  int(client != nullptr && client->IsGameStarted()), client != nullptr ? int(client->GetCounter()) : -1,
                  client != nullptr ? int(client->GetMaxCounter()) : -1, int(client != nullptr && client->IsFrameReady()),
                  client != nullptr ? int(client->GetSendFreq()) : -1, int(GetTimeManager()->IsPaused(kGameLogicDomain)),
                  int(cQVGame::FindInstance() != nullptr && cQVGame::FindInstance()->GetPaused()));
}

void cMultiplayerManager::Quit()
{
    // EndRun and CheckRunTimeout can both lead here, so the mark makes sure that the session is
    // left and the quit message posted once.
    if (m_QuitPosted)
        return;
    m_QuitPosted = true;
    LeaveSession();
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::CheckRunTimeout);
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::UpdateWaitingText);
    // The program ends the way a closed window ends it, with this exit code.
    Platform::GetDesktop().PostQuitMessage(m_EndCode);
}

// The timer that finishes what EndRun leaves open. It gives up on an evaluation that is not shown,
// quits an ending run when its waiting is over, and ends a run that exceeds its time limit.
void cMultiplayerManager::CheckRunTimeout(float)
{
    const uint32_t now = Platform::ReadTickMs();
    if (m_EndAfterEvaluation && now - m_EndSince > kEvaluationWaitMs)
    {
        QV_PRINT_LINE("Qv: multiplayer evaluation not shown: the run ends without it\n");
        OnEvaluationShown();
    }
    if (m_Ending)
    {
        cMPApi* api = cMPApi::FindInstance();
        const uint32_t since = now - m_EndSince;
        // A joiner that found a desync waits only for the short time. A host in the same position
        // falls through to the rule for hosts below.
        if (m_SessionState != kHosting && m_EndCode == kExitMultiplayerDesync)
        {
            if (api == nullptr || since > kDesyncLingerMs)
                Quit();
            return;
        }
        // The host quits when the others have gone or after kHostLingerMs, 30 seconds, whichever
        // comes first.
        if (api == nullptr || api->GetLastClientIndex() <= 1 || since > kHostLingerMs)
            Quit();
        return;
    }
    // Measured from the start of hosting or searching, so time spent waiting for players counts
    // too. A limit of 0 switches the check off.
    const int32_t timeout = GetMultiplayerScreens().run.TimeoutS;
    if (timeout > 0 && now - m_StartTickMs > uint32_t(timeout) * 1000u)
    {
        QV_PRINT_LINE("Qv: multiplayer session failed: no end after %d s\n", int(timeout));
        EndRun(kExitMultiplayerFailed);
    }
}

// Sent to all and addressed by name: TakeExtraMP acts only on the machine whose own record bears
// that name.
void cMultiplayerManager::SendExtraMP(const cString& playerName, int32_t points)
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    auto* extra = new cMsgExtraMP;
    extra->SetName(playerName);
    extra->SetMP(points);
    api->SendReliable(extra);
}

void cMultiplayerManager::SendPauseOff()
{
    if (cMPApi* api = cMPApi::FindInstance())
        api->SendReliable(new cMsgPauseOff);
}

// A release travels outside the frames and can arrive before the pause order that it answers. If
// the game is not paused yet, the release is counted as being ahead, and PauseOrderHolds later
// cancels one pause order for it.
void cMultiplayerManager::TakePauseRelease()
{
    m_PauseAsked = false;
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->GetPaused())
        game->PauseGame(false, true);
    else
        ++m_ReleasesAhead;
}

// Asked when a pause order is to be carried out. After one early release the first order gives
// false and uses the release up; the next one gives true.
bool cMultiplayerManager::PauseOrderHolds()
{
    m_PauseAsked = false;
    if (m_ReleasesAhead == 0)
        return true;
    --m_ReleasesAhead;
    return false;
}

void cMultiplayerManager::TakeExtraMP(const cMsgExtraMP& extra)
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    // Filled with a copy of the own record. It is released at the end on both paths, whether it
    // was handed to the API or not.
    auto* record = new cQVClientInfo;
    if (api->GetClientInfo(uint8_t(api->GetLocalClientId()), *record) && record->GetName() == extra.GetName())
    {
        record->SetExtraMP(extra.GetMP());
        api->SetLocalClientInfo(record);
    }
    record->Release();
}

void cMultiplayerManager::OnGameFound(void* text, int32_t position)
{
    // The list comes whole each time: (null, -1), then one "a.b.c.d description" per host.
    if (position < 0 || text == nullptr)
    {
        m_FoundGames.clear();
        return;
    }
    const cString entry(static_cast<const char*>(text));
    // Splits at the first space: the address stands before it, the description after it, and the
    // description may contain spaces itself. An entry without a space is all address.
    int32_t space = 0;
    while (space < entry.GetLength() && entry[space] != ' ')
        ++space;
    tFoundGame game;
    game.Address = entry.Left(space);
    game.Description = space < entry.GetLength() ? entry.Mid(space + 1) : cString();
    m_FoundGames.push_back(game);
    QV_PRINT_LINE("Qv: multiplayer found game %d: %s at %s\n", int(position), game.Description.GetText(),
                  game.Address.GetText());
    // The screens get the entry unsplit. A search run then joins, and JoinGame leaves the
    // searching state, so further entries of the same list start no second attempt.
    GetMultiplayerScreens().OnGameAnnounced(entry);
    // The unattended search joins the first game it finds.
    if (GetMultiplayerScreens().run.Search && m_SessionState == kSearching && !JoinGame(game.Description, game.Address))
    {
        QV_PRINT_LINE("Qv: multiplayer session failed: could not join\n");
        EndRun(kExitMultiplayerFailed);
    }
}

void cMultiplayerManager::OnJoinResult(void*, int32_t success)
{
    if (success == 0)
    {
        GetMultiplayerScreens().OnConnectionFailed();
        return;
    }
    cMPApi* api = cMPApi::GetInstance();
    // The id is known from here on. It is written into the record that JoinGame prepared, along
    // with the side that follows from it and a nationality not yet taken by another player.
    const int32_t local = api->GetLocalClientId();
    auto* record = new cQVClientInfo;
    api->GetClientInfo(uint8_t(local), *record);
    record->SetId(local);
    record->SetSide(GetMultiplayerScreens().SideOf(PlayerPosition(*api, local)));
    ChooseOwnNationality(*api, *record);
    api->SetLocalClientInfo(record);
    record->Release();
    GetMultiplayerScreens().OnJoined();
}

void cMultiplayerManager::OnClientInfoChanged(void*, int32_t clientId)
{
    // Newcomers are told by an id above all ids served so far. After clients 0 and 1, a changed
    // record of client 1 sends nothing, while the first record of client 2 sends the setup to all.
    if (m_SessionState == kHosting && clientId > m_HighestServedClientId)
    {
        SendSetupState();
        m_HighestServedClientId = clientId;
    }
    GetMultiplayerScreens().OnPlayersChanged(*this);
}

void cMultiplayerManager::OnServerSilent(void*, int32_t flag)
{
    // Heard again: the loss was already taken.
    if (flag == 0)
        return;
    QV_PRINT_LINE("Qv: multiplayer: the host is silent\n");
    // An empty record marked as the server's is enough to lead OnClientDropped into its branch for
    // a lost connection.
    cQVClientInfo host;
    host.SetServer(true);
    OnClientDropped(host);
}

void cMultiplayerManager::OnClientSilent(void*, int32_t clientId)
{
    if (cMPApi* api = cMPApi::FindInstance())
        api->KickClient(clientId, 0);
}

void cMultiplayerManager::OnClientDroppedNotice(void* info, int32_t)
{
    // The pointer arrives as void, so it is cast back to the message base first and then tested
    // for its real class. Another kind of message is ignored.
    if (auto* record = dynamic_cast<cQVClientInfo*>(static_cast<cNetworkMessage*>(info)))
        OnClientDropped(*record);
}

// Three cases. Either the own connection is lost, or another player left before the game, or one
// left during it. Only in the last case are units handed over.
void cMultiplayerManager::OnClientDropped(cQVClientInfo& info)
{
    cMPApi* api = cMPApi::FindInstance();
    const int32_t local = api != nullptr ? api->GetLocalClientId() : -1;
    if (info.GetId() == local || info.GetServer())
    {
        // The own connection is lost; a run already ending has nothing more to say.
        QV_PRINT_LINE("Qv: multiplayer: the connection to the game is lost\n");
        if (!m_Ending)
            GetMultiplayerScreens().ShowDisconnectWindow(*this, cString("#iMP_YOUDISCONNECTED#"));
        return;
    }
    // The team comes from the table made at the start and not from the record, so it is found even
    // if the record does not carry it. -1 means that the client plays no team.
    const int32_t team = GetTeamOfClient(info.GetId());
    QV_PRINT_LINE("Qv: multiplayer: %s left the game at frame %d (team %d)\n", info.GetName().GetText(),
              int(m_ExecutedFrames), int(team));
    LogPrintf(MultiLogChannel, "%s (client %d, team %d) left at frame %d", info.GetName().GetText(), int(info.GetId()),
              int(team), int(m_ExecutedFrames));
    if (RunningWorld() == nullptr)
    {
        // Before the game: the host opens the setup again for another player.
        if (m_SessionState == kHosting && m_Frozen && api != nullptr)
        {
            // Cleared before the state is sent, because SendSetupState copies the flag into the
            // message.
            m_Frozen = false;
            SendSetupState();
            api->OpenSession();
        }
        GetMultiplayerScreens().OnPlayersChanged(*this);
        return;
    }
    AddNamedMessage("#iCLIENT_DISCONNECTED#", info.GetName());
    // Only the host issues the hand-over, so it is carried out once, and it goes as a game message
    // so that all machines execute it at the same frame.
    if (m_SessionState == kHosting && team >= 0)
    {
        auto* dropped = new cMsgClientDropped;
        dropped->SetTeam(team);
        api->Send(dropped, -1);
    }
}

void cMultiplayerManager::AddNamedMessage(const char* text, const cString& name)
{
    // The text key is expanded with the name as its argument. An empty result shows no line at
    // all.
    const cWString line = GetTextServer()->ExpandWithArgument(cWString(text), cWString(name.GetText()));
    if (line.IsEmpty())
        return;
    GetIngameInterface()->AddMessageLine(line);
    QV_PRINT_LINE("Qv: multiplayer message: %s\n", NarrowText(line).GetText());
}

bool cMultiplayerManager::HasAnimTimePassed() const
{
    // More than one second of the "AnimLogic" clock since the last own line. After a line at 12.0,
    // the answer is still false at 13.0.
    return GetTimeManager()->GetTime(kAnimLogicDomain) > m_LastChatTime + 1.0f;
}

cString cMultiplayerManager::ComposeChatLine(const cString& name, int32_t side, const cString& text)
{
    // Side 0 and side 1 get their tag; any other value, such as the -1 of a line to everybody,
    // gets none.
    const char* tag = side == 0 ? "(#iAXIS_DISPLAY#)" : side == 1 ? "(#iALLIED_DISPLAY#)" : "";
    cString line;
    line.Format("#c0,255,0#<%s>%s#c255,255,255# %s", name.GetText(), tag, text.GetText());
    return line;
}

bool cMultiplayerManager::IsChatLineShown(int32_t lineSide, int32_t localSide)
{
    // A line whose side is neither 0 nor 1 is for everybody. A line of side 1 is shown to players
    // of side 1 and hidden from side 0.
    return (lineSide != 0 && lineSide != 1) || lineSide == localSide;
}

// The line is composed completely by the sender, so receivers only decide whether to show it. The
// time is noted for HasAnimTimePassed.
void cMultiplayerManager::SendChatLine(const cString& text, int32_t side)
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    cQVClientInfo local;
    api->GetClientInfo(uint8_t(api->GetLocalClientId()), local);
    auto* chat = new cMsgChat;
    chat->SetMessage(ComposeChatLine(local.GetName(), side, text));
    chat->SetSide(side);
    api->SendReliable(chat);
    m_LastChatTime = GetTimeManager()->GetTime(kAnimLogicDomain);
}

void cMultiplayerManager::ShowChatLine(const cMsgChat& chat)
{
    cMPApi* api = cMPApi::FindInstance();
    cQVClientInfo local;
    if (api != nullptr)
        api->GetClientInfo(uint8_t(api->GetLocalClientId()), local);
    // The choice is made by the receiver, since the message itself goes to everybody.
    if (!IsChatLineShown(chat.GetSide(), local.GetSide()))
        return;
    if (RunningWorld() != nullptr)
    {
        GetIngameInterface()->AddMessageLine(cWString(chat.GetMessage().GetText()));
        QV_PRINT_LINE("Qv: multiplayer chat at frame %d: %s\n", int(m_ExecutedFrames), chat.GetMessage().GetText());
    }
    else
    {
        GetMultiplayerScreens().OnChatLine(chat.GetMessage());
        // Without a running world the line goes to the screens, and to the evaluation as well
        // while that is shown.
        if (g_Evaluation != nullptr && g_Evaluation->IsEvaluationShown())
            g_Evaluation->AddChatLine(chat.GetMessage());
    }
}

// Sorts the messages that arrive outside the frames by their class. A new message class needs its
// own branch here, as an unknown one is passed over silently.
void cMultiplayerManager::OnReliableMessage(void* argument, int32_t)
{
    auto* message = static_cast<cNetworkMessage*>(argument);
    if (message == nullptr)
        return;
    if (auto* checksum = dynamic_cast<cSCRChecksum*>(message))
        m_Sync->OnChecksumArrived(*checksum);
    else if (auto* chat = dynamic_cast<cMsgChat*>(message))
        ShowChatLine(*chat);
    else if (auto* extra = dynamic_cast<cMsgExtraMP*>(message))
        TakeExtraMP(*extra);
    else if (dynamic_cast<cMsgPauseOff*>(message) != nullptr)
    {
        // Outside the frames, so each copy tells it without a frame number.
        QV_PRINT_LINE("Qv: multiplayer pause lifted\n");
        GetUnitWarningSeam().PlaySample(cString(kUnpauseSound));
        TakePauseRelease();
    }
    else if (dynamic_cast<cMsgReplayGame*>(message) != nullptr)
    {
        // The host sent the offer itself and is not asked to join its own replay.
        if (m_SessionState != kHosting)
            GetMultiplayerScreens().OfferReplay(cString("#c0,255,0##iREPLAYGAMEMESSAGE#"));
    }
    else if (auto* state = dynamic_cast<cMsgState*>(message); state != nullptr && m_SessionState == kHosting)
    {
        // The host's own state, relayed back.
        if (m_StatesOnTheWay > 0 && --m_StatesOnTheWay == 0 && m_StartPending)
        {
            // The last of the host's states has come back, so the start that StartGame put off is
            // carried out now, and the mark is cleared so that it happens once.
            m_StartPending = false;
            StartSessionGame();
        }
    }
    else if (state != nullptr)
    {
        // The joiner's case; state is still in scope from the condition above. The change from
        // open to frozen is the moment to build the player records, and building them sets the own
        // flag.
        if (!m_Frozen && state->GetFrozen())
            BuildPlayerRecords();
        m_SelectedMap = state->GetSelectedMap();
        m_Setup.ConquerMode = state->GetConquerMode();
        m_Setup.Artillery = state->GetArtillery();
        m_Setup.AirStrike = state->GetAirStrike();
        m_Setup.Recon = state->GetRecon();
        m_Setup.MissionPoints = state->GetMissionPoints();
        m_Setup.GameSpeed = state->GetGameSpeed();
        m_Setup.PauseSpeedMode = state->GetPauseSpeedMode();
        m_Setup.ReinforcementLevel = state->GetReinforcementLevel();
        m_Setup.SupplyLimit = state->GetSupplyLimit();
        m_Setup.CaptureHQ = state->GetCaptureHQ();
        GetMultiplayerScreens().OnSetupState(*state);
    }
    // The API's notice holds the one reference and drops it after this call.
}

// 0 is victory, 1 defeat, 3 no result and -1 not decided yet. No table at all counts as victory. A
// losing team looks at the teams from 1 upwards and stops at the first that is not lost: a winner
// means defeat, an undecided one means wait. If all have lost, there is no result.
int32_t cMultiplayerManager::GameResultFor(const sConquerResults* results, int32_t playerTeam)
{
    constexpr int32_t kVictory = 0;
    constexpr int32_t kDefeat = 1;
    constexpr int32_t kNoResult = 3;
    if (results == nullptr)
        return kVictory;
    if (playerTeam < 0 || playerTeam >= kConquerTeams || results->results[playerTeam] == kConquerUndecided)
        return -1;
    if (results->results[playerTeam] == kConquerWon)
        return kVictory;
    for (int32_t team = 1; team < kConquerTeams; ++team)
    {
        if (results->results[team] == kConquerWon)
            return kDefeat;
        if (results->results[team] == kConquerUndecided)
            return -1;
    }
    return kNoResult;
}

// Only victory and defeat have a speech; null tells ShowGameResult to play nothing.
const char* cMultiplayerManager::ResultSpeech(int32_t result)
{
    switch (result)
    {
    case 0: return "Sounds/Game/Speech/GeneralMessages/victory.wav";
    case 1: return "Sounds/Game/Speech/GeneralMessages/youdefeated.wav";
    default: return nullptr;
    }
}

// Collects the teams whose defeat is news to this player and marks them in announced, so a later
// table does not bring them up again. The own team and teams that nobody plays are left out.
std::vector<cMultiplayerManager::tDefeatLine> cMultiplayerManager::DefeatsToAnnounce(
    const sConquerResults& table, int32_t localTeam, const int32_t (&alliance)[kTeamCount],
    const bool (&played)[kTeamCount], bool (&announced)[kTeamCount])
{
    std::vector<tDefeatLine> lines;
    for (int32_t team = 0; team < kConquerTeams; ++team)
    {
        if (team == localTeam || announced[team] || !played[team] || table.results[team] != kConquerLost)
            continue;
        if (alliance[team] == 1)
            lines.push_back({team, "#c0,255,0##iALLIED_DEFEATED#", "Sounds/Game/Speech/GeneralMessages/allydefeated.wav"});
        else if (alliance[team] == -1)
            lines.push_back({team, "#c0,255,0##iENEMY_DEFEATED#", nullptr});
        else
            continue;
        // Reached for allied and hostile teams alone. A neutral team is passed over without a
        // mark.
        announced[team] = true;
    }
    return lines;
}

void cMultiplayerManager::AnnounceDefeats(const sConquerResults& table)
{
    cQVWorld* world = RunningWorld();
    if (world == nullptr || m_LocalTeam < 0 || m_LocalTeam >= kTeamCount)
        return;
    int32_t alliance[kTeamCount];
    bool played[kTeamCount];
    for (int32_t team = 0; team < kTeamCount; ++team)
    {
        alliance[team] = world->GetAlliances().Get(m_LocalTeam, team);
        // A team without a player still points to team 0's record, whose number differs from its
        // own. Team 0 itself passes this test but is neutral to the players, so it gets no line.
        played[team] = m_TeamRecords[team] != nullptr && m_TeamRecords[team]->Team == team;
    }
    for (const tDefeatLine& line : DefeatsToAnnounce(table, m_LocalTeam, alliance, played, m_DefeatAnnounced))
    {
        AddNamedMessage(line.Text, m_TeamRecords[line.Team]->Name);
        if (line.Sound != nullptr)
            GetUnitWarningSeam().PlaySample(cString(line.Sound));
    }
}

// Any other value, including 3 for no result, gives an empty text.
const char* cMultiplayerManager::ResultText(int32_t result)
{
    switch (result)
    {
    case 0: return "#iMULTIPLAYER_YOU_ARE_VICTORIOUS#";
    case 1: return "#iMULTIPLAYER_YOU_LOST#";
    case 2: return "#iMULTIPLAYER_DRAW#";
    default: return "";
    }
}

void cMultiplayerManager::OnGameResult(cRoutedMessage* message)
{
    // The first decided result stands; tables that arrive after it are ignored.
    if (m_GameResult >= 0)
        return;
    cQVWorld* world = RunningWorld();
    if (world == nullptr)
        return;
    // The parameter holds a pointer to the table, so asking for it yields a pointer to that
    // pointer. It is null when the message carries none, and then there is no table.
    const sConquerResults* const* results =
        message != nullptr ? GetParameterValue<const sConquerResults*>(message->GetParameter()) : nullptr;
    const sConquerResults* table = results != nullptr ? *results : nullptr;
    // Every machine gets the same table: each tells its player of the others' defeats, once.
    if (table != nullptr)
        AnnounceDefeats(*table);
    const int32_t result = GameResultFor(table, world->GetPlayerTeam());
    if (result < 0)
        return;
    m_GameResult = result;
    // Written out for the log as one entry per team, such as "1:won 4:lost", with a dash for a
    // team not decided.
    std::string decided;
    for (int32_t team = 0; table != nullptr && team < kConquerTeams; ++team)
        decided += " " + std::to_string(team) + ":" +
                   (table->results[team] == kConquerWon ? "won" : table->results[team] == kConquerLost ? "lost" : "-");
    std::string counted;
    const cConquerOptions* rules = world->GetConquerOptions();
    for (int32_t team = 0; rules != nullptr && team < kConquerTeams; ++team)
        counted += " " + std::to_string(rules->GetTeamUnits(team));
    // The table is the same on every machine; the result is each player's own.
    QV_PRINT_LINE("Qv: multiplayer results at frame %d:%s; units counted:%s\n", int(m_ExecutedFrames), decided.c_str(),
                  counted.c_str());
    QV_PRINT_LINE("Qv: multiplayer result for team %d: %s\n", int(world->GetPlayerTeam()),
                  result == 3 ? "no result" : ResultText(result));
    // Decided, so no further table is wanted from these rules.
    StopResultListener();
    // Paused without the pause text. "AnimLogic" goes in the lock step and stops with the game here, so the
    // result shows on "GUI", which runs on.
    if (cQVGame* game = cQVGame::FindInstance())
        game->PauseGame(true, false);
    // ShowGameResult is called later from the timer, which gives the game's pause time to take
    // hold before the window appears. The earlier removal keeps it to one timer.
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::ShowGameResult);
    GetTimeManager()->AddTimer(kGuiDomain, 0.4f, 1, this, &cMultiplayerManager::ShowGameResult);
}

void cMultiplayerManager::ShowGameResult(float)
{
    // Both timers stop here. The result timer would otherwise call again and show the window a
    // second time.
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::UpdateWaitingText);
    GetTimeManager()->RemoveTimer(this, &cMultiplayerManager::ShowGameResult);
    if (const char* speech = ResultSpeech(m_GameResult))
        GetUnitWarningSeam().PlaySample(cString(speech));
    GetMultiplayerScreens().ShowResultWindow(*this, cString(ResultText(m_GameResult)));
}

// Victory and defeat keep their numbers. Everything else, also a draw or a result never set,
// becomes 3.
int32_t cMultiplayerManager::EvaluationResultOf(int32_t gameResult)
{
    return gameResult == 0 || gameResult == 1 ? gameResult : 3;
}

// Hands result and statistics to the evaluation, moves the game on to state 3 and, in an
// unattended run, arranges the end. The statistics are taken before the evaluation is shown,
// because it is shown with those records.
void cMultiplayerManager::OnResultWindowClosed()
{
    const bool unattended = !GetMultiplayerScreens().IsInteractive() && !m_Ending;
    if (g_Evaluation != nullptr)
    {
        g_Evaluation->SetResult(EvaluationResultOf(m_GameResult));
        TakeTeamStatistics();
        g_Evaluation->ShowEvaluation();
        // The unattended run ends with the game, once the evaluation is seen (state 3 shows it).
        m_EndAfterEvaluation = unattended;
        // Starts the time that CheckRunTimeout allows the evaluation to appear in.
        m_EndSince = Platform::ReadTickMs();
    }
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetGameState(3);
    // With no evaluation installed there is nothing to wait for, so the unattended run ends here.
    if (unattended && g_Evaluation == nullptr)
        EndRun(0);
}

cMultiplayerManager::cPlayerRecord* cMultiplayerManager::PlayedTeamRecord(int32_t team) const
{
    cPlayerRecord* record = GetTeamRecord(team);
    // Teams nobody plays share team 0's record, which no figure may reach.
    return record != nullptr && team > 0 && record != m_TeamRecords[0] ? record : nullptr;
}

// Resets the figures of all teams and takes the strength at the start as the first maximum. It has
// to run after the armies are placed, or the starting numbers would be too low.
void cMultiplayerManager::StartTeamStatistics()
{
    std::fill(std::begin(losses), std::end(losses), 0);
    std::fill(std::begin(kills), std::end(kills), 0);
    std::fill(std::begin(maxHQs), std::end(maxHQs), 0);
    std::fill(std::begin(maxUnits), std::end(maxUnits), 0);
    // Counted in the world once every army stands, so the map's own units count and every copy agrees.
    for (int32_t team = 0; team < kTeamCount; ++team)
    {
        int32_t units = 0;
        int32_t headquarters = 0;
        CountTeamStrength(team, units, headquarters);
        maxUnits[team] = units;
        maxHQs[team] = headquarters;
        if (cPlayerRecord* record = PlayedTeamRecord(team))
        {
            // In the records, counter 0 holds the losses, 1 the kills and 2 the most headquarters
            // held, as TakeTeamStatistics writes them.
            record->StartUnitCount = record->UnitCount = units;
            std::fill(std::begin(record->Counters), std::end(record->Counters), 0);
            record->Counters[2] = headquarters;
        }
    }
}

void cMultiplayerManager::TakeTeamStatistics()
{
    for (int32_t team = 0; team < kTeamCount; ++team)
        if (cPlayerRecord* record = PlayedTeamRecord(team))
        {
            // The larger of the starting number and the maximum: a team that began with 10 units
            // and reached 14 shows 14.
            record->UnitCount = std::max(record->StartUnitCount, maxUnits[team]);
            record->Counters[0] = losses[team];
            record->Counters[1] = kills[team];
            record->Counters[2] = maxHQs[team];
        }
}

// Reached when the evaluation is seen, or from CheckRunTimeout when it is not. The flag lets only
// the first of the two end the run, and in an interactive game it is not set at all.
void cMultiplayerManager::OnEvaluationShown()
{
    if (!m_EndAfterEvaluation)
        return;
    m_EndAfterEvaluation = false;
    EndRun(0);
}

// Waits in short steps until ms have passed since the mark. With a mark at 100 and 25 ms to wait,
// it sleeps 10, 10 and 5 and returns at 125. Clock and sleep are passed in, so the loop itself
// depends on neither.
void cMultiplayerManager::WaitSinceTick(uint32_t since, uint32_t ms, uint32_t (*now)(), void (*sleep)(uint32_t))
{
    for (;;)
    {
        // Unsigned: a wrapped tick counter still measures, and a clock read before the mark counts as passed.
        const uint32_t passed = now() - since;
        if (passed >= ms)
            return;
        sleep(std::min(ms - passed, kReplayWaitStepMs));
    }
}

// Sends the offer, waits, and only then leaves the session. The waiting is measured from before
// the send. False means that this machine is not hosting or has no API.
bool cMultiplayerManager::SendReplayOffer()
{
    cMPApi* api = cMPApi::FindInstance();
    if (m_SessionState != kHosting || api == nullptr)
        return false;
    const uint32_t since = Platform::ReadTickMs();
    api->SendReliable(new cMsgReplayGame);
    // The network threads send on while the main thread sleeps; the session must outlive the offer.
    WaitSinceTick(since, kReplayOfferLeaveMs, [] { return Platform::ReadTickMs(); },
                  [](uint32_t ms) { Platform::SleepThreadMs(ms); });
    LeaveSession();
    return true;
}

// Unlike RestartSearch this works from any state, since leaving without a session does no harm.
bool cMultiplayerManager::RestartClient()
{
    LeaveSession();
    return StartSearch(m_PlayerName);
}

bool cMultiplayerManager::Reconnect()
{
    // Copies, because JoinGame takes references and assigns to these same two members.
    const cString game = m_GameText;
    const cString address = m_AddressText;
    return !address.IsEmpty() && JoinGame(game, address);
}

void cMultiplayerManager::OnDisconnectWindowClosed()
{
    // The session goes first, which takes the frame callback away before the world it works on is
    // destroyed.
    LeaveSession();
    if (cQVGame* game = cQVGame::FindInstance())
    {
        game->DestroyWorld();
        game->SetGameMode(nullptr);
        game->SetGameState(0);
    }
    GetMultiplayerScreens().ShowMultiplayerMenu(*this);
}

// Shows the desync, pauses the own game, writes the report and ends the run with the desync code.
// Even without a report the run ends.
void cMultiplayerManager::OnDesync(cRoutedMessage* message)
{
    const tDesyncReport* report = GetParameterValue<tDesyncReport>(message->GetParameter());
    GetIngameInterface()->AddMessageLine(cWString("DESYNC!"));
    cQVGame* game = cQVGame::FindInstance();
    // A game that is already paused, in either way, is left as it is.
    if (game != nullptr && !game->GetPaused() && !game->GetGUIPaused())
        game->PauseGame(true, true);
    if (report != nullptr)
    {
        WriteDesyncReport(report->Frame, report->LocalId);
        QV_PRINT_LINE("Qv: DESYNC at frame %d: client %d has %08X, client %d has %08X\n", int(report->Frame),
                      int(report->LocalId), report->LocalChecksum, int(report->OtherId), report->OtherChecksum);
        LogPrintf(MultiLogChannel, "desync at frame %d: client %d has %08X, client %d has %08X", int(report->Frame),
                  int(report->LocalId), report->LocalChecksum, int(report->OtherId), report->OtherChecksum);
    }
    EndRun(kExitMultiplayerDesync);
}

// Looks up the description kept for the frame in question. If it has already been dropped from the
// list, no file is written.
void cMultiplayerManager::WriteDesyncReport(int32_t frame, int32_t localId)
{
    const auto kept = std::find_if(m_CheckedWorlds.begin(), m_CheckedWorlds.end(),
                                   [&](const auto& checked) { return checked.first == frame; });
    if (kept == m_CheckedWorlds.end())
        return;
    char name[96];
    // Frame and client are part of the name, so the reports of several machines can lie in one
    // folder and be compared line by line.
    std::snprintf(name, sizeof name, "desync-frame%d-client%d.txt", int(frame), int(localId));
    if (WriteWholeFile(cString(name), kept->second.data(), int32_t(kept->second.size())))
        QV_PRINT_LINE("Qv: desync report of frame %d written to %s\n", int(frame), name);
    else
        QV_PRINT_LINE("Qv: the desync report %s cannot be written\n", name);
}

void InstallMultiplayerManager(const tMultiplayerRunOptions& run)
{
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    // The options live in the screens object that is current at this moment. Screens installed
    // later have options of their own.
    GetMultiplayerScreens().run = run;
    // The special value leaves the port from the settings file in force; any other one overrides
    // it.
    if (run.Port != cMPApi::kPortOfFile)
        cMPApi::SetPortOverride(run.Port);
    SetMultiplayerManager(manager);
}
