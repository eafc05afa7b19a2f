// The support calls and the arrivals inside a world: the orders a strike or flight gives its plane, the
// disable count-down, a vehicle's crew, and the ten-second spacing of the arrival and limit messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/tests/ProgLogTestSupport.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/Missions/ReinforcementArrival.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Missions/SupportCalls.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/World/QVWorld.h"

// A plane (or a crewman) that keeps the orders it is given, as words.
class cOrderedPlane : public cActorEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cOrderedPlane)

    void ReceiveCommand(tQMessageBase* command, bool) override
    {
        // The text is made before Delete below ends the command, since nothing of it can be read
        // afterwards.
        s_Orders.push_back(Describe(command));
        if (auto* mount = dynamic_cast<cCmdMount*>(command))
            m_MountedOn = mount->GetTarget().Get();
        // Each receiver is listed once, in the order of its first command, so a man with several
        // orders still counts as one.
        if (std::find(s_Ordered.begin(), s_Ordered.end(), this) == s_Ordered.end())
            s_Ordered.push_back(this);
        // The receiver disposes of the command it is handed; whatever a test wants to see must
        // have been copied out by now.
        command->Delete();
    }
    // Shared by all instances, because the calls under test make the planes themselves and give
    // the orders before a test can reach one. Orders of several planes land in one list, so a test
    // empties it before the call it looks at.
    static inline std::vector<std::string> s_Orders;
    static inline std::vector<cOrderedPlane*> s_Ordered;
    cEntity* m_MountedOn = nullptr;

private:
    // Rounds to the nearest whole number, halves away from zero: 4.6 reads "5" and -2.5 reads
    // "-3". Expected texts therefore need no decimals.
    static std::string Number(float value) { return std::to_string(int(std::lround(value))); }
    static std::string Describe(tQMessageBase* command)
    {
        if (auto* wait = dynamic_cast<cCmdWait*>(command))
            return "wait " + Number(wait->GetTime());
        if (auto* mount = dynamic_cast<cCmdMount*>(command))
        {
            const cEntity* vehicle = mount->GetTarget().Get();
            // Joins message number, stored queuing, command flags and the vehicle's template name,
            // so one string comparison checks all four. A mount without a target ends in "nothing"
            // instead of failing here.
            return "mount " + std::to_string(mount->GetMessage()) + " queuing " + std::to_string(mount->GetStoredQueuing()) +
                   " flags " + std::to_string(mount->GetCmdFlags()) + " " +
                   (vehicle != nullptr ? vehicle->GetEntityBaseName().GetText() : "nothing");
        }
        if (auto* move = dynamic_cast<cCmdMove*>(command))
            return "move " + Number(move->GetPos().x) + "," + Number(move->GetPos().y);
        if (auto* attack = dynamic_cast<cCmdAttack*>(command))
        {
            const cAttackTarget* target = attack->GetTarget().Get();
            if (target == nullptr)
                return "attack nothing";
            // The entity is asked for first: a target that holds one is described by its location
            // number, and only a target without one by its point on the ground.
            if (target->GetEntity() != nullptr)
                return "attack entity at " + std::to_string(target->GetLocation());
            return "attack " + Number(target->GetPosition().x) + "," + Number(target->GetPosition().y);
        }
        // An unexpected command still adds an entry, so comparing the whole list fails on it.
        return "other";
    }
};

// The template side of the pair: the tests create templates of this class by name and expect the
// entity made from one to be a cOrderedPlane.
class cOrderedPlaneBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cOrderedPlaneBase)
};

QV_DEFINE_DESCRIPTOR(cOrderedPlane, cActorEntity, Creatable)
QV_DEFINE_DESCRIPTOR(cOrderedPlaneBase, cEntityBase, Creatable)

using namespace MissionsTest;

namespace
{
// Lends access to SetWorld and is never instantiated. The using-declaration still names the member
// of cGame, so the pointer taken through this class has type pointer to member of cGame and can be
// called on the real game instance.
class cSupportWorldSlot : public cQVGame
{
public:
    using cGame::SetWorld;
};

// Team of the player and of everything Place makes. The crew test uses team 2 instead, so there
// the men's team can only come from the call.
constexpr int32_t kTeam = 3;

class SupportWorldTest : public cMissionsTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the game instance used below belongs to it. Next the world
        // gets its contents, size and player team, and only then is it handed to the game.
        cMissionsTest::SetUp();
        cOrderedPlane::GetClassDescriptor();
        cOrderedPlaneBase::GetClassDescriptor();
        m_World.CreateContents();
        m_World.SetSize(tVec2(200.0f, 100.0f));
        m_World.SetPlayerTeam(kTeam);
        (cQVGame::GetInstance()->*(&cSupportWorldSlot::SetWorld))(&m_World);
        // Made after the game's own holder, so that it is the current one.
        m_Holder.emplace();
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_NE(m_Holder->CreateBase(cString("Plane"), cString("cOrderedPlaneBase")), nullptr);
        cOrderedPlane::s_Orders.clear();
        // The message times live outside any object of the fixture; left over from another test
        // they could silence the first message of this one.
        ResetArrivalMessageTimes();
        GetUnitWarningSeam().samples.SetCount(0);
    }
    void TearDown() override
    {
        // Entities go while the world and the templates still exist. Then the game lets go of the
        // world before its contents are destroyed, and the holder goes last, ahead of the base's
        // own clean-up.
        for (cEntity* entity : m_Made)
            entity->Delete();
        m_Made.clear();
        (cQVGame::GetInstance()->*(&cSupportWorldSlot::SetWorld))(nullptr);
        m_World.DestroyContents();
        m_Holder.reset();
        cMissionsTest::TearDown();
    }

    template <typename T>
    T* Place(const tVec3& position)
    {
        // Team, position and id are set before the entity enters the world, so it is complete when
        // the world first sees it. TearDown deletes it; a test must not.
        auto* entity = new T;
        entity->SetTeam(kTeam);
        entity->SetPos(position);
        entity->AssignId();
        entity->EnterWorld();
        m_Made.push_back(entity);
        return entity;
    }
    // Entry and exit areas of both kinds, one each.
    void PlaceAreas()
    {
        // The four positions all differ, so a strike sent through the flight's areas, or an entry
        // taken for an exit, shows up in the expected numbers.
        const struct
        {
            const char* name;
            tVec3 position;
        } areas[] = {{"AirStrikeEntry", {1, 2, 0}}, {"AirStrikeExit", {150, 90, 0}}, {"ReconEntry", {3, 4, 0}},
                     {"ReconExit", {160, 80, 0}}};
        for (const auto& a : areas)
            Place<cArea>(a.position)->SetEntityBaseName(cString(a.name));
    }
    // The plane leaves the world with the test.
    void Keep(cEntity* plane)
    {
        // Null is accepted, so a test can call this before it asserts that the plane exists.
        if (plane != nullptr)
            m_Made.push_back(plane);
    }
    void RunGameLogicSeconds(float seconds)
    {
        // Steps the clock by 50 ms until the domain's time has reached the end, which is about 20
        // updates for one second at normal speed. The domain must be running, or the loop does not
        // end.
        const float end = GetTimeManager()->GetTime(cString(kGameLogicDomain)) + seconds;
        while (GetTimeManager()->GetTime(cString(kGameLogicDomain)) < end)
        {
            m_Clock.AdvanceMs(50);
            GetTimeManager()->Update();
        }
    }

    cQVWorld m_World;
    // Optional, so that SetUp can choose the moment of construction and TearDown can drop it
    // before the base cleans up.
    std::optional<cBaseHolder> m_Holder;
    std::vector<cEntity*> m_Made;
};
} // namespace

// Without flags the tank is aimed at location 3, with the caterpillar flag at 2, with the turret
// flag at 1; with both the turret wins. The crate is not damageable, so its flag has no effect and
// the plane gets the point 70,30.
TEST_F(SupportWorldTest, AStrikeOnADamageableEntityAimsWhereItsFlagsSayAndOnAnyOtherAtItsPosition)
{
    PlaceAreas();
    auto* tank = Place<cDamageableEntity>({40, 50, 0});
    auto* crate = Place<cQVEntity>({70, 30, 0});
    const struct
    {
        cQVEntity* target;
        int32_t flags;
        const char* attack;
    } cases[] = {
        {tank, 0, "attack entity at 3"},
        {tank, kSupportHitCaterpillar, "attack entity at 2"},
        {tank, kSupportHitTurret, "attack entity at 1"},
        {tank, kSupportHitTurret | kSupportHitCaterpillar, "attack entity at 1"},
        {crate, kSupportHitTurret, "attack 70,30"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attack);
        // A fresh record for each case, because the strike uses up the single one it is given: the
        // count goes from 1 to 0.
        cTeamRace record(kTeam, 1, "");
        cSupport& support = *record.GetSupport();
        support.SetAirStrikePlaneBaseName(cString("Plane"));
        support.SetAirStrikeDelay(5.0f);
        support.SetNAirStrikes(1);
        cOrderedPlane::s_Orders.clear();
        cEntity* plane = AirStrikeOnEntity(support, c.target, c.flags, -1.0f);
        // Kept before the assertions, so that the plane is deleted even when one of them ends the
        // test.
        Keep(plane);
        ASSERT_NE(plane, nullptr);
        // The whole list is compared: the delay first, then the attack, then the move to the exit
        // area. A missing, extra or swapped order fails.
        EXPECT_EQ(cOrderedPlane::s_Orders, (std::vector<std::string>{"wait 5", c.attack, "move 150,90"}));
        EXPECT_EQ(support.GetNAirStrikes(), 0);
        EXPECT_EQ(plane->GetPos(), (tVec3{1, 2, 0}));
    }
}

TEST_F(SupportWorldTest, AFlightWaitsFliesToThePointWaitsThereAndLeavesForTheExit)
{
    PlaceAreas();
    cTeamRace record(kTeam, 2, "");
    cSupport& support = *record.GetSupport();
    support.SetReconPlaneBaseName(cString("Plane"));
    support.SetReconDelay(4.0f);
    support.SetReconWaitTime(20.0f);
    support.SetNRecons(1);
    cEntity* plane = Recon(support, tVec3{60, 70, 0}, 0);
    Keep(plane);
    ASSERT_NE(plane, nullptr);
    // The two waits come from different settings: 4 is the delay before the flight starts, 20 the
    // time spent over the point.
    EXPECT_EQ(cOrderedPlane::s_Orders, (std::vector<std::string>{"wait 4", "move 60,70", "wait 20", "move 160,80"}));
    EXPECT_EQ(plane->GetPos(), (tVec3{3, 4, 0}));
    EXPECT_EQ(support.GetNRecons(), 0);
    EXPECT_EQ(support.GetPlaneCount(), 1);
    // The player's own team sees the count-down.
    EXPECT_EQ(support.GetSupportMessages()->GetMessageCount(), 1);
}

// The time drops by one a second and stops at zero instead of going below it: 2.5 runs 1.5, 0.5,
// 0, so it takes three seconds. A time of 0 still needs one second before the announcement comes.
TEST_F(SupportWorldTest, TheDisableTimeRunsDownOnceAGameLogicSecondAndAtZeroTheCountsAreAnnouncedAgain)
{
    const struct
    {
        float disableTime;
        int32_t secondsToZero;
    } cases[] = {{3.0f, 3}, {2.5f, 3}, {0.5f, 1}, {0.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.disableTime);
        // Each case starts from a reset domain time, so where the previous case stopped does not
        // shift the seconds of this one.
        GetTimeManager()->ResetDomain(cString(kGameLogicDomain));
        cTeamRace record(kTeam, 1, "");
        cSupport& support = *record.GetSupport();
        support.SetSupportDisableTime(c.disableTime);
        support.StartDisableCountDown();
        support.StartDisableCountDown(); // once, however often started
        // Listens from after the start on, and only for the changed message of cSupport.
        cHeard heard(int32_t(cSupport::GetClassDescriptor()->GetClassId()), kSupportMsgChanged);
        // Covers the seconds before the last one; for the cases that reach zero in one second the
        // body does not run.
        for (int32_t second = 1; second < c.secondsToZero; ++second)
        {
            RunGameLogicSeconds(1.0f);
            EXPECT_FLOAT_EQ(support.GetSupportDisableTime(), c.disableTime - float(second)) << second;
        }
        EXPECT_TRUE(heard.senders.empty());
        RunGameLogicSeconds(1.0f);
        EXPECT_EQ(support.GetSupportDisableTime(), 0.0f);
        EXPECT_EQ(heard.senders.size(), size_t(3)); // air strikes, flights, barrages
        // Three more seconds add no message, which shows that the count-down ended at zero and
        // does not announce again.
        RunGameLogicSeconds(3.0f);
        EXPECT_EQ(heard.senders.size(), size_t(3));
    }
}

namespace
{
// Every template costs 5 and is an artillery piece: it arrives as a barrage, without a unit.
tSupplyFacts FiveForABarrage(const cEntityBase*) { return {5, 2}; }
} // namespace

// A message held back does not restart its ten seconds. The arrival kept silent at 5 leaves the
// time at 0, so 11 passes; counted from 5 it would be only 6 seconds. Likewise the limit kept
// silent at 10 does not stop the one at 12.
TEST_F(SupportWorldTest, ArrivalAndLimitMessagesComeAtMostOnceInTenSecondsEachAndOneSoundForBoth)
{
    SetSupplyFactsReader(&FiveForABarrage);
    ASSERT_NE(m_Holder->CreateBase(cString("Gun"), cString("cEntityBase")), nullptr);
    const std::string arrived = "#iREINFORCEMENT_ARRIVED#";
    const std::string limit = "#iREINFORCEMENT_LIMIT_REACHED#";
    const std::string arrivedSound = "Sounds/Game/Speech/GeneralMessages/reinfarrived.wav";
    const std::string limitSound = "Sounds/Game/Speech/GeneralMessages/supplylimitreached.wav";
    // Two guns each time; 95 of 100 used brings one and holds one, 100 holds both, 0 brings both.
    const struct
    {
        int32_t second;
        int32_t used;
        std::vector<std::string> lines;
        std::vector<std::string> sounds;
    } cases[] = {
        {0, 95, {arrived, limit}, {arrivedSound}}, // the first of each, long after -1000
        {5, 0, {}, {}},
        {10, 100, {}, {}}, // ten seconds after is not yet more than ten
        {11, 0, {arrived}, {arrivedSound}},
        {12, 100, {limit}, {}}, // the arrival sound of a second ago stands for it
        {25, 100, {limit}, {limitSound}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        // The clock only moves forward, so the rows must stay in rising order of seconds. The
        // assertion after the loop catches a start time that is already past the row's second.
        while (std::trunc(GetTimeManager()->GetTime(kAnimLogicDomain)) < float(c.second))
        {
            m_Clock.AdvanceMs(50);
            GetTimeManager()->Update();
        }
        ASSERT_EQ(int32_t(std::trunc(GetTimeManager()->GetTime(kAnimLogicDomain))), c.second);
        m_Interface.messageLines.SetCount(0);
        GetUnitWarningSeam().samples.SetCount(0);
        // A new system for each row makes the used supply exactly what the row says. The spacing
        // still carries over, because the message times are not kept in this object.
        cReinforcementSystem rules;
        // With a limit of 100 and a cost of 5, the first gun at 95 makes 100 and fits, while the
        // second would make 105 and is held.
        rules.SetMultiSupplyLimit(100);
        rules.SetUsedSupply(c.used);
        cReinforcement record;
        auto* guns = new cReinforcementUnit;
        guns->SetCount(2);
        guns->SetUnitBase(cString("Gun"));
        record.InsertUnit(guns, -1);
        ArriveReinforcement(record, tVec3{-20, 300, 0}, tVec3{10, 10, 0}, kTeam, cString(), true, &rules);
        EXPECT_EQ(Lines(), c.lines);
        std::vector<std::string> sounds;
        for (const cString& sample : GetUnitWarningSeam().samples)
            sounds.push_back(sample.GetText());
        EXPECT_EQ(sounds, c.sounds);
    }
    // The reader stays set beyond the test, so it is taken out here; otherwise later tests would
    // also see a cost of 5 for every template.
    SetSupplyFactsReader(nullptr);
}

TEST_F(SupportWorldTest, ALevelStartForgetsTheUsedSupplyTheMessageTimesAndTheNamesReported)
{
    SetSupplyFactsReader(&FiveForABarrage);
    ASSERT_NE(m_Holder->CreateBase(cString("Gun"), cString("cEntityBase")), nullptr);
    const ProgLogTest::cProgLogCapture log;
    // Counts over everything captured so far, not for one level, hence the expected level + 1
    // below.
    const auto reports = [&log] {
        int32_t count = 0;
        for (const std::string& line : log.Lines())
            count += line.find("\"NoSuchGun\" names nothing") != std::string::npos ? 1 : 0;
        return count;
    };
    cReinforcementSystem rules;
    cReinforcement record;
    for (const char* name : {"Gun", "NoSuchGun"})
    {
        auto* unit = new cReinforcementUnit;
        unit->SetCount(1);
        unit->SetUnitBase(cString(name));
        record.InsertUnit(unit, -1);
    }
    // The clock is not moved between the two levels, so the second arrival message can only come
    // because Start forgot the time of the first.
    for (int32_t level = 0; level < 2; ++level)
    {
        SCOPED_TRACE(level);
        rules.Start();
        EXPECT_EQ(rules.GetUsedSupply(), 0);
        // Twice in one second: one message, one report, and the supply counted twice.
        for (const bool first : {true, false})
        {
            m_Interface.messageLines.SetCount(0);
            ArriveReinforcement(record, tVec3{-20, 300, 0}, tVec3{10, 10, 0}, kTeam, cString(), true, &rules);
            EXPECT_EQ(Lines(), first ? std::vector<std::string>{"#iREINFORCEMENT_ARRIVED#"} : std::vector<std::string>{});
        }
        // Two arrivals of one gun at 5 each make 10; the name without a template adds nothing.
        EXPECT_EQ(rules.GetUsedSupply(), 10);
        EXPECT_EQ(reports(), level + 1);
        rules.Stop();
    }
    SetSupplyFactsReader(nullptr);
}

TEST_F(SupportWorldTest, AVehicleIsCrewedByItsRecordsOrByTheTeamsDefaultSoldierForEachDriverAndCrewSeat)
{
    ASSERT_NE(m_Holder->CreateBase(cString("Crewman"), cString("cOrderedPlaneBase")), nullptr);
    ASSERT_NE(m_Holder->CreateBase(cString("Gunner"), cString("cOrderedPlaneBase")), nullptr);
    cEntityBase* truck = m_Holder->CreateBase(cString("CrewTruck"), cString("cVehicleBase"));
    ASSERT_NE(truck, nullptr);
    // One driver and two crew members make three men; the fourth place of the room stays empty, so
    // a crew filled up by room would show as four.
    auto* seats = new cMountPointBase;
    seats->SetRoom(4);
    seats->SetNDrivers(1);
    seats->SetNCrewMembers(2);
    truck->AddComponentBase(seats);
    const std::string mount = "mount 6 queuing 6 flags 2 CrewTruck";
    const struct
    {
        const char* name;
        const char* crew;
        int32_t count;
        const char* expectedBase;
        size_t expected;
    } cases[] = {
        {"no crew records: one driver and two crew members of the default soldier", nullptr, 0, "Crewman", 3},
        {"the record's own crew", "Gunner", 2, "Gunner", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cOrderedPlane::s_Orders.clear();
        // Drops the men of the case before, which would otherwise be counted and checked again.
        cOrderedPlane::s_Ordered.clear();
        cReinforcementSystem rules;
        // The index matches the team passed to ArriveReinforcement below.
        rules.GetDefaultSoldier(2)->SetDefaultSoldier(cString("Crewman"));
        cReinforcement relief;
        auto* unit = new cReinforcementUnit;
        unit->SetUnitBase(cString("CrewTruck"));
        unit->SetCount(1);
        // With a record of its own, the vehicle gets exactly the two gunners and no default
        // soldier for the third seat.
        if (c.crew != nullptr)
        {
            auto* crew = new cReinforcementUnitMountedSoldier;
            crew->SetSoldierBase(cString(c.crew));
            crew->SetCount(c.count);
            unit->InsertMountedSoldier(crew, -1);
        }
        relief.InsertUnit(unit, -1);
        ArriveReinforcement(relief, tVec3{50.0f, 50.0f, 0.0f}, tVec3{60.0f, 50.0f, 0.0f}, 2, cString(), false, &rules);
        EXPECT_EQ(cOrderedPlane::s_Orders, std::vector<std::string>(c.expected, mount));
        ASSERT_EQ(cOrderedPlane::s_Ordered.size(), c.expected);
        for (cOrderedPlane* man : cOrderedPlane::s_Ordered)
        {
            EXPECT_EQ(man->GetEntityBaseName(), cString(c.expectedBase));
            EXPECT_EQ(man->GetTeam(), 2);
            Keep(man);
        }
        // The vehicle is reached through its crew: the last man's mount order gives the pointer.
        cEntity* vehicle = nullptr;
        for (cOrderedPlane* man : cOrderedPlane::s_Ordered)
            vehicle = man->m_MountedOn;
        ASSERT_NE(vehicle, nullptr);
        EXPECT_NE(dynamic_cast<cVehicle*>(vehicle), nullptr);
        EXPECT_EQ(dynamic_cast<cQVEntity*>(vehicle)->GetTeam(), 2);
        // Added after the men, so TearDown deletes the crew of a case before their vehicle.
        Keep(vehicle);
    }
}
