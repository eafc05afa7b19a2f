/*
 * Checks a spinner that changes a number by button presses, clicks and dragging, and writes it as
 * a whole number into a text widget. Tests either send mouse events to the buttons, which reach
 * the spinner through its bindings, or call its handlers directly. The handlers take no position,
 * so the pointer has to be placed in the input state before each call. Time comes from a fake
 * clock, which lets a test choose how long a button was held.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelSpinner.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/InputState.h"
#include "Platform/System/Clock.h"

namespace
{
// A spinner with an up button at (0, 0, 20, 20), a down button below it and a text, on a clock and an
// input state of the test's own.
class VitrelSpinnerTest : public VitrelTest::cFontFixture
{
protected:
    void SetUp() override
    {
        cFontFixture::SetUp();
        // The step is set before the time system starts, so the clock already moves by one tick
        // with each read when Init runs.
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
    }
    void TearDown() override
    {
        m_Screen.reset();
        // m_Input belongs to the fixture, so the global feed and query must stop pointing at it
        // before it is destroyed.
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
        cFontFixture::TearDown();
    }
    cVitrelSpinner* Make(const std::string& keys)
    {
        MakeScreen("[Spin]\n{\ntype = Spinner\nUpButton = Up\nDownButton = Down\nText = Number\n" + keys + "}\n"
                   "[Up]\n{\ntype = Button\nTwoDArea = 0, 0, 20, 20\n}\n[Down]\n{\ntype = Button\nTwoDArea = 0, 20, 20, 20\n}\n"
                   "[Number]\n{\ntype = Text\nTwoDArea = 30, 0, 40, 20\nText = start\n}\n");
        // Without a draw there is no hit index, and the spinner could not tell whether the pointer
        // is over one of its buttons.
        m_Screen->Draw(); // the hit index
        auto* spinner = dynamic_cast<cVitrelSpinner*>(m_Screen->FindWidget("Spin"));
        spinner->GetEvents().AddListener(33, -1, new cVitrelCall(this, [this] { ++m_Updates; }));
        return spinner;
    }
    std::string Shown() const
    {
        const cWString& text = dynamic_cast<cVitrelText*>(m_Screen->FindWidget("Number"))->GetText();
        // Each wide character is cut down to a char, which is enough for the digits, minus sign
        // and plain letters compared here.
        return std::string(text.GetText(), text.GetText() + text.GetLength());
    }
    // The pointer over a button, the button pressed (down), held, released over it (click).
    void PressAndRelease(const char* name, int32_t y, int64_t heldMs)
    {
        m_Input.MouseMove(10, y);
        cVitrelWidget* button = m_Screen->FindWidget(name);
        cVitrelInputEvent event;
        event.Kind = kVitrelMouseEntered;
        button->OnMouseEvent(event);
        event.Kind = kVitrelMousePressed;
        event.Button = 1;
        button->OnMouseEvent(event);
        m_Clock.AdvanceMs(heldMs);
        event.Kind = kVitrelMouseReleased;
        button->OnMouseEvent(event);
        event.Kind = kVitrelMouseDown;
        button->OnMouseEvent(event);
    }

    Platform::FakeClock m_Clock;
    cInputState m_Input;
    int32_t m_Updates = 0;
};

// With no range given, minimum, maximum and value are all 1, so a step is clamped straight back to
// 1. The text keeps its layout content until the first step writes the number. The press and the
// click each fire 33 although the value stays the same.
TEST_F(VitrelSpinnerTest, WithoutItsRangeEveryStepLeavesOne)
{
    cVitrelSpinner* spinner = Make("");
    EXPECT_FLOAT_EQ(spinner->GetMinValue(), 1.0f);
    EXPECT_FLOAT_EQ(spinner->GetMaxValue(), 1.0f);
    EXPECT_FLOAT_EQ(spinner->GetActValue(), 1.0f);
    EXPECT_EQ(spinner->GetDelayTime(), 500);
    EXPECT_EQ(Shown(), "start");
    EXPECT_EQ(spinner->GetUpIndex(), m_Screen->FindWidget("Up")->GetIndex());
    PressAndRelease("Up", 10, 100);
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(m_Updates, 2);
}

TEST_F(VitrelSpinnerTest, PressesAndClicksOfTheButtons)
{
    struct tCase
    {
        std::string Keys;
        const char* Button;
        int64_t HeldMs;
        std::vector<std::string> Shown; // after the press, after the click
    };
    // A press steps at once, and the click steps again only after a hold longer than the delay of
    // 500: 800 takes 5 to 4 and then 3, while 100 leaves the 6 alone. 9.5 + 1 is clamped to 10.
    // With a ClickStep of 0.5 the value becomes 1.5, but the text cuts off the fraction and shows
    // 1.
    const tCase cases[] = {
        {"MinValue = 0\nMaxValue = 10\nActValue = 5\n", "Up", 100, {"6", "6"}},
        {"MinValue = 0\nMaxValue = 10\nActValue = 5\n", "Down", 800, {"4", "3"}},
        {"MinValue = 0\nMaxValue = 10\nActValue = 9.5\n", "Up", 10, {"10", "10"}},
        {"MinValue = 0\nMaxValue = 10\nActValue = 1\nClickStep = 0.5\n", "Up", 10, {"1", "1"}},
    };
    for (const tCase& c : cases)
    {
        cVitrelSpinner* spinner = Make(c.Keys);
        const int32_t y = std::string(c.Button) == "Up" ? 10 : 30;
        m_Input.MouseMove(10, y);
        cVitrelWidget* button = m_Screen->FindWidget(c.Button);
        cVitrelInputEvent event;
        event.Kind = kVitrelMousePressed;
        event.Button = 1;
        button->OnMouseEvent(event);
        EXPECT_EQ(Shown(), c.Shown[0]) << c.Keys;
        m_Clock.AdvanceMs(c.HeldMs);
        event.Kind = kVitrelMouseReleased;
        button->OnMouseEvent(event);
        event.Kind = kVitrelMouseDown;
        button->OnMouseEvent(event);
        EXPECT_EQ(Shown(), c.Shown[1]) << c.Keys;
        EXPECT_EQ(m_Updates, 2) << c.Keys;
        m_Updates = 0;
        if (c.Keys.find("ClickStep") != std::string::npos)
        {
            // A second half step makes 2.0, which proves that the fraction hidden in the text was
            // kept. This runs after m_Updates is reset, and only the last case gets here, so no
            // later case inherits a count from it.
            spinner->OnUpPress();
            EXPECT_FLOAT_EQ(spinner->GetActValue(), 2.0f);
            EXPECT_EQ(Shown(), "2");
        }
    }
}

TEST_F(VitrelSpinnerTest, DraggingOffTheButtonsFollowsThePointersRise)
{
    cVitrelSpinner* spinner = Make("MinValue = 0\nMaxValue = 100\nActValue = 20\nMouseMoveStep = 0.1\n");
    m_Input.MouseMove(10, 10);
    spinner->OnButtonEnter();
    spinner->OnUpPress();
    EXPECT_FLOAT_EQ(spinner->GetActValue(), 21.0f);
    // The first move off the buttons takes the drag's start.
    m_Input.MouseMove(300, 300);
    // This move only records where the drag starts, height 300 and value 21; the value itself does
    // not change yet.
    spinner->OnButtonMove();
    EXPECT_FLOAT_EQ(spinner->GetDragRefY(), 300.0f);
    EXPECT_FLOAT_EQ(spinner->GetDragStartValue(), 21.0f);
    EXPECT_EQ(spinner->GetOverButtons(), 0);
    m_Input.MouseMove(300, 250);
    spinner->OnButtonMove();
    // Screen y grows downwards, so going from 300 to 250 is a rise of 50, and 50 * 0.1 added to
    // the start value 21 gives 26.
    EXPECT_FLOAT_EQ(spinner->GetActValue(), 26.0f);
    EXPECT_EQ(Shown(), "26");
    // Moving back over a button stops the drag.
    m_Input.MouseMove(10, 30);
    spinner->OnButtonMove();
    // (10, 30) lies on the down button. Had the drag gone on, the rise of 270 would have added 27
    // to the start value and given 48.
    EXPECT_FLOAT_EQ(spinner->GetActValue(), 26.0f);
    EXPECT_EQ(spinner->GetOverButtons(), 1);
}

// An unknown name and a missing key both leave the index at -1, and a text name that leads to a
// button leaves no text widget. Update has to cope with that, and the value keeps its 3e9 although
// it is beyond a 32-bit integer.
TEST_F(VitrelSpinnerTest, NamesOfNoFittingWidgetBindNothing)
{
    MakeScreen("[Spin]\n{\ntype = Spinner\nUpButton = Nobody\nText = Up\nMaxValue = 3000000000\nActValue = 3000000000\n}\n"
               "[Up]\n{\ntype = Button\n}\n");
    auto* spinner = dynamic_cast<cVitrelSpinner*>(m_Screen->FindWidget("Spin"));
    EXPECT_EQ(spinner->GetUpIndex(), -1);
    EXPECT_EQ(spinner->GetDownIndex(), -1);
    EXPECT_EQ(spinner->GetTextWidget(), nullptr);
    spinner->Update();
    EXPECT_FLOAT_EQ(spinner->GetActValue(), 3e9f);
}

// Only the shown number is limited to 32 bits: 500000000000 appears as 2147483647, the highest
// signed value. The fraction is cut towards zero, so -2.7 shows as -2 and not -3.
TEST_F(VitrelSpinnerTest, ANumberBeyondThirtyTwoBitsIsShownClamped)
{
    cVitrelSpinner* spinner = Make("MinValue = -1000000000000\nMaxValue = 1000000000000\nActValue = 500000000000\n");
    spinner->Update();
    EXPECT_EQ(Shown(), "2147483647");
    spinner->SetActValue(-2.7f);
    spinner->Update();
    EXPECT_EQ(Shown(), "-2");
}
} // namespace
