// The entities pane over a running world, its commands run through the command table as the bar runs
// them (the pane's tree as context, the selection as the bar collects it).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityPane.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/Ui/Desktop.h"

namespace EditorTest
{
namespace
{
// The command table, the desktop, the object lists' undo stack and the property window manager are
// shared by the whole process. What SetUp puts into them TearDown has to take out again, or it
// would carry over into the next test.
class EntityPaneTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        Platform::GetDesktop().Reset();
        m_Ctrl = std::make_unique<cEditorCtrl>();
        m_Ctrl->Activate();
        SetObjectListUndoStack(m_History.get());
        m_Folders.Register();
        m_Items.Register();
        m_Pane = std::make_unique<cEntityEditor>(nullptr);
        // Comes after the generic item commands are registered, because installing the pane's
        // commands also excludes the generic Clone from this pane, and for that it has to be in
        // the table.
        m_Pane->InstallCommands();
    }
    void TearDown() override
    {
        // Runs while the generic commands are still registered, since it also lifts the pane's
        // exclusion from the generic Clone.
        m_Pane->RemoveCommands();
        m_Items.Unregister();
        m_Folders.Unregister();
        m_Pane.reset();
        // The object lists hold a bare pointer to the stack, so it is cleared before the stack is
        // destroyed.
        SetObjectListUndoStack(nullptr);
        m_History.reset();
        ResetPropertyWindowManager();
        m_Ctrl->Deactivate();
        m_Ctrl.reset();
        Platform::GetDesktop().Reset();
        BoxedWorldFixture::TearDown();
    }
    // Only puts the entity into the world; it appears in the pane once the test calls Refill.
    cEntity* Placed(const char* name, const char* path)
    {
        cEntity* entity = MakeWith(name, "rod1.boxmod", tVec3(0, 0, 0));
        entity->SetEditorHierarchyPath(path);
        return entity;
    }
    cEntityTree& Tree() const { return m_Pane->GetTree(); }
    // A failed assertion leaves only this helper, not the calling test, but it does keep a missing
    // command from being executed.
    void Run(const char* id, const std::vector<cObject*>& selection)
    {
        tPtrArray<cObject*> objects{1};
        for (cObject* object : selection)
            objects.Add(object);
        cOLTCommand* command = GetCommandTable().FindById(id);
        ASSERT_NE(command, nullptr) << id;
        command->Execute(&Tree(), &objects);
    }
    // An object that is not listed gives "(none)", so a failed comparison shows that instead of
    // crashing on a null item.
    std::string PathOf(const cObject* object) const
    {
        const cOLTItem* item = Tree().FindItemByObject(object);
        return item != nullptr ? std::string(item->GetPath().GetText()) : std::string("(none)");
    }
    static cEntity* Find(const char* name) { return cWorld::GetCurrent()->GetRegistry()->FindByStringID(name); }
    // Gives the ids of the commands offered in this pane for a class, in the table's order. The
    // class is named by its chain of base classes, each set off by backslashes.
    std::vector<std::string> Offered(const char* classPath) const
    {
        std::vector<std::string> ids;
        for (const cOLTCommand* command : GetCommandTable().CollectCommands(classPath, kEntityPaneKey))
            ids.push_back(command->GetIdName().GetText());
        return ids;
    }

    std::unique_ptr<cUndoStack> m_History = std::make_unique<cUndoStack>();
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    cItemCommands m_Items;
    cFolderCommands m_Folders;
    std::unique_ptr<cEntityEditor> m_Pane;
};

TEST_F(EntityPaneTest, FillFilesEntitiesByPathAndMovesAndRenamesReFileThem)
{
    cEntity* tank = Placed("tank1", "Units/Tanks");
    // Backslashes and a trailing separator have to lead to the same folder as "Units/Tanks".
    cEntity* tank2 = Placed("tank2", "Units\\Tanks\\");
    cEntity* truck = Placed("truck1", "Units");
    cEntity* rock = Placed("rock1", "");
    m_Pane->Refill();
    EXPECT_EQ(PathOf(tank), "Units/Tanks/tank1");
    EXPECT_EQ(PathOf(tank2), "Units/Tanks/tank2");
    EXPECT_EQ(PathOf(truck), "Units/truck1");
    EXPECT_EQ(PathOf(rock), "rock1");
    // A drag of an item re-files its entity; of a folder, every entity below it.
    Tree().MoveNode(Tree().FindItemByObject(rock), Tree().GetRoot()->FindSubfolder("Units"));
    EXPECT_EQ(std::string(rock->GetEditorHierarchyPath().GetText()), "Units");
    ASSERT_TRUE(Tree().AddFolder(Tree().GetRoot(), "Army"));
    // The paths are rebuilt for the whole subtree: the tank two levels down gets
    // "Army/Units/Tanks", the truck directly in Units gets "Army/Units".
    Tree().MoveNode(Tree().GetRoot()->FindSubfolder("Units"), Tree().GetRoot()->FindSubfolder("Army"));
    EXPECT_EQ(std::string(tank->GetEditorHierarchyPath().GetText()), "Army/Units/Tanks");
    EXPECT_EQ(std::string(truck->GetEditorHierarchyPath().GetText()), "Army/Units");
    // A rename renames the entity, unless another entity bears the name.
    Tree().RenameNode(Tree().FindItemByObject(truck), "lorry1");
    EXPECT_EQ(Find("lorry1"), truck);
    // The name tank1 is taken, so the rock has to keep its old one.
    Tree().RenameNode(Tree().FindItemByObject(rock), "tank1");
    EXPECT_EQ(Find("rock1"), rock);
}

TEST_F(EntityPaneTest, AStringIDEditedInAPropertyWindowRenamesTheItemAndOtherEditsDoNot)
{
    cEntity* tank = Placed("tank1", "Units");
    m_Pane->Refill();
    struct Row
    {
        const char* property;
        const char* path;
    };
    // The entity already bears its new name before the first message goes out. The first row still
    // expects the old item name, because a change of another property must not refresh it, so the
    // StringID row has to come last.
    tank->SetStringID("tiger");
    const Row rows[] = {{"EditorHierarchyPath", "Units/tank1"}, {"StringID", "Units/tiger"}};
    for (const Row& row : rows)
    {
        tPropertyMessageRecord change;
        change.object = tank;
        change.property = tank->GetDescriptor()->FindProperty(row.property);
        ASSERT_NE(change.property, nullptr);
        cPropertyMessage parameter(change);
        // Sent by hand in place of a property window, under the class id of cReferencedObject and
        // not that of the entity's own class.
        GetMessageManager()->Dispatch(nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
                                      kPropertyMsgValueChanged, cString(), &parameter);
        EXPECT_EQ(PathOf(tank), row.path) << row.property;
    }
}

TEST_F(EntityPaneTest, RemovingAFolderDeletesItsEntitiesAfterTheyLeaveTheSelection)
{
    cEntity* tank = Placed("tank1", "Units/Tanks");
    Placed("truck1", "Units");
    cEntity* rock = Placed("rock1", "");
    m_Pane->Refill();
    // One selected entity lies inside the folder to be removed and one outside, so the test can
    // tell dropping the right node from clearing the selection.
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(tank->GetModel().Get())));
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(rock->GetModel().Get())));
    // The command gets the folder itself as its selection and has to reach tank1 in the nested
    // Tanks folder too.
    Run(kFolderRemoveCommand, {Tree().GetRoot()->FindSubfolder("Units")});
    EXPECT_EQ(Find("tank1"), nullptr);
    EXPECT_EQ(Find("truck1"), nullptr);
    ASSERT_EQ(m_Ctrl->GetSelection().size(), 1u);
    EXPECT_EQ(m_Ctrl->GetSelection()[0].Get(), rock->GetModel().Get());
    // Removing through this command leaves no step on the undo stack.
    EXPECT_EQ(m_History->GetCount(), 0);
}

TEST_F(EntityPaneTest, SelectingItemsMakesTheirNodesTheWholeSelection)
{
    cEntity* a = Placed("a1", "");
    cEntity* b = Placed("b1", "");
    cEntity* c = Placed("c1", "");
    cEntity* d = Placed("d1", "");
    m_Pane->Refill();
    // Selected beforehand and not among the three below, so it has to drop out when they are
    // selected.
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(d->GetModel().Get())));
    tPtrArray<cObject*> three{1};
    three.Add(a);
    three.Add(b);
    three.Add(c);
    Tree().OnSelectObjects(three);
    ASSERT_EQ(m_Ctrl->GetSelection().size(), 3u);
    // The selection follows the order in which the objects were handed over.
    EXPECT_EQ(m_Ctrl->GetSelection()[0].Get(), a->GetModel().Get());
    EXPECT_EQ(m_Ctrl->GetSelection()[2].Get(), c->GetModel().Get());
}

// Cloning once gave the copy its source's StringID, which the entity refuses: the copy stayed nameless
// and a second copy's item was refused.
TEST_F(EntityPaneTest, TwoClonesGetNamesOfTheirOwnAndAreListedBesideTheirSources)
{
    cEntity* tank = Placed("tank1", "Units/Tanks");
    cEntity* truck = Placed("truck1", "Units");
    m_Pane->Refill();
    Run("ID_ENTITY_CLONE", {tank, truck});
    Run("ID_ENTITY_CLONE", {tank});
    const cOLTFolder* tanks = Tree().GetRoot()->FindSubfolder("Units")->FindSubfolder("Tanks");
    // Tanks holds tank1 and a copy from each run. Units holds truck1 and its one copy; the Tanks
    // subfolder does not count among its items.
    ASSERT_EQ(tanks->GetItems().GetCount(), 3);
    ASSERT_EQ(Tree().GetRoot()->FindSubfolder("Units")->GetItems().GetCount(), 2);
    std::vector<std::string> names;
    for (cOLTNode* item : tanks->GetItems())
    {
        auto* entity = dynamic_cast<cEntity*>(item->GetObject());
        ASSERT_NE(entity, nullptr);
        // Finding the very same entity by its name shows that the registry knows the copy under
        // that name and that no other entity answers to it.
        EXPECT_EQ(Find(entity->GetStringID().GetText()), entity);
        EXPECT_FALSE(entity->GetStringID().IsEmpty());
        names.push_back(entity->GetStringID().GetText());
    }
    EXPECT_NE(names[1], names[0]);
    EXPECT_NE(names[2], names[1]);
    EXPECT_NE(names[2], names[0]);
    EXPECT_EQ(m_History->GetCount(), 0);
}

TEST_F(EntityPaneTest, FlagCommandsStepOnlyOverEntitiesWithNodesAndGenerateStepsEvenOverNone)
{
    cEntity* tank = Placed("tank1", "");
    // This entity has no model node, so there is nothing on it to lock: the command over it alone
    // must not push a step.
    cEntity* bare = Make("bare1");
    m_Pane->Refill();
    Run("ID_ENTITY_LOCK", {bare});
    EXPECT_EQ(m_History->GetCount(), 0);
    // With one usable entity in the selection the step is pushed, and the bare one beside it does
    // no harm.
    Run("ID_ENTITY_HIDE", {tank, bare});
    ASSERT_EQ(m_History->GetCount(), 1);
    EXPECT_EQ(std::string(m_History->GetUndoStep()->GetName().GetText()), "Hide");
    EXPECT_EQ(m_Pane->GetBar()->GetTree().GetItemColor(Tree().FindControlItem(Tree().FindItemByObject(tank))),
              kEntityItemColourHidden);
    // The tank is no generator, so the step has nothing to generate, yet it is still pushed and
    // raises the count to 2.
    Run("ID_ENTITY_GENERATE", {tank});
    EXPECT_EQ(m_History->GetCount(), 2);
    EXPECT_EQ(std::string(m_History->GetUndoStep()->GetName().GetText()), "Generate");
}

TEST_F(EntityPaneTest, EditBaseOpensTheBasesWindowAndSelectBasesSelectsEachTemplateOnce)
{
    cEntity* a = Placed("rock1", "");
    cEntity* b = Placed("rock2", "");
    m_Pane->Refill();
    Run("ID_ENTITY_EBASE", {a});
    ASSERT_EQ(GetPropertyWindowManager().GetEntryCount(), 1);
    EXPECT_EQ(std::string(GetPropertyWindowManager().GetEntry(0).name.GetText()), "Bases");

    // A small tree and bar stand in for the pane of templates, so that the selection the command
    // makes can be read back.
    cObjectListTree templates;
    ASSERT_TRUE(templates.AddItem(templates.GetRoot(), m_Base, "rock"));
    cObjectListBar bases(nullptr, "Entity Bases");
    bases.AttachTree(&templates);
    m_Pane->SetBasePaneBar(&bases);
    // Both rocks share one template, so two selected entities have to give a single selected base.
    Run("ID_ENTITY_SBASE", {a, b});
    tPtrArray<cObject*> selected{1};
    bases.GetSelectedObjects(selected);
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(selected[0], m_Base);
    bases.AttachTree(nullptr);
    // The bar is a local while the pane lives on until TearDown, so the pane has to forget it
    // here.
    m_Pane->SetBasePaneBar(nullptr);
}

TEST_F(EntityPaneTest, ThePaneOffersItsOwnCloneAndGenerateOnlyOverGenerators)
{
    const std::vector<std::string> entity = Offered("\\cReferencedObject\\cIdentifiedObject\\cEntity\\");
    EXPECT_EQ(std::count(entity.begin(), entity.end(), kItemCloneCommand), 0);
    EXPECT_EQ(std::count(entity.begin(), entity.end(), "ID_ENTITY_CLONE"), 1);
    EXPECT_EQ(std::count(entity.begin(), entity.end(), "ID_ENTITY_GENERATE"), 0);
    // The path goes one class further than the entity's, and that alone brings in Generate.
    const std::vector<std::string> generator =
        Offered("\\cReferencedObject\\cIdentifiedObject\\cEntity\\cGeneratorEntity\\");
    EXPECT_EQ(std::count(generator.begin(), generator.end(), "ID_ENTITY_GENERATE"), 1);
    // Left and entered twice: one of each, and the generic Clone back outside the pane's stay.
    for (int round = 0; round < 2; ++round)
    {
        m_Pane->RemoveCommands();
        EXPECT_EQ(GetCommandTable().FindById("ID_ENTITY_CLONE"), nullptr);
        // With the pane's commands gone, the generic Clone has to be open to this pane again.
        EXPECT_FALSE(GetCommandTable().FindById(kItemCloneCommand)->IsExcludedOwner(kEntityPaneKey));
        m_Pane->InstallCommands();
    }
    const std::vector<std::string> again = Offered("\\cReferencedObject\\cIdentifiedObject\\cEntity\\");
    // Compares the whole list with the one from before the rounds, so a doubled, lost or reordered
    // command would show.
    EXPECT_EQ(again, entity);
}
} // namespace
} // namespace EditorTest
