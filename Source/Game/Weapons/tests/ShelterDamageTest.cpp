// Buildings and vehicles as shelters: the permeating share of a hit reaching the units inside, the side a
// hit strikes, the knock-outs when a hit crosses the wear limit, the kill announced once, and wrecks.
#include <gtest/gtest.h>

#include <algorithm>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/tests/ArchiveTestSupport.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/tests/WeaponsTestSupport.h"

namespace
{
using WeaponsTest::cDamageTest;

// The vehicle receiver's own announcements.
struct cVehicleLog : cReferencedObject
{
    cVehicleLog()
    {
        // Five registrations share one callback, one for each number from 0 to 4. The filter goes
        // by type and names no sender, so the log is not tied to one vehicle, and a test that
        // counts should strike a single vehicle while its log lives.
        for (int32_t number = 0; number <= 4; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cVehicleLog::OnMessage>(
                this, cMessageListener::kFilterType, nullptr, int32_t(cDRVehicle::GetClassDescriptor()->GetClassId()),
                number));
    }
    // Removal names the object and the callback but no number, which covers the five registrations
    // in one call. A log made inside a loop thus stops listening before the next case.
    ~cVehicleLog() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cVehicleLog::OnMessage>()); }
    void OnMessage(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    // Kept in order of arrival, which the knock-out test compares as a sequence.
    std::vector<int32_t> numbers;
};

// Tests build a template with ShelterBase, turn it into an entity with Place, fill it with Seat
// and strike it with Hit. Template settings such as permeability, side levels or the dig-in
// component are made before Place.
class cShelterTest : public cDamageTest
{
protected:
    // A shelter template (a building's receiver or a vehicle's) with room for the seats.
    template <typename TBase, typename TReceiver>
    TBase* ShelterBase(TReceiver* receiver, float hp, int32_t seats)
    {
        auto* base = new TBase;
        base->SetSectorMethod(kSectorByPosition);
        // Body and ActBody get the same figure, so the entity starts at full health and a hit of
        // 30 on 100 hit points reads as a condition of 0.7.
        receiver->GetBody()->SetHP(hp);
        receiver->GetActBody()->SetHP(hp);
        base->AddComponentBase(receiver);
        // Without seats there is no mount point at all, so Seat needs a shelter built with at
        // least one: it dereferences the component directly.
        if (seats > 0)
        {
            auto* mount = new cMountPointBase;
            mount->SetRoom(seats);
            base->AddComponentBase(mount);
        }
        m_Bases.push_back(base);
        return base;
    }
    static void Seat(cEntity* shelter, cEntity* unit) { shelter->GetComponent<cMountPoint>()->MountUnit(unit, -1, true); }
    // The blow goes straight to the receiver, with no weapon or shot involved. Its level is 1,
    // which is why tests change the damage table with 1 as the first index. The point it comes
    // from picks the side of a vehicle; in tests that leave it out the side makes no difference.
    static void Hit(cEntity* entity, float hp, tVec3 from = {}, bool blast = false)
    {
        cDamageValue value(hp, 1);
        Receiver(entity)->ReceiveDamage(value, blast, nullptr, nullptr, from, false);
    }
};

// The share is the hit times the permeability: 25 x 1.0 = 25, 16 x 0.5 = 8 and 25 x 0 = 0.
TEST_F(cShelterTest, ABuildingPassesItsPermeatingShareToItsOccupantsOneAfterTheOther)
{
    struct tCase
    {
        float permeability;
        float hit;
        int32_t dead;        // occupants killed
        float survivorLoss; // what the survivor lost
    };
    // 25 through: the first picked takes a 1000-point blow (10 used), the next one too (10 more), 5 are
    // left and nobody. 8 through: the picked one takes the 8 unchanged. Permeability 0: nothing passes.
    for (const tCase& c : {tCase{1.0f, 25.0f, 2, 0.0f}, tCase{0.5f, 16.0f, 0, 8.0f}, tCase{0.0f, 25.0f, 0, 0.0f}})
    {
        auto* receiver = new cDRBuildingBase;
        receiver->SetPermeability(c.permeability);
        cBuildingBase* base = ShelterBase<cBuildingBase>(receiver, 100.0f, 2);
        auto* building = Place<cBuilding>(base, {20.0f, 20.0f, 0.0f}, 2);
        cSoldier* first = Place(SoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
        cSoldier* second = Place(SoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
        Seat(building, first);
        Seat(building, second);
        // Cleared after placing and seating, so the entries counted below come from the hit alone.
        m_Log.entries.clear();
        Hit(building, c.hit);
        // The building loses the full hit whatever passes through; the occupants' share is not
        // taken off its own damage.
        EXPECT_FLOAT_EQ(HP(building), 100.0f - c.hit) << c.hit;
        // Which soldier is picked first is left open, so the dead are counted over both.
        const int32_t dead = (HP(first) <= 0.0f ? 1 : 0) + (HP(second) <= 0.0f ? 1 : 0);
        EXPECT_EQ(dead, c.dead) << c.hit;
        EXPECT_EQ(std::count(m_Log.entries.begin(), m_Log.entries.end(), "5"), c.dead) << c.hit;
        // The losses are summed over both soldiers, 20 - 10 - 2 = 8 in the second case, again
        // without saying who was hit. After a kill the sum would mix in the oversized killing
        // blow, so it is skipped.
        if (c.dead == 0)
        {
            EXPECT_FLOAT_EQ(20.0f - HP(first) - HP(second), c.survivorLoss) << c.hit;
        }
    }
}

// The share falls by the hit points of the occupant struck. Here 25 - 1e-30 is still 25, because
// neighbouring floats near 25 lie about 0.000002 apart, and a table factor of 0 keeps the soldier
// alive. A loop waiting for the share to run out or the occupant to die would not end, so the
// passing on has to stop once the value fails to drop.
TEST_F(cShelterTest, AnOccupantTooSlightToLowerTheValueEndsThePassingOn)
{
    cBuildingBase* base = ShelterBase<cBuildingBase>(new cDRBuildingBase, 100.0f, 1);
    auto* building = Place<cBuilding>(base, {20.0f, 20.0f, 0.0f}, 2);
    // Armour that the table lets nothing through, and hit points that 25 minus them leaves at 25.
    GetDamageTable().SetValue(1, 7, 0.0f);
    cSoldier* inside = Place(SoldierBase(1e-30f, 7), {20.0f, 20.0f, 0.0f}, 2);
    Seat(building, inside);
    Hit(building, 25.0f);
    EXPECT_TRUE(inside->GetAlive());
    EXPECT_FLOAT_EQ(HP(building), 75.0f);
}

TEST_F(cShelterTest, TheCrewOfAKilledVehicleTakesTwentyRoundsWithoutMessageFive)
{
    auto* receiverBase = new cDRVehicleBase;
    // With all three sides closed, any loss the driver shows must come from the death of the
    // vehicle and not from a share of the hits.
    for (int32_t side = 0; side < 3; ++side)
        receiverBase->GetSideAt(side)->SetPermeability(0.0f);
    cVehicleBase* base = ShelterBase<cVehicleBase>(receiverBase, 50.0f, 2);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    // 20 x 48 = 960 kill a crew of 500 hit points; the hits themselves let nothing through.
    cSoldier* driver = Place(SoldierBase(500.0f), {20.0f, 20.0f, 0.0f}, 2);
    Seat(tank, driver);
    Hit(tank, 20.0f);
    EXPECT_EQ(HP(driver), 500.0f);
    m_Log.entries.clear();
    // The first hit left 30 of 50 hit points, so 40 kills the vehicle, and with it the crew.
    Hit(tank, 40.0f);
    EXPECT_FALSE(tank->GetAlive());
    EXPECT_FALSE(driver->GetAlive());
    // Each occupant killed through a building logs a "5", while a crew dying with its vehicle logs
    // none. The two deaths counted next are the tank's and the driver's.
    EXPECT_EQ(std::count(m_Log.entries.begin(), m_Log.entries.end(), "5"), 0);
    EXPECT_EQ(std::count(m_Log.entries.begin(), m_Log.entries.end(), "0 DamageableEntity Death"), 2);
}

// Side 0 is the front, 1 the side and 2 the rear. Left and right count alike, as 90 and -90 show.
// The cases place the borders between 30 and 45 and between 135 and 150 degrees without fixing
// them more exactly.
TEST_F(cShelterTest, AHitStrikesTheSideByItsAngleToTheFacing)
{
    cVehicleBase* base = ShelterBase<cVehicleBase>(new cDRVehicleBase, 100.0f, 0);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    // Facing along positive x makes the degrees of a case equal to the angle to the facing.
    Face(tank, {30.0f, 20.0f, 0.0f});
    auto* receiver = dynamic_cast<cDRVehicle*>(Receiver(tank));
    ASSERT_NE(receiver, nullptr);
    struct tCase
    {
        float degrees;
        int32_t side;
    };
    for (const tCase& c : {tCase{0.0f, 0}, tCase{30.0f, 0}, tCase{45.0f, 1}, tCase{90.0f, 1}, tCase{135.0f, 1},
                           tCase{150.0f, 2}, tCase{180.0f, 2}, tCase{-90.0f, 1}})
    {
        // The point lies on a circle of radius 10 around the tank at (20, 20); 90 degrees gives
        // (20, 30).
        const float a = c.degrees * 3.14159265f / 180.0f;
        EXPECT_EQ(receiver->SelectSide(20.0f + 10.0f * std::cos(a), 20.0f + 10.0f * std::sin(a), 0.0f), c.side)
            << c.degrees;
    }
    // A point on the vehicle itself is seen from the side.
    EXPECT_EQ(receiver->SelectSide(20.0f, 20.0f, 0.0f), 1);
}

TEST_F(cShelterTest, ArmourIsThatOfTheSideStruckAndASideHitAlwaysStrikesTheSide)
{
    auto* receiverBase = new cDRVehicleBase;
    // Front takes nothing, the side the table's factor, the rear twice as much.
    GetDamageTable().SetValue(1, 10, 0.0f);
    GetDamageTable().SetValue(1, 12, 2.0f);
    receiverBase->GetSideAt(0)->SetLevel(10);
    receiverBase->GetSideAt(2)->SetLevel(12);
    cVehicleBase* base = ShelterBase<cVehicleBase>(receiverBase, 100.0f, 0);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    Face(tank, {30.0f, 20.0f, 0.0f});
    // x = 30 lies ahead of the tank, so the front's factor applies: 5 x 0 = 0. The next hit comes
    // from x = 10, behind it, and takes 5 x 2 = 10.
    Hit(tank, 5.0f, {30.0f, 20.0f, 0.0f});
    EXPECT_FLOAT_EQ(HP(tank), 100.0f);
    Hit(tank, 5.0f, {10.0f, 20.0f, 0.0f});
    EXPECT_FLOAT_EQ(HP(tank), 90.0f);
    // From the front this hit would do nothing, but with the flag set it meets the side's level 1
    // and takes 5 x 1. The hit uses the flag up, so the next one is judged by its angle again.
    Receiver(tank)->SetSideHit(true);
    Hit(tank, 5.0f, {30.0f, 20.0f, 0.0f});
    EXPECT_FLOAT_EQ(HP(tank), 85.0f);
    EXPECT_FALSE(*Receiver(tank)->GetSideHit());
}

TEST_F(cShelterTest, DugInTheFrontAndSidesTakeTheDigInFactorAndTheRearDoesNot)
{
    cVehicleBase* base = ShelterBase<cVehicleBase>(new cDRVehicleBase, 100.0f, 0);
    base->AddComponentBase(new cDiginControllerBase);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    Face(tank, {30.0f, 20.0f, 0.0f});
    tank->GetComponent<cDiginController>()->SetDiginState(kDiginDone);
    // Set after the tank is placed and dug in, yet in force for the next hit: the front takes 10 x
    // 0.5 = 5, the rear the full 10.
    Set(kDiginSettingsSection, "digindamagemodifier", 0.5f);
    Hit(tank, 10.0f, {30.0f, 20.0f, 0.0f});
    EXPECT_FLOAT_EQ(HP(tank), 95.0f);
    Hit(tank, 10.0f, {10.0f, 20.0f, 0.0f});
    EXPECT_FLOAT_EQ(HP(tank), 85.0f);
}

TEST_F(cShelterTest, CrossingTheWearLimitRollsBothKnockOuts)
{
    // Equal bounds fix the roll, and 101 beats even a condition of 100 percent, so crossing the
    // limit is sure to knock out both parts.
    Set(kVehicleSettingsSection, "RndMin", 101.0f);
    Set(kVehicleSettingsSection, "RndMax", 101.0f);
    Set(kVehicleSettingsSection, "AuxDestLimit", 0.5f);
    cVehicleBase* base = ShelterBase<cVehicleBase>(new cDRVehicleBase, 100.0f, 0);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    auto* receiver = dynamic_cast<cDRVehicle*>(Receiver(tank));
    cVehicleLog log;
    // From 100 to 70 stays above the limit of 0.5: both conditions follow the health down to 0.7
    // without an announcement. The second hit goes from 70 to 40, crosses the limit and announces
    // 1, then 3.
    Hit(tank, 30.0f);
    EXPECT_TRUE(log.numbers.empty());
    EXPECT_FLOAT_EQ(receiver->GetTurretPercent(), 0.7f);
    EXPECT_FLOAT_EQ(receiver->GetCaterpillarPercent(), 0.7f);
    Hit(tank, 30.0f);
    EXPECT_EQ(log.numbers, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(receiver->GetTurretPercent(), 0.0f);
    EXPECT_EQ(receiver->GetCaterpillarPercent(), 0.0f);
    // A repair announces itself.
    receiver->SetTurretPercent(1.0f);
    EXPECT_EQ(log.numbers.back(), 2);
}

TEST_F(cShelterTest, TheTurretRollNeedsMoreThanItsConditionInPercent)
{
    struct tCase
    {
        float percent;
        int32_t roll;
        bool knocked;
    };
    // The roll must exceed the condition times 100: at 0.5 a roll of 50 spares the turret and 51
    // knocks it out.
    for (const tCase& c : {tCase{1.0f, 100, false}, tCase{1.0f, 101, true}, tCase{0.5f, 50, false}, tCase{0.5f, 51, true}})
    {
        Set(kVehicleSettingsSection, "RndMin", float(c.roll));
        Set(kVehicleSettingsSection, "RndMax", float(c.roll));
        cVehicleBase* base = ShelterBase<cVehicleBase>(new cDRVehicleBase, 100.0f, 0);
        auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
        auto* receiver = dynamic_cast<cDRVehicle*>(Receiver(tank));
        receiver->SetTurretPercent(c.percent);
        // Called directly, so no wear limit has to be crossed first.
        receiver->DamageTurret(nullptr, 1.0f);
        EXPECT_EQ(receiver->GetTurretPercent() == 0.0f, c.knocked) << c.percent << " " << c.roll;
    }
}

TEST_F(cShelterTest, AVehicleDiesOnceAndItsWreckTakesTheRest)
{
    struct tCase
    {
        bool destructable;
        float wreckLeft;
    };
    for (const tCase& c : {tCase{true, 0.0f}, tCase{false, 100.0f}})
    {
        auto* receiverBase = new cDRVehicleBase;
        receiverBase->SetWreckDestructable(c.destructable);
        cVehicleBase* base = ShelterBase<cVehicleBase>(receiverBase, 50.0f, 0);
        auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
        auto* receiver = dynamic_cast<cDRVehicle*>(Receiver(tank));
        cVehicleLog log;
        m_Log.entries.clear();
        // The first 60 points kill a vehicle of 50, and the other two hits meet the wreck. A
        // destructible one loses its 100 hit points to them; the other kind keeps all 100.
        Hit(tank, 60.0f);
        Hit(tank, 60.0f);
        Hit(tank, 60.0f);
        EXPECT_FALSE(tank->GetAlive());
        EXPECT_EQ(std::count(m_Log.entries.begin(), m_Log.entries.end(), "0 DamageableEntity Death"), 1);
        EXPECT_FLOAT_EQ(std::max(0.0f, receiver->GetActWreck()->GetHP()), c.wreckLeft);
        // Number 0 announces the destroyed wreck, once, and not at all for a wreck that cannot be
        // destroyed.
        EXPECT_EQ(std::count(log.numbers.begin(), log.numbers.end(), 0), c.destructable ? 1 : 0);
        EXPECT_EQ(receiver->IsIntactWreck(), !c.destructable);
    }
}

// Writing a damaged wreck's receiver leaves it as it was: a running game's writes its own wreck health beside
// the wreck (a save once set it from the wreck, so saving changed the battle), the editor's level the wreck's
// health as it stands.
TEST_F(cShelterTest, WritingAVehicleReceiverLeavesItsWreckHealthAsItWas)
{
    auto* receiverBase = new cDRVehicleBase;
    receiverBase->GetWreck()->SetHP(100.0f);
    cVehicleBase* base = ShelterBase<cVehicleBase>(receiverBase, 50.0f, 0);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    auto* receiver = dynamic_cast<cDRVehicle*>(Receiver(tank));
    ASSERT_NE(receiver, nullptr);
    receiver->GetActWreck()->SetHP(40.0f);
    // Deliberately different from 40 / 100 = 0.4, so the text written shows which of the two
    // sources was used.
    receiver->SetWreckHealth(0.75f);
    // The editor's level, then the running game's save.
    EXPECT_NE(ArchiveTest::WriteText(receiver).find("WreckHealth = 0.4"), std::string::npos);
    EXPECT_EQ(receiver->GetWreckHealth(), 0.75f);
    // Switches the receiver from the editor's way of writing to the running game's.
    tank->OnGameStarted();
    const std::string written = ArchiveTest::WriteText(receiver);
    EXPECT_NE(written.find("WreckHealth = 0.75"), std::string::npos) << written;
    EXPECT_EQ(receiver->GetWreckHealth(), 0.75f);
    EXPECT_EQ(receiver->GetActWreck()->GetHP(), 40.0f);
    EXPECT_EQ(ArchiveTest::WriteText(receiver), written);
}

TEST_F(cShelterTest, ATemplateWithoutSidesHasArmourLevelZeroAndIsLeftAsItWasRead)
{
    auto* receiverBase = new cDRVehicleBase;
    // Removing index 0 repeatedly works because the remaining sides move down.
    while (receiverBase->GetSideCount() > 0)
        receiverBase->RemoveSide(0);
    // The level is a mean over the sides, so an empty list needs an answer of its own instead of 0
    // / 0.
    EXPECT_EQ(receiverBase->GetArmourLevel(), 0.0f);
    cVehicleBase* base = ShelterBase<cVehicleBase>(receiverBase, 0.0f, 0);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    EXPECT_EQ(receiverBase->GetSideCount(), 0) << "the shared template is not edited";
    // A template of no hit points never divides in the wear.
    Hit(tank, 5.0f);
    EXPECT_EQ(dynamic_cast<cDRVehicle*>(Receiver(tank))->GetTurretPercent(), 1.0f);
}
} // namespace
