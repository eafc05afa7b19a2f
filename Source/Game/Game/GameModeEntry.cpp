/*
 * Carries the game into and out of its playing mode. Enter sets up the camera and state, lets the
 * base class enter, shows the viewport, starts the level script, runs a pending command-line start
 * and finally lifts the pause block. Leave stops the script before the base class leaves, then
 * clears the effects and hides the viewport. Menu and multiplayer work goes through two
 * replaceable objects, with defaults made on demand.
 */
#include "Source/Game/Game/GameModeEntry.h"

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"

namespace
{
// The default pointers own their objects, the other two only borrow what was installed.
cMenuScreensSeam* g_DefaultMenuScreens = nullptr;
cMenuScreensSeam* g_MenuScreens = nullptr;
cMultiplayerManagerSeam* g_DefaultMultiplayer = nullptr;
cMultiplayerManagerSeam* g_Multiplayer = nullptr;

constexpr const char* kMainViewportScreen = "MainViewport";
constexpr const char* kMainMenuScreen = "MainMenu";
constexpr const char* kStartServerScreen = "StartServerDialog";
constexpr const char* kJoinGameScreen = "JoinGameDialog";

void DestroyEntryDefaults()
{
    delete g_DefaultMenuScreens;
    g_DefaultMenuScreens = nullptr;
    delete g_DefaultMultiplayer;
    g_DefaultMultiplayer = nullptr;
    // Installed objects are forgotten, not deleted. With the defaults null as well, a later getter
    // builds a new pair.
    g_MenuScreens = nullptr;
    g_Multiplayer = nullptr;
}

void MakeEntryDefaults()
{
    // One pointer answers for both defaults because they are made and deleted together, which also
    // registers the exit function once per pair.
    if (g_DefaultMenuScreens != nullptr)
        return;
    g_DefaultMenuScreens = new cMenuScreensSeam();
    g_DefaultMultiplayer = new cMultiplayerManagerSeam();
    RegisterAtExit(&DestroyEntryDefaults);
}

void SetScreenActive(const char* name, bool active)
{
    if (cVitrelScreen* screen = GetInterfaceRoot()->FindScreen(name))
        screen->SetActive(active);
}

void RememberPlayerName(const cGameStartOptions& options)
{
    // An empty name leaves the one stored in the profile.
    if (!options.playerName.IsEmpty())
        WriteProfileText(ProfileKeys::kUserName, options.playerName);
}

void RunHostStart(cGameStartOptions& options)
{
    // When the manager takes the start over, the menu, the dialog fields and the stored player
    // name stay untouched.
    if (GetMultiplayerManager()->StartFromCommandLine(options))
    {
        options.host = false;
        return;
    }
    SetScreenActive(kMainMenuScreen, false);
    // The fields are filled before StartServer is called, because it takes the name and password
    // from the dialog.
    SetWidgetText(kStartServerScreen, "GameName", kDefaultServerGameName);
    SetWidgetText(kStartServerScreen, "Password", cString());
    RememberPlayerName(options);
    GetMenuScreens()->StartServer();
    options.host = false;
}

void RunClientStart(cGameStartOptions& options)
{
    if (GetMultiplayerManager()->StartFromCommandLine(options))
    {
        options.client = false;
        return;
    }
    SetScreenActive(kMainMenuScreen, false);
    // Written before JoinGame below, which reads the address back from this field.
    SetWidgetText(kJoinGameScreen, "IPAddress", FormatServerAddress(options.serverAddress));
    RememberPlayerName(options);
    GetMultiplayerManager()->Start(ReadProfileText(ProfileKeys::kUserNameAtClientStart));
    SetScreenActive(kJoinGameScreen, true);
    GetMenuScreens()->JoinGame();
    options.client = false;
}

// The level editor's view camera becomes the target, and the view starts there without moving.
void TakeOverEditorCamera(cCameraController& controller)
{
    sEditorViewCamera camera;
    // Without a current editor view the target keeps its values, and the controller is still
    // activated.
    if (GetEditorFrame()->GetCurrentViewCamera(camera))
    {
        cCameraState& target = controller.GetTargetState();
        target.m_cTarget = camera.target;
        target.m_nDistance = camera.distance;
        target.m_nRotate = camera.rotation;
        target.m_nPitch = camera.pitch;
    }
    controller.SetActive(true);
    // Has to follow the writes to the target; copied earlier, the actual state would miss them and
    // differ from the target.
    controller.GetActualState().Assign(controller.GetTargetState());
}
} // namespace

void cMenuScreensSeam::StartServer()
{
    // A game named Alpha without a password is kept as "StartServer Alpha/".
    calls.Add("StartServer " + GetWidgetText(kStartServerScreen, "GameName") + "/" +
              GetWidgetText(kStartServerScreen, "Password"));
}

void cMenuScreensSeam::JoinGame()
{
    calls.Add("JoinGame " + GetWidgetText(kJoinGameScreen, "IPAddress"));
}

cMenuScreensSeam* GetMenuScreens()
{
    // An installed object wins, and then no default is made.
    if (g_MenuScreens != nullptr)
        return g_MenuScreens;
    MakeEntryDefaults();
    return g_DefaultMenuScreens;
}

void SetMenuScreens(cMenuScreensSeam* screens)
{
    g_MenuScreens = screens;
}

cMultiplayerManagerSeam* GetMultiplayerManager()
{
    if (g_Multiplayer != nullptr)
        return g_Multiplayer;
    MakeEntryDefaults();
    return g_DefaultMultiplayer;
}

void SetMultiplayerManager(cMultiplayerManagerSeam* manager)
{
    g_Multiplayer = manager;
}

cString FormatServerAddress(uint32_t address)
{
    cString text;
    // Each shift brings one byte down and the mask drops those above it: 0x01020304 gives 1, 2, 3
    // and 4. The top byte needs no mask, as the shift by 24 leaves only it.
    text.Format("%u.%u.%u.%u", unsigned(address >> 24), unsigned((address >> 16) & 0xFFu),
                unsigned((address >> 8) & 0xFFu), unsigned(address & 0xFFu));
    return text;
}

void cQVGame::Enter(const cString& parameter)
{
    cWorld* world = GetWorld();
    // Only before the game has started: entering again during a running game must not throw away
    // the player's camera.
    if (world != nullptr && !world->IsGameStarted())
        if (cCameraController* controller = world->GetCameraCtrl())
            TakeOverEditorCamera(*controller);

    // The interface root leaves its mode and enters the one of the state again.
    SetGameState(GetGameState());

    cGame::Enter(parameter);

    if (world != nullptr)
    {
        SetScreenActive(kMainViewportScreen, true);
        // A world that does not implement cGameModeWorld is passed over.
        if (auto* gameWorld = dynamic_cast<cGameModeWorld*>(world))
            gameWorld->NotifyLevelScriptStart();
    }

    // The flags are cleared, so the command line's multiplayer start happens once per run.
    if (cGameStartOptions* options = GetGameStartOptions())
    {
        // The two flags are tested independently, so with both set the host start runs first and
        // the client start follows.
        if (options->host)
            RunHostStart(*options);
        if (options->client)
            RunClientStart(*options);
    }

    cEffectServer* effects = cEffectServer::GetInstance();
    effects->SetClock(GetTimeManager()->GetTime(kAnimLogicDomain));
    effects->SetEffectPriority(kInGameEffectPriority);

    // Lifted last, once the world, the start options and the effects are set up.
    GetTimeManager()->Resume(kQvPauseBlock);
}

void cQVGame::Leave()
{
    cWorld* world = GetWorld();
    // The cast of a null world gives null, so leaving without a world skips only this notice.
    if (auto* gameWorld = dynamic_cast<cGameModeWorld*>(world))
        gameWorld->NotifyLevelScriptStop();
    cGame::Leave();
    cEffectServer::GetInstance()->RemoveAllEffects();
    GetMenuScreens()->LeaveInterfaceMode();
    SetScreenActive(kMainViewportScreen, false);
}
