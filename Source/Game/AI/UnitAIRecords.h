// What a unit AI knows of other units: one record per known enemy (cEnemyUnit), friend (cFriendlyUnit) and
// mount target (cMountTarget). The unit AI owns its records; everything else holds them by tracked reference.
// The reflected parent of the records is cObject, but each carries the referrer list. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/OwnedPtrList.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"

class cUnitAIComponent;

// The unit AI that made a record and deletes it; not stored.
class cUnitAIRecord : public cReferencedObject
{
public:
    const void* GetKeeper() const { return m_Keeper; }
    void SetKeeper(const void* keeper) { m_Keeper = keeper; }

private:
    const void* m_Keeper = nullptr;
};

class cEnemyUnit : public cUnitAIRecord
{
public:
    QV_DECLARE_DESCRIPTOR(cEnemyUnit)

    // Sizes TargetStates to the owner's weapons, every state 0.
    virtual void SetOwner(cReferencedObject* owner);
    virtual void SetUnit(cEntity* unit) { m_Unit = unit; }
    virtual void SetPenalty(float v) { m_Penalty = v; }
    virtual void SetThreat(float v) { m_Threat = v; }
    virtual void SetPower(float v) { m_Power = v; }
    virtual void SetAttacker(bool v) { m_Attacker = v; }
    virtual void SetTimeSinceLastAttack(float v) { m_TimeSinceLastAttack = v; }
    virtual void SetVisible(bool v) { m_Visible = v; }
    virtual void SetVisibleByMe(bool v) { m_VisibleByMe = v; }
    virtual void SetSeesMe(bool v) { m_SeesMe = v; }
    virtual void SetDirection(float v) { m_Direction = v; }
    virtual void SetDistance(float v) { m_Distance = v; }
    virtual void SetTimeSinceLastSeen(float v) { m_TimeSinceLastSeen = v; }
    virtual void SetLastSeenPos(tVec3 v) { m_LastSeenPos = v; }
    virtual void InsertTargetState(cInt* state, int32_t index);
    virtual void RemoveTargetState(int32_t index);
    // Destroyed and made anew in place (its references blank as on deletion), keeping only its target-state
    // boxes for the next SetOwner: what the records' free list does with a record given back.
    void RenewKeepingTargetStates();

    tObjectRef<>& GetOwnerRef() { return m_Owner; }
    cUnitAIComponent* GetOwner() const;
    tObjectRef<cEntity>& GetUnitRef() { return m_Unit; }
    cEntity* GetUnit() const { return m_Unit.Get(); }
    float GetPenalty() const { return m_Penalty; }
    float GetThreat() const { return m_Threat; }
    float GetPower() const { return m_Power; }
    bool GetAttacker() const { return m_Attacker; }
    float GetTimeSinceLastAttack() const { return m_TimeSinceLastAttack; }
    bool GetVisible() const { return m_Visible; }
    bool GetVisibleByMe() const { return m_VisibleByMe; }
    bool GetSeesMe() const { return m_SeesMe; }
    float GetDirection() const { return m_Direction; }
    float GetDistance() const { return m_Distance; }
    float GetTimeSinceLastSeen() const { return m_TimeSinceLastSeen; }
    tVec3 GetLastSeenPos() const { return m_LastSeenPos; }
    int32_t GetTargetStateCount() const { return m_TargetStates.Elements.GetCount(); }
    cInt* GetTargetStateAt(int32_t index) const { return m_TargetStates.Elements[index]; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapTargetStates(int32_t i, int32_t j) { m_TargetStates.Elements.Swap(i, j); }
    void ClearTargetStates();

    tObjectRef<> m_Owner;
    tObjectRef<cEntity> m_Unit;
    float m_Penalty = 0.0f;
    float m_Threat = 0.0f;
    float m_Power = 0.0f;
    bool m_Attacker = false;
    float m_TimeSinceLastAttack = 0.0f;
    bool m_Visible = false;
    bool m_VisibleByMe = false;
    bool m_SeesMe = false;
    float m_Direction = 0.0f;
    float m_Distance = 0.0f;
    float m_TimeSinceLastSeen = 0.0f;
    tVec3 m_LastSeenPos;
    tOwnedPtrList<cInt> m_TargetStates;
};

class cFriendlyUnit : public cUnitAIRecord
{
public:
    QV_DECLARE_DESCRIPTOR(cFriendlyUnit)

    virtual void SetUnit(cEntity* unit) { m_Unit = unit; }
    virtual void SetPower(float v) { m_Power = v; }
    virtual void SetHealScore(float v) { m_HealScore = v; }

    tObjectRef<cEntity>& GetUnitRef() { return m_Unit; }
    cEntity* GetUnit() const { return m_Unit.Get(); }
    float GetPower() const { return m_Power; }
    float GetHealScore() const { return m_HealScore; }
    // The close-unit refresh that last found the unit a valid friend (0: none); not saved.
    uint64_t GetValidatedIn() const { return m_ValidatedIn; }
    void SetValidatedIn(uint64_t refresh) { m_ValidatedIn = refresh; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<cEntity> m_Unit;
    float m_Power = 0.0f;
    float m_HealScore = 0.0f;
    uint64_t m_ValidatedIn = 0;
};

class cMountTarget : public cUnitAIRecord
{
public:
    QV_DECLARE_DESCRIPTOR(cMountTarget)

    virtual void SetUnit(cEntity* unit) { m_Unit = unit; }
    virtual void SetScore(float v) { m_Score = v; }

    tObjectRef<cEntity>& GetUnitRef() { return m_Unit; }
    cEntity* GetUnit() const { return m_Unit.Get(); }
    float GetScore() const { return m_Score; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<cEntity> m_Unit;
    float m_Score = 0.0f;
};

// The records a unit AI makes and lets go come from and return to one free list per kind: a record let go
// is destroyed (its references blank as on deletion) and made anew in place, so the next one taken is as
// fresh as a new one (an enemy record's target states come right with its SetOwner) and the lists' churn
// of a moving battle costs no heap objects.
template <typename TRecord>
TRecord* MakeUnitAIRecord();
// Gives back a record made by MakeUnitAIRecord.
void ReleaseUnitAIRecord(cUnitAIRecord* record);
// Makes enemy and friend records (an enemy record with a target state for one weapon) until their free
// lists have made that many in all, so the lists of the unit AIs that start now fill from records made
// beforehand, not in the ticks of their fight.
void ReserveUnitAIRecords(int32_t enemies, int32_t friends);
// Lets the free lists' records go when every one of them is back (no unit AI holds any).
void TrimUnitAIRecords();
