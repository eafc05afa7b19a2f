// The multiplayer game manager: the game's side of one multiplayer session. It hosts a game or searches
// for one and joins it, answers the multiplayer API's callbacks, keeps the players' records, builds the
// same world on every machine when the session starts (players sorted by name, allied teams from 1, axis
// teams from 4), compares the world checksums the peers send every SYNCINTERVAL-th executed frame and
// reports a divergence, hands a departed player's team to an ally, and ends the game. The screens it drives
// sit behind cMultiplayerScreensSeam, whose default is the unattended setup of a run from the command line.
// One instance (GetInstance); main thread only. Installed as the game's multiplayer manager, it keeps the
// per-team maxima of the seam it replaces.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Multiplayer/FrameCheck.h"

class cNetworkMessage;
class cQVClientInfo;
class cRoutedMessage;
class cMsgChat;
class cMsgExtraMP;
struct sConquerResults;
class cMsgState;
class cQVWorld;
class cGameMode;
class cMPApi;

// What an unattended run asks of the multiplayer game (the run options -mp-...).
struct tMultiplayerRunOptions
{
    cString Level;          // the map, "levels/multiplayer/<name>"
    int32_t Players = 2;    // the host starts once this many records are in
    int32_t Port = -1;      // -1: the settings file's; 0: the system chooses the host's
    bool Autoplay = false;  // each player moves at frame 10 and attacks the map's centre at 40
    int32_t DesyncAt = 0;   // moves one own unit outside the lock step at this executed frame
    int32_t TimeoutS = 0;   // real seconds before the run gives up (exit 6)
    int32_t Frames = 0;     // executed frames to play
    int32_t ConquerMode = 0; // the host's victory rule
    int32_t TimeLimitS = 0;  // the rules' time limit in game seconds; 0: the map's minutes (every player alike)
    bool Search = false;     // a joiner searches for announced games and joins the first it finds
};

// The host's game settings, which every player takes from the setup state before the start.
struct tMultiplayerSetup
{
    int32_t ConquerMode = 0;
    // The points every player may spend; -1: the map's "MP".
    int32_t MissionPoints = -1;
    // 0, 1, 2 that level; 3 by the mission points; any other leaves the level alone.
    int32_t ReinforcementLevel = 3;
    // 0 the mission points, 1 one and a half times, 2 twice; any other leaves the limit alone.
    int32_t SupplyLimit = 0;
    bool Artillery = true;
    bool AirStrike = true;
    bool Recon = true;
    int32_t GameSpeed = 0;
    int32_t PauseSpeedMode = 0;
    int32_t CaptureHQ = 0;
};

// Exit codes of an unattended multiplayer run.
inline constexpr int32_t kExitMultiplayerDesync = 5;
inline constexpr int32_t kExitMultiplayerFailed = 6;

class cMultiplayerManager;

// The multiplayer screens: setup, connection status, evaluation. The default is the unattended setup: the
// map from the run's -level, the sides by player order (the first, third ... player allied), the start
// once enough players are in, the results printed.
class cMultiplayerScreensSeam
{
public:
    virtual ~cMultiplayerScreensSeam() = default;
    // The map's file name without its folder.
    virtual cString GetSelectedMap() const;
    // The side the player at that place takes (PlayerPosition): 1 allied, 0 axis.
    virtual int32_t SideOf(int32_t position) const { return position % 2 == 0 ? 1 : 0; }
    // The player list changed (setup phase).
    virtual void OnPlayersChanged(cMultiplayerManager& manager);
    virtual void OnConnectionFailed();
    // A chat line while no level runs: the setup, management and evaluation screens' lists.
    virtual void OnChatLine(const cString& line);
    // The message window shows the result's text (empty for no result); the unattended one closes at once.
    virtual void ShowResultWindow(cMultiplayerManager& manager, const cString& text);
    // The message window says the own connection is lost; the unattended one closes at once.
    virtual void ShowDisconnectWindow(cMultiplayerManager& manager, const cString& text);
    // Back at the multiplayer menu with the session closed; the unattended run ends there (exit 6).
    virtual void ShowMultiplayerMenu(cMultiplayerManager& manager);
    // The host offers to play again: the evaluation screen shows its button and the line.
    virtual void OfferReplay(const cString& line);
    // A person's screens: the command line's "/host" and "/client" go to them, not to the unattended run.
    virtual bool IsInteractive() const { return false; }
    // One host's announcement "address description" while the search runs.
    virtual void OnGameAnnounced(const cString&) {}
    // The join succeeded and the own record is sent.
    virtual void OnJoined() {}
    // A joiner heard the host's setup state (after the manager took it).
    virtual void OnSetupState(const cMsgState&) {}
    // What the announcement says of the selected map: its file name and the description's "Type" here.
    virtual void DescribeSelectedMap(cString& name, cString& typeText) const;

    tMultiplayerRunOptions run;
    bool started = false;
};
// The evaluation screen that closes a game: the result code (0 won, 1 lost, 2 session lost, 3 draw) and
// its filling before state 3 shows it, the replay button and the chat while it is shown. The screens'
// library installs its own; without one the game's end goes on without an evaluation.
class cMultiplayerEvaluationSeam
{
public:
    virtual ~cMultiplayerEvaluationSeam() = default;
    virtual void SetResult(int32_t result) = 0;
    virtual void ShowEvaluation() = 0;
    virtual void SetReplayAvailable(bool available) = 0;
    virtual void AddChatLine(const cString& line) = 0;
    virtual bool IsEvaluationShown() const = 0;
};
// Null: none. The caller keeps the screen alive while installed.
void SetMultiplayerEvaluation(cMultiplayerEvaluationSeam* evaluation);
cMultiplayerEvaluationSeam* GetMultiplayerEvaluation();

// The client's place among the players: how many clients of lower id have sent a record. A peer that sent
// none is no player and shifts nobody's side.
int32_t PlayerPosition(cMPApi& api, int32_t clientId);
cMultiplayerScreensSeam& GetMultiplayerScreens();
void SetMultiplayerScreens(cMultiplayerScreensSeam* screens);

class cMultiplayerManager : public cReferencedObject, public cMultiplayerManagerSeam
{
public:
    static constexpr int32_t kTeamCount = 8;
    // Three players a side: a fourth would get a team beyond the table.
    static constexpr int32_t kMaxPlayersPerSide = 3;
    static constexpr int32_t kAnnouncedNumber = 23;
    static constexpr uint32_t kJoinTryMs = 5000;
    static constexpr int32_t kJoinTries = 12;
    // How long the host's replay offer is given to leave before its session closes.
    static constexpr uint32_t kReplayOfferLeaveMs = 500;

    struct cPlayerRecord
    {
        uint8_t ClientId = 0xFF;
        cString Name;
        int32_t Team = -1;
        int32_t UnitCount = 0;
        int32_t StartUnitCount = 0;
        int32_t ArmyValue = 0;
        int32_t ReinforcementCount = 0;
        // Lost units, killed units, the most headquarters held.
        int32_t Counters[3] = {};
    };

    enum eSessionState : int32_t
    {
        kNoSession = 0,
        kHosting = 1,
        kSearching = 2,
        kJoined = 3,
    };

    static cMultiplayerManager* GetInstance();
    // Null until GetInstance made it.
    static cMultiplayerManager* FindInstance();

    cMultiplayerManager();
    ~cMultiplayerManager() override;

    // "/host" and "/client" of the command line.
    bool StartFromCommandLine(cGameStartOptions& options) override;

    bool HostGame(const cString& playerName, const cString& gameName, const cString& password);
    bool StartSearch(const cString& playerName, bool listen = true);
    bool JoinGame(const cString& gameText, const cString& address);
    bool RestartSearch();
    void LeaveSession();
    void SendSetupState();
    // Extra mission points for the player of that name: every machine hears them, and the one whose own
    // player bears the name publishes its record with them.
    void SendExtraMP(const cString& playerName, int32_t points);
    // The host's release of a paused game, to every machine.
    void SendPauseOff();
    // A copy behind the host can hear the release before it has run the frame whose order paused: the
    // release is kept for that order, which then holds nothing (a release waits for no frame, a pause does).
    void TakePauseRelease();
    // Whether a pause order executed now pauses the game; false once for each release heard ahead of it.
    bool PauseOrderHolds();
    // This player's pause order on its way: a second press before it runs lifts it, as one on a paused game does.
    void NotePauseAsked() { m_PauseAsked = true; }
    bool IsPauseAsked() const { return m_PauseAsked; }
    void BuildPlayerRecords();
    bool StartGame();

    // The announcement text: "|" in the name or password would shift the fields, so it is written "/".
    static cString ComposeAnnouncement(const cString& game, const cString& password, const cString& level,
                                       const cString& type);
    // Teams by the sorted players: allied from 1, axis from 4; -1 for a player beyond three a side.
    struct tStartPlayer
    {
        cString Name;
        int32_t Id = -1;
        int32_t Side = 1;
    };
    static std::vector<int32_t> AssignTeams(std::vector<tStartPlayer>& players);
    // The alliance rule of a multiplayer game.
    static int32_t AllianceOf(int32_t a, int32_t b);
    // The level of reinforcements for the mission points (setup value 3), the supply limit.
    static int32_t ReinforcementLevelFor(int32_t missionPoints, float limit1 = 50.0f, float limit2 = 150.0f);
    static int32_t SupplyLimitFor(int32_t supplyLimit, int32_t missionPoints, int32_t conquerMode);
    static int32_t DelayModifierFor(int32_t team, int32_t gameType, int32_t interval);

    // Chat: a line goes to one side (0 axis, 1 allied) or, with any other side, to everybody. The entries
    // allow a new line once more than a second of "AnimLogic" time has passed since the last.
    bool HasAnimTimePassed() const;
    void SendChatLine(const cString& text, int32_t side);
    static cString ComposeChatLine(const cString& name, int32_t side, const cString& text);
    // A line for one side is shown only to that side's players.
    static bool IsChatLineShown(int32_t lineSide, int32_t localSide);

    // While the game waits for the other players' frames the screen says so: shown when waiting starts
    // (since becomes now, never 0), hidden when it ends. Answers +1 shown, -1 hidden, 0 as before.
    static int32_t StepWaitingText(bool waiting, uint32_t& since, uint32_t now);
    // The tick the wait for the other players began at; 0 while nobody is waited for.
    uint32_t GetWaitingSince() const { return m_WaitingSince; }
    void SetWaitingSince(uint32_t tick) { m_WaitingSince = tick; }
    void UpdateWaitingText(float);
    void ReportStall(cMPApi* api);

    // The game's result for the player's team when the conquer rules decide: 0 victory, 1 defeat, 3 no
    // result, -1 not yet (the team, or one of the teams 1-6 that could still win, is undecided). No table
    // is a victory. Team 7 is never decided and so never keeps a game going.
    static int32_t GameResultFor(const sConquerResults* results, int32_t playerTeam);
    void OnGameResult(cRoutedMessage* message);
    int32_t GetGameResult() const { return m_GameResult; }
    // The paused game shows its result in the message window (a "GUI" timer, 0.4 a second: runs while the
    // game is paused).
    void ShowGameResult(float);
    // The window's answer: the evaluation filled with the result, the game over (state 3); the unattended
    // run ends once the evaluation is shown (at once without one).
    void OnResultWindowClosed();
    // The evaluation is on the screen: an unattended run that waited for it ends.
    void OnEvaluationShown();
    // The evaluation's code for a result of GameResultFor: 0 won, 1 lost, 3 draw (no result, or none yet).
    static int32_t EvaluationResultOf(int32_t gameResult);
    // The host's replay: the offer to every player, the session closed once the offer had the time to
    // leave. False (nothing sent) when this side does not host.
    bool SendReplayOffer();
    // Sleeps until ms have passed on the clock since the tick (a clock that runs backwards ends it).
    static void WaitSinceTick(uint32_t since, uint32_t ms, uint32_t (*now)(), void (*sleep)(uint32_t));
    // A joiner's replay: the session ended and the search opened again under the same name; then the join
    // of the previous session's address. False when that cannot start.
    bool RestartClient();
    bool Reconnect();
    // The text the message window shows for a result; empty for no result. Its speech, or null.
    static const char* ResultText(int32_t result);
    static const char* ResultSpeech(int32_t result);
    // The own connection is lost and its window answered: the session left, the level closed, the game
    // back in state 0 at the multiplayer menu.
    void OnDisconnectWindowClosed();

    // A defeat told to the player: the team, its text (with the team's player name as argument) and speech.
    struct tDefeatLine
    {
        int32_t Team = -1;
        const char* Text = nullptr;
        const char* Sound = nullptr;
    };
    // The defeats to tell now, in team order: the teams the table marks defeated that a player plays, other
    // than the local team (its defeat is the result), allied (1) or enemy (-1) to it, each once: announced
    // is set for every team told.
    static std::vector<tDefeatLine> DefeatsToAnnounce(const sConquerResults& table, int32_t localTeam,
                                                      const int32_t (&alliance)[kTeamCount],
                                                      const bool (&played)[kTeamCount], bool (&announced)[kTeamCount]);
    // A text of the language file with a player's name as its argument, added to the in-game messages
    // unless it comes out empty.
    static void AddNamedMessage(const char* text, const cString& name);
    // The setup the host sends and every player starts with.
    tMultiplayerSetup& GetSetup() { return m_Setup; }

    // The multiplayer API's callbacks.
    void OnGameFound(void* text, int32_t position);
    void OnJoinResult(void* address, int32_t success);
    void OnGameStarted(void*, int32_t);
    void OnFrameExecuted(void*, int32_t frame);
    void OnClientInfoChanged(void*, int32_t clientId);
    void OnServerSilent(void*, int32_t flag);
    void OnClientSilent(void*, int32_t clientId);
    void OnClientDroppedNotice(void* info, int32_t);
    void OnReliableMessage(void* message, int32_t);
    void OnDesync(cRoutedMessage* message);

    // The games the search found, in the list's order.
    struct tFoundGame
    {
        cString Address;
        cString Description;
    };
    const std::vector<tFoundGame>& GetFoundGames() const { return m_FoundGames; }
    int32_t GetSessionState() const { return m_SessionState; }
    int32_t GetHighestServedClientId() const { return m_HighestServedClientId; }
    const std::vector<std::unique_ptr<cPlayerRecord>>& GetPlayerRecords() const { return m_PlayerRecords; }
    cPlayerRecord* GetTeamRecord(int32_t team) const;
    int32_t GetExecutedFrames() const { return m_ExecutedFrames; }
    // The team the client plays in the running game, or -1.
    int32_t GetTeamOfClient(int32_t clientId) const;
    // A team some player took at the start.
    bool IsTeamPlayed(int32_t team) const;
    const cString& GetSelectedMap() const { return m_SelectedMap; }
    cFrameSyncCheck& GetSyncCheck() { return *m_Sync; }
    bool HasSetupFrozen() const { return m_Frozen; }
    // The host's unfreezing: the next state says so.
    void SetSetupFrozen(bool frozen) { m_Frozen = frozen; }
    const cString& GetAnnouncement() const { return m_Announcement; }
    // The session's game name and the address text (the host's own, or the one joined).
    const cString& GetSessionGameName() const { return m_GameText; }
    const cString& GetSessionAddress() const { return m_AddressText; }
    // The unattended run ends here: -frames reached, desync, failure.
    void EndRun(int32_t exitCode);
    void CheckRunTimeout(float);

private:
    void BindCommonCallbacks();
    // The session's game begins: the clients without a record are dropped first.
    void StartSessionGame();
    // The victory rules of the setup, handed to the world before play begins; the result listener.
    void StartConquerOptions(cQVWorld& world, cGameMode& mode);
    void StopResultListener();
    static void SetMultiLogState(int32_t state);
    void ClearCallbacks();
    void PlayAutomatically(int32_t frame);
    void ReportEnd();
    // The evaluation's figures: at the start the teams' units and headquarters in the world, the deaths
    // and maxima cleared; at the end the deaths and maxima the world reported since, into the records.
    void StartTeamStatistics();
    void TakeTeamStatistics();
    cPlayerRecord* PlayedTeamRecord(int32_t team) const;
    void Quit();
    void OnClientDropped(cQVClientInfo& info);
    // Beside the run, "desync-frame<F>-client<id>.txt": the own world's objects at that check point, for
    // a person to set beside the other copy's file.
    void WriteDesyncReport(int32_t frame, int32_t localId);
    void AnnounceDefeats(const sConquerResults& table);
    void ShowChatLine(const cMsgChat& chat);
    void TakeExtraMP(const cMsgExtraMP& extra);
    // The records of every player, sorted by name.
    std::vector<std::unique_ptr<cQVClientInfo>> CollectSortedInfos();

    cString m_PlayerName;
    cString m_GameText;
    cString m_AddressText;
    cString m_Password;
    cString m_SelectedMap;
    cString m_Announcement;
    int32_t m_HighestServedClientId = -1;
    // The host's setup states not yet relayed back to it, and a start that waits for them.
    int32_t m_StatesOnTheWay = 0;
    bool m_StartPending = false;
    int32_t m_ReleasesAhead = 0;
    bool m_PauseAsked = false;
    int32_t m_SessionState = kNoSession;
    float m_LastChatTime = -1000.0f;
    bool m_Frozen = false;
    std::vector<std::unique_ptr<cPlayerRecord>> m_PlayerRecords;
    std::vector<tFoundGame> m_FoundGames;
    cPlayerRecord* m_TeamRecords[kTeamCount] = {};
    int32_t m_ClientTeams[128];
    int32_t m_LocalTeam = -1;
    int32_t m_ExecutedFrames = 0;
    bool m_Ending = false;
    bool m_QuitPosted = false;
    bool m_EndAfterEvaluation = false;
    int32_t m_EndCode = 0;
    uint32_t m_EndSince = 0;
    uint32_t m_StartTickMs = 0;
    uint32_t m_WaitingSince = 0;
    // The last frame count seen by the waiting text's timer, and for how many of its calls it stood.
    int32_t m_StallFrame = -1;
    int32_t m_StallCalls = 0;
    int32_t m_GameResult = -1;
    bool m_DefeatAnnounced[kTeamCount] = {};
    tMultiplayerSetup m_Setup;
    std::unique_ptr<cFrameSyncCheck> m_Sync;
    // The world's objects at the last check points (frame, text).
    static constexpr size_t kCheckedWorldsKept = 16;
    std::deque<std::pair<int32_t, std::string>> m_CheckedWorlds;
};

// Makes the player's bought army (its record's units, each with its riders seated) for the team and places
// it on the level's start locations; the count of units made, riders included. Unknown templates make none.
int32_t PlaceBoughtArmy(const cQVClientInfo& info, int32_t team);

// Makes the manager the game's multiplayer manager, with the unattended run's options.
void InstallMultiplayerManager(const tMultiplayerRunOptions& run);
// How the unattended run's move is given: by the player's own road (the interface's selection and its
// order) when one is installed and it gave the order, else the manager builds the order itself.
using tAutoplayMove = bool (*)(const std::vector<int32_t>& units, const tVec3& to);
void SetAutoplayMove(tAutoplayMove move);
