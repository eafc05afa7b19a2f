/*
 * Checks the batch that gathers coloured lines for the screen and for the world, copies them into
 * line models and submits those for drawing. The two sets are kept apart, each with positions,
 * colours and index records. Lines are added first, Flush then copies both sets into their models,
 * and the draw calls submit a model only if there are lines for it. Clear empties the sets for the
 * next frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Engine/tests/CollisionTestSupport.h"
#include "Libs/Scene/TMaterial.h"

namespace CollisionTest
{
namespace
{
class LineBatchTest : public SceneFixture
{
protected:
    // Matches both the call's name and its target, so submissions of other models do not count.
    int CountSubmitted(const cTModel* model) const
    {
        const auto& calls = m_Render.GetCalls();
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto& call) {
            return call.name == "SubmitModel" && call.target == model;
        }));
    }

    // The first set record of a line model carries its counts; triangleCount is the number of
    // lines there.
    static const tTriangleSet& PrimitiveRecord(const cTModel& model)
    {
        return model.m_TriangleSets->GetElements()[0];
    }

    // A line is stored in a triangle's index record: the first two indices are its ends and the
    // third stays 0.
    static void ExpectLine(const tTriangleIndices& line, uint16_t a, uint16_t b)
    {
        EXPECT_EQ(line.vertex[0], a);
        EXPECT_EQ(line.vertex[1], b);
        EXPECT_EQ(line.vertex[2], 0);
    }
};

TEST_F(LineBatchTest, ScreenLinesGoFromTheUnitSquareToViewCoordinates)
{
    cLineBatch batch;
    // x becomes 2x - 1 and y becomes 1 - 2y, since y runs down on the screen and up in the view; z
    // is 1. So (0.5, 0.25) becomes (0, 0.5, 1) and (0.75, 0.5) becomes (0.5, 0, 1).
    batch.AddScreenLine(tVec2(0, 0), tVec2(1, 1), 0xFF0000FFu, 0xFF00FF00u);
    batch.AddScreenLine(tVec2(0.5f, 0.25f), tVec2(0.75f, 0.5f), 1, 2);

    const cLineBatch::tLineSet& set = batch.GetScreenSet();
    ASSERT_EQ(set.positions.GetCount(), 4);
    ExpectVecNear(set.positions[0], tVec3(-1, 1, 1));
    ExpectVecNear(set.positions[1], tVec3(1, -1, 1));
    ExpectVecNear(set.positions[2], tVec3(0, 0.5f, 1));
    ExpectVecNear(set.positions[3], tVec3(0.5f, 0, 1));
    EXPECT_EQ(set.colors[0], 0xFF0000FFu);
    EXPECT_EQ(set.colors[1], 0xFF00FF00u);
    ASSERT_EQ(set.lines.GetCount(), 2);
    ExpectLine(set.lines[0], 0, 1);
    // Added lines share no positions: the second line uses 2 and 3.
    ExpectLine(set.lines[1], 2, 3);
    EXPECT_TRUE(batch.GetWorldSet().positions.IsEmpty());
}

TEST_F(LineBatchTest, WorldLinesAndStripsKeepTheirPositions)
{
    cLineBatch batch;
    // On an empty set a continued line only begins the strip: no record with index -1.
    batch.ContinueWorldLine(tVec3(1, 2, 3), 5);
    const cLineBatch::tLineSet& set = batch.GetWorldSet();
    EXPECT_EQ(set.positions.GetCount(), 1);
    EXPECT_EQ(set.lines.GetCount(), 0);

    // A continued line runs from the last position in the set, even if AddWorldLine put it there.
    // Here positions 0 and 1 make the first line, 2 and 3 the added one, and the last call adds
    // only position 4 and joins it to 3.
    batch.ContinueWorldLine(tVec3(4, 5, 6), 6);
    batch.AddWorldLine(tVec3(7, 8, 9), tVec3(-1, -2, -3), 7, 8);
    batch.ContinueWorldLine(tVec3(0, 0, 0), 9);
    ASSERT_EQ(set.lines.GetCount(), 3);
    ExpectLine(set.lines[0], 0, 1);
    ExpectLine(set.lines[1], 2, 3);
    ExpectLine(set.lines[2], 3, 4);
    ExpectVecNear(set.positions[3], tVec3(-1, -2, -3));
    EXPECT_EQ(set.colors[4], 9u);

    batch.Clear();
    EXPECT_TRUE(set.positions.IsEmpty());
    EXPECT_TRUE(set.colors.IsEmpty());
    EXPECT_TRUE(set.lines.IsEmpty());
}

TEST_F(LineBatchTest, ASetTakesNoLineBeyondItsLimit)
{
    cLineBatch batch;
    // The loop runs kMaxLines + 2 times, but a set takes kMaxLines + 1 lines, so the last round is
    // refused in both sets.
    for (int32_t i = 0; i < cLineBatch::kMaxLines + 2; ++i)
    {
        batch.AddScreenLine(tVec2(0, 0), tVec2(1, 1), 0, 0);
        batch.AddWorldLine(tVec3(0, 0, 0), tVec3(1, 1, 1), 0, 0);
    }
    EXPECT_EQ(batch.GetScreenSet().lines.GetCount(), cLineBatch::kMaxLines + 1);
    EXPECT_EQ(batch.GetScreenSet().positions.GetCount(), 2 * (cLineBatch::kMaxLines + 1));
    EXPECT_EQ(batch.GetWorldSet().lines.GetCount(), cLineBatch::kMaxLines + 1);
    // A refused continued line must not leave its position behind either, or the positions would
    // outgrow the lines.
    batch.ContinueWorldLine(tVec3(2, 2, 2), 0);
    EXPECT_EQ(batch.GetWorldSet().lines.GetCount(), cLineBatch::kMaxLines + 1);
    EXPECT_EQ(batch.GetWorldSet().positions.GetCount(), 2 * (cLineBatch::kMaxLines + 1));
}

TEST_F(LineBatchTest, FlushCopiesTheSetsIntoLineModelsThatGrowAsNeeded)
{
    cLineBatch batch;
    // Holding a reference keeps the first model alive, so a new model cannot turn up at the same
    // address and spoil the comparison after the flush.
    const tRefPtr<cTModel> firstModel = batch.GetWorldModel();
    ASSERT_TRUE(firstModel);
    EXPECT_EQ(GetPrimitiveKind(*firstModel), kPrimitiveLineList);
    EXPECT_EQ(PrimitiveRecord(*firstModel).triangleCount, 0u);
    ASSERT_TRUE(batch.GetMaterial());
    EXPECT_STREQ(batch.GetMaterial()->GetName().GetText(), "FONT.MAT");

    batch.AddWorldLine(tVec3(1, 2, 3), tVec3(4, 5, 6), 0x11u, 0x22u);
    batch.ContinueWorldLine(tVec3(7, 8, 9), 0x33u);
    batch.Flush();

    // Taken after Flush, which replaced the empty first model by one with room for the lines.
    const cTModel& model = *batch.GetWorldModel();
    EXPECT_NE(&model, firstModel.Get());
    EXPECT_EQ(GetPrimitiveKind(model), kPrimitiveLineList);
    ASSERT_EQ(model.m_Materials.GetCount(), 1);
    // A replacement model must get the batch's material again.
    EXPECT_EQ(model.m_Materials[0], batch.GetMaterial().Get());
    const tVec3* positions = model.m_Streams.GetPositions(0)->GetElements();
    const tColor* colors = model.m_Streams.GetColors(0)->GetElements();
    const tTriangleIndices* lines = model.m_Triangles->GetElements();
    ASSERT_NE(positions, nullptr);
    ASSERT_NE(colors, nullptr);
    ASSERT_NE(lines, nullptr);
    ExpectVecNear(positions[2], tVec3(7, 8, 9));
    EXPECT_EQ(colors[1], 0x22u);
    ExpectLine(lines[1], 1, 2);
    // Two joined lines share their middle position: three vertices, two lines.
    EXPECT_EQ(PrimitiveRecord(model).vertexCount, 3u);
    EXPECT_EQ(PrimitiveRecord(model).triangleCount, 2u);

    // Fewer lines the next frame: the model stays and its record shrinks.
    batch.Clear();
    batch.AddWorldLine(tVec3(0, 0, 0), tVec3(1, 0, 0), 0, 0);
    batch.Flush();
    // The same model serves again because its buffers are large enough; the counts in its record
    // tell how much of them is in use.
    EXPECT_EQ(batch.GetWorldModel().Get(), &model);
    EXPECT_EQ(PrimitiveRecord(model).vertexCount, 2u);
    EXPECT_EQ(PrimitiveRecord(model).triangleCount, 1u);
}

TEST_F(LineBatchTest, OnlySetsWithLinesAreDrawn)
{
    cLineBatch batch;
    batch.AddWorldLine(tVec3(0, 0, 0), tVec3(1, 0, 0), 0, 0);
    batch.Flush();
    // Forgets the calls made up to here, so that only the two draws below are counted.
    m_Render.ClearCalls();
    batch.DrawWorldLines();
    batch.DrawScreenLines();
    EXPECT_EQ(CountSubmitted(batch.GetWorldModel().Get()), 1);
    EXPECT_EQ(CountSubmitted(batch.GetScreenModel().Get()), 0);

    // Flushed empty: nothing is submitted.
    batch.Clear();
    // The set is empty, but the model from the previous flush still exists, so the draw must go by
    // the number of lines and not by the model's presence.
    batch.Flush();
    m_Render.ClearCalls();
    batch.DrawWorldLines();
    EXPECT_EQ(CountSubmitted(batch.GetWorldModel().Get()), 0);
}
} // namespace
} // namespace CollisionTest
