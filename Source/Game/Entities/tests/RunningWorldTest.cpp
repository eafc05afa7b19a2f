// Game entities in a running world: the obstacle footprint in the movement grids (registered once the
// entity starts, under its team class, and out of the grids whenever the entity lets it go: death,
// rebuild, destruction, so the grids never keep a footprint nobody owns), and the actors as the fog of war
// sees them (sight sources, lookers, the dirty sight made good once before a walk), and the sight server's
// verdict reaching their detection states.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/ActorSight.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/Sight.h"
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

namespace
{
// Hears the "Visibility Change" of one actor and notes the detection it then reads.
class cVisibilityEar : public cReferencedObject
{
public:
    void Heard(cRoutedMessage* message)
    {
        if (auto* actor = dynamic_cast<cActorEntity*>(message->GetSender()))
            seen.push_back(actor->GetDetectionState()->GetVisible());
    }
    std::vector<int32_t> seen;
};

cActorEntity* NewLooker(cActorEntityBase& base, int32_t team, const tVec3& place)
{
    auto* actor = new cActorEntity;
    actor->SetEntityBase(&base);
    actor->AssignNewId();
    actor->SetTeam(team);
    actor->SetPosition(place);
    actor->Activate();
    actor->Start();
    return actor;
}
} // namespace

TEST_F(RunningWorld, TheSightServersVerdictReachesTheDetectionStateAndIsAnnounced)
{
    // Inner radius sqrt((0.9 x 30^2 - 192) / 0.9), about 26: 10 apart is seen, 60 apart is not.
    cActorEntityBase base;
    base.SetFOWRangeRadius(30.0f);
    cActorEntity* observer = NewLooker(base, 2, tVec3(10.0f, 10.0f, 0.0f));
    cActorEntity* target = NewLooker(base, 3, tVec3(20.0f, 10.0f, 0.0f));
    cSightServer* server = m_World->GetSightServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetWatchedCount(), 2);
    EXPECT_EQ(server->GetSpotterCount(), 2);

    cVisibilityEar ear;
    GetMessageManager()->AddListener(cMessageListener::Make<&cVisibilityEar::Heard>(
        &ear, cMessageListener::kFilterSenderAndType, target, int32_t(cDetectionState::GetClassDescriptor()->GetClassId()), 0));
    FogWalk(*m_World);
    server->Start();
    server->OnTimer(0.2f);
    EXPECT_EQ(target->GetDetectionState()->GetVisible(), 1);
    EXPECT_EQ(observer->GetDetectionState()->GetVisible(), 1);
    ASSERT_FALSE(ear.seen.empty());
    EXPECT_EQ(ear.seen.back(), 1) << "the message goes out once the detection state holds the verdict";

    // Unchanged: no further message.
    const size_t heard = ear.seen.size();
    FogWalk(*m_World);
    server->OnTimer(0.2f);
    EXPECT_EQ(ear.seen.size(), heard);

    // Out of reach: lost, and announced again.
    target->SetPosition(tVec3(80.0f, 10.0f, 0.0f));
    target->GetDetectionState()->MarkSightDirty();
    FogWalk(*m_World);
    server->OnTimer(0.2f);
    EXPECT_EQ(target->GetDetectionState()->GetVisible(), 0);
    EXPECT_EQ(ear.seen.size(), heard + 1);
    EXPECT_EQ(ear.seen.back(), 0);

    // The dead neither look nor are watched.
    target->OnDeath(nullptr);
    EXPECT_EQ(server->GetWatchedCount(), 1);
    EXPECT_EQ(server->GetSpotterCount(), 1);
    server->Stop();
    GetMessageManager()->RemoveListeners(&ear, MessageCallback<&cVisibilityEar::Heard>());
    target->Delete();
    observer->Delete();
}

TEST_F(RunningWorld, ATeamChangeHearsTheSightServersNextVerdict)
{
    cActorEntityBase base;
    base.SetFOWRangeRadius(30.0f);
    cActorEntity* observer = NewLooker(base, 2, tVec3(10.0f, 10.0f, 0.0f));
    cActorEntity* target = NewLooker(base, 3, tVec3(20.0f, 10.0f, 0.0f));
    cSightServer* server = m_World->GetSightServer();
    FogWalk(*m_World);
    server->Start();
    server->OnTimer(0.2f);
    ASSERT_EQ(target->GetDetectionState()->GetVisible(), 1);
    // A new hostile side: the actor is not yet computed, and the next tick sees it again.
    target->SetTeam(4);
    EXPECT_EQ(target->GetDetectionState()->GetVisible(), -1);
    FogWalk(*m_World);
    server->OnTimer(0.2f);
    EXPECT_EQ(target->GetDetectionState()->GetVisible(), 1);
    server->Stop();
    target->Delete();
    observer->Delete();
}
