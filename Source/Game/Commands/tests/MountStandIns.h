// Stand-ins for the mounting, waiting and building orders: a unit seam that also answers the mount
// point, the soldiers' mounts and the aircraft's facts, an owner seam that hands orders to the other
// executors of the test (so chains between executors run as in the game), and a fixture with a soldier
// (the fixture's own executor) and a carrier with an executor of its own.
#pragma once

#include <map>
#include <set>

#include "Source/Game/Controllers/MountPoint.h"
#include "UnitStandIns.h"

namespace MountStandIns
{
using namespace UnitStandIns;

// Answers from sets and maps keyed by entity, and writes the actions it is asked for into calls as
// text, in order. An entity that was never entered gets a neutral answer, so a test sets only the
// facts it needs. Several actions are only recorded and change no state here.
class cMountingUnit : public cRecordingUnit
{
public:
    bool IsVehicle(cEntity* e) override { return vehicleKinds.count(e) != 0; }
    bool HasMountPoint(cEntity* e) override { return mountPoints.count(e) != 0; }
    // Only the other entity counts: relations are kept as seen from the unit under test, and an
    // entity without an entry gives 0.
    int32_t GetTeamRelation(cEntity*, cEntity* other) override
    {
        auto found = teamRelations.find(other);
        return found != teamRelations.end() ? found->second : 0;
    }
    // Returns false and leaves relation untouched when no shown relation was set, so callers must
    // check the result first.
    bool GetShownTeamRelation(cEntity*, cEntity* other, int32_t& relation) override
    {
        auto found = shown.find(other);
        if (found == shown.end())
            return false;
        relation = found->second;
        return true;
    }
    cEntity* GetMount(cEntity* e) override
    {
        auto found = mounts.find(e);
        return found != mounts.end() ? found->second.Get() : nullptr;
    }
    void SetMount(cEntity* e, cEntity* mount) override { mounts[e] = mount; }
    // Looks before indexing, because reading a map with [] would add an entry for the entity. An
    // entity without a position gives -1.
    int32_t GetMountPosIndex(cEntity* e) override { return positions.count(e) != 0 ? positions[e] : -1; }
    void SetMountPosIndex(cEntity* e, int32_t index) override { positions[e] = index; }
    bool IsControllerMounted(cEntity* e) override { return seated.count(e) != 0; }
    // True only for a seated unit whose mount is marked as a vehicle. A seat on another carrier,
    // or a seated unit without a mount, gives false.
    bool IsMountedInVehicle(cEntity* e) override { return seated.count(e) != 0 && IsVehicle(GetMount(e)); }
    bool IsHauledLinked(cEntity*) override { return hauledLinked; }
    // Records the attempt and returns the prepared answer; it seats nobody, whatever enters says.
    bool TryEnter(cEntity*, cEntity*) override
    {
        calls.push_back("try enter");
        return enters;
    }
    void CancelIncoming(cEntity*, cEntity*, int32_t index) override
    {
        calls.push_back("cancel incoming " + std::to_string(index));
    }
    // The attempt is recorded even when canSeat is off, but then the unit is neither seated nor
    // given a mount. That lets a test play a carrier that fails to take a unit. The position index
    // is not stored here; that is left to SetMountPosIndex.
    void MountUnit(cEntity* carrier, cEntity* unit, int32_t index) override
    {
        seatings.push_back({unit, index});
        calls.push_back("mount " + std::to_string(index));
        if (canSeat)
        {
            seated.insert(unit);
            mounts[unit] = carrier;
        }
    }
    // Unlike MountUnit it pays no heed to canSeat and does not mark the unit as seated, so it
    // suits a unit that already sits.
    void ReseatUnit(cEntity* carrier, cEntity* unit, int32_t index) override
    {
        seatings.push_back({unit, index});
        calls.push_back("reseat " + std::to_string(index));
        mounts[unit] = carrier;
    }
    void UnmountUnit(cEntity*, cEntity* unit) override
    {
        // Only the seat is given up. The entry in mounts stays, so GetMount goes on naming the
        // carrier until SetMount changes it.
        seated.erase(unit);
        calls.push_back("unmount");
    }
    // Recorded only: no unit leaves seated, so a test that needs the passengers out has to remove
    // them itself.
    void UnmountAll(cEntity*, int32_t mode, bool includeDead) override
    {
        calls.push_back("unmount all " + std::to_string(mode) + (includeDead ? " dead too" : ""));
    }
    int32_t OrderPassengersOut(cEntity*) override
    {
        calls.push_back("passengers out");
        return passengers;
    }
    void BeginMelee(cEntity*, cEntity*) override { calls.push_back("begin melee"); }
    void EndMelee(cEntity*, cEntity*) override { calls.push_back("end melee"); }
    int32_t GetMeleeCount(cEntity*) override { return meleeCount; }
    int32_t GetPositionCount(cEntity*) override { return positionCount; }
    int32_t CountOccupiedPositions(cEntity*) override { return occupied; }
    int32_t FindUnitPosition(cEntity*, cEntity*) override { return foundPosition; }
    void UpdateMeleeShare(cEntity*) override { calls.push_back("melee share"); }
    bool GetMountPosition(cEntity*, int32_t index, tVec3& point, bool& hasNode, bool& active) override
    {
        // The negative index is ruled out before the conversion to size_t, which would turn it
        // into a huge number. On failure the three outputs keep their values.
        if (index < 0 || index >= int32_t(seats.size()))
            return false;
        point = seats[size_t(index)].point;
        hasNode = seats[size_t(index)].hasNode;
        active = seats[size_t(index)].active;
        return true;
    }
    int32_t GetPriority(cEntity* e) override { return priorities.count(e) != 0 ? priorities[e] : 0; }
    bool GetFirstWeaponRange(cEntity* e, float& range) override
    {
        // A missing entry stands for an entity without a first weapon: the result is false and
        // range is left alone.
        auto found = ranges.find(e);
        if (found == ranges.end())
            return false;
        range = found->second;
        return true;
    }
    void NotifyIngameUI(cEntity*) override { calls.push_back("interface"); }
    void UnmountFeedback(float value) override { calls.push_back(Text("feedback %g", value)); }
    void ShowThreeDIcon(cEntity*, const char* model, float speed, bool front) override
    {
        calls.push_back(std::string("icon ") + model + Text(" %g", speed) + (front ? " front" : ""));
    }
    void HideThreeDIcon(cEntity*, const char* model) override { calls.push_back(std::string("hide ") + model); }
    float GetAirStrikeTime(cEntity*) override { return airStrikeTime; }
    bool HasFirstWeaponAmmo(cEntity*) override { return ammo; }
    tVec3 GetFlightDirection(cEntity*) override { return flightDirection; }
    tVec3 GetKeptPosition(cEntity*) override { return position; }

    struct tSeat
    {
        tVec3 point;
        bool hasNode = true;
        bool active = true;
    };
    std::set<cEntity*> vehicleKinds, mountPoints, seated;
    std::map<cEntity*, int32_t> teamRelations, shown, positions, priorities;
    std::map<cEntity*, tObjectRef<cEntity>> mounts;
    std::map<cEntity*, float> ranges;
    std::vector<std::pair<cEntity*, int32_t>> seatings;
    std::vector<tSeat> seats;
    bool hauledLinked = false, enters = false, canSeat = true, ammo = true;
    // positionCount is not derived from seats, which starts empty, so a test that uses both has to
    // make them agree.
    int32_t passengers = 0, meleeCount = 0, positionCount = 4, occupied = 0, foundPosition = 0;
    float airStrikeTime = 0.0f;
    tVec3 flightDirection{1, 0, 0};
};

// Orders handed to an entity with an executor in the test go into that executor, as the game's
// command intake does; the others are recorded and dropped.
class cRoutingOwner : public cRecordingOwner
{
public:
    bool IsBuilding(cEntity* e) override { return buildings.count(e) != 0; }
    // Posts the order to the entity's own executor, which then owns it. Posting may bring further
    // orders back into this method before it returns, as when a soldier's order makes the carrier
    // answer. An entry whose executor is gone counts as no entry.
    void ReceiveCommand(cEntity* entity, tQMessageBase* command, int32_t run) override
    {
        auto found = executors.find(entity);
        if (found != executors.end() && found->second.Get() != nullptr)
        {
            // The name is noted before posting, since the command may already be destroyed when
            // PostCommand returns. It also keeps routed in the order in which a chain was started.
            routed.push_back(command->GetDescriptor()->GetName().GetText());
            found->second->PostCommand(command, run);
            return;
        }
        cRecordingOwner::ReceiveCommand(entity, command, run);
    }
    std::map<cEntity*, tObjectRef<cCommandExecutor>> executors;
    std::set<cEntity*> buildings;
    std::vector<std::string> routed;
};

class cMountFixture : public cUnitExecutorTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first because it provides Executor(), which the routing entry
        // below needs. The two seams are installed after it, so they are the ones that stay in
        // force.
        cUnitExecutorTest::SetUp();
        SetCommandOwnerSeam(&m_Routing);
        SetUnitOrderSeam(&m_Mount);
        m_Mount.self = &m_Entity;
        m_Mount.soldiers.push_back(&m_Entity);
        m_Mount.mountPoints.insert(&m_Carrier);
        m_Base.SetAbleToMount(true);
        m_Base.SetAbleToMountOrUnmount(true);
        // Without this entry, orders sent to the soldier would be recorded and dropped instead of
        // reaching the fixture's executor.
        m_Routing.executors[&m_Entity] = Executor();
    }
    void TearDown() override
    {
        // Deletes the executors made by GiveExecutor while the seams are still in place. The
        // soldier's own is skipped, since the base fixture disposes of it.
        for (auto& entry : m_Routing.executors)
            if (entry.first != &m_Entity)
                delete entry.second.Get();
        cUnitExecutorTest::TearDown();
    }
    // An executor of its own for the entity; the test owns it.
    template <typename TExecutor = cUnitCommandExecutor>
    TExecutor* GiveExecutor(cEntity& entity, cCommandExecutorBase& base)
    {
        // TearDown deletes this executor through the routing entry, so the test need not. Give
        // each entity one at most: a second call replaces the entry, and the first executor would
        // no longer be reached.
        auto* executor = new TExecutor;
        executor->SetOwner(&entity);
        executor->SetBase(&base);
        // Started only after owner and base are set, because Start works out the refresh rate from
        // both.
        executor->Start();
        m_Routing.executors[&entity] = executor;
        return executor;
    }
    cCmdMount* Mount(cEntity& target, int32_t flags = 0)
    {
        auto* mount = new cCmdMount;
        mount->SetTarget(&target);
        mount->SetCmdFlags(flags);
        mount->SetMovementGroupSize(3);
        return mount;
    }
    template <typename TCommand>
    TCommand* From(cEntity& sender)
    {
        // As the units send them.
        auto* command = new TCommand;
        // The sender is what tells the receiving executor which unit the order is about, so it has
        // to be set before the order is posted.
        command->SetSender(&sender);
        command->SetQueuing(kQueuingInterrupt);
        return command;
    }

    cRoutingOwner m_Routing;
    cMountingUnit m_Mount;
    cEntity m_Carrier;
};
} // namespace MountStandIns
