/*
 * Drives the cut-scene screen through its mode switch, its two key handlers and its timer, and
 * checks what the rest of the game sees of it. The fixture writes a small layout, puts recording
 * seams in place of the interface, the sound and the message text, and builds the screen on top of
 * them. Time passes only through direct ticks, so a bar or a fade moves by a known amount. Game
 * speed, clock speed and interface scales are shared with other tests and therefore have to be put
 * back after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/UI/Dialog/CutScene.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
class CutSceneTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // The scales are global, so a test that changed them and stopped early would otherwise
        // shift the bars measured here.
        VitrelScales() = tVitrelScales{};
        // The layout must hold each screen and widget the tests look up by name, since the helpers
        // use the lookup results without a null check.
        std::string text = Screen("CutScene", "shortcut = TimeWarp, 27\nshortcut = Pause, 80\n" +
                                                  Widget("Kolbasz", "Text", "TwoDArea = 312, 600, 400, 12\n") +
                                                  Widget("Text", "Text", "TwoDArea = 312, 560, 400, 30\n") +
                                                  Widget("PauseText", "Text", "TwoDArea = 412, 300, 200, 30\n") +
                                                  Widget("MainScene2d", "Scene", "Create = 1\n"));
        text += Screen("MainViewport", Widget("MainScene", "Scene", "Create = 1\n"));
        for (const char* screen : {"MiniMap", "InGameUI", "ShortCuts"})
            text += Screen(screen);
        text += Screen("InGameUI2", Widget("SpeedText", "Text", "TwoDArea = 0, 0, 100, 20\n"));
        MakeLayout(text);
        SetIngameInterface(&m_Interface);
        SetGameSound(&m_Sound);
        SetSoundMessageText(&m_SoundMessage);
        // The game object is a singleton and keeps its speeds from test to test; one test below
        // sets the speed to 4.
        cQVGame::GetInstance()->SetGameSpeed(1.0f);
        cQVGame::GetInstance()->SetSpeedMultiplier(1.0f);
        // Made last, when the layout and the three seams it works on are in place.
        m_CutScene = new cCutScene(cString("CutScene"));
    }
    void TearDown() override
    {
        // The mode is ended at once while the seams are still set, because leaving it switches the
        // overlays, the message text and, after a warp, the sound back.
        m_CutScene->SetCutSceneMode(false, true);
        m_CutScene->Delete();
        // TogglePause only flips the state, so without the check it would pause a game that is
        // running.
        if (cQVGame::GetInstance()->GetPaused())
            cQVGame::GetInstance()->TogglePause();
        cQVGame::GetInstance()->SetSpeedMultiplier(1.0f);
        // A pause leaves this clock at 0 and a warp leaves it at 64, and either would distort the
        // next user of the clock.
        GetTimeManager()->SetSpeed(cString(kAnimLogicDomain), 1.0f);
        SetSoundMessageText(nullptr);
        SetGameSound(nullptr);
        SetIngameInterface(nullptr);
        DialogLayoutFixture::TearDown();
    }
    cCutScene& Cut() { return *m_CutScene; }
    static bool Shown() { return ScreenNamed("CutScene")->IsActive(); }
    static bool WidgetShown(const char* screen, const char* widget)
    {
        return cVitrel::Instance()->FindWidget(cString(screen), cString(widget))->IsShown();
    }
    static uint32_t TextAlpha()
    {
        // The alpha is the top byte of the 32-bit colour, so a colour of 0x7F000000 gives 127.
        return dynamic_cast<cVitrelText*>(cVitrel::Instance()->FindWidget(cString("CutScene"), cString("Text")))->GetTextColor() >> 24;
    }
    // Ten units of the bar's height are not counted as rows: a height of 89, the bar fully in,
    // gives 79. The bottom bar is measured from its upper edge to the lower edge at 768, so 768 -
    // 689 gives 79 as well, and one expected number serves both.
    int32_t TopRows() const { return int32_t(m_CutScene->GetTopBar().GetHeight()) - 10; }
    int32_t BottomRows() const { return 768 - int32_t(m_CutScene->GetBottomBar().GetPosition().y); }
    // Steps of the timer as the scheduler would give them.
    void Run(float seconds, float step = 1.0f / 60.0f)
    {
        // Comparing at half a step keeps rounding in the sum from adding or losing a tick: 0.5 s
        // gives 30 ticks and 1/60 s gives exactly one.
        for (float done = 0.0f; done + step * 0.5f < seconds; done += step)
            Cut().Tick(step);
    }

    // Ticks until the skip fade is full (a sum of sixtieths may stop a hair below 1).
    void RunUntilBlack()
    {
        // The limit of 90 ticks is 1.5 s, more than the second a fade needs. A fade that never
        // fills ends the loop here, and the caller's check of the fade then fails instead of the
        // test hanging.
        for (int32_t i = 0; i < 90 && Cut().GetFade() < 1.0f; ++i)
            Cut().Tick(1.0f / 60.0f);
    }

    cIngameInterfaceSeam m_Interface;
    cGameSoundSeam m_Sound;
    cSoundMessageText m_SoundMessage;
    // Held as a plain pointer and released through Delete in TearDown, before the layout it
    // belongs to is destroyed.
    cCutScene* m_CutScene = nullptr;
};
} // namespace

TEST_F(CutSceneTest, SwitchesSlideTheBarsAndTheScreenLeavesOnlyOnceTheyAreOut)
{
    // Each step: '+' on, '*' on at once, '-' off, '/' off at once, 'w' the warp key, a digit that many
    // half-second runs of the timer.
    struct tCase
    {
        const char* name;
        const char* steps;
        // Expected for the top and the bottom bar alike. The rows go from 3 to 79 in two seconds,
        // which is 19 rows for each half second: "+1+" gives 3 + 19 = 22, and "*-1" gives 79 - 19
        // = 60.
        int32_t rows;
        bool shown;
        bool warpAsked;
    };
    const tCase cases[] = {
        {"on starts at 3 rows", "+", 3, true, false},
        {"on at once is fully in", "*", 79, true, false},
        {"a second on changes nothing", "+1+", 22, true, false},
        {"two seconds slide the bars in", "+4", 79, true, false},
        {"off slides them out, then leaves", "*-5", 3, false, false},
        {"off half way stays shown", "*-1", 60, true, false},
        {"off at once leaves in the call", "*/", 3, false, false},
        {"on again while closing keeps the screen and slides back", "*-2+1", 60, true, false},
        {"the warp key while off is ignored", "w", 3, false, false},
        {"the warp key while closing is ignored", "*-w", 79, true, false},
        {"off twice leaves once", "*//", 3, false, false},
        // A close-down while the bars slide out must not leave the game's screens without input.
        {"off at once while closing finishes the closing", "*-1/", 3, false, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The steps share one screen object and run in order, so each acts on the bars wherever
        // the one before left them.
        for (const char* step = c.steps; *step != '\0'; ++step)
            switch (*step)
            {
            case '+': Cut().SetCutSceneMode(true, false); break;
            case '*': Cut().SetCutSceneMode(true, true); break;
            case '-': Cut().SetCutSceneMode(false, false); break;
            case '/': Cut().SetCutSceneMode(false, true); break;
            case 'w': Cut().OnTimeWarp(); break;
            // The digit is turned into its value, so '4' runs 2 s, the full slide. Rows that wait
            // for the screen to leave use '5', half a second more than the slide takes.
            default: Run(0.5f * float(*step - '0')); break;
            }
        EXPECT_EQ(TopRows(), c.rows);
        EXPECT_EQ(BottomRows(), c.rows);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Cut().IsWarpAsked(), c.warpAsked);
        // Each row must begin with the mode off and the screen hidden. The assertion stops the
        // table if that fails, because the rows after it would be measured from a wrong start.
        Cut().SetCutSceneMode(false, true);
        ASSERT_FALSE(Shown());
    }
}

TEST_F(CutSceneTest, OnlyAChangeOfTheModeReseedsTheDecisions)
{
    // Gives the first number that stream 1 yields after a seed, which is the mark by which a
    // reseed is recognised later.
    const auto drawAfterSeed = [](int32_t seed) {
        SeedRandom(1, seed);
        return GetRandomInt(1, 0, 1000000);
    };
    const int32_t first = drawAfterSeed(cCutScene::kSeed);
    // Has to be drawn directly after the first, as it stands for the same stream carried on by one
    // draw.
    const int32_t second = GetRandomInt(1, 0, 1000000);
    // Moves the stream away from the cut scene's seed, so the expected number can come back only
    // if the switch reseeds.
    SeedRandom(1, 777);
    Cut().SetCutSceneMode(true, false);
    EXPECT_EQ(GetRandomInt(1, 0, 1000000), first);
    Cut().SetCutSceneMode(true, true); // unchanged: the stream goes on
    EXPECT_EQ(GetRandomInt(1, 0, 1000000), second);
    // The same trick for the way out: without a new seed here, the draw after switching off could
    // match by mere continuation.
    SeedRandom(1, 777);
    Cut().SetCutSceneMode(false, false);
    EXPECT_EQ(GetRandomInt(1, 0, 1000000), first);
}

TEST_F(CutSceneTest, TheModeTakesTheGamesInputAndGivesItBack)
{
    cQVGame* game = cQVGame::GetInstance();
    // Any speed other than 1 would do; it makes the reset to 1 visible and shows afterwards that 4
    // does not return.
    game->SetGameSpeed(4.0f);
    m_Interface.actorOverlaysVisible = true;
    Cut().SetCutSceneMode(true, false);
    for (const char* screen : {"MainViewport", "MiniMap", "InGameUI", "InGameUI2", "ShortCuts"})
        EXPECT_TRUE(ScreenNamed(screen)->IsInputDisabled()) << screen;
    EXPECT_EQ(game->GetGameSpeed(), 1.0f);
    EXPECT_FALSE(m_Interface.actorOverlaysVisible);
    EXPECT_EQ(m_Interface.soundMessagePlace, 0); // just above the bottom edge
    EXPECT_TRUE(m_SoundMessage.IsCutSceneShown());
    EXPECT_FALSE(WidgetShown("CutScene", "PauseText"));
    EXPECT_EQ(TextAlpha(), 0u);

    // Off at once, so the hand-back can be checked right after the call without running the timer.
    Cut().SetCutSceneMode(false, true);
    for (const char* screen : {"MainViewport", "MiniMap", "InGameUI", "InGameUI2", "ShortCuts"})
        EXPECT_FALSE(ScreenNamed(screen)->IsInputDisabled()) << screen;
    EXPECT_TRUE(m_Interface.actorOverlaysVisible);
    EXPECT_EQ(m_Interface.soundMessagePlace, -1);
    EXPECT_FALSE(m_SoundMessage.IsCutSceneShown());
    EXPECT_EQ(game->GetGameSpeed(), 1.0f) << "the speed chosen before the scene is not restored";
}

TEST_F(CutSceneTest, TheWarpStartsAtFullBlackAndEndsWithTheMode)
{
    cQVGame* game = cQVGame::GetInstance();
    cEffectServer* effects = cEffectServer::GetInstance();
    // A priority other than the 1 used during the warp, so that both the change and the later
    // return to 2 can be told apart.
    effects->SetEffectPriority(2);
    Cut().SetCutSceneMode(true, true);
    Cut().OnTimeWarp();
    // The fade takes one second, so half a second gives 0.5 and a text alpha of about 0.5 x 255 =
    // 127.
    Run(0.5f);
    EXPECT_NEAR(Cut().GetFade(), 0.5f, 1e-4f);
    EXPECT_NEAR(float(TextAlpha()), 127.0f, 1.0f);
    EXPECT_EQ(game->GetSpeedMultiplier(), 1.0f);
    RunUntilBlack();
    ASSERT_EQ(Cut().GetFade(), 1.0f);
    EXPECT_EQ(game->GetSpeedMultiplier(), 1.0f) << "the warp starts on the tick after full black";
    // One tick more, taken with the fade already full, is what starts the warp.
    Run(1.0f / 60.0f);
    EXPECT_EQ(game->GetSpeedMultiplier(), 64.0f);
    EXPECT_EQ(GetTimeManager()->GetSpeed(cString(kAnimLogicDomain)), 64.0f);
    EXPECT_FALSE(WidgetShown("MainViewport", "MainScene"));
    EXPECT_FALSE(m_Sound.soundOn);
    EXPECT_GT(m_Sound.stops, 0);
    EXPECT_EQ(effects->GetEffectPriority(), 1);
    // A further second at full black must neither end the warp nor change its speed.
    Run(1.0f);
    EXPECT_EQ(game->GetSpeedMultiplier(), 64.0f);

    // Off at once during the warp: the step taken at 64 times still empties everything in the call.
    Cut().SetCutSceneMode(false, true);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Cut().GetFade(), 0.0f);
    EXPECT_EQ(Cut().GetLetterbox(), 0.0f);
    EXPECT_FALSE(Cut().IsWarpAsked());
    EXPECT_EQ(game->GetSpeedMultiplier(), 1.0f);
    EXPECT_EQ(GetTimeManager()->GetSpeed(cString(kAnimLogicDomain)), 1.0f);
    EXPECT_TRUE(WidgetShown("MainViewport", "MainScene"));
    EXPECT_TRUE(m_Sound.soundOn);
    EXPECT_EQ(effects->GetEffectPriority(), 2);
}

TEST_F(CutSceneTest, AWarpEndedByTheScriptFadesOutAtNormalSpeed)
{
    cQVGame* game = cQVGame::GetInstance();
    Cut().SetCutSceneMode(true, true);
    Cut().OnTimeWarp();
    // One second fills the fade and the next tick starts the warp; the remaining ticks are slack
    // for rounding.
    Run(1.2f);
    ASSERT_EQ(game->GetSpeedMultiplier(), 64.0f);
    Cut().SetCutSceneMode(false, false);
    // The switch's own tick of 0 ends the warp; the fade has not moved yet.
    EXPECT_EQ(game->GetSpeedMultiplier(), 1.0f);
    EXPECT_EQ(GetTimeManager()->GetSpeed(cString(kAnimLogicDomain)), 1.0f);
    EXPECT_EQ(Cut().GetFade(), 1.0f);
    EXPECT_TRUE(m_Sound.soundOn);
    Run(1.0f / 60.0f);
    EXPECT_LT(Cut().GetFade(), 1.0f);
    // Together with the tick before it this is a little over the one second the fade needs to
    // empty.
    Run(1.0f);
    EXPECT_EQ(Cut().GetFade(), 0.0f);
    EXPECT_TRUE(Shown()) << "the bars take two seconds";
    // About 2.1 s have now passed since the switch, just beyond the two seconds of the slide.
    Run(1.1f);
    EXPECT_FALSE(Shown());
}

TEST_F(CutSceneTest, OffBeforeFullBlackNeverStartsTheWarp)
{
    cQVGame* game = cQVGame::GetInstance();
    Cut().SetCutSceneMode(true, true);
    Cut().OnTimeWarp();
    Run(0.5f);
    Cut().SetCutSceneMode(false, false);
    // 150 ticks are 2.5 s, enough for the bars to slide out. The speed is checked after every
    // tick, so even a warp lasting a single tick would be caught.
    for (int32_t i = 0; i < 150 && Shown(); ++i)
    {
        Run(1.0f / 60.0f);
        ASSERT_EQ(game->GetSpeedMultiplier(), 1.0f);
    }
    EXPECT_FALSE(Shown());
    EXPECT_EQ(TextAlpha(), 0u);
}

TEST_F(CutSceneTest, PauseIsRefusedOnlyOnceTheWarpHasGoneBlack)
{
    cQVGame* game = cQVGame::GetInstance();
    Cut().OnPause(); // the screen is not shown
    EXPECT_FALSE(game->GetPaused());

    Cut().SetCutSceneMode(true, true);
    // With the mode on, each call flips the pause: the first stops the clock at 0, the second sets
    // it back to 1.
    Cut().OnPause();
    EXPECT_TRUE(game->GetPaused());
    EXPECT_EQ(GetTimeManager()->GetSpeed(cString(kAnimLogicDomain)), 0.0f);
    EXPECT_TRUE(WidgetShown("CutScene", "PauseText"));
    Cut().OnPause();
    EXPECT_FALSE(game->GetPaused());
    EXPECT_EQ(GetTimeManager()->GetSpeed(cString(kAnimLogicDomain)), 1.0f);
    EXPECT_FALSE(WidgetShown("CutScene", "PauseText"));

    Cut().OnTimeWarp();
    Run(0.5f);
    Cut().OnPause(); // the fade is still rising
    EXPECT_TRUE(game->GetPaused());
    // Resumes the game, so that the last check starts from a game that is not paused.
    Cut().OnPause();
    RunUntilBlack();
    ASSERT_EQ(Cut().GetFade(), 1.0f);
    // The fade is full but the warp only starts on the next tick, so the refusal already holds at
    // full black and does not wait for the higher speed.
    Cut().OnPause();
    EXPECT_FALSE(game->GetPaused());
}

TEST_F(CutSceneTest, TheProgressBarStartsEmptyEachTimeTheModeGoesOn)
{
    Cut().SetCutSceneMode(true, true);
    Cut().SetProgressSteps(4.0f);
    Cut().AddProgressStep(1.0f);
    // Steps add up: 1 + 2 gives a value of 3 out of 4.
    Cut().AddProgressStep(2.0f);
    EXPECT_EQ(Cut().GetProgressBar().GetValue(), 3.0f);
    EXPECT_EQ(Cut().GetProgressBar().GetMax(), 4.0f);
    EXPECT_EQ(Cut().GetProgressBar().GetPosition().x, 312.0f); // on "Kolbasz"
    EXPECT_EQ(Cut().GetProgressBar().GetWidth(), 400.0f);
    // Off and on again is a real change of the mode, which is what empties the bar.
    Cut().SetCutSceneMode(false, true);
    Cut().SetCutSceneMode(true, false);
    EXPECT_EQ(Cut().GetProgressBar().GetValue(), 0.0f);
}

TEST_F(CutSceneTest, TheScreenAnswersTheGamesCutSceneAndTheKeysReachIt)
{
    EXPECT_EQ(GetCutScene(), m_CutScene);
    // The mode has to be on first, because the warp key is ignored while it is off.
    GetCutScene()->SetCutSceneMode(true, true);
    EXPECT_TRUE(Cut().IsCutSceneMode());
    cVitrelShortcutTable& keys = ScreenNamed("CutScene")->GetShortcuts();
    // Fires the key through the screen's shortcut table instead of calling OnTimeWarp, so the
    // wiring from the key to the handler is tested too.
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        if (keys.GetAt(i)->GetName() == "TimeWarp")
            keys.GetAt(i)->GetHandlers().FireEventToListeners(kDialogShortcut);
    EXPECT_TRUE(Cut().IsWarpAsked());
}

TEST_F(CutSceneTest, TheBarsAreLaidOutOnTheInterfacesScreenWhateverTheWindowsPixels)
{
    // Half of 1024 x 768 in both directions. The scales are set before the mode goes on, so a
    // layout in window pixels would show up as halved numbers below.
    SetVitrelScalesFromScreen(512, 384);
    Cut().SetCutSceneMode(true, true);
    EXPECT_EQ(Cut().GetTopBar().GetHeight(), 89.0f);
    EXPECT_EQ(Cut().GetBottomBar().GetPosition().y, 689.0f);
    // 20 units wider than the 1024 of the interface's screen, and not scaled down with the window.
    EXPECT_EQ(Cut().GetBottomBar().GetWidth(), 1044.0f);
    VitrelScales() = tVitrelScales{};
}
