/*
 * Works the text prompt and the class chooser as a user would and checks what they answer. A test
 * installs a runner, then calls Ask or DoModal; the runner gets the open dialog, and the test's
 * lambda clicks, types and copies what it sees into locals, which are compared once the call has
 * returned. The runner must therefore be in place before the dialog opens. The tests share the one
 * desktop, which the fixture resets before and after each of them, and the one text prompt object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/ClassSelectDialog.h"
#include "Libs/Editor/Controls/TextQueryDialog.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/UiDriver.h"

namespace
{
using Platform::UiDriver;

// A class of its own tree, so that names and order are the test's.
class cDialogTestClass final : public cClassDescriptor
{
public:
    cDialogTestClass(const char* name, cDialogTestClass* base) : m_Name(name), m_Base(base) { AttachToBase(base); }
    cClassDescriptor* GetBase() const override { return m_Base; }
    cString GetName() const override { return m_Name; }
    // The tests compare descriptors only; no object of these classes is ever made.
    cObject* CreateInstance() const override { return nullptr; }
    uint32_t GetObjectSize() const override { return 0; }

private:
    cString m_Name;
    // Not owned; null makes the class the root of a tree.
    cDialogTestClass* m_Base;
};

// Installs a runner that works the open dialog as the test's hands say.
class ScriptedDialogRunner
{
public:
    // The closure keeps its own copy of the hands but points at this object, so a runner must stay
    // where it was built. Locals the hands capture by reference must outlive the modal call.
    explicit ScriptedDialogRunner(std::function<void(cModalDialog&, UiDriver&)> hands)
    {
        m_Previous = SetModalDialogRunner([this, hands](cModalDialog& dialog) {
            // Counted before the hands act, so 0 afterwards proves that no dialog was run at all.
            ++runs;
            UiDriver driver;
            // Pending messages are handled first, so the hands meet a dialog that has settled.
            driver.Pump();
            hands(dialog, driver);
        });
    }
    // Puts back the runner found at construction. In the looped tests each case thus starts
    // without the runner of the case before.
    ~ScriptedDialogRunner() { SetModalDialogRunner(std::move(m_Previous)); }
    int32_t runs = 0;

private:
    ModalDialogRunner m_Previous;
};

// Returns void because ASSERT_NE needs it. A missing item ends only this helper: the failure is
// recorded and the caller's hands go on.
void ClickItem(UiDriver& driver, cModalDialog& dialog, int32_t id)
{
    const Platform::WindowId item = dialog.GetDialogItem(id);
    ASSERT_NE(item, Platform::kNoWindow);
    driver.Click(item, {3, 3});
}

class EditorDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        // Comes after the reset, so that each test begins on a fresh desktop with the application
        // active.
        Platform::GetDesktop().ActivateApplication();
    }
    void TearDown() override { Platform::GetDesktop().Reset(); }
};

// Each case is one whole run of the prompt: open, perhaps erase, type, then a key or a button.
// With "Ta" and "nk" the field opens holding "Ta", the typing goes behind it, and Return answers
// "Tank".
TEST_F(EditorDialogsTest, TheTextPromptAnswersOnlyATextThatIsNotEmpty)
{
    struct Case
    {
        const char* initial;
        const char* typed;   // after the field is emptied when erase is set
        bool erase;
        uint32_t key;        // 0: a click on the button below
        int32_t button;
        int32_t result;
        // Compared only when the result is kDialogOk.
        const char* text;
    };
    const Case cases[] = {
        {"Tank", "", false, 0, kDialogOk, kDialogOk, "Tank"},           // unchanged initial text
        {"", "", false, 0, kDialogOk, kDialogCancel, ""},               // empty OK is a cancel
        {"Tank", "", true, 0, kDialogOk, kDialogCancel, ""},            // emptied by hand
        {"", "  ", false, 0, kDialogOk, kDialogOk, "  "},               // blanks are text
        {"Tank", "s", false, 0, kDialogCancel, kDialogCancel, "Tank"},  // cancel keeps no typing
        {"Ta", "nk", false, 0x0D, 0, kDialogOk, "Tank"},                // Return accepts
        {"Tank", "", false, Platform::kVirtualKeyEscape, 0, kDialogCancel, "Tank"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.initial) + "+" + c.typed);
        // Filled while the dialog is open, since its window is gone when Ask returns.
        std::string caption, prompt, focused;
        bool parentless = false;
        ScriptedDialogRunner runner([&](cModalDialog& dialog, UiDriver& driver) {
            Platform::Desktop& desktop = Platform::GetDesktop();
            caption = dialog.GetWindowText();
            prompt = desktop.GetWindowText(dialog.GetDialogItem(cTextQueryDialog::kPromptId));
            parentless = dialog.GetParent() == Platform::kNoWindow;
            const Platform::WindowId field = dialog.GetDialogItem(cTextQueryDialog::kTextId);
            // Nothing clicks the field before the typing, so the keys reach it only if the prompt
            // opens with the focus there.
            focused = desktop.GetFocus() == field ? "field" : "elsewhere";
            // One backspace for each byte of the initial text, four for "Tank"; this empties the
            // field only with the caret at the end.
            if (c.erase)
                for (size_t i = 0; i < std::string(c.initial).size(); ++i)
                    driver.Key(0x08);
            driver.Type(c.typed);
            if (c.key != 0)
                driver.Key(c.key);
            else
                ClickItem(driver, dialog, c.button);
        });
        // The same object serves every case, so anything a case left behind would show in the
        // next.
        cTextQueryDialog& dialog = cTextQueryDialog::Get();
        EXPECT_EQ(dialog.Ask("Rename Item", "Item name:", c.initial), c.result);
        EXPECT_EQ(runner.runs, 1);
        EXPECT_EQ(caption, "Rename Item");
        EXPECT_EQ(prompt, "Item name:");
        EXPECT_EQ(focused, "field");
        EXPECT_TRUE(parentless);
        if (c.result == kDialogOk)
        {
            EXPECT_STREQ(dialog.GetText().GetText(), c.text);
        }
        EXPECT_EQ(dialog.GetHandle(), Platform::kNoWindow);
    }
}

TEST_F(EditorDialogsTest, TheTextPromptIsOneDialogLaidOutAsItsTemplate)
{
    EXPECT_EQ(&cTextQueryDialog::Get(), &cTextQueryDialog::Get());
    const Platform::DialogTemplate& layout = cTextQueryDialog::GetTemplate();
    EXPECT_EQ(layout.rect, (Platform::UiRect{0, 0, 312, 46}));
    // Fatal on a mismatch, because the lines below index the controls up to 3.
    ASSERT_EQ(layout.controls.size(), 4u);
    EXPECT_EQ(layout.controls[1].id, cTextQueryDialog::kTextId);
    EXPECT_EQ(layout.controls[1].rect, (Platform::UiRect{7, 18, 245, 32}));
    EXPECT_EQ(layout.controls[2].text, "OK");
    EXPECT_EQ(layout.controls[3].rect, (Platform::UiRect{255, 24, 305, 38}));
}

// root with derived classes in an order the list must not keep; "Zeta" is shown by class data 12.
class ClassTree
{
public:
    ClassTree()
    {
        root = Make("cRoot", nullptr);
        Make("apple", root);
        // The shown name decides the place: "Zeta" comes before "app" since capitals have the
        // lower bytes, while "cZ" would come after "apple".
        Make("cZ", root)->SetClassData(kClassDataSelectionName, new cNameAttribute("Zeta"));
        cDialogTestClass* app = Make("app", root);
        Make("Beta", root);
        Make("pear", app);
        Make("Apex", app);
        leaf = Make("cLeaf", nullptr);
    }
    // The returned pointer stays good while the vector grows, since only the owning pointers move,
    // not the classes.
    cDialogTestClass* Make(const char* name, cDialogTestClass* base)
    {
        m_Classes.push_back(std::make_unique<cDialogTestClass>(name, base));
        return m_Classes.back().get();
    }
    cDialogTestClass* root = nullptr;
    cDialogTestClass* leaf = nullptr;

private:
    std::vector<std::unique_ptr<cDialogTestClass>> m_Classes;
};

// Gives each row as its outline level and first column, such as "2 Beta". The heading is row 0, so
// classes start at row 1.
std::vector<std::string> ShownRows(cClassSelectDialog& dialog)
{
    std::vector<std::string> rows;
    Platform::GridControl& grid = dialog.GetGrid();
    for (int32_t row = 0; row < grid.GetRowCount(); ++row)
        rows.push_back(std::to_string(grid.GetOutlineLevel(row)) + " " + grid.GetText(row, 0));
    return rows;
}

// Clicks the middle of the row's first cell. A row without a cell rectangle fails the test but
// ends only this helper.
void ClickRow(UiDriver& driver, cClassSelectDialog& dialog, int32_t row)
{
    Platform::UiRect cell;
    ASSERT_TRUE(dialog.GetGrid().GetCellRect(row, 0, cell));
    driver.Click(dialog.GetGrid().GetHandle(), {cell.left + cell.Width() / 2, cell.top + cell.Height() / 2});
}

TEST_F(EditorDialogsTest, TheClassChooserListsEveryLevelInByteOrderAndHandsBackTheClickedClass)
{
    // Declared before the dialog and so destroyed after it; the dialog never outlives the classes
    // it was given.
    ClassTree tree;
    std::vector<std::string> rows;
    std::string caption;
    bool nameEnabled = false;
    ScriptedDialogRunner runner([&](cModalDialog& open, UiDriver& driver) {
        // The runner hands over the base type; the cast holds because this test opens nothing but
        // a class chooser.
        auto& dialog = static_cast<cClassSelectDialog&>(open);
        rows = ShownRows(dialog);
        caption = dialog.GetWindowText();
        nameEnabled = Platform::GetDesktop().IsEnabled(dialog.GetDialogItem(cClassSelectDialog::kNameId));
        // Row 3 shows "Zeta", so the result must be the class named "cZ".
        ClickRow(driver, dialog, 3);
        driver.Click(dialog.GetDialogItem(cClassSelectDialog::kNameId), {3, 3});
        driver.Type("Fruit");
        ClickItem(driver, dialog, kDialogOk);
    });
    cClassSelectDialog dialog("Create new Entity Base", true);
    dialog.SetRootClass(tree.root);
    EXPECT_EQ(dialog.DoModal(), kDialogOk);
    // Derived classes follow their base at once: "Apex" and "pear" stand under "app", ahead of its
    // sibling "apple".
    const std::vector<std::string> expected = {"0 Name", "1 cRoot", "2 Beta", "2 Zeta", "2 app",
                                               "3 Apex",  "3 pear",  "2 apple"};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(caption, "Create new Entity Base");
    EXPECT_TRUE(nameEnabled);
    ASSERT_NE(dialog.GetResultClass(), nullptr);
    EXPECT_EQ(dialog.GetResultClass()->GetName(), cString("cZ"));
    EXPECT_STREQ(dialog.GetEnteredName().GetText(), "Fruit");
}

// Row 1 is made current first, so a search that finds nothing can be told by the row staying
// there. For "x" the letter is in "Apex", row 5, yet after the backspace row 1 must be current.
TEST_F(EditorDialogsTest, TheClassChooserSearchSelectsTheFirstRowHoldingTheTypedText)
{
    struct Case
    {
        const char* typed;
        int32_t erased; // backspaces after the typing
        int32_t row;    // the current row after typing, after a click on row 1 first
    };
    // Rows: 1 cRoot, 2 Beta, 3 Zeta, 4 app, 5 Apex, 6 pear, 7 apple.
    const Case cases[] = {
        {"PE", 0, 5},  // "Apex" before "pear", letter case ignored
        {"AP", 0, 4},  // "app" before "Apex" and "apple"
        {"TA", 0, 2},  // "Beta" before "Zeta"
        {"zet", 0, 3}, // the shown name is searched,
        {"cz", 0, 1},  // the class name is not: nothing found, the clicked row stays
        {"ple", 0, 7},
        {"x", 1, 1},   // an emptied field matches the first class row
    };
    ClassTree tree;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // No case expects -1, so hands that never ran would fail the check.
        int32_t current = -1;
        ScriptedDialogRunner runner([&](cModalDialog& open, UiDriver& driver) {
            auto& dialog = static_cast<cClassSelectDialog&>(open);
            ClickRow(driver, dialog, 1);
            driver.Click(dialog.GetDialogItem(cClassSelectDialog::kSearchId), {3, 3});
            driver.Type(c.typed);
            for (int32_t i = 0; i < c.erased; ++i)
                driver.Key(0x08);
            current = dialog.GetGrid().GetRow();
            ClickItem(driver, dialog, kDialogCancel);
        });
        cClassSelectDialog dialog("Select a class", false);
        dialog.SetRootClass(tree.root);
        EXPECT_EQ(dialog.DoModal(), kDialogCancel);
        EXPECT_EQ(current, c.row);
        // A current row alone is no result; cancelling leaves none.
        EXPECT_EQ(dialog.GetResultClass(), nullptr);
    }
}

// A root with nothing derived leaves no choice to make. Without a name DoModal answers OK at once
// with that class; with a name wanted the dialog opens, and cancelling it gives no class.
TEST_F(EditorDialogsTest, TheClassChooserOfALeafRootAsksOnlyWhenANameIsWanted)
{
    ClassTree tree;
    std::vector<std::string> rows;
    bool nameEnabled = true;
    ScriptedDialogRunner runner([&](cModalDialog& open, UiDriver& driver) {
        auto& dialog = static_cast<cClassSelectDialog&>(open);
        rows = ShownRows(dialog);
        nameEnabled = Platform::GetDesktop().IsEnabled(dialog.GetDialogItem(cClassSelectDialog::kNameId));
        ClickItem(driver, dialog, kDialogCancel);
    });
    cClassSelectDialog quiet("Select a class", false);
    quiet.SetRootClass(tree.leaf);
    EXPECT_EQ(quiet.DoModal(), kDialogOk);
    EXPECT_EQ(quiet.GetResultClass(), tree.leaf);
    EXPECT_EQ(runner.runs, 0);

    cClassSelectDialog named("Select From Components", true);
    named.SetRootClass(tree.leaf);
    EXPECT_EQ(named.DoModal(), kDialogCancel);
    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"0 Name", "1 cLeaf"}));
    EXPECT_TRUE(nameEnabled);
    EXPECT_EQ(named.GetResultClass(), nullptr);

    // Without a name the field is greyed.
    cClassSelectDialog plain("Select a class", false);
    // This root has derived classes, so the dialog opens even without a name and the hands
    // overwrite the true left by the run before.
    plain.SetRootClass(tree.root);
    EXPECT_EQ(plain.DoModal(), kDialogCancel);
    EXPECT_FALSE(nameEnabled);
}

// The first OK meets no current row: the message box is answered and the dialog stays open. After
// a click on row 1 the second OK closes it with the root class.
TEST_F(EditorDialogsTest, TheClassChooserRefusesOkWithoutACurrentClassRow)
{
    ClassTree tree;
    Platform::ScriptedModalHost host;
    // Turns any failure the host reports into a failure of this test.
    host.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    host.ExpectMessageBox("No class selected", "", Platform::kAnswerOk);
    bool stayedOpen = false;
    ScriptedDialogRunner runner([&](cModalDialog& open, UiDriver& driver) {
        auto& dialog = static_cast<cClassSelectDialog&>(open);
        // Nothing is current when the list opens.
        EXPECT_EQ(dialog.GetGrid().GetRow(), -1);
        ClickItem(driver, dialog, kDialogOk);
        // Read between the two clicks on OK, as the second one ends the dialog.
        stayedOpen = dialog.IsRunning();
        ClickRow(driver, dialog, 1);
        ClickItem(driver, dialog, kDialogOk);
    });
    cClassSelectDialog dialog("Select a class", false);
    dialog.SetRootClass(tree.root);
    EXPECT_EQ(dialog.DoModal(), kDialogOk);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.GetResultClass(), tree.root);
    // Nothing pending means the expected message box did come up.
    EXPECT_EQ(host.GetPendingCount(), 0u);
}

// No runner is installed here, and both dialogs must still return instead of waiting. The tree's
// root has derived classes, so the chooser can't take the leaf's short way to OK.
TEST_F(EditorDialogsTest, ADialogNobodyWorksIsCancelled)
{
    ClassTree tree;
    cClassSelectDialog dialog("Select a class", false);
    dialog.SetRootClass(tree.root);
    EXPECT_EQ(dialog.DoModal(), kDialogCancel);
    EXPECT_EQ(cTextQueryDialog::Get().Ask("Add Folder", "Folder name:", "New"), kDialogCancel);
}
} // namespace
