// The sample level's west: its tanks in a fight, the effect file gives the tank's effect controller its templates, so
// a moving tank raises dust; tank3 carries a queued attack on tank2, and shells it to a burning wreck. The
// unit AI that drives the weapons in the game is stood in for by the least AI an attack needs: it takes
// the order's target and fires whenever the gun can.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/SampleLevelFixture.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"

namespace
{
constexpr const char* kEffectFile = "Gfx/Effects/QV_effects.fx";

// Fires the first weapon at the attack's target whenever it can.
class cGunnerAI : public cUnitAISeam
{
public:
    explicit cGunnerAI(cEntity* owner) : m_Owner(owner) {}

    void SetAttackTarget(cAttackTarget* target, bool) override
    {
        m_Target = target != nullptr ? target->GetEntity() : nullptr;
        ++m_Orders;
    }
    // The attack's end lets go of the target.
    void ResetTargets() override { m_Target = nullptr; }
    void ReleaseTargets() override { m_Target = nullptr; }
    void ExecuteActions(cFlags&) override
    {
        cWeaponManager* manager = m_Owner.Get() != nullptr ? m_Owner->GetComponent<cWeaponManager>() : nullptr;
        cWeapon* gun = manager != nullptr && manager->GetWeaponCount() > 0 ? manager->GetWeaponAt(0) : nullptr;
        if (gun == nullptr || m_Target.Get() == nullptr)
            return;
        gun->SetTargetEntity(m_Target.Get(), kTargetLocationWhole);
        if (gun->CanFire())
        {
            gun->RequestFire();
            ++m_Shots;
        }
    }

    int32_t m_Orders = 0;
    int32_t m_Shots = 0;

private:
    tObjectRef<cEntity> m_Owner;
    tObjectRef<cEntity> m_Target;
};

class cGunnerOwners : public cCommandOwnerSeam
{
public:
    cUnitAISeam* GetUnitAI(cEntity* entity) override
    {
        if (entity == nullptr || entity->GetStringID() != "tank3")
            return cCommandOwnerSeam::GetUnitAI(entity);
        if (m_AI == nullptr)
            m_AI = std::make_unique<cGunnerAI>(entity);
        return m_AI.get();
    }
    bool IsAlive(cEntity* entity) override
    {
        auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
        return damageable == nullptr || damageable->GetAlive();
    }

    std::unique_ptr<cGunnerAI> m_AI;
};

class SampleShelling : public EntitiesTest::cSampleLevelFixture
{
protected:
    SampleShelling() : cSampleLevelFixture(EntitiesTest::kSampleUnitOrders) {}
    void SetUp() override
    {
        cSampleLevelFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetCommandOwnerSeam(&m_Owners);
        Game()->SetEffectDataBase(kEffectFile);
        // As in the game view: the sample's templates are of priority 1.
        cEffectServer::GetInstance()->SetEffectPriority(kInGameEffectPriority);
    }
    static int32_t LiveEffectsNamed(const char* name)
    {
        int32_t count = 0;
        const tPtrArray<cEffect*>& live = cEffectServer::GetInstance()->GetLiveEffects();
        for (int32_t i = 0; i < live.GetCount(); ++i)
            if (live[i]->GetTemplate() != nullptr && live[i]->GetTemplate()->GetName() == name)
                ++count;
        return count;
    }
    static bool Playing(cECSimple* effect) { return effect != nullptr && effect->IsActive(); }

    cGunnerOwners m_Owners;
};
} // namespace

TEST_F(SampleShelling, TheEffectFileGivesTheTanksEffectsTheirTemplatesAndAMovingTankRaisesDust)
{
    cEffectServer* server = cEffectServer::GetInstance();
    ASSERT_NE(server->FindEffectBase(cString("TankDust")), nullptr);
    EXPECT_NE(server->FindEffectBase(cString("hit_23")), nullptr);
    EXPECT_TRUE(server->FindEffectBase(cString("TankDust"))->IsLooping());
    EXPECT_FALSE(server->FindEffectBase(cString("TankMuzzle"))->IsLooping());
    ASSERT_TRUE(LoadSampleLevel());
    cVehicle* tank = Find<cVehicle>("tank1");
    ASSERT_NE(tank, nullptr);
    auto* effects = tank->GetComponent<cEffectController>();
    ASSERT_NE(effects, nullptr);
    // One dust effect per "DUST_" node of the model, playing once the tank is under way.
    EXPECT_EQ(effects->GetDustEffectCount(), 2);
    Run(60);
    EXPECT_TRUE(Playing(effects->GetDustEffectAt(0)));
    EXPECT_TRUE(Playing(effects->GetDustEffectAt(1)));
    EXPECT_FALSE(Playing(effects->GetSmokeEffect()));
    // The server lists them under the file's template, two for each of the level's five tanks (the
    // standing ones' dust runs quiet).
    EXPECT_EQ(LiveEffectsNamed("TankDust"), 10);
}

TEST_F(SampleShelling, TheQueuedAttackShellsTheEnemyTankToAWreckAndTheWreckToPieces)
{
    ASSERT_TRUE(LoadSampleLevel());
    cVehicle* gunner = Find<cVehicle>("tank3");
    cVehicle* target = Find<cVehicle>("tank2");
    ASSERT_NE(gunner, nullptr);
    ASSERT_NE(target, nullptr);
    auto* receiver = target->GetComponent<cDRVehicle>();
    auto* executor = gunner->GetComponent<cUnitCommandExecutor>();
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(executor, nullptr);
    const float full = receiver->GetBody()->GetHP();
    ASSERT_GT(full, 0.0f);

    // The turret swings round to the enemy behind the gunner before the first round.
    Run(25);
    ASSERT_NE(m_Owners.m_AI, nullptr);
    cGunnerAI& ai = *m_Owners.m_AI;
    EXPECT_GE(ai.m_Orders, 1);
    EXPECT_NE(dynamic_cast<const cSTATE_Attack*>(executor->GetState()), nullptr);
    EXPECT_EQ(ai.m_Shots, 1);
    EXPECT_GE(GetRecordSet()->GetInstanceCount(cString("TankMuzzle")), 1);
    const cSelectorItem* wrecks = nullptr;
    float hp = receiver->GetBody()->GetHP();
    bool smoked = false;
    for (int32_t frame = 0; frame < 2500 && (wrecks == nullptr || !wrecks->GetMembers().Contains(target)); ++frame)
    {
        Run(1);
        EXPECT_LE(receiver->GetBody()->GetHP(), hp);
        hp = receiver->GetBody()->GetHP();
        // Hit hard but still alive, it smokes.
        if (target->GetAlive() && hp <= 0.4f * full)
            smoked = smoked || Playing(target->GetComponent<cEffectController>()->GetSmokeEffect());
        wrecks = cObjectGroups::GetInstance()->FindGroup(cString("REC_Wrecks"));
    }
    EXPECT_TRUE(smoked);
    // A working wreck is worth shelling too: the attack goes on until it is in pieces.
    EXPECT_FALSE(target->GetAlive());
    ASSERT_NE(wrecks, nullptr) << ai.m_Shots << " rounds";
    EXPECT_TRUE(wrecks->GetMembers().Contains(target));
    EXPECT_LE(receiver->GetActWreck()->GetHP(), 0.0f);
    EXPECT_GE(GetRecordSet()->GetInstanceCount(cString("TankExplosion")), 1);
    EXPECT_GE(GetRecordSet()->GetInstanceCount(cString("WreckBurn")), 1);
    const int32_t shots = ai.m_Shots;
    EXPECT_GE(shots, 4);
    Run(100);
    EXPECT_EQ(ai.m_Shots, shots);
    EXPECT_EQ(dynamic_cast<const cSTATE_Attack*>(executor->GetState()), nullptr);
}

// The west of the sample: a crater on the slope, two mines (the enemy's own known only to its team) and a
// headquarters under its flag; tank1's round crosses the enemy's mine, which goes off behind the tank and
// leaves a crater of its own.
TEST_F(SampleShelling, TheCraterMinesAndHeadquartersStandInTheWestAndTheRoundSetsOffTheEnemysMine)
{
    // The player's option of decals made in play.
    Game()->SetDynamicDecals(true);
    ASSERT_TRUE(LoadSampleLevel());
    ASSERT_NE(cObjectGroups::GetInstance()->FindGroup(cString("Entities")), nullptr);
    cDecal* crater = Find<cDecal>("crater1");
    cMine* enemyMine = Find<cMine>("mine1");
    cMine* ownMine = Find<cMine>("mine2");
    cHQ* hq = Find<cHQ>("hq1");
    ASSERT_NE(crater, nullptr);
    ASSERT_NE(enemyMine, nullptr);
    ASSERT_NE(ownMine, nullptr);
    ASSERT_NE(hq, nullptr);
    // The crater's mesh follows the slope: its corners lie at different heights.
    ASSERT_NE(crater->GetGroundMesh(), nullptr);
    const tDecalGrid& grid = crater->GetGrid();
    ASSERT_FALSE(grid.Positions.empty());
    EXPECT_GT(std::fabs(grid.Positions.front().z - grid.Positions.back().z), 0.5f);
    // With the level's fog of war on, the crater registered with it, which tints it by what team 1 has seen.
    ASSERT_NE(World()->GetFOWManager(), nullptr);
    ASSERT_TRUE(World()->GetFOWManager()->IsActive());
    ASSERT_NE(crater->GetFogEntry(), nullptr);
    EXPECT_TRUE(crater->GetFogEntry()->IsDecal());
    crater->SetTintColor(0, 0x12345678u);
    Run(10);
    EXPECT_NE(crater->GetTintColor(0), 0x12345678u);
    EXPECT_TRUE(crater->IsVisible());
    EXPECT_TRUE(enemyMine->IsKnownTo(3));
    EXPECT_FALSE(enemyMine->IsKnownTo(1));
    EXPECT_TRUE(ownMine->IsKnownTo(1));
    EXPECT_TRUE(ownMine->IsKnownTo(2));
    ASSERT_TRUE(hq->GetModel());
    EXPECT_EQ(hq->GetRadius(), 6.0f);

    cVehicle* tank = Find<cVehicle>("tank1");
    ASSERT_NE(tank, nullptr);
    const float full = tank->GetComponent<cDRVehicle>()->GetBody()->GetHP();
    const cSelectorItem* decals = nullptr;
    for (int32_t frame = 0; frame < 1500 && enemyMine->GetStatus() == kMineActive; ++frame)
        Run(1);
    EXPECT_EQ(enemyMine->GetStatus(), kMineExploded);
    EXPECT_EQ(ownMine->GetStatus(), kMineActive);
    EXPECT_LT(tank->GetComponent<cDRVehicle>()->GetBody()->GetHP(), full);
    EXPECT_GE(GetRecordSet()->GetInstanceCount(cString("MineExplosion")), 1);
    decals = cObjectGroups::GetInstance()->FindGroup(cString("REC_Decals"));
    ASSERT_NE(decals, nullptr);
    int32_t craters = 0;
    for (tClassSetIterator<cDecal> it(decals->GetMembers(), cDecal::GetClassDescriptor()); cDecal* d = it.Next();)
        craters += (d->GetPos() - enemyMine->GetPos()).Length() < 0.5f ? 1 : 0;
    EXPECT_EQ(craters, 1);
}

// The heat of tank2's own death sets its wreck alight out of the player's sight; once the wreck is in view
// its flames play on the hull's flame point while it stands, and stop when the next round destroys it.
TEST_F(SampleShelling, TheShelledTanksWreckBurnsUntilTheWreckIsDestroyed)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    cVehicle* target = Find<cVehicle>("tank2");
    ASSERT_NE(target, nullptr);
    auto* receiver = target->GetComponent<cDRVehicle>();
    auto* fire = target->GetComponent<cFlammability>();
    auto* effects = target->GetComponent<cEffectController>();
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(effects, nullptr);
    const auto flamesPlaying = [effects] {
        int32_t playing = 0;
        for (int32_t i = 0; i < effects->GetFlameEffectCount(); ++i)
            playing += Playing(effects->GetFlameEffectAt(i)) &&
                               !effects->GetFlameEffectAt(i)->GetEffect()->IsStopRequested()
                           ? 1
                           : 0;
        return playing;
    };
    int32_t frame = 0;
    for (; frame < 2500 && target->GetAlive(); ++frame)
    {
        EXPECT_NE(fire->GetState(), kFlammabilityBurning);
        Run(1);
    }
    ASSERT_FALSE(target->GetAlive());
    Run(1);
    EXPECT_EQ(fire->GetState(), kFlammabilityBurning);
    EXPECT_FALSE(target->IsVisible());
    EXPECT_EQ(flamesPlaying(), 0);
    target->SetVisible(true);
    ASSERT_GT(receiver->GetActWreck()->GetHP(), 0.0f);
    int32_t burning = 0;
    for (; frame < 2500 && receiver->GetActWreck()->GetHP() > 0.0f; ++frame)
    {
        EXPECT_EQ(flamesPlaying(), 1);
        EXPECT_EQ(fire->GetState(), kFlammabilityBurning);
        EXPECT_EQ(LiveEffectsNamed("TankFlame"), 1);
        ++burning;
        Run(1);
    }
    // It burns until tank3's next round, the reload's 3 seconds or so.
    EXPECT_GT(burning, 25);
    ASSERT_LE(receiver->GetActWreck()->GetHP(), 0.0f);
    Run(5);
    EXPECT_EQ(fire->GetState(), kFlammabilityBurnt);
    EXPECT_EQ(flamesPlaying(), 0);
    EXPECT_FALSE(fire->GetTimerRegistered());
}
