/*
 * Sends mouse messages straight to buttons built from a small layout text and compares the numbers
 * of the events they fire, in firing order, with lists. Make builds the screen and hangs listeners
 * on events 0 to 39 that append to m_Events; sounds reach m_Played through a global pointer. Time
 * stands on a fake clock, and a held button repeats when UpdateStateImage runs, so a test moves
 * the clock and then calls it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"

using VitrelTest::Layout;

namespace
{
// The sound player set in SetUp captures nothing, so it reaches the running test's list through
// this pointer. It is set before the player and cleared after the player is removed.
std::vector<std::string>* g_Played = nullptr;

class VitrelButtonTest : public VitrelTest::cInputFixture
{
protected:
    void SetUp() override
    {
        cInputFixture::SetUp();
        // The calibration waits for the tick to move.
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        m_Root = std::make_unique<cVitrel>();
        g_Played = &m_Played;
        SetVitrelSoundPlayer([](const cString& file) { g_Played->push_back(file.GetText()); });
    }
    void TearDown() override
    {
        SetVitrelSoundPlayer(nullptr);
        g_Played = nullptr;
        m_Screen.reset();
        m_Root.reset();
        cInputFixture::TearDown();
    }
    // keys are extra lines for the button's section, with their line ends. type must name a widget
    // that is a TButton, as the result of the cast is used at once to add the listeners. A new
    // call replaces the screen, so a button from an earlier call must not be used any more.
    template <typename TButton>
    TButton* Make(const std::string& type, const std::string& keys = "")
    {
        m_File = Layout("[S]\n{\n[B]\n{\ntype = " + type + "\nOnClickSound = click.wav\nPressImage = down.tga\n" + keys +
                        "}\n}\n");
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        auto* button = dynamic_cast<TButton*>(m_Screen->FindWidget("B"));
        for (int32_t event = 0; event < 40; ++event)
            button->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return button;
    }
    static cVitrelInputEvent Message(int32_t kind, int32_t button)
    {
        cVitrelInputEvent event;
        event.Kind = kind;
        event.Button = button;
        return event;
    }

    Platform::FakeClock m_Clock;
    std::unique_ptr<cVitrel> m_Root;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    std::vector<int32_t> m_Events;
    std::vector<std::string> m_Played;
};

struct tPressCase
{
    int32_t kind;
    int32_t button;
    std::vector<int32_t> events;
};

TEST_F(VitrelButtonTest, PressReleaseClickAndDoubleClickFireTheirEventsByButton)
{
    // A press fires 5 and 33 and a release 6, then one event by button: 11, 13, 15 or 12, 14, 16
    // for buttons 1, 2 and 4. kVitrelMouseDown uses 8, 10 and 9 instead, out of step with the
    // button numbers, and button 3 adds nothing to its 4.
    const tPressCase cases[] = {
        {kVitrelMousePressed, 1, {5, 33, 11}}, {kVitrelMousePressed, 2, {5, 33, 13}}, {kVitrelMousePressed, 4, {5, 33, 15}},
        {kVitrelMouseReleased, 1, {6, 12}},    {kVitrelMouseReleased, 2, {6, 14}},    {kVitrelMouseReleased, 4, {6, 16}},
        {kVitrelMouseDown, 1, {4, 8}},         {kVitrelMouseDown, 2, {4, 10}},        {kVitrelMouseDown, 4, {4, 9}},
        {kVitrelMouseDown, 3, {4}},            {kVitrelDoubleClick, 1, {17}},
    };
    cVitrelButton* button = Make<cVitrelButton>("Button");
    ASSERT_NE(button, nullptr);
    for (const tPressCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.button));
        m_Events.clear();
        button->OnMouseEvent(Message(c.kind, c.button));
        EXPECT_EQ(m_Events, c.events);
    }
    EXPECT_EQ(m_Played, (std::vector<std::string>{"click.wav", "click.wav", "click.wav"})) << "a sound on every press";
}

TEST_F(VitrelButtonTest, ADisabledButtonIgnoresEveryMessage)
{
    cVitrelButton* button = Make<cVitrelButton>("Button");
    button->SetEnabled(false);
    for (int32_t kind : {kVitrelMouseEntered, kVitrelMousePressed, kVitrelMouseReleased, kVitrelMouseDown})
        button->OnMouseEvent(Message(kind, 1));
    // The messages are dropped before they change any state, so neither hover nor press is left
    // behind.
    EXPECT_TRUE(m_Events.empty());
    EXPECT_FALSE(button->IsMouseOver());
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(VitrelButtonTest, TheShortcutClicksSilentlyWithoutThePressImage)
{
    cVitrelButton* button = Make<cVitrelButton>("Button", "shortcut = Go, 65\n");
    button->UpdateStateImage();
    const int32_t before = button->GetImages().GetCurrentIndex();
    button->Click();
    button->UpdateStateImage();
    // One click goes through press, down and release of button 1, without the 33 that a mouse
    // press adds.
    EXPECT_EQ(m_Events, (std::vector<int32_t>{5, 11, 4, 8, 6, 12}));
    EXPECT_TRUE(m_Played.empty());
    EXPECT_EQ(button->GetImages().GetCurrentIndex(), before);
    // Through the screen's table: pressed, then released.
    m_Events.clear();
    m_Input.KeyDown(65);
    m_Screen->GetShortcuts().Process(2, m_Root->ProcessedShortcuts(), m_Input);
    m_Root->ProcessedShortcuts().clear();
    // Runs the release pass from inside the key-up notification, while KeyUp(65) is still at work.
    // The list of processed shortcuts is emptied after either pass, so the second does not start
    // with what the first put there.
    struct tRelease
    {
        cVitrelScreen* screen;
        cVitrel* root;
        cInputState* input;
        void OnUp(int32_t)
        {
            screen->GetShortcuts().Process(3, root->ProcessedShortcuts(), *input);
            root->ProcessedShortcuts().clear();
        }
    } release{m_Screen.get(), m_Root.get(), &m_Input};
    m_Input.AddListener(kInputStateKeyUp, &release, &tRelease::OnUp);
    m_Input.KeyUp(65);
    // release is a local object, so it must leave the listeners before the test ends.
    m_Input.RemoveListener(kInputStateKeyUp, &release);
    EXPECT_EQ(m_Events, (std::vector<int32_t>{5, 11, 4, 8, 6, 12}));
}

TEST_F(VitrelButtonTest, HeldWithARateTheButtonRepeatsAfterItsDelayCatchingUpLateFrames)
{
    struct tRepeatCase
    {
        float rate;
        float delay;
        std::vector<int32_t> heldMs; // frames at these times after the press
        int32_t repeats;             // event 33 after the press's own
    };
    // A rate of 4 sets repeats 250 ms apart from the delay on: 500, 750 and 1000 make 3 by 1000
    // ms, in one late frame or spread over several. A frame at exactly 500 fires none yet. At rate
    // 10 without a delay, 0, 100 and 200 make 3 by 250 ms; rate 0 does not repeat.
    const tRepeatCase cases[] = {
        {4.0f, 0.5f, {1000}, 3},
        {4.0f, 0.5f, {400, 500}, 0},
        {4.0f, 0.5f, {600, 700, 1000}, 3},
        {0.0f, 0.5f, {5000}, 0},
        {10.0f, 0.0f, {250}, 3},
    };
    for (const tRepeatCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.delay));
        cVitrelButton* button = Make<cVitrelButton>("Button");
        button->SetRepeatRate(c.rate);
        button->SetRepeatDelay(c.delay);
        button->OnMouseEvent(Message(kVitrelMousePressed, 1));
        // Drops the press's own 33, so the count below holds repeats alone.
        m_Events.clear();
        int32_t at = 0;
        for (int32_t ms : c.heldMs)
        {
            m_Clock.AdvanceMs(ms - at);
            at = ms;
            button->UpdateStateImage();
        }
        EXPECT_EQ(int32_t(std::count(m_Events.begin(), m_Events.end(), 33)), c.repeats);
        button->OnMouseEvent(Message(kVitrelMouseReleased, 1));
        m_Clock.AdvanceMs(2000);
        m_Events.clear();
        button->UpdateStateImage();
        EXPECT_TRUE(m_Events.empty()) << "released, it repeats no more";
    }
}

TEST_F(VitrelButtonTest, ThePressImageShowsWhileHeldAndAToggleFlipsOnEveryRelease)
{
    auto* toggle = Make<cVitrelToggleButton>("ToggleButton", "BackgroundImage = up.tga\n");
    ASSERT_NE(toggle, nullptr);
    ASSERT_GE(toggle->GetPressImageIndex(), 0) << "added when the factory finished the layout";
    toggle->UpdateStateImage();
    EXPECT_EQ(toggle->GetImages().GetCurrentIndex(), toggle->GetBackgroundImage());
    toggle->OnMouseEvent(Message(kVitrelMousePressed, 1));
    toggle->UpdateStateImage();
    EXPECT_EQ(toggle->GetImages().GetCurrentIndex(), toggle->GetPressImageIndex());
    toggle->OnMouseEvent(Message(kVitrelMouseReleased, 4));
    EXPECT_TRUE(toggle->IsToggled()) << "any button's release flips it";
    toggle->UpdateStateImage();
    EXPECT_EQ(toggle->GetImages().GetCurrentIndex(), toggle->GetPressImageIndex()) << "toggled shows the press image";
    toggle->OnMouseEvent(Message(kVitrelMouseReleased, 1));
    EXPECT_FALSE(toggle->IsToggled());
    toggle->UpdateStateImage();
    EXPECT_EQ(toggle->GetImages().GetCurrentIndex(), toggle->GetBackgroundImage());
    toggle->SetEnabled(false);
    toggle->OnMouseEvent(Message(kVitrelMouseReleased, 1));
    // It was untoggled before, so a flip by the disabled button would show here.
    EXPECT_FALSE(toggle->IsToggled());
    // Deactivated while held, the press is forgotten.
    toggle->SetEnabled(true);
    toggle->OnMouseEvent(Message(kVitrelMousePressed, 1));
    toggle->Deactivate();
    EXPECT_FALSE(toggle->IsPressed());
}

TEST_F(VitrelButtonTest, ATextButtonsTextGetsTheSameMessagesDrawingAndActivationAfterTheButton)
{
    auto* button = Make<cVitrelTextButton>("TextButton", "Text = Go\n");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(std::u16string(button->GetTextWidget().GetText().GetText()), u"Go");
    // The text's events are noted with 100 added, which keeps the two widgets apart in one list.
    for (int32_t event : {0, 23, 24, 25, 27})
        button->GetTextWidget().GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(100 + event); }));
    m_Events.clear();
    button->OnMouseEvent(Message(kVitrelMouseEntered, 0));
    EXPECT_TRUE(button->GetTextWidget().IsMouseOver());
    button->Draw();
    button->Deactivate();
    button->Activate();
    // The text fires its after-draw event twice, as every text does.
    EXPECT_EQ(m_Events, (std::vector<int32_t>{0, 100, 23, 24, 24, 123, 124, 124, 27, 127, 25, 125}));
}
} // namespace
