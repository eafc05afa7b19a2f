// Actors as the movement map sees them: unit discs in each derived grid, obstacle extents, and the
// listener reports that may destroy their own actor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"

namespace
{
// Counts cells with a sum other than zero, so a cell under several stamps counts once and 0 means
// that nothing is left on the grid.
int32_t StampedCells(const cMovementGrid& grid)
{
    int32_t cells = 0;
    for (int32_t sum : grid.GetSums())
        cells += sum != 0 ? 1 : 0;
    return cells;
}

class cActorListener : public cObject
{
public:
    void OnReport()
    {
        // The count rises before the action runs, so a call is recorded even when the action
        // destroys the reporting actor. The local copy keeps the callable alive while it runs,
        // whatever happens to Action meanwhile.
        ++Calls;
        if (std::function<void()> action = Action)
            action();
    }

    int32_t Calls = 0;
    std::function<void()> Action;
};

// Returns the entry that RemoveListener takes; a caller that will not withdraw the listener can
// ignore it.
cEventListener* Listen(cActor& actor, eActorListenerKind kind, cActorListener& listener)
{
    return actor.AddListener(kind, new cEvent::cCallBackVoid(&listener, cEvent::Function<&cActorListener::OnReport>()));
}
} // namespace

TEST(UnitActor, StampsAStrictDiscOfSizeClassPlusGridIndex)
{
    struct Case
    {
        int32_t SizeClass;
        int32_t GridIndex;
        int32_t Cells;
    };
    // Radius 2 holds the cells with dx^2 + dy^2 < 4, radius 3 those below 9, radius 4 below 16.
    const Case cases[] = {{0, 1, 0}, {1, 1, 9}, {1, 2, 25}, {2, 1, 25}, {3, 1, 45}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size class " << c.SizeClass << ", grid " << c.GridIndex);
        cMovementGrid grid(c.GridIndex, 32.0f, 32.0f, nullptr);
        cUnitActor actor;
        actor.SetSizeClass(c.SizeClass);
        actor.SetPosition(10.5f, 12.5f);
        actor.Stamp(&grid);
        EXPECT_EQ(StampedCells(grid), c.Cells);
        if (c.Cells > 0)
        {
            EXPECT_EQ(grid.GetCell(10, 12), 1);
        }
        actor.Unstamp(&grid);
        EXPECT_EQ(StampedCells(grid), 0);
    }
}

TEST(UnitActor, ADiscOverTheBorderCountsItsSideOnTheBorderCells)
{
    cMovementGrid grid(1, 32.0f, 32.0f, nullptr);
    cUnitActor actor;
    actor.SetCanBeRunOver(true);
    actor.SetSide(2);
    actor.SetPosition(0.5f, 0.5f);
    actor.Stamp(&grid);
    // Inside: the four cells (0..1, 0..1); the other five fold onto the border.
    EXPECT_EQ(StampedCells(grid), 4);
    // The disc covers -1..1 on both axes. Clamping sends its four cells with x and y of at most 0
    // to (0, 0), two to (1, 0) and one to (1, 1). The cell sums take no folded cells, which is why
    // they differ from the counters.
    EXPECT_EQ(grid.GetCounter(2, 0, 0), 4);
    EXPECT_EQ(grid.GetCounter(2, 1, 0), 2);
    EXPECT_EQ(grid.GetCounter(2, 1, 1), 1);
    EXPECT_EQ(grid.GetCounter(0, 0, 0), 0);
    actor.Unstamp(&grid);
    for (uint16_t word : grid.GetCounterWords())
        ASSERT_EQ(word, 0);
    EXPECT_EQ(StampedCells(grid), 0);
}

// The follower reads its own disc as lifted instead of lifting it: every cell, those beyond the border
// clamped onto it, answers as the grid does with the disc taken off.
TEST(UnitActor, ItsDiscReadAsLiftedAnswersAsTheGridWithoutIt)
{
    struct Case
    {
        const char* name;
        int32_t SizeClass;
        int32_t GridIndex;
        tVec2 Position;
    };
    const Case cases[] = {
        {"inside", 2, 1, {7.5f, 6.5f}},
        {"over a corner", 1, 1, {0.5f, 1.5f}},
        {"a wider grid", 1, 2, {5.2f, 5.9f}},
        {"centre beyond the grid", 3, 1, {-1.5f, 13.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMovementGrid grid(c.GridIndex, 13.0f, 13.0f, nullptr);
        // None, one or two other stamps on each cell: under the disc only one lifted frees the cell.
        for (int32_t y = 0; y < 13; ++y)
            for (int32_t x = 0; x < 13; ++x)
                grid.AddToCell(x, y, (x + y) % 3);
        cUnitActor actor;
        actor.SetSizeClass(c.SizeClass);
        actor.SetPosition(c.Position.x, c.Position.y);
        actor.Stamp(&grid);
        tMovementDisc disc;
        ASSERT_TRUE(actor.GetDisc(grid, disc));
        std::vector<bool> read;
        // The loops run two cells past each border to reach the clamped reads. The answers are
        // taken while the disc is stamped and kept in this order, which the second pass must
        // repeat for i to match.
        for (int32_t y = -2; y < 15; ++y)
            for (int32_t x = -2; x < 15; ++x)
                read.push_back(grid.IsCellFreeWithout(0, x, y, false, &disc));
        actor.Unstamp(&grid);
        size_t i = 0;
        int32_t changed = 0;
        for (int32_t y = -2; y < 15; ++y)
            for (int32_t x = -2; x < 15; ++x, ++i)
            {
                EXPECT_EQ(read[i], grid.IsCellFree(0, x, y, false)) << x << "," << y;
                // The disc is off the grid by now, so lifting it in the read takes away one stamp
                // too many and some answers must change. If none did, the disc would play no part
                // in the read and the comparison above would prove nothing.
                changed += read[i] != grid.IsCellFreeWithout(0, x, y, false, &disc) ? 1 : 0;
            }
        EXPECT_GT(changed, 0);
    }
}

TEST(UnitActor, SizeClassIsBoundByTheManagerAndRestamped)
{
    cMovementManager manager(32.0f, 32.0f, 3);
    cUnitActor actor;
    actor.SetPosition(16.5f, 16.5f);
    // An idle actor is stamped where it stands when it is registered.
    manager.AddActor(&actor);
    ASSERT_TRUE(actor.GetStamped());
    cMovementGrid& first = manager.GetMovementMap().GetDerivedGrid(0);
    // Nine cells mean radius 2: size class 1 on a derived grid whose own index is 1, although it
    // is fetched as number 0.
    EXPECT_EQ(StampedCells(first), 9);
    actor.SetSizeClass(5);
    // The 5 is cut to the 3 given to the manager, and the stamp follows at once: radius 3 + 1 = 4
    // holds 45 cells.
    EXPECT_EQ(actor.GetSizeClass(), 3);
    EXPECT_TRUE(actor.GetStamped());
    EXPECT_EQ(StampedCells(first), 45);
    // Moving and re-stamping leaves nothing at the old place.
    actor.SetPosition(5.5f, 5.5f);
    actor.UpdateFootprint();
    // The new disc of radius 4 covers only cells 2 to 8 on each axis, so (16, 16) can read 0 only
    // if the old stamp was lifted.
    EXPECT_EQ(first.GetCell(16, 16), 0);
    EXPECT_EQ(first.GetCell(5, 5), 1);
    actor.LiftFootprint();
    EXPECT_FALSE(actor.GetStamped());
    EXPECT_EQ(StampedCells(first), 0);
}

TEST(UnitActor, DestroyingARegisteredActorLiftsItsFootprintAndLeavesTheManager)
{
    // The manager is declared first so that it outlives the actor, whose destruction has to reach
    // both the manager's list and its grids.
    cMovementManager manager(32.0f, 32.0f, 3);
    auto actor = std::make_unique<cUnitActor>();
    manager.AddActor(actor.get());
    actor->SetPosition(8.5f, 8.5f);
    actor->StampIfManaged();
    ASSERT_EQ(manager.GetActorCount(), 1);
    actor.reset();
    EXPECT_EQ(manager.GetActorCount(), 0);
    // The footprint has a different radius in each derived grid, so each one is checked for
    // leftovers.
    for (int32_t i = 0; i < manager.GetMovementMap().GetDerivedGridCount(); ++i)
        EXPECT_EQ(StampedCells(manager.GetMovementMap().GetDerivedGrid(i)), 0);
}

TEST(UnitActor, IdsCarryTheActorClass)
{
    cUnitActor a;
    cUnitActor b;
    EXPECT_NE(a.GetId(), b.GetId());
    // The bits from 21 up hold the class. Two unit actors agree there, so their ids differ in the
    // lower 21 bits, while a plain identified object differs in the class part itself.
    EXPECT_EQ(a.GetId() >> 21, b.GetId() >> 21);
    cIdentifiedObject plain;
    EXPECT_NE(a.GetId() >> 21, plain.GetId() >> 21);
}

TEST(ActorReports, AnActorDestroyedInItsRunOverReportEndsTheReportSafely)
{
    cActorListener first;
    cActorListener second;
    cUnitActor* victim = new cUnitActor();
    cUnitActor runner;
    Listen(*victim, kActorRunOver, first);
    Listen(*victim, kActorRunOver, second);
    // The first listener deletes the actor in the middle of its own report. The report must then
    // stop without touching the actor or calling the second listener. After the call victim
    // dangles, so only the listeners are checked.
    first.Action = [&] { delete victim; };
    victim->NotifyRunOver(tVec3{1.0f, 2.0f, 0.0f}, tObjectRef<cActor>(&runner));
    EXPECT_EQ(first.Calls, 1);
    EXPECT_EQ(second.Calls, 0);
}

TEST(ActorReports, ListenersAddedOrWithdrawnDuringAReportWaitForTheNext)
{
    cUnitActor actor;
    cUnitActor runner;
    cActorListener adder;
    cActorListener added;
    cActorListener withdrawn;
    cActorListener other;
    cEventListener* late = nullptr;
    Listen(actor, kActorRunOver, adder);
    cEventListener* withdrawnEntry = Listen(actor, kActorRunOver, withdrawn);
    Listen(actor, kActorSpeedChanged, other);
    // This runs inside the report, as the first of the listeners. It adds one entry, which must
    // stay silent until the next report, and removes one that has not been called yet, which must
    // not be called any more.
    adder.Action = [&] {
        if (late == nullptr)
            late = Listen(actor, kActorRunOver, added);
        actor.RemoveListener(withdrawnEntry);
    };
    actor.NotifyRunOver(tVec3{3.0f, 4.0f, 0.0f}, tObjectRef<cActor>(&runner));
    EXPECT_EQ(adder.Calls, 1);
    EXPECT_EQ(added.Calls, 0);
    EXPECT_EQ(withdrawn.Calls, 0);
    EXPECT_EQ(other.Calls, 0);
    EXPECT_EQ(actor.GetRunOverBy(), &runner);
    EXPECT_TRUE(actor.GetRunOverNotified());
    EXPECT_EQ(actor.GetRunOverPosition().y, 4.0f);
    // Without an action the second report neither adds a listener nor hands the withdrawn entry to
    // RemoveListener again.
    adder.Action = nullptr;
    actor.NotifyRunOver(tVec3{}, tObjectRef<cActor>(&runner));
    EXPECT_EQ(added.Calls, 1);
    // Four entries were added and one withdrawn: adder, added and other remain.
    EXPECT_EQ(actor.GetListeners().GetCount(), 3);
    actor.NotifySpeedChanged();
    EXPECT_EQ(other.Calls, 1);
}

TEST(PathfinderObject, ExtentsAndNearnessAreStrict)
{
    cPathfinderObject object;
    object.SetPosition(10.0f, 10.0f);
    // The points are in world coordinates. Around the position (10, 10) they reach 2 to either
    // side in x and 3 in y, which are the extents expected below.
    object.GetShape().AddTriangle(tVec2{8.0f, 7.0f}, tVec2{12.0f, 7.0f}, tVec2{12.0f, 13.0f});
    cMovementGrid grid(0, 32.0f, 32.0f, nullptr);
    object.Stamp(&grid);
    ASSERT_TRUE(object.GetExtentsKnown());
    EXPECT_EQ(object.GetExtents().x, 2.0f);
    EXPECT_EQ(object.GetExtents().y, 3.0f);
    EXPECT_GT(StampedCells(grid), 0);
    object.Unstamp(&grid);
    EXPECT_EQ(StampedCells(grid), 0);
    struct Case
    {
        float X, Y;
        int32_t Margin;
        bool Near;
    };
    // A place is near when its distance on both axes is below the extent plus the margin. With
    // margin 1 the limits are 3 and 4: (13, 10) lies exactly 3 away and is out, while (12.9, 13.9)
    // is 2.9 and 3.9 away and is in.
    const Case cases[] = {
        {10.0f, 10.0f, 0, true}, {13.0f, 10.0f, 1, false}, {12.9f, 13.9f, 1, true},
        {10.0f, 14.0f, 1, false}, {7.0f, 6.0f, 1, false},  {7.1f, 6.1f, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.IsNear(c.X, c.Y, c.Margin), c.Near) << c.X << ", " << c.Y;
}

TEST(PathfinderObject, IsKeptByTheMovementMapUnderItsId)
{
    cMovementManager manager(32.0f, 32.0f, 2);
    cPathfinderObject object;
    object.SetPosition(5.0f, 5.0f);
    object.GetShape().AddTriangle(tVec2{4.0f, 4.0f}, tVec2{6.0f, 4.0f}, tVec2{6.0f, 6.0f});
    // Adding links the object to the manager and stamps it into the derived grids without a
    // separate Stamp call; removing has to take the stamps off again.
    manager.GetMovementMap().AddPathfinderObject(&object);
    EXPECT_EQ(object.GetManagerLink(), &manager);
    EXPECT_EQ(manager.GetMovementMap().GetPathfinderObjectCount(), 1);
    EXPECT_GT(StampedCells(manager.GetMovementMap().GetDerivedGrid(1)), 0);
    manager.GetMovementMap().RemovePathfinderObject(&object);
    EXPECT_EQ(manager.GetMovementMap().GetPathfinderObjectCount(), 0);
    EXPECT_EQ(StampedCells(manager.GetMovementMap().GetDerivedGrid(1)), 0);
}
