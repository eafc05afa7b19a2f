// The actors of one movement request moving together: one agent per member, each given its own
// destination near the common target (keeping the members' arrangement, or all to the exact point), and
// one common speed, the slowest member's. The group owns its request and leaves the manager with its
// last member; the manager frees it once the outermost call into the service has returned.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/SavedClocks.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/Vector.h"

class cAgentMovement;
class cMovementDescriptor;
class cMovementManager;
class cUnitActor;

// A group's lists of its members, and the service's spare ones: grown in recycled blocks, as the groups of a
// battle grow to sizes none had before.
using tAgentList = tRecycledVector<cAgentMovement*>;

// The fastest common speed a group keeps and the rate of its goal assignment.
inline constexpr float kGroupTopSpeed = 1000.0f;
inline constexpr float kGoalAssignmentFrequency = 10.0f;

class cGroupMovement : public cObject, public cSelfNamedTimerOwner
{
public:
    QV_DECLARE_DESCRIPTOR(cGroupMovement)
    // One for every order to move.
    QV_RECYCLED_BLOCKS

    // Takes the request; makes an agent for every present member without one.
    cGroupMovement(cMovementDescriptor* request, cMovementManager* manager);
    cGroupMovement(const cGroupMovement&) = delete;
    cGroupMovement& operator=(const cGroupMovement&) = delete;
    ~cGroupMovement() override;
    // After its first member's unit, which belongs to no other group.
    cString GetTimerOwnerName() const override;

    void AddMembers(cMovementDescriptor& request);
    // The slowest member's speed, at most 1000.0; every member is told.
    void RecomputeSpeed();
    void RemoveMember(cUnitActor* actor);
    int32_t PlanPass(int32_t budget);
    int32_t SearchPass(int32_t budget);
    void AssignGoals(float elapsed);
    // Retires every member; the manager frees the group later.
    void Retire();
    bool IsRetired() const { return m_Retired; }

    cMovementDescriptor& GetRequest() const { return *m_Request; }
    int32_t GetMemberCount() const { return int32_t(m_Members.size()); }
    cAgentMovement* GetMember(int32_t i) const { return m_Members[size_t(i)]; }
    cMovementManager* GetManager() const { return m_Manager; }
    const tVec3& GetCentre() const { return m_Centre; }
    float GetCreationTime() const { return m_CreationTime; }
    float GetCommonSpeed() const { return m_CommonSpeed; }

private:
    friend struct cMovementStateAccess;
    // The members as a pass began: reports during the pass may take members out of m_Members.
    const tAgentList& SnapshotMembers();
    void LiftTargetObject() const;
    void RestoreTargetObject() const;

    cMovementDescriptor* m_Request = nullptr;
    tAgentList m_Members;
    cMovementManager* m_Manager = nullptr;
    tVec3 m_Centre;
    float m_CreationTime = 0.0f;
    float m_CommonSpeed = kGroupTopSpeed;
    bool m_Retired = false;
    tAgentList m_PassMembers;
    // The members of a search pass that search behind the others.
    tAgentList m_PassBehind;
    tAgentList m_GoalsKept;
    tAgentList m_GoalsWanted;
    // The members told of a new common speed.
    tAgentList m_Told;
};
