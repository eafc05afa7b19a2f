// The time slider as a person uses it on the desktop: its parts' places, the play latch, drags of the
// grips, the thumb, the time and keys, the bar's double click, the transport buttons, the fields and their
// corrections, the ruler's ticks by the canvas's pixels, and what the owner is told in which order.
#include "Libs/Editor/Controls/TimeSlider.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/System/Clock.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace
{
using Platform::UiPoint;
using Platform::UiRect;
using namespace Vorn;

constexpr int32_t kSliderTestId = 29900;

class TimeSlider_ : public UiTest::ControlTest
{
protected:
    void Make(int32_t width, const tTimeline& timeline)
    {
        // Replaces the slider of an earlier call, so a loop over cases starts each one from a
        // fresh control.
        slider.emplace();
        ASSERT_TRUE(slider->CreateSlider(parent, kSliderTestId, {0, 0, width, 40}));
        // The timeline's values are in this order: current time, low and high limit, range start
        // and end, view start and end.
        slider->SetTimeline(timeline);
        // Whatever creation and the first timeline sent is dropped, so a test counts only what its
        // own actions cause.
        recorder.received.clear();
    }
    // (code, lParam) of each notification, checking the id in the low word.
    std::vector<std::pair<int32_t, intptr_t>> Told()
    {
        std::vector<std::pair<int32_t, intptr_t>> told;
        // The notification packs two values into wParam: the control's id in the low 16 bits and
        // the code above them. The meaning of lParam depends on the code; for a key it is the
        // key's index.
        for (const auto& r : recorder.Only({kTimeSliderNotify}))
        {
            EXPECT_EQ(r.wParam & 0xFFFFu, uintptr_t(kSliderTestId));
            told.emplace_back(int32_t(r.wParam >> 16), r.lParam);
        }
        // Reading empties the record, so each call returns only what came since the last one. Some
        // tests call it just for that.
        recorder.received.clear();
        return told;
    }
    void Drag(UiPoint from, UiPoint to)
    {
        Press(slider->GetHandle(), from);
        // The cursor is placed in screen coordinates, while press and release take the slider's
        // own. The pump lets the slider handle the move before the button goes up.
        desktop.SetCursorPosition(desktop.ClientToScreen(slider->GetHandle(), to));
        Pump();
        Release(slider->GetHandle(), to);
    }
    void Enter(int32_t field, const std::string& text)
    {
        Click(slider->GetField(field).GetHandle(), {3, 3});
        // The old text is selected so that typing replaces it; Enter then confirms. Without Enter
        // the field would drop the new text.
        slider->GetField(field).SelectAll();
        Type(text);
        Key(0x0D);
    }
    uint32_t Pixel(int32_t x, int32_t y)
    {
        std::vector<uint32_t> pixels;
        // Draws the whole canvas anew for one pixel, so the result is current. Pixels lie row by
        // row, and x and y must be within the canvas.
        slider->GetCanvas().Rasterise(pixels);
        return pixels[size_t(y) * size_t(slider->GetCanvas().GetWidth()) + size_t(x)];
    }

    // Double clicks are told by the desktop's clock.
    Platform::FakeClock clock;
    // Optional so that Make can build it again at another width or with another timeline.
    std::optional<CTimeSlider> slider;
};

using Told_t = std::vector<std::pair<int32_t, intptr_t>>;

TEST_F(TimeSlider_, PartsLieInTheBottomFortyPixels)
{
    Make(600, {0.0f, 0.0f, 100.0f, 0.0f, 10.0f, 0.0f, 5.0f});
    // The ruler gets what the right side leaves: 600 less five buttons of 20 and a field of 60 is
    // 440.
    EXPECT_EQ(slider->GetArea(), (UiRect{0, 0, 440, 20}));
    EXPECT_EQ(slider->GetButton(0), (UiRect{500, 0, 520, 20}));
    EXPECT_EQ(slider->GetButton(4), (UiRect{580, 0, 600, 20}));
    // Two fields of 60 lie to the left of the bar; a field of 60 and the toggle of 40 lie to its
    // right. That leaves 320 pixels for a range of 10, and the view from 0 to 5 takes 160 of them.
    EXPECT_EQ(slider->GetBar(), (UiRect{120, 20, 440, 40}));
    EXPECT_EQ(slider->GetThumb(), (UiRect{120, 21, 280, 39})); // 32 pixels a unit
    EXPECT_EQ(slider->GetLeftGrip(), (UiRect{123, 24, 134, 36}));
    EXPECT_EQ(slider->GetRightGrip(), (UiRect{266, 24, 277, 36}));
    EXPECT_EQ(slider->GetToggle(), (UiRect{560, 21, 600, 39}));
    UiRect field;
    const struct
    {
        int32_t index;
        UiRect rect;
        const char* text;
    } fields[] = {{0, {440, 0, 500, 20}, "0.0000"},
                  {1, {0, 20, 60, 40}, "0.0000"},
                  {2, {500, 20, 560, 40}, "10.0000"},
                  {3, {60, 20, 120, 40}, "0.0000"},
                  {4, {440, 20, 500, 40}, "5.0000"}};
    for (const auto& f : fields)
    {
        ASSERT_TRUE(slider->GetField(f.index).GetWindowRect(field));
        // A field reports its rectangle in screen coordinates, so it is brought back to the
        // slider's before comparing.
        EXPECT_EQ(desktop.ScreenToClient(slider->GetHandle(), {field.left, field.top}),
                  (UiPoint{f.rect.left, f.rect.top}));
        EXPECT_EQ(field.Width(), 60);
        EXPECT_EQ(slider->GetField(f.index).GetWindowText(), f.text) << f.index;
    }
    EXPECT_EQ(slider->GetWindowText(), "TimeSlider");
    EXPECT_EQ(desktop.GetChildId(slider->GetHandle()), kSliderTestId);
}

TEST_F(TimeSlider_, NoRangeNoViewOrNoBarComputesNoThumbAndNoTicks)
{
    // The first case has a bar without room, the second a range and view of no width, the third a
    // range that runs backwards under a valid view.
    const struct
    {
        int32_t width;
        tTimeline timeline;
    } cases[] = {
        {250, {0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 5.0f}}, // a bar narrower than nothing
        {600, {0.0f, 0.0f, 10.0f, 3.0f, 3.0f, 3.0f, 3.0f}},
        {600, {0.0f, 0.0f, 10.0f, 5.0f, 2.0f, 2.0f, 5.0f}},
    };
    for (const auto& c : cases)
    {
        CTimeSlider one;
        ASSERT_TRUE(one.CreateSlider(parent, 7, {0, 0, c.width, 40}));
        one.SetTimeline(c.timeline);
        // The parts beside the bar take 120 + 160 = 280 pixels, so a narrower slider has no bar.
        // At 250 it would run from 120 to 90.
        if (c.timeline.rangeMax <= c.timeline.rangeMin || c.width < 280)
        {
            EXPECT_TRUE(one.GetThumb().IsEmpty()) << c.width;
        }
        if (c.timeline.viewEnd <= c.timeline.viewStart)
        {
            EXPECT_EQ(one.GetTicksDrawn(), 0u) << c.width;
        }
        one.DestroyWindow();
    }
    // An empty view with a range gets the thumb's least width before anything divides by it.
    Make(600, {0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 4.0f, 4.0f});
    // The bar has 32 pixels a unit here, so the least thumb of 32 pixels is one unit and the view
    // from 4 to 4 becomes 4 to 5.
    EXPECT_EQ(slider->GetViewEnd(), 5.0f);
    EXPECT_EQ(slider->GetThumb().Width(), 32);
}

TEST_F(TimeSlider_, PlayStartsOnTheReleaseAndTheNextClickStopsIt)
{
    Make(600, {0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f});
    Press(slider->GetHandle(), {550, 10});
    // The press alone starts nothing; the owner is told on the release.
    EXPECT_TRUE(Told().empty());
    Release(slider->GetHandle(), {550, 10});
    EXPECT_EQ(Told(), (Told_t{{TSN_PLAY_STARTED, 0}}));
    EXPECT_EQ(slider->GetState(), kSliderPlaying);
    // The view start's field is locked while playing, and the click that stops it unlocks the
    // field again.
    EXPECT_FALSE(slider->GetField(3).IsEnabled());
    EXPECT_EQ(Pixel(550, 10), Platform::ColourRefToPixel(Platform::MakeColourRef(255, 0, 0))) << "the stop glyph";
    // The next click, anywhere (here the ruler), does not move the time.
    Press(slider->GetHandle(), {100, 10});
    // The press already ends playing inside the control, as the unlocked field shows, but the
    // owner hears of it only on the release.
    EXPECT_TRUE(Told().empty());
    EXPECT_TRUE(slider->GetField(3).IsEnabled());
    Release(slider->GetHandle(), {100, 10});
    EXPECT_EQ(Told(), (Told_t{{TSN_PLAY_STOPPED, 0}}));
    EXPECT_EQ(slider->GetState(), kSliderIdle);
    // On the idle slider x = 100 of the 440-pixel ruler would set about 2.27; the stopping click
    // is used up and the time stays 0.
    EXPECT_EQ(slider->GetCurrentTime(), 0.0f);
    EXPECT_NE(Pixel(550, 10), Platform::ColourRefToPixel(Platform::MakeColourRef(255, 0, 0)));
}

TEST_F(TimeSlider_, DragsKeepTheThumbWideAndInsideTheBar)
{
    // With 32 pixels a unit, 400 pixels are 12.5 units, more than the range holds. The left grip
    // stops at 10 - 1 = 9, and the thumb, 5 wide, stops at 5 to 10. In each of these drags the
    // time is pulled to the nearer edge of the new view.
    const struct
    {
        tTimeline timeline;
        UiPoint from;
        UiPoint to;
        float start;
        float end;
        float current;
        Told_t told;
    } cases[] = {
        // The left grip stops where the thumb is 32 pixels wide; the time follows the start.
        {{1.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f},
         {125, 30},
         {525, 30},
         9.0f,
         10.0f,
         9.0f,
         {{TSN_TIME_CHANGED, 0}}},
        {{9.5f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f}, {435, 30}, {35, 30}, 0.0f, 1.0f, 1.0f, {{TSN_TIME_CHANGED, 0}}},
        // The thumb keeps its width past either end.
        {{0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 5.0f},
         {200, 30},
         {600, 30},
         5.0f,
         10.0f,
         5.0f,
         {{TSN_TIME_CHANGED, 0}}},
        {{7.0f, 0.0f, 10.0f, 0.0f, 10.0f, 5.0f, 10.0f},
         {300, 30},
         {100, 30},
         0.0f,
         5.0f,
         5.0f,
         {{TSN_TIME_CHANGED, 0}}},
        // Scrubbing the ruler sets the time at once and keeps it in the view.
        {{0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 4.4f},
         {110, 10},
         {900, 10},
         0.0f,
         4.4f,
         4.4f,
         {{TSN_TIME_CHANGED, 0}, {TSN_TIME_CHANGED, 0}}},
    };
    for (const auto& c : cases)
    {
        Make(600, c.timeline);
        Drag(c.from, c.to);
        EXPECT_FLOAT_EQ(slider->GetViewStart(), c.start) << c.from.x;
        EXPECT_FLOAT_EQ(slider->GetViewEnd(), c.end) << c.from.x;
        EXPECT_FLOAT_EQ(slider->GetCurrentTime(), c.current) << c.from.x;
        EXPECT_GE(slider->GetThumb().Width(), 32) << c.from.x;
        // Moving the view tells the owner once, because the time moved with it. Scrubbing tells
        // twice: at the press, where 110 of 440 pixels gives 1.1, and at the move, which ends at
        // 4.4.
        EXPECT_EQ(Told(), c.told) << c.from.x;
        EXPECT_EQ(slider->GetState(), kSliderIdle);
        // The mouse must be let go after a drag, or later clicks would still go to the slider.
        EXPECT_EQ(desktop.GetCapture(), Platform::kNoWindow);
    }
}

TEST_F(TimeSlider_, KeysAreDraggedWithinTheViewAndRightClicksSayWhatWasHit)
{
    Make(600, {0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f});
    slider->SetKeys({5.0f, 8.0f});
    // The ruler is 440 pixels for 10 units, so the key at 5 lies at 220, and the marker of 8
    // pixels reaches 4 to each side.
    EXPECT_EQ(slider->GetKeyMarker(0), (UiRect{216, 0, 224, 8})); // 0.4 of 20 high, centred on 220
    Drag({220, 3}, {900, 3});
    // Pixel 900 is far past the ruler, so the key stops at the view's end. The owner hears of the
    // move once, with the key's index.
    EXPECT_EQ(slider->GetKeys()[0], 10.0f);
    EXPECT_EQ(Told(), (Told_t{{TSN_KEY_MOVED, 0}}));
    // The key at 8 lies at 352 and is reported by its index, 1. The ruler and the thumb have codes
    // of their own, and a button reports nothing.
    const struct
    {
        UiPoint at;
        Told_t told;
    } clicks[] = {{{352, 3}, {{TSN_KEY_RCLICK, 1}}},
                  {{100, 15}, {{TSN_AREA_RCLICK, 0}}},
                  {{300, 30}, {{TSN_THUMB_RCLICK, 0}}},
                  {{550, 10}, {}}};
    for (const auto& c : clicks)
    {
        desktop.SetCursorPosition(desktop.ClientToScreen(slider->GetHandle(), c.at));
        desktop.PressMouseButton(Platform::kVirtualKeyRightButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyRightButton);
        Pump();
        EXPECT_EQ(Told(), c.told) << c.at.x;
    }
}

TEST_F(TimeSlider_, ADoubleClickOnTheBarSwapsTheWholeRangeAndTheSavedView)
{
    Make(600, {3.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f});
    // Makes a view that differs from the whole range, so there is something to save; the time 3
    // lies inside it.
    slider->SetView(2.0f, 4.0f);
    // The test's clock stands still between the two clicks, so they count as a double click. With
    // the view from 2 to 4 the thumb ends at 248, and x = 430 hits the bare bar.
    Click(slider->GetHandle(), {430, 30});
    Click(slider->GetHandle(), {430, 30});
    EXPECT_EQ(slider->GetViewStart(), 0.0f);
    EXPECT_EQ(slider->GetViewEnd(), 10.0f);
    EXPECT_EQ(slider->GetField(4).GetWindowText(), "10.0000");
    // Time 8 fits the whole range but not the saved view from 2 to 4, so the swap back has to move
    // it to 4 and tell the owner.
    slider->SetCurrentTime(8.0f);
    recorder.received.clear();
    // Moves the clock on so that the next click is not joined to the pair before it.
    clock.AdvanceMs(600);
    Click(slider->GetHandle(), {430, 30});
    Click(slider->GetHandle(), {430, 30});
    EXPECT_EQ(slider->GetViewStart(), 2.0f);
    EXPECT_EQ(slider->GetViewEnd(), 4.0f);
    EXPECT_EQ(slider->GetCurrentTime(), 4.0f) << "moved to the nearer edge";
    EXPECT_EQ(Told(), (Told_t{{TSN_TIME_CHANGED, 0}}));
}

TEST_F(TimeSlider_, TransportButtonsGoToKeysOrTheViewsEnds)
{
    // The keys are out of order on purpose. From 5, button 1 takes the largest key below, 3, and
    // button 3 the smallest above, 6. Without a key on that side they go to the view's ends, 1 and
    // 9, as buttons 0 and 4 do here.
    const struct
    {
        std::vector<float> keys;
        float current;
        int32_t button;
        float now;
    } cases[] = {
        {{}, 5.0f, 1, 1.0f},
        {{}, 5.0f, 3, 9.0f},
        {{2.0f, 6.0f, 3.0f}, 5.0f, 1, 3.0f},
        {{2.0f, 7.0f, 6.0f}, 5.0f, 3, 6.0f},
        {{1.0f}, 5.0f, 1, 1.0f}, // a key on the view start is not above it
        {{}, 5.0f, 0, 1.0f},
        {{}, 5.0f, 4, 9.0f},
    };
    for (const auto& c : cases)
    {
        Make(560, {c.current, 0.0f, 10.0f, 0.0f, 10.0f, 1.0f, 9.0f});
        slider->SetKeys(c.keys);
        const UiRect& button = slider->GetButton(c.button);
        Click(slider->GetHandle(), {button.left + 10, button.top + 10});
        EXPECT_EQ(slider->GetCurrentTime(), c.now) << c.button;
        EXPECT_EQ(Told(), (Told_t{{TSN_TIME_CHANGED, 0}})) << c.button;
        // Some neighbouring cases press the same button, and without this pause two clicks could
        // become a double click.
        clock.AdvanceMs(600);
    }
}

TEST_F(TimeSlider_, TypedValuesAreCorrectedAndANewRangeRescalesTheKeysWhenAsked)
{
    // Stretching the range from 0..10 to 0..20 takes the key from 5 to 10. With scaling on, the
    // keys' notice comes before the range's and has -1 in place of an index. It is sent even when
    // "-5" is corrected back to 0 and the key stays at 5.
    const struct
    {
        bool scale;
        int32_t field;
        const char* typed;
        const char* shown;
        float key;
        Told_t told;
    } cases[] = {
        {true, 2, "20", "20.0000", 10.0f, {{TSN_KEY_MOVED, -1}, {TSN_RANGE_CHANGED, 0}}},
        {false, 2, "20", "20.0000", 5.0f, {{TSN_RANGE_CHANGED, 0}}},
        {false, 2, "900", "100.0000", 5.0f, {{TSN_RANGE_CHANGED, 0}}}, // limit high
        {false, 2, "abc", "10.0000", 5.0f, {{TSN_RANGE_CHANGED, 0}}},  // raised to the view end
        {false, 3, "-4", "0.0000", 5.0f, {}},                          // the range minimum
        {false, 3, "9.9", "9.0000", 5.0f, {}},                         // the thumb stays 32 wide
        {false, 0, "12", "10.0000", 5.0f, {{TSN_TIME_CHANGED, 0}}},
        {true, 1, "-5", "0.0000", 5.0f, {{TSN_KEY_MOVED, -1}, {TSN_RANGE_CHANGED, 0}}},
    };
    for (const auto& c : cases)
    {
        Make(600, {0.0f, 0.0f, 100.0f, 0.0f, 10.0f, 0.0f, 10.0f});
        slider->SetKeys({5.0f});
        // The point lies on the toggle, which runs from 560 to 600 at this width.
        if (c.scale)
            Click(slider->GetHandle(), {580, 30});
        EXPECT_EQ(slider->IsScalingKeys(), c.scale);
        // Drops anything told while setting up, so only the typed value's notices are compared.
        Told();
        Enter(c.field, c.typed);
        EXPECT_EQ(slider->GetField(c.field).GetWindowText(), c.shown) << c.field << " " << c.typed;
        EXPECT_EQ(slider->GetKeys()[0], c.key) << c.field << " " << c.typed;
        EXPECT_EQ(Told(), c.told) << c.field << " " << c.typed;
        clock.AdvanceMs(600);
    }
}

TEST_F(TimeSlider_, TextNotConfirmedIsDroppedWhenTheFieldIsLeft)
{
    Make(600, {0.0f, 0.0f, 100.0f, 0.0f, 10.0f, 0.0f, 10.0f});
    Click(slider->GetField(2).GetHandle(), {3, 3});
    slider->GetField(2).SelectAll();
    Type("55");
    // Another field takes the focus without Enter, so field 2 shows the range end again and the
    // owner hears nothing.
    Click(slider->GetField(1).GetHandle(), {3, 3});
    EXPECT_EQ(slider->GetField(2).GetWindowText(), "10.0000");
    EXPECT_EQ(slider->GetRangeMax(), 10.0f);
    EXPECT_TRUE(Told().empty());
}

TEST_F(TimeSlider_, RulerTicksStepByPowersOfTenAndStayFew)
{
    // The ruler is 400 pixels for one unit, so a step of 0.1 is 40 pixels. The time 0.75 lies at
    // 300, away from the pixels looked at below.
    Make(560, {0.75f, 0.0f, 2000.0f, 0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_DOUBLE_EQ(slider->GetTickStep(), 0.1);
    const uint32_t grey = Platform::ColourRefToPixel(Platform::MakeColourRef(116, 116, 116));
    const uint32_t light = Platform::ColourRefToPixel(Platform::MakeColourRef(192, 192, 192));
    // The tick at 40 ends at y = 4, the one in the middle of the view at 200 ends at y = 9, and
    // the one at 0 still shows at y = 18. At x = 20, between two steps, there is no tick.
    const struct
    {
        int32_t x;
        int32_t y;
        uint32_t pixel;
    } pixels[] = {{40, 4, grey}, {40, 5, light}, {200, 9, grey}, {200, 10, light},
                  {0, 18, grey}, {80, 4, grey},  {80, 6, light}, {20, 2, light}};
    for (const auto& p : pixels)
        EXPECT_EQ(Pixel(p.x, p.y), p.pixel) << p.x << ", " << p.y;
    // A range starting far from the view: the ticks before the area are not walked one by one.
    slider->SetTimeline({1e5f, 0.0f, 2e5f, 1e5f, 100100.0f, 1e5f, 100001.0f});
    EXPECT_DOUBLE_EQ(slider->GetTickStep(), 1.0);
    // That is 80 + 21 = 101 ticks, although the ruler begins at 100000; the distance from zero
    // must not add to the count.
    EXPECT_EQ(slider->GetTicksDrawn(), size_t(400 / 5 + 21));
}
} // namespace

namespace
{
TEST_F(TimeSlider_, ARangeOfNoWidthIsNotStretchedIntoTheKeys)
{
    // Range and view both run from 3 to 3, so the old range has no width by which a key's place
    // could be scaled.
    Make(600, {3.0f, 0.0f, 100.0f, 3.0f, 3.0f, 3.0f, 3.0f});
    slider->SetKeys({3.0f});
    Click(slider->GetHandle(), {580, 30});
    ASSERT_TRUE(slider->IsScalingKeys());
    Told();
    Enter(2, "8");
    EXPECT_EQ(slider->GetRangeMax(), 8.0f);
    // The key keeps its value while the range grows to 3..8. The owner still gets both notices in
    // the usual order, keys first.
    EXPECT_EQ(slider->GetKeys()[0], 3.0f);
    EXPECT_EQ(Told(), (Told_t{{TSN_KEY_MOVED, -1}, {TSN_RANGE_CHANGED, 0}}));
}
} // namespace
