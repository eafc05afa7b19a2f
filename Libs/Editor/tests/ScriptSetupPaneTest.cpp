/*
 * Tests the pane that lists the script setups, with real commands on a desktop driven by the test.
 * The fixture registers the general folder and item commands, and the pane then adds, hides and
 * restores commands around them. Commands are looked up in the shared command table and run on a
 * selection, and the effect is read from the holder, the tree and the messages. Each test must
 * remove the pane's commands again, since the table is shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/TextQueryDialog.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ObjectLists/ScriptSetupPane.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/UiDriver.h"
#include "Platform/System/FileSystem.h"

namespace EditorTest
{
namespace
{
// The fixture is itself the message receiver, so what a command tells lands in a list the tests
// compare whole.
class ScriptSetupPaneTest : public BoxedWorldFixture, public IScriptSetupMessages
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        Platform::GetDesktop().Reset();
        Platform::GetDesktop().ActivateApplication();
        m_Folders.Register();
        m_Items.Register();
        m_PreviousMessages = SetScriptSetupMessages(this);
    }
    void TearDown() override
    {
        // The holder belongs to the game, so the setups a test added are cleared here, while the
        // messages still come to this fixture.
        Holder().Clear();
        SetScriptSetupMessages(m_PreviousMessages);
        Platform::SetModalDialogRunner(std::move(m_PreviousRunner));
        m_Items.Unregister();
        m_Folders.Unregister();
        Platform::GetDesktop().Reset();
        BoxedWorldFixture::TearDown();
    }
    void Show(const cString& text, const cString&) override { m_Shown.emplace_back(text.GetText()); }
    static cScriptSetupHolder& Holder() { return *cGame::GetInstance()->GetScriptSetupHolder(); }
    // Sorted, so that a comparison does not depend on the order in which commands were registered.
    static std::vector<std::string> Offered(const char* classPath)
    {
        std::vector<std::string> ids;
        for (const cOLTCommand* command : GetCommandTable().CollectCommands(classPath, kScriptSetupPaneKey))
            ids.push_back(command->GetIdName().GetText());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A missing command ends only this helper, since ASSERT returns from the function it stands
    // in. The test goes on, with the failure noted.
    static void Run(const char* id, cObjectListTree& tree, const std::vector<cObject*>& selection)
    {
        tPtrArray<cObject*> objects{1};
        for (cObject* object : selection)
            objects.Add(object);
        cOLTCommand* command = GetCommandTable().FindById(id);
        ASSERT_NE(command, nullptr) << id;
        command->Execute(&tree, &objects);
    }
    // The name dialog answered by typing the name and OK, or cancelled for none.
    void AnswerName(const char* name)
    {
        // The runner stands in for the person: it gets the open dialog and answers it before the
        // command goes on. It stays installed until the next answer or the teardown.
        m_PreviousRunner = Platform::SetModalDialogRunner([name](Platform::ModalDialog& dialog) {
            Platform::UiDriver driver;
            driver.Pump();
            if (name == nullptr)
            {
                driver.Key(Platform::kVirtualKeyEscape);
                return;
            }
            driver.Type(name);
            driver.Click(dialog.GetDialogItem(kDialogOk), {3, 3});
        });
    }
    // An empty script name leaves the setup without elements, which compiling refuses. With a name
    // it gets one timer, enough for a build.
    static cScriptSetup* AddSetup(const char* name, const char* scriptName)
    {
        auto* setup = new cScriptSetup();
        setup->SetStringID(name);
        if (*scriptName != 0)
        {
            auto* timer = new cScriptSetupElementTimer();
            timer->SetScriptName(scriptName);
            setup->InsertElement(timer, -1);
        }
        EXPECT_TRUE(Holder().AddSetup(setup));
        return setup;
    }

    cItemCommands m_Items;
    cFolderCommands m_Folders;
    std::vector<std::string> m_Shown;
    IScriptSetupMessages* m_PreviousMessages = nullptr;
    Platform::ModalDialogRunner m_PreviousRunner;
};

TEST_F(ScriptSetupPaneTest, TheRootOffersOnlyNewSetupAndASetupEverythingButRename)
{
    // Added before the pane is made, so the pane must have read the holder while it was being
    // built.
    AddSetup("Door", "door");
    cScriptSetupEditor pane(nullptr);
    EXPECT_NE(pane.GetModel().FindItemByObject(Holder().FindSetup("Door")), nullptr);
    const char* folder = "\\cOLTNode\\cOLTFolder\\";
    const char* setup = "\\cReferencedObject\\cIdentifiedObject\\cScriptSetup\\";
    // Kept from before the pane steps in, because its general folder commands are hidden while the
    // pane is installed and must come back afterwards.
    const std::vector<std::string> foldersBefore = Offered(folder);
    // The second round shows that removing leaves nothing behind: a leftover would make a count 2
    // or change the list of the folder.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        pane.InstallCommands();
        EXPECT_EQ(Offered(folder), std::vector<std::string>{kScriptSetupNewCommand});
        const std::vector<std::string> onSetup = Offered(setup);
        EXPECT_EQ(std::count(onSetup.begin(), onSetup.end(), kScriptSetupCompileCommand), 1);
        EXPECT_EQ(std::count(onSetup.begin(), onSetup.end(), kItemRenameCommand), 0);
        for (const char* kept : {kItemRemoveCommand, kItemCloneCommand, kItemOpenCommand, kItemOpenNewCommand})
            EXPECT_EQ(std::count(onSetup.begin(), onSetup.end(), kept), 1) << kept;
        // Only in this pane.
        for (const cOLTCommand* command : GetCommandTable().CollectCommands(setup, "Settings"))
            EXPECT_NE(command->GetIdName(), cString(kScriptSetupCompileCommand));
        pane.RemoveCommands();
        EXPECT_EQ(GetCommandTable().FindById(kScriptSetupNewCommand), nullptr);
        EXPECT_EQ(Offered(folder), foldersBefore);
    }
}

TEST_F(ScriptSetupPaneTest, NewSetupJoinsTheTreeAndTheHolderUnlessItsNameIsTaken)
{
    AddSetup("Door", "");
    cScriptSetupEditor pane(nullptr);
    pane.InstallCommands();
    // One setup exists at the start. "Gate" makes two, "gate" and "Door" are taken, as case does
    // not count, a cancelled dialog adds nothing, and "Lamp" makes three.
    const struct
    {
        const char* typed; // null: cancelled
        int32_t setups;
    } cases[] = {{"Gate", 2}, {"gate", 2}, {"Door", 2}, {nullptr, 2}, {"Lamp", 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "cancelled");
        AnswerName(c.typed);
        Run(kScriptSetupNewCommand, pane.GetModel(), {pane.GetModel().GetRoot()});
        EXPECT_EQ(Holder().GetSetupCount(), c.setups);
        // The tree lists what the holder keeps, no more.
        tPtrArray<cOLTItem*> items{1};
        pane.GetModel().CollectItems(pane.GetModel().GetRoot(), items);
        EXPECT_EQ(items.GetCount(), c.setups);
    }
    cScriptSetup* gate = Holder().FindSetup("Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetStringID(), cString("Gate"));
    EXPECT_NE(pane.GetModel().FindItemByObject(gate), nullptr);
    // New setups go to the end: Door is at 0, Gate at 1, Lamp at 2.
    EXPECT_EQ(Holder().GetSetupAt(2), Holder().FindSetup("Lamp"));
    pane.RemoveCommands();
}

TEST_F(ScriptSetupPaneTest, CompilingGoesOnPastASetupThatFailsAndLoadsTheOnesThatBuilt)
{
    const std::string source = m_Folder.GetPath() + "/src/";
    const std::string bin = m_Folder.GetPath() + "/bin/";
    ASSERT_TRUE(Platform::CreateDirectory(source));
    ASSERT_TRUE(Platform::CreateDirectory(bin));
    // Both sources are assembly, as the compiler set below is the test's assembler. The common
    // "main" comes from script.inc and the element's own function from door.sma.
    std::ofstream(source + "script.inc") << ".public main\nmain:\n  retn\n";
    std::ofstream(source + "door.sma") << ".public OnOpen\nOnOpen:\n  retn\n";
    kScriptSourcePathSetting.Set(cString(source.c_str()));
    kScriptSetupBinPathSetting.Set(cString(bin.c_str()));
    kScriptCompilerSetting.Set(cString(QV_TEST_AMXASM));
    cScriptSetup* empty = AddSetup("Empty", "");
    cScriptSetup* door = AddSetup("Door", "door");
    cScriptSetupEditor pane(nullptr);
    pane.InstallCommands();
    // The failing setup stands first in the selection. The other way round, a command that stops
    // at the first failure would pass as well.
    Run(kScriptSetupCompileCommand, pane.GetModel(), {empty, door});
    // One message in all, so the setup that builds must stay silent.
    EXPECT_EQ(m_Shown, std::vector<std::string>{"The Empty Script Has No Elements"});
    EXPECT_FALSE(Platform::PathExists(bin + "Empty_SETUP.amx"));
    EXPECT_TRUE(Platform::PathExists(bin + "Door_SETUP.amx"));
    EXPECT_EQ(empty->GetScript(), nullptr);
    EXPECT_NE(door->GetScript(), nullptr);
    pane.RemoveCommands();
    // The settings outlive the test. There is no ASSERT between setting them and here, since one
    // that failed would return past these lines.
    kScriptSourcePathSetting.Set(cString());
    kScriptSetupBinPathSetting.Set(cString(kScriptSetupBinPathSetting.GetDefault()));
    kScriptCompilerSetting.Set(cString("sc.exe"));
}
} // namespace
} // namespace EditorTest
