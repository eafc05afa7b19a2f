// The editor's property windows and their manager as a person meets them in the desktop's windows: the
// caption, the history and its buttons, node states kept for the same object, Escape and a dying object
// hiding the window, a typed value reaching every window, windows reused by object and by name, and
// placements kept across closing and through the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <regex>
#include <string>

#include "Libs/Editor/Properties/EditorDialog.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Libs/Engine/Editor/PropertyWindow.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
// A depot owning one tank, which the program may replace behind the window's back.
class cNodeSampleDepot : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cNodeSampleDepot)
    static void DescribeClass(cClassDescriptor& d)
    {
        // The tests find this row by the text "Tank", so the name given here and the one they look
        // for must agree.
        d.AddProperty(cProperty::InitObjectPtr<&cNodeSampleDepot::GetTank, &cNodeSampleDepot::SetTank>("Tank"));
    }
    ~cNodeSampleDepot() override { delete m_Tank; }
    cGridSampleTank* GetTank() const { return m_Tank; }
    virtual void SetTank(cGridSampleTank* tank)
    {
        // The depot takes the tank it is given and deletes the one it held. Setting the tank it
        // already holds must delete nothing, or m_Tank would point to a dead object.
        if (tank != m_Tank)
            delete m_Tank;
        m_Tank = tank;
    }
    // Each depot starts with a tank of its own, so a fresh depot has rows below "Tank" without any
    // setup. A tank later passed to SetTank must come from new, as the destructor deletes whatever
    // is held.
    cGridSampleTank* m_Tank = new cGridSampleTank;
};
QV_DEFINE_DESCRIPTOR(cNodeSampleDepot, cReferencedObject, Creatable, &cNodeSampleDepot::DescribeClass)

// Two depots, whose tanks' rows bear the same names.
class cNodeSampleYard : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cNodeSampleYard)
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitObjectPtr<&cNodeSampleYard::GetNorth, &cNodeSampleYard::SetNorth>("North"));
        d.AddProperty(cProperty::InitObjectPtr<&cNodeSampleYard::GetSouth, &cNodeSampleYard::SetSouth>("South"));
    }
    ~cNodeSampleYard() override
    {
        delete m_North;
        delete m_South;
    }
    cNodeSampleDepot* GetNorth() const { return m_North; }
    virtual void SetNorth(cNodeSampleDepot* depot) { Replace(m_North, depot); }
    cNodeSampleDepot* GetSouth() const { return m_South; }
    virtual void SetSouth(cNodeSampleDepot* depot) { Replace(m_South, depot); }

private:
    // Takes the pointer by reference so that both setters share the rule of the depot's SetTank:
    // delete the old one unless it is the same, then hold the new one. North and South must not
    // hold the same depot, because the destructor deletes both.
    static void Replace(cNodeSampleDepot*& held, cNodeSampleDepot* depot)
    {
        if (depot != held)
            delete held;
        held = depot;
    }
    // Every depot makes its own tank, so a new yard shows "Tank" and the rows below it twice, once
    // under North and once under South.
    cNodeSampleDepot* m_North = new cNodeSampleDepot;
    cNodeSampleDepot* m_South = new cNodeSampleDepot;
};
QV_DEFINE_DESCRIPTOR(cNodeSampleYard, cReferencedObject, Creatable, &cNodeSampleYard::DescribeClass)

namespace
{
using namespace Platform;

class PropertyWindowTest : public UiTest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        RegisterPropertyEditorColors();
    }
    void TearDown() override
    {
        // The manager is shared by the tests, so each one ends by resetting it, and the next one's
        // entry counts start from zero. This comes before the base's teardown, while the desktop
        // its windows live in still stands.
        ResetPropertyWindowManager();
        ControlTest::TearDown();
    }

    // Looks from row 1, as row 0 is the header, and returns the topmost row of that name. A
    // missing row fails the test without stopping it, and the -1 then goes on into the caller's
    // grid call.
    static int32_t RowNamed(cPropertyWindow& window, const std::string& name)
    {
        GridControl& control = window.GetGridControl();
        for (int32_t row = 1; row < control.GetRowCount(); ++row)
            if (control.GetText(row, 0) == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    // Presses a button by its id as a person would, then pumps so that the click has been handled
    // before the caller checks anything. The ASSERT leaves this helper alone: the calling test
    // goes on after a missing button.
    void PressButton(cPropertyWindow& window, int32_t id)
    {
        auto* button = dynamic_cast<ButtonControl*>(WindowObject::FromHandle(window.GetDialogItem(id)));
        ASSERT_NE(button, nullptr);
        button->Click();
        Pump();
    }
    static UiRect Outer(const cPropertyWindow& window)
    {
        UiRect rect;
        window.GetWindowRect(rect);
        return rect;
    }

    cPropertyWindowManager& manager = GetPropertyWindowManager();
};

// The caption takes the object's string id if it has one, else its class in parentheses, else a
// fixed text for no object. The read-only mark is added after any of these.
TEST_F(PropertyWindowTest, TheCaptionNamesTheObjectItsClassOrNone)
{
    cGridSampleTank tank;
    cIdentifiedObject named;
    named.SetStringID("FoldenWicker");
    struct Case
    {
        cReferencedObject* object;
        bool readOnly;
        std::string caption;
    } cases[] = {
        {nullptr, false, "Properties - <Unknown object>"},
        {&tank, false, "Properties - (cGridSampleTank)"},
        {&named, false, "Properties - FoldenWicker"},
        {&named, true, "Properties - FoldenWicker (Read only)"},
        {nullptr, true, "Properties - <Unknown object> (Read only)"},
    };
    for (const Case& c : cases)
    {
        // A new window for each case, made without the manager, so no caption or history is left
        // over from the case before.
        cPropertyWindow window(kNoWindow, kPropertyWindowTemplate);
        ASSERT_TRUE(window.Create(kNoWindow));
        // The flag is set before the object, so the caption that showing the object leaves must
        // still carry it.
        window.SetReadOnly(c.readOnly);
        window.SetObject(c.object);
        EXPECT_EQ(window.GetWindowText(), c.caption);
        // No object: the header and Root only, and no history.
        if (c.object == nullptr)
        {
            EXPECT_EQ(window.GetGridControl().GetRowCount(), 2);
            EXPECT_EQ(window.GetHistoryCount(), 0);
        }
    }
}

// Showing three objects in turn gives the lines third, second, first at 0, 1 and 2. "Older" moves
// toward higher indices and "Newer" toward lower ones.
TEST_F(PropertyWindowTest, TheHistoryWalksBackAndForwardNewestFirstWithoutRepeats)
{
    cGridSampleTank first, second, third;
    cPropertyWindow* window = manager.OpenWindow("Walk", &first);
    ASSERT_NE(window, nullptr);
    window->SetObject(&second);
    window->SetObject(&third);
    ComboBoxControl& history = window->GetHistoryControl();
    ASSERT_EQ(history.GetCount(), 3);
    EXPECT_EQ(history.GetLBText(0), cPropertyWindow::HistoryText(third).GetText());
    EXPECT_EQ(history.GetLBText(2), cPropertyWindow::HistoryText(first).GetText());

    PressButton(*window, kPropertyWindowOlderId);
    PressButton(*window, kPropertyWindowOlderId);
    EXPECT_EQ(window->GetObject(), &first);
    EXPECT_EQ(history.GetCurSel(), 2);
    PressButton(*window, kPropertyWindowOlderId); // nothing older
    EXPECT_EQ(window->GetObject(), &first);
    PressButton(*window, kPropertyWindowNewerId);
    EXPECT_EQ(window->GetObject(), &second);
    // Walking moves along the lines already there: showing second again by "Newer" adds no fourth
    // line.
    EXPECT_EQ(window->GetHistoryCount(), 3);

    // A dead entry keeps its line; choosing it shows nothing new.
    {
        // The block ends this tank's life while the window still shows it, which leaves a line in
        // the history whose object is gone.
        cGridSampleTank brief;
        window->SetObject(&brief);
    }
    // The window stood at second, in the middle of the history, when brief was shown. The new line
    // is added at the top and the newer line of third is not dropped: 3 + 1 = 4.
    EXPECT_EQ(window->GetHistoryCount(), 4);
    history.SetCurSel(0);
    window->OnHistoryChosen();
    EXPECT_EQ(window->GetObject(), nullptr);
    EXPECT_EQ(history.GetCount(), 4);
}

// The address in the text tells apart objects of one class that have no name. It must be there in
// full, or two tanks could get the same line.
TEST_F(PropertyWindowTest, TheHistoryTextCarriesTheWholeIdentity)
{
    cGridSampleTank tank;
    const std::string text = cPropertyWindow::HistoryText(tank).GetText();
    char expected[64];
    // The cast to unsigned long long matches %llx on every platform. The 17 characters before the
    // address, at most 16 hex digits, the closing parenthesis and the terminator come to 35, well
    // within the 64.
    std::snprintf(expected, sizeof(expected), "cGridSampleTank (%llx)",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&tank)));
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(std::regex_match(text, std::regex("cGridSampleTank \\([0-9a-f]+\\)")));
}

TEST_F(PropertyWindowTest, ShowingTheSameObjectAgainKeepsItsNodesAsTheyWere)
{
    cGridSampleTank tank;
    cGridSampleTank other;
    cPropertyWindow* window = manager.OpenWindow("Nodes", &tank);
    ASSERT_NE(window, nullptr);
    GridControl& control = window->GetGridControl();
    // Both states are tried, since with one alone a grid that resets its nodes to that state would
    // pass too.
    for (const int32_t state : {kGridNodeExpanded, kGridNodeCollapsed})
    {
        // The row is looked up by name again after every SetObject instead of being remembered, as
        // showing an object may make the rows anew and opened nodes shift those below them.
        ASSERT_TRUE(control.SetNodeState(RowNamed(*window, "Turret"), state));
        window->SetObject(&tank);
        EXPECT_EQ(control.GetNodeState(RowNamed(*window, "Turret")), state);
    }
    // Another object starts from the grid's own states.
    ASSERT_TRUE(control.SetNodeState(RowNamed(*window, "Turret"), kGridNodeExpanded));
    // Turret was left expanded for the first tank, so a collapsed Turret here shows that the
    // states were not carried over to a different object, even one of the same class with the same
    // row names.
    window->SetObject(&other);
    EXPECT_EQ(control.GetNodeState(RowNamed(*window, "Turret")), kGridNodeCollapsed);
}

// The rows of an owned tank that died since they were made are not asked for their objects: the nodes'
// states go by their names down from the root.
TEST_F(PropertyWindowTest, ShowingTheSameObjectAgainAfterAnOwnedObjectWasReplacedKeepsTheNodesByName)
{
    cNodeSampleDepot depot;
    cPropertyWindow* window = manager.OpenWindow("Depot", &depot);
    ASSERT_NE(window, nullptr);
    GridControl& control = window->GetGridControl();
    // One node is expanded and one inside it collapsed, so neither "all open" nor "all closed"
    // would satisfy the checks at the end.
    ASSERT_TRUE(control.SetNodeState(RowNamed(*window, "Tank"), kGridNodeExpanded));
    ASSERT_TRUE(control.SetNodeState(RowNamed(*window, "Wheels(2)"), kGridNodeCollapsed));
    // The setter deletes the old tank at once, while the grid's rows still stem from it. The
    // window hears of the change only through the SetObject that follows, which must therefore
    // match old and new rows without touching the old tank.
    depot.SetTank(new cGridSampleTank);
    window->SetObject(&depot);
    EXPECT_EQ(control.GetNodeState(RowNamed(*window, "Tank")), kGridNodeExpanded);
    EXPECT_EQ(control.GetNodeState(RowNamed(*window, "Wheels(2)")), kGridNodeCollapsed);
}

// Rows of one name under two parents keep their own states.
TEST_F(PropertyWindowTest, ShowingTheSameObjectAgainKeepsNodesOfOneNameUnderTwoParentsApart)
{
    cNodeSampleYard yard;
    cPropertyWindow* window = manager.OpenWindow("Yard", &yard);
    ASSERT_NE(window, nullptr);
    GridControl& control = window->GetGridControl();
    // The rows named so after the row given.
    const auto after = [&](int32_t from, const std::string& name) {
        // The search begins below the given row, and a node's children follow it in the grid. So
        // the first "Tank" after "North" is North's, while the first after "South" skips North's
        // and is South's.
        for (int32_t row = from + 1; row < control.GetRowCount(); ++row)
            if (control.GetText(row, 0) == name)
                return row;
        ADD_FAILURE() << "no row " << name << " after " << from;
        return -1;
    };
    for (const char* depot : {"North", "South"})
    {
        // The depot is opened before its tank, from the top down, so that the rows the next steps
        // look for are reached through expanded parents.
        ASSERT_TRUE(control.SetNodeState(RowNamed(*window, depot), kGridNodeExpanded));
        ASSERT_TRUE(control.SetNodeState(after(RowNamed(*window, depot), "Tank"), kGridNodeExpanded));
    }
    // The two Turret rows get opposite states. If states were kept by the bare name, one would
    // overwrite the other and both would come back alike.
    ASSERT_TRUE(control.SetNodeState(after(RowNamed(*window, "North"), "Turret"), kGridNodeExpanded));
    ASSERT_TRUE(control.SetNodeState(after(RowNamed(*window, "South"), "Turret"), kGridNodeCollapsed));
    window->SetObject(&yard);
    EXPECT_EQ(control.GetNodeState(after(RowNamed(*window, "North"), "Turret")), kGridNodeExpanded);
    EXPECT_EQ(control.GetNodeState(after(RowNamed(*window, "South"), "Turret")), kGridNodeCollapsed);
    EXPECT_EQ(control.GetNodeState(after(RowNamed(*window, "South"), "Tank")), kGridNodeExpanded);
}

// Escape and the death of the object are two ways to the same end, so the same three checks follow
// both: hidden, marked closed and holding no object.
TEST_F(PropertyWindowTest, EscapeOrTheObjectsDeathHidesTheWindowAndMarksItClosed)
{
    for (const bool byEscape : {true, false})
    {
        // Held by a unique_ptr so that the second round can end the tank's life at a chosen
        // moment. In the Escape round it lives until the end of the loop body, so there the key
        // alone closes the window.
        auto tank = std::make_unique<cGridSampleTank>();
        cPropertyWindow* window = manager.OpenWindow("Hide", tank.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsWindowVisible());
        if (byEscape)
        {
            // Keys go to the window with the focus. Putting it in the grid makes Escape start in a
            // child control, from where it has to reach the property window.
            window->GetGridControl().SetFocus();
            Key(27);
        }
        else
            tank.reset();
        EXPECT_FALSE(window->IsWindowVisible()) << byEscape;
        EXPECT_TRUE(manager.IsClosed(window)) << byEscape;
        EXPECT_EQ(window->GetObject(), nullptr) << byEscape;
    }
}

TEST_F(PropertyWindowTest, AValueTypedIntoACellReachesTheObjectAndEveryWindow)
{
    cGridSampleTank tank;
    cPropertyWindow* first = manager.OpenNewWindow("Typed", &tank);
    cGridSampleTank decoy;
    // The second window is opened over another tank and then pointed at the first one, which gives
    // two separate windows on one object.
    cPropertyWindow* second = manager.OpenNewWindow("Other", &decoy);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    second->SetObject(&tank); // the same object in two windows
    // The first window stands at its default place, 0 to 300 across. Moving the second to start at
    // 320 keeps it from covering the cell that is clicked below.
    second->SetWindowPosition(kNoWindow, 320, 0, 300, 500, kPlaceNoZOrder);
    manager.OpenWindow("Typed", &tank); // brings the first back on top
    GridControl& control = first->GetGridControl();
    const int32_t row = RowNamed(*first, "Health");
    UiRect cell;
    // Column 2 holds the values, column 0 the names. The click goes to the middle of the cell, in
    // the grid's own coordinates, and the text is then typed into whatever that click opened.
    ASSERT_TRUE(control.GetCellRect(row, 2, cell));
    Click(control.GetHandle(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    EXPECT_EQ(control.GetRow(), row);
    Type("321");
    Key(0x0D);
    EXPECT_EQ(tank.m_Health, 321);
    // Nothing in the test touches the second window after the typing, so its new text must come
    // from the change itself being passed on to every window showing the tank.
    EXPECT_EQ(second->GetGridControl().GetText(RowNamed(*second, "Health"), 2), "321");
}

TEST_F(PropertyWindowTest, ResizingGrowsTheGridAndMovesTheDescriptionDown)
{
    cGridSampleTank tank;
    cPropertyWindow* window = manager.OpenWindow("Size", &tank);
    ASSERT_NE(window, nullptr);
    // Reads a control's place in screen coordinates, so the results can be compared with the outer
    // rectangle, which is on the screen too.
    auto rectOf = [&](int32_t id) {
        UiRect screen;
        desktop.GetWindowRect(window->GetDialogItem(id), screen);
        return screen;
    };
    const UiRect grid = rectOf(kPropertyWindowGridId);
    const UiRect description = rectOf(kPropertyWindowDescriptionId);
    const UiRect outer = Outer(*window);
    // The corner stays where it is and the size grows by 40 and 30, from 300 by 500 to 340 by 530
    // at the default size. All the added height must go to the grid, while the description keeps
    // its height and moves down by 30.
    window->SetWindowPosition(kNoWindow, outer.left, outer.top, outer.Width() + 40, outer.Height() + 30,
                              kPlaceNoZOrder);
    const UiRect grownGrid = rectOf(kPropertyWindowGridId);
    const UiRect movedDescription = rectOf(kPropertyWindowDescriptionId);
    EXPECT_EQ(grownGrid.Width(), grid.Width() + 40);
    EXPECT_EQ(grownGrid.Height(), grid.Height() + 30);
    EXPECT_EQ(movedDescription.top - outer.top, description.top - outer.top + 30);
    EXPECT_EQ(movedDescription.Height(), description.Height());
    EXPECT_EQ(movedDescription.Width(), description.Width() + 40);
}

TEST_F(PropertyWindowTest, TheManagerReusesByObjectThenByNameAndOpensANewWindowOtherwise)
{
    cGridSampleTank a, b, c;
    // The order of the calls matters from here on, since each one works on the entries the earlier
    // ones left.
    cPropertyWindow* first = manager.OpenWindow("One", &a);
    // The same object: that window, whatever the name.
    EXPECT_EQ(manager.OpenWindow("Two", &a), first);
    // An open window's name: its object is replaced.
    EXPECT_EQ(manager.OpenWindow("One", &b), first);
    // From here no window shows a any more, which is why opening a as "Three" at the end makes a
    // new window instead of finding this one.
    EXPECT_EQ(first->GetObject(), &b);
    // A name differing in case is another window.
    cPropertyWindow* other = manager.OpenWindow("one", &c);
    EXPECT_NE(other, first);
    EXPECT_EQ(manager.GetEntryCount(), 2);
    // OpenNewWindow never reuses by name.
    cGridSampleTank d;
    // The name "One" belongs to an open window, and OpenWindow would have put d into it. Here a
    // third entry is made instead.
    EXPECT_NE(manager.OpenNewWindow("One", &d), first);
    EXPECT_EQ(manager.GetEntryCount(), 3);
    EXPECT_TRUE(manager.IsShowing(&d));
    // Closed windows go at the next open.
    first->ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
    // A hidden window no longer counts as showing its object, although its entry is still in the
    // list until the next open.
    EXPECT_FALSE(manager.IsShowing(&b));
    manager.OpenWindow("Three", &a);
    // The count stays at 3 because one entry goes and one comes: the closed "One" is dropped,
    // "one" and the second "One" remain, and "Three" is added.
    EXPECT_EQ(manager.GetEntryCount(), 3);
}

TEST_F(PropertyWindowTest, AWindowOpenedAgainComesBackWhereItWasClosed)
{
    cGridSampleTank tank, other;
    cPropertyWindow* window = manager.OpenWindow("Place", &tank);
    ASSERT_NE(window, nullptr);
    // New windows stand at the default place.
    EXPECT_EQ(Outer(*window), (UiRect{0, 0, 300, 500}));
    // A place and size unlike the default: 120 + 260 = 380 and 80 + 340 = 420 are the right and
    // bottom edges expected after reopening.
    window->SetWindowPosition(kNoWindow, 120, 80, 260, 340, kPlaceNoZOrder);
    // Columns 0 and 2 are changed and column 1 is left alone, so the 250 checked below shows that
    // an untouched width comes back as well.
    window->GetGridControl().SetColumnWidth(0, 1500);
    window->GetGridControl().SetColumnWidth(2, 3100);
    window->GetGridControl().SetFocus();
    Key(27);
    // A different object under the same name: the placement belongs to the name, not to the object
    // that was shown when the window closed.
    cPropertyWindow* again = manager.OpenWindow("Place", &other);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(manager.GetEntryCount(), 1);
    EXPECT_EQ(Outer(*again), (UiRect{120, 80, 380, 420}));
    EXPECT_EQ(again->GetGridControl().GetColumnWidth(0), 1500);
    EXPECT_EQ(again->GetGridControl().GetColumnWidth(1), 250);
    EXPECT_EQ(again->GetGridControl().GetColumnWidth(2), 3100);
}

// Deletes itself as a multi-object editor's proxy would be deleted, and says so.
class cCountedProxy : public cGridSampleTank
{
public:
    // Counts its deletion in a variable of the test, which must outlive the proxy. The count tells
    // whether the editor deleted a proxy once, twice or not at all.
    explicit cCountedProxy(int32_t& deleted) : m_Deleted(deleted) {}
    ~cCountedProxy() override { ++m_Deleted; }
    int32_t& m_Deleted;
};

TEST_F(PropertyWindowTest, ClosingTheMultiObjectEditorDeletesOnlyItsProxy)
{
    int32_t deleted = 0;
    cGridSampleTank edited;
    // The proxy is handed over with new and the test keeps no pointer to it: from here on the
    // editor has to delete it.
    cPropertyWindow* window = manager.OpenMultiObjectEditor(new cCountedProxy(deleted));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(manager.GetEntry(0).name, cString(kMultiObjectEditorName));
    // With no proxy there is nothing to edit, so the call returns null.
    EXPECT_EQ(manager.OpenMultiObjectEditor(nullptr), nullptr);
    window->ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(window->GetObject(), nullptr);
    EXPECT_EQ(edited.m_Health, 100);

    // An object a caller opens under the editor's name stays the caller's when the window closes.
    cGridSampleTank callers;
    // Ownership depends on how the object was opened, not on the window's name. This tank lives on
    // the stack, so deleting it at the close would be an error, and the count must stay at 1.
    cPropertyWindow* named = manager.OpenWindow(kMultiObjectEditorName, &callers);
    ASSERT_NE(named, nullptr);
    named->ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
    callers.m_Health = 7; // still alive
    EXPECT_EQ(deleted, 1);

    // A second proxy under the open editor replaces the first, which goes.
    cPropertyWindow* editor = manager.OpenMultiObjectEditor(new cCountedProxy(deleted));
    // The same window is returned and the first proxy is deleted on the replacement, taking the
    // count from 1 to 2. The second goes when the window closes, which makes 3.
    EXPECT_EQ(manager.OpenMultiObjectEditor(new cCountedProxy(deleted)), editor);
    EXPECT_EQ(deleted, 2);
    editor->ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(deleted, 3);
}

// Covers the whole way of a placement: read from the settings, checked, used for a window and
// written back. An unsound one is kept in the list but answers with the default.
TEST_F(PropertyWindowTest, PlacementsGoThroughTheSettingsAndUnsoundNumbersGiveTheDefault)
{
    cSettings& settings = *GetSettings();
    auto stored = [] {
        int32_t count = 0;
        // Next moves to the first section before the body runs, so an empty store gives 0.
        for (cSettingSectionIterator it(kPropertyWindowsSection, true); it.Next();)
            ++count;
        return count;
    };
    // Saving with no placement writes nothing.
    manager.SavePlacements();
    EXPECT_EQ(stored(), 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // In the order of the keys below: x, y, width, height and three column widths. Each
        // refused case has a single unsound number among sound ones, so the name of a failing case
        // tells which check is missing.
        float numbers[7];
        bool taken;
    } cases[] = {
        {"Kept", {10, 20, 200, 300, 1000, 250, 2000}, true},
        {"Negative corner", {-100, -50, 200, 300, 0, 0, 0}, true},
        {"NaN", {nan, 20, 200, 300, 0, 0, 0}, false},
        {"Infinite", {10, 20, inf, 300, 0, 0, 0}, false},
        {"Far", {10, 1e9f, 200, 300, 0, 0, 0}, false},
        {"Negative size", {10, 20, -5, 300, 0, 0, 0}, false},
        {"Column", {10, 20, 200, 300, 0, 0, -1}, false},
    };
    const char* keys[7] = {"posx", "posy", "sizex", "sizey", "colsizex", "colsizey", "colsizez"};
    for (const Case& c : cases)
    {
        const cString section = cString("Editor\\PropertyWindows\\") + c.name;
        // The name is stored under "id" as well as in the section's own name. The seven numbers
        // follow under their keys, the same fields that LoadPlacements reads.
        settings.SetString(section, "id", c.name, kSettingNotVisible, kSettingLocal, kStringSettingPlain);
        for (int32_t i = 0; i < 7; ++i)
            settings.SetNumber(section, keys[i], c.numbers[i], kSettingNotVisible, kSettingLocal);
    }
    const int32_t written = stored();
    manager.LoadPlacements();
    // Refused placements are loaded and counted too. It is the lookup below that gives the default
    // for them.
    EXPECT_EQ(manager.GetPlacementCount(), int32_t(std::size(cases)));
    for (const Case& c : cases)
    {
        const cPropertyWindowPlacement placement = manager.FindPlacement(c.name);
        // One unsound number discards the whole placement. For "Far" only y is out of range, yet
        // x, width, height and the columns are expected at their defaults too, not at the 10, 200
        // and 300 stored.
        const cPropertyWindowPlacement expected =
            c.taken ? cPropertyWindowPlacement{c.name, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3],
                                               {c.numbers[4], c.numbers[5], c.numbers[6]}}
                    : cPropertyWindowPlacement{c.name};
        EXPECT_EQ(placement.x, expected.x) << c.name;
        EXPECT_EQ(placement.y, expected.y) << c.name;
        EXPECT_EQ(placement.width, expected.width) << c.name;
        EXPECT_EQ(placement.height, expected.height) << c.name;
        EXPECT_EQ(placement.columns[2], expected.columns[2]) << c.name;
    }
    // Unopened placements are written back as they were read, NaN and all.
    manager.SavePlacements();
    // Saving neither adds nor drops a section, though no window has been opened for any of these
    // names.
    EXPECT_EQ(stored(), written);
    EXPECT_EQ(settings.GetNumber("Editor\\PropertyWindows\\Kept", "colsizex"), 1000.0f);
    // NaN is not equal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(settings.GetNumber("Editor\\PropertyWindows\\NaN", "posx")));

    // An opened window takes its placement; an unsound one stands at the default place.
    cGridSampleTank tank, other;
    // A size is stored but a rectangle is compared: 10 + 200 = 210 and 20 + 300 = 320.
    EXPECT_EQ(Outer(*manager.OpenWindow("Kept", &tank)), (UiRect{10, 20, 210, 320}));
    EXPECT_EQ(Outer(*manager.OpenWindow("NaN", &other)), (UiRect{0, 0, 300, 500}));
    // The settings outlast the test. Sections left behind would break the count of 0 this test
    // starts with when it is run again in the same process.
    for (const Case& c : cases)
        settings.DeleteSection(cString("Editor\\PropertyWindows\\") + c.name);
}

TEST_F(PropertyWindowTest, TheEnginesOpenerShowsTheObjectInTheRealWindow)
{
    cGridSampleTank tank;
    InstallPropertyWindows();
    // The null result means that the double list made no window of its own, because the installed
    // opener took the object. The last check, a window count of 0, confirms it.
    EXPECT_EQ(GetDoubleListSingleton()->OpenForObject("Tank", &tank), nullptr);
    // The opener is taken out before the ASSERT that follows, as a failing ASSERT leaves the test
    // at once and would keep it installed for the tests after this one.
    InstallPropertyWindowOpener(nullptr);
    ASSERT_EQ(manager.GetEntryCount(), 1);
    EXPECT_EQ(manager.GetEntry(0).name, cString("Tank"));
    EXPECT_EQ(manager.GetEntry(0).window->GetObject(), &tank);
    EXPECT_TRUE(manager.GetEntry(0).window->IsWindowVisible());
    EXPECT_EQ(GetDoubleListSingleton()->GetWindowCount(), 0);
}

// A tool window over the test's profile.
class cSampleEditorDialog : public cEditorDialog
{
public:
    cSampleEditorDialog() : cEditorDialog(900) {}
    // The state is stored under this name. Both dialogs of the profile test return the same one,
    // so the second finds what the first saved.
    cString GetProfileName() const override { return "Sample"; }
};

// A hide remembers whether the dialog was visible, and the next show brings it back only if it
// was. A dialog hidden from the start must not pop up because the tools are shown again.
TEST_F(PropertyWindowTest, AHideAndShowBringsBackOnlyTheDialogsThatWereVisible)
{
    DialogTemplate dialog;
    dialog.style = kStylePopup | kStyleCaption;
    dialog.rect = {0, 0, 100, 60};
    struct Case
    {
        bool visibleAtFirst;
        bool hideFirst;
        bool visibleAfterShow;
        int32_t remembered;
    } cases[] = {
        {true, true, true, cEditorDialog::kVisibilityShown},
        {false, true, false, cEditorDialog::kVisibilityHidden},
        // A show before any hide takes the state as it is.
        {true, false, true, cEditorDialog::kVisibilityShown},
        {false, false, false, cEditorDialog::kVisibilityHidden},
    };
    for (const Case& c : cases)
    {
        cSampleEditorDialog window;
        ASSERT_TRUE(window.CreateDialog(dialog, kNoWindow, 900));
        window.ShowWindow(c.visibleAtFirst ? kShowNormal : kShowHide);
        if (c.hideFirst)
        {
            window.ShowHide(false);
            EXPECT_FALSE(window.IsWindowVisible());
        }
        // In the second case the hide found the dialog invisible and remembered that, so this show
        // leaves it hidden. In the last two cases nothing was remembered yet, and the show records
        // the present state instead of changing it.
        window.ShowHide(true);
        EXPECT_EQ(window.IsWindowVisible(), c.visibleAfterShow) << c.visibleAtFirst << c.hideFirst;
        EXPECT_EQ(window.GetRememberedVisibility(), c.remembered);
    }
    // Each hide takes the state again: a dialog the person closed since stays closed.
    cSampleEditorDialog window;
    ASSERT_TRUE(window.CreateDialog(dialog, kNoWindow, 900));
    window.ShowWindow(kShowNormal);
    window.ShowHide(false);
    window.ShowHide(true);
    ASSERT_TRUE(window.IsWindowVisible());
    // Stands for the person closing the dialog: it bypasses ShowHide, so the remembered state
    // still says shown. The hide that follows must overwrite it, or the last show would bring the
    // dialog back.
    window.ShowWindow(kShowHide);
    window.ShowHide(false);
    window.ShowHide(true);
    EXPECT_FALSE(window.IsWindowVisible());
}

TEST_F(PropertyWindowTest, AToolWindowsStateGoesToTheProfileAndComesBack)
{
    DialogTemplate dialog;
    dialog.style = kStylePopup | kStyleCaption;
    dialog.rect = {0, 0, 100, 60};
    const std::string folder = ::testing::TempDir() + "PropertyWindowProfile";
    // The folder is set before the profile is opened, so that the test works on a profile in its
    // own temporary folder.
    SetConfigurationFolder(folder);
    Profile profile;
    ASSERT_TRUE(profile.Open("QvTest", "EditorDialog"));
    {
        // The first dialog is gone at the end of this block, so whatever the second one gets can
        // come only from the profile.
        cSampleEditorDialog window;
        ASSERT_TRUE(window.CreateDialog(dialog, kNoWindow, 900));
        window.SetWindowPosition(kNoWindow, 30, 40, 120, 90, kPlaceNoZOrder);
        window.ShowWindow(kShowNormal);
        window.SaveState(profile);
    }
    cSampleEditorDialog window;
    ASSERT_TRUE(window.CreateDialog(dialog, kNoWindow, 900));
    // ShowWindow is not called for this dialog, so its being visible afterwards is the work of
    // LoadState. The rectangle follows from the saved 30, 40 and 120 by 90: right 150, bottom 130.
    window.LoadState(profile);
    UiRect rect;
    window.GetWindowRect(rect);
    EXPECT_EQ(rect, (UiRect{30, 40, 150, 130}));
    EXPECT_TRUE(window.IsWindowVisible());
    SetConfigurationFolder("");
    std::filesystem::remove_all(folder);
}
} // namespace
} // namespace EditorTest
