// The movement classes: their place in the class tree and the movement request's defaults.
#include <gtest/gtest.h>

#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "TestSupport/ReflectedClassTable.h"

namespace
{
using QvTest::tReflectedClass;

// Names are plain strings, so the compiler does not notice when a class is renamed or gets another
// base; its row has to follow by hand.
const tReflectedClass kMovementClasses[] = {
    {"cMovementDescriptor", "cReferencedObject", true, {}},
    {"cMovementManager", "cObject", false, {}},
    {"cActor", "cIdentifiedObject", true, {}},
    {"cAgentMovement", "cObject", false, {}},
    {"cGroupMovement", "cObject", false, {}},
};
} // namespace

TEST(MovementClasses, EachClassHasItsBaseAndCreation)
{
    for (const tReflectedClass& row : kMovementClasses)
        QvTest::ExpectReflectedClass(row);
}

TEST(MovementClasses, ARequestWaitsForOneMemberFromNow)
{
    cMovementDescriptor request;
    EXPECT_EQ(request.GetExpectedMemberCount(), 1);
    // Equal without a tolerance because nothing updates the clock between the constructor and this
    // read.
    EXPECT_EQ(request.GetCreationTime(), GetTimeManager()->GetTime(kGameLogicDomain));
    EXPECT_EQ(request.GetTargetObject().Get(), nullptr);
    // Declared after the request, so it is destroyed first, while the request still lists it.
    cUnitActor actor;
    request.AddActor(&actor);
    EXPECT_EQ(request.GetActor(0), &actor);
    EXPECT_EQ(actor.GetSegmentLength(), 10);
    EXPECT_EQ(actor.GetSizeClass(), 1);
    EXPECT_TRUE(actor.GetCanRunOver());
}

TEST(MovementClasses, TheManagerOwnsItsPendingRequestsAndKnowsItsActorsOnce)
{
    cMovementManager manager(32.0f, 32.0f, 3);
    cUnitActor actor;
    manager.AddActor(&actor);
    manager.AddActor(&actor);
    EXPECT_EQ(manager.GetActorCount(), 1);
    EXPECT_EQ(actor.GetManagerLink(), &manager);
    // A request without actors moves no one and is not kept.
    manager.SubmitRequest(new cMovementDescriptor);
    EXPECT_EQ(manager.GetPendingRequestCount(), 0);
    // SubmitRequest takes over the raw pointer, so the test deletes neither request. This one
    // stays pending because no grouping pass runs here.
    auto* request = new cMovementDescriptor;
    request->AddActor(&actor);
    manager.SubmitRequest(request);
    EXPECT_EQ(manager.GetPendingRequestCount(), 1);
    // Removal also takes the actor out of the pending request, which itself stays in the list.
    // Code that walks the pending requests must therefore expect one with no actors.
    manager.RemoveActor(&actor);
    EXPECT_EQ(manager.GetActorCount(), 0);
    EXPECT_EQ(manager.GetPendingRequestCount(), 1);
    EXPECT_EQ(manager.GetPendingRequest(0)->GetActorCount(), 0);
    EXPECT_EQ(actor.GetManagerLink(), nullptr);
}
