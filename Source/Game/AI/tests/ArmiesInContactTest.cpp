// Two computer armies march into contact and fight for a fixed time from a fixed seed, in a world with the
// program's movement service, unit orders and movement grids; the checksum of where the soldiers are, what
// they have left, and what their unit AIs know and chose must come out the same as the course recorded:
// the speed work on the AI and the movement may change how fast they decide, never what.
#include "Source/Game/AI/tests/TacticalTestSupport.h"

#include "Source/Game/AI/bench/ArmiesInContact.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
struct tFight
{
    int32_t perSide;
    float hp;
    float gap;
    int32_t ticks;
    uint32_t checksum;
};

class cArmiesInContactTest : public TacticalTest::cTacticalTest, public ::testing::WithParamInterface<tFight>
{
protected:
    void SetUp() override
    {
        // Before the level is made, whose world takes its movement grids from the service.
        ArmiesInContact::InstallBattleServices();
        cTacticalTest::SetUp();
        m_World->SetSize(tVec2(193.0f, 193.0f));
    }
    void TearDown() override
    {
        cTacticalTest::TearDown();
        InstallShotScareSeam(nullptr);
        SetLevelServiceMaker("HitManager", nullptr);
        SetMovementLists(nullptr);
        UninstallUnitOrders();
        SetMovementServiceMaker(nullptr);
    }
};

TEST_P(cArmiesInContactTest, FollowTheRecordedCourse)
{
    const tFight& fight = GetParam();
    m_World->CreateAIPlayers();
    cSoldierBase* base = ArmiesInContact::MakeSoldierBase(fight.hp);
    m_Bases.push_back(base);
    ArmiesInContact::tLayout layout;
    layout.Gap = fight.gap;
    layout.March = fight.gap + 60.0f;
    const std::vector<tObjectRef<cSoldier>> soldiers =
        ArmiesInContact::Deploy(*m_World, *base, fight.perSide, 50.0f, 20.0f, &m_Squads, layout);
    SeedRandom(1, 42);
    for (int32_t team = 2; team <= 3; ++team)
        GetComputerPlayer(team)->Start();
    ArmiesInContact::cChecksum checksum(soldiers);
    ArmiesInContact::cTally tally(soldiers);
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    for (int32_t i = 0; i < fight.ticks; ++i) {
        tally.BeforeTick();
        domain->Update(1.0f / 30.0f);
        tally.AfterTick();
    }
    // The fight has a course worth pinning: the squads found paths and walked them, shots were fired and
    // someone fell.
    EXPECT_GT(ArmiesInContact::PathsFound(*m_World), 0);
    EXPECT_GT(tally.Metres, 0.0);
    EXPECT_GT(tally.Shots, 0);
    EXPECT_GT(tally.CountFallen(), 0);
    const uint32_t value = checksum.Compute();
    EXPECT_EQ(value, fight.checksum) << "checksum 0x" << std::hex << value << std::dec << ", " << tally.Metres
                                     << " m walked, " << tally.Shots << " shots, " << tally.CountFallen()
                                     << " fallen, " << ArmiesInContact::PathsFound(*m_World) << " paths";
}

INSTANTIATE_TEST_SUITE_P(Fights, cArmiesInContactTest,
                         ::testing::Values(tFight{60, 12.0f, 60.0f, 450, 0x73b0fec8u},
                                           tFight{300, 5.0f, 30.0f, 90, 0x8c5ca509u}));
} // namespace
