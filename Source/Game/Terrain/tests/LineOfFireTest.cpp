// Line of fire: the terrain steps, obstacles in the sphere over the segment, the shooter's last blocker
// and the target points of a damageable target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

using namespace TerrainTest;

namespace
{
// An entity whose model is a ball of the given radius around its origin.
class cLOFThing : public cReferencedObject, public cLOFEntity
{
public:
    cObject* GetLOFObject() override { return this; }
    bool IsLOFObstacle() override { return obstacle; }
    // Null stands for an entity without a model. Otherwise the entity's own address serves as a
    // distinct node, unless a test sets another one.
    const void* GetModelNode() override { return hasModel ? (node != nullptr ? node : this) : nullptr; }
    tVec3 GetModelOrigin() override { return origin; }
    // Solves for the ray meeting the ball, with m running from the ball's centre to the start. The
    // direction need not have unit length, because its squared length enters the last step. The
    // ray has no end, so a ball beyond the target counts as hit too; keeping those out is up to
    // the caller.
    bool IntersectRayWithModel(const tVec3& from, const tVec3& direction) override
    {
        // Counted before any early return, so misses count as well and a test can tell an entity
        // that was tried from one that was skipped.
        ++rayTests;
        const tVec3 m = from - origin;
        const float b = m.Dot(direction);
        const float c = m.LengthSquared() - radius * radius;
        // The start is outside the ball and the ray leads away from it.
        if (c > 0.0f && b > 0.0f)
            return false;
        // From (2, 2, 10) along (1, 0, 0), a ball of radius 1 at (10, 2, 10) gives b = -8 and c =
        // 63, and 64 - 63 = 1 is a hit. At (10, 5, 10) c is 72, and 64 - 72 = -8 is a miss.
        return b * b - direction.LengthSquared() * c >= 0.0f;
    }
    cLOFEntity* GetLastLOFBlocker() override { return dynamic_cast<cLOFThing*>(lastBlocker.Get()); }
    void SetLastLOFBlocker(cLOFEntity* blocker) override
    {
        // The downcast holds because the entities in these tests are all cLOFThing. Null clears
        // the reference.
        lastBlocker = blocker != nullptr ? static_cast<cLOFThing*>(blocker) : nullptr;
        ++blockerWrites;
    }
    bool IsDamageable() override { return damageable; }
    int32_t GetTargetPointCount() override { return int32_t(points.size()); }
    tVec3 GetTargetPoint(int32_t i) override { return points[size_t(i)]; }
    tVec3 GetLOFPosition() override { return hasModel ? origin : tVec3(); }

    bool obstacle = true;
    bool hasModel = true;
    const void* node = nullptr;
    tVec3 origin;
    float radius = 1.0f;
    bool damageable = false;
    std::vector<tVec3> points;
    // Reads as null once the entity it refers to is destroyed, so a shooter can outlive its
    // blocker.
    tObjectRef<> lastBlocker;
    int32_t rayTests = 0;
    int32_t blockerWrites = 0;
    cSectorMember member{this};
};

// A null table means a world without a height map; the entity grid is there either way.
class cLOFTestWorld : public cLOFWorld
{
public:
    cTerrainMap* FindMap(const cString& name) const override { return table ? table->FindMap(name) : nullptr; }
    cSectorGrid* GetEntityGrid() override { return &grid; }

    cTerrainMapTable* table = nullptr;
    cSectorGrid grid;
};

class LineOfFireTest : public EngineFolderTest
{
protected:
    void SetUp() override
    {
        EngineFolderTest::SetUp();
        // With the scale of 0.1 the raw cell values are tenths of a unit: 97 is a height of 9.7,
        // and 200 is 20.
        m_Table = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1", {"Scale = 0.1"}}}, 65.0f, 65.0f);
        m_World.table = m_Table.get();
        m_World.grid.Init(8, tVec3(0, 0, -100), tVec3(64, 64, 100), 8, 1);
        m_Heights = m_Table->FindMap("HeightMap");
        Flat(97); // 9.7
        m_Lof.SetWorld(&m_World);
    }
    void TearDown() override
    {
        // The entities are destroyed while the grid they are linked into still exists.
        m_Things.clear();
        EngineFolderTest::TearDown();
    }
    // Writes every cell, so it also undoes single cells that a test raised before.
    void Flat(uint32_t raw)
    {
        for (int32_t y = 0; y < m_Heights->GetHeight(); ++y)
            for (int32_t x = 0; x < m_Heights->GetWidth(); ++x)
                m_Heights->SetValue(x, y, raw);
    }
    // The entity is linked into the cell of the given origin, and changing the origin afterwards
    // does not move it to another one. An origin outside the grid leaves it unlinked. The returned
    // reference stays valid while more things are added, because the vector holds pointers.
    cLOFThing& Thing(const tVec3& origin)
    {
        m_Things.push_back(std::make_unique<cLOFThing>());
        cLOFThing& thing = *m_Things.back();
        thing.origin = origin;
        if (cSectorCell* cell = m_World.grid.GetCellAt(origin))
            m_World.grid.LinkMember(thing.member, *cell);
        return thing;
    }
    float ToPoint(const tVec3& from, const tVec3& to, cLOFEntity* shooter = nullptr)
    {
        return m_Lof.GetLineOfFireToPoint(from, shooter, to, nullptr);
    }

    std::unique_ptr<cTerrainMapTable> m_Table;
    cTerrainMap* m_Heights = nullptr;
    cLOFTestWorld m_World;
    cLOFManager m_Lof;
    std::vector<std::unique_ptr<cLOFThing>> m_Things;
};

TEST_F(LineOfFireTest, TerrainBelowTheClearanceLeavesTheLineFree)
{
    EXPECT_EQ(ToPoint(tVec3(0, 0, 10), tVec3(10, 0, 10)), 1.0f);
    // Length 10 is sampled at distances 0 to 9; the end point itself is not looked at.
    EXPECT_EQ(m_Lof.GetLastTerrainSamples(), 10);
    m_Heights->SetValue(3, 0, 105); // 10.5 is above 10.4
    EXPECT_EQ(ToPoint(tVec3(0, 0, 10), tVec3(10, 0, 10)), 0.0f);
    // 10.3 is above the line at 10 but still within the clearance of 0.4, so it does not block.
    m_Heights->SetValue(3, 0, 103);
    EXPECT_EQ(ToPoint(tVec3(0, 0, 10), tVec3(10, 0, 10)), 1.0f);
}

TEST_F(LineOfFireTest, TheTerrainIsSampledOncePerUnitFromTheStart)
{
    // Length 2.9: distances 0 and 1 only.
    m_Heights->SetValue(2, 0, 200);
    // The samples fall at x = 0.5 and 1.5, in cells 0 and 1. The raised cell 2 is passed over,
    // though the line crosses it.
    EXPECT_EQ(ToPoint(tVec3(0.5f, 0.5f, 10), tVec3(3.4f, 0.5f, 10)), 1.0f);
    EXPECT_EQ(m_Lof.GetLastTerrainSamples(), 2);
    m_Heights->SetValue(1, 0, 200);
    EXPECT_EQ(ToPoint(tVec3(0.5f, 0.5f, 10), tVec3(3.4f, 0.5f, 10)), 0.0f);
    // The start itself is sampled.
    Flat(97);
    m_Heights->SetValue(0, 0, 200);
    EXPECT_EQ(ToPoint(tVec3(0.5f, 0.5f, 10), tVec3(3.4f, 0.5f, 10)), 0.0f);
}

TEST_F(LineOfFireTest, PositionsOutsideTheMapSampleItsEdge)
{
    // Positions are clamped to the map: the first line reads cell (0, 0) at each step, and the
    // second reads (64, 64), the last cell of a map 65 wide.
    m_Heights->SetValue(0, 0, 200);
    EXPECT_EQ(ToPoint(tVec3(-5, -5, 10), tVec3(-5, -15, 10)), 0.0f);
    m_Heights->SetValue(64, 64, 200);
    EXPECT_EQ(ToPoint(tVec3(70, 70, 10), tVec3(90, 70, 10)), 0.0f);
}

TEST_F(LineOfFireTest, ZeroLengthIsClearAndUnmeasurableLinesAreBlocked)
{
    // The ground here is 60 while the point is at height 0, so the line can only be clear because
    // a line without length takes no samples.
    m_Heights->SetValue(5, 5, 600);
    EXPECT_EQ(ToPoint(tVec3(5, 5, 0), tVec3(5, 5, 0)), 1.0f);
    EXPECT_EQ(m_Lof.GetLastTerrainSamples(), 0);
    const float inf = std::numeric_limits<float>::infinity();
    // A length that is infinite or not a number gives no usable count of steps, so the answer is
    // blocked.
    EXPECT_EQ(ToPoint(tVec3(0, 0, 10), tVec3(inf, 0, 10)), 0.0f);
    EXPECT_EQ(ToPoint(tVec3(0, 0, 10), tVec3(std::nanf(""), 0, 10)), 0.0f);
}

TEST_F(LineOfFireTest, ObstaclesBlockOnlyInsideTheSphereOverTheSegment)
{
    cLOFThing& shooter = Thing(tVec3(2, 2, 10));
    cLOFThing& between = Thing(tVec3(10, 2, 10));
    cLOFThing& behind = Thing(tVec3(30, 2, 10));
    between.obstacle = false;
    // Not an obstacle: never blocks, never even tested.
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(20, 2, 10), &shooter), 1.0f);
    EXPECT_EQ(between.rayTests, 0);
    // Behind the target: outside the sphere.
    EXPECT_EQ(behind.rayTests, 0);
    between.obstacle = true;
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(20, 2, 10), &shooter), 0.0f);
    EXPECT_EQ(shooter.GetLastLOFBlocker(), &between);
    // Next time the blocker is tried before the terrain.
    const int32_t tests = between.rayTests;
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(20, 2, 10), &shooter), 0.0f);
    // One more test and not two: the remembered blocker is tried first and ends the query. The
    // sample count of 0 also shows that the counter starts afresh with each query.
    EXPECT_EQ(between.rayTests, tests + 1);
    EXPECT_EQ(m_Lof.GetLastTerrainSamples(), 0);
    // A shorter line on the same ray ends before it: the blocker lies outside its sphere and is not tried,
    // though its model is on the ray.
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(6, 2, 10), &shooter), 1.0f);
    EXPECT_EQ(between.rayTests, tests + 1);
    // A free line forgets it.
    EXPECT_EQ(shooter.GetLastLOFBlocker(), nullptr);
    between.lastBlocker = nullptr;
    // Set by hand to an entity 8 units to the side of the next line, which runs along y. The free
    // result has to clear it although it was not found by that query.
    shooter.lastBlocker = &between;
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(2, 20, 10), &shooter), 1.0f);
    EXPECT_EQ(shooter.GetLastLOFBlocker(), nullptr);
}

TEST_F(LineOfFireTest, AModelTheRayMissesDoesNotBlock)
{
    // The centre is 3 units beside the line and the radius is 1: near enough to become a
    // candidate, too far for the ray to touch.
    cLOFThing& near = Thing(tVec3(10, 5, 10));
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(20, 2, 10)), 1.0f);
    EXPECT_EQ(near.rayTests, 1);
    // Without a model there is nothing to test the ray against, so the count stays at 1.
    near.hasModel = false;
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(20, 2, 10)), 1.0f);
    EXPECT_EQ(near.rayTests, 1);
}

TEST_F(LineOfFireTest, TheShooterTheTargetAndTheIgnoredAreNoCandidates)
{
    cLOFThing& shooter = Thing(tVec3(10, 2, 10));
    cLOFThing& target = Thing(tVec3(20, 2, 10));
    cLOFThing& ignored = Thing(tVec3(15, 2, 10));
    tPtrArray<cObject*> ignore{1};
    ignore.Add(&ignored);
    // The line runs from x = 2 to the target at 20, with the shooter at 10 and the ignored entity
    // at 15 right on it. Any of the three would block, so a free line shows that all of them were
    // left out.
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(2, 2, 10), &shooter, &target, &ignore, false), 1.0f);
    EXPECT_EQ(m_Lof.GetCandidates().GetCount(), 0);
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(2, 2, 10), &shooter, &target, nullptr, false), 0.0f);
    EXPECT_EQ(shooter.GetLastLOFBlocker(), &ignored);
}

TEST_F(LineOfFireTest, TheFractionOfFreeTargetPoints)
{
    cLOFThing& target = Thing(tVec3(10, 10, 10));
    target.obstacle = false;
    target.damageable = true;
    // From (0, 0, 10) one line runs along x and the other along y, so a single raised cell can
    // hide one point without touching the other.
    target.points = {tVec3(10, 0, 10), tVec3(0, 10, 10)};
    m_Heights->SetValue(0, 5, 200); // hides the second point
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(0, 0, 10), nullptr, &target, nullptr, false), 0.5f);
    // With the last argument true one free point is enough for a full 1, where the fraction would
    // be 0.5.
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(0, 0, 10), nullptr, &target, nullptr, true), 1.0f);
    // The first point hidden as well: none free.
    m_Heights->SetValue(5, 0, 200);
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(0, 0, 10), nullptr, &target, nullptr, true), 0.0f);
    // A damageable target without points gives 0 and not a division by zero; a null target gives 0
    // too.
    target.points.clear();
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(0, 0, 10), nullptr, &target, nullptr, false), 0.0f);
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(0, 0, 10), nullptr, nullptr, nullptr, false), 0.0f);
}

TEST_F(LineOfFireTest, ATargetThatBlockedLastTimeIsForgottenFirst)
{
    cLOFThing& shooter = Thing(tVec3(2, 2, 10));
    cLOFThing& target = Thing(tVec3(20, 2, 10));
    // The remembered blocker is normally tried first, so a target left in that place would block
    // the line to itself. No ray test on it shows that it was dropped beforehand.
    shooter.lastBlocker = &target;
    EXPECT_EQ(m_Lof.GetLineOfFireToEntity(tVec3(2, 2, 10), &shooter, &target, nullptr, false), 1.0f);
    EXPECT_EQ(target.rayTests, 0);
    EXPECT_EQ(shooter.GetLastLOFBlocker(), nullptr);
}

TEST_F(LineOfFireTest, ADeadBlockerIsNoLongerTried)
{
    cLOFThing& shooter = Thing(tVec3(2, 2, 10));
    {
        cLOFThing& wall = Thing(tVec3(10, 2, 10));
        EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(20, 2, 10), &shooter), 0.0f);
        ASSERT_EQ(shooter.GetLastLOFBlocker(), &wall);
        // The wall was added last, so this destroys it and leaves the shooter alone. The local
        // reference to it must not be used after this point.
        m_Things.pop_back();
    }
    EXPECT_EQ(shooter.GetLastLOFBlocker(), nullptr);
    EXPECT_EQ(ToPoint(tVec3(2, 2, 10), tVec3(20, 2, 10), &shooter), 1.0f);
}

TEST_F(LineOfFireTest, WithoutHeightMapOnlyEntitiesBlock)
{
    // A missing map is not taken as ground at height 0, or this line at -50 would be blocked. The
    // grid reaches down to -100, so the entity added next can still be linked and found.
    m_World.table = nullptr;
    EXPECT_EQ(ToPoint(tVec3(0, 0, -50), tVec3(10, 0, -50)), 1.0f);
    Thing(tVec3(5, 0, -50));
    EXPECT_EQ(ToPoint(tVec3(0, 0, -50), tVec3(10, 0, -50)), 0.0f);
}
} // namespace
