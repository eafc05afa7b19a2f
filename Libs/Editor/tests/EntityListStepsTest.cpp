/*
 * Runs the undoable steps of the entity list through an undo stack and reads the outcome back from
 * the tree control's colours, the entities' editor flags, the selection and the world's registry.
 * Pushing a step also runs it, so the tests only push, undo and redo. The steps are handed a raw
 * pointer to the list, which is why the stack has to be emptied before the list goes. Undoing a
 * removal makes new entities, so the tests look them up by name afterwards instead of using the
 * pointers they started with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityListSteps.h"
#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/Ui/TreeControl.h"

namespace EditorTest
{
namespace
{
// The entity list bound to a tree control, with an active editor control for the selection.
class EntityListStepsTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        m_Ctrl = std::make_unique<cEditorCtrl>();
        m_Ctrl->Activate();
        m_List = std::make_unique<cEntityListTree>();
        m_List->AttachControl(&m_Control, "Entities");
    }
    void TearDown() override
    {
        // Swapping in an empty stack destroys the steps while the list they point to still exists.
        m_History = std::make_unique<cUndoStack>();
        m_List.reset();
        m_Ctrl->Deactivate();
        m_Ctrl.reset();
        BoxedWorldFixture::TearDown();
    }
    // Makes an entity at the origin and lists it. The path is set before AddEntity because the
    // list files the entity by it: "Units/Tanks" puts tank1 at "Units/Tanks/tank1". A refused
    // entity fails the test but is still returned.
    cEntity* Listed(const char* name, const char* path = "")
    {
        cEntity* entity = MakeWith(name, "rod1.boxmod", tVec3(0, 0, 0));
        entity->SetEditorHierarchyPath(path);
        EXPECT_TRUE(m_List->AddEntity(entity));
        return entity;
    }
    static cEntity* Find(const char* name)
    {
        return cWorld::GetCurrent()->GetRegistry()->FindByStringID(name);
    }
    // Takes two lookups, from the entity to its list item and from that to the item in the
    // attached control, so the entity has to be listed.
    uint32_t ColourOf(const cEntity* entity) const
    {
        return m_Control.GetItemColor(m_List->FindControlItem(m_List->FindItemByObject(entity)));
    }
    // The selection holds scene nodes, not entities, so the entity's model is what gets compared.
    bool IsSelected(const cEntity* entity) const
    {
        for (const tRefPtr<cTNode>& node : m_Ctrl->GetSelection())
            if (node.Get() == entity->GetModel().Get())
                return true;
        return false;
    }
    // The step is given names, not pointers, and runs as it is pushed.
    void Push(int32_t action, std::initializer_list<const char*> names)
    {
        tArray<cString> list{1};
        for (const char* name : names)
            list.Add(name);
        m_History->Push(std::make_unique<cEntityStateStep>(action, list, m_List.get()));
    }

    // Members are destroyed in reverse order, so this control outlives the list attached to it.
    Platform::TreeControl m_Control;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::unique_ptr<cEntityListTree> m_List;
    std::unique_ptr<cUndoStack> m_History = std::make_unique<cUndoStack>();
};

// One entity goes through all the rows in order, each starting from the state the row before it
// left, so a row cannot be moved or dropped on its own. The tank is selected up front because the
// steps have to take it out of the selection and put it back.
TEST_F(EntityListStepsTest, FlagStepsColourTheItemAndUndoByTheInverseAction)
{
    cEntity* tank = Listed("tank1");
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(tank->GetModel().Get())));
    struct Row
    {
        const char* what;
        int32_t action; // -1 undo, -2 redo
        // Null in the undo and redo rows, where no new step is pushed whose name could be checked.
        const char* name;
        uint32_t colour;
        bool locked, hidden, selected;
    };
    // In each row the tank is selected exactly when it is neither locked nor hidden. Undoing the
    // hide therefore leaves it unselected, as the lock still holds, and only undoing the lock
    // brings it back. After those two undos the redo takes the older step, the lock.
    const Row rows[] = {
        {"lock", cEntityStateStep::kLock, "Lock", kEntityItemColourLocked, true, false, false},
        {"hide while locked", cEntityStateStep::kHide, "Hide", kEntityItemColourLockedHidden, true, true, false},
        {"undo hide: shown, still locked", -1, nullptr, kEntityItemColourLocked, true, false, false},
        {"undo lock", -1, nullptr, kEntityItemColourPlain, false, false, true},
        {"redo lock", -2, nullptr, kEntityItemColourLocked, true, false, false},
        {"unlock", cEntityStateStep::kUnlock, "Unlock", kEntityItemColourPlain, false, false, true},
        {"hide", cEntityStateStep::kHide, "Hide", kEntityItemColourHidden, false, true, false},
        {"unlock while hidden stays grey, unselected", cEntityStateStep::kUnlock, "Unlock", kEntityItemColourHidden,
         false, true, false},
        {"show", cEntityStateStep::kShow, "Show", kEntityItemColourPlain, false, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.action == -1)
            m_History->Undo();
        else if (row.action == -2)
            m_History->Redo();
        else
        {
            // No entity is called "nobody": the step has to pass over that name and still change
            // tank1.
            Push(row.action, {"tank1", "nobody"});
            EXPECT_EQ(std::string(m_History->GetUndoStep()->GetName().GetText()), row.name);
        }
        const cTEditorExt* ext = FindEditorExt(*tank->GetModel());
        ASSERT_NE(ext, nullptr);
        EXPECT_EQ(ColourOf(tank), row.colour);
        EXPECT_EQ(ext->m_Locked, row.locked);
        EXPECT_EQ(ext->m_Hidden, row.hidden);
        EXPECT_EQ(IsSelected(tank), row.selected);
    }
}

TEST_F(EntityListStepsTest, ColoursSurviveARefillOfTheControl)
{
    cEntity* tank = Listed("tank1", "Units");
    Push(cEntityStateStep::kLock, {"tank1"});
    Platform::TreeControl other;
    // The new control is filled from the list after the lock has run, so the colour has to come
    // from the entity's state and not from the first control's item.
    m_List->AttachControl(&other, "Entities");
    EXPECT_EQ(other.GetItemColor(m_List->FindControlItem(m_List->FindItemByObject(tank))), kEntityItemColourLocked);
    // The second control is a local and dies before TearDown destroys the list, so the list has to
    // let go of it here.
    m_List->DetachControl(&other);
}

// No step runs here: the flags are set before the entity is listed, so AddEntity itself has to
// derive the colour from them.
TEST_F(EntityListStepsTest, AnEntityListedWhileLockedAndHiddenIsPinkAtOnce)
{
    cEntity* tank = MakeWith("tank1", "rod1.boxmod", tVec3(0, 0, 0));
    tRefPtr<cTEditorExt> ext = cTEditorExt::GetOrCreate(*tank->GetModel());
    ext->SetLocked(true);
    ext->SetHidden(true);
    ASSERT_TRUE(m_List->AddEntity(tank));
    EXPECT_EQ(ColourOf(tank), kEntityItemColourLockedHidden);
}

TEST_F(EntityListStepsTest, RemoveUndoBringsBackNewEntitiesUnderTheirNamesAndFoldersAndRedoRemovesThose)
{
    cEntity* a = Listed("tank1", "Units/Tanks");
    cEntity* b = Listed("truck1", "Units");
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(a->GetModel().Get())));
    // The 1 in the braces is not an element: the step later reports just the two objects added
    // below.
    tPtrArray<cObject*> objects{1};
    objects.Add(a);
    objects.Add(b);
    auto owned = std::make_unique<cRemoveStep>(m_List.get(), objects);
    // The stack takes ownership on Push; this pointer stays usable as long as the stack keeps the
    // step.
    cRemoveStep* step = owned.get();
    m_History->Push(std::move(owned));
    EXPECT_EQ(std::string(step->GetName().GetText()), "Remove");
    EXPECT_EQ(Find("tank1"), nullptr);
    EXPECT_EQ(Find("truck1"), nullptr);
    EXPECT_TRUE(m_Ctrl->GetSelection().empty());
    // The first subfolder is Units, which held the truck: removing its items empties the folder
    // but leaves it in the tree.
    EXPECT_EQ(m_List->GetRoot()->GetSubfolders()[0]->GetItems().GetCount(), 0);

    m_History->Undo();
    // The pointers a and b are stale from here on, since the undo made new entities.
    cEntity* tank = Find("tank1");
    cEntity* truck = Find("truck1");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(std::string(tank->GetEditorHierarchyPath().GetText()), "Units/Tanks");
    EXPECT_EQ(m_List->FindItemByObject(tank)->GetPath(), cString("Units/Tanks/tank1"));
    EXPECT_EQ(m_List->FindItemByObject(truck)->GetPath(), cString("Units/truck1"));
    // The step now holds the new entities in the old order, which is what lets the redo below
    // remove them.
    EXPECT_EQ(step->GetObjects(), (std::vector<cObject*>{tank, truck}));

    m_History->Redo();
    EXPECT_EQ(Find("tank1"), nullptr);
    EXPECT_EQ(Find("truck1"), nullptr);
    EXPECT_EQ(m_List->FindItemByObject(nullptr), nullptr);
    m_History->Undo();
    EXPECT_NE(Find("tank1"), nullptr);
}

// An entity destroyed elsewhere before the step runs is passed over, never written from freed memory; an
// entry that cannot be made again (its template went meanwhile) leaves its slot empty and is told once.
TEST_F(EntityListStepsTest, RemoveSkipsADestroyedObjectAndLeavesAnEmptySlotForOneThatDoesNotReadBack)
{
    // The shed gets a template of its own, so that releasing it later leaves the rock's template
    // in place.
    cEntityBase* other = m_Game->GetBaseHolder()->CreateBase("shed", "cEntityBase");
    ASSERT_NE(other, nullptr);
    cEntity* gone = Listed("tank1");
    cEntity* rock = Listed("rock7");
    cEntity* shed = other->CreateEntity(true);
    shed->SetStringID("shed1");
    ASSERT_TRUE(m_List->AddEntity(shed));
    tPtrArray<cObject*> objects{1};
    objects.Add(gone);
    objects.Add(rock);
    objects.Add(shed);
    auto owned = std::make_unique<cRemoveStep>(m_List.get(), objects);
    cRemoveStep* step = owned.get();
    // Falls between making the step and running it, so the step has to notice that its first
    // object has gone.
    m_List->RemoveObjectFromList(gone);
    m_History->Push(std::move(owned));
    EXPECT_EQ(Find("rock7"), nullptr);
    // The shed was removed by the push; without its template the undo cannot make it again.
    other->Release();
    // Cleared so that only what the undo reports is counted below.
    m_Reports.clear();

    m_History->Undo();
    const std::vector<cObject*> slots = step->GetObjects();
    // Slots keep their positions even when empty: nothing for the tank, the new rock7, nothing for
    // the shed.
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], Find("rock7"));
    EXPECT_NE(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_EQ(Find("shed1"), nullptr);
    int told = 0;
    // The message counts one object, the shed. The tank was gone before the step ran and is not
    // among the removed.
    for (const std::string& report : m_Reports)
        told += report.find("Remove: 1 of the removed objects") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1);
}

TEST_F(EntityListStepsTest, GenerateUndoRedoRestoresTheMadeEntitiesAndRemovesTheGeneratorsAgain)
{
    cEntityBase* sphere = m_Game->GetBaseHolder()->CreateBase("gensphere", "cGeneratorSphereBase");
    ASSERT_NE(sphere, nullptr);
    sphere->SetModelName("rod1.boxmod");
    auto* generator = dynamic_cast<cGeneratorEntity*>(sphere->CreateEntity(true));
    ASSERT_NE(generator, nullptr);
    generator->SetStringID("gen1");
    ASSERT_TRUE(m_List->AddEntity(generator));
    auto* info = new cGenInfo();
    info->SetBaseName("rock");
    info->SetNumber(3);
    generator->InsertInfo(info, -1);

    tPtrArray<cGeneratorEntity*> generators{1};
    generators.Add(generator);
    auto owned = std::make_unique<cGenerateStep>(generators, m_List.get());
    cGenerateStep* step = owned.get();
    m_History->Push(std::move(owned));
    ASSERT_EQ(step->GetGeneratedNames().GetCount(), 3);
    // Running the step removes the generator as well as making its three entities.
    EXPECT_EQ(Find("gen1"), nullptr);
    std::vector<cEntity*> made;
    for (const cString& name : step->GetGeneratedNames())
    {
        made.push_back(Find(name.GetText()));
        ASSERT_NE(made.back(), nullptr);
        EXPECT_NE(m_List->FindItemByObject(made.back()), nullptr);
    }

    m_History->Undo();
    ASSERT_NE(Find("gen1"), nullptr);
    EXPECT_NE(m_List->FindItemByObject(Find("gen1")), nullptr);
    // The step keeps the names after the undo, so they can be used to check that the entities have
    // gone and, after the redo, that they are back.
    for (const cString& name : step->GetGeneratedNames())
        EXPECT_EQ(Find(name.GetText()), nullptr);

    m_History->Redo();
    EXPECT_EQ(Find("gen1"), nullptr);
    for (const cString& name : step->GetGeneratedNames())
    {
        cEntity* back = Find(name.GetText());
        ASSERT_NE(back, nullptr);
        EXPECT_NE(m_List->FindItemByObject(back), nullptr);
    }
    // Restored, not generated again: no more entities of the template than before.
    int rocks = 0;
    // Counts entities of the rock template, skipping empty references. The generator comes from
    // another template and would not count; generating again in the redo could show up as more
    // than 3.
    for (const tObjectRef<cEntity>& entity : cWorld::GetCurrent()->GetRegistry()->GetEntities())
        rocks += entity.Get() != nullptr && entity->GetEntityBase() == m_Base ? 1 : 0;
    EXPECT_EQ(rocks, 3);
}

// Pushed with nothing to run, the step is still one step.
TEST_F(EntityListStepsTest, GenerateOverNoGeneratorsIsAStepThatChangesNothing)
{
    m_History->Push(std::make_unique<cGenerateStep>(tPtrArray<cGeneratorEntity*>{1}, m_List.get()));
    EXPECT_EQ(m_History->GetCount(), 1);
    m_History->Undo();
    m_History->Redo();
    EXPECT_TRUE(cWorld::GetCurrent()->GetRegistry()->IsEmpty());
}
} // namespace
} // namespace EditorTest
