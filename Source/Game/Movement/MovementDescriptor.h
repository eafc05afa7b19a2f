// A movement request: the movers of one order, the point they go to, the order's flags, how many
// members the request waits for and an optional target object. Units and the unit AI build it, commands
// and states carry it by tracked reference, the movement manager merges and groups it.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/Vector.h"

#include "Source/Game/Movement/Actor.h"

class cMovementDescriptor : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMovementDescriptor)
    // One for every order to move.
    QV_RECYCLED_BLOCKS

    // The collecting window starts at the current "GameLogic" time.
    cMovementDescriptor();
    ~cMovementDescriptor() override;

    virtual void SetFirstFlag(bool value) { m_FirstFlag = value; }
    virtual bool& GetFirstFlag() { return m_FirstFlag; }
    virtual void SetFirstNumber(int32_t value) { m_FirstNumber = value; }
    virtual int32_t& GetFirstNumber() { return m_FirstNumber; }
    virtual void SetTarget(float x, float y) { m_Target = tVec2{x, y}; }
    virtual tVec2& GetTarget() { return m_Target; }
    // From bit 9 of the move order's flags; read back by the unit when its path arrives.
    virtual void SetUnitFlag(bool value) { m_UnitFlag = value; }
    virtual bool& GetUnitFlag() { return m_UnitFlag; }
    virtual void SetSecondFlag(bool value) { m_SecondFlag = value; }
    virtual bool& GetSecondFlag() { return m_SecondFlag; }
    virtual void SetThirdFlag(bool value) { m_ThirdFlag = value; }
    virtual bool& GetThirdFlag() { return m_ThirdFlag; }
    // From bit 6: every member goes to the target point itself.
    virtual void SetExactGoal(bool value) { m_ExactGoal = value; }
    virtual bool& GetExactGoal() { return m_ExactGoal; }
    // From bit 4: members keep their offsets from the group's centre.
    virtual void SetKeepOffsets(bool value) { m_KeepOffsets = value; }
    virtual bool& GetKeepOffsets() { return m_KeepOffsets; }
    virtual void SetFourthFlag(bool value) { m_FourthFlag = value; }
    virtual bool& GetFourthFlag() { return m_FourthFlag; }
    virtual void SetSecondNumber(int32_t value) { m_SecondNumber = value; }
    virtual int32_t& GetSecondNumber() { return m_SecondNumber; }
    virtual void SetTargetObject(tObjectRef<cActor> target);
    virtual tObjectRef<cActor>& GetTargetObject() { return m_TargetObject; }
    virtual void SetExpectedMemberCount(int32_t count) { m_ExpectedMemberCount = count; }
    virtual int32_t& GetExpectedMemberCount() { return m_ExpectedMemberCount; }

    void AddActor(cUnitActor* actor);
    // Takes the actor out (the last one takes its place) and waits for one member less; nothing when
    // the actor is not in the request.
    void RemoveActor(cUnitActor* actor);
    bool HoldsActor(const cUnitActor* actor) const;
    // Equal point counts, and: this request holds actors; the other holds none or an emptied first
    // reference, or both targets are exactly equal. A request whose first actor died takes only
    // requests without actors.
    bool CanMerge(cMovementDescriptor& other);
    // Waiting for members: fewer or more actors than expected, for 1.0 "GameLogic" second at most.
    bool IsCollecting() const;
    int32_t GetActorCount() const { return m_Actors.GetCount(); }
    cUnitActor* GetActor(int32_t index) const { return m_Actors[index].Get(); }
    tArray<tVec3>& GetPoints() { return m_Points; }
    float GetCreationTime() const { return m_CreationTime; }

private:
    friend struct cMovementStateAccess;
    tObjectRefArray<cUnitActor> m_Actors{1};
    bool m_FirstFlag = false;
    int32_t m_FirstNumber = 0;
    tVec2 m_Target;
    bool m_UnitFlag = false;
    bool m_SecondFlag = false;
    bool m_ThirdFlag = false;
    bool m_ExactGoal = false;
    bool m_KeepOffsets = false;
    bool m_FourthFlag = false;
    int32_t m_SecondNumber = 0;
    tArray<tVec3> m_Points{1};
    tObjectRef<cActor> m_TargetObject;
    int32_t m_ExpectedMemberCount = 1;
    float m_CreationTime = 0.0f;
};
