// The random transform bar: its boxes among its buttons, turns about the checked axes alone, the scale
// fields' limits as they are rewritten, and undo and redo of what was drawn once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Tools/RandomTransformBar.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Framework.h"

namespace EditorTest
{
namespace
{
// Each test runs on a fresh fixture: two entities, a bar inside a real frame window and an undo
// history that starts empty.
class RandomTransformBarTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        // A failed ASSERT leaves SetUp at once; gtest then skips the test body but still runs
        // TearDown, with a and b perhaps still null.
        ASSERT_TRUE(frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768}));
        ASSERT_TRUE(bar.Create(frame));
        a = MakeWith("truck1", "rod1.boxmod", tVec3(1, 2, 3));
        b = MakeWith("truck2", "rod1.boxmod", tVec3(4, 5, 6));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the bar before the frame it was created in, the
        // world last.
        bar.DestroyWindow();
        frame.DestroyWindow();
        BoxedWorldFixture::TearDown();
    }
    // Row 0 to 2 of the entity's model: where its turn sends the axes.
    static tVec3 Row(const cEntity& entity, int32_t row)
    {
        // Rows lie one after another, four numbers each, so row 2 is read from entries 8, 9 and
        // 10. The entity must have a model.
        const tMatrix4& local = entity.GetModel()->GetLocalMatrix();
        return tVec3(local[row * 4], local[row * 4 + 1], local[row * 4 + 2]);
    }

    Platform::FrameWindow frame;
    cRandomTransformBar bar{7};
    cEntity* a = nullptr;
    cEntity* b = nullptr;
    cUndoStack history;
};

TEST_F(RandomTransformBarTest, TheBoxesStandAmongTheButtonsInTheirOrder)
{
    // 0 marks the separator at index 4, since the check below turns a separator's id into 0
    // whatever it holds.
    const std::vector<uint32_t> order = {1501, 1502, 1503, 40501, 0, 1504, 1505, 40502};
    // The count is asserted, not just expected, because the loop indexes the bar's buttons by the
    // length of this list.
    ASSERT_EQ(bar.GetButtonCount(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ((bar.GetButton(i).style & Platform::kButtonSeparator) != 0 ? 0u : bar.GetButton(i).id, order[i]) << i;
    EXPECT_EQ(bar.GetButtonRect(0).Width(), 40);
    EXPECT_EQ(bar.GetButtonRect(5).Width(), 50);
    EXPECT_EQ(bar.GetMinimumField().GetWindowText(), "1.0");
    EXPECT_EQ(bar.GetMaximumField().GetWindowText(), "2.0");
    EXPECT_FALSE(bar.IsXChecked() || bar.IsYChecked() || bar.IsZChecked());
    // Both ends of the range are allowed. The draws show that no value leaves it, not that the
    // ends are reached.
    for (int32_t draw = 0; draw < 1000; ++draw)
    {
        const int32_t r = bar.Draw();
        ASSERT_TRUE(r >= 0 && r <= kRandomTransformMax) << r;
    }
}

TEST_F(RandomTransformBarTest, OnlyZTurnsAboutZAloneAndUndoAndRedoGiveTheSameTurns)
{
    bar.RandomRotate({a, b}, history);
    EXPECT_EQ(history.GetUndoStep(), nullptr) << "no axis checked: nothing";
    // Box 2 is the z axis, as the next line confirms.
    bar.GetCheck(2).Click();
    ASSERT_TRUE(bar.IsZChecked());
    const tQuat startA = a->GetRot();
    bar.RandomRotate({a, b}, history);
    ASSERT_NE(history.GetUndoStep(), nullptr);
    EXPECT_EQ(std::string(history.GetUndoStep()->GetName().GetText()), "Random rotate entity");
    for (cEntity* entity : {a, b})
    {
        // z stays z; x turns within the ground plane.
        const tVec3 z = Row(*entity, 2);
        const tVec3 x = Row(*entity, 0);
        // A turn about x or y would tilt this row: 30 degrees about x alone would leave z.z at
        // 0.866 instead of 1.
        EXPECT_NEAR(z.z, 1.0f, 1e-5f);
        EXPECT_NEAR(x.z, 0.0f, 1e-5f);
    }
    EXPECT_EQ(a->GetPos(), tVec3(1, 2, 3));
    const tQuat turnedA = a->GetRot();
    const tQuat turnedB = b->GetRot();
    // The two count as equal when all four components match, so one that differs is enough.
    EXPECT_FALSE(turnedA.x == turnedB.x && turnedA.y == turnedB.y && turnedA.z == turnedB.z && turnedA.w == turnedB.w)
        << "each entity draws its own angle";
    history.Undo();
    // Compared without a tolerance: undo has to bring back the very rotation read before the turn.
    EXPECT_EQ(a->GetRot().x, startA.x);
    EXPECT_EQ(a->GetRot().w, startA.w);
    ASSERT_NE(history.GetRedoStep(), nullptr);
    EXPECT_EQ(std::string(history.GetRedoStep()->GetName().GetText()), "Random rotate entity");
    history.Redo();
    // Redo has to restore the angles already drawn; drawing again would give other values than
    // those saved before the undo.
    EXPECT_EQ(a->GetRot().z, turnedA.z);
    EXPECT_EQ(a->GetRot().w, turnedA.w);
    EXPECT_EQ(b->GetRot().w, turnedB.w);
}

TEST_F(RandomTransformBarTest, TheScaleFieldsAreHeldToTheirLimitsAndEachEntityGetsItsOwnUniformScale)
{
    struct Case
    {
        const char* minimum;
        const char* maximum;
        // False means that the bar pushes no step; low and high are then not read.
        bool pushed;
        const char* minimumAfter;
        const char* maximumAfter;
        double low;
        double high;
    };
    // A value outside 0.1 to 10 is replaced by the limit and its field rewritten with two
    // decimals, so 0.05 becomes "0.10" and 20 becomes "10.00". A value within the limits keeps its
    // text as typed, such as "0.5" or "2".
    const Case cases[] = {
        {"5", "2", false, "5", "2", 0, 0},           // the maximum below the minimum: nothing
        {"0.05", "0.5", true, "0.10", "0.5", 0.1, 0.5}, // below 0.1
        {"1.0", "abc", true, "1.0", "10.00", 1.0, 10.0}, // no number: the limit
        {"0", "20", true, "0.10", "10.00", 0.1, 10.0},
        {"2", "2", true, "2", "2", 2.0, 2.0},
    };
    for (const Case& c : cases)
    {
        bar.GetMinimumField().SetText(c.minimum);
        bar.GetMaximumField().SetText(c.maximum);
        // A stack of its own for each case, so that a step found on it comes from this case and
        // not from an earlier one.
        cUndoStack steps;
        bar.RandomScale({a, b}, steps);
        EXPECT_EQ(steps.GetUndoStep() != nullptr, c.pushed) << c.minimum << " " << c.maximum;
        EXPECT_EQ(bar.GetMinimumField().GetWindowText(), c.minimumAfter) << c.minimum;
        EXPECT_EQ(bar.GetMaximumField().GetWindowText(), c.maximumAfter) << c.maximum;
        if (!c.pushed)
            continue;
        EXPECT_EQ(std::string(steps.GetUndoStep()->GetName().GetText()), "Random scale entity");
        for (cEntity* entity : {a, b})
        {
            const tVec3 s = entity->GetScale();
            EXPECT_EQ(s.x, s.y);
            EXPECT_EQ(s.y, s.z);
            // The small margin covers rounding: 0.1 has no exact value as float or double.
            EXPECT_GE(s.x, float(c.low) - 1e-5f) << c.minimum;
            EXPECT_LE(s.x, float(c.high) + 1e-5f) << c.maximum;
        }
        // Undoing also returns the entities to their scale before the next case.
        steps.Undo();
        EXPECT_EQ(a->GetScale(), tVec3(1, 1, 1));
    }
    // Five characters a field: the sixth and after are not read.
    bar.SetMinScale(3.14159);
    // The setter writes two decimals, so 3.14159 shows as "3.14".
    EXPECT_EQ(bar.GetMinimumField().GetWindowText(), "3.14");
    // Six characters: the first five, "1.234", make the value and the 9 is dropped, not rounded
    // in.
    bar.GetMaximumField().SetText("1.2349");
    EXPECT_DOUBLE_EQ(bar.GetMaxScale(), 1.234);
}
} // namespace
} // namespace EditorTest
