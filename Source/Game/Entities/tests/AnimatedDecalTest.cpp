// Animated decals: the envelopes, a single play that ends the decal, loops, and the scale floor. Ambient
// sound entities: their two range circles in the level editor and the range test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Engine/tests/CollisionTestSupport.h"
#include "Source/Game/Entities/AmbientSoundEntity.h"
#include "Source/Game/Entities/AnimatedDecal.h"
#include "Source/Game/Entities/AreaWorld.h"

namespace
{
// One decal in a world of its own. The world owns it through Owned and also lists it in Entities,
// the list by which the tests see whether it still exists.
class AnimatedDecals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cAreaWorld::SetCurrent(&m_World);
        m_World.Owned.push_back(std::make_unique<cAnimatedDecal>());
        m_Decal = static_cast<cAnimatedDecal*>(m_World.Owned.back().get());
        m_World.Entities.push_back(m_Decal);
        // A random start rotation would make the angle check of the default timeline unrepeatable.
        m_Base.SetRandomRot(false);
    }
    void TearDown() override { cAreaWorld::SetCurrent(nullptr); }
    // Tests change m_Base before they call this, since the decal gets its settings here. Later
    // changes go to the decal itself.
    void Begin()
    {
        m_Decal->SetEntityBase(&m_Base);
        m_Decal->Activate();
    }
    // One update dt seconds of "GameLogic" after the last; false once the decal is gone.
    bool Advance(float dt)
    {
        // The update is told that the time is 0 and the last one was at -dt, so it sees dt seconds
        // pass. Calls add up: 0.5 and then 1.0 bring the animation to 1.5.
        m_Decal->SetLastTime(-dt);
        m_Decal->UpdateAnimation(0.0f);
        return !m_World.Entities.empty();
    }
    // Opacity is the top byte of the colour, so one half can only be 127 or 128 of 255, which is
    // off by about 0.002. The tolerance of 0.003 in the tests allows for that.
    float Alpha() const { return float(m_Decal->GetTintColor(1) >> 24) / 255.0f; }

    cAreaWorld m_World;
    cAnimatedDecalBase m_Base;
    cAnimatedDecal* m_Decal = nullptr;
};
} // namespace

TEST(DecalEnvelope, RisesHoldsFallsAndRestsAtTheMaximumOnlyWithASecondTime)
{
    struct Case
    {
        float t, time1, time2, time3, off, value;
    };
    // The maximum is 2. With times 1, 2, 3 the value rises to 1.0 at t = 0.5, is full at 1, and
    // has fallen to 2 * (3 - 2.5) = 1.0 at 2.5. At 3 it is back at the maximum, but with a second
    // time of 0 it rests at the off value instead. The last row has a fall of no length, which
    // must not divide by zero.
    const Case cases[] = {
        {0.0f, 1, 2, 3, 0, 0.0f}, {0.5f, 1, 2, 3, 0, 1.0f}, {1.0f, 1, 2, 3, 0, 2.0f}, {2.5f, 1, 2, 3, 0, 1.0f},
        {3.0f, 1, 2, 3, 0, 2.0f}, {9.0f, 1, 0, 3, 0, 0.0f}, {9.0f, 1, 0, 3, 1, 1.0f}, {0.5f, 0, 0, 0, 0, 0.0f},
        {0.5f, 0, 2, 0, 0, 2.0f}, {2.0f, 1, 2, 2, 0, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.time1 << c.time2 << c.time3);
        EXPECT_FLOAT_EQ(DecalEnvelopeValue(c.t, 2.0f, c.time1, c.time2, c.time3, c.off), c.value);
    }
}

// The steps reach t = 0.5, 1.5, 2.5, 3.0 and 3.1: rising, holding, falling, the last moment alive
// and the end.
TEST_F(AnimatedDecals, TheDefaultTimelineFadesInAndOutAndEndsAtTheFirstUpdateAfterThreeSeconds)
{
    Begin();
    EXPECT_EQ(m_Decal->GetScale().x, 0.05f) << "the scale never falls below the floor";
    EXPECT_EQ(Alpha(), 0.0f);
    ASSERT_TRUE(Advance(0.5f));
    EXPECT_NEAR(Alpha(), 0.5f, 0.003f);
    EXPECT_NEAR(m_Decal->GetScale().x, 0.5f, 1e-6f);
    // The absolute value leaves the direction of the turn open.
    EXPECT_NEAR(std::fabs(m_Decal->GetAngle()), 0.5f, 1e-5f) << "half a second at 1 rad/s";
    ASSERT_TRUE(Advance(1.0f));
    EXPECT_EQ(Alpha(), 1.0f);
    ASSERT_TRUE(Advance(1.0f));
    EXPECT_NEAR(Alpha(), 0.5f, 0.003f);
    ASSERT_TRUE(Advance(0.5f)) << "t = 3 is not past the end";
    EXPECT_FALSE(Advance(0.1f));
}

TEST_F(AnimatedDecals, OpacityTimesOfZeroKeepTheDecalInvisible)
{
    m_Base.SetAlphaTime1(0.0f);
    m_Base.SetAlphaTime2(0.0f);
    m_Base.SetAlphaTime3(0.0f);
    // The eight steps add up to 4 seconds, and a decal that plays once would be gone after 3. The
    // loop of 5 seconds keeps it alive and does not wrap within the test.
    m_Base.SetLoopTime(5.0f);
    Begin();
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(m_Decal->GetTintColor(1), 0x00FFFFFFu);
        ASSERT_TRUE(Advance(0.5f));
    }
}

TEST_F(AnimatedDecals, ALoopHoldsTheRestValuesUntilItsTimeIsExceededAndThenRisesAgain)
{
    m_Base.SetLoopTime(4.0f);
    Begin();
    // 3.5 lies after the third time and before the loop's end, so opacity and scale rest at their
    // maximum although the fade out has finished.
    ASSERT_TRUE(Advance(3.5f));
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(m_Decal->GetScale().x, 1.0f);
    ASSERT_TRUE(Advance(0.5f));
    EXPECT_EQ(m_Decal->GetAnimationTime(), 4.0f) << "exactly the loop time is not wrapped";
    ASSERT_TRUE(Advance(0.5f));
    EXPECT_NEAR(m_Decal->GetAnimationTime(), 0.5f, 1e-6f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.003f);
    // A long jump wraps by the remainder.
    ASSERT_TRUE(Advance(40.25f));
    // 0.5 + 40.25 = 40.75, and ten loops of 4 seconds leave 0.75.
    EXPECT_NEAR(m_Decal->GetAnimationTime(), 0.75f, 1e-4f);
}

TEST_F(AnimatedDecals, ANegativeOrTinyLoopTimeNeverLoopsForever)
{
    // Taking off one loop at a time would never finish here: 1e6 - 1e-30 is still 1e6 in a float.
    // The remainder is found in one step and is no larger than the loop time.
    m_Base.SetLoopTime(1e-30f);
    Begin();
    ASSERT_TRUE(Advance(1.0e6f));
    EXPECT_LE(m_Decal->GetAnimationTime(), 1e-30f);

    m_Decal->SetLoopTime(-2.0f);
    // The earlier update left the time at a remainder, so the timeline is set back. It then
    // reaches 2, still alive, and 4, past the end at 3.
    m_Decal->SetAnimationTime(0.0f);
    ASSERT_TRUE(Advance(2.0f));
    EXPECT_FALSE(Advance(2.0f)) << "below 0 it plays once";
}

namespace
{
// What a drawn circle showed.
struct tDrawnCircle
{
    float radius;
    int32_t segments;
    uint32_t colour;
    tVec3 centre;
};

// Stands in for the editor and the sound component, with answers that a test can switch, and notes
// the values of each circle at the moment it is drawn.
class cRecordingAmbience : public cAmbientSoundSeam
{
public:
    bool InLevelEditor() override { return editor; }
    bool GetSoundRanges(const cEntity&, float& e, float& c) override
    {
        // The ranges are written even when the answer is false, so a caller that ignored the
        // result would draw circles for an entity without the component.
        e = event;
        c = continuous;
        return component;
    }
    void DrawCircle(EditorPrimCircle& circle) override
    {
        // Elements 12 to 14 of the matrix hold its translation, the centre of the circle.
        const tMatrix4 place = circle.GetMatrix();
        drawn.push_back({circle.m_Radius, circle.m_Segments, circle.m_Colour, tVec3(place[12], place[13], place[14])});
        // Off by default, so that a test can run without an editor control. When on, the circle
        // also takes the real path to the renderer.
        if (queue)
            cAmbientSoundSeam::DrawCircle(circle);
    }
    bool editor = true, component = true, queue = false;
    float event = 10.0f, continuous = 20.0f;
    std::vector<tDrawnCircle> drawn;
};
} // namespace

TEST(AmbientSound, OnlyTheEditorDrawsTheTwoRangesAndOnlyInsideTheLargerIsInRange)
{
    cRecordingAmbience ambience;
    SetAmbientSoundSeam(&ambience);
    cAmbientSoundEntity entity;
    entity.SetPosition({5, 5, 1});

    ambience.editor = false;
    entity.DrawDebugText();
    EXPECT_TRUE(ambience.drawn.empty());
    EXPECT_EQ(entity.GetEventCircle(), nullptr) << "no primitive outside the editor";
    EXPECT_FALSE(entity.IsInSoundRange({5, 5, 1})) << "the ranges stay 0 outside the editor";

    ambience.editor = true;
    ambience.component = false;
    entity.DrawDebugText();
    EXPECT_TRUE(ambience.drawn.empty());

    ambience.component = true;
    entity.DrawDebugText();
    ASSERT_EQ(ambience.drawn.size(), 2u);
    EXPECT_EQ(ambience.drawn[0].colour, 0xFF0000FFu);
    EXPECT_EQ(ambience.drawn[0].radius, 10.0f);
    EXPECT_EQ(ambience.drawn[1].colour, 0xFFFF0000u);
    EXPECT_EQ(ambience.drawn[1].radius, 20.0f);
    EXPECT_EQ(ambience.drawn[1].segments, 16);
    // The circles lie half a unit above the entity: z = 1 becomes 1.5.
    EXPECT_EQ(ambience.drawn[0].centre, tVec3(5, 5, 1.5f));
    // The larger range decides: 25 - 5 = 20 equals it and fails, while 24.9 is 19.9 away and
    // passes.
    EXPECT_FALSE(entity.IsInSoundRange({25, 5, 1})) << "on the circle is outside";
    EXPECT_TRUE(entity.IsInSoundRange({24.9f, 5, 1}));
    // The circles follow the entity.
    entity.SetPosition({1, 2, 3});
    ambience.drawn.clear();
    entity.DrawDebugText();
    ASSERT_EQ(ambience.drawn.size(), 2u);
    EXPECT_EQ(ambience.drawn[1].centre, tVec3(1, 2, 3.5f));
    // The seam is a local object behind a global pointer, so it is taken out before the test
    // returns.
    SetAmbientSoundSeam(nullptr);
}

class AmbientSoundDrawing : public CollisionTest::SceneFixture
{
};

TEST_F(AmbientSoundDrawing, TheRangesAreDrawnByTheRendererThroughTheActiveEditorControl)
{
    {
        // The inner block destroys the entity and the control while the fixture's renderer still
        // exists.
        cRecordingAmbience ambience;
        ambience.queue = true;
        SetAmbientSoundSeam(&ambience);
        cAmbientSoundEntity entity;
        cTViewport viewport;
        cEditorCtrl control;
        control.SetGameViewport(&viewport);

        // Drawn before the control is active, this call creates the circles but queues nothing.
        entity.DrawDebugText();
        control.Activate();
        control.Render();
        ASSERT_NE(entity.GetEventCircle(), nullptr);
        EXPECT_EQ(control.GetQueuedCount(), 0) << "queued only while a control is active";

        entity.DrawDebugText();
        EXPECT_EQ(control.GetQueuedCount(), 2);
        // Cleared so that the count below sees the submissions of this one render, where each
        // circle's model must appear exactly once.
        m_Render.ClearCalls();
        control.Render();
        for (const EditorPrimCircle* circle : {entity.GetEventCircle(), entity.GetContinuousCircle()})
        {
            const auto& calls = m_Render.GetCalls();
            EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                    [circle](const auto& call) {
                                        return call.name == "SubmitModel" && call.target == circle->GetModel().Get();
                                    }),
                      1);
        }
        control.Deactivate();
        SetAmbientSoundSeam(nullptr);
    }
}
