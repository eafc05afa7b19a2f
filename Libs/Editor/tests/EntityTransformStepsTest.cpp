/*
 * Checks the undo steps that move, turn and scale entities. A step takes a list of entities and
 * parallel arrays, matched by index, with the new values before the old ones; turns and scalings
 * carry positions as well. Pushing a step on the stack also applies it, undo writes the old values
 * and redo the new ones. Tests therefore put the entities at the new values first, as a finished
 * drag would, and then compare both the entities' own values and the axes of their models.
 */
#include "Libs/Editor/Views/EntityTransformSteps.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Scene/TGroup.h"

namespace EditorTest
{
namespace
{
class EntityTransformStepsTest : public BoxedWorldFixture
{
protected:
    // The element type is deduced from the braces. An empty list gives nothing to deduce from, so
    // callers must then name the type, as in Values<tVec3>({}).
    template <typename T>
    static tArray<T> Values(std::initializer_list<T> values)
    {
        tArray<T> array;
        for (const T& value : values)
            array.Add(value);
        return array;
    }
    static tArray<cEntity*> List(std::initializer_list<cEntity*> entities) { return Values(entities); }
    // One axis of the model's local matrix: row 1 is read from elements 4, 5 and 6. Its length is
    // the scale along that axis and its direction shows the rotation, so tests can see that a
    // value reached the model and not just the entity.
    static tVec3 Row(cEntity& entity, int32_t row)
    {
        const tMatrix4& local = entity.GetModel()->GetLocalMatrix();
        return tVec3(local[row * 4], local[row * 4 + 1], local[row * 4 + 2]);
    }
    // A missing step gives an empty name, so a wrong stack fails the comparison instead of
    // dereferencing null.
    static std::string Name(const cUndoStep* step) { return step != nullptr ? step->GetName().GetText() : ""; }
};

TEST_F(EntityTransformStepsTest, UndoAndRedoOfAMovePutTwoEntitiesBackAndForth)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(5, 0, 0));
    cEntity* b = MakeWith("rock2", "rod1.boxmod", tVec3(6, 0, 0));
    cUndoStack history;
    // As the move mode pushes it: the entities already stand where the step puts them.
    history.Push(std::make_unique<cMoveEntityStep>(List({a, b}), Values({tVec3(5, 0, 0), tVec3(6, 0, 0)}),
                                                   Values({tVec3(0, 0, 0), tVec3(1, 0, 0)})));
    // The push applied the new position, which is where the entity already stood, so nothing
    // moves.
    EXPECT_EQ(a->GetPos(), tVec3(5, 0, 0));
    EXPECT_EQ(Name(history.GetUndoStep()), "Move entity");
    history.Undo();
    EXPECT_EQ(a->GetPos(), tVec3(0, 0, 0));
    EXPECT_EQ(b->GetPos(), tVec3(1, 0, 0));
    EXPECT_EQ(Name(history.GetRedoStep()), "Move entity");
    history.Redo();
    EXPECT_EQ(a->GetPos(), tVec3(5, 0, 0));
    EXPECT_EQ(b->GetPos(), tVec3(6, 0, 0));
}

TEST_F(EntityTransformStepsTest, UndoOfATurnAboutAnotherPivotGivesBackRotationAndPosition)
{
    // A quarter turn about z through the origin took the entity from (2, 0, 0) to (0, 2, 0).
    const tQuat quarter(0, 0, 0.70710678f, 0.70710678f);
    cEntity* rock = MakeWith("rock1", "rod1.boxmod", tVec3(0, 2, 0));
    rock->SetRot(quarter);
    cUndoStack history;
    history.Push(std::make_unique<cRotateEntityStep>(List({rock}), Values({quarter}), Values({tQuat::Identity}),
                                                     Values({tVec3(0, 2, 0)}), Values({tVec3(2, 0, 0)})));
    EXPECT_EQ(Name(history.GetUndoStep()), "Rotate entity");
    history.Undo();
    EXPECT_EQ(rock->GetPos(), tVec3(2, 0, 0));
    EXPECT_EQ(rock->GetRot(), tQuat::Identity);
    EXPECT_NEAR((Row(*rock, 0) - tVec3(1, 0, 0)).Length(), 0.0f, 1e-6f);
    history.Redo();
    EXPECT_EQ(rock->GetPos(), tVec3(0, 2, 0));
    // After the quarter turn the model's x axis lies along y. The absolute value accepts either
    // direction along it.
    EXPECT_NEAR(std::fabs(Row(*rock, 0).Dot(tVec3(0, 1, 0))), 1.0f, 1e-6f);
}

// Writes each transform call it receives.
class cLoggedEntity : public cEntity
{
public:
    explicit cLoggedEntity(std::string& log) : m_Log(log) {}
    // The overrides don't call the base class, so the entity keeps its values and only the order
    // of the calls is recorded.
    void SetRot(tQuat) override { m_Log += "rot "; }
    void SetScale(tVec3) override { m_Log += "scale "; }
    void SetPos(tVec3) override { m_Log += "pos "; }

private:
    std::string& m_Log;
};

TEST_F(EntityTransformStepsTest, ATurnOrAScalingIsAppliedBeforeThePositionBothWays)
{
    std::string log;
    cLoggedEntity* entity = new cLoggedEntity(log);
    {
        // The inner scope destroys the stack and its steps before the entity is released.
        cUndoStack history;
        history.Push(std::make_unique<cRotateEntityStep>(List({entity}), Values({tQuat::Identity}),
                                                         Values({tQuat::Identity}), Values({tVec3()}),
                                                         Values({tVec3()})));
        history.Undo();
        history.Push(std::make_unique<cScaleEntityStep>(List({entity}), Values({tVec3::One}), Values({tVec3::One}),
                                                        Values({tVec3()}), Values({tVec3()})));
        history.Undo();
    }
    // Each step writes two pairs, one when it is pushed and one when it is undone.
    EXPECT_EQ(log, "rot pos rot pos scale pos scale pos ");
    entity->Release();
}

TEST_F(EntityTransformStepsTest, UndoOfAScalingGivesBackTheOldScaleAndPlace)
{
    cEntity* rock = MakeWith("rock1", "rod1.boxmod", tVec3(3, 0, 0));
    rock->SetScale(tVec3(2, 2, 2));
    cUndoStack history;
    history.Push(std::make_unique<cScaleEntityStep>(List({rock}), Values({tVec3(2, 2, 2)}), Values({tVec3(1, 1, 1)}),
                                                    Values({tVec3(3, 0, 0)}), Values({tVec3(1, 0, 0)})));
    EXPECT_EQ(Name(history.GetUndoStep()), "Scale entity");
    history.Undo();
    EXPECT_EQ(rock->GetScale(), tVec3(1, 1, 1));
    EXPECT_NEAR(Row(*rock, 0).Length(), 1.0f, 1e-6f);
    EXPECT_EQ(rock->GetPos(), tVec3(1, 0, 0));
    history.Redo();
    // Row 1 this time, where the undo was checked on row 0: the scale is uniform, so each axis
    // should have length 2 again.
    EXPECT_NEAR(Row(*rock, 1).Length(), 2.0f, 1e-6f);
    EXPECT_EQ(rock->GetPos(), tVec3(3, 0, 0));
}

TEST_F(EntityTransformStepsTest, ADestroyedEntityIsSkippedUntilItIsMadeAgainUnderItsName)
{
    cEntity* a = MakeWith("rock1", "rod1.boxmod", tVec3(5, 0, 0));
    cEntity* b = MakeWith("rock2", "rod1.boxmod", tVec3(6, 0, 0));
    cEntity* c = MakeWith("rock3", "rod1.boxmod", tVec3(7, 0, 0));
    cUndoStack history;
    history.Push(std::make_unique<cMoveEntityStep>(List({a, b, c}),
                                                   Values({tVec3(5, 0, 0), tVec3(6, 0, 0), tVec3(7, 0, 0)}),
                                                   Values({tVec3(0, 0, 0), tVec3(1, 0, 0), tVec3(2, 0, 0)})));
    // From here b must not be used; the step has to cope with an entity that is gone.
    b->Release();
    history.Undo();
    EXPECT_EQ(a->GetPos(), tVec3(0, 0, 0));
    EXPECT_EQ(c->GetPos(), tVec3(2, 0, 0)) << "the one after the missing entity is still moved";
    history.Redo();
    // A new object under the old name, placed at neither of the step's positions. Only a step that
    // looks its entity up by name can bring it to (1, 0, 0).
    cEntity* again = MakeWith("rock2", "rod1.boxmod", tVec3(9, 9, 9));
    history.Undo();
    EXPECT_EQ(again->GetPos(), tVec3(1, 0, 0));
    EXPECT_EQ(a->GetPos(), tVec3(0, 0, 0));
}

TEST_F(EntityTransformStepsTest, AStepForNoEntitiesDoesNothingAndStillHasItsName)
{
    cEntity* rock = MakeWith("rock1", "rod1.boxmod", tVec3(5, 0, 0));
    cUndoStack history;
    history.Push(std::make_unique<cScaleEntityStep>(List({}), Values<tVec3>({}), Values<tVec3>({}),
                                                    Values<tVec3>({}), Values<tVec3>({})));
    history.Undo();
    EXPECT_EQ(Name(history.GetRedoStep()), "Scale entity");
    history.Redo();
    EXPECT_EQ(rock->GetPos(), tVec3(5, 0, 0));
}

// The lengths of the four arrays given to a rotate step for three entities. A length of 2 leaves
// the third entity without that value.
struct tShortCase
{
    const char* name;
    int32_t newRotations;
    int32_t oldRotations;
    int32_t newPositions;
    int32_t oldPositions;
};

// Three entities; the step's arrays shorter than the list in one place or another.
const tShortCase kShortCases[] = {
    {"OldPositionsShort", 3, 3, 3, 2},
    {"NewPositionsShort", 3, 3, 2, 3},
    {"OldRotationsShort", 3, 2, 3, 3},
    {"NewRotationsShort", 2, 3, 3, 3},
};

TEST_F(EntityTransformStepsTest, AnEntityWithoutAValueInEveryArrayIsLeftAloneAndNothingIsReadPastAnArray)
{
    for (const tShortCase& s : kShortCases)
    {
        SCOPED_TRACE(s.name);
        cEntity* entities[3] = {MakeWith("rock1", "rod1.boxmod", tVec3(10, 0, 0)),
                                MakeWith("rock2", "rod1.boxmod", tVec3(11, 0, 0)),
                                MakeWith("rock3", "rod1.boxmod", tVec3(12, 0, 0))};
        const tQuat turned(0, 0, 1, 0);
        tArray<tQuat> newRotations, oldRotations;
        tArray<tVec3> newPositions, oldPositions;
        for (int32_t i = 0; i < s.newRotations; ++i)
            newRotations.Add(turned);
        for (int32_t i = 0; i < s.oldRotations; ++i)
            oldRotations.Add(tQuat::Identity);
        // New positions repeat the starting places 10, 11 and 12, old ones are 0, 1 and 2, so a
        // moved entity is easy to tell from one left alone.
        for (int32_t i = 0; i < s.newPositions; ++i)
            newPositions.Add(tVec3(float(10 + i), 0, 0));
        for (int32_t i = 0; i < s.oldPositions; ++i)
            oldPositions.Add(tVec3(float(i), 0, 0));
        cUndoStack history;
        history.Push(std::make_unique<cRotateEntityStep>(List({entities[0], entities[1], entities[2]}), newRotations,
                                                         oldRotations, newPositions, oldPositions));
        history.Undo();
        EXPECT_EQ(entities[0]->GetPos(), tVec3(0, 0, 0));
        EXPECT_EQ(entities[1]->GetPos(), tVec3(1, 0, 0));
        // Undo writes only old values, yet a missing new value also excludes the entity. In
        // "NewPositionsShort" the old position (2, 0, 0) is there, and the entity still stays at
        // 12.
        EXPECT_EQ(entities[2]->GetPos(), tVec3(12, 0, 0)) << "the third entity has no value everywhere";
        EXPECT_EQ(entities[2]->GetRot(), tQuat::Identity);
        history.Redo();
        EXPECT_EQ(entities[0]->GetRot(), turned);
        // Neither the push nor the redo turned the third entity, even in the cases where it has a
        // new rotation.
        EXPECT_EQ(entities[2]->GetRot(), tQuat::Identity);
        // Released so that the next case can make its entities under the same three names.
        for (cEntity* entity : entities)
            entity->Release();
    }
}
} // namespace
} // namespace EditorTest
