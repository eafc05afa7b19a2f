// The commands every object-list pane offers, run as the bar runs them: through the command table by key
// or by id, with the pane's model as context and the selection as the bar collects it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"

namespace EditorTest
{
namespace
{
// Answers every message box with one button and counts the questions.
class cAnsweringHost : public Platform::ModalHost
{
public:
    // The request is recorded before the answer goes back, so a test can check both how many
    // questions came and how they were worded. A test changes result between runs to choose the
    // button.
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        requests.push_back(request);
        Platform::ModalAnswer answer;
        answer.result = result;
        return answer;
    }
    int32_t result = 6;
    std::vector<Platform::ModalRequest> requests;
};

class ItemFolderCommandsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Platform::GetDesktop().Reset();
        // The host and the name question are shared by the whole program; the earlier ones are
        // kept here so that teardown can put them back.
        m_PreviousHost = Platform::SetModalHost(&m_Host);
        SetObjectListUndoStack(m_History.get());
        // The question is noted as "title|prompt|initial". The answer is filled in even when m_Ok
        // is false, so a command that ignored the cancel would show up by using the name.
        m_PreviousQuestion = SetNameQuestion([this](const cString& title, const cString& prompt,
                                                    const cString& initial, cString& answer) {
            m_Asked.push_back(std::string(title.GetText()) + "|" + prompt.GetText() + "|" + initial.GetText());
            answer = m_Answer.c_str();
            return m_Ok;
        });
        m_Folders.Register();
        m_Items.Register();
        m_List.AttachControl(&m_Control, "Entities");
    }
    void TearDown() override
    {
        // The command groups are members of the fixture while the table outlives it, so they have
        // to leave the table before the fixture is destroyed.
        m_Folders.Unregister();
        m_Items.Unregister();
        SetNameQuestion(std::move(m_PreviousQuestion));
        // The shared pointer is cleared before the stack itself is freed further down; the other
        // order would leave it dangling for a while.
        SetObjectListUndoStack(nullptr);
        Platform::SetModalHost(m_PreviousHost);
        ResetPropertyWindowManager();
        // Undo steps are dropped while the list and the world still stand, and the list is emptied
        // before its control is detached.
        m_History.reset();
        m_List.Clear();
        m_List.DetachControl();
        Platform::GetDesktop().Reset();
        WorldFixture::TearDown();
    }
    cEntity* Listed(const char* name, const char* path)
    {
        cEntity* entity = Make(name);
        // The path has to be set before the entity is added, since the list files it by that path:
        // "Units" puts tank1 at Units/tank1, and an empty path puts it directly below the root.
        entity->SetEditorHierarchyPath(path);
        EXPECT_TRUE(m_List.AddEntity(entity));
        return entity;
    }
    bool Key(int32_t key, std::initializer_list<cObject*> selection)
    {
        tPtrArray<cObject*> objects{1};
        for (cObject* object : selection)
            objects.Add(object);
        // The result tells whether a command was found and run for the key, not whether it changed
        // anything: a removal answered with No still gives true.
        return GetCommandTable().ExecuteByKey(key, "Entity", &m_List, objects);
    }
    void Run(const char* id, std::initializer_list<cObject*> selection)
    {
        tPtrArray<cObject*> objects{1};
        for (cObject* object : selection)
            objects.Add(object);
        // Looking the command up by id passes over the key and the filtering by class, so the
        // command itself must cope with an empty or unsuitable selection.
        cOLTCommand* command = GetCommandTable().FindById(id);
        ASSERT_NE(command, nullptr) << id;
        command->Execute(&m_List, &objects);
    }
    static cEntity* Find(const char* name) { return cWorld::GetCurrent()->GetRegistry()->FindByStringID(name); }
    std::vector<std::string> Labels(const char* classPath, const char* owner) const
    {
        std::vector<std::string> labels;
        // The order of the collected commands is kept, because the tests compare it as well as the
        // contents.
        for (const cOLTCommand* command : GetCommandTable().CollectCommands(classPath, owner))
            labels.push_back(command->GetIdName().GetText());
        return labels;
    }

    cAnsweringHost m_Host;
    Platform::ModalHost* m_PreviousHost = nullptr;
    tNameQuestion m_PreviousQuestion;
    std::vector<std::string> m_Asked;
    std::string m_Answer;
    bool m_Ok = true;
    std::unique_ptr<cUndoStack> m_History = std::make_unique<cUndoStack>();
    cItemCommands m_Items;
    cFolderCommands m_Folders;
    Platform::TreeControl m_Control;
    cEntityListTree m_List;
};

TEST_F(ItemFolderCommandsTest, DeleteOnTwoItemsAsksOnceAndRemovesBothInOneStepThatUndoes)
{
    cEntity* a = Listed("tank1", "Units");
    cEntity* b = Listed("truck1", "");
    m_Host.result = 7; // No
    // Refusing leaves both entities in the registry and adds no step to the history.
    EXPECT_TRUE(Key(kOLTCommandKeyDelete, {a, b}));
    EXPECT_NE(Find("tank1"), nullptr);
    EXPECT_EQ(m_History->GetCount(), 0);
    m_Host.result = 6;
    EXPECT_TRUE(Key(kOLTCommandKeyDelete, {a, b}));
    // Two runs gave two questions, so two selected items are asked about once per run. One undo
    // step likewise covers both.
    ASSERT_EQ(m_Host.requests.size(), 2u);
    EXPECT_EQ(m_Host.requests[1].text, "Do you really want to remove the selected items?");
    EXPECT_EQ(m_Host.requests[1].caption, "Remove Item");
    EXPECT_EQ(m_Host.requests[1].style, 0x34u);
    EXPECT_EQ(m_History->GetCount(), 1);
    EXPECT_EQ(Find("tank1"), nullptr);
    EXPECT_EQ(Find("truck1"), nullptr);
    m_History->Undo();
    // Looked up by name again, as a and b may no longer be used once their removal has gone
    // through.
    ASSERT_NE(Find("tank1"), nullptr);
    ASSERT_NE(Find("truck1"), nullptr);
    EXPECT_EQ(m_List.FindItemByObject(Find("tank1"))->GetPath(), cString("Units/tank1"));
}

TEST_F(ItemFolderCommandsTest, KeysOnAFolderRunNothingAndRemoveFolderTakesItsItemsWithoutAsking)
{
    Listed("tank1", "Units/Tanks");
    Listed("truck1", "Units");
    cOLTFolder* units = m_List.GetRoot()->FindSubfolder("Units");
    // Both keys find no command for a folder, so removing one takes the explicit command by id.
    EXPECT_FALSE(Key(kOLTCommandKeyDelete, {units}));
    EXPECT_FALSE(Key(kOLTCommandKeyEnter, {units}));
    // Removal reaches down through the subfolders: tank1 in Units/Tanks goes from the registry
    // along with truck1. No undo step is recorded, unlike the removal of items.
    Run(kFolderRemoveCommand, {units});
    EXPECT_TRUE(m_Host.requests.empty());
    EXPECT_EQ(m_History->GetCount(), 0);
    EXPECT_EQ(m_List.GetRoot()->GetSubfolders().GetCount(), 0);
    EXPECT_EQ(Find("tank1"), nullptr);
    EXPECT_EQ(Find("truck1"), nullptr);
}

TEST_F(ItemFolderCommandsTest, NameQuestionsAndWhatARefusedOrCancelledNameLeaves)
{
    cEntity* tank = Listed("tank1", "Units");
    Listed("truck1", "Units");
    m_List.AddFolder(m_List.GetRoot(), "Houses");
    cOLTFolder* units = m_List.GetRoot()->FindSubfolder("Units");
    struct Row
    {
        const char* command;
        cObject* selected;
        const char* answer;
        bool ok;
        const char* asked; // empty: nothing asked
        const char* tree;  // the folders and items below the root afterwards
    };
    // The rows work on one tree in turn. A sibling's name, a cancelled question and an empty name
    // leave it as it was. The first "Tanks" adds a folder, the second meets it and adds nothing.
    // The rename that succeeds stands last, because the earlier rows expect tank1 as the suggested
    // name.
    const Row rows[] = {
        {kItemRenameCommand, tank, "truck1", true, "Rename Item|Item name:|tank1", "Units Units/tank1 Units/truck1 Houses"},
        {kItemRenameCommand, tank, "tiger", false, "Rename Item|Item name:|tank1", "Units Units/tank1 Units/truck1 Houses"},
        {kItemRenameCommand, tank, "", true, "Rename Item|Item name:|tank1", "Units Units/tank1 Units/truck1 Houses"},
        {kFolderRenameCommand, units, "Houses", true, "Rename Folder|Folder name:|Units", "Units Units/tank1 Units/truck1 Houses"},
        {kFolderAddCommand, units, "Tanks", true, "Add Folder|Folder name:|", "Units Units/Tanks Units/tank1 Units/truck1 Houses"},
        {kFolderAddCommand, units, "Tanks", true, "Add Folder|Folder name:|", "Units Units/Tanks Units/tank1 Units/truck1 Houses"},
        {kFolderAddCommand, nullptr, "Other", true, "", "Units Units/Tanks Units/tank1 Units/truck1 Houses"},
        {kItemRenameCommand, tank, "tiger", true, "Rename Item|Item name:|tank1", "Units Units/Tanks Units/tiger Units/truck1 Houses"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.command) + " " + row.answer);
        m_Asked.clear();
        m_Answer = row.answer;
        m_Ok = row.ok;
        // A null must not go into the list, where it would count as one selected object; no
        // selection means an empty list.
        if (row.selected != nullptr)
            Run(row.command, {row.selected});
        else
            Run(row.command, {});
        EXPECT_EQ(m_Asked.empty() ? std::string() : m_Asked[0], row.asked);
        std::string tree;
        // Depth-first walk with its own stack. Children are pushed from last to first so that they
        // come off in their displayed order, which puts all of Units before Houses. The root is
        // walked but not listed.
        std::vector<cOLTNode*> stack{m_List.GetRoot()};
        std::vector<std::string> paths;
        while (!stack.empty())
        {
            cOLTNode* node = stack.back();
            stack.pop_back();
            if (node != m_List.GetRoot())
                paths.push_back(node->GetPath().GetText());
            for (int32_t i = node->GetChildCount() - 1; i >= 0; --i)
                stack.push_back(node->GetChild(i));
        }
        for (const std::string& path : paths)
            tree += (tree.empty() ? "" : " ") + path;
        EXPECT_EQ(tree, row.tree);
    }
    // The entity list's rename hook is the base's: the entity keeps its StringID here.
    EXPECT_EQ(Find("tank1"), tank);
}

TEST_F(ItemFolderCommandsTest, CloneOntoASiblingsNameAddsNothingAndLeavesNoCopy)
{
    cEntity* tank = Listed("tank1", "Units");
    Listed("tank2", "Units");
    m_Answer = "tank2";
    Run(kItemCloneCommand, {tank});
    // Still the two entities listed above: the name tank2 is taken in this folder, so the clone is
    // turned down. The free name tank3 then goes through.
    EXPECT_EQ(m_List.GetRoot()->FindSubfolder("Units")->GetItems().GetCount(), 2);
    m_Answer = "tank3";
    Run(kItemCloneCommand, {tank});
    const cOLTNode* copy = m_List.GetRoot()->FindSubfolder("Units")->FindItem("tank3");
    ASSERT_NE(copy, nullptr);
    cObject* made = const_cast<cOLTNode*>(copy)->GetObject();
    EXPECT_NE(made, tank);
    // The generic copy is the list's only hold on it (the entities pane offers its own Clone instead).
    made->Delete();
}

TEST_F(ItemFolderCommandsTest, EnterOpensThePanesOwnWindowAgainAndOpenInNewWindowAnother)
{
    cEntity* a = Listed("tank1", "");
    cEntity* b = Listed("truck1", "");
    EXPECT_TRUE(Key(kOLTCommandKeyEnter, {a}));
    // A second Enter reuses the window named after the pane, "Entities" from AttachControl, so the
    // count stays at one although another entity is shown.
    EXPECT_TRUE(Key(kOLTCommandKeyEnter, {b}));
    EXPECT_EQ(GetPropertyWindowManager().GetEntryCount(), 1);
    EXPECT_EQ(std::string(GetPropertyWindowManager().GetEntry(0).name.GetText()), "Entities");
    Run(kItemOpenNewCommand, {a});
    EXPECT_EQ(GetPropertyWindowManager().GetEntryCount(), 2);
    cOLTFolder folder;
    Run(kItemOpenCommand, {&folder}); // not a referenced object: nothing
    EXPECT_EQ(GetPropertyWindowManager().GetEntryCount(), 2);
}

TEST_F(ItemFolderCommandsTest, EnteringAndLeavingTwiceLeavesOneOfEachCommandAndPanesHideThemByKey)
{
    // Setup has already registered both groups; taking them out first shows that the table really
    // loses them, before the rounds repeat it.
    m_Folders.Unregister();
    m_Items.Unregister();
    EXPECT_EQ(GetCommandTable().FindById(kItemOpenCommand), nullptr);
    for (int round = 0; round < 2; ++round)
    {
        m_Folders.Register();
        m_Items.Register();
        m_Folders.Unregister();
        m_Items.Unregister();
    }
    m_Folders.Register();
    m_Items.Register();
    // Equal numbers: each goes before the ones registered earlier.
    const std::vector<std::string> items{kItemOpenNewCommand, kItemOpenCommand, kItemRenameCommand,
                                         kItemRemoveCommand};
    // The class path decides what is offered: Clone appears for an entity but not for a bare
    // cReferencedObject, and a folder gets its own three commands.
    EXPECT_EQ(Labels("\\cReferencedObject\\cIdentifiedObject\\cEntity\\", "Other"),
              (std::vector<std::string>{kItemOpenNewCommand, kItemOpenCommand, kItemRenameCommand, kItemRemoveCommand,
                                        kItemCloneCommand}));
    EXPECT_EQ(Labels("\\cReferencedObject\\", "Other"), items);
    EXPECT_EQ(Labels("\\cOLTNode\\cOLTFolder\\", "Other"),
              (std::vector<std::string>{kFolderAddCommand, kFolderRenameCommand, kFolderRemoveCommand}));
    // Excluding an owner hides the command from that pane alone. The same class path that listed
    // Clone for "Other" now gives the four remaining commands for "Entity".
    GetCommandTable().FindById(kItemCloneCommand)->AddExcludedOwner("Entity");
    EXPECT_EQ(Labels("\\cReferencedObject\\cIdentifiedObject\\cEntity\\", "Entity"), items);
}
} // namespace
} // namespace EditorTest
