/*
 * Tests who sits where on a carrier and what follows from it: team and nationality, messages,
 * orders, bodies in seats and the closing of gaps. MakeTruck builds a carrier with room for four,
 * MakeSoldier a passenger, and the tests mount and unmount them directly. What the mount point
 * sends out is caught in two places, cMountMessages for routed messages and cRecordingOrders for
 * orders and commands. Orders are only recorded, never carried out, so a soldier ordered out keeps
 * his seat.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountOrders.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
// The mount point's messages as (number, sender).
class cMountMessages : public cReferencedObject
{
public:
    // Senders are kept as plain pointers and compared by identity, in the order of arrival.
    void OnMessage(cRoutedMessage* message)
    {
        seen.emplace_back(message->GetMessageNumber(), message->GetSender());
    }
    std::vector<std::pair<int32_t, cReferencedObject*>> seen;
};

// An interface that takes orders and a command intake that keeps what it is handed.
class cRecordingOrders : public cMountOrderSeam
{
public:
    // The commands handed in are owned here. They stay readable for the whole test and are deleted
    // with the fixture object, which is after TearDown.
    ~cRecordingOrders() override
    {
        for (tQMessageBase* command : commands)
            command->Delete();
    }
    // Set to false, it stands for a game without an interface to take orders.
    bool HasCommandHandler() override { return handler; }
    // Only the entity and the kind are kept; the other arguments do not matter to these tests.
    void IssueEntityCommand(cEntity* entity, int32_t kind, int32_t, int32_t, bool) override
    {
        ordered.emplace_back(entity, kind);
    }
    void ReceiveCommand(cEntity* unit, tQMessageBase* command, bool) override
    {
        receivers.push_back(unit);
        commands.push_back(command);
    }
    bool handler = true;
    std::vector<std::pair<cEntity*, int32_t>> ordered;
    std::vector<cEntity*> receivers;
    std::vector<tQMessageBase*> commands;
};

class MountSeatingTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        SetMountOrders(&m_Orders);
        m_Path = DefineModel("truck", [] {
            tRefPtr<cTGroup> group = MakeGroup("TRUCK");
            AddModel(*group, "BODY");
            // The driver's seat has a place of its own while the three passenger seats share one,
            // so a soldier's position tells whether he sits at the wheel.
            AddNode(*group, "POS_CAR_DRIVER", tVec3(1, 1, 0));
            for (const char* name : {"POS_CAR_PASSENGER1", "POS_CAR_PASSENGER2", "POS_CAR_PASSENGER3"})
                AddNode(*group, name, tVec3(0, -1, 0));
            return group;
        });
    }
    void TearDown() override
    {
        // Listener and seam are members of this fixture, so both are withdrawn before the engine
        // is stopped and the fixture goes.
        GetMessageManager()->RemoveListeners(&m_Messages, MessageCallback<&cMountMessages::OnMessage>());
        SetMountOrders(nullptr);
        ModelFixture::TearDown();
    }

    // Makes a new carrier on each call and points m_Truck at it; a test that needs the earlier one
    // has to keep its own pointer. The room is 4 whatever the model offers.
    cMountPoint* MakeTruck(const std::string& path, int32_t drivers = 0, int32_t crew = 0)
    {
        auto* base = new cMountPointBase;
        base->SetRoom(4);
        base->SetNDrivers(drivers);
        base->SetNCrewMembers(crew);
        // Template and entity are both german, the nationality the truck shows again once its crew
        // is gone.
        m_Truck = MakeEntityOf<cVehicle, cVehicleBase>(path, {base},
                                                      [](cVehicleBase& vehicle) { vehicle.SetNationality("german"); });
        m_Truck->SetNationality("german");
        auto* mountPoint = Find<cMountPoint>(*m_Truck);
        mountPoint->OnEntityNotify();
        mountPoint->Start();
        // The listener is filed by class and not by truck, so one registration hears all trucks of
        // a test. A second one would record each message twice.
        if (!m_Listening)
        {
            // The router files listeners by class and number.
            for (int32_t number : {0, 1, 4, 5, 6})
                GetMessageManager()->AddListener(cMessageListener::Make<&cMountMessages::OnMessage>(
                    &m_Messages, cMessageListener::kFilterType, nullptr,
                    int32_t(cMountPoint::GetClassDescriptor()->GetClassId()), number));
            m_Listening = true;
        }
        return mountPoint;
    }
    cMountPoint* MakeTruck() { return MakeTruck(m_Path); }

    // Heroes differ by the category of their template, which is set before the soldier is made.
    // The firing value is the saved behaviour that the carrier may adopt.
    cSoldier* MakeSoldier(int32_t team, const char* nationality, bool hero = false, int32_t firing = 2)
    {
        cSoldier* soldier = MakeEntityOf<cSoldier, cSoldierBase>("", {}, [hero](cSoldierBase& base) {
            base.SetCategory(hero ? kCategoryHero : kCategoryOther);
        });
        soldier->SetTeam(team);
        soldier->SetNationality(nationality);
        soldier->SetSavedFiringBehavior(firing);
        return soldier;
    }
    // Returns the seat number stored in the record, which need not equal the record's place in the
    // list. A soldier without a record gives -1.
    static int32_t SeatOf(cMountPoint& mountPoint, cSoldier* soldier)
    {
        for (int32_t i = 0; i < mountPoint.GetMountedCount(); ++i)
        {
            if (mountPoint.GetMountedRecord(i)->GetSoldierRef().Get() == soldier)
                return mountPoint.GetMountedRecord(i)->GetIndex();
        }
        return -1;
    }
    std::vector<int32_t> Numbers() const
    {
        std::vector<int32_t> numbers;
        for (const auto& [number, sender] : m_Messages.seen)
            numbers.push_back(number);
        return numbers;
    }

    std::string m_Path;
    cVehicle* m_Truck = nullptr;
    cRecordingOrders m_Orders;
    cMountMessages m_Messages;
    bool m_Listening = false;
};
} // namespace

TEST_F(MountSeatingTest, TheFirstSoldierGivesTeamAndNationalityALaterOneOnlyTheTeam)
{
    cMountPoint* mountPoint = MakeTruck();
    cSoldier* first = MakeSoldier(2, "allied");
    cSoldier* second = MakeSoldier(3, "russian");
    // Seat -1 leaves the choice to the mount point, which here takes the first seat. The last
    // argument set to true would mount quietly, without messages.
    mountPoint->MountUnit(first, -1, false);
    EXPECT_EQ(m_Truck->GetTeam(), 2);
    EXPECT_EQ(m_Truck->GetNationality(), cString("allied"));
    EXPECT_EQ(first->GetMount().Get(), m_Truck);
    EXPECT_EQ(first->GetMountPosIndex(), 0);
    EXPECT_EQ(first->GetPos(), tVec3(1, 1, 0)); // the driver's seat
    // Each mounting sends two messages, first one from the soldier and then one from the carrier.
    ASSERT_EQ(m_Messages.seen.size(), 2u);
    EXPECT_EQ(m_Messages.seen[0], std::make_pair(int32_t(kMountMsgMount), static_cast<cReferencedObject*>(first)));
    EXPECT_EQ(m_Messages.seen[1],
              std::make_pair(int32_t(kMountMsgSoldierMounted), static_cast<cReferencedObject*>(m_Truck)));
    mountPoint->MountUnit(second, 2, false);
    // The truck already has a crew, so the newcomer changes its team from 2 to 3 but not its
    // nationality.
    EXPECT_EQ(m_Truck->GetTeam(), 3);
    EXPECT_EQ(m_Truck->GetNationality(), cString("allied"));
    // Seat 2 of 4 is not the last; seat 3 is.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 4, 0, 4}));
    mountPoint->MountUnit(MakeSoldier(3, "russian"), 3, false);
    EXPECT_EQ(Numbers().back(), kMountMsgLastSeatTaken);
    // No seat: nothing changes.
    mountPoint->MountUnit(MakeSoldier(3, "russian"), 9, false);
    EXPECT_EQ(mountPoint->GetMountedCount(), 3);
}

TEST_F(MountSeatingTest, ABodyStaysInACarSeatUntilTheNextSoldierTakesItsPlace)
{
    cMountPoint* mountPoint = MakeTruck();
    cSoldier* driver = MakeSoldier(2, "allied");
    mountPoint->MountUnit(driver, 0, false);
    // He has to be dead before he is unmounted: that is what turns leaving the seat into leaving a
    // body in it.
    driver->Alive = false;
    mountPoint->UnmountUnit(driver, false, false);
    EXPECT_EQ(mountPoint->GetMountedCount(), 1);
    EXPECT_EQ(driver->GetMount().Get(), m_Truck);
    EXPECT_TRUE(mountPoint->GetMountPosition(0)->GetMounted());
    EXPECT_TRUE(mountPoint->GetMountPosition(0)->GetDead());
    // The crew is gone: the truck is nobody's and stops.
    EXPECT_EQ(m_Truck->GetTeam(), 0);
    EXPECT_EQ(m_Truck->GetNationality(), cString("german"));
    ASSERT_EQ(m_Orders.commands.size(), 1u);
    EXPECT_EQ(m_Orders.receivers[0], m_Truck);
    auto* stop = dynamic_cast<cCmdStop*>(m_Orders.commands[0]);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetStoredQueuing(), 1);
    EXPECT_EQ(stop->GetCmdFlags(), 1);

    cSoldier* next = MakeSoldier(2, "allied");
    // Seat 0 is offered again although the body is in it. The driver's record gives way to the new
    // one, so the count stays at 1.
    mountPoint->MountUnit(next, -1, false);
    EXPECT_EQ(SeatOf(*mountPoint, next), 0);
    EXPECT_EQ(SeatOf(*mountPoint, driver), -1);
    EXPECT_EQ(mountPoint->GetMountedCount(), 1);
    EXPECT_FALSE(mountPoint->GetMountPosition(0)->GetDead());
    EXPECT_EQ(driver->GetMount().Get(), nullptr);
}

TEST_F(MountSeatingTest, ADeadGunnerIsTakenOffWithHisRecord)
{
    // The left seat comes first in the model, yet seat 0 turns out to be the right one: seats do
    // not simply follow the order of the nodes.
    const std::string path = DefineModel("gun", [] {
        tRefPtr<cTGroup> group = MakeGroup("GUN");
        AddNode(*group, "POS_CANNON_SHOOTER_LEFT");
        AddNode(*group, "POS_CANNON_SHOOTER_RIGHT");
        return group;
    });
    cMountPoint* mountPoint = MakeTruck(path);
    cSoldier* gunner = MakeSoldier(2, "allied");
    mountPoint->MountUnit(gunner, 0, false);
    EXPECT_EQ(mountPoint->GetMountPosition(0)->GetSeatType(), kSeatCannonRight);
    gunner->Alive = false;
    mountPoint->UnmountUnit(gunner, false, false);
    // Unlike in a car seat, no body is left behind: record, seat and the soldier's mount are all
    // cleared.
    EXPECT_EQ(mountPoint->GetMountedCount(), 0);
    EXPECT_FALSE(mountPoint->GetMountPosition(0)->GetMounted());
    EXPECT_EQ(gunner->GetMount().Get(), nullptr);
}

TEST_F(MountSeatingTest, ReseatingClosesGapsAndPutsTheHeroFirstWithoutDuplicatingRecords)
{
    m_Orders.handler = false; // the quiet reseating needs no interface
    cMountPoint* mountPoint = MakeTruck();
    cSoldier* a = MakeSoldier(2, "allied");
    cSoldier* b = MakeSoldier(2, "allied");
    cSoldier* hero = MakeSoldier(2, "allied", true);
    // Mounted quietly, each soldier stays in the seat asked for and the hero waits in seat 2.
    mountPoint->MountUnit(a, 0, true);
    mountPoint->MountUnit(b, 1, true);
    mountPoint->MountUnit(hero, 2, true);
    EXPECT_TRUE(m_Messages.seen.empty());
    // Seat 1 falls empty between seats 0 and 2. The reseating gives the hero seat 0 and moves the
    // other soldier from 0 to 1.
    mountPoint->UnmountUnit(b, false, false);
    // Two records for two soldiers: moving them has not added any.
    ASSERT_EQ(mountPoint->GetMountedCount(), 2);
    EXPECT_EQ(SeatOf(*mountPoint, hero), 0);
    EXPECT_EQ(SeatOf(*mountPoint, a), 1);
    EXPECT_EQ(hero->GetMountPosIndex(), 0);
    EXPECT_EQ(mountPoint->CountFreePositions(), 2);
}

TEST_F(MountSeatingTest, AStoredRecordOutsideTheSeatsIsDroppedWithAReportAndGapsCloseAgain)
{
    m_Orders.handler = false;
    cMountPoint* mountPoint = MakeTruck();
    cSoldier* lost = MakeSoldier(2, "allied");
    cSoldier* back = MakeSoldier(2, "allied");
    cSoldier* newcomer = MakeSoldier(2, "allied");
    // Seat 9 does not exist in a carrier with room for 4; seat 2 does, but leaves 0 and 1 empty
    // before it.
    const std::pair<cSoldier*, int32_t> stored[] = {{lost, 9}, {back, 2}};
    for (const auto& [soldier, index] : stored)
    {
        // The records are put in directly, past MountUnit, as stored ones would be. They are
        // handed to the mount point and not deleted here.
        auto* record = new cMountPoint::cMounted;
        record->SetIndex(index);
        record->SetSoldier(soldier);
        mountPoint->InsertMounted(record, -1);
    }
    std::string reports;
    void* previousContext = nullptr;
    const Platform::DebugOutputSink previous = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &reports,
        &previousContext);
    // MakeTruck has already made this call once on an empty truck; this time it finds the two
    // records. It drops the bad one but does not close the gap, so the other stays in seat 2.
    mountPoint->OnEntityNotify();
    Platform::SetDebugOutputSink(previous, previousContext);
    ASSERT_EQ(mountPoint->GetMountedCount(), 1);
    EXPECT_EQ(SeatOf(*mountPoint, back), 2);
    EXPECT_NE(reports.find("seat 9 of 4"), std::string::npos) << reports;

    // The newcomer takes seat 0, and only then does the soldier in seat 2 move up to 1.
    mountPoint->MountUnit(newcomer, -1, false);
    EXPECT_EQ(SeatOf(*mountPoint, newcomer), 0);
    EXPECT_EQ(SeatOf(*mountPoint, back), 1) << "the reseating closed the gap";
}

TEST_F(MountSeatingTest, ASoldierTakesOneSeatOnlyHereOrElsewhere)
{
    cMountPoint* mountPoint = MakeTruck();
    cVehicle* firstTruck = m_Truck;
    cSoldier* soldier = MakeSoldier(2, "allied");
    mountPoint->MountUnit(soldier, 1, false);
    // Mounting again on the same truck moves him from seat 1 to 3. One record remains and 4 - 1 =
    // 3 seats are free.
    mountPoint->MountUnit(soldier, 3, false);
    EXPECT_EQ(mountPoint->GetMountedCount(), 1);
    EXPECT_EQ(mountPoint->CountFreePositions(), 3);
    cMountPoint* other = MakeTruck();
    // Taking a seat elsewhere removes him from the first truck, which has then lost its whole crew
    // and falls back to team 0.
    other->MountUnit(soldier, -1, false);
    EXPECT_EQ(mountPoint->GetMountedCount(), 0);
    EXPECT_EQ(other->GetMountedCount(), 1);
    EXPECT_EQ(soldier->GetMount().Get(), m_Truck);
    EXPECT_EQ(firstTruck->GetTeam(), 0);
}

TEST_F(MountSeatingTest, PassengersAreOrderedOutAfterTheDriversAndTheCrew)
{
    // With one driver and one crew member, seats 2 and 3 are the passengers. Neither flag orders
    // those 2 out, including the crew makes 3, and keeping only the first also leaves 4 - 1 = 3.
    const struct
    {
        bool includeCrew;
        bool keepOnlyFirst;
        int32_t count;
    } cases[] = {{false, false, 2}, {true, false, 3}, {false, true, 3}};
    cMountPoint* mountPoint = MakeTruck(m_Path, 1, 1);
    std::vector<cSoldier*> soldiers;
    for (int i = 0; i < 4; ++i)
    {
        soldiers.push_back(MakeSoldier(2, "allied"));
        mountPoint->MountUnit(soldiers.back(), -1, false);
    }
    for (const auto& c : cases)
    {
        // The orders of the previous row moved nobody, so each row starts with the same full truck
        // and only the record has to be cleared.
        m_Orders.ordered.clear();
        EXPECT_EQ(mountPoint->UnmountPassengers(c.includeCrew, c.keepOnlyFirst), c.count);
        ASSERT_EQ(m_Orders.ordered.size(), size_t(c.count));
        EXPECT_EQ(m_Orders.ordered.back(), std::make_pair(static_cast<cEntity*>(soldiers[3]), kOrderKindUnmount));
    }
    // Without an interface to take the orders nobody is ordered out, and the count returned is 0.
    m_Orders.handler = false;
    EXPECT_EQ(mountPoint->UnmountPassengers(true, false), 0);
}

TEST_F(MountSeatingTest, AComputerCarrierTakesItsCrewsMostCommonFiringBehaviour)
{
    // In the first row 1 occurs twice and wins over the 2 that was seated first. In the second
    // each value occurs once, and the tie goes to 2, which is both the first seated and the larger
    // value.
    const struct
    {
        std::vector<int32_t> saved;
        int32_t adopted;
    } cases[] = {{{2, 1, 1}, 1}, {{2, 1}, 2}};
    for (const auto& c : cases)
    {
        // A new truck for each row, so the crew of the row before has no say.
        cMountPoint* mountPoint = MakeTruck();
        for (int32_t firing : c.saved)
            mountPoint->MountUnit(MakeSoldier(2, "allied", false, firing), -1, false);
        EXPECT_EQ(m_Truck->GetFiringBehavior(), c.adopted);
    }
}

TEST_F(MountSeatingTest, TheCarriersDeathPutsItsCrewDown)
{
    cMountPoint* mountPoint = MakeTruck();
    cSoldier* living = MakeSoldier(2, "allied");
    cSoldier* dead = MakeSoldier(2, "allied");
    mountPoint->MountUnit(living, -1, false);
    mountPoint->MountUnit(dead, -1, false);
    dead->Alive = false;
    // The body keeps its seat in a truck, so there are still two records when the carrier dies.
    mountPoint->UnmountUnit(dead, false, false);
    ASSERT_EQ(mountPoint->GetMountedCount(), 2);
    // The death is announced through the router with the truck as sender, so no damage has to be
    // dealt to it.
    GetMessageManager()->Dispatch(m_Truck, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 0);
    // Soldiers without a human controller keep their place but lose the carrier.
    EXPECT_EQ(living->GetMount().Get(), m_Truck);
    EXPECT_EQ(mountPoint->GetMountedCount(), 0);
    mountPoint->Stop();
}

TEST_F(MountSeatingTest, TheCrewsShotStartsEverySeatedSoldiersShotRequestAgain)
{
    cMountPoint* mountPoint = MakeTruck();
    cSoldier* living = MakeSoldier(2, "allied");
    cSoldier* dead = MakeSoldier(2, "allied");
    mountPoint->MountUnit(living, -1, true);
    mountPoint->MountUnit(dead, -1, true);
    // He is not unmounted, so he still holds his seat when the crew shoots.
    dead->Alive = false;
    for (cSoldier* soldier : {living, dead})
        soldier->SetShootRequestState(2);
    mountPoint->CrewShoot();
    EXPECT_EQ(living->GetShootRequestState(), 0);
    EXPECT_EQ(dead->GetShootRequestState(), 0);
}
