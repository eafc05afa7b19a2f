/*
 * Runs the template, settings and general list panes, and then the object that enters and leaves
 * the editor's panes together, over a small test world. Commands live in one table shared by the
 * whole program, so what a test installs it must also remove, or later tests would see it. The
 * first fixture registers the generic item and folder commands itself and runs commands by id on a
 * tree and a selection. The second registers none, because entering the panes is what has to bring
 * them in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/ClassSelectDialog.h"
#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/ObjectLists/EditorPanes.h"
#include "Libs/Editor/ObjectLists/ItemFolderCommands.h"
#include "Libs/Editor/ObjectLists/ObjectListPanes.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/UiDriver.h"

namespace EditorTest
{
namespace
{
class ObjectListPanesTest : public BoxedWorldFixture
{
protected:
    // The world comes up before the commands are registered, and TearDown undoes the steps in
    // reverse.
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        Platform::GetDesktop().Reset();
        m_Folders.Register();
        m_Items.Register();
    }
    void TearDown() override
    {
        m_Items.Unregister();
        m_Folders.Unregister();
        Platform::GetDesktop().Reset();
        BoxedWorldFixture::TearDown();
    }
    // Sorting makes the result independent of table order, so expected lists must be sorted too.
    // Duplicates are kept, which lets a count reveal a command registered twice.
    static std::vector<std::string> Offered(const char* classPath, const char* owner)
    {
        std::vector<std::string> ids;
        for (const cOLTCommand* command : GetCommandTable().CollectCommands(classPath, owner))
            ids.push_back(command->GetIdName().GetText());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Looks the command up by id alone, so neither the pane's owner key nor the class path is
    // checked before it runs. A failed ASSERT here leaves only this helper; the calling test goes
    // on.
    void Run(const char* id, cObjectListTree& tree, const std::vector<cObject*>& selection)
    {
        tPtrArray<cObject*> objects{1};
        for (cObject* object : selection)
            objects.Add(object);
        cOLTCommand* command = GetCommandTable().FindById(id);
        ASSERT_NE(command, nullptr) << id;
        command->Execute(&tree, &objects);
    }

    cItemCommands m_Items;
    cFolderCommands m_Folders;
};

TEST_F(ObjectListPanesTest, TheTemplatePaneIsFilledOnceAndItsCommandsAreOfferedOnlyThere)
{
    m_Base->SetEditorHierarchyPath("Nature");
    cEntityBaseEditor pane(nullptr);
    EXPECT_FALSE(pane.IsFilled());
    pane.Show(true);
    ASSERT_TRUE(pane.IsFilled());
    EXPECT_NE(pane.GetTree().FindItemByObject(m_Base), nullptr);
    // Made after the first fill. Hiding and showing the pane again does not refill it, so this
    // template stays out of the tree.
    cEntityBase* later = m_Game->GetBaseHolder()->CreateBase("shed", "cEntityBase");
    pane.Show(false);
    pane.Show(true);
    EXPECT_EQ(pane.GetTree().FindItemByObject(later), nullptr);

    pane.InstallCommands();
    const char* templatePath = "\\cReferencedObject\\cIdentifiedObject\\cEntityBase\\";
    const std::vector<std::string> inPane = Offered(templatePath, kEntityBasePaneKey);
    // Counted rather than compared as a whole list, since the generic item commands may be offered
    // on this path as well.
    EXPECT_EQ(std::count(inPane.begin(), inPane.end(), "ID_EBASE_SELALL"), 1);
    EXPECT_EQ(std::count(inPane.begin(), inPane.end(), "ID_EBASE_RELOAD"), 1);
    const std::vector<std::string> elsewhere = Offered(templatePath, "Entity");
    EXPECT_EQ(std::count(elsewhere.begin(), elsewhere.end(), "ID_EBASE_SELALL"), 0);
    EXPECT_EQ(Offered("\\cOLTNode\\cOLTFolder\\", kEntityBasePaneKey).size(), 4u);
    pane.RemoveCommands();
    EXPECT_EQ(GetCommandTable().FindById("ID_EBASE_NEW"), nullptr);
}

// New Base on a folder: the class chosen (the root, cEntityBase) and the name typed make a template there;
// the name of a template held already makes none, and the held one is filed under the folder instead,
// listed once.
TEST_F(ObjectListPanesTest, NewBaseMakesATemplateInTheFolderOrFilesTheOneOfThatNameThere)
{
    m_Base->SetEditorHierarchyPath("Nature");
    cEntityBaseEditor pane(nullptr);
    pane.Show(true);
    pane.InstallCommands();
    cEntityBaseListTree& tree = pane.GetTree();
    ASSERT_TRUE(tree.AddFolder(tree.GetRoot(), "Stones"));
    cOLTFolder* stones = tree.GetRoot()->FindSubfolder("Stones");
    ASSERT_NE(stones, nullptr);
    cBaseHolder& holder = *m_Game->GetBaseHolder();
    // The number is how much the holder's count must grow: "boulder" is new and adds 1, "rock" is
    // the name of the template filed under Nature above and adds 0.
    const struct
    {
        const char* name;
        int32_t made;
    } cases[] = {{"boulder", 1}, {"rock", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stands in for the person at the dialog: the runner is handed the open dialog, works it
        // through the driver and returns after OK. The cast relies on New Base opening a class
        // selection dialog and nothing else. An ASSERT in here ends only the runner.
        const Platform::ModalDialogRunner previous = Platform::SetModalDialogRunner([&](cModalDialog& open) {
            Platform::UiDriver driver;
            driver.Pump();
            auto& dialog = static_cast<cClassSelectDialog&>(open);
            Platform::UiRect cell;
            ASSERT_TRUE(dialog.GetGrid().GetCellRect(1, 0, cell));
            driver.Click(dialog.GetGrid().GetHandle(), {cell.left + cell.Width() / 2, cell.top + cell.Height() / 2});
            // The click puts the focus in the name field; without it the typed text would not go
            // there.
            driver.Click(dialog.GetDialogItem(cClassSelectDialog::kNameId), {3, 3});
            driver.Type(c.name);
            driver.Click(dialog.GetDialogItem(kDialogOk), {3, 3});
        });
        const int32_t held = holder.GetCount();
        Run("ID_EBASE_NEW", tree, {stones});
        // The runner refers to this round's locals, so it is taken out before they go.
        Platform::SetModalDialogRunner(previous);
        EXPECT_EQ(holder.GetCount(), held + c.made);
        cEntityBase* base = holder.FindBase(c.name);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->GetEditorHierarchyPath(), cString("Stones"));
        cOLTItem* item = tree.FindItemByObject(base);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetParent(), stones);
    }
    // The held template was the one in Nature, so an empty folder shows that it was moved and not
    // listed a second time.
    EXPECT_EQ(tree.GetRoot()->FindSubfolder("Nature")->GetItems().GetCount(), 0);
    pane.RemoveCommands();
}

TEST_F(ObjectListPanesTest, SelectEntitiesTakesEveryPlacedEntityOrNarrowsTheSelection)
{
    cEntityBase* shed = m_Game->GetBaseHolder()->CreateBase("shed", "cEntityBase");
    cEntity* rock1 = MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    cEntity* rock2 = MakeWith("rock2", "rod1.boxmod", tVec3(5, 0, 0));
    // Belongs to the other template, so neither command may leave it selected when run on the
    // first one.
    cEntity* hut = shed->CreateEntity(true);
    hut->SetOverrideModelName("rod1.boxmod");
    cEditorCtrl ctrl;
    ctrl.Activate();
    cEntityBaseEditor pane(nullptr);
    pane.InstallCommands();
    // The selection holds scene nodes rather than entities, so entities are compared through their
    // models.
    auto nodeOf = [](cEntity* entity) { return tRefPtr<cTNode>(entity->GetModel().Get()); };

    // Select all replaces what was selected: starting from the hut alone, the result is the two
    // rocks and no hut.
    ctrl.Select(nodeOf(hut));
    Run("ID_EBASE_SELALL", pane.GetTree(), {m_Base});
    ASSERT_EQ(ctrl.GetSelection().size(), 2u);
    EXPECT_EQ(ctrl.GetSelection()[0].Get(), rock1->GetModel().Get());

    ctrl.ClearSelection();
    ctrl.Select(nodeOf(rock2));
    ctrl.Select(nodeOf(hut));
    // Keeps the part of the selection that comes from the template: rock2 and the hut go in, rock2
    // remains, and rock1 is not added.
    Run("ID_EBASE_SELSEL", pane.GetTree(), {m_Base});
    ASSERT_EQ(ctrl.GetSelection().size(), 1u);
    EXPECT_EQ(ctrl.GetSelection()[0].Get(), rock2->GetModel().Get());

    // With nothing selected there is nothing to narrow, and the command must not fall back to
    // taking every entity.
    ctrl.ClearSelection();
    Run("ID_EBASE_SELSEL", pane.GetTree(), {m_Base});
    EXPECT_TRUE(ctrl.GetSelection().empty());
    pane.RemoveCommands();
    ctrl.Deactivate();
}

TEST_F(ObjectListPanesTest, TheSettingsPaneOffersOnlyOpeningAndMovesNothing)
{
    GetSettings()->AddNumberSetting("Editor\\Panes", "Shown", 1.0f, kSettingDeveloper, kSettingLocal);
    cSettingsEditor pane(nullptr);
    cObjectListTree& tree = pane.GetModel();
    ASSERT_NE(tree.GetRoot()->GetChildCount(), 0);
    // A real folder to aim at, so the refusal below cannot come from a missing target.
    ASSERT_TRUE(tree.AddFolder(tree.GetRoot(), "Target"));
    tPtrArray<cOLTItem*> items{1};
    tree.CollectItems(tree.GetRoot(), items);
    ASSERT_FALSE(items.IsEmpty());
    EXPECT_FALSE(tree.CanMoveNode(items[0], tree.GetRoot()->FindSubfolder("Target")));

    // Excluding twice and including once must leave the folder commands on offer again, so
    // exclusions do not add up. The second round shows that the pair can be repeated.
    for (int round = 0; round < 2; ++round)
    {
        cSettingsEditor::ExcludeGenericCommands();
        cSettingsEditor::ExcludeGenericCommands();
        EXPECT_EQ(Offered("\\cReferencedObject\\cIdentifiedObject\\cSetting\\", kSettingsPaneKey),
                  (std::vector<std::string>{kItemOpenCommand, kItemOpenNewCommand}));
        EXPECT_TRUE(Offered("\\cOLTNode\\cOLTFolder\\", kSettingsPaneKey).empty());
        cSettingsEditor::IncludeGenericCommands();
        EXPECT_EQ(Offered("\\cOLTNode\\cOLTFolder\\", kSettingsPaneKey).size(), 3u);
    }
}

TEST_F(ObjectListPanesTest, TheGeneralListShowsTheGamesObjectsWhileThereIsAWorld)
{
    cScriptSetup nationalities; // stands for the program's table
    cGeneralListEditor pane(nullptr, kGeneralListTitle);
    pane.FillFromGame(&nationalities);
    std::vector<std::string> names;
    for (cOLTNode* item : pane.GetTree().GetRoot()->GetItems())
        names.push_back(item->GetName().GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"Game", "World", "Nationalities"}));
    // The game object and the table passed in still exist, but without a world the refill must
    // leave the list empty, not merely without its World entry.
    m_Game->DestroyWorld();
    pane.FillFromGame(&nationalities);
    EXPECT_EQ(pane.GetTree().GetRoot()->GetChildCount(), 0);
    EXPECT_FALSE(pane.GetTree().CanMoveNode(pane.GetTree().GetRoot(), pane.GetTree().GetRoot()));
}
} // namespace
} // namespace EditorTest

namespace EditorTest
{
namespace
{
class EditorPanesTest : public BoxedWorldFixture
{
protected:
    // Searches the registry of the current world, so it may be called only while there is one.
    static cEntity* Find(const char* name) { return cWorld::GetCurrent()->GetRegistry()->FindByStringID(name); }
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        Platform::GetDesktop().Reset();
    }
    void TearDown() override
    {
        Platform::GetDesktop().Reset();
        BoxedWorldFixture::TearDown();
    }
};

TEST_F(EditorPanesTest, EnteringAndLeavingTwiceLeavesOneOfEachCommandOnlyWhileEntered)
{
    // Placed before the panes are entered, so that entering has an entity to list.
    Make("rock1");
    cEditorPanes panes(nullptr);
    const char* entityPath = "\\cReferencedObject\\cIdentifiedObject\\cEntity\\";
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        panes.Enter();
        // A second Enter must not register anything twice, and the single Leave below must undo
        // both.
        panes.Enter();
        std::vector<std::string> ids;
        for (const cOLTCommand* command : GetCommandTable().CollectCommands(entityPath, kEntityPaneKey))
            ids.push_back(command->GetIdName().GetText());
        EXPECT_EQ(std::count(ids.begin(), ids.end(), kItemRemoveCommand), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "ID_ENTITY_CLONE"), 1);
        // The entity pane offers its own clone command, so the generic one must not appear beside
        // it.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), kItemCloneCommand), 0);
        // Checked on the command itself: entering also sets up the settings pane's exclusions.
        EXPECT_TRUE(GetCommandTable().FindById(kItemRemoveCommand)->IsExcludedOwner(kSettingsPaneKey));
        EXPECT_NE(panes.GetEntities().GetTree().FindItemByObject(Find("rock1")), nullptr);
        panes.Leave();
        for (const char* id : {kItemRemoveCommand, kFolderAddCommand, "ID_ENTITY_CLONE", "ID_EBASE_NEW"})
            EXPECT_EQ(GetCommandTable().FindById(id), nullptr) << id;
    }
    // The fixture's world is still there; the notice alone has to empty the tree.
    panes.OnWorldRemoved();
    EXPECT_EQ(panes.GetEntities().GetTree().GetRoot()->GetChildCount(), 0);
}
} // namespace
} // namespace EditorTest
