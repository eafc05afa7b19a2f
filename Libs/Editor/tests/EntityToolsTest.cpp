#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/OverlapCheck.h"
#include "Libs/Editor/Tools/EntitySelectTool.h"
#include "Libs/Editor/Tools/EntityTransformTools.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/Ui/Cursor.h"

namespace EditorTest
{
namespace
{
// The tools on a control without a viewport: the modes' events are fired as a drag tells them, the
// selected nodes moved between them as the modes move them, and keys go through the input system.
class EntityToolsTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        m_Keyboard = new cKeyboardDevice();
        InputSystem::Get()->SetKeyboard(m_Keyboard);
        m_Ctrl = std::make_unique<cEditorCtrl>();
    }
    void TearDown() override
    {
        m_Tool.reset();
        m_Ctrl.reset();
        cOverlapCheck::Get().SetMode(0);
        InputSystem::Get()->SetKeyboard(nullptr);
        BoxedWorldFixture::TearDown();
    }
    template <typename TTool>
    TTool& Use()
    {
        auto tool = std::make_unique<TTool>(*m_Ctrl, m_History);
        TTool& made = *tool;
        m_Tool = std::move(tool);
        m_Tool->Activate();
        return made;
    }
    void SelectAll(std::initializer_list<cEntity*> entities)
    {
        for (cEntity* entity : entities)
            ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(entity->GetModel().Get())));
        m_Ctrl->FireEditorEvent(kEditorEventSelectionChanged);
    }
    static void Shift(cEntity& entity, const tVec3& by)
    {
        tMatrix4& local = entity.GetModel()->GetLocalMatrixForWriting();
        local[12] += by.x;
        local[13] += by.y;
        local[14] += by.z;
        entity.GetModel()->InvalidateTransforms();
    }

    cKeyboardDevice* m_Keyboard = nullptr;
    cUndoStack m_History;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::unique_ptr<cEntityTool> m_Tool;
};

TEST_F(EntityToolsTest, AMoveOfTwoSelectedEntitiesIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    cEntity* b = MakeWith("rock2", "rod1.boxmod", tVec3(10, 0, 0));
    cEntity* still = MakeWith("rock3", "rod1.boxmod", tVec3(-10, 0, 0));
    Use<cEntityMoveTool>();
    SelectAll({a, b});
    // Two drags of one transaction held open by Ctrl: each begins again, the first places stay.
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    Shift(*a, tVec3(3, 0, 0));
    Shift(*b, tVec3(3, 0, 0));
    m_Ctrl->FireEditorEvent(kEditorEventMoveStep);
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
    EXPECT_EQ(b->GetPosition(), tVec3(13, 2, 0));
    // A drag that went nowhere records nothing.
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    EXPECT_EQ(m_History.GetCount(), 1);
}

// An entity destroyed during the drag is left out of its step, wherever it stood in the list; the tool
// put away, the control's events reach nothing of it.
TEST_F(EntityToolsTest, AnEntityGoneDuringTheMoveIsLeftOutAndADeactivatedToolHearsNothing)
{
    cEntity* gone = MakeWith("rock1", "rod1.boxmod", tVec3(10, 0, 0));
    cEntity* a = MakeWith("rock2", "rod1.boxmod", tVec3(0, 0, 0));
    Use<cEntityMoveTool>();
    SelectAll({gone, a});
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    Shift(*a, tVec3(1, 0, 0));
    gone->Destroy();
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    ASSERT_EQ(m_History.GetCount(), 1);
    m_History.Undo();
    EXPECT_EQ(a->GetPosition(), tVec3(0, 0, 0));
    m_Tool->Deactivate();
    m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
    Shift(*a, tVec3(1, 0, 0));
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    // Nothing was pushed over the undone step.
    EXPECT_EQ(m_History.GetUndoStep(), nullptr);
    EXPECT_NE(m_History.GetRedoStep(), nullptr);
}

// An entity gone in the middle of a select tool's drag is left out of its step, and every other entity
// keeps its own start place and rotation in it (the values are not paired by place in a shrunk list).
TEST_F(EntityToolsTest, AnEntityGoneDuringASelectToolsDragLeavesTheOthersTheirOwnValues)
{
    const tQuat turned = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.5f);
    for (const int32_t state : {int32_t(cEntitySelectTool::kMoveHorizontal), int32_t(cEntitySelectTool::kTurnAboutZ)})
    {
        SCOPED_TRACE(state);
        cEntity* gone = MakeWith("gone1", "rod1.boxmod", tVec3(10, 0, 0));
        cEntity* kept = MakeWith("kept1", "rod1.boxmod", tVec3(0, 0, 0));
        cEntitySelectTool& select = Use<cEntitySelectTool>();
        SelectAll({gone, kept});
        select.SetDragState(state);
        gone->Destroy();
        // What the drag did to the entity that stayed.
        if (state == cEntitySelectTool::kMoveHorizontal)
            Shift(*kept, tVec3(1, 0, 0));
        else
            kept->SetRot(turned);
        select.SetDragState(cEntitySelectTool::kIdle);
        EXPECT_EQ(kept->GetPosition(), state == cEntitySelectTool::kMoveHorizontal ? tVec3(1, 0, 0) : tVec3(0, 0, 0));
        EXPECT_EQ(kept->GetRot(), state == cEntitySelectTool::kTurnAboutZ ? turned : tQuat::Identity);
        m_History.Undo();
        EXPECT_EQ(kept->GetPosition(), tVec3(0, 0, 0));
        EXPECT_EQ(kept->GetRot(), tQuat::Identity);
        m_History.Redo();
        EXPECT_EQ(kept->GetPosition(), state == cEntitySelectTool::kMoveHorizontal ? tVec3(1, 0, 0) : tVec3(0, 0, 0));
        EXPECT_EQ(kept->GetRot(), state == cEntitySelectTool::kTurnAboutZ ? turned : tQuat::Identity);
        m_Tool.reset();
        m_Ctrl->ClearSelection();
        kept->Destroy();
    }
}

// A move ending on a taken place: refused only while the checker refuses (mode 2), all entities back and
// nothing recorded; in any other mode the move is a step.
TEST_F(EntityToolsTest, AMoveEndingOnATakenPlaceIsUndoneAtOnceOnlyWhileTheCheckerRefuses)
{
    struct tCase
    {
        int32_t mode;
        bool kept;
    };
    for (const tCase& c : {tCase{2, false}, tCase{1, true}, tCase{0, true}})
    {
        SCOPED_TRACE(c.mode);
        const int32_t before = m_History.GetCount();
        const std::string suffix = std::to_string(c.mode);
        cEntity* a = MakeWith(("a" + suffix).c_str(), "rod1.boxmod", tVec3(0, 100.0f * float(c.mode), 0));
        cEntity* b = MakeWith(("b" + suffix).c_str(), "rod1.boxmod", tVec3(40, 100.0f * float(c.mode), 0));
        MakeWith(("c" + suffix).c_str(), "rod1.boxmod", tVec3(20, 100.0f * float(c.mode), 0));
        m_Ctrl->ClearSelection();
        Use<cEntityMoveTool>();
        SelectAll({a, b});
        cOverlapCheck::Get().SetMode(c.mode);
        const tVec3 aFrom = a->GetPosition();
        const tVec3 bFrom = b->GetPosition();
        m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
        // Only b lands on c; a lands on free ground.
        Shift(*a, tVec3(-5, 0, 0));
        Shift(*b, tVec3(-20, 0, 0));
        m_Ctrl->FireEditorEvent(kEditorEventMoveStep);
        m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
        EXPECT_EQ(m_History.GetCount() - before, c.kept ? 1 : 0);
        EXPECT_EQ(a->GetPosition(), c.kept ? aFrom + tVec3(-5, 0, 0) : aFrom);
        EXPECT_EQ(b->GetPosition(), c.kept ? bFrom + tVec3(-20, 0, 0) : bFrom);
        cOverlapCheck::Get().SetMode(0);
    }
}

TEST_F(EntityToolsTest, TheScaleFactorIsTheFirstAxisThatChangedAndAZeroOldAxisCountsAsUnchanged)
{
    struct tCase
    {
        tVec3 now;
        tVec3 old;
        float factor;
    };
    for (const tCase& c : {tCase{tVec3(2, 1, 1), tVec3(1, 1, 1), 2.0f}, tCase{tVec3(1, 3, 6), tVec3(1, 1, 2), 3.0f},
                           tCase{tVec3(1, 1, 4), tVec3(1, 1, 2), 2.0f}, tCase{tVec3(1, 1, 1), tVec3(1, 1, 1), 1.0f},
                           tCase{tVec3(5, 1, 1), tVec3(0, 1, 1), 1.0f}, tCase{tVec3(5, 2, 1), tVec3(0, 1, 1), 2.0f},
                           tCase{tVec3(5, 5, 5), tVec3(0, 0, 0), 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.now.x << " " << c.now.y << " " << c.now.z << " over " << c.old.x << " "
                                        << c.old.y << " " << c.old.z);
        const float factor = cEntityScaleTool::ScaleFactor(c.now, c.old);
        EXPECT_TRUE(std::isfinite(factor));
        EXPECT_FLOAT_EQ(factor, c.factor);
    }
}

// Scaling and turning by the modes: the tools record the nodes' axes as the entities' own values, one step
// a drag; with nothing listed the scale tool is never entered.
TEST_F(EntityToolsTest, ScaleAndRotateDragsAreStepsOfTheEntitiesOwnValues)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(5, 0, 0));
    cEntityScaleTool& scale = Use<cEntityScaleTool>();
    EXPECT_FALSE(scale.CanEnterWorkingMode());
    SelectAll({a});
    EXPECT_TRUE(scale.CanEnterWorkingMode());
    m_Ctrl->FireEditorEvent(kEditorEventScaleBegin);
    tMatrix4& local = a->GetModel()->GetLocalMatrixForWriting();
    local[0] *= 2.0f;
    local[5] *= 3.0f;
    a->GetModel()->InvalidateTransforms();
    m_Ctrl->FireEditorEvent(kEditorEventScaleStep);
    m_Ctrl->FireEditorEvent(kEditorEventScaleEnd);
    ASSERT_EQ(m_History.GetCount(), 1);
    EXPECT_EQ(m_History.GetStep(0)->GetName(), cString("Scale entity"));
    EXPECT_EQ(a->GetScale(), tVec3(2, 3, 1));
    m_History.Undo();
    EXPECT_EQ(a->GetScale(), tVec3(1, 1, 1));

    Use<cEntityRotateTool>();
    m_Ctrl->FireEditorEvent(kEditorEventRotateBegin);
    const tQuat quarter = tQuat::FromAxisAngle(0, 0, 1, 1.5707964f);
    a->SetRot(quarter);
    m_Ctrl->FireEditorEvent(kEditorEventRotateEnd);
    ASSERT_EQ(m_History.GetCount(), 1);
    EXPECT_EQ(m_History.GetStep(0)->GetName(), cString("Rotate entity"));
    m_History.Undo();
    EXPECT_NEAR(std::fabs(a->GetRot().w), 1.0f, 1e-5f);
    EXPECT_EQ(a->GetPosition(), tVec3(5, 0, 0));
    m_History.Redo();
    EXPECT_NEAR(std::fabs(a->GetRot().Dot(quarter)), 1.0f, 1e-5f);
}

// The keys of the tool base, from the idle place mode: what each does to the control's mode and the
// commands it runs.
TEST_F(EntityToolsTest, KeysOfTheToolBaseSwitchModesAndRunTheDeleteCommand)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    std::vector<int32_t> commands;
    std::vector<size_t> listed;
    cEntityMoveTool& move = Use<cEntityMoveTool>();
    move.SetHost(tEntityToolHost{nullptr,
                                 [&](const char* key, int32_t virtualKey, const std::vector<cEntity*>& entities) {
                                     EXPECT_STREQ(key, "EDITOR_APP");
                                     commands.push_back(virtualKey);
                                     listed.push_back(entities.size());
                                 },
                                 nullptr});
    SelectAll({a});
    struct tCase
    {
        int32_t key;
        int32_t modeWhileHeld;
        int32_t modeAfter;
        int32_t command;
    };
    for (const tCase& c : {tCase{kKeyLeftCtrl, kEditorModeMove, kEditorModePlace, -1},
                           tCase{kKeySpace, kEditorModeViewMove, kEditorModePlace, -1},
                           tCase{kKeyDelete, kEditorModePlace, kEditorModePlace, 46},
                           tCase{kKeyRightCtrl, kEditorModePlace, kEditorModePlace, -1}})
    {
        SCOPED_TRACE(c.key);
        commands.clear();
        ASSERT_EQ(m_Ctrl->GetModeIndex(), kEditorModePlace);
        m_Keyboard->KeyDown(c.key);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), c.modeWhileHeld);
        m_Keyboard->KeyUp(c.key);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), c.modeAfter);
        EXPECT_EQ(commands, c.command < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.command});
    }
    EXPECT_EQ(listed, std::vector<size_t>{1});
    // Enter's command on a double-click.
    commands.clear();
    m_Ctrl->FireEditorEvent(kEditorEventPlaceLeftDoubleClick);
    EXPECT_EQ(commands, std::vector<int32_t>{13});
}

// A press handed over by the place mode: off the selection (nothing picked here) or with Shift it goes to
// the select mode; with Space held nothing is handed over; the finish goes back to the place mode.
TEST_F(EntityToolsTest, APressOffTheSelectionOrWithShiftGoesToSelectingAndSpaceHandsNothingOver)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    Use<cEntityMoveTool>();
    SelectAll({a});
    struct tCase
    {
        int32_t held;
        int32_t mode;
    };
    for (const tCase& c : {tCase{kKeyNone, kEditorModeSelect}, tCase{kKeyLeftShift, kEditorModeSelect},
                           tCase{kKeySpace, kEditorModeViewMove}})
    {
        SCOPED_TRACE(c.held);
        if (c.held != kKeyNone)
            m_Keyboard->KeyDown(c.held);
        m_Ctrl->FireEditorEvent(kEditorEventPlacePress);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), c.mode);
        // Space held keeps the camera mode through the finish.
        m_Ctrl->FireEditorEvent(kEditorEventModeFinished);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), c.held == kKeySpace ? kEditorModeViewMove : kEditorModePlace);
        if (c.held != kKeyNone)
            m_Keyboard->KeyUp(c.held);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), kEditorModePlace);
    }
    // A selected node no entity owns leaves the selection when the selection changes.
    tRefPtr<cTGroup> orphan = new cTGroup();
    m_Ctrl->m_SelectionLocked = false;
    if (m_Ctrl->Select(tRefPtr<cTNode>(orphan.Get())))
    {
        m_Ctrl->FireEditorEvent(kEditorEventSelectionChanged);
        EXPECT_EQ(m_Ctrl->GetSelection().size(), 1u);
    }
    EXPECT_EQ(m_Tool->GetSelectedEntities().size(), 1u);
}

// The select tool's own drags, entered by their states: a click is a step that changes nothing, a turn
// within the dead zone turns nothing and is still a step, and deactivation ends a running drag with its
// step. During a drag the control sits in mode none.
TEST_F(EntityToolsTest, SelectToolDragsEndInOneStepEachAlsoWhenTheToolIsPutAway)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(2, 3, 4));
    cEntitySelectTool& select = Use<cEntitySelectTool>();
    SelectAll({a});
    struct tCase
    {
        int32_t state;
        bool deactivate;
        const char* step;
    };
    for (const tCase& c : {tCase{cEntitySelectTool::kMoveHorizontal, false, "Move entity"},
                           tCase{cEntitySelectTool::kMoveVertical, false, "Move entity"},
                           tCase{cEntitySelectTool::kTurnAboutZ, false, "Rotate entity"},
                           tCase{cEntitySelectTool::kTurnAboutY, true, "Rotate entity"}})
    {
        SCOPED_TRACE(c.state);
        const int32_t before = m_History.GetCount();
        select.SetDragState(c.state);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), kEditorModeNone);
        select.OnMouseMoved();
        if (c.deactivate)
        {
            select.Deactivate();
            select.Activate();
        }
        else
            select.SetDragState(cEntitySelectTool::kIdle);
        EXPECT_EQ(select.GetDragState(), cEntitySelectTool::kIdle);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), kEditorModePlace);
        ASSERT_EQ(m_History.GetCount() - before, 1);
        EXPECT_EQ(m_History.GetStep(before)->GetName(), cString(c.step));
        EXPECT_EQ(a->GetPosition(), tVec3(2, 3, 4));
        EXPECT_EQ(a->GetRot(), tQuat::Identity);
    }
}
// Each drag state shows its own cursor, the arrow where it has none; putting the tool away gives back the
// cursor that was current before it came.
TEST_F(EntityToolsTest, SelectToolShowsEachDragStatesCursorAndGivesBackTheOneItFound)
{
    Platform::Cursors& cursors = Platform::GetCursors();
    const Platform::CursorId before = cursors.Cross();
    cursors.Set(before);
    MakeWith("rock1", "rod1.boxmod", tVec3(2, 3, 4));
    cEntitySelectTool& select = Use<cEntitySelectTool>();
    EXPECT_EQ(cursors.Get(), cursors.Arrow());
    const Platform::CursorId turning = cursors.No();
    select.SetStateCursor(cEntitySelectTool::kTurnAboutZ, turning);
    select.SetDragState(cEntitySelectTool::kTurnAboutZ);
    EXPECT_EQ(cursors.Get(), turning);
    select.SetDragState(cEntitySelectTool::kMoveHorizontal);
    EXPECT_EQ(cursors.Get(), cursors.Arrow());
    select.SetDragState(cEntitySelectTool::kTurnAboutZ);
    select.Deactivate();
    EXPECT_EQ(cursors.Get(), before);
    cursors.Reset();
}
} // namespace
} // namespace EditorTest
