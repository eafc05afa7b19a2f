// A vehicle that becomes a wreck orders its crew out: every seated unit still alive gets one unmount order in
// its own command executor, made by class name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
// A soldier that keeps the names of the orders handed to it.
class cOrderedSoldier : public cSoldier
{
public:
    void ReceiveCommand(tQMessageBase* command, bool queue) override
    {
        if (command != nullptr)
            orders.push_back(std::string(dynamic_cast<cCmdUnmount*>(command) != nullptr ? "unmount" : "other") +
                             (queue ? " queued" : ""));
        delete command;
    }
    std::vector<std::string> orders;
};

class WreckCrew : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Every hit counts in full.
        cDamageTable& table = GetDamageTable();
        for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
            for (int32_t a = 0; a < cDamageTable::kLevels; ++a)
                table.SetValue(d, a, 1.0f);
        m_Path = DefineModel("crewcar", [] {
            tRefPtr<cTGroup> group = MakeGroup("CREWCAR");
            AddModel(*group, "BODY");
            for (const char* name : {"POS_CAR_DRIVER", "POS_CAR_PASSENGER1", "POS_CAR_PASSENGER2"})
                AddNode(*group, name, tVec3(0, 0, 0));
            return group;
        });
    }

    cVehicle* MakeCar()
    {
        auto* seats = new cMountPointBase;
        seats->SetRoom(3);
        seats->SetNDrivers(1);
        auto* receiver = new cDRVehicleBase;
        receiver->GetBody()->SetHP(50.0f);
        receiver->GetActBody()->SetHP(50.0f);
        auto* car = MakeEntityOf<cVehicle, cVehicleBase>(m_Path, {seats, receiver});
        car->SetTeam(2);
        Find<cMountPoint>(*car)->OnEntityNotify();
        Find<cMountPoint>(*car)->Start();
        return car;
    }
    // A soldier tough enough to outlive the rounds a dying vehicle passes to its crew.
    cOrderedSoldier* MakeCrewman(float hp)
    {
        auto* receiver = new cDRSimpleBase;
        receiver->GetBody()->SetHP(hp);
        receiver->GetActBody()->SetHP(hp);
        auto* soldier = MakeEntityOf<cOrderedSoldier, cSoldierBase>("", {receiver});
        soldier->SetTeam(2);
        return soldier;
    }
    static void Hit(cEntity* entity, float hp)
    {
        cDamageValue value(hp, 1);
        entity->GetComponent<cDRVehicle>()->ReceiveDamage(value, false, nullptr, nullptr, tVec3(), false);
    }

    std::string m_Path;
};
} // namespace

TEST_F(WreckCrew, AKilledVehicleOrdersEachLivingCrewmanOutOnce)
{
    cVehicle* car = MakeCar();
    cMountPoint* seats = Find<cMountPoint>(*car);
    cOrderedSoldier* driver = MakeCrewman(5000.0f);
    cOrderedSoldier* gunner = MakeCrewman(5000.0f);
    cOrderedSoldier* body = MakeCrewman(5000.0f);
    for (cSoldier* soldier : {driver, gunner, body})
        seats->MountUnit(soldier, -1, false);
    ASSERT_EQ(seats->GetMountedCount(), 3);
    Hit(car, 20.0f);
    EXPECT_TRUE(driver->orders.empty());
    // A body left in its seat.
    body->Alive = false;
    Hit(car, 40.0f);
    ASSERT_FALSE(car->GetAlive());
    const std::vector<std::string> once{"unmount queued"};
    EXPECT_EQ(driver->orders, once);
    EXPECT_EQ(gunner->orders, once);
    EXPECT_TRUE(body->orders.empty());
    // The wreck taking more hits orders nobody again.
    Hit(car, 40.0f);
    EXPECT_EQ(driver->orders, once);
}
