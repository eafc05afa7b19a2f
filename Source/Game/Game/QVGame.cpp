/*
 * Runs the application-wide state of the game: its one instance, its clock speed and pauses, its
 * state announcements, its current game mode and the objects it owns for the interface.
 * GetInstance builds the object on first use, and the constructor prepares the pause reason, the
 * sound and the interface root. Speed and pause requests end at the scheduler's two game-logic
 * time domains, where several flags decide together whether time runs. State changes and pauses
 * can be asked for again from inside their own notifications, so both keep one pending request and
 * carry it out afterwards.
 */
#include "Source/Game/Game/QVGame.h"

#include "Source/Game/Game/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Source/Game/Game/SampleShowcase.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Platform/Ui/Process.h"

namespace
{
cQVGame* g_QVGame = nullptr;

// Sound groups 1 to 7 are those of a running game.
// The in-game states: leaving them for any other stops the game's sounds.
constexpr int32_t kGameStateReserved = 4;
constexpr int32_t kGameStateMenus = 0;
constexpr int32_t kGameStateStartMenu = 2;

constexpr const char* kAnyFileFilter = "All Files (*.*)|*.*||";
// Screenshot numbers are formatted with three digits; past them the names would stop being in order.
constexpr int32_t kMaxScreenshotNumber = 999;

// Run from the exit list. The destructor clears g_QVGame itself, so when the game was already
// deleted elsewhere this deletes null, which does nothing.
void DestroyQVGame()
{
    delete g_QVGame;
    g_QVGame = nullptr;
}

// Moving between the two in-game states counts as staying in the game; AnnounceGameState relies on
// this to keep sounds running.
bool IsInGameState(int32_t state)
{
    return state == kGameStatePlaying || state == kGameStateReserved;
}
} // namespace

void cQVGame::DescribeClass(cClassDescriptor& descriptor)
{
    using G = cQVGame;
    // Properties write through the setters, so setting this one also makes the effect server load
    // the named file.
    descriptor.AddProperty(cProperty::InitString<&G::GetEffectDataBase, &G::SetEffectDataBase>("EffectDataBase"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kAnyFileFilter));
    descriptor.AddProperty(cProperty::InitFloat<&G::GetMaxHP, &G::SetMaxHP>("MaxHP"));
    descriptor.AddProperty(cProperty::InitFloat<&G::GetMaxSpeed, &G::SetMaxSpeed>("MaxSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&G::GetMaxDetection, &G::SetMaxDetection>("MaxDetection"));
    descriptor.AddProperty(cProperty::InitFloat<&G::GetMaxArmor, &G::SetMaxArmor>("MaxArmor"));
    descriptor.AddProperty(cProperty::InitFloat<&G::GetMaxAccuracy, &G::SetMaxAccuracy>("MaxAccuracy"));
    descriptor.AddProperty(cProperty::InitFloat<&G::GetMaxDamage, &G::SetMaxDamage>("MaxDamage"));
    // These two write only the flags: neither the time domains nor the pause text follow, as they
    // do in PauseGame and PauseForInterface.
    descriptor.AddProperty(cProperty::InitBool<&G::GetPaused, &G::SetPaused>("Paused"));
    descriptor.AddProperty(cProperty::InitBool<&G::GetGUIPaused, &G::SetGUIPaused>("GUIPaused"));
    // The markers and icons exist before the game's data is read into them.
    auto embedded = [&](cProperty* property) { property->SetAttribute(kAttributeFillInPlace, new cAttribute); };
    embedded(descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetRangeSight, &G::SetRangeSight>("RangeSight")));
    embedded(descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetRangePrimary, &G::SetRangePrimary>("RangePrimary")));
    embedded(
        descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetRangeSecondary, &G::SetRangeSecondary>("RangeSecondary")));
    embedded(descriptor.AddProperty(
        cProperty::InitObjectPtr<&G::GetRangeHealRepair, &G::SetRangeHealRepair>("RangeHealRepair")));
    embedded(descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetRangeSapper, &G::SetRangeSapper>("RangeSapper")));
    embedded(descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetIconMove, &G::SetIconMove>("IconMove")));
    embedded(descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetIconAttack, &G::SetIconAttack>("IconAttack")));
    embedded(
        descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetIconAirStrike, &G::SetIconAirStrike>("IconAirStrike")));
    embedded(descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetIconRecon, &G::SetIconRecon>("IconRecon")));
    embedded(
        descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetIconArtillery, &G::SetIconArtillery>("IconArtillery")));
    embedded(descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetMoveTarget, &G::SetMoveTarget>("MoveTarget")));
    descriptor.AddProperty(cProperty::InitString<&G::GetMeleeIcon, &G::SetMeleeIcon>("MeleeIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kAnyFileFilter));
    descriptor.AddProperty(cProperty::InitFloat<&G::GetMeleeIconSpeed, &G::SetMeleeIconSpeed>("MeleeIconSpeed"));
    descriptor.AddProperty(cProperty::InitBool<&G::GetMeleeIconFront, &G::SetMeleeIconFront>("MeleeIconFront"));
    // Unlike the markers and icons, this one carries no fill-in-place attribute; its setter takes
    // ownership and deletes the root held before.
    descriptor.AddProperty(cProperty::InitObjectPtr<&G::GetUserInterface, &G::SetUserInterface>("UserInterface"));
}

QV_DEFINE_DESCRIPTOR(cQVGame, cGame, NotCreatable, &cQVGame::DescribeClass)

cQVGame::cQVGame() : m_InputRecording(std::make_unique<cInputRecording>()), m_MeleeIcon(kDefaultMeleeIcon)
{
    cSoundSystem::GetInstance();
    const cGameStartOptions* start = GetGameStartOptions();
    // No options at all, or options naming neither host, client nor start level, lead to the start
    // menu state (2). A single one of the three gives state 0 instead.
    const bool startsInMenus =
        start == nullptr || (!start->host && !start->client && start->startLevel.IsEmpty());
    SetGameState(startsInMenus ? kGameStateStartMenu : kGameStateMenus);

    // Stored directly, since SetDifficulty would write the value just read back to the profile.
    m_Difficulty = ReadProfileInt(ProfileKeys::kDifficulty);

    cScheduler* scheduler = GetTimeManager();
    // ApplyPause later names only the reason, so these two calls settle which time domains a pause
    // stops. They must come before the first pause.
    scheduler->SetPauseReason(kQvPauseBlock, kGameLogicDomain, true);
    scheduler->SetPauseReason(kQvPauseBlock, kGameLogicConstDomain, true);
    // The interface root with its screens (cVitrel::GetOrCreate).
    GetInterfaceRoot();

    cGameSoundSeam* sound = GetGameSound();
    sound->ConfigureGroups();
    sound->LoadMenuMusic();
    sound->ApplyVolumeSettings();

    // The two switches read their float settings differently: this one is on for whatever is not
    // 0, while blood needs exactly 1. A value of 0.5 would turn the first on and leave the second
    // off.
    m_UseOptimized = kUseOptimizedSetting.RegisterAndGet() != 0.0f;
    m_Blood = kBloodSetting.Get() == 1.0f;
}

cQVGame::~cQVGame()
{
    if (m_UserInterface != nullptr)
        m_UserInterface->Delete();
    m_UserInterface = nullptr;
    delete m_GameMode;
    m_GameMode = nullptr;
    // The list holds the addresses of the members, so that the loop can null each pointer as well
    // as delete its object. A new owned marker or icon has to be added here too.
    for (cObject** member : {&m_RangeSight, &m_RangePrimary, &m_RangeSecondary, &m_RangeHealRepair, &m_RangeSapper,
                             &m_IconMove, &m_IconAttack, &m_IconAirStrike, &m_IconRecon, &m_IconArtillery,
                             &m_MoveTarget})
    {
        if (*member != nullptr)
            (*member)->Delete();
        *member = nullptr;
    }
    // Empties the shared movement lists that LoadBaseData fills; they are not a member of this
    // object.
    GetMovementLists()->Clear();
    m_CrewSlotImage2 = nullptr;
    m_CrewSlotImage1 = nullptr;
    // Covers a deletion that does not come through DestroyQVGame: the exit list then finds null,
    // and FindInstance does not hand out a dead object.
    if (g_QVGame == this)
        g_QVGame = nullptr;
}

cQVGame* cQVGame::GetInstance()
{
    if (g_QVGame == nullptr)
    {
        g_QVGame = new cQVGame();
        RegisterAtExit(&DestroyQVGame);
        cGame::SetInstance(g_QVGame);
    }
    return g_QVGame;
}

cQVGame* cQVGame::FindInstance()
{
    return g_QVGame;
}

// Takes ownership of the object and deletes the one held before; null simply empties the member.
void cQVGame::ReplaceOwned(cObject*& member, cObject* object)
{
    // Setting the held object again must do nothing, or it would be deleted and its dangling
    // pointer kept.
    if (object == member)
        return;
    if (member != nullptr)
        member->Delete();
    member = object;
}

void cQVGame::SetUserInterface(cObject* userInterface)
{
    ReplaceOwned(m_UserInterface, userInterface);
}

void cQVGame::LoadBaseData()
{
    GetBaseHolder()->SetEntityBasePath(kEntityBaseFolder);
    GetMovementLists()->LoadFolder(kMovementListFolder);
}

void cQVGame::SetEffectDataBase(cString path)
{
    m_EffectDataBase = path;
    cEffectServer* server = cEffectServer::GetInstance();
    server->LoadEffectFile(path);
    server->ForgetEffectFile();
}

cString cQVGame::TakeScreenshot()
{
    cString name;
    bool free = false;
    // The loop stops as soon as a name is free, before the name is formatted again. With 001 and
    // 002 present, the third pass finds ScreenShot_003.bmp free and that name stays in the
    // variable.
    for (int32_t number = 1; number <= kMaxScreenshotNumber && !free; ++number)
    {
        name.Format("ScreenShot_%03d.bmp", int(number));
        free = !FileExists(name);
    }
    // An earlier screenshot is never written over.
    if (!free)
    {
        LogPrintf(ProgLogChannel, "Screenshot: no free name left up to ScreenShot_%03d.bmp", int(kMaxScreenshotNumber));
        return cString();
    }
    // Without an engine or renderer the call ends like a failed write: a log line and an empty
    // answer.
    cTRender* render = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
    if (render == nullptr || !render->SaveScreenshot(name))
    {
        // The name was free, so whatever a failed write (a full disk) left there is ours.
        if (FileExists(name))
            RemoveFile(name);
        LogPrintf(ProgLogChannel, "Screenshot: %s could not be written", name.GetText());
        return cString();
    }
    GetIngameInterface()->AddMessageLine(cWString(("#iSCREENSHOT_SAVED#: " + name).GetText()));
    return name;
}

void cQVGame::SetDifficulty(int32_t level)
{
    m_Difficulty = level;
    WriteProfileInt(ProfileKeys::kDifficulty, level);
}

void cQVGame::SetGameSpeed(float speed)
{
    // A speed of no number, none or below stops, reverses or floods the clock: kept as it was. The rest
    // is held to what the peers' speed order can give.
    if (!std::isfinite(speed) || speed <= 0.0f)
    {
        Platform::ReportToUser("a game speed of " + std::to_string(double(speed)) + " is refused");
        return;
    }
    // The limits apply to the speed alone, before the multiplier: a request for 10 is stored as 8,
    // one for 0.1 as 0.25. With a multiplier of 2, a speed of 3 runs the domains at 6 times the
    // base.
    m_GameSpeed = std::clamp(speed, kLeastGameSpeed, kMostGameSpeed);
    // Registered here as the world's initialisation does, so a game speed set before any world has a factor.
    const float base = kDefaultGameSpeedSetting.RegisterAndGet();
    const float factor = base * m_SpeedMultiplier * m_GameSpeed;
    cScheduler* scheduler = GetTimeManager();
    for (const char* domain : {kGameLogicDomain, kGameLogicConstDomain})
        if (cVirtualTimeManager* timeDomain = scheduler->FindDomain(domain))
            timeDomain->SetSpeed(factor);
}

// Goes through SetGameSpeed to recompute the factor; the stored speed is already within its limits
// and comes out unchanged.
void cQVGame::SetSpeedMultiplier(float multiplier)
{
    m_SpeedMultiplier = multiplier;
    SetGameSpeed(m_GameSpeed);
}

void cQVGame::TogglePause()
{
    PauseGame(!m_Paused, true);
}

// The player's pause and the interface's share this one reason, so resuming lifts it whoever set
// it. Callers must first check that the other side does not still want time stopped.
void cQVGame::ApplyPause(bool paused)
{
    if (paused)
        GetTimeManager()->Pause(kQvPauseBlock);
    else
        GetTimeManager()->Resume(kQvPauseBlock);
}

void cQVGame::PauseGame(bool paused, bool showText)
{
    // Reached when showing the text or redrawing the minimap asks for another pause change. Only
    // the latest request is kept, and it meets the checks below when it is replayed.
    if (m_ShowingPause)
    {
        m_PausePending = true;
        m_PendingPaused = paused;
        m_PendingShowText = showText;
        return;
    }
    if (m_ScriptPause || paused == m_Paused)
        return;
    // While the interface holds its pause only the flag changes, and PauseForInterface settles the
    // clock on release. In a single-player game, a player who pauses under an open dialog
    // therefore still has time stopped after it closes.
    if (!m_GUIPaused)
        ApplyPause(paused);
    m_Paused = paused;

    m_ShowingPause = true;
    // Resuming passes on the change even when no text was asked for, so a pause text shown earlier
    // does not stay up.
    if (showText || !m_Paused)
        GetIngameInterface()->ShowPauseText(m_Paused);
    if (m_Paused && m_GameMode != nullptr && m_GameMode->HasWorld())
        GetIngameInterface()->RedrawMinimap();
    // Must be cleared before the replay below, or the replayed call would only queue itself again.
    m_ShowingPause = false;

    if (m_PausePending)
    {
        // Cleared before the call, so that a request made during the replay is kept rather than
        // wiped out.
        m_PausePending = false;
        PauseGame(m_PendingPaused, m_PendingShowText);
    }
}

void cQVGame::PauseForInterface(bool blocked)
{
    // Requests are not counted: after two calls with true, a single false releases the pause.
    if (blocked == m_GUIPaused)
        return;
    // A player's pause already holds the clock, so opening or closing a dialog must not touch it;
    // the input and camera changes below still apply.
    if (!m_Paused && !IsMultiplayer())
        ApplyPause(blocked);
    // The game view and its panels stop taking the mouse, and the player's camera stops moving.
    for (const char* name : {"InGameUI", "InGameUI2", "ShortCuts", "MainViewport"})
        if (cVitrelScreen* screen = GetInterfaceRoot()->FindScreen(name))
            screen->SetInputDisabled(blocked);
    cCameraController* camera = GetWorld() != nullptr ? GetWorld()->GetCameraCtrl() : nullptr;
    if (m_GameMode != nullptr && m_GameMode->HasWorld() && camera != nullptr)
        for (const char* name : {"Zoom", "Roll", "Scroll"})
            if (cCameraModifier* modifier = camera->FindNamed(name))
                modifier->SetActive(!blocked);
    m_GUIPaused = blocked;
}

void cQVGame::ScriptPauseGame(int32_t hold, int32_t showText)
{
    // The pause comes before the hold is set, because PauseGame ignores requests while
    // m_ScriptPause is true. For the same reason ScriptResumeGame clears the hold first.
    PauseGame(true, showText != 0);
    if (hold != 0)
        m_ScriptPause = true;
}

void cQVGame::ScriptResumeGame()
{
    m_ScriptPause = false;
    PauseGame(false, true);
}

void cQVGame::SendGameMessage(int32_t number)
{
    cMessageParameter parameter;
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), number, cString(), &parameter);
}

void cQVGame::SetGameState(int32_t state)
{
    // A listener asked for a state during an announcement. If it asks for 0 and then for 2, only 2
    // is announced, once the running change is complete.
    if (m_AnnouncingState)
    {
        m_StatePending = true;
        m_PendingState = state;
        return;
    }
    AnnounceGameState(state);
    // A loop, because listeners of the replayed change may ask again; it ends when an announcement
    // passes without a new request.
    while (m_StatePending)
    {
        m_StatePending = false;
        AnnounceGameState(m_PendingState);
    }
}

void cQVGame::AnnounceGameState(int32_t state)
{
    m_AnnouncingState = true;
    // Sent before the state is stored, so listeners still read the old state from GetGameState.
    SendGameMessage(kQVGameMsgStateLeaving);
    // Compares old and new state, so it has to run before the assignment. Going from 1 to 4 keeps
    // the sounds, going from 1 to 5 stops them.
    if (IsInGameState(m_GameState) && !IsInGameState(state))
        GetGameSound()->StopGameSounds();
    m_GameState = state;
    SendGameMessage(kQVGameMsgStateEntered);
    SendGameMessage(kQVGameMsgStateChanged);
    m_AnnouncingState = false;
}

void cQVGame::SetGameMode(cGameModeSeam* mode)
{
    // Without this test, passing the current mode again would delete it and keep a pointer to it.
    if (mode == m_GameMode)
        return;
    delete m_GameMode;
    m_GameMode = mode;
}

bool cQVGame::IsMultiplayer() const
{
    if (m_GameMode == nullptr)
        return false;
    // The class decides; a stand-in mode of the libraries below the game modes answers for itself.
    static const cClassDescriptor* multiplayer = nullptr;
    // The lookup is repeated until it succeeds, so a call made before the class is registered does
    // not fix the answer for good.
    if (multiplayer == nullptr)
        multiplayer = cClassRegistry::FindClass("cMultiplayer");
    return (multiplayer != nullptr && m_GameMode->GetDescriptor()->IsKindOf(multiplayer)) || m_GameMode->IsMultiplayer();
}

void cQVGame::ShowInterface(int32_t mode, bool withShortCuts, bool withPointer)
{
    // Any value other than 0 and -1 shows the interface; -1 is resolved first, so the code below
    // sees only show or hide.
    if (mode == -1)
        mode = m_InterfaceVisible ? 0 : 1;
    m_InterfaceVisible = mode != 0;
    cIngameInterfaceSeam* ingameInterface = GetIngameInterface();
    ingameInterface->ShowScreens(m_InterfaceVisible, withShortCuts, withPointer);
    // Only hiding with both flags false leaves the actor overlays as they are; hiding with either
    // flag set hides them too.
    if (withShortCuts || withPointer || m_InterfaceVisible)
        ingameInterface->ShowActorOverlays(m_InterfaceVisible);
}

