/*
 * Exercises the editor's object list trees against a live game world: the named list, the template
 * list, the script setup list and, beside them, the entity list. A test makes templates, entities
 * or setups, fills a tree from them, then changes the tree or the object and looks at the other
 * side: an object's path and name, the holders, the world registry, or the files on disk. Trees
 * learn of outside edits through value-changed messages, so a test that changes a property
 * directly must also send one. The setup tests work on real files below a test folder, to which
 * they first point the setups' base path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/ProgramObjectLists.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"

namespace EditorTest
{
namespace
{
class ProgramObjectListsTest : public WorldFixture
{
protected:
    // Makes a template through the game's base holder, which is where a later Rebuild() of the
    // template list and FindBase() look for it. The path is the folder chain in the tree; an empty
    // path means the root.
    cEntityBase* Template(const char* name, const char* path)
    {
        cEntityBase* base = m_Game->GetBaseHolder()->CreateBase(name, "cEntityBase");
        EXPECT_NE(base, nullptr);
        base->SetEditorHierarchyPath(path);
        return base;
    }
    // Plays the part of a property window after an edit: the value is already in the object and
    // this sends the message about it, with no sender.
    static void TellChanged(cObject* object, const char* propertyName)
    {
        tPropertyMessageRecord change;
        change.object = object;
        change.property = object->GetDescriptor()->FindProperty(propertyName);
        // An ASSERT in a helper leaves just the helper, so with an unknown property name no
        // message is sent and the test itself runs on.
        ASSERT_NE(change.property, nullptr);
        cPropertyMessage parameter(change);
        GetMessageManager()->Dispatch(nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
                                      kPropertyMsgValueChanged, cString(), &parameter);
    }
    // "(none)" keeps an object that has no item apart from one whose item has some path.
    static std::string PathOf(const cObjectListTree& tree, const cObject* object)
    {
        const cOLTItem* item = tree.FindItemByObject(object);
        return item != nullptr ? std::string(item->GetPath().GetText()) : std::string("(none)");
    }
};

// An entry's name is the item's label, while the folder comes from the object. Both tanks would
// become "Vehicles/Game", so the first keeps the place and the second gets no item. An object
// without the path property goes to the root.
TEST_F(ProgramObjectListsTest, ANamedListPlacesByHierarchyPathListsAClashingNameOnceAndSkipsTheDead)
{
    cEntityBase* first = Template("tank", "Vehicles");
    cEntityBase* second = Template("truck", "Vehicles");
    cEntityBase* dead = Template("ghost", "");
    cOLTFolder plain; // a class without "EditorHierarchyPath"
    cNamedObjectListTree tree;
    tree.Add("Game", first);
    tree.Add("Game", second);
    tree.Add("Ghost", dead);
    tree.Add("World", &plain);
    // The template goes while its entry is still in the tree, so Rebuild() meets an entry whose
    // object is dead.
    dead->Release();
    tree.Rebuild();
    EXPECT_EQ(PathOf(tree, first), "Vehicles/Game");
    EXPECT_EQ(PathOf(tree, second), "(none)");
    EXPECT_EQ(PathOf(tree, &plain), "World");
    // The one item is "World". The ghost's path was empty, so it would have been a second item
    // here had it not been skipped.
    EXPECT_EQ(tree.GetRoot()->GetItems().GetCount(), 1);
    tree.ClearAll();
    EXPECT_EQ(tree.GetEntryCount(), 0);
    EXPECT_EQ(tree.FindItemByObject(first), nullptr);
}

TEST_F(ProgramObjectListsTest, ItemsOfNamedAndSetupListsNeverMoveWhileTemplatesDo)
{
    cNamedObjectListTree named;
    cScriptSetupListTree setups;
    cEntityBaseListTree templates;
    // Both lists are driven through the base class, so the same steps and the same virtual
    // CanMoveNode() answer are checked for either.
    cObjectListTree* lists[] = {&named, &setups};
    for (cObjectListTree* tree : lists)
    {
        ASSERT_TRUE(tree->AddFolder(tree->GetRoot(), "Target"));
        ASSERT_TRUE(tree->AddItem(tree->GetRoot(), m_Base, "rock"));
        EXPECT_FALSE(tree->CanMoveNode(tree->GetRoot()->GetItems()[0], tree->GetRoot()->GetSubfolders()[0]));
    }
    ASSERT_TRUE(templates.AddFolder(templates.GetRoot(), "Target"));
    ASSERT_TRUE(templates.AddItem(templates.GetRoot(), m_Base, "rock"));
    EXPECT_TRUE(templates.CanMoveNode(templates.GetRoot()->GetItems()[0], templates.GetRoot()->GetSubfolders()[0]));
}

// The template's own setter does not touch the tree. The tree takes the new name when the message
// names "StringID" as the changed property.
TEST_F(ProgramObjectListsTest, ATemplateRenamedInAPropertyWindowIsRenamedInTheListAndOtherChangesLeaveIt)
{
    cEntityBase* tank = Template("tank", "Vehicles/Tanks");
    cEntityBaseListTree tree;
    tree.Rebuild();
    ASSERT_EQ(PathOf(tree, tank), "Vehicles/Tanks/tank");
    tank->SetStringID("heavytank");
    // The name has already changed here, but the message is about another property, so the item
    // must keep its old label.
    TellChanged(tank, "EditorHierarchyPath");
    EXPECT_EQ(PathOf(tree, tank), "Vehicles/Tanks/tank");
    TellChanged(tank, "StringID");
    EXPECT_EQ(PathOf(tree, tank), "Vehicles/Tanks/heavytank");
    EXPECT_EQ(m_Game->GetBaseHolder()->FindBase("heavytank"), tank);
}

TEST_F(ProgramObjectListsTest, MovesAndRenamesInTheTemplateListAreWrittenToTheTemplates)
{
    cEntityBase* tank = Template("tank", "Tanks");
    cEntityBase* light = Template("light", "Tanks/Light");
    Template("jeep", "Vehicles");
    cEntityBaseListTree tree;
    tree.Rebuild();
    cOLTFolder* tanks = tree.GetRoot()->FindSubfolder("Tanks");
    cOLTFolder* vehicles = tree.GetRoot()->FindSubfolder("Vehicles");
    ASSERT_NE(tanks, nullptr);
    ASSERT_NE(vehicles, nullptr);
    // Moving a folder rewrites the paths of templates at any depth below it: "Tanks" becomes
    // "Vehicles/Tanks" and "Tanks/Light" becomes "Vehicles/Tanks/Light".
    tree.MoveNode(tanks, vehicles);
    EXPECT_EQ(std::string(tank->GetEditorHierarchyPath().GetText()), "Vehicles/Tanks");
    EXPECT_EQ(std::string(light->GetEditorHierarchyPath().GetText()), "Vehicles/Tanks/Light");
    // A single item takes the path of its new parent, so at the root the path is empty and nothing
    // of "Vehicles/Tanks" is left.
    tree.MoveNode(tree.FindItemByObject(tank), tree.GetRoot());
    EXPECT_EQ(std::string(tank->GetEditorHierarchyPath().GetText()), "");
    tree.RenameNode(tree.FindItemByObject(tank), "panzer");
    EXPECT_EQ(std::string(tank->GetStringID().GetText()), "panzer");
    EXPECT_EQ(m_Game->GetBaseHolder()->FindBase("panzer"), tank);

    // An empty selection gives no selected base. With two objects selected, the one added first
    // counts.
    tree.OnSelectObjects(tPtrArray<cObject*>{1});
    EXPECT_EQ(tree.GetSelectedBase(), nullptr);
    tPtrArray<cObject*> selected{1};
    selected.Add(light);
    selected.Add(tank);
    tree.OnSelectObjects(selected);
    EXPECT_EQ(tree.GetSelectedBase(), light);
}

// Entities are found through their templates, not through the entity list: "truck2" is in no list
// and must go as well. The house, whose template lies outside the removed folder, stays.
TEST_F(ProgramObjectListsTest, RemovingATemplateFolderDestroysTheEntitiesOfItsTemplatesThenTheTemplates)
{
    cEntityBase* tank = Template("tank", "Units/Tanks");
    cEntityBase* truck = Template("truck", "Units");
    cEntityBase* kept = Template("house", "");
    cEntityListTree entities;
    cEntity* tank1 = tank->CreateEntity(true);
    tank1->SetStringID("tank1");
    cEntity* truck1 = truck->CreateEntity(true);
    truck1->SetStringID("truck1");
    cEntity* unlisted = truck->CreateEntity(true);
    unlisted->SetStringID("truck2");
    cEntity* house1 = kept->CreateEntity(true);
    house1->SetStringID("house1");
    ASSERT_TRUE(entities.AddEntity(tank1));
    ASSERT_TRUE(entities.AddEntity(truck1));
    ASSERT_TRUE(entities.AddEntity(house1));
    // The reference turns null once the template is destroyed, so it can be asked after the
    // removal where the raw pointer could not.
    const tObjectRef<cEntityBase> tankRef(tank);
    cEntityBaseListTree tree;
    // The template tree has to know the entity list before the removal, so that the items of
    // destroyed entities can leave it.
    tree.SetEntityList(&entities);
    tree.Rebuild();
    tree.RemoveNode(tree.GetRoot()->FindSubfolder("Units"));
    cWorldRegistry* registry = cWorld::GetCurrent()->GetRegistry();
    EXPECT_EQ(registry->FindByStringID("tank1"), nullptr);
    EXPECT_EQ(registry->FindByStringID("truck1"), nullptr);
    EXPECT_EQ(registry->FindByStringID("truck2"), nullptr);
    EXPECT_EQ(registry->FindByStringID("house1"), house1);
    EXPECT_EQ(tankRef.Get(), nullptr);
    EXPECT_EQ(m_Game->GetBaseHolder()->FindBase("truck"), nullptr);
    EXPECT_EQ(m_Game->GetBaseHolder()->FindBase("house"), kept);
    EXPECT_EQ(entities.GetRoot()->GetSubfolders().GetCount(), 1); // the emptied folders stay
    EXPECT_EQ(PathOf(entities, house1), "house1");
}

// Adds a setups folder inside the test's own folder, so that the deletions made by the tree hit
// files the test created.
class SetupObjectListTest : public ProgramObjectListsTest
{
protected:
    void SetUp() override
    {
        ProgramObjectListsTest::SetUp();
        m_Setups = m_Folder.GetPath() + "/setups/";
        std::filesystem::create_directories(m_Setups);
        // The path ends with a slash because a setup's file name is this path with the name and
        // ".inf" put behind it.
        GetSettings()->SetString(kScriptSetupSection, "BasePath", m_Setups.c_str(), 1, 0, 2);
    }
    void TearDown() override
    {
        // The settings are shared beyond this fixture, so the path is taken back before the rest
        // is torn down.
        GetSettings()->SetString(kScriptSetupSection, "BasePath", "", 1, 0, 2);
        ProgramObjectListsTest::TearDown();
    }
    // The stream is a temporary, so it is flushed and closed when the statement ends and the file
    // is on disk when the call returns.
    void Touch(const std::string& path) { std::ofstream(path) << "x"; }
    // The setup is handed to the game's holder and the tests do not delete it themselves.
    cScriptSetup* Setup(const char* name)
    {
        auto* setup = new cScriptSetup();
        setup->SetStringID(name);
        EXPECT_TRUE(m_Game->GetScriptSetupHolder()->AddSetup(setup));
        return setup;
    }
    std::string m_Setups;
};

TEST_F(SetupObjectListTest, RemovingASetupsItemTakesItFromItsHolderAndDeletesItsFile)
{
    Setup("alpha");
    Setup("beta");
    Touch(m_Setups + "alpha.inf");
    Touch(m_Setups + "beta.inf");
    cScriptSetupListTree tree;
    tree.Fill();
    ASSERT_EQ(tree.GetRoot()->GetItems().GetCount(), 2);
    EXPECT_EQ(std::string(tree.GetRoot()->GetItems()[0]->GetName().GetText()), "alpha");
    tree.RemoveNode(tree.GetRoot()->GetItems()[0]);
    EXPECT_EQ(m_Game->GetScriptSetupHolder()->FindSetup("alpha"), nullptr);
    EXPECT_NE(m_Game->GetScriptSetupHolder()->FindSetup("beta"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_Setups + "alpha.inf"));
    EXPECT_TRUE(std::filesystem::exists(m_Setups + "beta.inf"));
    // One missing from the holder still loses its file.
    m_Game->GetScriptSetupHolder()->RemoveSetup("beta");
    // Removing "alpha" left "beta" as the first item, so index 0 is used again.
    tree.RemoveNode(tree.GetRoot()->GetItems()[0]);
    EXPECT_FALSE(std::filesystem::exists(m_Setups + "beta.inf"));
}

// A setup's name comes from a level file: none of these may reach a file outside the setups' folder.
TEST_F(SetupObjectListTest, ASetupNameThatLeavesTheFolderDeletesNothingAndIsLogged)
{
    // This file lies one level above the setups' folder: "setups/" with "../victim" and ".inf"
    // behind it would lead exactly here.
    const std::string outside = m_Folder.GetPath() + "/victim.inf";
    // The names cover both kinds of slash, a climb hidden behind a subfolder, a drive prefix, a
    // bare parent folder, and a separator that would not even leave the folder.
    const char* names[] = {"../victim", "..\\victim", "sub/../../victim", "C:victim", "..", "a\\b"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        Touch(outside);
        // The setup is not given to the holder, so the test frees it at the end of the round,
        // after its item has left the tree.
        auto* setup = new cScriptSetup();
        setup->SetStringID(name);
        cScriptSetupListTree tree;
        ASSERT_TRUE(tree.AddItem(tree.GetRoot(), setup, "x"));
        // Earlier reports are dropped so that the count below belongs to this one removal.
        m_Reports.clear();
        tree.RemoveNode(tree.GetRoot()->GetItems()[0]);
        EXPECT_TRUE(std::filesystem::exists(outside));
        EXPECT_TRUE(cScriptSetupListTree::GetSetupFileName(name).IsEmpty());
        ASSERT_EQ(m_Reports.size(), 1u);
        EXPECT_NE(m_Reports[0].find("no file deleted"), std::string::npos);
        delete setup;
    }
    // A plain name still gives a full path, so the empty results above come from the names and not
    // from the folder setting.
    EXPECT_EQ(std::string(cScriptSetupListTree::GetSetupFileName("alpha").GetText()), m_Setups + "alpha.inf");
}
} // namespace
} // namespace EditorTest
