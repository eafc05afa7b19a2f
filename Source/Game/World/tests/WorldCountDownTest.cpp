/*
 * Runs the mission countdown through its three holders: the world that keeps the seconds, the
 * cCountDown that the interface points at, and the text widget on the HUD screen. The tests write
 * a time through the countdown or through the world and read the result back from the other two.
 * Time moves only when Frames steps the time manager, and at the fixed rate of 10 one frame is a
 * tenth of a second. The last test leaves the countdown aside and follows the message panel's
 * events to the messages the world sends for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/tests/MessageTestSupport.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
using cCountingListener = MessageTest::cMessageCounter;

class WorldCountDown : public WorldTest::cWorldTest
{
protected:
    // The level must exist before the world can be fetched, and the fixed rate is set last, so the
    // tests start from a ready level and step it by 0.1 seconds a frame.
    void SetUp() override
    {
        cWorldTest::SetUp();
        m_Game = cQVGame::GetInstance();
        m_Game->Start();
        m_Game->NewLevel();
        m_World = dynamic_cast<cQVWorld*>(m_Game->GetWorld());
        ASSERT_NE(m_World, nullptr);
        GetTimeManager()->SetFixedRate(10.0f);
    }
    void TearDown() override
    {
        // The interface only borrows the countdown, which m_CountDown owns until the fixture
        // itself is destroyed. The pointer is cleared before the base fixture takes the rest down.
        m_Interface.countDown = nullptr;
        cWorldTest::TearDown();
    }

    // The interface's countdown, as the in-game interface makes it.
    cCountDown& MakeCountDown()
    {
        // -1 stands for no countdown, so the text stays hidden until a time is set.
        m_CountDown = std::make_unique<cCountDown>(kCountDownWidget, -1);
        m_Interface.countDown = m_CountDown.get();
        return *m_CountDown;
    }
    static cVitrelText* Text() { return FindTextWidget(kHudScreen, kCountDownWidget); }
    static cString Shown() { return cString(Text()->GetText()); }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            GetTimeManager()->Update();
    }
    void ListenToEnd(cCountingListener& listener)
    {
        // The filter names the sender's class and the message but no single object, so tests that
        // care who sent it check lastSender themselves.
        GetMessageManager()->AddListener(cMessageListener::Make<&cCountingListener::OnMessage>(
            &listener, cMessageListener::kFilterType, nullptr, int32_t(cCountDown::GetClassDescriptor()->GetClassId()),
            kCountDownMsgEnded));
    }

    cQVGame* m_Game = nullptr;
    // Belongs to the game and is borrowed here; it stays usable because these tests neither load
    // another level nor destroy the world.
    cQVWorld* m_World = nullptr;
    std::unique_ptr<cCountDown> m_CountDown;
};

TEST_F(WorldCountDown, TheTextShowsMinutesAndSecondsInWhiteAndTurnsRedFromOneMinute)
{
    cCountDown& countDown = MakeCountDown();
    EXPECT_EQ(countDown.GetTextWidget(), Text());
    EXPECT_FALSE(Text()->IsShown()) << "no countdown yet";
    struct Case
    {
        float seconds;
        const char* text;
        uint32_t color;
    };
    // The text drops the fraction while the colour compares the uncut seconds. So 60.5 and 60.0
    // both read 01:00, but only 60.0 is already red.
    const Case kCases[] = {
        {3599.0f, "59:59", kCountDownColor}, {125.0f, "02:05", kCountDownColor}, {60.5f, "01:00", kCountDownColor},
        {60.0f, "01:00", kCountDownLowColor}, {59.9f, "00:59", kCountDownLowColor}, {59.0f, "00:59", kCountDownLowColor},
    };
    for (const Case& c : kCases)
    {
        m_World->SetCountDownSecondsF(c.seconds);
        EXPECT_EQ(Shown(), cString(c.text)) << c.seconds;
        EXPECT_EQ(Text()->GetTextColor(), c.color) << c.seconds;
        EXPECT_TRUE(Text()->IsShown()) << c.seconds;
    }
    // The last case wrote 59.0 to the world alone, yet the countdown object reports it too.
    EXPECT_EQ(countDown.GetCountDown(), 59);
    // The world's own writer may leave the text alone.
    m_World->SetCountDown(30.0f, false);
    // With false as the second argument the text keeps the old 00:59, while the countdown's value
    // follows to 30.
    EXPECT_EQ(Shown(), "00:59");
    EXPECT_EQ(countDown.GetCountDown(), 30);
}

TEST_F(WorldCountDown, ARunningCountDownDropsWithTheGameTimeAndEndsOnceThenFlashes)
{
    cCountDown& countDown = MakeCountDown();
    cCountingListener ended;
    ListenToEnd(ended);
    countDown.Start();
    countDown.SetCountDown(3);
    EXPECT_EQ(Shown(), "00:03");
    float previous = m_World->GetCountDownSecondsF();
    // 25 frames take 2.5 of the 3 seconds, so the end must not have been announced yet.
    for (int32_t frame = 0; frame < 25; ++frame)
    {
        Frames(1);
        const float now = m_World->GetCountDownSecondsF();
        EXPECT_LE(now, previous) << frame;
        EXPECT_GE(now, 0.0f) << frame;
        previous = now;
    }
    // 3 - 25 x 0.1 leaves 0.5; the tolerance is a little more than one frame.
    EXPECT_NEAR(m_World->GetCountDownSecondsF(), 0.5f, 0.11f);
    EXPECT_EQ(ended.count, 0);
    // Ten more frames would carry the time to -0.5. It has to stop at exactly zero, because
    // negative values mean no countdown.
    Frames(10);
    EXPECT_EQ(m_World->GetCountDownSecondsF(), 0.0f);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(ended.lastValue, 666.666f);
    EXPECT_EQ(ended.lastSender, &countDown);

    // Four changes per second of "AnimLogic", and no second end.
    int32_t changes = 0;
    bool shown = Text()->IsShown();
    // 20 frames are two seconds, so about eight changes are due. The bounds of 7 and 9 allow for
    // where in its period the blinking starts.
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        Frames(1);
        if (Text()->IsShown() != shown)
            ++changes;
        shown = Text()->IsShown();
    }
    EXPECT_GE(changes, 7);
    EXPECT_LE(changes, 9);
    EXPECT_EQ(ended.count, 1);
}

TEST_F(WorldCountDown, NoCountDownHidesTheTextAndStopsBothTimers)
{
    cCountDown& countDown = MakeCountDown();
    countDown.Start();
    countDown.SetCountDown(1);
    // One second runs out after ten frames, and the other five reach into the blinking, so the
    // following -1 has both the countdown and the blinking to stop.
    Frames(15);
    ASSERT_EQ(m_World->GetCountDownSecondsF(), 0.0f);
    countDown.SetCountDown(-1);
    EXPECT_FALSE(Text()->IsShown());
    Frames(10);
    EXPECT_FALSE(Text()->IsShown()) << "the blinking stopped";
    // The value rests at -1 over the ten frames instead of being counted down further.
    EXPECT_EQ(m_World->GetCountDownSecondsF(), -1.0f);
}

TEST_F(WorldCountDown, ACountDownSetBeforeStartIsShownButRunsOnlyAfterStart)
{
    cCountDown& countDown = MakeCountDown();
    countDown.SetCountDown(90);
    EXPECT_TRUE(Text()->IsShown());
    EXPECT_EQ(Shown(), "01:30");
    Frames(20);
    // Compared exactly, as nothing at all may be taken off before Start.
    EXPECT_EQ(m_World->GetCountDownSecondsF(), 90.0f);
    countDown.Start();
    Frames(20);
    EXPECT_NEAR(m_World->GetCountDownSecondsF(), 88.0f, 0.11f);
    countDown.Stop();
    // After Stop the same 20 frames that took two seconds before must take nothing.
    Frames(20);
    EXPECT_NEAR(m_World->GetCountDownSecondsF(), 88.0f, 0.11f);
}

TEST_F(WorldCountDown, ThePausedGameStopsTheCountDown)
{
    cCountDown& countDown = MakeCountDown();
    countDown.Start();
    countDown.SetCountDown(10);
    m_Game->PauseGame(true, false);
    Frames(20);
    // Exact again: the frames still run while the game is paused, but the countdown must not lose
    // a fraction.
    EXPECT_EQ(m_World->GetCountDownSecondsF(), 10.0f);
    m_Game->PauseGame(false, false);
    Frames(10);
    EXPECT_LT(m_World->GetCountDownSecondsF(), 10.0f);
}

TEST_F(WorldCountDown, AHiddenCountDownStaysHiddenUntilShownAgain)
{
    cCountDown& countDown = MakeCountDown();
    countDown.SetCountDown(45);
    countDown.SetVisible(false);
    EXPECT_FALSE(Text()->IsShown());
    // A new time written through the world must not bring the hidden text back, and it must not be
    // lost either: 00:44 appears once the countdown is visible again.
    m_World->SetCountDownSecondsF(44.0f);
    EXPECT_FALSE(Text()->IsShown());
    countDown.SetVisible(true);
    EXPECT_TRUE(Text()->IsShown());
    EXPECT_EQ(Shown(), "00:44");
}

TEST_F(WorldCountDown, TheMessagePanelsEventsBecomeTheWorldsMessages)
{
    std::filesystem::create_directories("Inf");
    WorkFolderTest::WriteCrLfFile("Inf/messages.inf", "[Start]\n{\n\tText = \"#iSTART#\"\n}\n");
    cCountingListener ok;
    cCountingListener finished;
    // Both listeners accept only the world's class as sender, so a message sent by the panel or
    // its button would not be counted.
    const int32_t worldClass = int32_t(cQVWorld::GetClassDescriptor()->GetClassId());
    GetMessageManager()->AddListener(cMessageListener::Make<&cCountingListener::OnMessage>(
        &ok, cMessageListener::kFilterType, nullptr, worldClass, kQVWorldMsgMessagePanelOk));
    GetMessageManager()->AddListener(cMessageListener::Make<&cCountingListener::OnMessage>(
        &finished, cMessageListener::kFilterType, nullptr, worldClass, kQVWorldMsgMessagePanelSpeechFinished));
    cHUDMessagePanel panel("MsgPanel_BackGround", "MsgPanel_Image", "MsgPanel_Text", "MsgPanel_Button");
    // The button's event goes through the panel to the world, which then sends the message in its
    // own name, as lastSender shows.
    GetInterfaceRoot()->FindWidget(kHudScreen, "MsgPanel_Button")->GetEvents().FireEventToListeners(12);
    EXPECT_EQ(ok.count, 1);
    EXPECT_EQ(ok.lastSender, m_World);
    EXPECT_EQ(ok.lastValue, 666.666f);
    EXPECT_EQ(finished.count, 0);
    // The end of the speech has its own message; the button's event must not have set it off.
    panel.OnSpeechFinished();
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(finished.lastSender, m_World);
}
} // namespace
