// The dialogs' controls drawn by the front end over the editor frame: a property window's outline grid as
// a table with its tree, a button, and a canvas as a texture; a person's click and typing on the drawn
// grid reach its model through the desktop. The picture on OpenGL is checked against a committed reference
// (made with QV_IMGUI_WRITE_REFERENCE=<folder>, looked at before committing).
#include <gtest/gtest.h>

#include <string>

#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/ImGui/ImGuiControls.h"
#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "Platform/Ui/ListView.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace UiTest
{
namespace
{
using namespace Platform;

// Each test starts from one property window holding a grid, a button and a canvas, all filled in
// SetUp. A test draws one frame, then looks up what was drawn by a path of window caption, control
// id and part, such as "Property Editor/2030/4,2" for row 4, column 2 of the grid. Input goes to
// the desktop as cursor, button and key events, and driver.Pump() runs before the model is
// checked. The tests name rows, ids and sizes by number, so a change to the rows or rectangles
// here changes what they expect.
class ImGuiControls : public ImGuiFrameTest
{
  protected:
    void SetUp() override
    {
        ImGuiFrameTest::SetUp();
        // A failed ASSERT leaves only SetUp. The test body is then not run, but TearDown still is,
        // so it can meet controls that were not created.
        ASSERT_TRUE(window.CreateFrame("Property Editor", kStylePopup | kStyleCaption | kStyleVisible,
                                       {420, 160, 420 + 300, 160 + 330}));
        ASSERT_TRUE(grid.CreateGrid(window.GetHandle(), 2030, {0, 0, 294, 230}));
        SetUpPropertyColumns(grid, 2000);
        grid.SetColour("BackColor", MakeColourRef(63, 63, 63));
        grid.SetColour("BackColorBkg", MakeColourRef(27, 27, 27));
        grid.SetColour("BackColorFixed", MakeColourRef(55, 47, 43));
        grid.SetColour("ForeColor", MakeColourRef(240, 240, 240));
        grid.SetColour("ForeColorFixed", MakeColourRef(240, 240, 240));
        grid.SetColour("BackColorSel", MakeColourRef(245, 219, 149));
        grid.SetColour("ForeColorSel", MakeColourRef(0, 0, 0));
        grid.SetColour("GridColor", MakeColourRef(43, 47, 55));
        grid.SetColour("TreeColor", MakeColourRef(127, 127, 127));
        // Tabs part the columns: the name goes to column 0, column 1 stays empty and the value
        // goes to column 2. Row 0 is the header, so these are rows 1 to 8, and the number beside
        // each text is its outline level: "x" is row 4 at level 3, under "Position" in row 3.
        const std::pair<const char*, int32_t> rows[] = {{"Root\t\t<tank>", 1}, {"Health\t\t100", 2},
                                                        {"Position\t\t1, 2, 0", 2}, {"x\t\t1", 3},
                                                        {"y\t\t2", 3}, {"Turret\t\t<turret>", 2},
                                                        {"Angle\t\t45", 3}, {"Zeta\t\tend", 2}};
        for (const auto& [texts, level] : rows)
            grid.SetOutlineLevel(grid.AddItem(texts), level);
        // Row 6 is "Turret". Collapsing it hides "Angle" (row 7, level 3) but not "Zeta" (row 8),
        // which is back at level 2.
        grid.SetNodeState(6, kGridNodeCollapsed);
        grid.SetCell(GridCellSetting::Picture, 6, 1, Variant(int32_t(1)));
        grid.SetCell(GridCellSetting::BackColour, 2, 0, Variant(int32_t(MakeColourRef(90, 30, 30))));
        // The current cell starts in row 2, so a test that clicks row 3 can tell that the click
        // moved it.
        ASSERT_TRUE(grid.SetCurrentCell(2, 2));
        ASSERT_TRUE(ok.CreateControl(window.GetHandle(), 1, "OK", {10, 240, 90, 263}));
        ASSERT_TRUE(graph.CreateControl(window.GetHandle(), 21015, "", {110, 236, 290, 296}));
        Canvas& canvas = graph.GetCanvas();
        // Without a pen the white background gets no outline. It covers the whole canvas, which is
        // 290 - 110 = 180 wide and 296 - 236 = 60 high.
        canvas.SetPen(MakeColourRef(0, 0, 255), 1, PenStyle::None);
        canvas.SetBrush(MakeColourRef(255, 255, 255));
        canvas.Rectangle({0, 0, 180, 60});
        canvas.SetPen(MakeColourRef(185, 185, 185), 1, PenStyle::Dotted);
        for (int32_t x = 10; x < 180; x += 20)
        {
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, 60);
        }
        canvas.SetPen(MakeColourRef(255, 0, 0), 2);
        canvas.MoveTo(0, 50);
        canvas.LineTo(90, 10);
        canvas.LineTo(180, 40);
        // The triangle is centred on the red line's peak at (90, 10): x runs from 86 to 94 and y
        // from 6 to 14.
        const UiPoint marker[] = {{86, 6}, {94, 6}, {90, 14}};
        canvas.SetPen(MakeColourRef(0, 0, 0));
        canvas.SetBrush(MakeColourRef(0, 128, 0));
        canvas.Polygon(marker, 3);
    }

    void TearDown() override
    {
        // The children go before the window that holds them, and the base fixture is taken down
        // last, in the reverse order of SetUp.
        graph.DestroyWindow();
        ok.DestroyWindow();
        grid.DestroyWindow();
        window.DestroyWindow();
        ImGuiFrameTest::TearDown();
    }

    FrameWindow window;
    GridControl grid;
    ButtonControl ok;
    CanvasControl graph;
};

TEST_F(ImGuiControls, TheGridIsDrawnAsATableWithItsTreeAndWithoutHiddenRowsOrColumns)
{
    DrawOne();
    EXPECT_EQ(Drawn("Property Editor/2030/0,0").text, "Name");
    EXPECT_EQ(Drawn("Property Editor/2030/0,2").text, "Value");
    EXPECT_EQ(Drawn("Property Editor/2030/4,2").text, "1");
    EXPECT_EQ(frontEnd.FindDrawnItem("Property Editor/2030/7,0"), nullptr) << "under a collapsed node";
    EXPECT_EQ(frontEnd.FindDrawnItem("Property Editor/2030/1,3"), nullptr) << "a hidden column";
    // The hidden row 7 leaves no gap: row 8 begins where row 6 ends.
    EXPECT_EQ(Drawn("Property Editor/2030/8,0").rect.top, Drawn("Property Editor/2030/6,0").rect.bottom);
    // The name's text starts after the tree's indent of its level.
    for (const int32_t row : {1, 2, 4})
    {
        // A cell's rect is the whole cell, while its clip begins where the text may, so the
        // difference of their left edges is the indent.
        const ImGuiDrawnItem& cell = Drawn("Property Editor/2030/" + std::to_string(row) + ",0");
        EXPECT_EQ(cell.clip.left - cell.rect.left, grid.GetTreeIndent(row)) << row;
    }
    const ImGuiDrawnItem& name = Drawn("Property Editor/2030/1,0");
    EXPECT_EQ(name.rect.Width(), TwipsToPixels(2000));
    EXPECT_EQ(Drawn("Property Editor/2030/1,1").rect.Width(), TwipsToPixels(250));
    EXPECT_EQ(Drawn("Property Editor/1").text, "OK");
}

TEST_F(ImGuiControls, APersonsClickAndTypingOnTheDrawnGridReachItsModel)
{
    std::string committed;
    // The text is read back from the grid when the edit has ended, so it is what the model holds
    // and not what the editor showed.
    grid.Events().afterEdit = [&](int32_t row, int32_t column) { committed = grid.GetText(row, column); };
    DrawOne();
    GetDesktop().SetCursorPosition(Middle(Drawn("Property Editor/2030/3,2")));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    EXPECT_EQ(grid.GetRow(), 3);
    // The first character opens the editor over the old text.
    for (const char c : std::string("5, 5, 0"))
        GetDesktop().TypeCharacter(uint8_t(c));
    driver.Pump();
    DrawOne();
    // For a grid cell, check tells that it is being edited, not that a box is ticked.
    EXPECT_EQ(Drawn("Property Editor/2030/3,2").check, 1) << "drawn as being edited";
    EXPECT_EQ(Drawn("Property Editor/2030/3,2").text, "5, 5, 0");
    // 0x0D is Return, which ends the edit and so leads to afterEdit.
    GetDesktop().PressKey(0x0D);
    GetDesktop().ReleaseKey(0x0D);
    driver.Pump();
    EXPECT_EQ(committed, "5, 5, 0");
}

TEST_F(ImGuiControls, AListViewIsDrawnAsItsHeaderOverItsRowsAndAClickOnTheHeaderSorts)
{
    ListViewControl stats;
    ASSERT_TRUE(stats.CreateListView(window.GetHandle(), 2006, {0, 0, 294, 120}, kListViewReport));
    stats.InsertColumn(0, "Entity", ColumnAlign::Left, 150);
    stats.InsertColumn(1, "Faces", ColumnAlign::Left, 60);
    const std::pair<const char*, uintptr_t> rows[] = {{"tank", 12}, {"truck", 400}};
    // Inserting at the current count appends the row. The face count is kept twice: as the item's
    // own value for sorting and as the text of column 1.
    for (const auto& [name, faces] : rows)
        stats.SetItemText(stats.InsertItem(stats.GetItemCount(), name, faces), 1, std::to_string(faces));
    std::vector<int32_t> clicked;
    stats.onColumnClick = [&](int32_t column) {
        clicked.push_back(column);
        // The larger count comes first: for a = 12 and b = 400 the result is 388, which is
        // positive, so "truck" goes before "tank".
        stats.SortItems([](uintptr_t a, uintptr_t b) { return int32_t(b) - int32_t(a); });
    };
    // The list lies over the same corner of the window as the grid, so the grid is hidden to keep
    // it out of the drawing and the click.
    grid.ShowWindow(kShowHide);
    DrawOne();
    EXPECT_EQ(Drawn("Property Editor/2006/header/1").text, "Faces");
    EXPECT_EQ(Drawn("Property Editor/2006/header/1").rect.Width(), 60);
    EXPECT_EQ(Drawn("Property Editor/2006/0").text, "tank");
    EXPECT_EQ(Drawn("Property Editor/2006/1").rect.top, Drawn("Property Editor/2006/0").rect.bottom);
    GetDesktop().SetCursorPosition(Middle(Drawn("Property Editor/2006/header/1")));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    DrawOne();
    EXPECT_EQ(clicked, std::vector<int32_t>{1});
    EXPECT_EQ(Drawn("Property Editor/2006/0").text, "truck");
    // The list is local to this test, so it must be destroyed here, before TearDown destroys its
    // parent window.
    stats.DestroyWindow();
}

TEST_F(ImGuiControls, ACanvasIsUploadedOnlyWhenItsDrawingChanged)
{
    DrawOne();
    EXPECT_EQ(Drawn("Property Editor/21015").check, 1) << "drawn as a texture";
    // The count is taken after the first frame, so the canvas's first upload is not part of the
    // comparison.
    const uint64_t uploads = frontEnd.GetControlDrawer().GetUploadCount();
    DrawOne();
    EXPECT_EQ(frontEnd.GetControlDrawer().GetUploadCount(), uploads);
    // A change to one small corner is enough to need a new upload, and exactly one.
    graph.GetCanvas().FillRect({0, 0, 10, 10}, 0);
    DrawOne();
    EXPECT_EQ(frontEnd.GetControlDrawer().GetUploadCount(), uploads + 1);
}

// The thumb is drawn where a press puts that position: a click on its middle leaves the position as it is.
TEST_F(ImGuiControls, ATrackBarsThumbIsDrawnWhereAPressWouldPutItsPosition)
{
    // The grid covers the place where the bars are created.
    grid.ShowWindow(kShowHide);
    struct Case
    {
        int32_t minimum;
        int32_t maximum;
        int32_t position;
        int32_t thumbX; // the thumb's middle in the bar's client area
    };
    // The bar is 211 - 10 = 201 pixels wide, so the thumb's middle runs from 0 to 200, at
    // (position - minimum) * 200 / (maximum - minimum). For -200 to 200 at 100 that is 300 * 200 /
    // 400 = 150. The last case has an empty range, where that division has no result, and expects
    // the thumb at 0.
    const Case cases[] = {{0, 100, 0, 0}, {0, 100, 100, 200}, {0, 50, 25, 100}, {-200, 200, 100, 150}, {5, 5, 5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        TrackBarControl track;
        ASSERT_TRUE(track.CreateControl(window.GetHandle(), 2100, "", {10, 10, 211, 30}));
        track.SetRange(c.minimum, c.maximum);
        track.SetPos(c.position);
        DrawOne();
        const UiRect bar = Drawn("Property Editor/2100").rect;
        const UiRect thumb = Drawn("Property Editor/2100/thumb").rect;
        EXPECT_EQ(Drawn("Property Editor/2100/thumb").text, std::to_string(c.position));
        // The right edge is exclusive, hence the - 1: a thumb from 96 to 105 covers pixels 96 to
        // 104, and its middle is 100.
        EXPECT_EQ((thumb.left + thumb.right - 1) / 2 - bar.left, c.thumbX);
        GetDesktop().SetCursorPosition(Middle(Drawn("Property Editor/2100/thumb")));
        GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
        GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
        driver.Pump();
        EXPECT_EQ(track.GetPos(), c.position);
        // The next case creates its bar with the same id, so this one must be gone by then.
        track.DestroyWindow();
    }
}

// Runs the same window on a real OpenGL device, and skips the test where no such context can be
// made.
class ImGuiControlsPicture : public ImGuiControls
{
  protected:
    void SetUp() override
    {
        backend = SharedGlBackend();
        // The skip returns before the base SetUp, so no window or control exists on that path.
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ImGuiControls::SetUp();
    }
    void TearDown() override
    {
        // TearDown runs after a skip too. The same pointer tells whether there is anything to take
        // down.
        if (backend)
            ImGuiControls::TearDown();
    }
};

TEST_F(ImGuiControlsPicture, APropertyWindowsGridButtonAndGraph)
{
    // An owner-drawn swatch in one value cell.
    grid.SetOwnerDraw(true);
    // Called for the grid's cells. Leaving done untouched keeps a cell's usual drawing, and only
    // the value cell of "Zeta" (row 8, column 2) is drawn here.
    grid.Events().drawCell = [](Canvas& canvas, int32_t row, int32_t column, const UiRect& rect, bool& done) {
        if (row != 8 || column != 2)
            return;
        canvas.SetPen(MakeColourRef(0, 0, 0));
        canvas.SetBrush(MakeColourRef(40, 160, 220));
        canvas.Rectangle({rect.left + 3, rect.top + 3, rect.left + 40, rect.bottom - 3});
        done = true;
    };
    // The whole target gets a fixed colour first, so the picture does not depend on what was drawn
    // there before.
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0xFF3A6EA5u, 1.0f, 0);
    DrawOne();
    const GfxPresentParameters& params = device->PresentParameters();
    const TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
        FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
    // The swatch is too small for the picture's tolerance: its middle is looked at on its own.
    const ImGuiDrawnItem& cell = Drawn("Property Editor/2030/8,2");
    // The picture holds three bytes a pixel, row after row, so the index is (y * width + x) * 3.
    // The point 20 pixels from the cell's left edge lies well inside the swatch, which runs from 3
    // to 40.
    const size_t middle = (size_t((cell.rect.top + cell.rect.bottom) / 2) * size_t(shown.width) + size_t(cell.rect.left + 20)) * 3;
    // The index of the last of the three bytes is checked, so a cell outside the picture fails the
    // test here and is not read.
    ASSERT_LT(middle + 2, shown.rgb.size());
    EXPECT_NEAR(shown.rgb[middle], 40, 8);
    EXPECT_NEAR(shown.rgb[middle + 1], 160, 8);
    EXPECT_NEAR(shown.rgb[middle + 2], 220, 8);
    TestSupport::CompareWithReference(shown, std::string(QV_TEST_DATA_DIR), "editor-property-grid-controls",
                                      "QV_IMGUI_WRITE_REFERENCE", TestSupport::tImageTolerance{16, 0.004});
}
} // namespace
} // namespace UiTest
