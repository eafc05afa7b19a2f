/*
 * Checks movement requests on their own, without a manager: which may merge, what removing an
 * actor does to the list and the expected count, and how long a request waits for missing members.
 * A helper builds each request with its target, actors and expected count. The fixture runs the
 * time system on a fake clock, so a request ages only when a test advances the time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementDescriptor.h"

namespace
{
class MovementDescriptorTest : public ::testing::Test
{
protected:
    MovementDescriptorTest()
    {
        // The time system's start waits for the tick to move.
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        GetTimeManager();
    }
    void AdvanceGameLogic(int32_t ms)
    {
        // Whole steps of 50 ms, each followed by an update; an amount between steps is rounded up,
        // so 120 would advance 150.
        for (int32_t i = 0; i < ms; i += 50)
        {
            m_Clock.AdvanceMs(50);
            GetTimeManager()->Update();
        }
    }
    Platform::FakeClock m_Clock;
};

std::unique_ptr<cMovementDescriptor> Request(float x, float y, std::initializer_list<cUnitActor*> actors, int32_t expected = 1)
{
    auto request = std::make_unique<cMovementDescriptor>();
    request->SetTarget(x, y);
    for (cUnitActor* actor : actors)
        request->AddActor(actor);
    request->SetExpectedMemberCount(expected);
    return request;
}
} // namespace

TEST_F(MovementDescriptorTest, MergesRequestsForTheSameTargetOnly)
{
    cUnitActor a, b;
    auto withActors = Request(10.0f, 20.0f, {&a});
    auto same = Request(10.0f, 20.0f, {&b});
    // The next float above 20, so even the smallest difference in a target prevents a merge.
    auto apart = Request(10.0f, 20.000002f, {&b});
    auto empty = Request(99.0f, 99.0f, {});
    EXPECT_TRUE(withActors->CanMerge(*same));
    EXPECT_FALSE(withActors->CanMerge(*apart));
    EXPECT_TRUE(withActors->CanMerge(*empty));
    // Merging is not symmetric: a request with actors takes an empty one whatever its target, but
    // not the other way round.
    EXPECT_FALSE(empty->CanMerge(*withActors));
    same->GetPoints().Add(tVec3(1, 2, 3));
    EXPECT_FALSE(withActors->CanMerge(*same));

    // Its first actor gone, a request takes only requests without actors.
    auto orphan = std::make_unique<cMovementDescriptor>();
    {
        cUnitActor doomed;
        orphan->AddActor(&doomed);
    }
    EXPECT_FALSE(orphan->CanMerge(*apart));
    EXPECT_TRUE(orphan->CanMerge(*empty));
    EXPECT_TRUE(withActors->CanMerge(*orphan));
}

TEST_F(MovementDescriptorTest, RemovingAnActorWaitsForOneMemberLess)
{
    cUnitActor a, b, c, stranger;
    auto request = Request(1.0f, 1.0f, {&a, &b, &c}, 3);
    request->RemoveActor(&stranger);
    EXPECT_EQ(request->GetActorCount(), 3);
    EXPECT_EQ(request->GetExpectedMemberCount(), 3);
    // The list goes from a, b, c to c, b, so an index held across a removal may name another
    // actor.
    request->RemoveActor(&a);
    EXPECT_EQ(request->GetActorCount(), 2);
    EXPECT_EQ(request->GetExpectedMemberCount(), 2);
    EXPECT_EQ(request->GetActor(0), &c); // the last took its place
    EXPECT_FALSE(request->HoldsActor(&a));
}

TEST_F(MovementDescriptorTest, CollectsItsMembersForOneSecond)
{
    cUnitActor a, b, c;
    auto complete = Request(1.0f, 1.0f, {&a, &b, &c}, 3);
    EXPECT_FALSE(complete->IsCollecting());
    auto partial = Request(1.0f, 1.0f, {&a, &b}, 3);
    EXPECT_TRUE(partial->IsCollecting());
    AdvanceGameLogic(900);
    EXPECT_TRUE(partial->IsCollecting());
    // 18 steps made 900 ms and 4 more make 1100, which brackets the one-second limit without
    // testing it exactly.
    AdvanceGameLogic(200);
    EXPECT_FALSE(partial->IsCollecting());
}
