/*
 * Opens the two-list string dialog, works it with driven clicks and checks the answer, the result
 * text and the layout. Run installs a modal dialog runner and calls DoModal; the runner records
 * both lists in m_Shown and then hands the driver to the test's own steps. Those steps end with a
 * click on OK or Cancel, and the answer of DoModal comes back through Run. One editor serves all
 * the runs of a test, so each run sets the lists afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/MultiStringEditor.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/UiDriver.h"

namespace
{
using Platform::UiDriver;

// Joins the entries in list order, so one comparison checks both content and sorting. An empty
// list gives an empty string.
std::string Entries(const Platform::ListBoxControl& list)
{
    std::string text;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        text += (i > 0 ? "," : "") + list.GetText(i);
    return text;
}

class MultiStringEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        Platform::GetDesktop().ActivateApplication();
    }
    void TearDown() override
    {
        Platform::SetModalDialogRunner(std::move(m_Previous));
        Platform::GetDesktop().Reset();
    }
    // Runs the editor with the hands working it; the answer, and the lists as the hands first saw them.
    int32_t Run(const char* offered, const char* chosen, const std::function<void(UiDriver&)>& hands)
    {
        m_Previous = Platform::SetModalDialogRunner([&](Platform::ModalDialog&) {
            UiDriver driver;
            // Queued messages are handled before the lists are read, so m_Shown holds the state
            // before the test's first click.
            driver.Pump();
            m_Shown = Entries(m_Editor.GetAvailableList()) + " / " + Entries(m_Editor.GetSelectedList());
            hands(driver);
        });
        m_Editor.SetLists(offered, chosen);
        return m_Editor.DoModal();
    }
    // A person's click on the list's entry, twice for a double click.
    void ClickEntry(UiDriver& driver, int32_t listId, int32_t index, int32_t clicks = 1)
    {
        // A failed ASSERT here leaves only this helper; the caller's remaining steps still run.
        const Platform::WindowId list = m_Editor.GetDialogItem(listId);
        ASSERT_NE(list, Platform::kNoWindow);
        // The point lies 4 below the top of the row: index 1 is clicked at y = 4 +
        // kControlItemHeight. This holds only while the list is not scrolled.
        for (int32_t i = 0; i < clicks; ++i)
            driver.Click(list, {4, 4 + index * Platform::kControlItemHeight});
    }
    void ClickButton(UiDriver& driver, int32_t id) { driver.Click(m_Editor.GetDialogItem(id), {3, 3}); }

    cMultiStringEditor m_Editor;
    std::string m_Shown;
    Platform::ModalDialogRunner m_Previous;
};

TEST_F(MultiStringEditorTest, TheOfferedNamesSplitIntoTheTwoSortedListsAndOkGivesTheRightOne)
{
    // A chosen name that is not offered is dropped: "x|a" against "a" leaves just a on the right.
    // Empty parts, as in "b||a|", make no entry, and the order of the chosen text is not kept:
    // "c|a" comes back as "a|c".
    const struct
    {
        const char* offered;
        const char* chosen;
        const char* shown;
        const char* result;
    } cases[] = {
        {"a|b|c", "c|a", "b / a,c", "a|c"},
        {"b||a|", "", "a,b / ", ""},
        {"a", "x|a", " / a", "a"},
        {"", "a", " / ", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.offered) + " / " + c.chosen);
        EXPECT_EQ(Run(c.offered, c.chosen, [&](UiDriver& driver) { ClickButton(driver, cMultiStringEditor::kOkId); }),
                  kDialogOk);
        EXPECT_EQ(m_Shown, c.shown);
        EXPECT_STREQ(m_Editor.GetResult().GetText(), c.result);
    }
}

TEST_F(MultiStringEditorTest, NamesMoveByTheArrowsOrADoubleClickAndCancelKeepsTheResult)
{
    // Each row starts with a and b on the left (indexes 0 and 1) and c alone on the right (index
    // 0).
    const struct
    {
        const char* name;
        std::function<void(UiDriver&)> moves;
        const char* result;
    } cases[] = {
        {"nothing selected moves nothing",
         [this](UiDriver& d) {
             ClickButton(d, cMultiStringEditor::kToSelectedId);
             ClickButton(d, cMultiStringEditor::kToAvailableId);
         },
         "c"},
        {"the arrow takes the selected name",
         [this](UiDriver& d) {
             // Index 1 on the left is b; it joins c in sorted order, hence "b|c".
             ClickEntry(d, cMultiStringEditor::kAvailableId, 1);
             ClickButton(d, cMultiStringEditor::kToSelectedId);
         },
         "b|c"},
        {"and back",
         [this](UiDriver& d) {
             // c is the only chosen name, so sending it back leaves an empty result.
             ClickEntry(d, cMultiStringEditor::kSelectedId, 0);
             ClickButton(d, cMultiStringEditor::kToAvailableId);
         },
         ""},
        {"a double click moves exactly that name",
         [this](UiDriver& d) { ClickEntry(d, cMultiStringEditor::kAvailableId, 0, 2); },
         "a|c"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run("a|b|c", "c",
                      [&](UiDriver& driver) {
                          c.moves(driver);
                          ClickButton(driver, cMultiStringEditor::kOkId);
                      }),
                  kDialogOk);
        EXPECT_STREQ(m_Editor.GetResult().GetText(), c.result);
    }
    EXPECT_EQ(Run("a|b|c", "c",
                  [&](UiDriver& driver) {
                      ClickEntry(driver, cMultiStringEditor::kAvailableId, 0, 2);
                      ClickButton(driver, cMultiStringEditor::kCancelId);
                  }),
              kDialogCancel);
    EXPECT_STREQ(m_Editor.GetResult().GetText(), "a|c");
}

TEST_F(MultiStringEditorTest, ResizingSharesTheWidthBetweenTheListsAndKeepsTheButtonsInTheMiddle)
{
    // Index i in both arrays belongs to the control ids[i]: 0 and 1 are the lists, 2 and 3 the
    // buttons.
    Platform::UiRect before[4]{};
    Platform::UiRect after[4]{};
    const int32_t ids[] = {cMultiStringEditor::kAvailableId, cMultiStringEditor::kSelectedId,
                           cMultiStringEditor::kToSelectedId, cMultiStringEditor::kOkId};
    Run("a", "", [&](UiDriver& driver) {
        Platform::Desktop& desktop = Platform::GetDesktop();
        auto read = [&](Platform::UiRect* rects) {
            for (int32_t i = 0; i < 4; ++i)
                desktop.GetWindowRect(m_Editor.GetDialogItem(ids[i]), rects[i]);
        };
        // Both readings happen while the dialog is open, because its controls are looked up by id;
        // the comparisons after the run work on the stored rectangles.
        read(before);
        Platform::UiRect outer{};
        desktop.GetWindowRect(m_Editor.GetHandle(), outer);
        // Left and top stay where they are, so a control that shifts was moved by the dialog's
        // layout and not by the window's own position.
        desktop.MoveWindow(m_Editor.GetHandle(), {outer.left, outer.top, outer.right + 100, outer.bottom + 40});
        driver.Pump();
        read(after);
        // Without a closing click the steps would end with the dialog still open.
        ClickButton(driver, cMultiStringEditor::kCancelId);
    });
    auto width = [](const Platform::UiRect& r) { return r.right - r.left; };
    auto height = [](const Platform::UiRect& r) { return r.bottom - r.top; };
    // The lists: 50 wider each, the right one 50 further right, both 40 taller.
    EXPECT_EQ(width(after[0]) - width(before[0]), 50);
    EXPECT_EQ(width(after[1]) - width(before[1]), 50);
    EXPECT_EQ(after[1].left - before[1].left, 50);
    EXPECT_EQ(height(after[0]) - height(before[0]), 40);
    // The buttons: the same size, 50 right (the middle), 40 down with the bottom edge.
    for (int32_t i = 2; i < 4; ++i)
    {
        EXPECT_EQ(width(after[i]), width(before[i]));
        EXPECT_EQ(height(after[i]), height(before[i]));
        EXPECT_EQ(after[i].left - before[i].left, 50);
        EXPECT_EQ(after[i].top - before[i].top, 40);
    }
}
} // namespace
