/*
 * Drives the game object through its public calls and checks the states, pauses, speeds, settings
 * and owned objects that result. The tests share a fixture: Game() hands out the one game
 * instance, a listener records its messages with the state seen at that moment, and recording
 * sound and interface objects count what the game asks of them. Pauses are read back both from the
 * game and from the scheduler's time domains. A test that swaps a local object in for a global one
 * puts the old one or null back at its end. A second fixture adds a running engine for the tooltip
 * check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// Keeps every game message with the state the listener saw.
class cStateListener : public cReferencedObject
{
public:
    // An entry reads "number:state", with the state fetched from the game at the moment of
    // delivery, so "1:2" means that message 1 arrived while the state was still 2.
    void OnMessage(cRoutedMessage* message)
    {
        journal.push_back(std::to_string(message->GetMessageNumber()) + ":" +
                          std::to_string(cQVGame::GetInstance()->GetGameState()));
        // The entry is written before the hook runs, so whatever the hook sets off lands in the
        // journal behind the message that caused it.
        if (onMessage)
            onMessage(message->GetMessageNumber());
    }

    std::vector<std::string> journal;
    // Optional: left empty, the listener just records. The hook gets the message number and may
    // call back into the game.
    std::function<void(int32_t)> onMessage;
};

// Counts how often its timer fires. The tests keep these objects on the stack while the scheduler
// lives on, so the destructor takes their timers off; a timer left behind would call a dead
// object.
class cTick : public cObject
{
public:
    ~cTick() override { GetTimeManager()->RemoveTimers(this); }
    void Tick(float) { ++count; }
    int count = 0;
};

class QVGameTest : public GameTest::cGameTest
{
protected:
    // The filter names the game as the sender. The tests compare the whole journal, so a message
    // from another sender would break them.
    void Listen(cStateListener& listener)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cStateListener::OnMessage>(
            &listener, cMessageListener::kFilterSender, Game(), 0, 0));
    }
    // Some tests call this as a bare statement, to have the game built before the lines that
    // follow.
    cQVGame* Game() { return cQVGame::GetInstance(); }
    // Asks whether the domain stands still, not why, so a game pause, an interface pause and a
    // script pause look the same here.
    bool ReasonPaused() { return GetTimeManager()->IsPaused(kGameLogicDomain); }
};

TEST_F(QVGameTest, ConstructionStartsInTheStartMenuUnlessTheCommandLineAskedForAGame)
{
    struct Case
    {
        bool host;
        bool client;
        const char* startLevel;
        int32_t state;
    };
    // One request is enough to start in state 0 instead of 2, whichever of the three it is: the
    // rows set them one at a time, and the first row sets none.
    const Case cases[] = {
        {false, false, "", 2}, {true, false, "", 0}, {false, true, "", 0}, {false, false, "levels/a.lvl", 0}};
    for (const Case& c : cases)
    {
        cGameStartOptions options;
        options.host = c.host;
        options.client = c.client;
        options.startLevel = c.startLevel;
        SetGameStartOptions(&options);
        // The constructor reads the start options, so they must be set before this line. They are
        // declared ahead of the game and therefore outlive it within the pass.
        cQVGame game;
        EXPECT_EQ(game.GetGameState(), c.state);
        // Takes the pointer back before the local options end. It also leaves the game built after
        // the loop without start options, which is why that one starts in state 2.
        SetGameStartOptions(nullptr);
    }
    cQVGame game;
    EXPECT_EQ(game.GetGameState(), 2);
    EXPECT_EQ(game.GetGameSpeed(), 1.0f);
    EXPECT_EQ(game.GetSpeedMultiplier(), 1.0f);
    EXPECT_EQ(game.GetDifficulty(), 1);
    EXPECT_TRUE(game.GetInterfaceVisible());
    EXPECT_EQ(game.GetMaxHP(), 300.0f);
    EXPECT_EQ(game.GetMaxSpeed(), 20.0f);
    EXPECT_EQ(game.GetMaxDetection(), 100.0f);
    EXPECT_EQ(game.GetMaxArmor(), 20.0f);
    EXPECT_EQ(game.GetMaxAccuracy(), 1000.0f);
    EXPECT_EQ(game.GetMaxDamage(), 1000.0f);
    EXPECT_EQ(game.GetMeleeIcon(), "gfx/gui/3d_icons/melee.bmod");
    EXPECT_EQ(game.GetMeleeIconSpeed(), 3.0f);
    EXPECT_TRUE(game.GetUseOptimized());
    EXPECT_FALSE(game.GetBlood());
    // The lookup comes after the construction because building the game is what has to register
    // the setting. The cast also fails the test if the setting is of another kind.
    auto* useOptimized = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting("World", "UseOptimized"));
    ASSERT_NE(useOptimized, nullptr);
    EXPECT_EQ(useOptimized->GetViewState(), kSettingUser);
    EXPECT_EQ(useOptimized->GetLocalState(), kSettingLocal);
    // This asks which domains answer to the pause block, not whether they are stopped now: game
    // timers do fire on a freshly built game, as the timer test below shows.
    EXPECT_TRUE(GetTimeManager()->FindDomain(kGameLogicConstDomain)->IsPausedBy(kQvPauseBlock));
    EXPECT_TRUE(GetTimeManager()->FindDomain(kGameLogicDomain)->IsPausedBy(kQvPauseBlock));
    EXPECT_FALSE(GetTimeManager()->FindDomain(kAnimLogicDomain)->IsPausedBy(kQvPauseBlock));
}

TEST_F(QVGameTest, DifficultyComesFromTheProfileAndAStoredValueOutOfRangeIsNormal)
{
    // The stored 7 is read as 1 but stays in the profile, so reading does not repair the entry. A
    // later SetDifficulty does write through, and both places then hold 2.
    Profile().WriteInt("Options", "Difficulty", 7);
    EXPECT_EQ(Game()->GetDifficulty(), 1);
    EXPECT_EQ(Profile().GetInt("Options", "Difficulty", 0), 7);
    Game()->SetDifficulty(2);
    EXPECT_EQ(Game()->GetDifficulty(), 2);
    EXPECT_EQ(Profile().GetInt("Options", "Difficulty", 0), 2);
}

TEST_F(QVGameTest, BloodFollowsTheGameLogicSetting)
{
    // Without this setting a new game reports no blood, as the construction test checks, so the
    // true result comes from the value 1 given here.
    GetSettings()->AddNumberSetting("GameLogic", "Blood", 1.0f, kSettingUser, kSettingLocal);
    EXPECT_TRUE(Game()->GetBlood());
}

TEST_F(QVGameTest, AStateChangeIsAnnouncedBeforeAndAfterAndTwiceTheSameStateSendsSixMessages)
{
    cStateListener listener;
    Listen(listener);
    Game()->SetGameState(1);
    Game()->SetGameState(1);
    // The first change sends message 1 with the old state 2, then messages 2 and 0 with the new
    // state 1. Setting 1 again is not skipped: it sends the same three, this time with state 1
    // throughout.
    EXPECT_EQ(listener.journal, (std::vector<std::string>{"1:2", "2:1", "0:1", "1:1", "2:1", "0:1"}));
    EXPECT_EQ(m_Sound.stops, 0);
    // Going from 1 to 4 must leave the sound alone, so that the single stop counted at the end
    // belongs to the change to 0.
    Game()->SetGameState(4);
    EXPECT_EQ(m_Sound.stops, 0);
    // Leaving the game for the menus stops the game's sound groups.
    Game()->SetGameState(0);
    EXPECT_EQ(m_Sound.stops, 1);
}

TEST_F(QVGameTest, AStateChangeAskedForWhileOneIsAnnouncedFollowsItCompletely)
{
    cStateListener listener;
    Listen(listener);
    // The state check makes the hook act once: the game is in state 2 just for the first leaving
    // message, and the second one arrives in state 1.
    listener.onMessage = [&](int32_t number) {
        if (number == kQVGameMsgStateLeaving && Game()->GetGameState() == 2)
            Game()->SetGameState(5);
    };
    Game()->SetGameState(1);
    EXPECT_EQ(Game()->GetGameState(), 5);
    // The request for 5 comes in during "1:2" but waits. The change to 1 first sends its remaining
    // "2:1" and "0:1"; then the second change runs with "1:1", "2:5" and "0:5". Run on the spot,
    // it would have mixed its messages into those of the first, and listeners would see the states
    // out of order.
    EXPECT_EQ(listener.journal, (std::vector<std::string>{"1:2", "2:1", "0:1", "1:1", "2:5", "0:5"}));
}

// The two pauses are separate flags with one shared effect: the domains stand still while at least
// one flag is set. Lifting one pause must not start the game while the other still holds.
TEST_F(QVGameTest, ThePausesCombineOverOneReasonOnBothDomains)
{
    struct Step
    {
        const char* call;
        bool value;
        bool reasonPaused;
        bool paused;
        bool guiPaused;
    };
    // The rows build on each other. After "game on, ui on", row three lifts the game pause: paused
    // becomes false, but the domains stay stopped because the interface pause still holds. Row
    // four lifts that too and the game runs. The second half does the same in the opposite order.
    const Step steps[] = {
        {"game", true, true, true, false},   {"ui", true, true, true, true},   {"game", false, true, false, true},
        {"ui", false, false, false, false}, {"ui", true, true, false, true},  {"game", true, true, true, true},
        {"ui", false, true, true, false},   {"game", false, false, false, false},
    };
    for (const Step& s : steps)
    {
        // Names the step in a failure report, since the checks below are shared by all the rows.
        SCOPED_TRACE(std::string(s.call) + (s.value ? " on" : " off"));
        if (std::string(s.call) == "game")
            Game()->PauseGame(s.value, true);
        else
            Game()->PauseForInterface(s.value);
        EXPECT_EQ(ReasonPaused(), s.reasonPaused);
        EXPECT_EQ(GetTimeManager()->IsPaused(kGameLogicConstDomain), s.reasonPaused);
        // Animation must keep running in either kind of pause.
        EXPECT_FALSE(GetTimeManager()->IsPaused(kAnimLogicDomain));
        EXPECT_EQ(Game()->GetPaused(), s.paused);
        EXPECT_EQ(Game()->GetGUIPaused(), s.guiPaused);
        // The interface's screens of the game view take no mouse while a dialog covers it.
        for (const char* screen : {"InGameUI", "InGameUI2", "ShortCuts", "MainViewport"})
            EXPECT_EQ(GetInterfaceRoot()->FindScreen(screen)->IsInputDisabled(), s.guiPaused) << screen;
        // The minimap is the counterexample: it still takes the mouse while the interface pause
        // blocks the other four screens.
        EXPECT_FALSE(GetInterfaceRoot()->FindScreen("MiniMap")->IsInputDisabled());
    }
}

TEST_F(QVGameTest, AScriptPauseHoldsUntilTheScriptResumes)
{
    // While the script pause holds, neither the toggle nor a direct unpause has an effect.
    // ScriptResumeGame lifts the script pause and the game pause together, so no further unpause
    // is needed.
    Game()->ScriptPauseGame(1, 0);
    EXPECT_TRUE(Game()->GetScriptPause());
    EXPECT_TRUE(ReasonPaused());
    Game()->TogglePause();
    Game()->PauseGame(false, true);
    EXPECT_TRUE(Game()->GetPaused());
    EXPECT_TRUE(ReasonPaused());
    Game()->ScriptResumeGame();
    EXPECT_FALSE(Game()->GetScriptPause());
    EXPECT_FALSE(Game()->GetPaused());
    EXPECT_FALSE(ReasonPaused());
}

TEST_F(QVGameTest, TheInterfacePauseNeverStopsAMultiplayerGame)
{
    // The world's player camera: the three modifiers the interface pause stops, and one it leaves alone.
    Game()->NewLevel();
    cCameraController* camera = Game()->GetWorld()->GetCameraCtrl();
    ASSERT_NE(camera, nullptr);
    const char* const names[] = {"Zoom", "Roll", "Scroll", "KBScroll"};
    // The last two are of the same class, so what decides whether a modifier is stopped is the
    // name it is added under, not its type.
    cCameraModifier* const modifiers[] = {new cZoomCamera(), new cRollCamera(), new cScrollCamera(),
                                          new cScrollCamera()};
    for (size_t i = 0; i < std::size(names); ++i)
    {
        modifiers[i]->SetActive(true);
        camera->AddModifier(names[i], modifiers[i]);
    }
    // Reads the flags in the order of the names, so the fourth value is the one for "KBScroll".
    const auto active = [&] {
        std::vector<bool> flags;
        for (cCameraModifier* modifier : modifiers)
            flags.push_back(modifier->IsActive());
        return flags;
    };

    Game()->SetGameMode(new cGameModeSeam(true, true));
    EXPECT_TRUE(Game()->IsMultiplayer());
    // In a multiplayer game the interface pause still switches off the three camera modifiers, but
    // the time domains go on.
    Game()->PauseForInterface(true);
    EXPECT_FALSE(ReasonPaused());
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false, true}));
    // A game pause ordered while the interface pause is on does not stop the domains, and lifting
    // the interface pause afterwards does not make up for it.
    Game()->PauseGame(true, true);
    EXPECT_FALSE(ReasonPaused());
    Game()->PauseForInterface(false);
    EXPECT_FALSE(ReasonPaused());
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true, true}));
    // The game pause is taken off and ordered anew, now with no interface pause in the way, and
    // this time it stops the multiplayer game.
    Game()->PauseGame(false, true);
    Game()->PauseGame(true, true);
    EXPECT_TRUE(ReasonPaused());
    // Matches the two PauseGame(true, true) calls; the unpause and the interface pauses add no
    // redraw.
    EXPECT_EQ(m_Interface.minimapRedraws, 2);
}

TEST_F(QVGameTest, ThePauseTextShowsOnlyWhenAskedAndAnUnpauseAlwaysHidesIt)
{
    // The second argument asks for the text. With false the game pauses silently, while
    // TogglePause asks for the text by itself. An unpause hides it even when called with false.
    Game()->PauseGame(true, false);
    EXPECT_FALSE(m_Interface.pauseTextVisible);
    Game()->PauseGame(false, false);
    Game()->TogglePause();
    EXPECT_TRUE(m_Interface.pauseTextVisible);
    Game()->PauseGame(false, false);
    EXPECT_FALSE(m_Interface.pauseTextVisible);
}

// The interface turns the pause off again while it is told to show the pause text.
class cUnpausingInterface : public cIngameInterfaceSeam
{
public:
    void ShowPauseText(bool visible) override
    {
        // The base records the visibility first. The unpause below hides the text from inside this
        // call, and recording afterwards would overwrite that with true.
        cIngameInterfaceSeam::ShowPauseText(visible);
        if (visible && unpause)
        {
            // Cleared before the call back into the game, so the interface unpauses a single time
            // and a later pause would stand.
            unpause = false;
            cQVGame::GetInstance()->PauseGame(false, true);
        }
    }
    bool unpause = true;
};

TEST_F(QVGameTest, APauseOrderedWhileThePauseIsAnnouncedLeavesAConsistentState)
{
    cUnpausingInterface ingameInterface;
    SetIngameInterface(&ingameInterface);
    Game()->SetGameMode(new cGameModeSeam(false, true));
    // The unpause runs nested inside this call, from within ShowPauseText. When it returns, the
    // game's flag, the time domain and the text must agree on "not paused"; the outer call must
    // not finish by setting the pause again.
    Game()->PauseGame(true, true);
    EXPECT_FALSE(Game()->GetPaused());
    EXPECT_FALSE(ReasonPaused());
    EXPECT_FALSE(ingameInterface.pauseTextVisible);
    // The later order wins; the paused picture was drawn for the pause that happened.
    EXPECT_EQ(ingameInterface.minimapRedraws, 1);
    // Puts the fixture's interface back before the local one goes out of scope.
    SetIngameInterface(&m_Interface);
}

TEST_F(QVGameTest, TheSpeedIsTheDefaultTimesTheMultiplierTimesTheGameSpeed)
{
    cScheduler* scheduler = GetTimeManager();
    // With the default at 1 the product is 1 * 2 * 0.5 = 1, so a factor left out would show as 0.5
    // or 2.
    Game()->SetGameSpeed(0.5f);
    Game()->SetSpeedMultiplier(2.0f);
    EXPECT_EQ(scheduler->GetSpeed(kGameLogicDomain), 1.0f);
    EXPECT_EQ(scheduler->GetSpeed(kGameLogicConstDomain), 1.0f);
    // Registered with its default before the first use.
    auto* defaultSpeed = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting("GameLogic", "DefaultGameSpeed"));
    ASSERT_NE(defaultSpeed, nullptr);
    EXPECT_EQ(defaultSpeed->GetViewState(), kSettingDeveloper);
    EXPECT_EQ(defaultSpeed->GetLocalState(), kSettingGlobal);
    // The multiplier of 2 from above still holds, so the next speed is 1.5 * 2 * 3 = 9. The
    // animation domain takes no part and stays at 1.
    defaultSpeed->SetValue(1.5f);
    Game()->SetGameSpeed(3.0f);
    EXPECT_EQ(scheduler->GetSpeed(kGameLogicDomain), 9.0f);
    EXPECT_EQ(scheduler->GetSpeed(kGameLogicConstDomain), 9.0f);
    EXPECT_EQ(scheduler->GetSpeed(kAnimLogicDomain), 1.0f);
}

TEST_F(QVGameTest, APausedGameStopsTheGameDomainsTimersOnly)
{
    cScheduler* scheduler = GetTimeManager();
    Game();
    scheduler->SetFixedRate(10.0f);
    cTick game;
    cTick constant;
    cTick animation;
    scheduler->AddTimer(kGameLogicDomain, 1.0f, 0, &game, &cTick::Tick);
    scheduler->AddTimer(kGameLogicConstDomain, 1.0f, 0, &constant, &cTick::Tick);
    scheduler->AddTimer(kAnimLogicDomain, 1.0f, 0, &animation, &cTick::Tick);
    // One update on the running game gives the counts to compare with. They must be above zero, or
    // standing still later would prove nothing.
    scheduler->Update();
    const int gameBefore = game.count;
    const int constantBefore = constant.count;
    const int animationBefore = animation.count;
    EXPECT_GT(gameBefore, 0);
    EXPECT_GT(constantBefore, 0);
    Game()->PauseGame(true, true);
    // Three updates pass during the pause. The two game domains must not fire in them, while the
    // animation timer shows that the scheduler itself went on.
    for (int i = 0; i < 3; ++i)
        scheduler->Update();
    EXPECT_EQ(game.count, gameBefore);
    EXPECT_EQ(constant.count, constantBefore);
    EXPECT_GT(animation.count, animationBefore);
    Game()->PauseGame(false, true);
    scheduler->Update();
    EXPECT_GT(game.count, gameBefore);
}

TEST_F(QVGameTest, TheInterfaceToggleRestoresItsVisibilityAndHidingWithoutFlagsVisitsNoActor)
{
    // -1 flips the current visibility, so the first call hides and the second shows. Hiding this
    // way leaves the shortcuts on and visits no actor; showing again makes one visit.
    Game()->ShowInterface(-1, false, false);
    EXPECT_FALSE(Game()->GetInterfaceVisible());
    EXPECT_FALSE(m_Interface.minimapScreensVisible);
    EXPECT_TRUE(m_Interface.shortCutsVisible);
    EXPECT_EQ(m_Interface.actorVisits, 0);
    Game()->ShowInterface(-1, false, false);
    EXPECT_TRUE(Game()->GetInterfaceVisible());
    EXPECT_EQ(m_Interface.actorVisits, 1);
    // "HideUI" hides everything and tells the actors.
    Game()->ShowInterface(0, true, false);
    EXPECT_FALSE(m_Interface.shortCutsVisible);
    EXPECT_FALSE(m_Interface.pointersVisible);
    EXPECT_EQ(m_Interface.actorVisits, 2);
    EXPECT_FALSE(m_Interface.actorOverlaysVisible);
}
TEST_F(QVGameTest, TheGameWritesItsSettingsInTheirOrder)
{
    Game()->SetMaxHP(450.0f);
    Game()->SetMeleeIconFront(true);
    cInfFile written;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, Game(), "");
    const std::string text = written.WriteText().GetText();
    // Also demands that the first setting does not stand at the very start of the text, since a
    // position of 0 would not be greater.
    size_t previous = 0;
    // The leading tab ties a match to the start of a name: without it, "Paused = 0" would also be
    // found inside "GUIPaused = 0". MaxHP and MeleeIconFront carry the values set above, the
    // others what a new game starts with.
    for (const char* line : {"\tEffectDataBase = \"\"", "\tMaxHP = 450", "\tMaxSpeed = 20", "\tMaxDetection = 100",
                             "\tMaxArmor = 20", "\tMaxAccuracy = 1000", "\tMaxDamage = 1000", "\tPaused = 0",
                             "\tGUIPaused = 0", "\tMeleeIcon = \"gfx/gui/3d_icons/melee.bmod\"", "\tMeleeIconSpeed = 3",
                             "\tMeleeIconFront = 1"})
    {
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << text;
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    // The descriptor describes the game's properties but cannot be used to make a game.
    EXPECT_FALSE(cQVGame::GetClassDescriptor()->IsCreatable());
}
} // namespace

namespace
{
// A marker of the in-game interface as the game holds it.
class cTestMarker : public cObject
{
public:
    explicit cTestMarker(int* deaths) : m_Deaths(deaths) {}
    // Counts through a pointer because the counter belongs to the test and must outlive the
    // markers.
    ~cTestMarker() override { ++*m_Deaths; }

private:
    int* m_Deaths;
};

TEST_F(QVGameTest, AnObjectPropertyKeepsTheObjectItHoldsAndDestroysTheOneItReplaces)
{
    int deaths = 0;
    auto* first = new cTestMarker(&deaths);
    Game()->SetRangeSight(first);
    // Setting the object already held must be a no-op. Destroying the old value without comparing
    // would leave the game with a dead pointer.
    Game()->SetRangeSight(first);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(Game()->GetRangeSight(), first);
    // The game owns what it is given, so this destroys the first marker, and the pointer to it
    // must not be used from here on.
    Game()->SetRangeSight(new cTestMarker(&deaths));
    EXPECT_EQ(deaths, 1);
    Game()->SetUserInterface(new cTestMarker(&deaths));
    Game()->SetMoveTarget(new cTestMarker(&deaths));
    // The game destroys what it holds.
    cQVGame::GetClassDescriptor();
    // Running the exit functions destroys the game and with it the three markers it still holds:
    // the second range marker, the user interface and the move target. With the one replaced
    // earlier that makes 4.
    RunAtExitFunctions();
    EXPECT_EQ(deaths, 4);
}

TEST_F(QVGameTest, TheObjectPropertiesAreEmbeddedInTheirOrderAndTheInterfaceRootLast)
{
    cClassDescriptor* descriptor = cQVGame::GetClassDescriptor();
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    std::vector<std::string> own;
    bool mine = false;
    // Names ahead of "EffectDataBase" are skipped. From there on the rest is collected to the end,
    // so a property added behind "UserInterface" fails the comparison too.
    for (const cString& name : all)
    {
        mine = mine || name == "EffectDataBase";
        if (mine)
            own.push_back(name.GetText());
    }
    const std::vector<std::string> expected = {
        "EffectDataBase", "MaxHP",          "MaxSpeed",    "MaxDetection",  "MaxArmor",        "MaxAccuracy",
        "MaxDamage",      "Paused",         "GUIPaused",   "RangeSight",    "RangePrimary",    "RangeSecondary",
        "RangeHealRepair", "RangeSapper",   "IconMove",    "IconAttack",    "IconAirStrike",   "IconRecon",
        "IconArtillery",  "MoveTarget",     "MeleeIcon",   "MeleeIconSpeed", "MeleeIconFront", "UserInterface"};
    EXPECT_EQ(own, expected);
    // Indexes 9 to 19 run from "RangeSight" to "MoveTarget" in the list above. A property added or
    // moved there shifts these bounds.
    for (size_t i = 9; i <= 19; ++i)
    {
        cProperty* property = descriptor->FindProperty(expected[i].c_str());
        ASSERT_NE(property, nullptr) << expected[i];
        EXPECT_EQ(property->GetKind(), kPropertyObjectPtr) << expected[i];
        EXPECT_NE(property->GetAttribute(kAttributeFillInPlace), nullptr) << expected[i];
    }
    cProperty* userInterface = descriptor->FindProperty("UserInterface");
    EXPECT_EQ(userInterface->GetKind(), kPropertyObjectPtr);
    // The user interface is an object pointer like the others but lacks the fill-in-place
    // attribute, so it must stay out of the loop above.
    EXPECT_EQ(userInterface->GetAttribute(kAttributeFillInPlace), nullptr);
}

TEST_F(QVGameTest, ConstructionSetsUpTheGameSoundInOrder)
{
    Game();
    // Stops the test here if the count is off, so that the indexing below stays in range.
    ASSERT_EQ(m_Sound.setUp.GetCount(), 3);
    EXPECT_EQ(m_Sound.setUp[0], "groups");
    EXPECT_EQ(m_Sound.setUp[1], "music");
    EXPECT_EQ(m_Sound.setUp[2], "volumes");
}

TEST_F(QVGameTest, TheBaseDataComesFromTheBasesAndMovementsFoldersAndGoesWithTheGame)
{
    cMovementListsSeam lists;
    // Must be in place before LoadBaseData, which loads the movement folder into it.
    SetMovementLists(&lists);
    Game()->LoadBaseData();
    EXPECT_EQ(Game()->GetBaseHolder()->GetEntityBasePath(), "inf/bases/");
    ASSERT_EQ(lists.loadedFolders.GetCount(), 1);
    EXPECT_EQ(lists.loadedFolders[0], "inf/movements/");
    EXPECT_EQ(lists.clears, 0);
    // Destroys the game, which clears the movement lists. The lists have to be still installed at
    // this point for the clear to reach them.
    RunAtExitFunctions();
    EXPECT_EQ(lists.clears, 1);
    SetMovementLists(nullptr);
}

TEST_F(QVGameTest, TheEffectFileIsLoadedEveryTimeItIsSetAlsoTwiceTheSame)
{
    cEffectServer* server = cEffectServer::GetInstance();
    // The same path is given twice on purpose: a setter that skipped an unchanged value would load
    // once.
    Game()->SetEffectDataBase("Gfx/Effects/QV_effects.fx");
    Game()->SetEffectDataBase("Gfx/Effects/QV_effects.fx");
    EXPECT_EQ(server->GetEffectFileLoads(), 2);
    EXPECT_EQ(server->GetEffectFile(), "");
    EXPECT_EQ(Game()->GetEffectDataBase(), "Gfx/Effects/QV_effects.fx");
}
} // namespace

// With a running engine: the tooltip check hangs on the view event of the scene "Pointer", which draws
// a view of its own only where there are engine objects to make it of.
class QVGameWithEngineTest : public QVGameTest
{
protected:
    void SetUp() override
    {
        QVGameTest::SetUp();
        // The drivers are registered before the engine starts, and the object classes and the
        // renderer are set once it exists. A failed check for the engine ends the set-up, and the
        // test body is then not run.
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
    }
    void TearDown() override
    {
        // The exit functions run while the engine is still up, so that the objects they destroy go
        // before it. The order is the reverse of the set-up.
        RunAtExitFunctions();
        StopEngine();
        QVGameTest::TearDown();
    }
};

TEST_F(QVGameWithEngineTest, TheMessageButtonsToolTipShowsAfterSixTenthsOfGuiTimeAlsoWhilePaused)
{
    cInputState input;
    SetInputFeed(&input);
    SetInputQuery(&input);
    cScheduler* scheduler = GetTimeManager();
    // Ten updates a second make one tick 0.1 s, which turns the 0.6 s delay into six ticks.
    scheduler->SetFixedRate(10.0f);
    cVitrel* root = GetInterfaceRoot();
    Game();
    // Only the battle's screens are on, as in the program's battle: without the screens' registry every
    // screen of the layout is, and the front end's menus lie over the view.
    const std::vector<std::string> battleScreens = {"MainViewport", "InGameUI", "InGameUI2", "ShortCuts",
                                                    "MiniMap",      "MiniMapClip", "MiniMapButtonScreen",
                                                    "MainScene2d",  "PointerBack", "Pointer"};
    for (int32_t i = 0; i < root->GetScreenCount(); ++i)
        if (std::find(battleScreens.begin(), battleScreens.end(), root->GetScreen(i)->GetName().GetText()) ==
            battleScreens.end())
            root->GetScreen(i)->DeactivateScreen();
    cVitrelWidget* button = root->FindWidget("InGameUI2", "MsgPanel_Button");
    ASSERT_NE(button, nullptr);
    // A precondition: the button must have a text to show before the wait for it means anything.
    ASSERT_FALSE(button->GetToolTip()->GetText().IsEmpty());
    for (const bool paused : {false, true})
    {
        SCOPED_TRACE(paused ? "paused" : "running");
        Game()->PauseGame(paused, true);
        button->Activate();
        // Takes the mouse off the button first, so that both passes enter it anew and the delay
        // starts from zero.
        input.MouseMove(600, 600);
        root->UpdateHover();
        root->DrawScreens();
        // The desktop's mouse over the button; the frame makes it the widget under the mouse.
        input.MouseMove(120, 50);
        root->UpdateHover();
        root->DrawScreens();
        ASSERT_EQ(root->GetHovered(), button);
        const float start = scheduler->GetTime(kGuiDomain);
        int32_t shownAtTick = 0;
        // Allows two ticks more than expected. A late tooltip then reports 7 or 8, and one that
        // does not come leaves 0.
        for (int32_t tick = 1; tick <= 8 && shownAtTick == 0; ++tick)
        {
            scheduler->Update();
            root->UpdateHover();
            root->DrawScreens();
            if (root->GetShownToolTip() == button)
                shownAtTick = tick;
        }
        EXPECT_EQ(shownAtTick, 6);
        // The tolerance covers the rounding of six added steps of 0.1.
        EXPECT_NEAR(scheduler->GetTime(kGuiDomain) - start, 0.6f, 1e-4f);
        // The pause must still stand as ordered after the ticks: the tooltip runs on GUI time and
        // does not need the game domain.
        EXPECT_EQ(scheduler->IsPaused(kGameLogicDomain), paused);
        // Off the button the tooltip goes: the main view's background is under the mouse there.
        input.MouseMove(600, 600);
        root->UpdateHover();
        EXPECT_EQ(root->GetHovered(), root->FindWidget("MainViewport", "Background"));
    }
    // The second pass left the game paused.
    Game()->PauseGame(false, true);
    // The input object is local, so both global pointers to it are cleared before it goes.
    SetInputFeed(nullptr);
    SetInputQuery(nullptr);
}

// Two rules apply in order. Infinity, NaN and values not above zero are refused, and the old speed
// stays; what is left is held to the range from 0.25 to 8. So 1e30 becomes 8, while infinity
// changes nothing.
TEST_F(QVGameTest, AGameSpeedOfNoNumberOrNotAboveZeroIsRefusedAndTheRestHeldToTheOrdersRange)
{
    struct sCase
    {
        float asked;
        float taken; // after a speed of 2
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const sCase& c : {sCase{inf, 2.0f}, sCase{-inf, 2.0f}, sCase{std::nanf(""), 2.0f}, sCase{0.0f, 2.0f},
                           sCase{-0.0f, 2.0f}, sCase{-1.0f, 2.0f}, sCase{1e30f, 8.0f}, sCase{8.5f, 8.0f},
                           sCase{1e-30f, 0.25f}, sCase{0.1f, 0.25f}, sCase{0.25f, 0.25f}, sCase{3.0f, 3.0f}})
    {
        // Starts each case from 2, so a refused value shows as 2 and not as what the case before
        // left behind.
        Game()->SetGameSpeed(2.0f);
        const float atTwo = GetTimeManager()->GetSpeed(kGameLogicDomain);
        Game()->SetGameSpeed(c.asked);
        EXPECT_EQ(Game()->GetGameSpeed(), c.taken) << c.asked;
        // Compares by ratio, which keeps the default speed and the multiplier out of it: for 8 the
        // domain must run at four times its speed at 2, for 0.25 at an eighth.
        EXPECT_FLOAT_EQ(GetTimeManager()->GetSpeed(kGameLogicDomain), atTwo * c.taken / 2.0f) << c.asked;
    }
    Game()->SetGameSpeed(1.0f);
}
