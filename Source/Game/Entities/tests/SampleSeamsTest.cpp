// The sample game with the seams the program installs: an enemy who storms the manned house brings the
// house into its melee state and the blows traded there cost hit points; a lying soldier takes the reduced
// damage; a truck boarded in play counts its crew and carries its hero's icon.
#include <gtest/gtest.h>

#include "Libs/Objects/Settings.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/SampleLevelFixture.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/WeaponSettings.h"

namespace
{
constexpr int32_t kBuildingMeleeState = 36;

class SampleSeams : public EntitiesTest::cSampleLevelFixture
{
protected:
    SampleSeams() : cSampleLevelFixture(EntitiesTest::kSampleHumanMovements | EntitiesTest::kSampleUnitOrders) {}
    static float HealthOf(cSoldier* soldier) { return soldier->GetDamageReceiver()->GetHealth(); }
    // The level read, play begun and a fifth of a second played.
    void Begin()
    {
        ASSERT_TRUE(LoadSampleLevel());
        Run(5);
    }
};
} // namespace

TEST_F(SampleSeams, AnEnemyInsideTheHouseBringsItIntoMeleeAndTheBlowsHurt)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* house = Find<cBuilding>("house1");
    cSoldier* sentry = Find<cSoldier>("sentry1");
    // The player's rifleman goes over to the enemy to storm his comrade's house.
    cSoldier* stormer = Find<cSoldier>("rifleman1");
    ASSERT_NE(house, nullptr);
    ASSERT_NE(sentry, nullptr);
    ASSERT_NE(stormer, nullptr);
    stormer->SetTeam(2);
    cMountPoint* seats = house->GetComponent<cMountPoint>();
    auto* executor = house->GetCommandExecutor<cCommandExecutor>();
    ASSERT_NE(seats, nullptr);
    ASSERT_NE(executor, nullptr);
    ASSERT_NE(executor->GetState()->GetStateNumber(), kBuildingMeleeState);

    seats->AddAttacker(stormer);
    Run(2);
    EXPECT_EQ(executor->GetState()->GetStateNumber(), kBuildingMeleeState) << "the melee order reached the house";
    const float before = HealthOf(sentry) + HealthOf(stormer);
    Run(25 * 10);
    EXPECT_LT(HealthOf(sentry) + HealthOf(stormer), before) << "the blows reached the damage receivers";
}

TEST_F(SampleSeams, ALyingSoldierTakesTheLyingShareOfAHit)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    InstallDestructionReceiverSeam();
    GetSettings()->SetNumber(kWeaponSettingsSection, "LyingDamageMult", 0.5f, 0, 0);
    cSoldier* standing = Find<cSoldier>("rifleman1");
    cSoldier* lying = Find<cSoldier>("medic1");
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(lying, nullptr);
    lying->GetUnitController()->SetRealMovementStyle(kMovementCrawl);
    const float before[] = {standing->GetDamageReceiver()->GetBody()->GetHP(), lying->GetDamageReceiver()->GetBody()->GetHP()};
    for (cSoldier* soldier : {standing, lying})
    {
        cDamageValue hit(4.0f, 1);
        soldier->GetDamageReceiver()->ReceiveDamage(hit, false, nullptr, nullptr, soldier->GetPos(), false);
    }
    InstallDamageReceiverSeam(nullptr);
    GetSettings()->SetNumber(kWeaponSettingsSection, "LyingDamageMult", 1.0f, 0, 0);
    const float standingLoss = before[0] - standing->GetDamageReceiver()->GetBody()->GetHP();
    const float lyingLoss = before[1] - lying->GetDamageReceiver()->GetBody()->GetHP();
    ASSERT_GT(standingLoss, 0.0f);
    EXPECT_FLOAT_EQ(lyingLoss, standingLoss * 0.5f);
}

namespace
{
bool HoldsIcon(const cQVEntity& entity, const char* name)
{
    for (int32_t i = 0; i < entity.GetThreeDIconCount(); ++i)
        if (entity.GetThreeDIcon(i)->GetIconName() == cString(name))
            return true;
    return false;
}
} // namespace

// Seated in play, not only at level load: the truck counts its crew and carries the hero's icon.
TEST_F(SampleSeams, ATruckCountsItsCrewAndCarriesTheHeroIconAsASoldierGetsInAndOut)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* truck = Find<cVehicle>("truck1");
    cSoldier* soldier = Find<cSoldier>("rifleman1");
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(soldier, nullptr);
    auto* base = const_cast<cSoldierBase*>(dynamic_cast<const cSoldierBase*>(soldier->GetEntityBase()));
    ASSERT_NE(base, nullptr);
    const int32_t category = base->GetCategory();
    const char* const icon = "Models\\Flag.bmod";
    base->SetCategory(kCategoryHero);
    base->SetHero3DIcon(icon);
    cMountPoint* seats = truck->GetComponent<cMountPoint>();
    ASSERT_NE(seats, nullptr);
    ASSERT_EQ(truck->GetLivingOccupantsSeen(), 0);

    seats->MountUnit(soldier, -1, false);
    EXPECT_EQ(truck->GetLivingOccupantsSeen(), 1);
    EXPECT_FLOAT_EQ(truck->GetCrewModifier().GetMaxSpeed(), 0.9f) << "the first entry of the truck's list";
    EXPECT_TRUE(HoldsIcon(*truck, icon));
    EXPECT_FALSE(HoldsIcon(*soldier, icon));

    seats->UnmountUnit(soldier, false, false);
    EXPECT_EQ(truck->GetLivingOccupantsSeen(), 0);
    EXPECT_FALSE(HoldsIcon(*truck, icon));
    EXPECT_TRUE(HoldsIcon(*soldier, icon));
    base->SetCategory(category);
    base->SetHero3DIcon("");
}

// The house's re-seating for an attack puts each occupant at his chosen seat; gap closing would move the
// one at seat 2 down to seat 1.
TEST_F(SampleSeams, TheHouseReseatsItsOccupantsAtTheChosenSeats)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* house = Find<cBuilding>("house1");
    cSoldier* sentry = Find<cSoldier>("sentry1");
    cSoldier* other = Find<cSoldier>("rifleman1");
    ASSERT_NE(house, nullptr);
    cMountPoint* seats = house->GetComponent<cMountPoint>();
    ASSERT_NE(seats, nullptr);
    ASSERT_GE(seats->GetMountPositionCount(), 3);
    seats->MountUnit(other, -1, false);
    ASSERT_EQ(seats->GetMountedCount(), 2);

    cUnitOrderSeam& orders = GetUnitOrderSeam();
    orders.UnmountAll(house, 3, true);
    ASSERT_EQ(seats->GetMountedCount(), 0);
    orders.ReseatUnit(house, sentry, 2);
    orders.ReseatUnit(house, other, 0);
    EXPECT_EQ(sentry->GetMountPosIndex(), 2);
    EXPECT_EQ(other->GetMountPosIndex(), 0);
    EXPECT_EQ(sentry->GetMount().Get(), house) << "still the house's";
}
