// The movement manager as the world's movement service: the passability it is given becomes its grids.
#include <gtest/gtest.h>

#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"

namespace
{
// A 2 x 2 pocket at (5..6, 5..6) walled in on a 16 x 16 level.
cPassabilityGrid WalledPocket()
{
    cPassabilityGrid grid(16, 16);
    for (int32_t y = 4; y <= 7; ++y)
        for (int32_t x = 4; x <= 7; ++x)
            if (x == 4 || x == 7 || y == 4 || y == 7)
                grid.Set(x, y, 0x40);
    return grid;
}
} // namespace

TEST(MovementManagerService, APocketStaysOpenOnlyWhileAnActorStandsInIt)
{
    for (const bool withActor : {false, true})
    {
        SCOPED_TRACE(withActor ? "actor in the pocket" : "empty pocket");
        cMovementManager manager(16.0f, 16.0f, 3);
        cUnitActor actor;
        actor.SetPosition(5.5f, 5.5f);
        if (withActor)
            manager.AddActor(&actor);
        cPassabilityGrid passability = WalledPocket();
        manager.RegisterGrid(&passability);
        ASSERT_NE(manager.GetZoneMap(), nullptr);
        const cMovementGrid& grid = manager.GetMovementMap().GetDerivedGrid(0);
        // The derived grids also hold the registered actor's own disc.
        EXPECT_EQ(manager.GetMovementMap().GetBaseGrid().GetCell(5, 5) <= 0, withActor);
        EXPECT_GE(grid.GetCell(4, 5), kMovementBlocked);
        EXPECT_LE(grid.GetCell(12, 12), 0);
        manager.UnregisterGrid(&passability);
        EXPECT_EQ(manager.GetZoneMap(), nullptr);
        EXPECT_LE(manager.GetMovementMap().GetBaseGrid().GetCell(4, 5), 0);
        manager.RemoveActor(&actor);
    }
}
