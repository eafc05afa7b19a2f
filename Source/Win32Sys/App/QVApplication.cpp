#include "Source/Win32Sys/App/QVApplication.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Shell/MFCInputTranslator.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/CustomAlloc.h"
#include "Libs/Runtime/DirectInputDriver.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Runtime/Random.h"
#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Ui/Process.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SaveGames.h"
#include "Platform/Ui/Desktop.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Win32Sys/App/CommandLine.h"
#include "Source/Win32Sys/App/DebugKeys.h"
#include "Source/Win32Sys/App/EffectEditorMode.h"

namespace
{
constexpr int32_t kGameRandomSeed = 1066246640;
constexpr const char* kSoundSettingsSection = "Sound";
// The editor's main menu.
constexpr int32_t kEditorMenuResource = 128;
// Frames per second of game time in an unattended level run.
constexpr float kUnattendedFrameRate = 25.0f;
// A map needs two height samples a side: a level with a smaller size has no maps to play on.
constexpr float kLeastMapSide = 2.0f;
// The game's own mode, where the main menu starts a level.
constexpr int32_t kGameAppMode = 0;
constexpr int32_t kEffectAppMode = 2;
// The effect server's priority while the game is played.
constexpr int32_t kEffectPriorityInPlay = 2;

// What was wrong in the files a level or a save reads is the person's to know, not only the debugger's.
void ShowProblems(const cInfProblemLog& problems)
{
    for (const sInfProblem& problem : problems.GetProblems())
        std::fprintf(stderr, "Qv: %s\n", cInfProblemLog::Describe(problem).GetText());
    if (problems.GetDroppedCount() > 0)
        std::fprintf(stderr, "Qv: %d more problems in the level's files are not shown\n", problems.GetDroppedCount());
}

// The side in the record of the player's team (0 without one).
int32_t PlayerTeamRecordSide(cQVWorld& world) { return GetReinforcementSystem().GetTeamSide(world.GetPlayerTeam()); }

// The main menu's start of a single level: a scenario of the level (its side from the level's description)
// loads it with a fresh mission and begins play (the world switched on, its level script's main run, the game
// state of play). A level that cannot be loaded was shown to the person by the load.
bool StartScenarioLevel(const cString& level)
{
    cQVGame* game = cQVGame::GetInstance();
    auto* mode = new cScenario(level);
    game->SetGameMode(mode);
    bool loaded = false;
    {
        // What is wrong in the files the level reads is the person's to know, not only the debugger's.
        cInfProblemLog problems;
        loaded = mode->LoadLevel(mode->GetLevelFileName(), false);
        ShowProblems(problems);
        auto* world = dynamic_cast<cQVWorld*>(game->GetWorld());
        const char* refusal = nullptr;
        if (!loaded)
            refusal = "it could not be loaded";
        else if (problems.HasFatal())
            refusal = "a file it reads is cut off or loses its end (see above)";
        else if (world == nullptr || world->GetSize().x < kLeastMapSide ||
                 world->GetSize().y < kLeastMapSide)
            refusal = "it has no map (a \"Size\" of at least 2, 2 in its World section)";
        if (refusal != nullptr)
        {
            std::fprintf(stderr, "Qv: the level %s cannot be played: %s\n", level.GetText(), refusal);
            return false;
        }
    }
    // The level's script loads as play starts, and the army of its description is placed: what is wrong in
    // either is the person's to know too, and a part that cannot be used refuses the level.
    cInfProblemLog problems;
    mode->StartPlay();
    // The level's mood music for the player's side; the game's sounds play from here on (the in-game
    // interface's switch).
    if (auto* world = dynamic_cast<cQVWorld*>(game->GetWorld()))
        GetGameSound()->SetLevelMusic(level, MusicSideOf(mode->GetSide(), PlayerTeamRecordSide(*world)));
    GetGameSound()->SetEnabled(true);
    // Once the level's start locations have started, the mission's own army joins the player's side on them.
    if (auto* world = dynamic_cast<cQVWorld*>(game->GetWorld()); world != nullptr && !world->GetDefaultArmyPlaced())
    {
        PlaceDefaultArmy(world->GetLevelFileName(), world->GetPlayerTeam());
        world->SetDefaultArmyPlaced(true);
    }
    ShowProblems(problems);
    if (problems.HasFatal())
    {
        std::fprintf(stderr, "Qv: the level %s cannot be played: its script or army cannot be loaded (see above)\n",
                     level.GetText());
        return false;
    }
    return true;
}

// The load menu's start of a saved game: the save replaces the game mode and the world, and play goes on
// where it was saved (the level's start ran in the run that saved it).
bool StartSavedGame(const cString& descPath)
{
    cQVGame* game = cQVGame::GetInstance();
    // The save's parts that are read once the world plays again report until the game is under way.
    cInfProblemLog problems(ChangeExtension(descPath, "save"));
    if (!game->LoadGame(descPath))
    {
        ShowProblems(problems);
        std::fprintf(stderr, "Qv: the saved game %s cannot be loaded: %s\n", descPath.GetText(),
                     GetLastSaveGameError().GetText());
        return false;
    }
    if (cWorld* world = game->GetWorld())
        world->Activate();
    if (cEffectServer* effects = cEffectServer::GetInstance())
    {
        effects->SetClock(GetTimeManager()->GetTime(kAnimLogicDomain));
        effects->SetEffectPriority(kEffectPriorityInPlay);
    }
    game->SetGameState(kGameStatePlaying);
    if (cWorld* world = game->GetWorld())
    {
        world->RestoreLateTimerCalls();
        world->RestoreSavedSectors();
    }
    if (auto* world = dynamic_cast<cQVWorld*>(game->GetWorld()))
    {
        auto* mode = dynamic_cast<cGameMode*>(game->GetGameMode());
        const int32_t modeSide = mode != nullptr ? mode->GetSide() : int32_t(kSideUndefined);
        GetGameSound()->SetLevelMusic(world->GetLevelFileName(), MusicSideOf(modeSide, PlayerTeamRecordSide(*world)));
    }
    GetGameSound()->SetEnabled(true);
    // A game saved after its mission's end stays ended: blocked, its end shown again.
    if (cGameMode* mode = GetCurrentGameMode(); mode != nullptr && mode->GetMission() != nullptr)
        mode->GetMission()->ResumeEnded();
    ShowProblems(problems);
    return true;
}

// What the short-message list shows at the end of a run, each line's code units narrowed to their low byte.
void PrintMessageLines()
{
    const tArray<cWString> lines = GetIngameInterface()->GetShownMessageLines();
    for (const cWString& line : lines)
    {
        std::string narrow;
        for (int32_t i = 0; i < line.GetLength(); ++i)
            narrow += char(uint8_t(line[i] & 0xFF));
        std::printf("Qv: message line: %s\n", narrow.c_str());
    }
}
} // namespace

bool StartSavedGameFile(const cString& descPath) { return StartSavedGame(descPath); }

// Hears every mission's end message and prints its result, with the frame of the run it came in.
class cMissionEndReport final : public cReferencedObject
{
public:
    explicit cMissionEndReport(const int32_t& framesDone) : m_FramesDone(framesDone)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cMissionEndReport::OnMissionEnd>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cMission::GetClassDescriptor()->GetClassId()),
            kMissionMsgEnd));
    }
    ~cMissionEndReport() override
    {
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cMissionEndReport::OnMissionEnd>());
    }

    void OnMissionEnd(cRoutedMessage* message)
    {
        auto* mission = dynamic_cast<cMission*>(message->GetSender());
        if (mission == nullptr)
            return;
        // The message comes during a frame's update, before the frame is counted.
        std::printf("Qv: mission ended: %s, state %d, in frame %d, game time %.2f s\n",
                    mission->GetState() == kMissionVictory ? "victory" : "defeat", mission->GetState(),
                    m_FramesDone + 1, double(GetTimeManager()->GetTime(kGameLogicDomain)));
        std::fflush(stdout);
    }

private:
    const int32_t& m_FramesDone;
};

cQVApplication::cQVApplication()
{
    SetGameStartOptions(&m_StartOptions);
}

cQVApplication::~cQVApplication()
{
    if (GetGameStartOptions() == &m_StartOptions)
        SetGameStartOptions(nullptr);
    if (m_InputState != nullptr && GetInputFeed() == m_InputState.get())
    {
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
    }
}

void cQVApplication::OnStart()
{
    // The multiplayer channel stays silent in the game.
    if (MultiLogChannel != nullptr && MultiLogChannel->GetProperty() != nullptr)
        MultiLogChannel->GetProperty()->SetState(kLogStateDisabled);
    m_InputState = std::make_unique<cInputState>();
    SetInputFeed(m_InputState.get());
    SetInputQuery(m_InputState.get());
    cMFCInputTranslator::Install();
    // The input system owns a driver it took. One that could not open its devices is of no use: the input
    // system keeps its null driver and the window messages still feed the input state.
    auto* driver = new cDirectInputDriver;
    if (!InputSystem::Get()->SetDriver(driver))
    {
        Platform::DebugOutput("cQVApplication: no input devices could be opened\n");
        delete driver;
    }
    cSoundSystem::GetInstance()->Init(kSoundSettingsSection);
    m_InputState->AddListener(kInputStateKeyDown, this, &cQVApplication::OnDebugKey);
    m_StartTimeMs = uint32_t(TimeSystem::GetTimeMs());
    m_WeaponManagerLog = std::make_unique<cLogChannel>(kWeaponManagerLog, cString());
    m_SelectedWeaponManagerLog = std::make_unique<cLogChannel>(kSelectedEntityWeaponManagerLog, cString());
    // One known state in every run and on every peer: lock-step games draw the same numbers.
    SeedRuntimeRandom(kGameRandomSeed);
    SetRandomSeed(1, kGameRandomSeed);
    SetRandomSeed(0, kGameRandomSeed);
    // Last: "/Difficulty" may make the game class, which reads the settings and the profile.
    if (cApplication* application = GetApplication())
    {
        cGameCommandLineActions actions;
        ParseCommandLine(application->GetCommandLine(), m_StartOptions, actions);
    }
}

void cQVApplication::OnDebugKey(int32_t)
{
    if (IInputQuery* query = GetInputQuery())
        HandleDebugKey(query->PressedKey());
}

void cQVApplication::HandleDebugKey(int32_t key)
{
    HandleDesignerKey(key);
}

void cQVApplication::NoteRunEntity()
{
    cWorld* world = cWorld::GetCurrent();
    for (size_t i = 0; i < m_RunReportEntities.size(); ++i)
    {
        cEntity* entity = world != nullptr && world->GetRegistry() != nullptr
                              ? world->GetRegistry()->FindByStringID(m_RunReportEntities[i])
                              : nullptr;
        if (entity == nullptr)
        {
            m_RunEntityLines[i].clear();
            continue;
        }
        // What cannot be hurt cannot die.
        const auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
        const tVec3 at = entity->GetPos();
        char line[96];
        std::snprintf(line, sizeof line, " at %.2f %.2f, %s", double(at.x), double(at.y),
                      damageable == nullptr || damageable->IsAlive() ? "alive" : "dead");
        m_RunEntityLines[i] = line;
    }
}

void cQVApplication::OnShutdown()
{
    // A level run on the real clock tells how far its game got, so a frozen clock shows.
    if (!m_RunMultiplayer && (!m_RunLevel.IsEmpty() || !m_RunLoad.IsEmpty()) && m_RunFrameLimit <= 0 &&
        m_RunFailure == 0)
    {
        std::printf("Qv: game time %.2f s after %d frames\n", double(GetTimeManager()->GetTime(kGameLogicDomain)),
                    int(m_RunFrames));
        std::fflush(stdout);
    }
    // The world has left with the modes: the entity as the last frame left it.
    for (size_t i = 0; i < m_RunReportEntities.size(); ++i)
    {
        if (m_RunEntityLines[i].empty())
            std::printf("Qv: entity %s is not in the world\n", m_RunReportEntities[i].GetText());
        else
            std::printf("Qv: entity %s%s\n", m_RunReportEntities[i].GetText(), m_RunEntityLines[i].c_str());
        std::fflush(stdout);
    }
    GetIngameInterface()->ReleaseMovie("Movie", "DummyMovie");
    cSoundSystem* sound = cSoundSystem::GetInstance();
    sound->StopAll(true);
    sound->Shutdown();
    try
    {
        GetSettings()->Save(cString());
    }
    catch (cException* error)
    {
        // The settings are lost for this run, not the shut-down; the person is told.
        const cString text = error->GetText() + "\n";
        Platform::DebugOutput(text.GetText());
        Platform::ReportToUser("the settings could not be saved: " + std::string(error->GetText().GetText()));
        delete error;
    }
    m_WeaponManagerLog.reset();
    m_SelectedWeaponManagerLog.reset();
    m_MissionEndReport.reset();
    cMFCInputTranslator::Uninstall();
    SetInputFeed(nullptr);
    SetInputQuery(nullptr);
    if (m_InputState != nullptr)
        m_InputState->RemoveListener(kInputStateKeyDown, this);
    m_InputState.reset();
    ReportCustomAlloc();
}

void cQVApplication::OnModesRegister()
{
    cApplication* application = GetApplication();
    if (application == nullptr)
        return;
    // The game is started here whichever mode the program starts in, so the editors find the game's data.
    cQVGame* game = cQVGame::GetInstance();
    application->AddAppMode(game);
    // The game's own files (its tables, the templates) are read once for every level: what is wrong in
    // them is shown as a level's problems are, and one that is cut off refuses a level run.
    bool gameFilesCutOff = false;
    {
        cInfProblemLog problems;
        game->SetStarted(true);
        game->Start();
        cEditorFrameSeam* editor = GetEditorFrame();
        application->AddAppMode(editor);
        editor->SetMenuResource(kEditorMenuResource);
        application->AddAppMode(GetEffectEditorMode());
        game->LoadBaseData();
        ShowProblems(problems);
        gameFilesCutOff = problems.HasFatal();
    }
    if (!m_RunEffect.IsEmpty())
    {
        application->SetAppMode(kEffectAppMode, cString());
        ShowEffectEditorTemplate(m_RunEffect);
        cEffectSystem* effects = cEffectSystem::GetSystem();
        if (effects == nullptr || effects->GetEffectPreview()->GetEffect() == nullptr)
            Platform::ReportToUser("the effect file has no effect template \"" + std::string(m_RunEffect.GetText()) +
                                   "\": the preview shows nothing");
    }
    else if (m_RunLevel.IsEmpty() && m_RunLoad.IsEmpty() && !m_RunMultiplayer)
    {
        // A start mode beyond the list enters mode 0.
        application->SetAppMode(application->GetStartAppMode(), cString());
        // A mission the player reaches through the menus tells its end as a level run does.
        m_MissionEndReport = std::make_unique<cMissionEndReport>(m_FrontEndFrames);
        // Films and menus then take the same frames on every machine.
        if (m_RunFrameLimit > 0)
            GetTimeManager()->SetFixedRate(kUnattendedFrameRate);
    }
    else
    {
        // A level run plays where the main menu would start it: in the game, whose entry lets "GameLogic" run.
        application->SetAppMode(kGameAppMode, cString());
        if (m_RunFrameLimit > 0)
            GetTimeManager()->SetFixedRate(kUnattendedFrameRate);
        if (!m_RunMultiplayer)
        {
            m_MissionEndReport = std::make_unique<cMissionEndReport>(m_RunFrames);
            if (gameFilesCutOff)
            {
                std::fprintf(stderr, "Qv: the %s %s cannot be played: a file of the game is damaged (see above)\n",
                             m_RunLoad.IsEmpty() ? "level" : "saved game",
                             (m_RunLoad.IsEmpty() ? m_RunLevel : m_RunLoad).GetText());
                EndRunFailed(kExitCodeRunLoadFailed);
            }
            else if (!(m_RunLoad.IsEmpty() ? StartScenarioLevel(m_RunLevel) : StartSavedGame(m_RunLoad)))
                EndRunFailed(kExitCodeRunLoadFailed);
            else if (cQVWorld::IsNamedStartCameraMissing())
            {
                std::fprintf(stderr, "Qv: the level has no camera entry named \"%s\" (-camera)\n",
                             cQVWorld::GetStartCameraName().GetText());
                EndRunFailed(kExitCodeRunBadCommandLine);
            }
        }
    }
}

void cQVApplication::EndRunFailed(int32_t exitCode)
{
    if (m_RunFailure != 0)
        return;
    m_RunFailure = exitCode;
    Platform::GetDesktop().PostQuitMessage(exitCode);
}

void cQVApplication::OnFrame()
{
    const bool levelRun = !m_RunLevel.IsEmpty() || !m_RunLoad.IsEmpty();
    // An unattended run's headless sound moves by a fixed frame's time each frame: its capture lasts the
    // frames, whatever the game's speed or pauses did to the game time.
    if (m_RunFrameLimit > 0)
        if (auto* headless = dynamic_cast<cHeadlessSoundDevice*>(cSoundSystem::GetInstance()->GetDevice()))
            headless->AdvanceClock(int64_t(1000.0f / kUnattendedFrameRate));
    if (!m_RunReportEntities.empty())
        NoteRunEntity();
    if (m_RunMultiplayer || m_RunFailure != 0)
        return;
    if (!levelRun)
    {
        ++m_FrontEndFrames;
        return;
    }
    ++m_RunFrames;
    if (m_RunFrameLimit <= 0)
    {
        // With the game time at exit this tells how far the real clock took the game.
        if (m_RunFrames == 1)
        {
            std::printf("Qv: play began at game time %.2f s\n", double(GetTimeManager()->GetTime(kGameLogicDomain)));
            std::fflush(stdout);
        }
        return;
    }
    if (std::find(m_RunSaveAt.begin(), m_RunSaveAt.end(), m_RunFrames) != m_RunSaveAt.end())
    {
        cQVGame* game = cQVGame::GetInstance();
        cString name;
        name.Format("frame %d", int(m_RunFrames));
        if (!game->SaveGame(name, kSavePlayer))
        {
            std::fprintf(stderr, "Qv: the game cannot be saved after frame %d: %s\n", int(m_RunFrames),
                         GetLastSaveGameError().GetText());
            EndRunFailed(kExitCodeRunSaveFailed);
            return;
        }
        cString saved;
        for (const sSaveRecord& record : ScanSaveGames())
            if (record.SaveName == name)
                saved = cString(kSaveFolder) + record.FileName;
        std::printf("Qv: saved frame %d to %s\n", int(m_RunFrames), saved.GetText());
        std::fflush(stdout);
    }
    if (m_RunFrames != m_RunFrameLimit)
        return;
    if (cWorld::GetCurrent() == nullptr && m_WorldChecksumReported)
        return;
    ReportWorldChecksum();
}

void cQVApplication::ReportWorldChecksum()
{
    m_WorldChecksumReported = true;
    auto* world = dynamic_cast<cQVWorld*>(cWorld::GetCurrent());
    const int32_t entities = world != nullptr && world->GetRegistry() != nullptr ? world->GetRegistry()->GetCount() : 0;
    std::printf("Qv: world checksum %08X after %d frames, %d entities, game time %.2f s\n",
                world != nullptr ? world->ComputeChecksum() : 0u, m_RunFrames, entities,
                double(GetTimeManager()->GetTime(kGameLogicDomain)));
    if (world != nullptr)
    {
        int32_t all[8];
        int32_t alive[8];
        world->CountUnits(all, alive);
        std::string tally;
        for (int32_t team = 0; team < 8; ++team)
            if (all[team] > 0)
                tally += " team " + std::to_string(team) + " " + std::to_string(alive[team]) + "/" + std::to_string(all[team]);
        if (!tally.empty())
            std::printf("Qv: units alive:%s\n", tally.c_str());
    }
    PrintMessageLines();
    std::fflush(stdout);
}
