// Two computer armies in contact run for a fixed time from a fixed seed, and the checksum of where the
// soldiers are, what they have left, and what their unit AIs know and chose must come out the same as the
// course recorded: the speed work on the AI may change how fast it decides, never what.
#include "Source/Game/AI/tests/TacticalTestSupport.h"

#include "Source/Game/AI/bench/ArmiesInContact.h"

namespace
{
struct tFight
{
    int32_t perSide;
    float hp;
    int32_t ticks;
    uint32_t checksum;
};

class cArmiesInContactTest : public TacticalTest::cTacticalTest, public ::testing::WithParamInterface<tFight>
{
};

TEST_P(cArmiesInContactTest, FollowTheRecordedCourse)
{
    const tFight& fight = GetParam();
    m_World->CreateAIPlayers();
    cSoldierBase* base = ArmiesInContact::MakeSoldierBase(fight.hp);
    m_Bases.push_back(base);
    const std::vector<tObjectRef<cSoldier>> soldiers =
        ArmiesInContact::Deploy(*m_World, *base, fight.perSide, 50.0f, 20.0f, &m_Squads);
    SeedRandom(1, 42);
    for (int32_t team = 2; team <= 3; ++team)
        GetComputerPlayer(team)->Start();
    ArmiesInContact::cChecksum checksum(soldiers);
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    int32_t dead = 0;
    for (int32_t i = 0; i < fight.ticks; ++i)
        domain->Update(1.0f / 30.0f);
    for (const tObjectRef<cSoldier>& soldier : soldiers)
        dead += soldier.Get() == nullptr || !soldier->IsAlive() ? 1 : 0;
    // The fight has a course worth pinning: someone fell.
    EXPECT_GT(dead, 0);
    const uint32_t value = checksum.Compute();
    EXPECT_EQ(value, fight.checksum) << "checksum 0x" << std::hex << value;
}

INSTANTIATE_TEST_SUITE_P(Fights, cArmiesInContactTest,
                         ::testing::Values(tFight{60, 12.0f, 300, 0x1dcaad1du}, tFight{300, 5.0f, 75, 0xd6fe1f0du}));
} // namespace
