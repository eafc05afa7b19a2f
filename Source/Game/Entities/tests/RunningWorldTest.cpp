// Game entities in a running world: the obstacle footprint in the movement grids (registered once the
// entity starts, under its team class, and out of the grids whenever the entity lets it go: death,
// rebuild, destruction, so the grids never keep a footprint nobody owns), and the actors as the fog of war
// sees them (sight sources, lookers, the dirty sight made good once before a walk).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Libs/Engine/Game.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/ActorSight.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
class cGameOfTheRunningWorld : public cGame
{
public:
    using cGame::SetWorld;
};

class RunningWorld : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::cWorldTest::SetUp();
        InstallMovementService();
        m_World = std::make_unique<cQVWorld>();
        m_World->CreateMapLayers();
        ASSERT_NE(dynamic_cast<cMovementManager*>(m_World->GetMovementManager()), nullptr);
        ASSERT_NE(m_World->GetFOWManager(), nullptr);
        m_Previous = cGame::FindInstance();
        m_Game.SetWorld(m_World.get());
        cGame::SetInstance(&m_Game);
        m_Base.SetObstacle(true);
    }
    void TearDown() override
    {
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
        m_World.reset();
        SetMovementServiceMaker(nullptr);
        WorldTest::cWorldTest::TearDown();
    }

    cMovementMap& Map() { return dynamic_cast<cMovementManager*>(m_World->GetMovementManager())->GetMovementMap(); }
    static cPathfinderObject* Obstacle(cQVEntity& entity) { return dynamic_cast<cPathfinderObject*>(entity.GetObstacleObjectRef()); }

    cGame* m_Previous = nullptr;
    std::unique_ptr<cQVWorld> m_World;
    cGameOfTheRunningWorld m_Game;
    cDamageableEntityBase m_Base;
};
} // namespace

TEST_F(RunningWorld, DeathTakesItOutOfTheGridsForGoodOnlyWhenTheTemplateSaysSo)
{
    for (const bool removeOnDeath : {true, false}) {
        SCOPED_TRACE(removeOnDeath);
        m_Base.SetRemoveObstacleOnDeath(removeOnDeath);
        auto* entity = new cDamageableEntity;
        entity->SetEntityBase(&m_Base);
        entity->Start();
        ASSERT_NE(Obstacle(*entity), nullptr);
        EXPECT_EQ(Map().GetPathfinderObjectCount(), 1);

        entity->OnDeath(nullptr);
        EXPECT_EQ(Obstacle(*entity) != nullptr, !removeOnDeath);
        EXPECT_EQ(Map().GetPathfinderObjectCount(), removeOnDeath ? 0 : 1);
        // Moving the wreck builds the footprint again, unless it went with the death.
        entity->SetPosition(tVec3(5.0f, 6.0f, 0.0f));
        EXPECT_EQ(Obstacle(*entity) != nullptr, !removeOnDeath);
        EXPECT_EQ(Map().GetPathfinderObjectCount(), removeOnDeath ? 0 : 1);

        delete entity;
        EXPECT_EQ(Map().GetPathfinderObjectCount(), 0);
    }
}

TEST_F(RunningWorld, CountsUnderTheTeamClassAndFollowsATeamChange)
{
    // The default alliances: every team its own ally only, 0 and 7 neutral to all.
    struct tCase
    {
        int32_t team;
        int32_t side;
    };
    cQVEntity entity;
    entity.SetEntityBase(&m_Base);
    entity.Start();
    for (const tCase& c : {tCase{1, 1}, tCase{2, 2}, tCase{3, 3}, tCase{5, 3}, tCase{0, 0}}) {
        entity.SetTeam(c.team);
        ASSERT_NE(Obstacle(entity), nullptr);
        EXPECT_EQ(Obstacle(entity)->GetSide(), c.side) << c.team;
        EXPECT_EQ(Map().GetPathfinderObjectCount(), 1) << c.team;
    }
}

TEST_F(RunningWorld, ATemplateWithoutObstacleGivesNone)
{
    m_Base.SetObstacle(false);
    cQVEntity entity;
    entity.SetEntityBase(&m_Base);
    entity.Start();
    EXPECT_EQ(entity.GetObstacleObjectRef(), nullptr);
    EXPECT_EQ(Map().GetPathfinderObjectCount(), 0);
}

namespace
{
// One walk of the fog of war: the dirty sight made good first.
void FogWalk(cQVWorld& world)
{
    tPtrArray<cFOWEntity*> walked{1};
    world.GetEntities(walked);
}

// What the fog of war sees of the actor on its walks.
bool Walks(cActorEntity& actor)
{
    return GetWorldSightSource()->GetFOWEntity(actor) == static_cast<cFOWEntity*>(&actor.GetSight());
}
} // namespace

TEST_F(RunningWorld, AnActorOfASideIsASightSourceAndLooksWhileActiveAliveAndVisible)
{
    cActorEntityBase base;
    base.SetFOWRangeRadius(30.0f);
    auto* actor = new cActorEntity;
    actor->SetEntityBase(&base);
    actor->AssignNewId();
    actor->SetTeam(1);
    actor->Activate();
    actor->Start();
    FogWalk(*m_World);
    EXPECT_TRUE(Walks(*actor));
    EXPECT_TRUE(actor->GetSight().DetectionState.CanLook);
    // The walk made the dirty sight good: the record has the template's range.
    EXPECT_FALSE(actor->GetDetectionState()->IsSightDirty());
    EXPECT_FLOAT_EQ(actor->GetSight().GetSightRadius(), 30.0f);

    actor->SetInvisible(true);
    EXPECT_FALSE(actor->GetSight().DetectionState.CanLook) << "an invisible actor reveals nothing";
    actor->SetInvisible(false);
    EXPECT_TRUE(actor->GetSight().DetectionState.CanLook);

    actor->SetTeam(0);
    EXPECT_FALSE(Walks(*actor)) << "neutral and not a unit";
    EXPECT_FALSE(actor->GetSight().DetectionState.CanLook);
    actor->SetTeam(2);
    EXPECT_TRUE(Walks(*actor));

    actor->OnDeath(nullptr);
    EXPECT_FALSE(Walks(*actor)) << "a dead actor";
    EXPECT_FALSE(actor->GetSight().DetectionState.CanLook);
    actor->Delete();
}

TEST_F(RunningWorld, TwoDirtyMarksAreMadeGoodOnceAtTheNextWalk)
{
    cActorEntityBase base;
    auto* actor = new cActorEntity;
    actor->SetEntityBase(&base);
    actor->AssignNewId();
    actor->SetTeam(1);
    actor->Start();
    FogWalk(*m_World);
    actor->SetFOWRangeRadius(40.0f);
    actor->GetDetectionState()->MarkSightDirty();
    tArray<cActorEntity*>& queue = GetSightRecomputeQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), actor), 1);
    FogWalk(*m_World);
    EXPECT_EQ(std::count(queue.begin(), queue.end(), actor), 0);
    EXPECT_FALSE(actor->GetDetectionState()->IsSightDirty());
    EXPECT_FLOAT_EQ(actor->GetSight().GetSightRadius(), 40.0f);
    actor->Delete();
}
