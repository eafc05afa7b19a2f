/*
 * Checks how the move mode's events, fired on the editor control, become undo steps through the
 * seam. The tests play the mode's part: they fire begin, step and end events and shift the nodes
 * in between. What counts is where the entities stood at the first begin and where they stand at
 * the end, and a drag with a change between the two becomes a single step.
 */
#include "Libs/Editor/Frame/EntityMoveSeam.h"

#include <gtest/gtest.h>
#include <memory>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Scene/TGroup.h"

namespace EditorTest
{
namespace
{
// The move mode's events as a drag tells them, the selected nodes moved between them as the mode moves
// them.
class EntityMoveSeamTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        m_Ctrl = std::make_unique<cEditorCtrl>();
        m_Seam = std::make_unique<cEntityMoveSeam>(*m_Ctrl, m_History);
    }
    void TearDown() override
    {
        // The seam was made with a reference to the control and listens to its events, so it goes
        // first.
        m_Seam.reset();
        m_Ctrl.reset();
        BoxedWorldFixture::TearDown();
    }
    // Adds to the translation, elements 12 to 14 of the node's local matrix, without going through
    // the entity. Writing the matrix directly needs the invalidation afterwards, or transforms
    // derived from it could stay at the old place.
    static void Shift(cEntity& entity, const tVec3& by)
    {
        tMatrix4& local = entity.GetModel()->GetLocalMatrixForWriting();
        local[12] += by.x;
        local[13] += by.y;
        local[14] += by.z;
        entity.GetModel()->InvalidateTransforms();
    }

    cUndoStack m_History;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::unique_ptr<cEntityMoveSeam> m_Seam;
};

TEST_F(EntityMoveSeamTest, ADragOfTwoSelectedEntitiesIsOneUndoableStepFromTheirFirstPlaces)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    cEntity* b = MakeWith("rock2", "rod1.boxmod", tVec3(10, 0, 0));
    cEntity* still = MakeWith("rock3", "rod1.boxmod", tVec3(-10, 0, 0));
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(a->GetModel().Get())));
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(b->GetModel().Get())));
    // Two drags of one transaction held open by Ctrl: each begins again.
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    Shift(*a, tVec3(3, 0, 0));
    Shift(*b, tVec3(3, 0, 0));
    m_Ctrl->FireEditorEvent(kEditorEventMoveStep);
    // A second begin without an end must not replace the places noted at the first. If it did, the
    // undo below would bring rock1 back to (3, 0, 0) instead of (0, 0, 0).
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    Shift(*a, tVec3(0, 2, 0));
    Shift(*b, tVec3(0, 2, 0));
    m_Ctrl->FireEditorEvent(kEditorEventMoveStep);
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    ASSERT_EQ(m_History.GetCount(), 1);
    EXPECT_EQ(m_History.GetStep(0)->GetName(), cString("Move entity"));
    EXPECT_EQ(a->GetPosition(), tVec3(3, 2, 0));
    m_History.Undo();
    EXPECT_EQ(a->GetPosition(), tVec3(0, 0, 0));
    EXPECT_EQ(b->GetPosition(), tVec3(10, 0, 0));
    EXPECT_EQ(still->GetPosition(), tVec3(-10, 0, 0));
    m_History.Redo();
    // Both shifts come back in one redo: (10, 0, 0) plus (3, 0, 0) plus (0, 2, 0).
    EXPECT_EQ(b->GetPosition(), tVec3(13, 2, 0));
    // A drag that went nowhere records nothing.
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    EXPECT_EQ(m_History.GetCount(), 1);
}

// An entity destroyed during the drag is left out of its step; the seam gone, the control's events reach
// nothing of it.
TEST_F(EntityMoveSeamTest, AnEntityGoneDuringTheDragIsLeftOutAndTheSeamLeavesTheControlsList)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    cEntity* gone = MakeWith("rock2", "rod1.boxmod", tVec3(10, 0, 0));
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(a->GetModel().Get())));
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(gone->GetModel().Get())));
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    Shift(*a, tVec3(1, 0, 0));
    // The entity was selected when the drag began, so the seam has to cope with its absence when
    // the end event builds the step.
    gone->Destroy();
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    ASSERT_EQ(m_History.GetCount(), 1);
    m_History.Undo();
    EXPECT_EQ(a->GetPosition(), tVec3(0, 0, 0));
    m_Seam.reset();
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    EXPECT_EQ(m_History.GetCount(), 1);
}
} // namespace
} // namespace EditorTest
