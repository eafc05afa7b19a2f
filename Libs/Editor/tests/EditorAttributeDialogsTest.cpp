// The property rows' "..." buttons open the editor attributes' dialogs: the platform's file, folder and
// colour dialogs and its Yes/No box (as a person double-clicks the button cell of a setting's "Value"), the
// object picker over the template pane and the multi-string editor. A second press while a dialog is open
// is ignored.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Editor/Controls/MultiStringEditor.h"
#include "Libs/Editor/Controls/ObjectPickerDialog.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/ObjectLists/EditorPanes.h"
#include "Libs/Editor/Properties/EditorAttributeDialogs.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Editor/tests/PropertyRowsFixture.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/TreeControl.h"
#include "Platform/Ui/UiDriver.h"

namespace EditorTest
{
namespace
{
using Platform::ModalAnswer;
using Platform::ModalKind;
using Platform::ModalRequest;
using Platform::ScriptedModalHost;

// Copies by length, not up to a terminator, so the comparisons below see the whole text.
std::string Std(const cString& text)
{
    return std::string(text.GetText(), size_t(text.GetLength()));
}

// The path goes back exactly as a person would have picked it, with its capitals and forward
// slashes. Turning it into the stored form is left to the attribute under test.
ModalAnswer Chosen(const std::string& path)
{
    ModalAnswer answer;
    answer.result = Platform::kAnswerOk;
    answer.path = path;
    return answer;
}

ModalAnswer Cancelled()
{
    ModalAnswer answer;
    answer.result = Platform::kAnswerCancel;
    return answer;
}

// Scripted answers stand in for the platform's dialogs: a test queues what it expects with
// m_Host.Expect, presses the button, then compares the row's text, the object's value and the
// requests the host recorded.
class EditorAttributeRowsTest : public PropertyRowsFixture
{
protected:
    void SetUp() override
    {
        PropertyRowsFixture::SetUp();
        // Turns the host's own complaints into failures of the running test; otherwise a dialog
        // that doesn't fit the script could go unnoticed.
        m_Host.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    }
    void TearDown() override
    {
        // CreateInstance hands out bare pointers, so each setting has to be destroyed here by
        // hand, while the base fixture is still up.
        for (cObject* object : m_Made)
            object->Destroy();
        PropertyRowsFixture::TearDown();
    }
    // A setting of that class shown in the grid.
    cObject* ShowSetting(const char* className)
    {
        // The class must be registered under this name, since the result of the lookup is used
        // unchecked.
        cObject* setting = cClassRegistry::FindClass(className)->CreateInstance();
        m_Made.push_back(setting);
        Show(setting);
        return setting;
    }
    // A person's double click on the "Value" row's button cell.
    void PressButton()
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(control->SetCurrentCell(Row("Value"), kPropertyColumnEditor));
        grid->OnDoubleClick();
    }

    ScriptedModalHost m_Host;
    std::vector<cObject*> m_Made;
};

// Three presses on one setting. Each Expect is queued before its press, because the dialogs open
// and are answered inside PressButton.
TEST_F(EditorAttributeRowsTest, TheFileButtonStoresTheChosenFileRelativeOrAfterYesAndNoAsksAgain)
{
    cObject* setting = ShowSetting("cStringSettingFile");
    const std::string here = Std(GetEditorWorkingFolder());
    // The working folder is cut off the front, the rest is put in lower case and its slashes are
    // turned: "/Models/Tank.BMOD" under the folder becomes "models\tank.bmod".
    m_Host.Expect({ModalKind::OpenFile, "", "", std::nullopt, Chosen(here + "/Models/Tank.BMOD")});
    PressButton();
    EXPECT_EQ(Value("Value"), "models\\tank.bmod");
    // A single request also shows that a file inside the working folder is taken without the
    // Yes/No box.
    ASSERT_EQ(m_Host.GetRequests().size(), 1u);
    EXPECT_EQ(m_Host.GetRequests()[0].filter, "All Files (*.*)|*.*||");
    EXPECT_EQ(m_Host.GetRequests()[0].extension, "*");
    EXPECT_EQ(m_Host.GetRequests()[0].owner, Platform::kNoWindow);

    // Outside the folder: No shows the file dialog again; there a cancel leaves the value.
    m_Host.Expect({ModalKind::OpenFile, "", "", std::nullopt, Chosen("/Elsewhere/Tank.bmod")});
    ModalAnswer no;
    no.result = Platform::kAnswerNo;
    m_Host.Expect({ModalKind::MessageBox, kEditorRelativeFileText, "Error", Platform::kBoxYesNo, no});
    // The cancel is what ends the round: after No the file dialog comes back, so the script needs
    // a third answer here.
    m_Host.Expect({ModalKind::OpenFile, "", "", std::nullopt, Cancelled()});
    PressButton();
    EXPECT_EQ(Value("Value"), "models\\tank.bmod");

    // Yes keeps the whole path, lower case.
    m_Host.Expect({ModalKind::OpenFile, "", "", std::nullopt, Chosen("/Elsewhere/Tank.bmod")});
    ModalAnswer yes;
    yes.result = Platform::kAnswerYes;
    m_Host.Expect({ModalKind::MessageBox, kEditorRelativeFileText, "Error", Platform::kBoxYesNo, yes});
    PressButton();
    EXPECT_EQ(Value("Value"), "\\elsewhere\\tank.bmod");
    // Reads the object through its property as well, so the check doesn't rest on the row's text
    // alone.
    EXPECT_EQ(Std(setting->GetDescriptor()->FindProperty("Value")->GetString(setting)), "\\elsewhere\\tank.bmod");
    // Nothing pending means that each scripted dialog really opened. A missing second file dialog
    // after No would show up only here.
    EXPECT_EQ(m_Host.GetPendingCount(), 0u);
}

TEST_F(EditorAttributeRowsTest, TheFolderButtonOpensSelectFolderAndClosesTheFolderWithABackslash)
{
    ShowSetting("cStringSettingDir");
    const std::string here = Std(GetEditorWorkingFolder());
    // The title is part of the expectation. The answer has no closing slash, yet the stored text
    // ends in a backslash.
    m_Host.Expect({ModalKind::Folder, "Select Folder", "", std::nullopt, Chosen(here + "/GameLogic/ScriptSetups")});
    PressButton();
    EXPECT_EQ(Value("Value"), "gamelogic\\scriptsetups\\");
    // The working folder itself asks; No ends the edit without a second browser.
    ModalAnswer no;
    no.result = Platform::kAnswerNo;
    // With the whole path equal to the working folder, no relative part remains to store. Only one
    // browser is scripted, unlike the file test, where No leads to another.
    m_Host.Expect({ModalKind::Folder, "Select Folder", "", std::nullopt, Chosen(here)});
    m_Host.Expect({ModalKind::MessageBox, kEditorRelativeDirText, "Error", Platform::kBoxYesNo, no});
    PressButton();
    EXPECT_EQ(Value("Value"), "gamelogic\\scriptsetups\\");
    EXPECT_EQ(m_Host.GetPendingCount(), 0u);
}

// The property holds alpha, red, green and blue from the top byte down, while the dialog's colour
// has red in its lowest byte and no alpha. The bytes must be swapped both ways and the alpha
// carried past the dialog.
TEST_F(EditorAttributeRowsTest, TheColourButtonPresetsTheDialogAndKeepsTheAlphaByte)
{
    cObject* setting = ShowSetting("cColorSetting");
    const cProperty* value = setting->GetDescriptor()->FindProperty("Value");
    // Set before the press so that the preset can be checked: 0x80112233 must reach the dialog as
    // 0x00332211.
    value->SetColor(setting, 0x80112233u);
    ModalAnswer picked;
    picked.result = Platform::kAnswerOk;
    picked.colour = 0x00CCBBAAu; // red AA, green BB, blue CC
    m_Host.Expect({ModalKind::Colour, "", "", std::nullopt, picked});
    PressButton();
    ASSERT_EQ(m_Host.GetRequests().size(), 1u);
    EXPECT_EQ(m_Host.GetRequests()[0].colour, 0x00332211u) << "red 11, green 22, blue 33";
    // The answer 0x00CCBBAA turns round to AABBCC, and the old alpha 80 goes back on top.
    EXPECT_EQ(value->GetColor(setting), 0x80AABBCCu);
    m_Host.Expect({ModalKind::Colour, "", "", std::nullopt, Cancelled()});
    PressButton();
    EXPECT_EQ(value->GetColor(setting), 0x80AABBCCu);
}

// Presses the button again from inside its open dialog, then cancels.
class cPressingAgainHost : public Platform::ModalHost
{
public:
    explicit cPressingAgainHost(std::function<void()> press) : m_Press(std::move(press))
    {
        // Replaces the modal host for as long as this object lives. The destructor puts the
        // previous one back, so hosts of this kind must end in the reverse order of their making.
        m_Previous = Platform::SetModalHost(this);
    }
    ~cPressingAgainHost() override { Platform::SetModalHost(m_Previous); }
    // Only the first request presses again. If the second press did open a dialog, it would be
    // counted as request 2 and answered, instead of pressing on without end.
    ModalAnswer Answer(const ModalRequest& request) override
    {
        ++requests;
        if (requests == 1)
            m_Press();
        return Platform::GetDefaultAnswer(request);
    }
    int32_t requests = 0;

private:
    std::function<void()> m_Press;
    Platform::ModalHost* m_Previous = nullptr;
};

TEST_F(EditorAttributeRowsTest, ASecondPressWhileTheDialogIsOpenIsIgnored)
{
    for (const char* className : {"cStringSettingFile", "cStringSettingDir", "cColorSetting"})
    {
        SCOPED_TRACE(className);
        ShowSetting(className);
        // The attribute hangs on the class's property, not on one setting, so this is the object
        // whose busy flag the shown row's button raises.
        auto* editor = dynamic_cast<cEditorAttribute*>(
            cClassRegistry::FindClass(className)->FindProperty("Value")->GetAttribute(kAttributeEditor));
        ASSERT_NE(editor, nullptr);
        bool busyInside = false;
        {
            cPressingAgainHost host([&] {
                // Read before the second press, so it shows the flag as the first press left it.
                busyInside = *editor->GetBusy();
                grid->OnCellButton(Row("Value"));
            });
            PressButton();
            EXPECT_EQ(host.requests, 1);
        }
        EXPECT_TRUE(busyInside);
        // The flag must drop once the dialog closes, or the button would stay dead for later
        // presses.
        EXPECT_FALSE(editor->IsBusy());
    }
}

// The template chooser over the frame's template pane, and the name-set chooser, in their dialogs.
class EditorAttributePickersTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Platform::GetDesktop().Reset();
        Platform::GetDesktop().ActivateApplication();
        // Must come before the profile is opened, so that its settings live in the temporary
        // directory and not in the person's own configuration.
        Platform::SetConfigurationFolder(m_Configuration.GetPath());
        ASSERT_TRUE(m_Profile.Open("Maker", "EditorAttributes"));
        m_Main = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
        cEditorFrame::SetHostForTests(m_Main, &m_Profile);
        // Clears the runner and keeps the old one for TearDown. Until PickInTree or a test sets
        // its own, no scripted runner is in place.
        m_PreviousRunner = Platform::SetModalDialogRunner({});
    }
    void TearDown() override
    {
        // The tests install dialogs that are local to their own bodies, so the earlier ones go
        // back first, before any of the teardown below.
        SetEditorDialogs(m_PreviousDialogs);
        Platform::SetModalDialogRunner(std::move(m_PreviousRunner));
        // The frame's host is taken away before its window is destroyed, so it doesn't point to a
        // dead window.
        cEditorFrame::SetHostForTests(nullptr, nullptr);
        m_Main->DestroyWindow();
        Platform::SetConfigurationFolder({});
        Platform::GetDesktop().Reset();
        WorldFixture::TearDown();
    }
    // The picker's copy of the tree: the items of those texts selected, then Return.
    void PickInTree(std::vector<std::string> texts)
    {
        Platform::SetModalDialogRunner([this, texts](Platform::ModalDialog& dialog) {
            auto* picker = dynamic_cast<cObjectPickerDialog*>(&dialog);
            ASSERT_NE(picker, nullptr);
            Platform::UiDriver driver;
            driver.Pump();
            m_Title = picker->GetWindowText();
            Platform::TreeControl& tree = picker->GetTree();
            // Goes through the tree's items, so selection follows the tree's order and not that of
            // the texts. A text that matches no item selects nothing.
            for (const Platform::TreeItem item : tree.GetAllItems())
                for (const std::string& text : texts)
                    if (tree.GetItemText(item) == text)
                        tree.SetItemSelected(item, true);
            driver.Key(0x0D);
        });
    }

    Platform::TemporaryDirectory m_Configuration;
    Platform::Profile m_Profile;
    cMainFrame* m_Main = nullptr;
    cEditorDialogsSeam* m_PreviousDialogs = nullptr;
    Platform::ModalDialogRunner m_PreviousRunner;
    std::string m_Title;
};

TEST_F(EditorAttributePickersTest, TheBaseSelectorPicksAmongTheTemplatePanesNamesFillingItFirst)
{
    m_Game->GetBaseHolder()->CreateBase("shed", "cEntityBase");
    cEditorFrame frame;
    frame.Start();
    cEditorAttributeDialogs dialogs([&] { return frame.GetPanes(); });
    m_PreviousDialogs = SetEditorDialogs(&dialogs);
    // Without this the check for a filled pane after the edit would prove nothing.
    ASSERT_FALSE(frame.GetPanes()->GetTemplates().IsFilled());

    const cProperty* baseName = cGenInfo::GetClassDescriptor()->FindProperty("BaseName");
    auto* selector = dynamic_cast<cBaseSelectorAttribute*>(baseName->GetAttribute(kAttributeEditor));
    ASSERT_NE(selector, nullptr);
    cGenInfo line;
    PickInTree({"shed"});
    EXPECT_TRUE(selector->Edit(&line, baseName));
    EXPECT_EQ(m_Title, "Base Selector");
    EXPECT_EQ(Std(line.GetBaseName()), "shed");
    EXPECT_TRUE(frame.GetPanes()->GetTemplates().IsFilled());

    // True lets several names be chosen. They are stored joined by "|", and "shed", "rock" comes
    // out as "rock|shed", so the caller's order doesn't count.
    cBaseSelectorAttribute several(true);
    PickInTree({"shed", "rock"});
    EXPECT_TRUE(several.Edit(&line, baseName));
    EXPECT_EQ(Std(line.GetBaseName()), "rock|shed");
    // Nothing selected: no choice, the name stays.
    PickInTree({});
    // Return still closes the dialog here. It is the empty selection that makes Edit report false
    // and leave the earlier result alone.
    EXPECT_FALSE(selector->Edit(&line, baseName));
    EXPECT_EQ(Std(line.GetBaseName()), "rock|shed");
    frame.Stop();
}

TEST_F(EditorAttributePickersTest, WithoutPanesTheBaseSelectorChoosesNothing)
{
    cEditorAttributeDialogs dialogs([] { return static_cast<cEditorPanes*>(nullptr); });
    m_PreviousDialogs = SetEditorDialogs(&dialogs);
    const cProperty* baseName = cGenInfo::GetClassDescriptor()->FindProperty("BaseName");
    cGenInfo line;
    line.SetBaseName("rock");
    // The name is set beforehand so that an edit that wrongly stored an empty choice would be
    // seen.
    EXPECT_FALSE(cBaseSelectorAttribute().Edit(&line, baseName));
    EXPECT_EQ(Std(line.GetBaseName()), "rock");
}

class cFixedNames : public cNameListProvider
{
public:
    void Fill(cObject*) override
    {
        // Emptied first, so that filling the list again doesn't double the names.
        m_Names.SetCount(0);
        for (const char* name : {"Tank", "Hero", "Recon"})
            m_Names.Add(cString(name));
    }
};

TEST_F(EditorAttributePickersTest, ANameSetIsEditedInTheMultiStringEditor)
{
    cEditorAttributeDialogs dialogs;
    m_PreviousDialogs = SetEditorDialogs(&dialogs);
    cObject* setting = cClassRegistry::FindClass("cStringSetting")->CreateInstance();
    const cProperty* value = setting->GetDescriptor()->FindProperty("Value");
    value->SetString(setting, "Tank");
    cNameSetAttribute names(new cFixedNames);
    // Cancel has to come first: it leaves "Tank" stored, so the second round starts from the same
    // state. After OK the value would be "Hero|Tank" and only one name would be offered.
    for (const int32_t button : {cMultiStringEditor::kCancelId, cMultiStringEditor::kOkId})
    {
        std::string shown;
        Platform::SetModalDialogRunner([&](Platform::ModalDialog& dialog) {
            auto* editor = dynamic_cast<cMultiStringEditor*>(&dialog);
            ASSERT_NE(editor, nullptr);
            Platform::UiDriver driver;
            driver.Pump();
            // Taken before the clicks. Of the three names "Tank" is already chosen, which leaves
            // two on offer.
            shown = std::to_string(editor->GetAvailableList().GetCount()) + " offered, " +
                    editor->GetSelectedList().GetText(0) + " chosen";
            // "Hero", the first offered, across to the chosen ones.
            driver.Click(editor->GetDialogItem(cMultiStringEditor::kAvailableId), {4, 4});
            driver.Click(editor->GetDialogItem(cMultiStringEditor::kToSelectedId), {3, 3});
            driver.Click(editor->GetDialogItem(button), {3, 3});
        });
        EXPECT_EQ(names.Edit(setting, value), button == cMultiStringEditor::kOkId);
        EXPECT_EQ(shown, "2 offered, Tank chosen");
        // "Hero" is stored ahead of "Tank", although it was chosen later and the provider also
        // lists it later.
        EXPECT_EQ(Std(value->GetString(setting)), button == cMultiStringEditor::kOkId ? "Hero|Tank" : "Tank");
    }
    // This fixture keeps no list of settings, so the test destroys its own.
    setting->Destroy();
}
} // namespace
} // namespace EditorTest
