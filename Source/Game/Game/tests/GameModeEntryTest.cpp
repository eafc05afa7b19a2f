#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// An editor frame whose current level view looks from a known camera.
class cViewFrame : public cEditorFrameSeam
{
public:
    bool GetCurrentViewCamera(sEditorViewCamera& camera) const override
    {
        // Values that are easy to tell apart, so a field copied to the wrong place shows up in the
        // comparison.
        camera.target = tVec3(40.0f, 50.0f, 2.0f);
        camera.distance = 30.0f;
        camera.rotation = 0.5f;
        camera.pitch = -0.9f;
        return true;
    }
};

cEditorFrameSeam* MakeViewFrame() { return new cViewFrame(); }

// Keeps the message numbers in order of arrival, so one comparison covers how many came, which
// ones and in what sequence.
class cMessageCounter : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

// Copies the texts into standard strings, which the test macros can compare as a whole and print
// on failure.
std::vector<std::string> Names(const tStringArray& array)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < array.GetCount(); ++i)
        out.emplace_back(array[i].GetText());
    return out;
}

std::string Text(const char* screen, const char* widget)
{
    // A missing widget gives a marker of its own, so it cannot be mistaken for a widget with empty
    // text.
    if (GetInterfaceRoot()->FindWidget(screen, widget) == nullptr)
        return "<none>";
    return GetWidgetText(screen, widget).GetText();
}

class GameModeEntry : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        // The setters get the addresses of fixture members. TearDown resets them to null before
        // those members are destroyed.
        SetMenuScreens(&m_Screens);
        SetMultiplayerManager(&m_Multiplayer);
    }
    void TearDown() override
    {
        SetGameStartOptions(nullptr);
        SetMenuScreens(nullptr);
        SetMultiplayerManager(nullptr);
        cGameTest::TearDown();
    }
    cQVGame* Game() { return cQVGame::GetInstance(); }
    // The name must belong to an existing screen, because the lookup result is used directly.
    bool ScreenActive(const char* name) { return GetInterfaceRoot()->FindScreen(name)->IsActive(); }

    cMenuScreensSeam m_Screens;
    cMultiplayerManagerSeam m_Multiplayer;
    cGameStartOptions m_Options;
};

TEST_F(GameModeEntry, HostAndClientFromTheCommandLineStartInOneEntryAndOnlyOnce)
{
    m_Options.host = true;
    m_Options.client = true;
    m_Options.playerName = "Ann";
    m_Options.serverAddress = (10u << 24) | (0u << 16) | (1u << 8) | 2u;
    SetGameStartOptions(&m_Options);
    Game()->Enter(cString());

    EXPECT_EQ(Names(m_Screens.calls), (std::vector<std::string>{"StartServer Qvandor/", "JoinGame 10.0.1.2"}));
    EXPECT_EQ(Text("StartServerDialog", "GameName"), "Qvandor");
    EXPECT_EQ(Text("JoinGameDialog", "IPAddress"), "10.0.1.2");
    EXPECT_FALSE(ScreenActive("MainMenu"));
    EXPECT_TRUE(ScreenActive("JoinGameDialog"));
    EXPECT_EQ(ReadProfileText(ProfileKeys::kUserName), "Ann");
    EXPECT_EQ(Names(m_Multiplayer.startedNames), (std::vector<std::string>{"Ann"}));
    // The entry clears both requests in the caller's options, and this is what keeps the second
    // entry below from starting them again.
    EXPECT_FALSE(m_Options.host);
    EXPECT_FALSE(m_Options.client);

    Game()->Leave();
    Game()->Enter(cString());
    // Two calls from the first entry plus one from Leave make three; the second entry adds none.
    EXPECT_EQ(m_Screens.calls.GetCount(), 3); // the leave only
    EXPECT_EQ(m_Multiplayer.startedNames.GetCount(), 1);
}

TEST_F(GameModeEntry, AClientWithoutANameJoinsUnderTheStoredNameOrNone)
{
    struct sCase
    {
        const char* stored;
        const char* joinsAs;
    };
    // The case without a stored name has to run first, because the name written for the second
    // case stays in the profile.
    for (const sCase& c : {sCase{nullptr, ""}, sCase{"Bob", "Bob"}})
    {
        SCOPED_TRACE(c.joinsAs);
        if (c.stored != nullptr)
            WriteProfileText(ProfileKeys::kUserName, c.stored);
        m_Multiplayer.startedNames.SetCount(0);
        // The previous round's entry cleared the client request, so the options are filled afresh.
        m_Options = cGameStartOptions();
        m_Options.client = true;
        // The bytes C0, A8, 00 and 01 are 192, 168, 0 and 1.
        m_Options.serverAddress = 0xC0A80001u;
        SetGameStartOptions(&m_Options);
        Game()->Enter(cString());
        Game()->Leave();
        EXPECT_EQ(Names(m_Multiplayer.startedNames), (std::vector<std::string>{c.joinsAs}));
        EXPECT_EQ(Text("JoinGameDialog", "IPAddress"), "192.168.0.1");
        // Only the first call is compared, since Leave has already added its own behind it.
        EXPECT_EQ(Names(m_Screens.calls).at(0), "JoinGame 192.168.0.1");
        m_Screens.calls.SetCount(0);
    }
    EXPECT_EQ(ReadProfileText(ProfileKeys::kUserName), "Bob");
}

TEST_F(GameModeEntry, EnteringAgainAnnouncesTheUnchangedStateAgain)
{
    // The state is set before the listener is added, so this change is not among the recorded
    // numbers.
    Game()->SetGameState(1);
    cMessageCounter counter;
    GetMessageManager()->AddListener(cMessageListener::Make<&cMessageCounter::OnMessage>(
        &counter, cMessageListener::kFilterSender, Game(), 0, 0));
    Game()->Enter(cString());
    Game()->Leave();
    Game()->Enter(cString());
    // Two entries give two equal runs of 1, 2, 0, although the state is 1 throughout.
    EXPECT_EQ(counter.numbers, (std::vector<int32_t>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Game()->GetGameState(), 1);
}

TEST_F(GameModeEntry, TheFirstEntryStartsTheViewAtTheEditorsCameraAndALaterOneLeavesItAlone)
{
    // The factory is global, so the previous one is kept and put back at the end of the test.
    const tEditorFrameFactory previous = SetLevelEditorFrameFactory(&MakeViewFrame);
    Game()->NewLevel();
    cCameraController* controller = Game()->GetWorld()->GetCameraCtrl();
    ASSERT_NE(controller, nullptr);
    // The editor's view has no roll, so the controller's own value must survive the entry.
    const float roll = controller->GetTargetState().m_nRoll;
    Game()->Enter(cString());
    // Both states are checked: if only the target were set, the camera would still have to travel
    // there from its old place.
    for (const cCameraState* state : {&controller->GetTargetState(), &controller->GetActualState()})
    {
        EXPECT_EQ(state->m_cTarget.x, 40.0f);
        EXPECT_EQ(state->m_cTarget.y, 50.0f);
        EXPECT_EQ(state->m_nDistance, 30.0f);
        EXPECT_EQ(state->m_nRotate, 0.5f);
        EXPECT_EQ(state->m_nPitch, -0.9f);
        EXPECT_EQ(state->m_nRoll, roll);
    }
    EXPECT_TRUE(controller->IsActive());
    EXPECT_TRUE(Game()->GetWorld()->IsGameStarted());

    // Once the game has started, the editor's view no longer moves the game camera.
    Game()->Leave();
    // Target and actual position differ on purpose. The second entry must neither take the
    // editor's camera again nor align the two, so 7 and 6 both have to remain.
    controller->GetTargetState().m_cTarget = tVec3(7.0f, 8.0f, 0.0f);
    controller->GetActualState().m_cTarget = tVec3(6.0f, 6.0f, 0.0f);
    Game()->Enter(cString());
    EXPECT_EQ(controller->GetTargetState().m_cTarget.x, 7.0f);
    EXPECT_EQ(controller->GetActualState().m_cTarget.x, 6.0f);
    Game()->Leave();
    SetLevelEditorFrameFactory(previous);
}

TEST_F(GameModeEntry, WithoutAnEditorViewTheCameraIsStillSwitchedOnAndAligned)
{
    Game()->NewLevel();
    cCameraController* controller = Game()->GetWorld()->GetCameraCtrl();
    controller->GetTargetState().m_cTarget = tVec3(3.0f, 4.0f, 0.0f);
    controller->GetActualState().m_cTarget = tVec3(9.0f, 9.0f, 0.0f);
    Game()->Enter(cString());
    EXPECT_TRUE(controller->IsActive());
    // With no editor view to copy, the actual state jumps to the existing target, from 9, 9 to 3,
    // 4.
    EXPECT_EQ(controller->GetActualState().m_cTarget.x, 3.0f);
    EXPECT_EQ(controller->GetActualState().m_cTarget.y, 4.0f);
    Game()->Leave();
}

TEST_F(GameModeEntry, EnteringRunsTheGameTimeAndTheEffectsAndLeavingStopsThemAndHidesTheView)
{
    cScheduler* scheduler = GetTimeManager();
    Game()->NewLevel();
    cEffectServer* effects = cEffectServer::GetInstance();
    auto* effectBase = new cEffectBase("Impact");
    effects->AddEffectBase(effectBase);
    // The test owns the effect, so it can still be inspected after Leave has removed it from the
    // server's live list.
    std::unique_ptr<cEffect> live(effectBase->CreateEffect());

    // Five updates at this rate advance the time by about half a second, which makes the clock
    // check after the second entry meaningful: a clock restarted at zero would fail it.
    scheduler->SetFixedRate(10.0f);
    Game()->Enter(cString());
    EXPECT_FALSE(scheduler->IsPaused(kGameLogicDomain));
    EXPECT_FALSE(scheduler->IsPaused(kGameLogicConstDomain));
    EXPECT_EQ(effects->GetEffectPriority(), kInGameEffectPriority);
    EXPECT_TRUE(ScreenActive("MainViewport"));
    // Without an effect known to be live, the empty list after Leave would prove nothing.
    ASSERT_TRUE(effects->AddEffect(live.get()));
    for (int i = 0; i < 5; ++i)
        scheduler->Update();

    Game()->Leave();
    EXPECT_TRUE(effects->GetLiveEffects().IsEmpty());
    EXPECT_FALSE(live->IsActive());
    EXPECT_FALSE(ScreenActive("MainViewport"));
    EXPECT_EQ(Names(m_Screens.calls), (std::vector<std::string>{"LeaveInterfaceMode"}));
    EXPECT_FALSE(Game()->GetWorld()->IsActive());

    // The effects' clock starts from the animation time of the entry.
    Game()->Enter(cString());
    EXPECT_EQ(effects->GetClock(), scheduler->GetTime(kAnimLogicDomain));
    EXPECT_GT(effects->GetClock(), 0.0f);
    EXPECT_TRUE(Game()->GetWorld()->IsActive());
    Game()->Leave();
    scheduler->SetFixedRate(0.0f);
}

TEST_F(GameModeEntry, ServerAddressesAreWrittenMostSignificantByteFirst)
{
    // Zero bytes are still written, so an address of 0 has all four parts.
    EXPECT_EQ(FormatServerAddress(0), "0.0.0.0");
    EXPECT_EQ(FormatServerAddress(0xFFFFFFFFu), "255.255.255.255");
    // 7F is 127 and comes from the highest byte; the opposite byte order would give 1.0.0.127.
    EXPECT_EQ(FormatServerAddress(0x7F000001u), "127.0.0.1");
}
} // namespace
