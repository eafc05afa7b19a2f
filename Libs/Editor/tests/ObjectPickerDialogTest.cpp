/*
 * Drives the object picker dialog through its modal run with no user present. Pick installs a
 * runner that stands in for the modal loop, and ShowPicker calls it while the dialog is up; the
 * runner notes the title and the visible rows, then hands a UiDriver to the test's own input. The
 * return value of ShowPicker and GetResult are checked once the dialog has ended. The source tree
 * built in SetUp is the input which the picker copies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/ObjectPickerDialog.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/UiDriver.h"

namespace
{
using Platform::TreeItem;
using Platform::UiDriver;

// A pane's tree: "Templates" holding the folder "Tanks" (with "T34" and "Tiger") and the leaf "Jeep".
class ObjectPickerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        Platform::GetDesktop().ActivateApplication();
        Platform::WindowCreation creation;
        creation.style = Platform::kStyleVisible;
        creation.rect = {0, 0, 300, 300};
        m_Pane = Platform::GetDesktop().CreateWindow(creation);
        ASSERT_TRUE(m_Source.CreateControl(m_Pane, {0, 0, 200, 200}, 1000, 0));
        const TreeItem root = m_Source.InsertItem(Platform::kTreeRootItem, "Templates");
        const TreeItem tanks = m_Source.InsertItem(root, "Tanks");
        m_Source.InsertItem(tanks, "T34");
        m_Source.InsertItem(tanks, "Tiger");
        m_Source.InsertItem(root, "Jeep");
    }
    void TearDown() override
    {
        Platform::SetModalDialogRunner(std::move(m_Previous));
        Platform::GetDesktop().Reset();
    }
    // The copy's item of the text.
    TreeItem Item(const std::string& text)
    {
        // The first item with the text wins, so the texts in the source tree have to stay unique.
        // A miss marks the test as failed without stopping it, and 0 goes back to the caller.
        for (const TreeItem item : m_Picker.GetTree().GetAllItems())
            if (m_Picker.GetTree().GetItemText(item) == text)
                return item;
        ADD_FAILURE() << text;
        return 0;
    }
    // ShowPicker returns only when the dialog has ended, so input must come from inside the
    // runner. Title and rows are saved there too, after a Pump and before the input can change
    // them.
    bool Pick(bool multiple, const std::function<void(UiDriver&)>& hands)
    {
        m_Previous = Platform::SetModalDialogRunner([&](Platform::ModalDialog&) {
            UiDriver driver;
            driver.Pump();
            m_Title = m_Picker.GetWindowText();
            m_Rows = m_Picker.GetTree().GetRowLines();
            hands(driver);
        });
        return m_Picker.ShowPicker("Base Selector", m_Source, multiple);
    }
    // Adds to the selection without clearing it, and reaches leaves inside a folder the test has
    // not opened, such as T34.
    void Select(const std::vector<const char*>& texts)
    {
        for (const char* text : texts)
            m_Picker.GetTree().SetItemSelected(Item(text), true);
    }
    void DoubleClick(UiDriver& driver, const char* text)
    {
        // The item needs a visible row to be hit; two clicks at the same point make the double
        // click.
        const Platform::UiRect row = m_Picker.GetTree().GetItemRect(Item(text));
        const Platform::UiPoint at{row.left + 40, row.top + 4};
        driver.Click(m_Picker.GetTree().GetHandle(), at);
        driver.Click(m_Picker.GetTree().GetHandle(), at);
    }

    Platform::WindowId m_Pane = Platform::kNoWindow;
    Platform::TreeControl m_Source;
    cObjectPickerDialog m_Picker;
    std::string m_Title;
    std::vector<std::string> m_Rows;
    Platform::ModalDialogRunner m_Previous;
};

TEST_F(ObjectPickerDialogTest, TheCopyShowsThePanesTreeWithItsRootFolderOpen)
{
    EXPECT_FALSE(Pick(false, [](UiDriver& driver) { driver.Key(Platform::kVirtualKeyEscape); }));
    EXPECT_EQ(m_Title, "Base Selector");
    // A minus marks an open folder and a plus a closed one; a leaf has a space in that column,
    // hence three before Jeep.
    EXPECT_EQ(m_Rows, (std::vector<std::string>{"-Templates", "  +Tanks", "   Jeep"}));
}

TEST_F(ObjectPickerDialogTest, OnlySelectedLeavesAreChosenInTreeOrder)
{
    // Selection order does not matter: Tiger beats Jeep because Tanks stands before Jeep in the
    // tree. After Escape the result still reads "Jeep", so callers must go by the return value.
    // That it is not "T34" also shows that nothing stays selected from the run before.
    const struct
    {
        const char* name;
        bool multiple;
        std::vector<const char*> selected;
        uint32_t key;
        bool picked;
        const char* result;
    } cases[] = {
        {"a selected folder alone gives nothing", false, {"Tanks"}, 0x0D, false, ""},
        {"the first selected leaf", false, {"Jeep", "Tiger"}, 0x0D, true, "Tiger"},
        {"every selected leaf", true, {"Jeep", "Tanks", "T34"}, 0x0D, true, "T34|Jeep"},
        {"Escape picks nothing", false, {"Jeep"}, Platform::kVirtualKeyEscape, false, "Jeep"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pick(c.multiple,
                       [&](UiDriver& driver) {
                           Select(c.selected);
                           driver.Key(c.key);
                       }),
                  c.picked);
        EXPECT_STREQ(m_Picker.GetResult().GetText(), c.result);
    }
}

TEST_F(ObjectPickerDialogTest, ADoubleClickEndsItOnlyWithASelectedLeaf)
{
    // On a folder with no leaf selected: still open, then closed by Escape.
    bool open = false;
    EXPECT_FALSE(Pick(false, [&](UiDriver& driver) {
        DoubleClick(driver, "Templates");
        open = m_Picker.IsRunning();
        driver.Key(Platform::kVirtualKeyEscape);
    }));
    EXPECT_TRUE(open);
    // On a leaf: that leaf, the only one selected.
    EXPECT_TRUE(Pick(true, [&](UiDriver& driver) {
        // Tanks starts closed, and Tiger has no row to click until it is opened.
        m_Picker.GetTree().Expand(Item("Tanks"), Platform::TreeExpand::Expand);
        DoubleClick(driver, "Tiger");
    }));
    EXPECT_STREQ(m_Picker.GetResult().GetText(), "Tiger");
}
} // namespace
