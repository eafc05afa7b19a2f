/*
 * Checks a horizontal slider that turns pointer positions into whole steps, and a progress bar
 * that shares its keys for steps and range. Each test builds a one-widget screen from a layout
 * string, sends mouse events straight to the widget and compares the value with the order of the
 * noted events. With a track of 200, a bar of 40 and 5 steps, neighbouring steps lie (200 - 40) /
 * 4 = 40 apart, and the pointer marks the bar's middle.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelSlider.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

using VitrelTest::Layout;

namespace
{
// A slider of 5 steps over (100, 0, 200, 20) with a bar 40 wide, its events noted.
class VitrelSliderTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_Bar = tRefPtr<cTTexture>(new cTTexture());
        m_Bar->Register();
        m_Bar->SetName("gfx/knob.");
        m_Bar->SetSize(40, 20);
    }
    void TearDown() override
    {
        // The screen and then the texture are released while the base fixture is still set up.
        m_Screen.reset();
        m_Bar = nullptr;
        EngineFixture::TearDown();
    }
    // A second call replaces the screen, so widget pointers from the first one are dead after it.
    // m_Events is not emptied here and goes on collecting across calls.
    cVitrelWidget* Make(const std::string& type, const std::string& keys)
    {
        m_File = Layout("[S]\n{\n[W]\n{\ntype = " + type + "\n" + keys + "}\n}\n");
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        m_Screen->ActivateScreen();
        cVitrelWidget* widget = m_Screen->FindWidget("W");
        for (int32_t event : {4, 8, 9, 10, 23, 24, 33})
            widget->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return widget;
    }
    cVitrelSlider* Slider(const std::string& extra = "Steps = 5\n")
    {
        return dynamic_cast<cVitrelSlider*>(Make("Slider", "BarImage = gfx/knob.tga\nTwoDArea = 100, 0, 200, 20\n" + extra));
    }
    static cVitrelInputEvent Message(int32_t kind, int32_t x, int32_t button = 1)
    {
        cVitrelInputEvent event;
        event.Kind = kind;
        event.X = x;
        event.Y = 10;
        event.Button = button;
        return event;
    }

    tRefPtr<cTTexture> m_Bar;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    std::vector<int32_t> m_Events;
};

TEST_F(VitrelSliderTest, KeysAndDefaults)
{
    cVitrelSlider* slider = Slider("");
    EXPECT_EQ(slider->GetBarWidth(), 40);
    EXPECT_EQ(slider->GetSteps(), 10);
    EXPECT_FLOAT_EQ(slider->GetMinValue(), 0.0f);
    EXPECT_FLOAT_EQ(slider->GetMaxValue(), 10.0f);
    EXPECT_STREQ(slider->GetBarSprite()->GetMaterial()->GetName().GetText(), "FONT.MAT");
    // Zero steps are raised to 1, so the highest step, steps - 1, is never negative.
    EXPECT_EQ(Slider("Steps = 0\n")->GetSteps(), 1);
}

TEST_F(VitrelSliderTest, AClickTakesTheNearestStep)
{
    struct tCase
    {
        int32_t X;
        int32_t Button;
        int32_t Value;
        std::vector<int32_t> Events;
    };
    // The cases share one slider and depend on their order: the third finds the value at 3 from
    // the second and so fires no 33. Far positions are clamped to the first and last step. Buttons
    // 1, 2 and 4 add 8, 10 and 9 after the 4, while 7 adds nothing.
    const tCase cases[] = {
        {200, 1, 2, {33, 4, 8}}, // (100 - 20) / 40 + 0.5 = 2.5
        {230, 2, 3, {33, 4, 10}}, // 3.25
        {235, 4, 3, {4, 9}},      // the same step: no 33
        {-5000, 1, 0, {33, 4, 8}},
        {5000, 7, 4, {33, 4}},
    };
    cVitrelSlider* slider = Slider();
    for (const tCase& c : cases)
    {
        m_Events.clear();
        slider->OnMouseEvent(Message(kVitrelMouseDown, c.X, c.Button));
        EXPECT_EQ(slider->GetValue(), c.Value) << c.X;
        EXPECT_EQ(m_Events, c.Events) << c.X;
    }
}

TEST_F(VitrelSliderTest, TheBarIsDrawnAtItsStep)
{
    cVitrelSlider* slider = Slider();
    slider->SetValue(2);
    // SetValue has already noted a 33, which would stand before the draw events.
    m_Events.clear();
    slider->Draw();
    // The track starts at 100 and step 2 lies 2 * 40 further on, so the sprite is at 180.
    EXPECT_FLOAT_EQ(slider->GetBarSprite()->m_Position.x, 180.0f);
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 24}));
}

TEST_F(VitrelSliderTest, SetValueClampsAndFiresOnAChangeOnly)
{
    cVitrelSlider* slider = Slider();
    slider->SetValue(7);
    EXPECT_EQ(slider->GetValue(), 4);
    slider->SetValue(4);
    EXPECT_EQ(m_Events, (std::vector<int32_t>{33}));
    // The screen lowers the steps below the value and follows with SetValue.
    slider->SetSteps(3);
    // Going from 4 to 2 adds a single 33 for the pair of calls, so listeners hear of the lowered
    // range once.
    slider->SetValue(slider->GetSteps() - 1);
    EXPECT_EQ(slider->GetValue(), 2);
    EXPECT_EQ(m_Events, (std::vector<int32_t>{33, 33}));
}

// Both cases leave nothing to divide by: one step has 1 - 1 = 0 gaps, and a track of 40 leaves a
// bar of 40 no room to move. A click must then keep the value, and the bar is drawn at the track's
// start.
TEST_F(VitrelSliderTest, OneStepOrATrackAsWideAsTheBarLeavesTheValue)
{
    cVitrelSlider* single = Slider("Steps = 1\n");
    single->OnMouseEvent(Message(kVitrelMouseDown, 290));
    EXPECT_EQ(single->GetValue(), 0);
    single->Draw();
    EXPECT_FLOAT_EQ(single->GetBarSprite()->m_Position.x, 100.0f);
    // Counted before the next Make, because the SetValue(3) below adds a 33 to the same list.
    EXPECT_EQ(std::count(m_Events.begin(), m_Events.end(), 33), 0);

    auto* narrow = dynamic_cast<cVitrelSlider*>(Make("Slider", "BarImage = gfx/knob.tga\nTwoDArea = 100, 0, 40, 20\nSteps = 5\n"));
    narrow->SetValue(3);
    narrow->OnMouseEvent(Message(kVitrelMouseDown, 110));
    EXPECT_EQ(narrow->GetValue(), 3);
}

TEST_F(VitrelSliderTest, TheBarIsDraggedFromAPressOnIt)
{
    cVitrelSlider* slider = Slider();
    slider->Draw(); // bar at 100 .. 140
    slider->OnMouseEvent(Message(kVitrelMousePressed, 141));
    EXPECT_FALSE(slider->IsDragging());
    slider->OnMouseEvent(Message(kVitrelMousePressed, 140)); // the right edge counts
    EXPECT_TRUE(slider->IsDragging());
    // The drag centres the bar on the pointer and does not keep the grip at the right edge; with
    // that grip the bar would start at 222, and 122 / 40 + 0.5 = 3.55 would give step 3.
    slider->OnMouseEvent(Message(kVitrelMouseMoved, 262)); // (162 - 20) / 40 + 0.5 = 4.05
    EXPECT_EQ(slider->GetValue(), 4);
    slider->OnMouseEvent(Message(kVitrelMouseMoved, 190)); // 2.25
    EXPECT_EQ(slider->GetValue(), 2);
    slider->OnMouseEvent(Message(kVitrelMouseReleased, 190));
    EXPECT_FALSE(slider->IsDragging());
    // At 300 a drag still going on would give (200 - 20) / 40 + 0.5 = 5, clamped to 4, so the 2
    // shows that the release ended it.
    slider->OnMouseEvent(Message(kVitrelMouseMoved, 300));
    EXPECT_EQ(slider->GetValue(), 2);
}

TEST_F(VitrelSliderTest, ADisabledSliderIgnoresInput)
{
    cVitrelSlider* slider = Slider();
    slider->SetEnabled(false);
    // An enabled slider would go to step 4 here and fire; a disabled one also holds back the click
    // events.
    slider->OnMouseEvent(Message(kVitrelMouseDown, 300));
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(m_Events.empty());
}

TEST_F(VitrelSliderTest, AProgressBarDrawsNothingAndFiresNoDrawEvents)
{
    auto* bar = dynamic_cast<cVitrelProgressBar*>(
        Make("ProgressBar", "BackgroundImage = gfx/knob.tga\nTwoDArea = 0, 0, 10, 10\nColor = 10, 20, 30\nSteps = 4\nMaxValue = 2\n"));
    ASSERT_NE(bar, nullptr);
    // Red, green and blue of 10, 20 and 30 are 0A, 14 and 1E in hex, below a full alpha of FF.
    EXPECT_EQ(bar->GetColor(), 0xFF0A141Eu);
    EXPECT_EQ(bar->GetSteps(), 4);
    EXPECT_FLOAT_EQ(bar->GetMaxValue(), 2.0f);
    EXPECT_FLOAT_EQ(bar->GetMinValue(), 0.0f);
    m_Screen->Draw();
    // Make listens for 23 and 24 too, the events a slider fires when drawn, so an empty list shows
    // that the progress bar sends neither.
    EXPECT_TRUE(m_Events.empty());
}
} // namespace
