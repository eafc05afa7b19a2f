/*
 * Drives a tree control on a desktop that is reset around each test, then does the same for
 * dialogs and a dialog bar, and checks image lists and cursors directly. Input goes in as pointer
 * moves, presses and keys; Pump dispatches the messages they queue, and results are read back from
 * the tree's rows, its selection and the lines TreeEvents collected. Screen points come from the
 * rows as they stand, so the queue has to be pumped before the next point is asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/TreeControl.h"
#include "UiTestSupport.h"

using namespace Platform;

namespace
{
using Lines = std::vector<std::string>;

// What the control told, one line per notification.
class TreeEvents : public TreeControlListener
{
  public:
    // The item's text is read when the notification arrives, so a test can compare whole sequences
    // of lines, order included.
    void OnTreeBeginDrag(TreeControl& tree, TreeItem item) override { told.push_back("drag " + tree.GetItemText(item)); }
    void OnTreeKeyDown(TreeControl&, uint32_t key) override { told.push_back("key " + std::to_string(key)); }
    // One callback serves both ways, and the last flag picks the word. The unnamed flag before it
    // is not recorded.
    void OnTreeItemChanged(TreeControl& tree, TreeItem item, bool, bool selected) override
    {
        told.push_back((selected ? "select " : "unselect ") + tree.GetItemText(item));
    }
    void OnTreeItemExpanded(TreeControl& tree, TreeItem item, bool expanded) override
    {
        told.push_back((expanded ? "expand " : "collapse ") + tree.GetItemText(item));
    }
    void OnTreeRightClick(TreeControl&, UiPoint) override { told.push_back("right"); }
    void OnTreeDoubleClick(TreeControl&, UiPoint) override { told.push_back("double"); }
    Lines told;
};

// Gives each test the tree Root > Units > Tanks > Tiger, with Houses as Root's second child. Only
// Root is open, so three rows show at the start.
class TreeControlTest : public UiTest::DesktopTest
{
  protected:
    void SetUp() override
    {
        // The base resets the desktop, so it has to run before the first window is created.
        DesktopTest::SetUp();
        WindowCreation creation;
        creation.style = kStyleVisible;
        creation.rect = {100, 100, 400, 400};
        frame = desktop.CreateWindow(creation);
        // Five rows high, just enough for the whole tree with every folder open. Scrolling matters
        // only once a test shrinks the pane or adds items.
        ASSERT_TRUE(tree.CreateControl(frame, {0, 0, 200, 5 * kTreeRowHeight}, 1000, kTreeHasButtons));
        tree.SetListener(&events);
        root = tree.InsertItem(kTreeRootItem, "Root");
        units = tree.InsertItem(root, "Units");
        tanks = tree.InsertItem(units, "Tanks");
        tiger = tree.InsertItem(tanks, "Tiger");
        houses = tree.InsertItem(root, "Houses");
        tree.Expand(root, TreeExpand::Expand);
        // Drops whatever the set-up told, so that a test's expected lines begin with its own
        // actions.
        events.told.clear();
    }

    // A point of a row, x pixels into it, in screen coordinates.
    UiPoint RowPoint(TreeItem item, int32_t x) const
    {
        // The rectangle is asked for on each call, since opening or closing a folder moves the
        // rows below it. The vertical middle keeps the point clear of the neighbouring rows.
        const UiRect row = tree.GetItemRect(item);
        return desktop.ClientToScreen(tree.GetHandle(), {x, (row.top + row.bottom) / 2});
    }
    // Past the item's expand button, on its text.
    UiPoint TextPoint(TreeItem item) const { return RowPoint(item, TreeControl::ButtonLeft(tree.GetDepth(item)) + kTreeIndent + 4); }

    // Ctrl is held over both the press and the release, and the tree has handled the whole click
    // when this returns. Two calls in a row at the same place make a double click.
    void Click(UiPoint at, bool ctrl = false)
    {
        desktop.SetCursorPosition(at);
        if (ctrl)
            desktop.PressKey(kVirtualKeyControl);
        desktop.PressMouseButton(kVirtualKeyLeftButton);
        desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
        if (ctrl)
            desktop.ReleaseKey(kVirtualKeyControl);
        Pump();
    }

    WindowId frame = kNoWindow;
    TreeControl tree;
    TreeEvents events;
    // 0 stands for no item, as it does in the answers of GetChildItem and InsertItem.
    TreeItem root = 0, units = 0, tanks = 0, tiger = 0, houses = 0;
};

TEST_F(TreeControlTest, HandlesKeepTheirItemsThroughMovesAndTheDeletionOfOthers)
{
    struct Case
    {
        const char* name;
        int32_t item; // indices into the list below
        int32_t parent;
        bool moved;
        Lines rows; // every folder expanded
    };
    // The indices run 0 Root, 1 Units, 2 Tanks, 3 Tiger, 4 Houses. The first case takes Tiger into
    // Houses, and Tanks keeps its open mark though it is now empty. The next two are refused and
    // change nothing: Units can go neither into its own child Tanks nor into itself. The last puts
    // Tanks behind Houses as Root's last child and brings Tiger along.
    const std::vector<Case> cases = {
        {"Tiger", 3, 4, true, {"-Root", "  -Units", "    -Tanks", "  -Houses", "     Tiger"}},
        {"Units", 1, 2, false, {"-Root", "  -Units", "    -Tanks", "       Tiger", "   Houses"}},
        {"Units", 1, 1, false, {"-Root", "  -Units", "    -Tanks", "       Tiger", "   Houses"}},
        {"Tanks", 2, 0, true, {"-Root", "  -Units", "   Houses", "  -Tanks", "     Tiger"}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a tree of its own, since a move would change the one the next case starts
        // from.
        TreeControl own;
        ASSERT_TRUE(own.CreateControl(frame, {0, 0, 200, 200}, 1001, 0));
        std::vector<TreeItem> items;
        items.push_back(own.InsertItem(kTreeRootItem, "Root"));
        items.push_back(own.InsertItem(items[0], "Units"));
        items.push_back(own.InsertItem(items[1], "Tanks"));
        items.push_back(own.InsertItem(items[2], "Tiger"));
        items.push_back(own.InsertItem(items[0], "Houses"));
        for (size_t i : {0, 1, 2})
            own.Expand(items[i], TreeExpand::Expand);
        EXPECT_EQ(own.MoveItem(items[size_t(c.item)], items[size_t(c.parent)]), c.moved) << c.name;
        // Houses is opened so that a Tiger moved into it shows. In the other cases it has no
        // child, and the open state is taken back, or its row would carry a mark.
        own.Expand(items[4], TreeExpand::Expand);
        // A leaf shows no mark unless it is open.
        if (own.GetChildItem(items[4]) == 0)
            own.Expand(items[4], TreeExpand::Collapse);
        EXPECT_EQ(own.GetRowLines(), c.rows) << c.name << " into " << c.parent;
        // The handle still names the item it named.
        EXPECT_EQ(own.GetItemText(items[size_t(c.item)]), c.name);
    }
    ASSERT_TRUE(tree.DeleteItem(houses));
    EXPECT_EQ(tree.GetItemText(tiger), "Tiger");
    ASSERT_TRUE(tree.DeleteItem(units)); // with its subtree
    EXPECT_FALSE(tree.IsItem(tiger));
    // Five items less Houses, then less Units, Tanks and Tiger, leave Root alone.
    EXPECT_EQ(tree.GetCount(), 1);
    // Ids are never reused: a new item never answers to a dead handle.
    EXPECT_NE(tree.InsertItem(root, "New"), tiger);
    // A dead handle is no parent either: nothing is inserted, and the answer is 0.
    EXPECT_EQ(tree.InsertItem(tiger, "Orphan"), 0);
}

TEST_F(TreeControlTest, RowsFollowExpansionAndEnsureVisibleOpensTheWayAndScrolls)
{
    // A row is written as two spaces a level, then a mark (- open, + closed, blank for a leaf),
    // then the text.
    EXPECT_EQ(tree.GetRowLines(), (Lines{"-Root", "  +Units", "   Houses"}));
    EXPECT_EQ(tree.HitTest(desktop.ScreenToClient(tree.GetHandle(), TextPoint(houses))), houses);

    // Both closed ancestors are opened, the outer one first. Root is open already, so nothing is
    // told of it.
    ASSERT_TRUE(tree.EnsureVisible(tiger));
    EXPECT_EQ(events.told, (Lines{"expand Units", "expand Tanks"}));
    EXPECT_EQ(tree.GetRowLines(), (Lines{"-Root", "  -Units", "    -Tanks", "       Tiger", "   Houses"}));
    EXPECT_EQ(tree.GetScrollRow(), 0); // five rows fit

    // Two rows fit now: the item's row comes up at the bottom, and a row above scrolls back.
    tree.SetWindowPosition(kNoWindow, 0, 0, 200, 2 * kTreeRowHeight, kPlaceNoZOrder);
    // Houses is the last of rows 0 to 4. With two rows in view, the top one becomes 4 - 2 + 1 = 3.
    ASSERT_TRUE(tree.EnsureVisible(houses));
    EXPECT_EQ(tree.GetScrollRow(), 3);
    struct Probe
    {
        int32_t y;
        TreeItem* item;
    };
    TreeItem none = 0;
    // With row 3 on top, y 0 falls on Tiger and one row height further down on Houses. The points
    // just below the pane and just above it hit nothing.
    for (const Probe& p : {Probe{0, &tiger}, Probe{kTreeRowHeight, &houses}, Probe{2 * kTreeRowHeight, &none}, Probe{-1, &none}})
        EXPECT_EQ(tree.HitTest({30, p.y}), *p.item) << p.y;
    ASSERT_TRUE(tree.EnsureVisible(root));
    EXPECT_EQ(tree.GetScrollRow(), 0);
    EXPECT_FALSE(tree.EnsureVisible(12345));

    // A state set as an item is filled in is told to nobody.
    events.told.clear();
    ASSERT_TRUE(tree.SetItemExpanded(units, false));
    EXPECT_FALSE(tree.IsExpanded(units));
    // Closing Units hides Tanks and Tiger with it, which leaves Root, Units and Houses.
    EXPECT_EQ(tree.GetRowLines().size(), 3u);
    EXPECT_EQ(events.told, Lines{});
    EXPECT_FALSE(tree.SetItemExpanded(12345, true));
}

// Rows below the pane's bottom are reached by the wheel, three a notch, never past either end.
TEST_F(TreeControlTest, TheMouseWheelScrollsTheRowsWithinTheirEnds)
{
    for (int32_t i = 0; i < 10; ++i)
        tree.InsertItem(root, "Crate" + std::to_string(i));
    // Root, Units, Houses and the ten crates. Tanks and Tiger are hidden in the closed Units and
    // do not count.
    ASSERT_EQ(tree.GetVisibleItems().size(), 13u); // five of them fit
    Click(TextPoint(houses)); // which gives the tree the focus
    ASSERT_EQ(desktop.GetFocus(), tree.GetHandle());
    // Each turn starts where the one before it ended, and a negative count scrolls down. The top
    // row can be 13 - 5 = 8 at most, so the second turn heads from 3 for 9 and stops at 8. The
    // last heads from 5 for -4 and stops at 0.
    const struct
    {
        int32_t notches;
        int32_t row;
    } turns[] = {{-1, 3}, {-2, 8}, {-1, 8}, {1, 5}, {3, 0}};
    for (const auto& turn : turns)
    {
        desktop.TurnMouseWheel(turn.notches * kWheelDelta);
        Pump();
        EXPECT_EQ(tree.GetScrollRow(), turn.row) << turn.notches;
    }
}

TEST_F(TreeControlTest, APersonsGesturesSelectExpandDragAndReachTheListener)
{
    // Plain click selects one; Ctrl+click adds and takes away; a click on the button only expands.
    Click(TextPoint(units));
    Click(TextPoint(houses), true);
    EXPECT_EQ(tree.GetSelectedItems(), (std::vector<TreeItem>{units, houses}));
    Click(TextPoint(units), true);
    // Three pixels into the button of a level 1 item: the folder opens, and the selection stays as
    // it was.
    Click(RowPoint(units, TreeControl::ButtonLeft(1) + 3));
    // The tree has the focus: Ctrl itself is a key it tells.
    EXPECT_EQ(events.told, (Lines{"select Units", "key 17", "select Houses", "key 17", "unselect Units", "expand Units"}));
    EXPECT_EQ(tree.GetSelectedItems(), (std::vector<TreeItem>{houses}));
    events.told.clear();

    struct Drag
    {
        int32_t dx;
        int32_t dy;
        bool dragged;
    };
    // Three pixels each way are too few for a drag, while exactly kTreeDragDistance along one axis
    // is enough.
    for (const Drag& d : {Drag{3, 3, false}, Drag{0, -kTreeDragDistance, true}, Drag{kTreeDragDistance + 20, 0, true}})
    {
        const UiPoint start = TextPoint(tanks);
        desktop.SetCursorPosition(start);
        desktop.PressMouseButton(kVirtualKeyLeftButton);
        // Pumped after each step, so that the tree handles the press before the first move, and
        // each move by itself.
        Pump();
        desktop.SetCursorPosition({start.x + d.dx, start.y + d.dy});
        Pump();
        desktop.SetCursorPosition({start.x + d.dx - (d.dragged ? 9 : 1), start.y + d.dy}); // told once a press
        Pump();
        desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
        Pump();
        // Pressing an item can also tell of selections. They do not matter here, so only the drag
        // lines are kept.
        std::erase_if(events.told, [](const std::string& line) { return line.rfind("drag", 0) != 0; });
        EXPECT_EQ(events.told, d.dragged ? (Lines{"drag Tanks"}) : Lines{}) << d.dx << "," << d.dy;
        events.told.clear();
        // Presses at one place in quick succession would make a double click.
        desktop.SetCursorPosition(TextPoint(root));
        desktop.PressMouseButton(kVirtualKeyLeftButton);
        desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
        Pump();
    }
    // A press on one of several selected items drags them all; released without a drag it keeps itself alone.
    Click(TextPoint(units));
    Click(TextPoint(tanks), true);
    // In the first round the pointer moves 10 pixels before the release, and Units and Tanks both
    // stay selected. In the second it does not move, and the release leaves Units alone.
    for (bool drag : {true, false})
    {
        desktop.SetCursorPosition(TextPoint(units));
        desktop.PressMouseButton(kVirtualKeyLeftButton);
        Pump();
        // The press alone must not narrow the selection, or several items could never be dragged
        // together. That choice waits for the release.
        EXPECT_EQ(tree.GetSelectedItems(), (std::vector<TreeItem>{units, tanks}));
        if (drag)
            desktop.SetCursorPosition({TextPoint(units).x, TextPoint(units).y + 10});
        desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
        Pump();
        EXPECT_EQ(tree.GetSelectedItems(), drag ? (std::vector<TreeItem>{units, tanks}) : std::vector<TreeItem>{units});
        Click(TextPoint(root)); // no double click next
        Click(TextPoint(units));
        Click(TextPoint(tanks), true);
    }
    Click(TextPoint(root));
    events.told.clear();
    // The first argument takes styles away, here none, and the second adds the one that turns
    // drags off. The sideways move below must then tell of no drag.
    tree.ModifyTreeStyle(0, kTreeDisableDragDrop);
    desktop.SetCursorPosition(TextPoint(tanks));
    desktop.PressMouseButton(kVirtualKeyLeftButton);
    desktop.SetCursorPosition({TextPoint(tanks).x + 30, TextPoint(tanks).y});
    desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
    Pump();
    std::erase_if(events.told, [](const std::string& line) { return line.rfind("drag", 0) != 0; });
    EXPECT_EQ(events.told, Lines{});
    Click(TextPoint(root));
    events.told.clear();

    // A double click on a folder toggles it and tells; right click and keys are told as they come.
    Click(TextPoint(tanks));
    // Drops the selection lines of the first click. The second click at the same place completes
    // the double click.
    events.told.clear();
    Click(TextPoint(tanks));
    // Tanks has just opened and moved Houses down a row. Click has pumped already, so the point
    // asked for here is the new one.
    desktop.SetCursorPosition(TextPoint(houses));
    desktop.PressMouseButton(kVirtualKeyRightButton);
    desktop.ReleaseMouseButton(kVirtualKeyRightButton);
    // Keys go to the window with the focus, so the tree is given it before Enter, key 13, is
    // pressed.
    desktop.SetFocus(tree.GetHandle());
    desktop.PressKey(13);
    desktop.ReleaseKey(13);
    Pump();
    // The folder opens before the double click itself is told, and the right click on Houses
    // brings no selection line.
    EXPECT_EQ(events.told, (Lines{"expand Tanks", "double", "right", "key 13"}));
}

TEST(ImageList, CutsAStripIntoWholeImagesWithTheMaskClear)
{
    constexpr uint32_t mask = 0x180000;
    // 5 x 2: two whole images of 2 x 2 and one column left over.
    const std::vector<uint32_t> strip = {mask, 0x123456, 0x000001, mask, 7, 0x180001, mask, mask, 0x180000, 9};
    ImageList images;
    ASSERT_TRUE(images.CutStrip(strip, 5, 2, 2, mask));
    ASSERT_EQ(images.GetCount(), 2);
    EXPECT_EQ(images.images[0], (std::vector<uint32_t>{0, 0xFF123456, 0xFF180001, 0}));
    EXPECT_EQ(images.images[1], (std::vector<uint32_t>{0xFF000001, 0, 0, 0}));
    struct Refused
    {
        size_t pixels;
        int32_t stripWidth, width, height;
    };
    // In turn: images of no width, images of no height, an image wider than the strip, one pixel
    // short of two rows of five, and a strip of no width.
    for (const Refused& r : {Refused{10, 5, 0, 2}, Refused{10, 5, 2, 0}, Refused{10, 5, 6, 2}, Refused{9, 5, 2, 2}, Refused{10, 0, 2, 2}})
    {
        ImageList untouched = images;
        EXPECT_FALSE(untouched.CutStrip(std::vector<uint32_t>(r.pixels), r.stripWidth, r.width, r.height, mask));
        // A refused strip leaves the images that were there before.
        EXPECT_EQ(untouched.GetCount(), 2);
    }
}

TEST(StandardCursors, CrossAndNoAreHeldPicturesMadeAgainAfterAReset)
{
    Cursors& cursors = GetCursors();
    // The cursors are shared by the whole process and this test has no fixture to clear them, so
    // it resets them itself, here and at its end.
    cursors.Reset();
    const CursorId cross = cursors.Cross();
    const CursorId no = cursors.No();
    EXPECT_NE(cross, kNoCursor);
    EXPECT_NE(cross, no);
    EXPECT_NE(cross, cursors.Arrow());
    // Asking twice gives the same handle: the picture is made once and then kept.
    EXPECT_EQ(cursors.Cross(), cross);
    for (CursorId id : {cross, no})
    {
        const CursorImage* image = cursors.Find(id);
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(WriteCursorImage(*image).empty()); // a sound picture
        EXPECT_EQ(image->hotX, 16u);
    }
    // Their middles differ: the cross has its bar there, the "no" sign its slanted bar too, but not the cross's arms.
    EXPECT_NE(cursors.Find(cross)->pixels, cursors.Find(no)->pixels);
    // Once released, the sign is made again by the next request for it, and is held as before.
    cursors.Release(no);
    EXPECT_NE(cursors.No(), kNoCursor);
    EXPECT_TRUE(cursors.IsHeld(cursors.No()));
    // Handles start again after a reset: a picture loaded first must not be taken for the old cross.
    cursors.Reset();
    const CursorId loaded = cursors.Create(MakeNoCursorImage());
    EXPECT_NE(cursors.Cross(), loaded);
    EXPECT_TRUE(cursors.IsHeld(cursors.Cross()));
    cursors.Reset();
}

class DialogPlaceholder : public DialogWindow
{
  public:
    WindowObject list;
    std::string name = "Tiger";

  protected:
    // One routine serves both directions. UpdateData(false) puts name into control 1001, and
    // UpdateData(true) fetches it back. Control 1000 is bound to list on the first pass and left
    // alone on later ones.
    void DoDataExchange(DataExchange& exchange) override
    {
        exchange.Control(1000, list);
        exchange.Text(1001, name);
    }
};

class DialogsTest : public UiTest::DesktopTest
{
  protected:
    // Rectangles are left, top, right and bottom in dialog units. The tests expect 186 x 207 units
    // to come out as 279 x 336 pixels: 186 x 1.5 = 279, and 207 x 1.625 = 336.375, cut to 336.
    static DialogTemplate Layout()
    {
        DialogTemplate layout;
        layout.style = kStyleChild;
        layout.rect = {0, 0, 186, 207};
        layout.controls.push_back({"SysListView32", "", 1000, {7, 7, 179, 200}, kStyleVisible});
        layout.controls.push_back({"Edit", "", 1001, {7, 200, 100, 205}, kStyleVisible});
        return layout;
    }
};

TEST_F(DialogsTest, DataExchangeBindsTheControlInThePlainChildsPlaceAndMovesTexts)
{
    WindowCreation creation;
    creation.style = kStyleVisible;
    creation.rect = {0, 0, 640, 480};
    const WindowId owner = desktop.CreateWindow(creation);
    DialogPlaceholder dialog;
    ASSERT_TRUE(dialog.CreateDialog(Layout(), owner, 130));
    EXPECT_EQ(dialog.GetParent(), owner);
    UiRect client;
    dialog.GetClientRect(client);
    EXPECT_EQ(client, (UiRect{0, 0, 279, 336}));
    const WindowId plain = dialog.GetDialogItem(1000);
    ASSERT_NE(plain, kNoWindow);

    // Binding puts another window in the plain child's place: the id now leads to list, the old
    // handle is dead, and the rectangle stays the same.
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.GetDialogItem(1000), dialog.list.GetHandle());
    EXPECT_FALSE(desktop.IsWindow(plain));
    UiRect screen;
    dialog.list.GetWindowRect(screen);
    // The window's rectangle is in screen coordinates, while the template counts from the dialog's
    // client corner. The corner is converted before the two are compared.
    const UiPoint corner = desktop.ScreenToClient(dialog.GetHandle(), {screen.left, screen.top});
    EXPECT_EQ((UiRect{corner.x, corner.y, corner.x + screen.Width(), corner.y + screen.Height()}),
              DialogUnitsToPixels({7, 7, 179, 200}));
    EXPECT_EQ(desktop.GetWindowText(dialog.GetDialogItem(1001)), "Tiger");

    desktop.SetWindowText(dialog.GetDialogItem(1001), "Panther");
    const WindowId bound = dialog.list.GetHandle();
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.name, "Panther");
    EXPECT_EQ(dialog.list.GetHandle(), bound); // bound once

    // With the edit gone, the text has no control to come from, and the exchange as a whole
    // reports failure.
    desktop.DestroyWindow(dialog.GetDialogItem(1001));
    EXPECT_FALSE(dialog.UpdateData(true));
}

// The template's size is the client area's whatever frame and caption the style gives the window; a
// dialog's controls stand in it where the template puts them.
TEST_F(DialogsTest, ADialogsClientAreaIsTheTemplatesSizeUnderEveryFrame)
{
    struct Case
    {
        const char* what;
        uint32_t style;
    };
    const Case cases[] = {
        {"no frame", kStylePopup},
        {"caption", kStylePopup | kStyleCaption | kStyleSystemMenu},
        {"caption and thick frame", kStylePopup | kStyleCaption | kStyleThickFrame},
        {"child with caption", kStyleChild | kStyleCaption},
    };
    WindowCreation creation;
    creation.style = kStyleVisible;
    creation.rect = {0, 0, 640, 480};
    const WindowId owner = desktop.CreateWindow(creation);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DialogTemplate layout = Layout();
        // The case's style takes the place of the layout's own, while the client size expected
        // below is the same for each case.
        layout.style = c.style | kStyleVisible;
        DialogWindow dialog;
        ASSERT_TRUE(dialog.CreateDialog(layout, owner));
        UiRect client;
        dialog.GetClientRect(client);
        EXPECT_EQ(client, (UiRect{0, 0, 279, 336}));
        UiRect screen;
        desktop.GetWindowRect(dialog.GetDialogItem(1001), screen);
        UiRect inside;
        dialog.GetClientRect(inside);
        const UiPoint corner = desktop.ScreenToClient(dialog.GetHandle(), {screen.left, screen.top});
        // The edit ends at unit 205 of the template's 207, so it fits only if the caption and
        // frame take nothing from the client area.
        EXPECT_LE(corner.y + screen.Height(), inside.bottom) << "the last control is cut off";
        dialog.DestroyWindow();
    }
}

// Run modally without hands, a dialog asks the modal host once, as a dialog owned by its own window, and
// the headless answer cancels it; hands given work it instead of the host. It opens in the screen's middle.
TEST_F(DialogsTest, AModalDialogAsksTheModalHostUnlessHandsWorkIt)
{
    class Modal final : public ModalDialog
    {
    };
    DialogTemplate layout = Layout();
    layout.style = kStylePopup | kStyleCaption | kStyleVisible;
    layout.caption = "Choose";
    {
        // The dialog is never handed this host, so making the host is what puts it in charge. The
        // block ends its life before the next one is made.
        ScriptedModalHost host;
        ScriptedModalHost::Expectation expectation;
        expectation.kind = ModalKind::Dialog;
        expectation.text = "Choose";
        host.Expect(expectation);
        Modal dialog;
        EXPECT_EQ(dialog.RunModal(layout, 0), kDialogCancel) << "the host left it open";
        ASSERT_EQ(host.GetRequests().size(), 1u);
        EXPECT_EQ(host.GetRequests()[0].kind, ModalKind::Dialog);
        EXPECT_TRUE(host.GetFailures().empty());
        // The dialog's window was the request's owner, and it is gone by the time RunModal has
        // returned.
        EXPECT_FALSE(desktop.IsWindow(host.GetRequests()[0].owner));
    }
    ScriptedModalHost none;
    // The runner is called while the dialog is open, and its EndDialog decides what RunModal
    // returns. The runner set before is kept so that it can be put back.
    const ModalDialogRunner previous = SetModalDialogRunner([](ModalDialog& open) {
        EXPECT_TRUE(open.IsRunning());
        // It stands in the middle of the 1024 x 768 screen.
        UiRect rect;
        open.GetWindowRect(rect);
        // Left plus right is twice the middle, so 1024 means centred on 512. The tolerance of 1
        // allows for an odd width.
        EXPECT_NEAR(rect.left + rect.right, 1024, 1);
        EXPECT_NEAR(rect.top + rect.bottom, 768, 1);
        open.EndDialog(kDialogOk);
    });
    Modal dialog;
    EXPECT_EQ(dialog.RunModal(layout, 0), kDialogOk);
    // Without this, dialogs run by later tests would be closed with OK by the runner above.
    SetModalDialogRunner(previous);
    EXPECT_TRUE(none.GetRequests().empty());
}

class SizedBar : public DialogBar
{
  public:
    std::vector<std::string> sized;

  protected:
    // Notes each size as it is heard. Only a floating bar's line gets a suffix, so the two states
    // can be told apart.
    void OnSizedOrDocked(int32_t width, int32_t height, bool floating) override
    {
        sized.push_back(std::to_string(width) + "x" + std::to_string(height) + (floating ? " floating" : ""));
    }
};

TEST_F(DialogsTest, ADialogBarKeepsItsFaceUprightOnEverySideAndHearsEverySize)
{
    FrameWindow frame;
    ASSERT_TRUE(frame.CreateFrame("Editor", kStyleVisible, {0, 0, 1000, 800}));
    frame.EnableDocking(kDockAny);
    SizedBar bar;
    ASSERT_TRUE(bar.CreateDialogBar(frame.GetHandle(), Layout(), kDockRight | kBarBorderLeft, 12007));
    EXPECT_NE(bar.GetDialogItem(1000), kNoWindow);
    bar.EnableDocking(kDockAny);
    DockManager& dock = *frame.GetDockManager();
    ASSERT_TRUE(dock.AddBar(bar));
    // One upright side and one flat one: the bar measures the template's 279 x 336 on both, and is
    // not turned or stretched for the top.
    for (DockSite site : {DockSite::Right, DockSite::Top})
    {
        ASSERT_TRUE(dock.DockControlBar(bar, site));
        dock.RecalcLayout();
        UiRect rect;
        bar.GetWindowRect(rect);
        EXPECT_EQ(rect.Width(), 279) << GetDockSiteName(site);
        EXPECT_EQ(rect.Height(), 336) << GetDockSiteName(site);
    }
    ASSERT_FALSE(bar.sized.empty());
    EXPECT_EQ(bar.sized.front(), "279x336");
    ASSERT_TRUE(dock.FloatControlBar(bar, {50, 60}));
    // A floating bar takes a size given from outside, and the hook hears it last.
    bar.SetWindowPosition(kNoWindow, 0, 0, 300, 200, kPlaceNoZOrder);
    EXPECT_EQ(bar.sized.back(), "300x200 floating");
}
} // namespace
