// The rows of a list of owned objects: their menus (greyed for a read-only list), cutting, copying,
// pasting and moving elements through the object clipboard with the router's messages, and an element's
// own command that rebuilds the rows it runs from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/PropertyEditors/ObjectClipboard.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Libs/Editor/tests/PropertyRowsFixture.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
// Wheels in two lists: "Items", and "Locked", which is read-only and holds one wheel.
class cListRowsSample : public cReferencedObject
{
public:
    // The list editor reaches a sample's wheels through the accessors named below, so cuts, pastes
    // and moves end in Insert, Remove or Swap.
    QV_DECLARE_DESCRIPTOR(cListRowsSample)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cListRowsSample;
        d.AddProperty(cProperty::InitObjectPtrList<&T::GetCount, &T::GetAt, &T::Insert, &T::Remove, &T::Swap>("Items"))
            ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGridSampleWheel"));
        // The attribute carries no value: its presence under this key is what marks the list
        // read-only.
        d.AddProperty(cProperty::InitObjectPtrList<&T::GetLockedCount, &T::GetLocked, &T::InsertLocked,
                                                   &T::RemoveLocked, &T::SwapLocked>("Locked"))
            ->SetAttribute(kAttributeReadOnly, new cAttribute);
    }
    // The raw pointers in m_Wheels are owned, so whatever still stands in the list is deleted
    // here. The wheel of "Locked" goes with its unique_ptr.
    ~cListRowsSample() override
    {
        for (cGridSampleWheel* wheel : m_Wheels)
            delete wheel;
    }
    // The count is fixed at one, so GetLocked can ignore its index: only 0 is ever valid.
    int32_t GetLockedCount() const { return 1; }
    cGridSampleWheel* GetLocked(int32_t) const { return m_Locked.get(); }
    // A wheel handed to an insert belongs to the list from then on. This one keeps nothing, so it
    // has to delete the wheel or it would leak.
    virtual void InsertLocked(cGridSampleWheel* wheel, int32_t) { delete wheel; }
    virtual void RemoveLocked(int32_t) {}
    void SwapLocked(int32_t, int32_t) {}
    std::unique_ptr<cGridSampleWheel> m_Locked = std::make_unique<cGridSampleWheel>();
    int32_t GetCount() const { return int32_t(m_Wheels.size()); }
    cGridSampleWheel* GetAt(int32_t index) const { return m_Wheels[size_t(index)]; }
    // Takes ownership of the wheel. An index outside the list means the end: with two wheels, -1
    // and 5 both become 2, and 2 itself already is the end.
    virtual void Insert(cGridSampleWheel* wheel, int32_t index)
    {
        if (index < 0 || index > GetCount())
            index = GetCount();
        m_Wheels.insert(m_Wheels.begin() + index, wheel);
    }
    // The index must name an existing wheel. The wheel is destroyed as well as taken out, so a
    // pointer got earlier from GetAt dangles after this call.
    virtual void Remove(int32_t index)
    {
        delete m_Wheels[size_t(index)];
        m_Wheels.erase(m_Wheels.begin() + index);
    }
    // Only the pointers change places; the wheels keep their addresses and values.
    void Swap(int32_t i, int32_t j) { std::swap(m_Wheels[size_t(i)], m_Wheels[size_t(j)]); }
    // Appends directly and sends no message, so a grid already showing the sample would not hear
    // of it. The tests therefore fill before they show.
    void Fill(std::initializer_list<float> radii)
    {
        for (const float radius : radii)
        {
            m_Wheels.push_back(new cGridSampleWheel);
            m_Wheels.back()->m_Radius = radius;
        }
    }
    // The radius serves as a wheel's identity in these tests. A clone carries the radius of its
    // original, so an expected order can be written as plain numbers, copies included.
    std::vector<float> Radii() const
    {
        std::vector<float> radii;
        for (const cGridSampleWheel* wheel : m_Wheels)
            radii.push_back(wheel->m_Radius);
        return radii;
    }

    std::vector<cGridSampleWheel*> m_Wheels;
};
QV_DEFINE_DESCRIPTOR(cListRowsSample, cReferencedObject, Creatable, &cListRowsSample::DescribeClass)

namespace
{
using namespace Platform;

// Writes down each list message as its number and the two numbers of its record: a swap of
// elements 1 and 2 becomes "5 1,2".
class cListMessageListener : public cReferencedObject
{
public:
    cListMessageListener()
    {
        // One registration for each message number. The filter is by class and names
        // cReferencedObject, the base of the sample, not one particular object.
        for (int32_t number : {kPropertyMsgElementsInserted, kPropertyMsgElementsRemoved, kPropertyMsgElementsSwapped})
            GetMessageManager()->AddListener(cMessageListener::Make<&cListMessageListener::OnMessage>(
                this, cMessageListener::kFilterType, nullptr,
                int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), number));
    }
    ~cListMessageListener() override
    {
        // One call covers all three registrations, since they share this object and callback. Left
        // in place, they would call into a destroyed listener.
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cListMessageListener::OnMessage>());
    }
    void OnMessage(cRoutedMessage* message)
    {
        // A message without a record is written as "-", so that it shows up as a failed comparison
        // and not as a crash.
        const tPropertyMessageRecord* record = GetParameterValue<tPropertyMessageRecord>(message->GetParameter());
        messages.push_back(std::to_string(message->GetMessageNumber()) + " " +
                           (record ? std::to_string(record->first) + "," + std::to_string(record->second) : "-"));
        // Runs inside the delivery, after the message has been noted, so a test can look at the
        // grid while the command that sent the message is still under way.
        if (during)
            during();
    }
    std::vector<std::string> messages;
    std::function<void()> during;
};

class ObjectListRowsTest : public PropertyRowsFixture
{
protected:
    // The clipboard is a single instance shared by all tests, so it is emptied on both sides of
    // each test: what an earlier one copied must not be pasted here.
    void SetUp() override
    {
        PropertyRowsFixture::SetUp();
        cObjectClipboard::Instance().Clear();
    }
    void TearDown() override
    {
        PropertyRowsFixture::TearDown();
        cObjectClipboard::Instance().Clear();
    }
    void Show() { PropertyRowsFixture::Show(&sample); }
    // Finds the row whose text starts with the list's name and an opening bracket, as in
    // "Items(5)", whatever the count is. The search starts at 1 because row 0 is the header.
    int32_t ListRow(const char* list) const
    {
        const std::string prefix = std::string(list) + "(";
        for (int32_t row = 1; row < control->GetRowCount(); ++row)
            if (control->GetText(row, 0).rfind(prefix, 0) == 0)
                return row;
        ADD_FAILURE() << "no list " << list;
        return -1;
    }
    // Looked up anew at each call, because a command may rebuild the rows and retire the editor
    // that was there before. The list must be on show.
    cArrayPropertyEditor& List(const char* list) const
    {
        return *dynamic_cast<cArrayPropertyEditor*>(grid->GetRowEditor(ListRow(list)));
    }
    // Each wheel's own property rows follow its row, so an element's row cannot be worked out as
    // the list's row plus an index; the editor is asked for it.
    int32_t ElementRow(const char* list, int32_t index) const { return List(list).GetElementRows()[index]; }
    // The rows from one element's row to another's, the property rows between them included.
    void Select(const char* list, int32_t from, int32_t to)
    {
        // The current cell is the fixed end of the selection. A failed ASSERT in this helper
        // leaves only the helper; the calling test runs on with the failure recorded.
        ASSERT_TRUE(control->SetCurrentCell(ElementRow(list, from), 0));
        // The one row more is the first property row of the last wheel, so the selection also
        // holds rows that are not elements, and a command has to pass over them.
        ASSERT_TRUE(control->SelectTo(ElementRow(list, to) + 1, 0));
    }

    cListRowsSample sample;
};

// One line an item: "---" for a separator, "[-]" before a greyed item's text.
std::string MenuText(Menu& menu)
{
    std::string text;
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
    {
        const Menu::Item& item = menu.GetItem(i);
        // The separator is tested first, so a greyed separator looks like any other.
        text += item.separator ? "---" : (item.enabled ? "" : "[-]") + item.text;
        text += "\n";
    }
    return text;
}

TEST_F(ObjectListRowsTest, TheMenusOfAListAndItsElementsAreGreyedForAReadOnlyListButSaveAndBrowse)
{
    sample.Fill({1.0f});
    Show();
    struct Case
    {
        // A function and not a number, so that the row is looked up only when its case is run,
        // after the grid has been filled.
        std::function<int32_t()> row;
        const char* menu;
    };
    const Case cases[] = {
        {[&] { return ListRow("Items"); }, "&Add\n---\n&Paste First\n&Paste Last\n---\n&Load\n"},
        {[&] { return ElementRow("Items", 0); },
         "&Delete\n---\n&Cut\n&Copy\n&Paste\n---\n&Move Up\n&Move Down\n---\n&Save\n---\n&Browse\n"},
        {[&] { return ListRow("Locked"); }, "[-]&Add\n---\n[-]&Paste First\n[-]&Paste Last\n---\n[-]&Load\n"},
        {[&] { return ElementRow("Locked", 0); },
         "[-]&Delete\n---\n[-]&Cut\n[-]&Copy\n[-]&Paste\n---\n[-]&Move Up\n[-]&Move Down\n---\n&Save\n---\n&Browse\n"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Menu> menu = grid->GetRowEditor(c.row())->GetContextMenu();
        ASSERT_NE(menu, nullptr) << c.menu;
        // Comparing the whole text pins the items, their order, the separators and the greying in
        // one check.
        EXPECT_EQ(MenuText(*menu), c.menu);
    }
    // A double click on the read-only list adds nothing (and opens no chooser).
    ASSERT_TRUE(control->SetCurrentCell(ListRow("Locked"), 2));
    // The double click takes no position: it acts on the current cell, which is why that was set
    // first.
    grid->OnDoubleClick();
    EXPECT_EQ(sample.GetCount(), 1);
}

TEST_F(ObjectListRowsTest, CutElementsComeBackInTheirOrderByPasteFirst)
{
    // Each radius equals the wheel's starting index, so the expected lists below show where every
    // wheel came from.
    sample.Fill({0.0f, 1.0f, 2.0f, 3.0f, 4.0f});
    Show();
    cListMessageListener listener;
    Select("Items", 2, 4);
    // The command is run on one row but takes all three selected elements, 2 to 4.
    grid->RunCommand(ElementRow("Items", 2), kPropertyCommandCut);
    EXPECT_EQ(sample.Radii(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(cObjectClipboard::Instance().GetCount(), 3);
    // Three elements went but one message tells of it, with -1,-1 in place of a single element's
    // index.
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"4 -1,-1"}));
    EXPECT_EQ(control->GetText(ListRow("Items"), 0), "Items(2)");

    grid->RunCommand(ListRow("Items"), kPropertyCommandPasteFirst);
    EXPECT_EQ(sample.Radii(), (std::vector<float>{2.0f, 3.0f, 4.0f, 0.0f, 1.0f}));
    // "&Paste" on element 0 puts them after it, in the clipboard's order.
    grid->RunCommand(ElementRow("Items", 0), kPropertyCommandPaste);
    // Read it as 2, then the pasted 2 3 4, then the old rest 3 4 0 1. The first paste did not use
    // up the clipboard.
    EXPECT_EQ(sample.Radii(), (std::vector<float>{2.0f, 2.0f, 3.0f, 4.0f, 3.0f, 4.0f, 0.0f, 1.0f}));
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"4 -1,-1", "3 -1,-1", "3 -1,-1"}));
    // Each command retired the editors of the rows it replaced; none may be left once the commands
    // have returned.
    EXPECT_EQ(grid->GetRetiredEditorCount(), 0u);
}

TEST_F(ObjectListRowsTest, MovingSwapsWithTheNeighbourAndStopsAtTheEnds)
{
    sample.Fill({0.0f, 1.0f, 2.0f});
    Show();
    cListMessageListener listener;
    grid->RunCommand(ElementRow("Items", 1), kPropertyCommandMoveDown);
    EXPECT_EQ(sample.Radii(), (std::vector<float>{0.0f, 2.0f, 1.0f}));
    // The last element cannot go down and the first cannot go up. Both commands leave the order
    // alone and, as the message check at the end shows, send nothing.
    grid->RunCommand(ElementRow("Items", 2), kPropertyCommandMoveDown);
    grid->RunCommand(ElementRow("Items", 0), kPropertyCommandMoveUp);
    EXPECT_EQ(sample.Radii(), (std::vector<float>{0.0f, 2.0f, 1.0f}));
    grid->RunCommand(ElementRow("Items", 1), kPropertyCommandMoveUp);
    EXPECT_EQ(sample.Radii(), (std::vector<float>{2.0f, 0.0f, 1.0f}));
    // The record names the moved element first and its neighbour second, so a move up from 1 reads
    // 1,0 and is not sorted.
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"5 1,2", "5 1,0"}));
}

TEST_F(ObjectListRowsTest, AnElementsOwnDeleteLeavesItAliveUntilTheCommandReturns)
{
    sample.Fill({0.0f, 1.0f});
    Show();
    cListMessageListener listener;
    // Kept across the command on purpose. The pointer is good only until RunCommand returns, so it
    // is read in the listener and not afterwards.
    cPropertyEditor* element = grid->GetRowEditor(ElementRow("Items", 1));
    // Stays -1 if the listener is never called, which the check after the command would then
    // report.
    int32_t indexSeen = -1;
    // A listener of the removal reads the editor whose command removed its rows.
    listener.during = [&] {
        // The rows have been replaced by now, but their editors wait in the retired list, since
        // one of them is still running the command.
        EXPECT_GT(grid->GetRetiredEditorCount(), 0u);
        indexSeen = element->GetIndex();
    };
    Select("Items", 1, 1);
    grid->RunCommand(ElementRow("Items", 1), kPropertyCommandDelete);
    EXPECT_EQ(indexSeen, 1);
    EXPECT_EQ(sample.Radii(), (std::vector<float>{0.0f}));
    EXPECT_EQ(grid->GetRetiredEditorCount(), 0u);
}

TEST_F(ObjectListRowsTest, AnotherGridShowingTheListShowsItAgainAfterElementsWentAway)
{
    sample.Fill({0.0f, 1.0f, 2.0f});
    Show();
    GridControl otherControl;
    ASSERT_TRUE(otherControl.CreateGrid(parent, 2032, {0, 400, 400, 800}));
    {
        // The inner block ends the grid before its control's window is destroyed, as the grid
        // works on that control.
        cPropertyGrid other(&otherControl, "Editor\\PropertyWindows\\Test", nullptr);
        other.SetExpandNodes(true);
        other.ShowObject(&sample);
        other.RefreshAll();
        Select("Items", 0, 1);
        // The command runs in the first grid only; the test does nothing to tell the second one.
        grid->RunCommand(ElementRow("Items", 0), kPropertyCommandDelete);
        EXPECT_EQ(sample.Radii(), (std::vector<float>{2.0f}));
        // Its element rows were made again: a refresh reads no removed element.
        other.RefreshAll();
        int32_t listRow = -1;
        for (int32_t row = 1; row < otherControl.GetRowCount(); ++row)
            if (otherControl.GetText(row, 0).rfind("Items(", 0) == 0)
                listRow = row;
        ASSERT_GE(listRow, 0);
        EXPECT_EQ(otherControl.GetText(listRow, 0), "Items(1)");
        // The row after the list's is the one wheel left, and the next is its radius, with the
        // value in column 2.
        EXPECT_EQ(otherControl.GetText(listRow + 2, 2), "2");
    }
    otherControl.DestroyWindow();
}

// A person in the property window: an element row made current, the menu key, "&Move Down" chosen.
TEST_F(ObjectListRowsTest, TheMenuKeyShowsTheRowsMenuAndRunsTheChosenCommand)
{
    sample.Fill({0.0f, 1.0f});
    cPropertyWindow* window = GetPropertyWindowManager().OpenNewWindow("Lists", &sample);
    ASSERT_NE(window, nullptr);
    GridControl& shown = window->GetGridControl();
    // The read-only list has an editor of the same class, so the property's name has to decide as
    // well.
    auto* list = [&]() -> cArrayPropertyEditor* {
        for (int32_t row = 1; row < shown.GetRowCount(); ++row)
            if (auto* editor = dynamic_cast<cArrayPropertyEditor*>(window->GetGrid()->GetRowEditor(row)))
                if (editor->GetProperty()->GetName() == cString("Items"))
                    return editor;
        return nullptr;
    }();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(shown.SetCurrentCell(list->GetElementRows()[0], 0));
    ScriptedModalHost host;
    ScriptedModalHost::Expectation choose;
    choose.kind = ModalKind::Menu;
    // The scripted host stands in for the person: it answers the menu with this command's number,
    // as if that item had been chosen.
    choose.answer.result = int32_t(kPropertyCommandMoveDown);
    host.Expect(choose);
    // The key goes to the window with the focus, so the grid has to have it first.
    desktop.SetFocus(shown.GetHandle());
    Key(0x5D); // the menu key
    // Nothing pending means that the menu really was asked for and took the prepared answer.
    EXPECT_EQ(host.GetPendingCount(), 0u);
    ASSERT_FALSE(host.GetRequests().empty());
    EXPECT_EQ(host.GetRequests().back().kind, ModalKind::Menu);
    EXPECT_EQ(sample.Radii(), (std::vector<float>{1.0f, 0.0f}));
    // The window manager outlives this test but the sample does not, so the window showing it must
    // not be left behind.
    ResetPropertyWindowManager();
}

// A right-click on a row that is not current makes it current and shows its menu: "&Copy" on the second
// wheel, then "&Paste Last" on the list's row, adds a copy of that wheel at the end. A right-click on the
// header row shows nothing.
TEST_F(ObjectListRowsTest, ARightClickOnARowShowsThatRowsMenu)
{
    sample.Fill({0.0f, 1.0f});
    cPropertyWindow* window = GetPropertyWindowManager().OpenNewWindow("Lists", &sample);
    ASSERT_NE(window, nullptr);
    GridControl& shown = window->GetGridControl();
    int32_t listRow = -1;
    cArrayPropertyEditor* list = nullptr;
    for (int32_t row = 1; row < shown.GetRowCount() && list == nullptr; ++row)
        if (auto* editor = dynamic_cast<cArrayPropertyEditor*>(window->GetGrid()->GetRowEditor(row)))
            if (editor->GetProperty()->GetName() == cString("Items"))
                list = editor, listRow = row;
    ASSERT_NE(list, nullptr);
    int32_t rowAtPress = -1;
    // Clicks four units inside the left edge of column 2, at half the row's height. The cell is in
    // the control's coordinates and the cursor in the screen's, hence the conversion.
    const auto rightClick = [&](int32_t row) {
        UiRect cell;
        ASSERT_TRUE(shown.GetCellRect(row, 2, cell));
        const UiPoint at = desktop.ClientToScreen(shown.GetHandle(), {cell.left + 4, (cell.top + cell.bottom) / 2});
        desktop.SetCursorPosition(at);
        desktop.PressMouseButton(kVirtualKeyRightButton);
        Pump();
        // Read between press and release: after the release the chosen command may already have
        // rebuilt the rows.
        rowAtPress = shown.GetRow();
        desktop.ReleaseMouseButton(kVirtualKeyRightButton);
        Pump();
    };
    struct Step
    {
        int32_t row;
        uint32_t command;
    };
    // Both row numbers are taken before the first step. They still hold for the second, because
    // copying changes no rows.
    const Step steps[] = {{list->GetElementRows()[1], kPropertyCommandCopy}, {listRow, kPropertyCommandPasteLast}};
    // Starts on the list's row, so the first step proves that the press itself moved the current
    // cell to the element.
    ASSERT_TRUE(shown.SetCurrentCell(listRow, 2));
    ScriptedModalHost host;
    for (const Step& step : steps)
    {
        ScriptedModalHost::Expectation choose;
        choose.kind = ModalKind::Menu;
        choose.answer.result = int32_t(step.command);
        // The answer has to be ready before the click, because the menu is shown and answered
        // while the messages are pumped.
        host.Expect(choose);
        rightClick(step.row);
        // The press made the row current; a paste then fills the rows again.
        EXPECT_EQ(rowAtPress, step.row);
        EXPECT_EQ(host.GetPendingCount(), 0u);
    }
    EXPECT_EQ(sample.Radii(), (std::vector<float>{0.0f, 1.0f, 1.0f}));
    const size_t asked = host.GetRequests().size();
    rightClick(0);
    // No answer was prepared for this click, so the number of requests shows whether a menu was
    // asked for.
    EXPECT_EQ(host.GetRequests().size(), asked) << "the header row has no menu";
    EXPECT_TRUE(host.GetFailures().empty());
    ResetPropertyWindowManager();
}

TEST(ObjectClipboard, CopiesAreClonesAndEveryPasteIsANewOne)
{
    cObjectClipboard& clipboard = cObjectClipboard::Instance();
    auto first = std::make_unique<cGridSampleWheel>();
    auto second = std::make_unique<cGridSampleWheel>();
    first->m_Radius = 1.0f;
    second->m_Radius = 2.0f;
    tPtrArray<cObject*> list{1};
    list.Add(first.get());
    // The empty entry stands in the middle to show that later entries keep their index: the second
    // wheel stays at 2.
    list.Add(nullptr);
    list.Add(second.get());
    EXPECT_TRUE(clipboard.SetList(list));
    ASSERT_EQ(clipboard.GetCount(), 3);
    EXPECT_EQ(clipboard.Get(1), nullptr) << "an empty entry is kept";
    EXPECT_EQ(clipboard.GetCopy(1), nullptr);
    // Index 3 is one past the end and answers null, just as the empty entry does.
    EXPECT_EQ(clipboard.GetCopy(3), nullptr);
    // Changed and destroyed after the copy: the clipboard keeps what was copied.
    first->m_Radius = 9.0f;
    first.reset();
    // GetCopy hands its caller a new object to own, hence the unique_ptr; what Get returns still
    // belongs to the clipboard.
    std::unique_ptr<cObject> pasted(clipboard.GetCopy(0));
    std::unique_ptr<cObject> again(clipboard.GetCopy(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted.get(), again.get());
    EXPECT_NE(pasted.get(), clipboard.Get(0));
    // Changing one paste must reach neither the other paste nor the clipboard's own copy, which
    // both stay at 1.
    static_cast<cGridSampleWheel*>(pasted.get())->m_Radius = 5.0f;
    EXPECT_EQ(static_cast<cGridSampleWheel*>(again.get())->m_Radius, 1.0f);
    EXPECT_EQ(static_cast<cGridSampleWheel*>(clipboard.Get(0))->m_Radius, 1.0f);
    // A second copy replaces all of the first.
    EXPECT_TRUE(clipboard.SetObject(second.get()));
    EXPECT_EQ(clipboard.GetCount(), 1);
    EXPECT_EQ(static_cast<cGridSampleWheel*>(clipboard.Get(0))->m_Radius, 2.0f);
    // The clipboard lives on after this test, which has no fixture to empty it.
    clipboard.Clear();
}
} // namespace
} // namespace EditorTest
