// The key framer as a person uses it on the desktop: clicks, drags and right clicks on the graph, the
// buttons, the wheel and the typed fields over a sample object's keyed colour, each change written
// straight into the property; and the graph's pixels: its 30 ms timer, the time line, the markers.
#include "Libs/Editor/Controls/KeyFramer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/Clock.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace
{
// A small object to edit, with a keyed colour of four components and a keyed float. The getters
// return pointers to the members themselves, so what the framer writes through the property can be
// read straight from the sample.
class cKeyFramerSample : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cKeyFramerSample)

    cKeyedArgb* GetGlow() { return &Glow; }
    cKeyedFloat* GetHeat() { return &Heat; }

    // The strings given here are the names that Open passes to FindProperty; a name missing here
    // makes Open stop at its null check.
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitKeyedArgb<&cKeyFramerSample::GetGlow>("Glow"));
        d.AddProperty(cProperty::InitKeyedFloat<&cKeyFramerSample::GetHeat>("Heat"));
    }

    cKeyedArgb Glow;
    cKeyedFloat Heat;
};
} // namespace

QV_DEFINE_DESCRIPTOR(cKeyFramerSample, cObject, Creatable, &cKeyFramerSample::DescribeClass)

namespace
{
using Platform::UiPoint;
using Platform::UiRect;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The parts are not masked, so each must stay within 0..255 or it spills into its neighbour.
// Argb(40, 200, 0, 100) is 0x28C80064.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The limits are the same in all tests and the visible range is the caller's. The range is stored
// unchecked, which lets a test pass reversed bounds or NaN.
void SetWindows(cKeyedValue& keyed, float t0, float t1, float v0, float v1)
{
    keyed.MinFrameLimit = 0.0f;
    keyed.MaxFrameLimit = 100.0f;
    keyed.MinValueLimit = 0.0f;
    keyed.MaxValueLimit = 255.0f;
    keyed.MinFrameRange = t0;
    keyed.MaxFrameRange = t1;
    keyed.MinValueRange = v0;
    keyed.MaxValueRange = v1;
}

// Tests fill the sample, call Open to copy its keys into the framer's channel, and then act
// through the fake desktop, whose messages reach the framer when pumped. The channel, read with
// KeyAt, and the property, read from sample, are checked separately because a drag changes the
// first before the second.
class KeyFramer_ : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        SetWindows(sample.Glow, 0.0f, 100.0f, 0.0f, 255.0f);
    }
    // The window is created once, but each call binds afresh, so a loop can change the sample and
    // call Open again to get a channel built from it. Keys added to the sample after Open are not
    // in the channel. An ASSERT that fails here leaves this helper, not the test that called it.
    void Open(const char* property = "Glow")
    {
        if (framer.GetHandle() == Platform::kNoWindow)
        {
            ASSERT_TRUE(framer.Create(Platform::kNoWindow));
        }
        glow = cKeyFramerSample::GetClassDescriptor()->FindProperty(property);
        ASSERT_NE(glow, nullptr);
        framer.Unbind();
        framer.Bind(&sample, glow, nullptr);
        framer.ShowWindow(Platform::kShowNormal);
        ASSERT_NE(framer.GetChannel(), nullptr);
    }
    // The graph pixel of a data point.
    UiPoint At(float t, float v)
    {
        UiRect client;
        framer.GetGraph().GetClientRect(client);
        // The painter gets the current client area first, so the plot area is right after a resize
        // as well.
        framer.GetPainter().SetRect(client);
        const UiRect& plot = framer.GetPainter().GetPlotArea();
        const CKeyChannel& ch = *framer.GetChannel();
        const float x = float(plot.left) +
                        (t - ch.viewTimeStart) * float(plot.right - plot.left) / (ch.viewTimeEnd - ch.viewTimeStart);
        // Rows grow downwards, so the value is measured up from the plot's bottom. With a view of
        // 0..100, time 50 falls halfway between the left and right edges.
        const float y = float(plot.bottom) - (v - ch.viewValueBottom) * float(plot.bottom - plot.top) /
                                                 (ch.viewValueTop - ch.viewValueBottom);
        // Rounding to a whole pixel means that a click stands for a slightly different time and
        // value than asked, which is why tests compare clicked values with a tolerance.
        return {int32_t(std::lround(x)), int32_t(std::lround(y))};
    }
    Platform::WindowId Graph() { return framer.GetGraph().GetHandle(); }
    // At a person's pace: a second press within the double-click time is a double click, which the
    // graph takes as nothing.
    void Pause() { clock.AdvanceMs(600); }
    void ClickGraph(float t, float v)
    {
        Pause();
        Click(Graph(), At(t, v));
    }
    void Move(UiPoint client)
    {
        desktop.SetCursorPosition(desktop.ClientToScreen(Graph(), client));
        Pump();
    }
    // Press, one move and release are separate steps, so the framer goes through its whole grab,
    // move and write sequence. The end point is turned into a pixel after the press, with the view
    // as it is then.
    void Drag(float t0, float v0, float t1, float v1)
    {
        Pause();
        Press(Graph(), At(t0, v0));
        Move(At(t1, v1));
        Release(Graph(), At(t1, v1));
    }
    void RightClick(UiPoint client)
    {
        desktop.SetCursorPosition(desktop.ClientToScreen(Graph(), client));
        desktop.PressMouseButton(Platform::kVirtualKeyRightButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyRightButton);
        Pump();
    }
    void MiddleClick()
    {
        desktop.SetCursorPosition(desktop.ClientToScreen(Graph(), {50, 50}));
        desktop.PressMouseButton(Platform::kVirtualKeyMiddleButton);
        desktop.ReleaseMouseButton(Platform::kVirtualKeyMiddleButton);
        Pump();
    }
    // The click gives the field the focus, selecting all makes the typed text replace the old, and
    // 0x0D is the Return key that commits it.
    void Enter(int32_t field, const std::string& text)
    {
        CFloatEdit& edit = framer.GetField(field);
        Click(edit.GetHandle(), {3, 3});
        edit.SelectAll();
        Type(text);
        Key(0x0D);
    }
    void PressButton(int32_t button) { Click(framer.GetButton(button).GetHandle(), {3, 3}); }
    // This reads the channel, not the property, and does not check the index: the key has to
    // exist.
    const CKey& KeyAt(int32_t index) { return *framer.GetChannel()->track->GetAt(index); }
    std::vector<float> Times(const cKeyedArgb& keyed)
    {
        std::vector<float> times;
        for (int32_t i = 0; i < keyed.Keys.GetCount(); ++i)
            times.push_back(keyed.Keys[i].Frame);
        return times;
    }

    // Time stands still unless a test advances it, so double clicks and the repaint timer do not
    // depend on the speed of the machine.
    Platform::FakeClock clock;
    std::unique_ptr<cGlyphRasterizer> glyphs = CreateSystemGlyphRasterizer();
    cKeyFramerSample sample;
    const cProperty* glow = nullptr;
    // Declared last and so destroyed first, while the glyphs and the sample it points to still
    // exist.
    CPropertyKeyFramer framer{glyphs.get()};
};

TEST_F(KeyFramer_, TheWindowStandsAsItsTemplateSays)
{
    Open();
    EXPECT_EQ(framer.GetWindowText(), "Keyframe Editor");
    // 394 x 223 dialog units of client area, centred on the 1024 x 768 screen.
    UiRect client;
    framer.GetClientRect(client);
    // The pixels fit dialog base units of 6 by 13: 394 * 6 / 4 is 591, and 223 * 13 / 8 is 362
    // after the fraction is cut.
    EXPECT_EQ(client, (UiRect{0, 0, 591, 362}));
    UiRect outer;
    framer.GetWindowRect(outer);
    EXPECT_EQ(outer.left, (1024 - outer.Width()) / 2);
    EXPECT_EQ(outer.top, (768 - outer.Height()) / 2);
    EXPECT_EQ(desktop.GetClassName(Graph()), kKeyFramerGraphClass);
    const struct
    {
        int32_t component;
        const char* label;
    } labels[] = {{0, "R:"}, {1, "G:"}, {2, "B:"}, {3, "A:"}};
    for (const auto& l : labels)
        EXPECT_EQ(framer.GetLabel(l.component).GetWindowText(), l.label);
    EXPECT_EQ(framer.GetField(kKeyFramerViewEnd).GetWindowText(), "100.0");
    EXPECT_EQ(framer.GetMouseState(), CKeyFramer::PLACE);
    EXPECT_EQ(framer.GetComponentMode(), 1);
}

TEST_F(KeyFramer_, ResizingStretchesTheGraphAndKeepsThePanelAtTheRight)
{
    sample.Glow.Keys.Add({40.0f, Argb(0, 100, 100, 100)});
    Open();
    UiRect graph0, close0, outer;
    framer.GetGraph().GetClientRect(graph0);
    framer.GetButton(kKeyFramerClose).GetWindowRect(close0);
    framer.GetWindowRect(outer);
    // The no-move flag makes the two zeros ignored, so the window grows to the right and down from
    // a fixed corner. The screen positions of the Close button before and after can therefore be
    // compared directly.
    framer.SetWindowPosition(Platform::kNoWindow, 0, 0, outer.Width() + 100, outer.Height() + 50,
                             Platform::kPlaceNoMove | Platform::kPlaceNoZOrder);
    UiRect graph1, close1;
    framer.GetGraph().GetClientRect(graph1);
    framer.GetButton(kKeyFramerClose).GetWindowRect(close1);
    EXPECT_EQ(graph1.Width(), graph0.Width() + 100);
    EXPECT_EQ(graph1.Height(), graph0.Height() + 50);
    EXPECT_EQ(close1.left, close0.left + 100);
    EXPECT_EQ(close1.top, close0.top);
    // The graph follows at once, and a key is still hit where it is drawn.
    EXPECT_EQ(framer.GetGraph().GetCanvas().GetWidth(), graph1.Width());
    // At reads the client area again, so this aims at the key's place in the stretched graph, not
    // the old one.
    Move(At(40.0f, 100.0f));
    EXPECT_TRUE(framer.IsHitCursorShown());
}

TEST_F(KeyFramer_, AClickOnAnEmptyGraphAddsAKeyOfTheClickedValueAndWritesItAtOnce)
{
    Open();
    EXPECT_EQ(framer.GetSelectedKey(), -1);
    EXPECT_FALSE(framer.GetField(kKeyFramerKeyTime).IsEnabled());
    EXPECT_FALSE(framer.GetField(kKeyFramerComponent0).IsEnabled());

    // The press alone adds the key, writes it to the property and grabs it, so the state is MOVE
    // until the release. All four components take the one clicked value.
    Press(Graph(), At(50.0f, 100.0f));
    ASSERT_EQ(sample.Glow.Keys.GetCount(), 1); // before the release
    EXPECT_EQ(framer.GetMouseState(), CKeyFramer::MOVE);
    const float v = KeyAt(0).m_Components[0];
    EXPECT_NEAR(v, 100.0f, 1.0f);
    for (int32_t j = 1; j < 4; ++j)
        EXPECT_EQ(KeyAt(0).m_Components[j], v);
    Release(Graph(), At(50.0f, 100.0f));
    EXPECT_EQ(framer.GetMouseState(), CKeyFramer::PLACE);
    EXPECT_TRUE(framer.GetField(kKeyFramerKeyTime).IsEnabled());
    EXPECT_FALSE(framer.GetField(kKeyFramerComponent0 + 3).GetWindowText().empty());

    // Within 1.0 of the key but off it: no key and no grab.
    ClickGraph(KeyAt(0).m_Time + 0.8f, 200.0f);
    EXPECT_EQ(sample.Glow.Keys.GetCount(), 1);
    EXPECT_EQ(framer.GetMouseState(), CKeyFramer::PLACE);
}

// Between two keys each component is half the sum of its neighbours: red (200 + 100) / 2 is 150,
// green 25, blue 50 and alpha 60, whatever height was clicked. Before the first or after the last
// key, all components take the clicked 30.
TEST_F(KeyFramer_, ANewKeyBetweenTwoTakesTheirMeanElsewhereTheClickedValue)
{
    sample.Glow.Keys.Add({20.0f, Argb(40, 200, 0, 100)});
    sample.Glow.Keys.Add({60.0f, Argb(80, 100, 50, 0)});
    const struct
    {
        float t;
        int32_t index;
        bool mean;
    } cases[] = {{40.0f, 1, true}, {5.0f, 0, false}, {90.0f, 2, false}};
    for (const auto& c : cases)
    {
        Open();
        ClickGraph(c.t, 30.0f);
        ASSERT_EQ(framer.GetChannel()->track->GetCount(), 3) << c.t;
        const CKey& key = KeyAt(c.index);
        EXPECT_EQ(framer.GetSelectedKey(), c.index);
        if (c.mean)
        {
            EXPECT_EQ(key.m_Components[0], 150.0f);
            EXPECT_EQ(key.m_Components[1], 25.0f);
            EXPECT_EQ(key.m_Components[2], 50.0f);
            EXPECT_EQ(key.m_Components[3], 60.0f);
        }
        else
            for (int32_t j = 0; j < 4; ++j)
                EXPECT_NEAR(key.m_Components[j], 30.0f, 1.0f) << c.t;
        ASSERT_EQ(sample.Glow.Keys.GetCount(), 3);
        // Takes the new key out of the property again, so the next Open starts from the same two
        // keys.
        sample.Glow.Keys.RemoveAt(c.index);
    }
}

// A key may reach its neighbour's time but not pass it, so the order of the track holds during a
// drag. The key at 20 stops at 60, the key at 60 stops at 20 going left, and with no neighbour on
// the right it stops at the end of the time range, 100.
TEST_F(KeyFramer_, ADraggedKeyStopsAtItsNeighboursAndIsWrittenOnRelease)
{
    sample.Glow.Keys.Add({20.0f, Argb(0, 100, 100, 100)});
    sample.Glow.Keys.Add({60.0f, Argb(0, 100, 100, 100)});
    const struct
    {
        float from;
        float to;
        float expected;
    } cases[] = {{20.0f, 80.0f, 60.0f}, {60.0f, 99.9f, 100.0f}, {60.0f, 5.0f, 20.0f}};
    for (const auto& c : cases)
    {
        Open();
        const int32_t index = c.from < 40.0f ? 0 : 1;
        Pause();
        Press(Graph(), At(c.from, 100.0f));
        Move(At(c.to, 100.0f));
        // In the last case this goes from 5 to 15, which is still left of the neighbour at 20, so
        // the key stays there.
        Move(At(c.to + 10.0f, 100.0f)); // further still
        EXPECT_EQ(KeyAt(index).m_Time, c.expected) << c.from << " to " << c.to;
        // A drag changes the channel alone until the release, unlike a new key, which is written
        // on the press.
        EXPECT_EQ(sample.Glow.Keys[index].Frame, c.from); // not yet
        Release(Graph(), At(c.to, 100.0f));
        EXPECT_EQ(sample.Glow.Keys[index].Frame, c.expected);
        // The release has written the moved key, so both keys are put back before the next case
        // binds.
        sample.Glow.Keys.SetCount(0);
        sample.Glow.Keys.Add({20.0f, Argb(0, 100, 100, 100)});
        sample.Glow.Keys.Add({60.0f, Argb(0, 100, 100, 100)});
    }
}

TEST_F(KeyFramer_, WithTheLockOnAllUnlockedComponentsMoveTogetherWithinTheRange)
{
    sample.Glow.Keys.Add({50.0f, Argb(100, 100, 100, 100)});
    Open();
    PressButton(kKeyFramerLock);
    PressButton(kKeyFramerComponentLock0 + 1); // G
    ASSERT_EQ(framer.GetComponentMode(), 0);
    Drag(50.0f, 100.0f, 50.0f, 110.0f);
    // The drag ends on a whole pixel, so the true step is measured on red and the other unlocked
    // components must have moved by exactly the same amount.
    const float d = KeyAt(0).m_Components[0] - 100.0f;
    EXPECT_NEAR(d, 10.0f, 1.0f);
    EXPECT_EQ(KeyAt(0).m_Components[1], 100.0f);
    EXPECT_EQ(KeyAt(0).m_Components[2], 100.0f + d);
    EXPECT_EQ(KeyAt(0).m_Components[3], 100.0f + d);
    // The mean of (255, 100, 255, 255) is below the top: one drag up stops the components at 255.
    Press(Graph(), At(50.0f, KeyAt(0).GetMean()));
    // The pointer asks for more than the components can give: with three at 255 and green held at
    // 100, the mean cannot exceed 216.25. Further moves near the top must neither push a component
    // past 255 nor shift green.
    for (int32_t i = 0; i < 6; ++i)
        Move(At(50.0f, 255.0f - float(i)));
    Move(At(50.0f, 255.0f));
    Release(Graph(), At(50.0f, 255.0f));
    EXPECT_EQ(KeyAt(0).m_Components[0], 255.0f);
    EXPECT_EQ(KeyAt(0).m_Components[1], 100.0f);
    EXPECT_EQ(sample.Glow.Keys[0].Value, Argb(255, 255, 100, 255));
}

TEST_F(KeyFramer_, LeftCtrlAtTheGrabKeepsTheDragOnTheAxisItsFirstMoveTook)
{
    sample.Glow.Keys.Add({50.0f, Argb(100, 100, 100, 100)});
    Open();
    // Ctrl is let go before the first move to show that it counts at the press. That move changes
    // the time alone and fixes the axis, so the later climb to 200 leaves the value at 100.
    desktop.PressKey(Platform::kVirtualKeyControl);
    Press(Graph(), At(50.0f, 100.0f));
    EXPECT_EQ(framer.GetAxisLock(), CKeyFramer::kAxisUndecided);
    desktop.ReleaseKey(Platform::kVirtualKeyControl);
    Move(At(70.0f, 100.0f)); // the first move changes the time
    EXPECT_EQ(framer.GetAxisLock(), CKeyFramer::kAxisTimeOnly);
    Move(At(80.0f, 200.0f));
    Release(Graph(), At(80.0f, 200.0f));
    EXPECT_NEAR(KeyAt(0).m_Time, 80.0f, 0.5f);
    EXPECT_EQ(KeyAt(0).m_Components[0], 100.0f);
    // Without Ctrl both move.
    Drag(KeyAt(0).m_Time, 100.0f, 60.0f, 150.0f);
    EXPECT_EQ(framer.GetAxisLock(), CKeyFramer::kAxisFree);
    EXPECT_NEAR(KeyAt(0).m_Components[0], 150.0f, 1.0f);
}

// A key is hit when the pointer is close in both directions: half a unit of time and 2 of value
// still hit, while 5 of time or 20 of value miss.
TEST_F(KeyFramer_, TheCursorIsTheCrossOverAKeyAndTheArrowElsewhere)
{
    sample.Glow.Keys.Add({40.0f, Argb(0, 100, 100, 100)});
    Open();
    Platform::Cursors& cursors = Platform::GetCursors();
    const struct
    {
        float t, v;
        bool cross;
    } cases[] = {{40.0f, 100.0f, true}, {40.5f, 102.0f, true}, {45.0f, 100.0f, false}, {40.0f, 120.0f, false}};
    for (const auto& c : cases)
    {
        Move(At(c.t, c.v));
        EXPECT_EQ(cursors.Get(), c.cross ? cursors.Cross() : cursors.Arrow()) << c.t << ", " << c.v;
        EXPECT_EQ(framer.IsHitCursorShown(), c.cross);
    }
}

TEST_F(KeyFramer_, ARightClickDeletesAKeyInPlaceOnlyAndWritesAtOnce)
{
    sample.Glow.Keys.Add({20.0f, Argb(0, 100, 100, 100)});
    sample.Glow.Keys.Add({60.0f, Argb(0, 100, 100, 100)});
    Open();
    // Selects the later key, so that deleting the one before it has to lower the selected index
    // from 1 to 0.
    PressButton(kKeyFramerRight);
    ASSERT_EQ(framer.GetSelectedKey(), 1);
    // While dragging nothing is deleted.
    Press(Graph(), At(20.0f, 100.0f));
    RightClick(At(20.0f, 100.0f));
    EXPECT_EQ(sample.Glow.Keys.GetCount(), 2);
    Release(Graph(), At(20.0f, 100.0f));
    // The later key must be selected again before the delete, or the shift of the index would not
    // be tested.
    PressButton(kKeyFramerRight);
    ASSERT_EQ(framer.GetSelectedKey(), 1);
    RightClick(At(20.0f, 100.0f));
    ASSERT_EQ(sample.Glow.Keys.GetCount(), 1);
    EXPECT_EQ(sample.Glow.Keys[0].Frame, 60.0f);
    EXPECT_EQ(framer.GetSelectedKey(), 0); // moved down with its key
    RightClick(At(60.0f, 100.0f));
    EXPECT_EQ(sample.Glow.Keys.GetCount(), 0);
    EXPECT_EQ(framer.GetSelectedKey(), -1);
    EXPECT_FALSE(framer.GetField(kKeyFramerKeyTime).IsEnabled());
}

// With key scale on, keys keep their relative place in the window: [0, 100] onto [0, 50] takes 20
// to 10 and 80 to 40. With it off they stay, even 80 beyond a view end of 50. A top typed below
// the bottom of 0 is raised to 1, which keeps the window one unit high.
TEST_F(KeyFramer_, TypedViewBoundsKeepAWindowOfOneAndRescaleKeysWhenAsked)
{
    const struct
    {
        bool keyScale;
        int32_t field;
        const char* typed;
        float key0;
        float key1;
        float top;
        float end;
    } cases[] = {
        {true, kKeyFramerViewEnd, "50", 10.0f, 40.0f, 255.0f, 50.0f},
        {false, kKeyFramerViewEnd, "50", 20.0f, 80.0f, 255.0f, 50.0f},
        {false, kKeyFramerViewTop, "-5", 20.0f, 80.0f, 1.0f, 100.0f},
        // [0, 100] onto [50, 100].
        {true, kKeyFramerViewStart, "50", 60.0f, 90.0f, 255.0f, 100.0f},
    };
    for (const auto& c : cases)
    {
        sample.Glow.Keys.SetCount(0);
        sample.Glow.Keys.Add({20.0f, Argb(0, 100, 100, 100)});
        sample.Glow.Keys.Add({80.0f, Argb(0, 100, 100, 100)});
        // The typed bound was written to the property, so the ranges are reset as well as the
        // keys.
        SetWindows(sample.Glow, 0.0f, 100.0f, 0.0f, 255.0f);
        Open();
        // This relies on Open starting with key scale off: the second case does not press the
        // button and expects its keys unmoved.
        if (c.keyScale)
            PressButton(kKeyFramerKeyScale);
        Enter(c.field, c.typed);
        const CKeyChannel& ch = *framer.GetChannel();
        EXPECT_EQ(ch.viewValueTop, c.top) << c.typed;
        EXPECT_EQ(ch.viewTimeEnd, c.end) << c.typed;
        EXPECT_EQ(Times(sample.Glow), (std::vector<float>{c.key0, c.key1})) << c.field << " " << c.typed;
    }
}

// Halving the top from 255 to 127.5 halves the unlocked components: alpha 200 to 100, red 100 to
// 50, blue 10 to 5. Green is locked and keeps its 50.
TEST_F(KeyFramer_, KeyScaleOnTheValueTopScalesOnlyTheUnlockedComponents)
{
    sample.Glow.Keys.Add({20.0f, Argb(200, 100, 50, 10)});
    Open();
    PressButton(kKeyFramerKeyScale);
    PressButton(kKeyFramerComponentLock0 + 1); // G
    Enter(kKeyFramerViewTop, "127.5");
    EXPECT_EQ(framer.GetChannel()->viewValueTop, 127.5f);
    EXPECT_EQ(sample.Glow.Keys[0].Value, Argb(100, 50, 50, 5));
    EXPECT_EQ(framer.GetField(kKeyFramerComponent0).GetWindowText(), "50");
}

TEST_F(KeyFramer_, TheWheelAndTheButtonsSelectKeysAndTheMiddleButtonCyclesComponents)
{
    for (float t : {10.0f, 30.0f, 50.0f})
        sample.Glow.Keys.Add({t, Argb(0, 0, 0, 0)});
    Open();
    PressButton(kKeyFramerRight);
    EXPECT_EQ(framer.GetSelectedKey(), 1);
    desktop.SetCursorPosition(desktop.ClientToScreen(Graph(), {50, 50}));
    // One notch is 120. Three notches down from key 1 stop at key 0, and five up stop at key 2,
    // the last; the selection does not wrap. The middle button does wrap, from component 3 back to
    // 0.
    desktop.TurnMouseWheel(-3 * 120);
    Pump();
    EXPECT_EQ(framer.GetSelectedKey(), 0);
    desktop.TurnMouseWheel(5 * 120);
    Pump();
    EXPECT_EQ(framer.GetSelectedKey(), 2);
    PressButton(kKeyFramerLeft);
    EXPECT_EQ(framer.GetSelectedKey(), 1);
    EXPECT_EQ(framer.GetField(kKeyFramerKeyTime).GetWindowText(), "30.0");

    std::vector<int32_t> active;
    for (int32_t i = 0; i < 4; ++i)
    {
        MiddleClick();
        active.push_back(framer.GetActiveComponent());
    }
    EXPECT_EQ(active, (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(sample.Glow.Keys.GetCount(), 3); // selecting writes nothing
}

TEST_F(KeyFramer_, ATypedKeyTimeIsSortedIntoTheTrackAndTheSelectionFollows)
{
    // Red holds the key's first time as a tag, so a key can be recognised after it has been sorted
    // elsewhere.
    for (float t : {10.0f, 30.0f, 50.0f})
        sample.Glow.Keys.Add({t, Argb(0, uint32_t(t), 0, 0)});
    Open();
    // The selected key, the one at 10, moves past 30 and becomes index 1; its red of 10 shows that
    // the selection followed the key and not the index.
    Enter(kKeyFramerKeyTime, "40");
    EXPECT_EQ(Times(sample.Glow), (std::vector<float>{30.0f, 40.0f, 50.0f}));
    EXPECT_EQ(framer.GetSelectedKey(), 1);
    EXPECT_EQ(KeyAt(1).m_Components[0], 10.0f);
    Enter(kKeyFramerKeyTime, "500"); // limited to the time range
    EXPECT_EQ(Times(sample.Glow), (std::vector<float>{30.0f, 50.0f, 100.0f}));
    EXPECT_EQ(framer.GetSelectedKey(), 2);
}

// The cases are a window of no width, a reversed one, one of NaN and one narrower than a unit.
// Pixels are turned into data by way of the window's width, so each must be at least 1 wide before
// a click can give a finite key.
TEST_F(KeyFramer_, WindowsOfNoWidthOrNoNumberAreWidenedBeforeAnyDivision)
{
    const struct
    {
        float t0, t1, v0, v1;
    } cases[] = {
        {10.0f, 10.0f, 5.0f, 5.0f}, {50.0f, 20.0f, 200.0f, 0.0f}, {kNaN, kNaN, kNaN, kNaN}, {0.0f, 0.5f, 0.0f, 0.25f}};
    for (const auto& c : cases)
    {
        sample.Glow.Keys.SetCount(0);
        SetWindows(sample.Glow, c.t0, c.t1, c.v0, c.v1);
        Open();
        const CKeyChannel& ch = *framer.GetChannel();
        EXPECT_GE(ch.viewTimeEnd - ch.viewTimeStart, 1.0f) << c.t0;
        EXPECT_GE(ch.viewValueTop - ch.viewValueBottom, 1.0f) << c.v0;
        Pause();
        // A fixed pixel is used because At would map through the very window under test.
        Click(Graph(), {200, 150});
        ASSERT_EQ(sample.Glow.Keys.GetCount(), 1) << c.t0;
        EXPECT_TRUE(std::isfinite(sample.Glow.Keys[0].Frame)) << c.t0;
        EXPECT_TRUE(std::isfinite(sample.Glow.MinFrameRange) && std::isfinite(sample.Glow.MaxFrameRange));
    }
}

TEST_F(KeyFramer_, AGraphOfNoSizeAddsAndHitsNothing)
{
    Open();
    desktop.SetWindowPosition(Graph(), Platform::kNoWindow, 0, 0, 0, 0, Platform::kPlaceNoMove);
    // A window without area cannot be clicked, so the handlers are called directly. With no plot
    // to map through, they must neither add nor find a key.
    framer.OnGraphLButtonDown({0, 0});
    framer.OnGraphRButtonUp({0, 0});
    EXPECT_EQ(framer.GetChannel()->track->GetCount(), 0);
    EXPECT_EQ(framer.HitKey(0.0f, 0.0f), -1);
}

TEST_F(KeyFramer_, ClosingDropsTheChannelAndARebindShowsTheKeysAsWritten)
{
    Open();
    ClickGraph(30.0f, 100.0f);
    PressButton(kKeyFramerClose);
    EXPECT_FALSE(framer.IsWindowVisible());
    EXPECT_EQ(framer.GetChannel(), nullptr);
    Pause();
    // A fixed pixel again, as At reads the channel and that is null after closing.
    Click(Graph(), {200, 150}); // nothing to edit
    Open();
    ASSERT_EQ(framer.GetChannel()->track->GetCount(), 1);
    EXPECT_NEAR(KeyAt(0).m_Time, 30.0f, 0.5f);
    EXPECT_EQ(framer.GetSelectedKey(), 0);
}

// The graph's pixel at a data point.
uint32_t GraphPixel(CKeyFramer& framer, UiPoint p)
{
    std::vector<uint32_t> pixels;
    framer.GetGraph().GetCanvas().Rasterise(pixels);
    // Pixels are stored row by row from the top. The mask drops the unused high byte, so black
    // compares equal to 0.
    return pixels[size_t(p.y) * size_t(framer.GetGraph().GetCanvas().GetWidth()) + size_t(p.x)] & 0xFFFFFFu;
}

TEST_F(KeyFramer_, TheTimerRepaintsTheTimeLineWhereThePropertyWasLastSampled)
{
    Open();
    // The time is set in the property behind the framer's back, so nothing repaints and the pixel
    // is not yet black. No message is due at 29 ms; at 30 the timer message arrives, and handling
    // it draws the line.
    sample.Glow.CurrentTime = 33.0f;
    const UiPoint line = At(33.0f, 127.0f);
    EXPECT_NE(GraphPixel(framer, line), 0u);
    clock.AdvanceMs(29);
    Platform::QueuedMessage message;
    EXPECT_FALSE(desktop.PeekMessage(message, true));
    clock.AdvanceMs(1);
    ASSERT_TRUE(desktop.PeekMessage(message, true));
    EXPECT_EQ(message.message, Platform::kMessageTimer);
    EXPECT_EQ(message.wParam, kKeyFramerTimer);
    // The message was taken off the queue to be inspected, so it has to be dispatched by hand.
    desktop.DispatchMessage(message);
    EXPECT_EQ(GraphPixel(framer, line), 0u);
}

// In the mode of the lock button, with the third of five keys selected, the picture covers the
// curves, the markers and the time line at 60 together.
TEST_F(KeyFramer_, TheGraphOfAColourOfFiveKeysInLockedMode)
{
    const std::pair<float, uint32_t> keys[] = {
        {0.0f, 0xFFFF0000u}, {20.0f, 0x8000FF40u}, {45.0f, 0x400080FFu}, {70.0f, 0xFFFFFF00u}, {100.0f, 0x00202020u}};
    for (const auto& [time, colour] : keys)
        sample.Glow.Keys.Add({time, colour});
    sample.Glow.CurrentTime = 60.0f;
    Open();
    PressButton(kKeyFramerLock);
    PressButton(kKeyFramerRight);
    PressButton(kKeyFramerRight);
    ASSERT_EQ(framer.GetSelectedKey(), 2);
    ASSERT_EQ(framer.GetComponentMode(), 0);
    // Paints at once, so the canvas shows the last selection without waiting for the timer.
    framer.PaintGraph();
    std::vector<uint32_t> pixels;
    const Platform::Canvas& canvas = framer.GetGraph().GetCanvas();
    canvas.Rasterise(pixels);
    TestSupport::CompareWithReference(TestSupport::PictureFromXrgb(pixels, canvas.GetWidth(), canvas.GetHeight()),
                                      std::string(QV_TEST_DATA_DIR), "editor-key-framer", "QV_EDITOR_WRITE_REFERENCE",
                                      TestSupport::tImageTolerance{24, 0.01});
}
} // namespace
