#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/UiDriver.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/TerrainPropertiesDialog.h"
#include "Source/Editor/Terrain/TerrainBrush.h"

namespace
{
using namespace Platform;

// Keeps every message box a window asks for and answers it with its default.
class cTerrainPropertiesBoxes final : public ModalHost
{
public:
    // Takes the modal host's place for as long as the object lives. The one before it is kept and
    // put back by the destructor, so such objects must end in the reverse order of their making.
    cTerrainPropertiesBoxes() : m_Previous(SetModalHost(this)) {}
    ~cTerrainPropertiesBoxes() override { SetModalHost(m_Previous); }
    ModalAnswer Answer(const ModalRequest& request) override
    {
        // The request is copied before it is answered, so a test can read the message afterwards.
        // Nothing waits for a person.
        requests.push_back(request);
        return GetDefaultAnswer(request);
    }
    std::vector<ModalRequest> requests;

private:
    ModalHost* m_Previous;
};

class TerrainPropertiesDialogTest : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        UiTest::ControlTest::SetUp();
        // The windows need the desktop that the base fixture sets up, so they can't be made
        // earlier.
        Renew();
    }
    void TearDown() override
    {
        // The windows have to be gone before the base fixture takes their surroundings down.
        DropWindows();
        UiTest::ControlTest::TearDown();
    }
    // New brushes with new windows, as the terrain window makes them.
    void Renew()
    {
        // The old windows refer to the old brushes and tools, so they go before the assignments
        // below destroy those.
        DropWindows();
        circular = std::make_unique<cCircularBrush>();
        rectangular = std::make_unique<cRectangularBrush>();
        single = std::make_unique<cSingleTileBrush>();
        circularWindow = std::make_unique<cCircularBrushDialog>(*circular);
        rectangularWindow = std::make_unique<cRectangularBrushDialog>(*rectangular);
        singleWindow = std::make_unique<cSingleTileBrushDialog>(*single);
        // The context holds no maps. The tools serve here only as owners of a strength and a
        // target, and nothing is applied.
        airbrush = std::make_unique<cHeightAirbrushModifier>(context);
        heightSet = std::make_unique<cHeightSetModifier>(context);
        airbrushWindow = std::make_unique<cAirbrushDialog>(*airbrush);
        heightSetWindow = std::make_unique<cHeightSetDialog>(*heightSet);
    }
    void DropWindows()
    {
        // Only the windows are dropped, last made first. The brushes and tools stay until Renew
        // replaces them or the fixture ends.
        heightSetWindow.reset();
        airbrushWindow.reset();
        singleWindow.reset();
        rectangularWindow.reset();
        circularWindow.reset();
    }

    // Letters are 'c' circle, 'r' rectangle, 'a' airbrush, 'h' height set. 's' and any other
    // letter give the single tile's window.
    cTerrainPropertiesDialog& Window(char which)
    {
        if (which == 'c')
            return *circularWindow;
        if (which == 'r')
            return *rectangularWindow;
        if (which == 'a')
            return *airbrushWindow;
        if (which == 'h')
            return *heightSetWindow;
        return *singleWindow;
    }

    // A person clicks into the row's edit, replaces its text and clicks another edit, which ends
    // the first one's focus.
    void TypeAndLeave(cTerrainPropertiesDialog& window, int32_t row, const std::string& text)
    {
        // The window starts hidden and has to be shown for the clicks to reach its edits.
        window.ShowWindow(kShowNormal);
        EditControl& edit = window.GetEdit(row);
        Click(edit.GetHandle(), {2, 2});
        // With the old text selected, the typed one replaces it instead of being added to it.
        edit.SelectAll();
        Type(text);
        // From row 0 the click goes to row 1, from any other row to row 0. With a single row 1 % 1
        // = 0 picks the same edit again, which keeps the focus.
        Click(window.GetEdit(row == 0 ? 1 % window.GetRowCount() : 0).GetHandle(), {2, 2});
        // That is why a window with one row takes the focus itself: without it the typed value
        // would stay in the edit.
        if (window.GetRowCount() == 1)
            window.SetFocus();
    }
    // Drags the row's thumb from the bar's left end to its right end.
    void DragToRightEnd(TrackBarControl& slider)
    {
        // The slider's parent is its property window, shown first because a hidden one can't be
        // pressed.
        desktop.ShowWindow(desktop.GetParent(slider.GetHandle()), kShowNormal);
        UiRect client;
        ASSERT_TRUE(slider.GetClientRect(client));
        // Where a person presses, the bar itself answers.
        ASSERT_EQ(desktop.WindowFromPoint(desktop.ClientToScreen(slider.GetHandle(), {0, client.bottom / 2})),
                  slider.GetHandle());
        Press(slider.GetHandle(), {0, client.bottom / 2});
        // A stop halfway, pumped before the release, gives the slider a real move in the middle of
        // the drag.
        desktop.SetCursorPosition(desktop.ClientToScreen(slider.GetHandle(), {client.right / 2, client.bottom / 2}));
        Pump();
        // Let go 40 pixels beyond the bar, the thumb has to stop at the top of its range.
        Release(slider.GetHandle(), {client.right + 40, client.bottom / 2});
    }

    // The brushes stand before their windows, and the tools before theirs, so that at the end a
    // window is destroyed before what it refers to.
    std::unique_ptr<cCircularBrush> circular;
    std::unique_ptr<cRectangularBrush> rectangular;
    std::unique_ptr<cSingleTileBrush> single;
    std::unique_ptr<cCircularBrushDialog> circularWindow;
    std::unique_ptr<cRectangularBrushDialog> rectangularWindow;
    std::unique_ptr<cSingleTileBrushDialog> singleWindow;
    tTerrainEditContext context;
    std::unique_ptr<cHeightAirbrushModifier> airbrush;
    std::unique_ptr<cHeightSetModifier> heightSet;
    std::unique_ptr<cAirbrushDialog> airbrushWindow;
    std::unique_ptr<cHeightSetDialog> heightSetWindow;
};

// Compares the windows as created with a full table of labels, control ids, texts and ranges, then
// checks that creating them left the brushes' own values alone.
TEST_F(TerrainPropertiesDialogTest, TheWindowsShowTheirRowsWhileTheBrushesKeepTheirOwnValues)
{
    struct Row
    {
        const char* label;
        int32_t edit;
        int32_t slider;
        const char* text;
        int32_t position;
        int32_t rangeMin;
        int32_t rangeMax;
    };
    struct Case
    {
        char window;
        int32_t templateId;
        const char* caption;
        const char* section;
        std::vector<Row> rows;
    };
    // In each row the slider stands at the number its edit shows.
    const Case cases[] = {
        {'c', 101, "Circular brush properties", "LandscapeCircularBrush",
         {{"&Pressure", 1017, 1010, "100", 100, 0, 100},
          {"&Diameter:", 1018, 1020, "10", 10, 1, 100},
          {"&Hardness:", 1019, 1029, "50", 50, 0, 100}}},
        {'r', 102, "Rectangular brush properties", "LandscapeRectangular",
         {{"&Pressure", 1033, 1035, "100", 100, 0, 100},
          {"&Width:", 1031, 1032, "5", 5, 1, 100},
          {"&Height:", 1022, 1024, "5", 5, 1, 100},
          {"&Hardness:", 1034, 1036, "50", 50, 0, 100}}},
        // The bar's own range.
        {'s', 138, "Dialog", "LandscapeSingleTileBrush", {{"&Pressure", 2026, 2027, "0", 0, 0, 100}}},
        {'a', 104, "Airbrush properties", "LandscapeAirbrush", {{"&Strength", 1043, 1044, "5", 5, 0, 50}}},
        {'h', 103, "Height set properties", "LandscapeHeightSet", {{"&Target:", 1045, 1046, "0", 0, -200, 200}}},
    };
    for (const Case& c : cases)
    {
        cTerrainPropertiesDialog& window = Window(c.window);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(window.GetDialogTemplateId(), c.templateId);
        EXPECT_EQ(window.GetWindowText(), c.caption);
        EXPECT_EQ(std::string(window.GetProfileName().GetText()), c.section);
        EXPECT_FALSE(window.IsWindowVisible());
        // The windows have no parent; they stand on the desktop by themselves.
        EXPECT_EQ(desktop.GetParent(window.GetHandle()), kNoWindow);
        ASSERT_EQ(window.GetRowCount(), int32_t(c.rows.size()));
        // Below any place on the desktop's visible part, so the first row passes and the later
        // ones have to lie further down.
        int32_t lastTop = -1;
        for (int32_t i = 0; i < window.GetRowCount(); ++i)
        {
            const Row& row = c.rows[size_t(i)];
            EXPECT_EQ(std::string(window.GetRow(i).Label), row.label);
            EXPECT_EQ(window.GetEdit(i).GetId(), row.edit);
            EXPECT_EQ(window.GetSlider(i).GetId(), row.slider);
            EXPECT_EQ(window.GetEdit(i).GetWindowText(), row.text);
            EXPECT_EQ(window.GetSlider(i).GetPos(), row.position);
            EXPECT_EQ(window.GetSlider(i).GetRangeMin(), row.rangeMin);
            EXPECT_EQ(window.GetSlider(i).GetRangeMax(), row.rangeMax);
            // Top to bottom in the table's order.
            UiRect place;
            ASSERT_TRUE(desktop.GetWindowRect(window.GetEdit(i).GetHandle(), place));
            EXPECT_GT(place.top, lastTop);
            lastTop = place.top;
        }
    }
    // Shown 100 and 0, the brushes still press with their own 0.5.
    EXPECT_EQ(circular->GetPressure(), 0.5f);
    // The rectangle differs from the other two: its own pressure is 1, in step with the 100 its
    // window shows.
    EXPECT_EQ(rectangular->GetPressure(), 1.0f);
    EXPECT_EQ(single->GetPressure(), 0.5f);
    EXPECT_EQ(circular->GetSize().x, 10.0f);
    EXPECT_EQ(rectangular->GetSize().x, 5.0f);
    EXPECT_EQ(airbrushWindow->GetCheckBox().GetId(), kAirbrushSinkId);
    EXPECT_EQ(airbrushWindow->GetCheckBox().GetWindowText(), "Sink terrain");
    EXPECT_EQ(airbrushWindow->GetCheckBox().GetCheck(), 0);
}

// Pressure and hardness are typed in percent, 40 becoming 0.4, while sizes go over as typed. All
// of a shaped brush's values are checked in each case, so a row that changed a neighbour would
// fail. Leaving an edit hands over its own row alone: after the diameter is typed the pressure is
// still 0.5, although its row shows 100.
TEST_F(TerrainPropertiesDialogTest, ATypedValueReachesTheBrushWhenItsEditLosesTheFocus)
{
    struct Case
    {
        const char* name;
        char window;
        int32_t row;
        const char* text;
        float pressure;
        float hardness;
        float sizeX;
        float sizeY;
    };
    // The diameter 7 becomes a size of 7 and isn't halved on the way.
    const Case cases[] = {
        {"circular pressure", 'c', 0, "40", 0.4f, 0.5f, 10.0f, 10.0f},
        {"circular diameter is the radius", 'c', 1, "7", 0.5f, 0.5f, 7.0f, 7.0f},
        {"circular hardness 100", 'c', 2, "100", 0.5f, 1.0f, 10.0f, 10.0f},
        {"rectangular width", 'r', 1, "4", 1.0f, 0.5f, 4.0f, 5.0f},
        {"rectangular height", 'r', 2, "9", 1.0f, 0.5f, 5.0f, 9.0f},
        {"rectangular hardness", 'r', 3, "25", 1.0f, 0.25f, 5.0f, 5.0f},
        {"single tile pressure", 's', 0, "30", 0.3f, 0.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        // Fresh brushes, so that a value typed in one case isn't taken for an untouched one in the
        // next.
        Renew();
        SCOPED_TRACE(c.name);
        TypeAndLeave(Window(c.window), c.row, c.text);
        // The single tile brush is no cShapedBrush. It is checked by its pressure alone, and its
        // other columns in the table aren't read.
        if (c.window == 's')
        {
            EXPECT_FLOAT_EQ(single->GetPressure(), c.pressure);
            // The bar follows at once.
            EXPECT_EQ(singleWindow->GetSlider(0).GetPos(), 30);
            EXPECT_EQ(singleWindow->GetEdit(0).GetWindowText(), "30");
            continue;
        }
        // The cast gives both branches one base type; the two brush classes have none that the
        // conditional would find by itself.
        const cShapedBrush& brush = c.window == 'c' ? static_cast<const cShapedBrush&>(*circular) : *rectangular;
        EXPECT_FLOAT_EQ(brush.GetPressure(), c.pressure);
        EXPECT_FLOAT_EQ(brush.GetHardness(), c.hardness);
        EXPECT_EQ(brush.GetSize().x, c.sizeX);
        EXPECT_EQ(brush.GetSize().y, c.sizeY);
    }
}

// The sink box turns the sign of the strength on its way to the tool, while the edit goes on
// showing a positive number.
TEST_F(TerrainPropertiesDialogTest, TheHeightToolsTakeTheirStrengthAndTargetWithTheSinkTurningTheSign)
{
    struct Case
    {
        const char* name;
        bool sink; // clicked before the value is typed
        char window;
        const char* text;
        float value; // the tool's strength or target
        int32_t slider;
    };
    // The slider holds whole numbers and drops the fraction towards zero: 12.5 gives 12 and -35.75
    // gives -35. The tool gets the full value. A sunk strength of -12.5 still has its slider at
    // 12.
    const Case cases[] = {
        {"strength", false, 'a', "20", 20.0f, 20},
        {"sunk strength", true, 'a', "12.5", -12.5f, 12},
        {"target below zero, its slider truncated", false, 'h', "-35.75", -35.75f, -35},
        {"target at the top", false, 'h', "200", 200.0f, 200},
    };
    for (const Case& c : cases)
    {
        Renew();
        SCOPED_TRACE(c.name);
        cTerrainPropertiesDialog& window = Window(c.window);
        window.ShowWindow(kShowNormal);
        if (c.sink)
        {
            // The click alone hands the shown strength over, sunk.
            Click(airbrushWindow->GetCheckBox().GetHandle(), {2, 2});
            EXPECT_EQ(airbrushWindow->GetCheckBox().GetCheck(), 1);
            EXPECT_EQ(airbrush->GetStrength(), -5.0f);
        }
        TypeAndLeave(window, 0, c.text);
        // Compared without a tolerance, which works because a float holds 12.5 and 35.75 exactly.
        EXPECT_EQ(c.window == 'a' ? airbrush->GetStrength() : heightSet->GetTarget(), c.value);
        // Both windows move their slider from the first typed value.
        EXPECT_EQ(window.GetSlider(0).GetPos(), c.slider);
    }
    // Cleared again, the strength is raised.
    Click(airbrushWindow->GetCheckBox().GetHandle(), {2, 2});
    EXPECT_EQ(airbrush->GetStrength(), 5.0f);
}

// The circle's sliders lag at first: after 20 is typed the diameter's bar still stands at 10, and
// the next typed value moves both bars. The count starts with the window, so this test relies on
// the fresh ones from SetUp.
TEST_F(TerrainPropertiesDialogTest, TheCircleFollowsWithItsSlidersFromTheSecondTypedValueTheRectangleAtOnce)
{
    TypeAndLeave(*circularWindow, 1, "20");
    EXPECT_EQ(circularWindow->GetSlider(1).GetPos(), 10);
    TypeAndLeave(*circularWindow, 2, "80");
    EXPECT_EQ(circularWindow->GetSlider(1).GetPos(), 20);
    EXPECT_EQ(circularWindow->GetSlider(2).GetPos(), 80);

    TypeAndLeave(*rectangularWindow, 1, "30");
    EXPECT_EQ(rectangularWindow->GetSlider(1).GetPos(), 30);
}

// Ties the typed numbers to the brush's shape. The pressure is typed even though its row already
// shows 100, since the brush itself still has 0.5 until the row is handed over.
TEST_F(TerrainPropertiesDialogTest, ValuesTypedThroughTheWindowShapeTheCircle)
{
    TypeAndLeave(*circularWindow, 0, "100");
    TypeAndLeave(*circularWindow, 1, "10");
    TypeAndLeave(*circularWindow, 2, "50");
    // With the centre at the origin, the first argument below is the distance from it.
    circular->SetPosition(0.0f, 0.0f, 0.0f);
    // Size 10 with hardness 50 keeps full strength out to 5. From there it falls to nothing at 10,
    // so 7.5, halfway, gives 0.5 and 10.5 lies outside.
    EXPECT_FLOAT_EQ(circular->GetStrength(5.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(circular->GetStrength(7.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(circular->GetStrength(10.5f, 0.0f), 0.0f);
}

// Both a number beyond the row's range and a text that is no number are refused, with different
// messages.
TEST_F(TerrainPropertiesDialogTest, AValueOutsideItsRangeOrNoNumberIsRefusedWithAMessage)
{
    struct Case
    {
        char window;
        int32_t row;
        const char* text;
        const char* message;
    };
    // The limits are those of the row: 0 is too small for a diameter but would do for a pressure.
    // 50.5 shows that the fraction counts and isn't cut off before the check.
    const Case cases[] = {
        {'c', 1, "0", "Enter a number between 1 and 100."},
        {'c', 0, "101", "Enter a number between 0 and 100."},
        {'r', 3, "-1", "Enter a number between 0 and 100."},
        {'r', 1, "wide", "Enter a number."},
        {'s', 0, "250", "Enter a number between 0 and 100."},
        {'a', 0, "50.5", "Enter a number between 0 and 50."},
        {'h', 0, "-201", "Enter a number between -200 and 200."},
    };
    for (const Case& c : cases)
    {
        Renew();
        SCOPED_TRACE(c.text);
        // Made anew for each case, so the count below starts at none, and the former modal host is
        // back when the case ends.
        cTerrainPropertiesBoxes boxes;
        cTerrainPropertiesDialog& window = Window(c.window);
        TypeAndLeave(window, c.row, c.text);
        // Exactly one message: setting the focus back into the edit must not start the check a
        // second time. The assertion also guards the access to the first request.
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].text, c.message);
        // The focus is back in the edit and nothing reached the brush.
        EXPECT_EQ(desktop.GetFocus(), window.GetEdit(c.row).GetHandle());
        // The owners' starting values, looked at in all five whichever window was typed into.
        EXPECT_EQ(circular->GetSize().x, 10.0f);
        EXPECT_EQ(circular->GetPressure(), 0.5f);
        EXPECT_EQ(rectangular->GetHardness(), 0.5f);
        EXPECT_EQ(rectangular->GetSize().x, 5.0f);
        EXPECT_EQ(single->GetPressure(), 0.5f);
        EXPECT_EQ(airbrush->GetStrength(), 5.0f);
        EXPECT_EQ(heightSet->GetTarget(), 0.0f);
    }
}

// A drag hands over the whole window and not just its own row, unlike a typed value. The right end
// gives the top of the range, so the expected numbers are the limits 100, 50 and 200.
TEST_F(TerrainPropertiesDialogTest, ADraggedSliderHandsEveryValueToItsOwner)
{
    DragToRightEnd(circularWindow->GetSlider(1));
    EXPECT_EQ(circularWindow->GetSlider(1).GetPos(), 100);
    EXPECT_EQ(circularWindow->GetEdit(1).GetWindowText(), "100");
    // The untouched rows go too: the shown 100 and 50.
    EXPECT_EQ(circular->GetSize().x, 100.0f);
    // The pressure goes from the brush's own 0.5 to the shown 100 percent, although its slider
    // wasn't moved.
    EXPECT_FLOAT_EQ(circular->GetPressure(), 1.0f);
    EXPECT_FLOAT_EQ(circular->GetHardness(), 0.5f);

    // The windows open at one place: only the dragged one stands there.
    circularWindow->Hide();
    DragToRightEnd(rectangularWindow->GetSlider(2));
    // The width goes over with the height, but as the shown 5, which is what the brush had
    // already.
    EXPECT_EQ(rectangular->GetSize().x, 5.0f);
    EXPECT_EQ(rectangular->GetSize().y, 100.0f);

    rectangularWindow->Hide();
    DragToRightEnd(singleWindow->GetSlider(0));
    EXPECT_EQ(singleWindow->GetEdit(0).GetWindowText(), "100");
    EXPECT_FLOAT_EQ(single->GetPressure(), 1.0f);

    singleWindow->Hide();
    airbrushWindow->ShowWindow(kShowNormal);
    // The box is ticked before the drag, so the dragged strength of 50 arrives as -50 while the
    // edit reads "50".
    Click(airbrushWindow->GetCheckBox().GetHandle(), {2, 2});
    DragToRightEnd(airbrushWindow->GetSlider(0));
    EXPECT_EQ(airbrushWindow->GetEdit(0).GetWindowText(), "50");
    EXPECT_EQ(airbrush->GetStrength(), -50.0f) << "sunk";

    airbrushWindow->Hide();
    DragToRightEnd(heightSetWindow->GetSlider(0));
    EXPECT_EQ(heightSetWindow->GetEdit(0).GetWindowText(), "200");
    EXPECT_EQ(heightSet->GetTarget(), 200.0f);
}

// Runs the same keys through all five windows: Enter must neither close the window nor hand the
// typed number over, and Escape closes it.
TEST_F(TerrainPropertiesDialogTest, EnterDoesNothingEscapeHides)
{
    UiDriver driver(desktop);
    for (char which : {'c', 'r', 's', 'a', 'h'})
    {
        cTerrainPropertiesDialog& window = Window(which);
        window.ShowWindow(kShowNormal);
        window.GetEdit(0).SetFocus();
        window.GetEdit(0).SelectAll();
        // 42 lies within the range of all five rows and differs from what each owner starts with,
        // so a handover at Enter would show.
        driver.Type("42");
        driver.Key(13);
        EXPECT_TRUE(window.IsWindowVisible()) << which;
        // Enter took nothing over: the brush waits for the focus to leave.
        const float now = which == 'c'   ? circular->GetPressure()
                          : which == 'r' ? rectangular->GetPressure()
                          : which == 's' ? single->GetPressure()
                          : which == 'a' ? airbrush->GetStrength()
                                         : heightSet->GetTarget();
        // The starting values: the rectangle's pressure 1, the airbrush's strength 5, the target
        // 0, and the pressure 0.5 of the circle and the single tile.
        const float own = which == 'r' ? 1.0f : which == 'a' ? 5.0f : which == 'h' ? 0.0f : 0.5f;
        EXPECT_EQ(now, own) << which;
        driver.Key(27);
        EXPECT_FALSE(window.IsWindowVisible()) << which;
    }
}
} // namespace
