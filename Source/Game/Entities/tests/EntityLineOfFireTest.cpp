// Game entities in the world's line of fire: filed in the entity grid when they start, blocking with their
// model while their template makes them an obstacle, remembered by the shooter they blocked, aimed at by
// their target points, and out of the way once dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
// Half of the 64 units that SetUp gives the world along each axis.
constexpr float kLOFRow = 32.0f;
// A shot along the row at knee height, from x = 10 towards whatever stands at x = 30.
const tVec3 kLOFMuzzle{10.0f, kLOFRow, 0.5f};

// The entities are locals of the test bodies and so are gone before TearDown deletes the world,
// while the templates they point to are members of the fixture and live longer than both.
class EntityLineOfFire : public WorldTest::cWorldTest
{
protected:
    // A failed ASSERT here returns at once; gtest then skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        WorldTest::cWorldTest::SetUp();
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        // Remembered before the test's own game takes its place, so that TearDown can put it back.
        m_Previous = cGame::FindInstance();
        m_World = new cQVWorld();
        m_Game.SetWorld(m_World);
        cGame::SetInstance(&m_Game);
        m_World->SetSize(tVec2(64.0f, 64.0f));
        m_Lof = m_World->GetLOFManager();
        ASSERT_NE(m_Lof, nullptr);
        cTerrainMap* heights = m_World->GetTerrainMaps()->FindMap("HeightMap");
        ASSERT_NE(heights, nullptr);
        // Flat ground at height 0 keeps the terrain out of the results: a shot at height 0.5 can
        // then be stopped by entities alone.
        for (int32_t y = 0; y < heights->GetHeight(); ++y)
            for (int32_t x = 0; x < heights->GetWidth(); ++x)
                heights->SetValueScaled(x, y, 0.0f);
        // The other obstacle flag is off in all three templates, so the results hang on the
        // line-of-fire flag.
        m_Obstacle.SetLOFObstacle(true);
        m_Obstacle.SetObstacle(false);
        m_Clear.SetLOFObstacle(false);
        m_Clear.SetObstacle(false);
        m_Damageable.SetLOFObstacle(true);
        m_Damageable.SetObstacle(false);
    }
    void TearDown() override
    {
        // The game lets go of the world before the world is deleted, and the engine stops only
        // after that, since the entities' models were loaded through it.
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
        delete m_World;
        StopEngine();
        WorldTest::cWorldTest::TearDown();
    }
    static cString Model(const char* name) { return cString((std::string(QV_SAMPLE_DATA) + "/Models/" + name).c_str()); }
    // Places the entity with the sample model (a box reaching 1 from its origin) and starts it.
    static void Place(cQVEntity& entity, cQVEntityBase& base, const tVec3& at, const char* model = "Box.bmod")
    {
        entity.SetEntityBase(&base);
        entity.LoadModel(Model(model));
        // A failed load leaves Place here, before Start; the test body itself goes on.
        ASSERT_NE(entity.GetModel().Get(), nullptr);
        entity.SetPosition(at);
        // Comes last because Start takes the line-of-fire flag from the template, which must be
        // set by then.
        entity.Start();
    }
    // The answer is the share of the target's points that the muzzle can see, from 0 to 1. With
    // anyPoint a single visible point is enough for 1.
    float ToEntity(cQVEntity& shooter, cQVEntity& target, bool anyPoint = false)
    {
        return m_Lof->GetLineOfFireToEntity(kLOFMuzzle, &shooter, &target, nullptr, anyPoint);
    }

    class cGameOfOneWorld : public cGame
    {
    public:
        using cGame::SetWorld;
    };
    cGame* m_Previous = nullptr;
    cGameOfOneWorld m_Game;
    cQVWorld* m_World = nullptr;
    cLOFManager* m_Lof = nullptr;
    cQVEntityBase m_Obstacle;
    cQVEntityBase m_Clear;
    cDamageableEntityBase m_Damageable;
};
} // namespace

// The boxes reach 1 from their origins, so the house fills x 19 to 21 up to height 1. The shot at
// the point (30, 32, 1) climbs from 0.5 and is at 0.75 when it passes x = 20, below the roof,
// while the level shot at height 3 clears it.
TEST_F(EntityLineOfFire, AHouseBetweenBlocksAndIsRememberedOneBehindTheTargetDoesNot)
{
    cQVEntity shooter, target, house, behind;
    Place(shooter, m_Obstacle, {10.0f, kLOFRow, 0.0f});
    Place(target, m_Obstacle, {30.0f, kLOFRow, 0.0f});
    Place(behind, m_Obstacle, {40.0f, kLOFRow, 0.0f});
    EXPECT_EQ(ToEntity(shooter, target), 1.0f) << "the shooter, the target and what stands behind it";
    EXPECT_EQ(shooter.GetLastLOFBlocker(), nullptr);

    Place(house, m_Obstacle, {20.0f, kLOFRow, 0.0f});
    // The grid the service asks holds the started entity.
    cSectorGrid* grid = m_World->GetEntityGrid();
    ASSERT_NE(grid, nullptr);
    tPtrArray<cObject*> found(1);
    grid->NewQuery();
    grid->CollectAlongSegment(kLOFMuzzle, target.GetLOFPosition(), 0.0f, found);
    EXPECT_NE(std::find(found.begin(), found.end(), static_cast<cObject*>(&house)), found.end());

    EXPECT_EQ(ToEntity(shooter, target), 0.0f);
    EXPECT_EQ(shooter.GetLastLOFBlocker(), &house);
    EXPECT_EQ(m_Lof->GetLineOfFireToPoint(kLOFMuzzle, &shooter, {30.0f, kLOFRow, 1.0f}, nullptr), 0.0f);
    // A shot over the roof passes.
    EXPECT_EQ(m_Lof->GetLineOfFireToPoint({10.0f, kLOFRow, 3.0f}, &shooter, {30.0f, kLOFRow, 3.0f}, nullptr), 1.0f);
    // A clear shot also wipes the blocker that the blocked shots before it left behind.
    EXPECT_EQ(shooter.GetLastLOFBlocker(), nullptr);
}

TEST_F(EntityLineOfFire, AnEntityWhoseTemplateIsNoObstacleNeverBlocks)
{
    cQVEntity shooter, target, bush;
    Place(shooter, m_Obstacle, {10.0f, kLOFRow, 0.0f});
    Place(target, m_Obstacle, {30.0f, kLOFRow, 0.0f});
    // Same model and place as the house that blocks in the test above; the template's flag is the
    // one difference.
    Place(bush, m_Clear, {20.0f, kLOFRow, 0.0f});
    EXPECT_FALSE(bush.IsLOFObstacle());
    EXPECT_EQ(ToEntity(shooter, target), 1.0f);
}

TEST_F(EntityLineOfFire, TheRememberedBlockerIsForgottenWhenItGoes)
{
    cQVEntity shooter, target;
    Place(shooter, m_Obstacle, {10.0f, kLOFRow, 0.0f});
    Place(target, m_Obstacle, {30.0f, kLOFRow, 0.0f});
    // Held by a pointer so that the test can destroy the house while the shooter still remembers
    // it.
    auto house = std::make_unique<cQVEntity>();
    Place(*house, m_Obstacle, {20.0f, kLOFRow, 0.0f});
    EXPECT_EQ(ToEntity(shooter, target), 0.0f);
    ASSERT_EQ(shooter.GetLastLOFBlocker(), house.get());
    house.reset();
    // The shooter's reference empties itself when the house is destroyed, with no new shot needed
    // in between.
    EXPECT_EQ(shooter.GetLastLOFBlocker(), nullptr);
    EXPECT_EQ(ToEntity(shooter, target), 1.0f);
}

TEST_F(EntityLineOfFire, ADeadEntityStopsBlocking)
{
    cQVEntity shooter, target;
    cDamageableEntity wreck;
    Place(shooter, m_Obstacle, {10.0f, kLOFRow, 0.0f});
    Place(target, m_Obstacle, {30.0f, kLOFRow, 0.0f});
    Place(wreck, m_Damageable, {20.0f, kLOFRow, 0.0f});
    EXPECT_EQ(ToEntity(shooter, target), 0.0f);
    // The wreck keeps its place and its model; its death alone opens the line.
    wreck.OnDeath(nullptr);
    EXPECT_EQ(ToEntity(shooter, target), 1.0f);
}

TEST_F(EntityLineOfFire, ASoldierBehindALowWallShowsHalfOfHimself)
{
    cQVEntity shooter, wall;
    cSoldier soldier;
    Place(shooter, m_Obstacle, {10.0f, kLOFRow, 0.0f});
    Place(soldier, m_Damageable, {30.0f, kLOFRow, 0.0f}, "Rifleman.bmod");
    ASSERT_EQ(soldier.GetTargetPointCount(), 2);
    const float feet = soldier.GetTargetPoint(0).z;
    const float chest = soldier.GetTargetPoint(1).z;
    // These two checks secure the numbers the wall relies on: one point must lie below its top at
    // 0.5 and the other far enough above it.
    ASSERT_LT(feet, 0.5f);
    ASSERT_GT(chest, 0.8f);
    EXPECT_EQ(ToEntity(shooter, soldier), 1.0f);
    // The wall's top is at 0.5: it hides the feet only.
    Place(wall, m_Obstacle, {20.0f, kLOFRow, -0.5f});
    // One of two points is visible. The line to the feet sinks below 0.5 before it reaches the
    // wall, while the line to a chest above 0.8 has already climbed past 0.63 at the wall's near
    // side.
    EXPECT_EQ(ToEntity(shooter, soldier), 0.5f);
    EXPECT_EQ(ToEntity(shooter, soldier, true), 1.0f);
}

TEST_F(EntityLineOfFire, AModelWithoutTargetNodesIsAimedAtTheMiddleOfItsBox)
{
    cQVEntity shooter, house;
    cDamageableEntity crate;
    Place(shooter, m_Obstacle, {10.0f, kLOFRow, 0.0f});
    Place(crate, m_Damageable, {30.0f, kLOFRow, 2.0f});
    ASSERT_EQ(crate.GetTargetPointCount(), 1);
    // The box reaches equally far up and down from its origin, so its middle is the entity's own
    // position.
    EXPECT_EQ(crate.GetTargetPoint(0), tVec3(30.0f, kLOFRow, 2.0f));
    EXPECT_EQ(ToEntity(shooter, crate), 1.0f);
    // Tall enough to hide the middle of the crate's box.
    Place(house, m_Obstacle, {20.0f, kLOFRow, 1.0f});
    // The line climbs from 0.5 to 2 and stands at 1.25 over x = 20, inside the house, which
    // reaches from 0 to 2. A house placed at height 0 would end at 1 and let the shot pass.
    EXPECT_EQ(ToEntity(shooter, crate), 0.0f);
}
