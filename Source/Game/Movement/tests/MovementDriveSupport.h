// What the movement tests drive the service with: units that own their actor and record every report
// (optionally acting on one, as a real unit's handlers may), a fixture with a fresh "GameLogic" clock and
// a manager, and orders submitted the way units submit them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Libs/Objects/Event.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/GroupMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementPath.h"

namespace MovementTest
{
// A unit as the movement service sees it: its actor and the reports it heard, in order.
class cRecordingUnit : public cObject
{
public:
    cRecordingUnit(cMovementManager& manager, const tVec2& position, float speed = 10.0f)
    {
        m_Actor = std::make_unique<cUnitActor>();
        m_Actor->SetPosition(position.x, position.y);
        m_Actor->SetSpeed(speed);
        Listen<&cRecordingUnit::OnPath>(kActorPathChanged);
        Listen<&cRecordingUnit::OnWaypoint>(kActorWaypoint);
        Listen<&cRecordingUnit::OnSpeed>(kActorSpeedChanged);
        Listen<&cRecordingUnit::OnResumed>(kActorResumed);
        Listen<&cRecordingUnit::OnRunOver>(kActorRunOver);
        manager.AddActor(m_Actor.get());
    }
    ~cRecordingUnit() override { m_Actor.reset(); }

    cUnitActor* Actor() const { return m_Actor.get(); }
    cAgentMovement* Agent() const { return m_Actor != nullptr ? m_Actor->GetAgent() : nullptr; }
    // The unit dies: its actor goes with it, as after a run-over.
    void Kill() { m_Actor.reset(); }
    int32_t Count(eActorListenerKind kind) const
    {
        int32_t n = 0;
        for (int32_t k : Kinds)
            n += k == kind ? 1 : 0;
        return n;
    }

    // Every report's kind; the path of the last kind 0 (world points, empty: wait); the speed read at
    // the last kind 2.
    std::vector<int32_t> Kinds;
    std::vector<tVec2> LastPath;
    float LastSpeed = 0.0f;
    // Runs after a report is recorded.
    std::function<void(cRecordingUnit&, int32_t kind)> Action;

private:
    template <auto Member>
    void Listen(eActorListenerKind kind)
    {
        m_Actor->AddListener(kind, new cEvent::cCallBackVoid(this, cEvent::Function<Member>()));
    }
    void Heard(int32_t kind)
    {
        Kinds.push_back(kind);
        if (std::function<void(cRecordingUnit&, int32_t)> action = Action)
            action(*this, kind);
    }
    void OnPath()
    {
        LastPath.clear();
        if (const cMovementPath* path = m_Actor->GetPublishedPath())
            LastPath = path->GetPoints();
        Heard(kActorPathChanged);
    }
    void OnWaypoint() { Heard(kActorWaypoint); }
    void OnSpeed()
    {
        LastSpeed = m_Actor->GetSpeed();
        Heard(kActorSpeedChanged);
    }
    void OnResumed() { Heard(kActorResumed); }
    void OnRunOver() { Heard(kActorRunOver); }

    std::unique_ptr<cUnitActor> m_Actor;
};

// A manager over an open level of the given size with a fresh "GameLogic" clock at 0.
class cMovementDrive : public ::testing::Test
{
protected:
    void MakeManager(float size = 64.0f)
    {
        GetTimeManager()->ResetDomain(kGameLogicDomain);
        m_Manager = std::make_unique<cMovementManager>(size, size, 3);
    }
    void SetUp() override { MakeManager(); }
    void TearDown() override
    {
        m_Units.clear();
        m_Manager.reset();
    }

    cRecordingUnit& AddUnit(const tVec2& position, float speed = 10.0f)
    {
        m_Units.push_back(std::make_unique<cRecordingUnit>(*m_Manager, position, speed));
        return *m_Units.back();
    }
    // One move order to the units: each submits a request for the whole group, as units do.
    void Order(const std::vector<cRecordingUnit*>& units, const tVec2& target, bool exactGoal = false,
               bool keepOffsets = false)
    {
        for (cRecordingUnit* unit : units)
        {
            auto* request = new cMovementDescriptor;
            request->AddActor(unit->Actor());
            request->SetTarget(target.x, target.y);
            request->SetExpectedMemberCount(int32_t(units.size()));
            request->SetExactGoal(exactGoal);
            request->SetKeepOffsets(keepOffsets);
            m_Manager->SubmitRequest(request);
        }
    }
    // "GameLogic" time runs on in steps of a tick; every timer due fires.
    void Run(float seconds)
    {
        cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
        const int32_t ticks = int32_t(seconds * kMovementTickFrequency + 0.5f);
        for (int32_t i = 0; i < ticks; ++i)
            domain->Update(1.0f / kMovementTickFrequency);
    }
    // The clock alone moves on: the manager's own timers are gone, tests call its passes.
    void DriveByHand() { GetTimeManager()->RemoveTimers(m_Manager.get()); }
    void AdvanceClock(float seconds) { GetTimeManager()->FindOrCreateDomain(kGameLogicDomain)->Update(seconds); }
    float Now() const { return GetTimeManager()->GetTime(kGameLogicDomain); }

    // By hand: a unit at (5.5, 20.5) ordered east and a held mover three cells ahead of it; ticks until
    // the first is blocked (at most 20). Gives the two.
    std::pair<cRecordingUnit*, cRecordingUnit*> BlockedAhead()
    {
        DriveByHand();
        cRecordingUnit& walker = AddUnit(tVec2{5.5f, 20.5f});
        cRecordingUnit& blocker = AddUnit(tVec2{8.5f, 20.5f});
        Order({&walker}, tVec2{40.5f, 20.5f});
        Order({&blocker}, tVec2{8.5f, 20.5f});
        m_Manager->FormGroups(0.0f);
        for (int32_t i = 0; i < m_Manager->GetGroupCount(); ++i)
            m_Manager->GetGroup(i)->AssignGoals(0.0f);
        blocker.Agent()->SetHold(true);
        for (int32_t i = 0; i < 20 && walker.Agent() != nullptr && !walker.Agent()->GetBlocked(); ++i)
            m_Manager->Tick(0.0f);
        return {&walker, &blocker};
    }

    std::unique_ptr<cMovementManager> m_Manager;
    std::vector<std::unique_ptr<cRecordingUnit>> m_Units;
};

// Every stamp of the derived grids summed: zero once no actor stands in them.
inline int64_t DerivedStampTotal(cMovementManager& manager)
{
    int64_t total = 0;
    cMovementMap& map = manager.GetMovementMap();
    for (int32_t i = 0; i < map.GetDerivedGridCount(); ++i)
        for (int32_t sum : map.GetDerivedGrid(i).GetSums())
            total += sum;
    return total;
}
} // namespace MovementTest
