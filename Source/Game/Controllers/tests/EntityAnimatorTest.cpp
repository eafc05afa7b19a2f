#include <gtest/gtest.h>

#include <utility>

#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"

using namespace ControllerTest;

namespace
{
class EntityAnimatorTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        const std::string path = DefineModel("animated", [] {
            tRefPtr<cTGroup> group = MakeGroup("ANIMATED");
            AddModel(*group, "BODY");
            for (const auto& [name, length] : {std::pair{"IDLE", 3200.0f}, {"FIRE", 400.0f}, {"EMPTY", 0.0f}})
            {
                tAnimSection section;
                section.name = name;
                section.length = length;
                group->GetAnimSections().Add(section);
            }
            return group;
        });
        m_Entity = MakeEntity(path, {new cEntityAnimatorBase});
        ASSERT_TRUE(m_Entity->GetModel());
        m_Animator = Find<cEntityAnimator>(*m_Entity);
        ASSERT_NE(m_Animator, nullptr);
        m_Animator->Start();
        m_Body = m_Entity->GetModel()->GetMembers()[0].Get();
        ASSERT_NE(m_Body, nullptr);
    }
    void TearDown() override
    {
        m_Animator->Stop();
        ModelFixture::TearDown();
    }

    // The samples the model received since the last call.
    std::vector<tAnimationRequest> TakeSamples()
    {
        std::vector<tAnimationRequest> samples;
        for (const tAnimationRequest& request : m_Body->GetQueuedRequests())
            samples.push_back(request);
        m_Body->ClearQueuedRequests();
        return samples;
    }

    cEntity* m_Entity = nullptr;
    cEntityAnimator* m_Animator = nullptr;
    cTNode* m_Body = nullptr;
};
} // namespace

TEST_F(EntityAnimatorTest, FramesOfATickedSectionRunFromZeroToTenAndWrap)
{
    // 3200 ticks at speed 0.25 (1000 a second): frame = seconds x 1000 / 320, up to 10 and round again.
    m_Animator->PlayAnimation("IDLE", 0.25f, 1, true);
    EXPECT_TRUE(m_Animator->GetTimerRegistered());
    const struct
    {
        float elapsed;
        float frame;
    } steps[] = {{0.0f, 0.0f}, {0.96f, 3.0f}, {2.208f, 9.9f}, {0.352f, 1.0f}, {3.2f, 1.0f}};
    for (const auto& step : steps)
    {
        m_Animator->Update(step.elapsed);
        auto samples = TakeSamples();
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_EQ(samples[0].trackIndex, 0);
        EXPECT_NEAR(samples[0].time, step.frame, 1e-3f) << "after " << m_Animator->GetClock();
    }
    // The loop keeps a whole number of lengths between its start and the clock.
    EXPECT_NEAR(m_Animator->GetPlays()[0].Start, 6.4f, 1e-4f);
}

TEST_F(EntityAnimatorTest, AStoppingSectionLeavesInTheTickItPassesItsEndWithoutASample)
{
    m_Animator->PlayAnimation("FIRE", 1.0f, 0, false); // 400 ticks at 4000 a second: 0.1 s
    m_Animator->Update(0.05f);
    auto samples = TakeSamples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0].time, 200.0f, 1e-2f);
    m_Animator->Update(0.06f);
    EXPECT_TRUE(TakeSamples().empty());
    EXPECT_EQ(m_Animator->GetPlays().GetCount(), 0);
    EXPECT_FALSE(m_Animator->GetTimerRegistered());
}

TEST_F(EntityAnimatorTest, RestartingAPlayingSectionShowsItsEndThenPlaysFromTheClock)
{
    m_Animator->PlayAnimation("FIRE", 1.0f, 0, false);
    m_Animator->Update(0.05f);
    TakeSamples();
    m_Animator->PlayAnimation("FIRE", 1.0f, 0, false);
    auto samples = TakeSamples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].time, 400.0f);
    ASSERT_EQ(m_Animator->GetPlays().GetCount(), 1);
    EXPECT_EQ(m_Animator->GetPlays()[0].Start, m_Animator->GetClock());
}

TEST_F(EntityAnimatorTest, ModesAtTheEndAndWithoutARate)
{
    // Backwards from the end; going on past the end; the last position at once; a rate of 0 stays put.
    m_Animator->PlayTrack(1, 1.0f, 4, false);
    m_Animator->Update(0.025f);
    auto samples = TakeSamples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0].time, 300.0f, 1e-2f);
    m_Animator->StopTrack(1);

    m_Animator->PlayTrack(1, 1.0f, 2, false);
    m_Animator->Update(0.125f); // 500 ticks: the start moves on by one length, the value stays
    samples = TakeSamples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0].time, 500.0f, 1e-2f);
    EXPECT_NEAR(m_Animator->GetPlays()[0].Start, m_Animator->GetClock() - 0.025f, 1e-5f);
    m_Animator->StopTrack(1);

    m_Animator->PlayTrack(0, 1.0f, 3, true);
    samples = TakeSamples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].time, 10.0f);
    EXPECT_EQ(m_Animator->GetPlays().GetCount(), 0);

    m_Animator->PlayTrack(1, 0.0f, 4, false);
    m_Animator->Update(10.0f);
    samples = TakeSamples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].time, 400.0f);
}

TEST_F(EntityAnimatorTest, TheTimerRunsExactlyWhileASectionPlays)
{
    m_Animator->PlayAnimation("IDLE", 1.0f, 1, false);
    m_Animator->PlayAnimation("FIRE", 1.0f, 1, false);
    m_Animator->StopAnimation("IDLE");
    EXPECT_TRUE(m_Animator->GetTimerRegistered());
    m_Animator->StopAnimation("FIRE");
    EXPECT_FALSE(m_Animator->GetTimerRegistered());
    m_Animator->PlayTrack(0, 1.0f, 1, false);
    EXPECT_TRUE(m_Animator->GetTimerRegistered());
}

TEST_F(EntityAnimatorTest, UnknownEmptyOrMissingSectionsPlayNothing)
{
    m_Animator->PlayAnimation("NOSUCH", 1.0f, 1, false);
    m_Animator->PlayTrack(-1, 1.0f, 1, false);
    m_Animator->PlayTrack(3, 1.0f, 1, false);
    // A section of length 0 has nothing to play (and no length to wrap by).
    m_Animator->PlayAnimation("EMPTY", 1.0f, 1, true);
    EXPECT_EQ(m_Animator->GetPlays().GetCount(), 0);
    EXPECT_FALSE(m_Animator->GetTimerRegistered());
    m_Animator->Update(1.0f);
    EXPECT_TRUE(TakeSamples().empty());
}

TEST(EntityAnimator, AnAnimatorWithoutAModelDoesNothing)
{
    cEntityAnimator animator;
    animator.PlayAnimation("IDLE", 1.0f, 1, false);
    animator.PlayTrack(0, 1.0f, 1, false);
    animator.Update(1.0f);
    EXPECT_EQ(animator.GetPlays().GetCount(), 0);
    EXPECT_EQ(animator.GetClock(), 0.0f);
}
