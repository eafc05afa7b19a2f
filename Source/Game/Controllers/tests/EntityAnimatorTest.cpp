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
        m_Path = DefineModel("animated", [] {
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
        m_Entity = MakeEntity(m_Path, {new cEntityAnimatorBase});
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

    std::string m_Path;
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

// A running game's animator is saved with what plays and what each section last showed: a loaded one's
// model takes the same poses at its start and then receives the same samples tick for tick, without the
// section restarting.
TEST_F(EntityAnimatorTest, ALoadedAnimatorShowsTheSavedPosesAndPlaysOnInStep)
{
    EXPECT_EQ(m_Animator->GetPlaysText(), "");
    m_Entity->OnGameStarted();
    EXPECT_EQ(m_Animator->GetPlaysText(), "") << "nothing shown yet";
    m_Animator->PlayAnimation("IDLE", 0.25f, 1, true);
    m_Animator->PlayAnimation("FIRE", 1.0f, 0, false);
    for (const float elapsed : {0.02f, 0.03f, 0.07f, 1.3f})
        m_Animator->Update(elapsed);
    TakeSamples();
    ASSERT_EQ(m_Animator->GetPlays().GetCount(), 1) << "the one-off section has ended";
    const cString text = m_Animator->GetPlaysText();
    ASSERT_NE(text, "");

    cEntity* loadedEntity = MakeEntity(m_Path, {new cEntityAnimatorBase});
    loadedEntity->OnGameStarted();
    auto* loaded = Find<cEntityAnimator>(*loadedEntity);
    loaded->SetPlaysText(text);
    loaded->Start();
    EXPECT_TRUE(loaded->GetTimerRegistered());
    EXPECT_EQ(loaded->GetClock(), m_Animator->GetClock());
    EXPECT_EQ(loaded->GetPlaysText(), text);
    cTNode* loadedBody = loadedEntity->GetModel()->GetMembers()[0].Get();
    std::vector<std::pair<int32_t, float>> poses;
    for (const tAnimationRequest& request : loadedBody->GetQueuedRequests())
        poses.emplace_back(request.trackIndex, request.time);
    loadedBody->ClearQueuedRequests();
    std::vector<std::pair<int32_t, float>> shown;
    for (const tSectionShown& section : m_Animator->GetShown())
        shown.emplace_back(section.Section, section.Position);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, 1) << "the ended section's last pose, then the playing one's";
    EXPECT_EQ(poses, shown);
    for (const float elapsed : {0.02f, 0.5f, 2.9f})
    {
        m_Animator->Update(elapsed);
        loaded->Update(elapsed);
        const std::vector<tAnimationRequest> saving = TakeSamples();
        ASSERT_EQ(loadedBody->GetQueuedRequests().GetCount(), int32_t(saving.size()));
        for (size_t i = 0; i < saving.size(); ++i)
        {
            EXPECT_EQ(loadedBody->GetQueuedRequests()[int32_t(i)].trackIndex, saving[i].trackIndex);
            EXPECT_EQ(loadedBody->GetQueuedRequests()[int32_t(i)].time, saving[i].time) << elapsed;
        }
        loadedBody->ClearQueuedRequests();
    }
    loaded->Stop();
}

// Text that does not read whole sets nothing: the animator plays what its callers ask, as one of a new game.
TEST_F(EntityAnimatorTest, MalformedPlaysTextSetsNothing)
{
    // Clock 1 s; one play of section 0 (start 0, length 3200, rate 1000, loop, ticks); one pose shown.
    const std::string good = "plays1 3f800000 1 0 0 45480000 447a0000 1 1 1 0 40a00000";
    cEntityAnimator reader;
    reader.SetPlaysText(cString(good.c_str()));
    ASSERT_EQ(reader.GetPlays().GetCount(), 1);
    EXPECT_EQ(reader.GetClock(), 1.0f);
    ASSERT_EQ(reader.GetShown().GetCount(), 1);
    EXPECT_EQ(reader.GetShown()[0].Position, 5.0f);
    for (const char* malformed :
         {"", "plays2 3f800000 1 0 0 45480000 447a0000 1 1 1 0 40a00000",
          "plays1 bf800000 0 0",                                          // a clock below 0
          "plays1 3f800000 1 0 0 45480000 447a0000 1 1 1 0",              // cut
          "plays1 3f800000 1 0 0 45480000 447a0000 1 1 1 0 40a00000 0",   // words past the end
          "plays1 3f800000 1 0 0 0 447a0000 1 1 0",                       // a length of 0
          "plays1 3f800000 1 0 0 45480000 7fc00000 1 1 0",                // a rate that is no number
          "plays1 3f800000 1 0 0 45480000 447a0000 3 1 0",                // mode 3 never plays
          "plays1 3f800000 1 0 0 45480000 447a0000 1 2 0",                // ticks neither 0 nor 1
          "plays1 3f800000 1 1000 0 45480000 447a0000 1 1 0",             // a section beyond any model's
          "plays1 3f800000 0 2 0 0 0 0",                                  // a section shown twice
          "plays1 3f800000 ffffffff 0"})
    {
        cEntityAnimator refused;
        refused.SetPlaysText(cString(malformed));
        EXPECT_EQ(refused.GetPlays().GetCount(), 0) << malformed;
        EXPECT_EQ(refused.GetShown().GetCount(), 0) << malformed;
        EXPECT_EQ(refused.GetClock(), 0.0f) << malformed;
    }
    // A section the loaded model lacks is dropped at the start.
    auto* entity = MakeEntity(m_Path, {new cEntityAnimatorBase});
    auto* loaded = Find<cEntityAnimator>(*entity);
    loaded->SetPlaysText(cString("plays1 0 1 7 0 45480000 447a0000 1 1 1 7 0"));
    loaded->Start();
    EXPECT_EQ(loaded->GetPlays().GetCount(), 0);
    EXPECT_EQ(loaded->GetShown().GetCount(), 0);
    EXPECT_FALSE(loaded->GetTimerRegistered());
    loaded->Stop();
}
