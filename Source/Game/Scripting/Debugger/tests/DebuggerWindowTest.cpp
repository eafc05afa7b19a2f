/*
 * Checks the debugger window through its rows, tree, settings and variables window, mostly without
 * running a script. Tests show a source directly or register scripts, then select a tree node and
 * call the selection handler themselves, or post a key or command and pump the queue. Rows count
 * from 0 while breakpoints count from 1, which matters wherever the two are compared. The tests
 * that need no script open the window with UpdateVisibility before they use it.
 */
#include "DebuggerTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

using namespace DebuggerTest;

namespace
{
// Two file records give the script's item the sources 0 and 1, so a test can tell the chosen
// source from its neighbour. The single line record gives a run one place to stop.
constexpr const char* kTwoFiles = R"(
.file 0 "first.p"
.file 1 "second.p"
main:
    proc
    .line 1
    zero.pri
    retn
)";

// Stands as a script's self object, so that the script's label in the tree can change to an
// owner's name. The name is also described as a property of the class.
class cOwner : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cOwner)

    cString GetName() const { return m_Name; }
    virtual void SetName(cString name) { m_Name = name; }

private:
    static void DescribeClass(cClassDescriptor& descriptor)
    {
        descriptor.AddProperty(cProperty::InitString<&cOwner::GetName, &cOwner::SetName>("Name"));
    }
    cString m_Name;
};
// Not creatable through the class registry; the test makes it with new and ends it with Delete.
QV_DEFINE_DESCRIPTOR(cOwner, cReferencedObject, NotCreatable, &cOwner::DescribeClass)

std::vector<std::string> Column(const std::vector<sSourceRow>& rows, bool markers)
{
    // One column of the rows as plain strings, so a whole source is compared at once and a failure
    // prints all of it.
    std::vector<std::string> column;
    for (const sSourceRow& row : rows)
        column.push_back(markers ? row.marker : row.text);
    return column;
}

// Keeps the tree's own order of the root's children, which is what the sorting test compares.
std::vector<std::string> ScriptLabels(cScriptDebuggerFrame& window)
{
    std::vector<std::string> labels;
    for (const tScriptTreeNode* node : window.GetTree().GetChildren(window.GetTree().GetRoot()))
        labels.push_back(node->text);
    return labels;
}

class DebuggerFrame : public cDebuggerTest
{
};

struct sTextCase
{
    const char* text;
    std::vector<std::string> lines;
};

// A CR LF pair ends one line, and so does a CR or LF alone. A break at the end opens one more
// empty row, and an empty text still has one row. Two tabs become eight spaces behind the "| "
// that starts each row.
TEST_F(DebuggerFrame, ASourceIsShownLineByLineWithTabsAsFourSpaces)
{
    const sTextCase cases[] = {
        {"a\r\nb", {"| a", "| b"}},
        {"a\r\n", {"| a", "| "}},
        {"", {"| "}},
        {"\t\tx\ry", {"|         x", "| y"}},
        {"one\ntwo\n", {"| one", "| two", "| "}},
    };
    cZmScriptDebuggerSourceItem source;
    for (const sTextCase& c : cases)
    {
        // One source object serves all cases, so each ShowSource must also replace the rows of the
        // case before.
        source.GetText() = c.text;
        GetScriptDebugger()->UpdateVisibility(true);
        Window().ShowSource(source);
        EXPECT_EQ(Column(Window().GetSourceRows(), false), c.lines) << c.text;
        // A source without breakpoints has two blanks as the marker of each row.
        EXPECT_EQ(Column(Window().GetSourceRows(), true), std::vector<std::string>(c.lines.size(), "  ")) << c.text;
    }
    EXPECT_EQ(Window().GetSourceColumnWidth(0), 6 * cScriptDebuggerFrame::kCharacterWidth);
}

// Follows one breakpoint through the three places that show it: the source's list, the row's
// marker and the images of the tree.
TEST_F(DebuggerFrame, F9TwiceSetsAndRemovesTheBreakpointOfTheSelectedLine)
{
    cDebuggedScript script(kTwoFiles);
    cZmScriptDebuggerItem& item = *script.Item();
    cZmScriptDebuggerSourceItem* second = item.FindSource(1);
    ASSERT_NE(second, nullptr);
    second->GetText() = "one\r\ntwo\r\nthree";
    // The handler is called right after the selection, so the test does not depend on a message
    // for it.
    Window().GetTree().Select(second->GetTreeNode());
    Window().OnTreeSelectionChanged();
    EXPECT_EQ(Window().GetCurrentItem(), &item);
    EXPECT_EQ(Window().GetCurrentFileNumber(), 1);
    ASSERT_EQ(Window().GetSourceRows().size(), 3u);

    // Without a selected line nothing changes.
    Key(kKeyF9)();
    Pump();
    EXPECT_TRUE(second->GetBreakpoints().empty());

    Window().GetSourceRows()[1].selected = true;
    Key(kKeyF9)();
    Pump();
    EXPECT_EQ(second->GetBreakpoints(), std::vector<int32_t>{2});
    EXPECT_EQ(Window().GetSourceRows()[1].marker, "B ");
    // The image climbs from the source to its script, while the script's other source keeps the
    // plain one.
    EXPECT_EQ(Window().GetTree().Find(second->GetTreeNode())->image, kImageBreakpoints);
    EXPECT_EQ(Window().GetTree().Find(item.FindSource(0)->GetTreeNode())->image, kImageSource);
    EXPECT_EQ(Window().GetTree().Find(item.GetTreeNode())->image, kImageBreakpoints);

    Key(kKeyF9)();
    Pump();
    EXPECT_TRUE(second->GetBreakpoints().empty());
    EXPECT_EQ(Window().GetSourceRows()[1].marker, "  ");
    // With the last breakpoint gone, both the source and the script return to their plain images.
    EXPECT_EQ(Window().GetTree().Find(second->GetTreeNode())->image, kImageSource);
    EXPECT_EQ(Window().GetTree().Find(item.GetTreeNode())->image, kImageScript);

    // A source shown again marks its breakpoints.
    second->GetBreakpoints() = {3, 1};
    Window().ShowSource(*second);
    // The list need not be sorted: {3, 1} marks rows 0 and 2.
    EXPECT_EQ(Column(Window().GetSourceRows(), true), (std::vector<std::string>{"B ", "  ", "B "}));
}

// Starts with a source of the second script as the current one, so that a wrongly handled root or
// script node would show as a change.
TEST_F(DebuggerFrame, SelectingTheRootOrAScriptChangesNothingASourceOfAnotherScriptMakesItCurrent)
{
    cDebuggedScript first(kTwoFiles, "first.amx");
    cDebuggedScript second(kTwoFiles, "second.amx");
    cScriptDebuggerFrame& window = Window();
    window.GetTree().Select(second.Item()->FindSource(1)->GetTreeNode());
    window.OnTreeSelectionChanged();
    ASSERT_EQ(window.GetCurrentItem(), second.Item());
    window.GetTree().Select(window.GetTree().GetRoot());
    window.OnTreeSelectionChanged();
    window.GetTree().Select(first.Item()->GetTreeNode());
    window.OnTreeSelectionChanged();
    EXPECT_EQ(window.GetCurrentItem(), second.Item());
    window.GetTree().Select(first.Item()->FindSource(0)->GetTreeNode());
    window.OnTreeSelectionChanged();
    EXPECT_EQ(window.GetCurrentItem(), first.Item());
    EXPECT_EQ(window.GetCurrentFileNumber(), 0);
    ASSERT_NE(window.GetVariablesWindow(), nullptr);
    // The variables window follows the current item: choosing a source of the first script puts
    // that script's item into it.
    EXPECT_EQ(window.GetVariablesWindow()->GetObject(), first.Item());
    EXPECT_TRUE(window.GetVariablesWindow()->IsWindowVisible());
    EXPECT_EQ(window.GetVariablesWindow()->GetDialogTemplateId(), 2021);
    EXPECT_FALSE(window.GetVariablesWindow()->IsReadOnly());
    EXPECT_FALSE(window.GetVariablesWindow()->IsSorted());
    // The item's variables are rows of the real window's grid, in their declared order.
    Platform::GridControl& grid = window.GetVariablesWindow()->GetGridControl();
    ASSERT_GE(grid.GetRowCount(), 4);
    // rfind from position 0 can match only at the start, so this compares the beginning of the
    // label and leaves open what follows the bracket.
    EXPECT_EQ(grid.GetText(2, 0).rfind("LocalVariables(", 0), 0u) << grid.GetText(2, 0);
    EXPECT_EQ(grid.GetText(3, 0).rfind("GlobalVariables(", 0), 0u) << grid.GetText(3, 0);
    EXPECT_EQ(window.GetVariablesWindow()->GetWindowText(), "Properties - (cZmScriptDebuggerItem)");
    // Moved by a person, it stays where it was put when another source shows.
    cPropertyWindow& variables = *window.GetVariablesWindow();
    variables.SetWindowPosition(Platform::kNoWindow, 40, 30, 250, 320, Platform::kPlaceNoZOrder);
    window.GetTree().Select(second.Item()->FindSource(0)->GetTreeNode());
    window.OnTreeSelectionChanged();
    EXPECT_EQ(variables.GetObject(), second.Item());
    Platform::UiRect place;
    ASSERT_TRUE(variables.GetWindowRect(place));
    // Left 40 plus width 250 gives 290, and top 30 plus height 320 gives 350.
    EXPECT_EQ(place, (Platform::UiRect{40, 30, 290, 350}));
}

// b.amx is registered before a.amx, so the expected order can only come from sorting.
TEST_F(DebuggerFrame, ASortedTreeOrdersScriptsByLabelAlsoAfterALabelBecomesTheOwnersName)
{
    GetScriptDebugger()->SetSortedTree(true);
    cDebuggedScript b(kTwoFiles, "b.amx");
    cDebuggedScript a(kTwoFiles, "a.amx");
    EXPECT_EQ(ScriptLabels(Window()), (std::vector<std::string>{"No ID (a.amx)", "No ID (b.amx)"}));
    cOwner* owner = new cOwner;
    owner->SetName("Alpha");
    // From here the label comes from the owner's name, "Alpha", which sorts before "No ID (a.amx)"
    // and so moves b to the front again.
    b.GetScript().SetSelf(owner);
    // The label is refreshed at the script's next line.
    m_Driver.actions.push_back(Command(kDebuggerGo));
    EXPECT_EQ(b.Run(), Error::None);
    EXPECT_EQ(ScriptLabels(Window()), (std::vector<std::string>{"Alpha", "No ID (a.amx)"}));
    GetScriptDebugger()->SetSortedTree(false);
    // Turning sorting off does not bring back the order of registration.
    GetScriptDebugger()->UpdateVisibility(true);
    EXPECT_EQ(ScriptLabels(Window()), (std::vector<std::string>{"Alpha", "No ID (a.amx)"}));
    // The script lets go of the owner before it is deleted, since it would otherwise refer to an
    // object that is gone.
    b.GetScript().SetSelf(nullptr);
    owner->Delete();
}

TEST_F(DebuggerFrame, SearchFindsTheTextInAnyLetterCaseFromTheLineAfterTheSelectionWithoutWrapping)
{
    cZmScriptDebuggerSourceItem source;
    source.GetText() = "new Tank\r\nwait\r\nMove TANK\r\nend";
    GetScriptDebugger()->UpdateVisibility(true);
    cScriptDebuggerFrame& window = Window();
    window.ShowSource(source);
    // The first selected row, or -1 when no row is selected.
    const auto selected = [&window] {
        for (size_t i = 0; i < window.GetSourceRows().size(); ++i)
            if (window.GetSourceRows()[i].selected)
                return int32_t(i);
        return -1;
    };
    EXPECT_EQ(window.GetSearchText(), "Search text");
    window.SetSearchText("tank");
    Command(kDebuggerSearch)();
    Pump();
    // With nothing selected the search begins at row 0, so a match in the first line is found.
    EXPECT_EQ(selected(), 0);
    window.Search();
    EXPECT_EQ(selected(), 2);
    window.Search();
    // No match lies below row 2, so the selection stays there instead of jumping back to row 0.
    EXPECT_EQ(selected(), 2);
    window.SetSearchText("");
    window.Search();
    // An empty text matches any line, so the search moves one row on, from 2 to 3.
    EXPECT_EQ(selected(), 3);
}

TEST_F(DebuggerFrame, EveryLayoutWritesTheWindowsRectangleAndTheColumnWidths)
{
    // Old values are removed first, so what is read below was written by this window's layout.
    GetSettings()->DeleteSection(kDebuggerWindowSection);
    GetScriptDebugger()->UpdateVisibility(true);
    cSettings* settings = GetSettings();
    for (const char* key : {"Left", "Top", "Right", "Bottom"})
        EXPECT_NE(settings->FindSetting(kDebuggerWindowSection, key), nullptr) << key;
    EXPECT_EQ(settings->GetNumber(kDebuggerColumnSections[0], "MinWidth"), 100.0f);
    EXPECT_EQ(settings->GetNumber(kDebuggerColumnSections[0], "ActWidth"), 150.0f);
    EXPECT_EQ(settings->GetNumber(kDebuggerColumnSections[1], "MinWidth"), 50.0f);
    EXPECT_EQ(settings->GetNumber(kDebuggerColumnSections[1], "ActWidth"), 300.0f);
    EXPECT_EQ(settings->GetNumber(kDebuggerColumnSections[2], "MinWidth"), 100.0f);

    Platform::UiRect client;
    Window().GetClientRect(client);
    const Platform::UiPoint origin = Platform::GetDesktop().ClientToScreen(DebuggerWindow(), {0, 0});
    EXPECT_EQ(settings->GetNumber(kDebuggerWindowSection, "Right"), float(origin.x + client.Width()));
    // The saved top lies below the toolbar: the rectangle is that of the panes and not of the
    // whole window.
    EXPECT_EQ(settings->GetNumber(kDebuggerWindowSection, "Top"),
              float(origin.y + cScriptDebuggerFrame::kToolbarHeight));
    // The last column takes what the first two leave: the client width less 150 + 300.
    EXPECT_EQ(settings->GetNumber(kDebuggerColumnSections[2], "ActWidth"), float(client.Width() - 450));

    // A wider window: written again.
    Window().SetWindowPosition(Platform::kPlaceTop, 10, 20, 900, 600, Platform::kPlaceNoZOrder);
    Window().GetClientRect(client);
    const Platform::UiPoint moved = Platform::GetDesktop().ClientToScreen(DebuggerWindow(), {0, 0});
    EXPECT_EQ(settings->GetNumber(kDebuggerWindowSection, "Left"), float(moved.x));
    EXPECT_EQ(settings->GetNumber(kDebuggerColumnSections[2], "ActWidth"), float(client.Width() - 450));

    // Reopened where the panes were.
    const float left = settings->GetNumber(kDebuggerWindowSection, "Left");
    GetScriptDebugger()->DestroyWindow();
    GetScriptDebugger()->UpdateVisibility(true);
    Platform::UiRect rect;
    Window().GetWindowRect(rect);
    // The window's outer left edge now stands where the panes' left edge was saved.
    EXPECT_EQ(float(rect.left), left);
}
} // namespace
