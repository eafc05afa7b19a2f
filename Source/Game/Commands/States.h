// Unit states: what a command executor's entity is doing now. A state's class fixes its number, the row
// of the state-handler table (0 to 40; 2, 5 and 39 have no class); it carries the data of the order in
// progress and answers what the entity is doing and what it allows. States are referenced objects held
// only by their executor (`State_`, `NextState_`); a state's references never own their targets.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Weapons/AttackTarget.h"

// Declared only, because this header just passes a pointer to it in OnWaiterMessage.
class cRoutedMessage;

// One more than the highest number, 40 of cSTATE_TurningWeapons. A class with a higher number
// needs this raised too.
constexpr int32_t kStateRowCount = 41;

// Bit 0 of `Flags` of the turning, turning-weapons, throw-event and waiting-for-units states, bit 8 of
// the wait and stopping states: the state was entered from a dug-in state.
constexpr int32_t kStateFlagFromDugIn = 1;
// 256 is bit 8. For cSTATE_Wait, flags of 257 mean dug in because 257 & 256 is 256, while flags of
// 1 do not, though 1 is the mark in the turning state.
constexpr int32_t kStateFlagFromDugInWait = 256;

// A state's answer to messages without a handler.
constexpr int32_t kStateClassRefuse = 0;
// Answered by cSTATE_WaitingForUnits, whose orders are held back and not lost.
constexpr int32_t kStateClassKeep = 1;
// Answered by cSTATE_Dead.
constexpr int32_t kStateClassIgnore = 2;

// The base answers every question for a plain idle state: not moving, not attacking, not mounted,
// not dug in, everything allowed. A derived class overrides only what differs, so a change of a
// default here reaches all classes that are silent on it.
class tStateBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(tStateBase)

    // A plain state made by name stands for no row.
    tStateBase() = default;
    // Derived classes pass a fixed number from their default constructors, so creating one by
    // class name is enough to give it the right row.
    explicit tStateBase(int32_t number) : m_StateNumber(number) {}

    // This follows the class and not the entity: a unit that is approaching something under
    // cSTATE_ApproachEntity still answers false.
    virtual bool IsInMotion() const { return false; }
    // True only for the attack, moving attack and bomb states. The mounted and dug-in attacks keep
    // this false, so code that looks for those has to go by their class or number.
    virtual bool IsAttacking() const { return false; }
    // Melee states of both sides answer true as well, so this does not prove that the state is
    // cSTATE_Mounted.
    virtual bool IsMounted() const { return false; }
    // A new move state to the goal, or this state itself when it moves already; the caller owns a new one.
    virtual tStateBase* MakeMoveState(const tVec3& goal, int32_t flags);
    // The state to go on in once the target is gone: this one, or a new one.
    virtual tStateBase* MakeStateWithoutTarget() { return this; }
    // Some classes fix this answer and others read it from a flag bit, so it can change during the
    // life of one state. AllowsMoving depends on it.
    virtual bool IsDugIn() const { return false; }
    // 3 and 0 leave the behaviour to the squad and the entity.
    virtual int32_t GetFiringBehaviorOverride() const { return 3; }
    // Here 3 is the neutral value and 0 is a real override: cSTATE_Move answers 0 while it holds
    // to its path.
    virtual int32_t GetMovementBehaviorOverride() const { return 3; }
    // From here on 0 is the neutral value of the integer overrides, unlike the two above.
    virtual int32_t GetSyncTargetsBehaviorOverride() const { return 0; }
    virtual int32_t GetMountBehaviorOverride() const { return 0; }
    virtual int32_t GetDestroyEmptyBehaviorOverride() const { return 0; }
    virtual int32_t GetUnmountBehaviorOverride() const { return 0; }
    // A negative number cannot be a range, so -1 can be told apart from any real one.
    virtual float GetAttackRangeOverride() const { return -1.0f; }
    // Derived through the virtual call, so a dug-in class need not override it. A cSTATE_Wait with
    // flags 256 refuses moving; after SetFlags(0) the same object allows it.
    virtual bool AllowsMoving() const { return !IsDugIn(); }
    // Independent of IsDugIn: a dug-in unit may still turn.
    virtual bool AllowsTurning() const { return true; }
    // Being dug in does not forbid firing by itself; the two digging states switch it off on their
    // own.
    virtual bool AllowsFiring() const { return true; }
    // Changes only which row the state stands for. The class, its data and its virtual answers
    // stay as they are, so a number of another class leaves the two out of step.
    virtual void SetStateNumber(int32_t number)
    {
        if (number != m_StateNumber)
            m_StateNumber = number;
    }
    virtual int32_t GetStateNumber() const { return m_StateNumber; }
    // Matters only when the handler table has nothing for a message in this state; one of the
    // kStateClass values above.
    virtual int32_t GetStateClassValue() const { return kStateClassRefuse; }

private:
    // Outside the rows 0 to 40, so a state without a number cannot be mistaken for stand-by, which
    // is 0.
    int32_t m_StateNumber = -1;
};

// Carries no data and keeps every default. It is also what an attack or bombing falls back to when
// its target is gone.
class cSTATE_StandBy : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_StandBy)
    cSTATE_StandBy() : tStateBase(0) {}
};

// Attacking without being in motion. Once a move order comes it is replaced by cSTATE_MoveAttack
// with the same target.
class cSTATE_Attack : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Attack)
    cSTATE_Attack() : tStateBase(1) {}
    bool IsAttacking() const override { return true; }
    tStateBase* MakeMoveState(const tVec3& goal, int32_t flags) override;
    tStateBase* MakeStateWithoutTarget() override;
    // Returns the reference itself, so a caller can change it in place and bypass the virtual
    // setter.
    tObjectRef<cAttackTarget>& GetTarget() { return m_Target; }
    int32_t GetFlags() const { return m_Flags; }
    // Points the reference at another target; the former one is not deleted, as the state never
    // owned it.
    virtual void SetTarget(cAttackTarget* value) { m_Target = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cAttackTarget> m_Target;
    int32_t m_Flags = 0;
};

// A plain move to a point. Repeated move orders reuse the object, so a pointer to it may show a
// new goal and new flags without any change of state.
class cSTATE_Move : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Move)
    // One for every order to move, and the unit AIs order their soldiers about many times a second.
    QV_RECYCLED_BLOCKS
    cSTATE_Move() : tStateBase(3) {}
    bool IsInMotion() const override { return true; }
    tStateBase* MakeMoveState(const tVec3& goal, int32_t flags) override;
    // `State` 2 fires at will and moves freely; otherwise the unit holds to its path.
    int32_t GetFiringBehaviorOverride() const override { return m_State == 2 ? 2 : 3; }
    // Mode 1, which new moves get, gives 3 for firing and 0 for movement: the squad decides on
    // firing but the path is kept. Mode 2 gives 2 for both.
    int32_t GetMovementBehaviorOverride() const override { return m_State == 2 ? 2 : 0; }
    int32_t GetState() const { return m_State; }
    const tVec3& GetPos() const { return m_Pos; }
    tObjectRef<cMovementDescriptor>& GetMovementDescriptor() { return m_MovementDescriptor; }
    int32_t GetFlags() const { return m_Flags; }
    int32_t GetMovementGroupSize() const { return m_MovementGroupSize; }
    // Sets the mode of the move. SetStateNumber is the one that changes the row.
    virtual void SetState(int32_t value) { m_State = value; }
    virtual void SetPos(tVec3 value) { m_Pos = value; }
    virtual void SetMovementDescriptor(cMovementDescriptor* value) { m_MovementDescriptor = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }
    virtual void SetMovementGroupSize(int32_t value) { m_MovementGroupSize = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // Starts at 0, which the overrides treat like 1; only the value 2 is tested.
    int32_t m_State = 0;
    tVec3 m_Pos;
    // Refers to the path request without owning it. It is empty in a new state and survives a
    // redirect by MakeMoveState.
    tObjectRef<cMovementDescriptor> m_MovementDescriptor;
    int32_t m_Flags = 0;
    // 0 until set; moves made through MakeMoveState get 1.
    int32_t m_MovementGroupSize = 0;
};

// Moving and attacking at once. It overrides both ways out: a move order changes its goal in
// place, and the loss of its target yields a plain move to the same goal.
class cSTATE_MoveAttack : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_MoveAttack)
    cSTATE_MoveAttack() : tStateBase(4) {}
    bool IsInMotion() const override { return true; }
    bool IsAttacking() const override { return true; }
    tStateBase* MakeMoveState(const tVec3& goal, int32_t flags) override;
    tStateBase* MakeStateWithoutTarget() override;
    tObjectRef<cAttackTarget>& GetTarget() { return m_Target; }
    const tVec3& GetPos() const { return m_Pos; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetTarget(cAttackTarget* value) { m_Target = value; }
    virtual void SetPos(tVec3 value) { m_Pos = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cAttackTarget> m_Target;
    tVec3 m_Pos;
    int32_t m_Flags = 0;
};

// Attacks but does not count as in motion. It has no MakeMoveState of its own, so a move order
// ends the bombing and drops the target, where cSTATE_Attack would keep it.
class cSTATE_Bomb : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Bomb)
    cSTATE_Bomb() : tStateBase(6) {}
    bool IsAttacking() const override { return true; }
    tStateBase* MakeStateWithoutTarget() override;
    tObjectRef<cAttackTarget>& GetTarget() { return m_Target; }
    int32_t GetBombState() const { return m_BombState; }
    int32_t GetFlags() const { return m_Flags; }
    float GetTime() const { return m_Time; }
    const tVec3& GetLastPathRequest() const { return m_LastPathRequest; }
    virtual void SetTarget(cAttackTarget* value) { m_Target = value; }
    virtual void SetBombState(int32_t value) { m_BombState = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }
    virtual void SetTime(float value) { m_Time = value; }
    virtual void SetLastPathRequest(tVec3 value) { m_LastPathRequest = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cAttackTarget> m_Target;
    // The step within the bombing, separate from the row number, which stays 6 throughout.
    int32_t m_BombState = 0;
    int32_t m_Flags = 0;
    float m_Time = 0.0f;
    // The field has no initial value written here and no flag beside it to say whether a request
    // was ever made.
    tVec3 m_LastPathRequest;
};

// In motion, but after an entity and not to a fixed goal. A move order therefore replaces it with
// a new cSTATE_Move and does not redirect it.
class cSTATE_Follow : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Follow)
    cSTATE_Follow() : tStateBase(7) {}
    bool IsInMotion() const override { return true; }
    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    float GetDistance() const { return m_Distance; }
    int32_t GetCounter() const { return m_Counter; }
    const tVec3& GetLastTargetPos() const { return m_LastTargetPos; }
    virtual void SetTarget(cEntity* value) { m_Target = value; }
    virtual void SetDistance(float value) { m_Distance = value; }
    virtual void SetCounter(int32_t value) { m_Counter = value; }
    virtual void SetLastTargetPos(tVec3 value) { m_LastTargetPos = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
    float m_Distance = 0.0f;
    int32_t m_Counter = 0;
    tVec3 m_LastTargetPos;
};

// The unit is still on its way to its mount: IsMounted stays false until another state takes over.
class cSTATE_Mounting : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Mounting)
    cSTATE_Mounting() : tStateBase(8) {}
    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    int32_t GetFlags() const { return m_Flags; }
    int32_t GetMovementGroupSize() const { return m_MovementGroupSize; }
    float GetTimeSinceLastPathRequest() const { return m_TimeSinceLastPathRequest; }
    virtual void SetTarget(cEntity* value) { m_Target = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }
    virtual void SetMovementGroupSize(int32_t value) { m_MovementGroupSize = value; }
    virtual void SetTimeSinceLastPathRequest(float value) { m_TimeSinceLastPathRequest = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
    int32_t m_Flags = 0;
    int32_t m_MovementGroupSize = 0;
    // Counted from 0 in a new state, in which no request has been made yet.
    float m_TimeSinceLastPathRequest = 0.0f;
};

// Holds no reference to what the unit is mounted on; it only answers that it is mounted.
class cSTATE_Mounted : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Mounted)
    cSTATE_Mounted() : tStateBase(9) {}
    bool IsMounted() const override { return true; }
};

// Counts as mounted during the fight, so anything that depends on IsMounted treats the unit as it
// does one under cSTATE_Mounted.
class cSTATE_Melee : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Melee)
    cSTATE_Melee() : tStateBase(10) {}
    bool IsMounted() const override { return true; }
    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    virtual void SetTarget(cEntity* value) { m_Target = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
};

// Attacks from the mount. With no override of MakeStateWithoutTarget it returns itself when the
// target goes, so it then lives on with an empty reference.
class cSTATE_MountedAttack : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_MountedAttack)
    cSTATE_MountedAttack() : tStateBase(11) {}
    bool IsMounted() const override { return true; }
    tObjectRef<cAttackTarget>& GetTarget() { return m_Target; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetTarget(cAttackTarget* value) { m_Target = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cAttackTarget> m_Target;
    int32_t m_Flags = 0;
};

// The approach and the hauling are separate states: this one knows the entity to be hauled, while
// cSTATE_Hauling carries no reference at all.
class cSTATE_ApproachHauled : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_ApproachHauled)
    cSTATE_ApproachHauled() : tStateBase(12) {}
    tObjectRef<cEntity>& GetHauled() { return m_Hauled; }
    virtual void SetHauled(cEntity* value) { m_Hauled = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Hauled;
};

class cSTATE_Hauled : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Hauled)
    cSTATE_Hauled() : tStateBase(13) {}
};

// Already counts as dug in while the digging goes on, so moving is refused from the first moment,
// and firing too. Turning is still allowed.
class cSTATE_DigingIn : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_DigingIn)
    cSTATE_DigingIn() : tStateBase(14) {}
    bool IsDugIn() const override { return true; }
    bool AllowsFiring() const override { return false; }
    float GetRemainingTime() const { return m_RemainingTime; }
    virtual void SetRemainingTime(float value) { m_RemainingTime = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_RemainingTime = 0.0f;
};

// Dug in for good: moving stays refused, but firing is allowed again, unlike in the digging states
// on either side of it.
class cSTATE_Digin : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Digin)
    cSTATE_Digin() : tStateBase(15) {}
    bool IsDugIn() const override { return true; }
};

// Still counts as dug in until the time has run out and the state is left, so a unit cannot move
// off half way.
class cSTATE_DigingOut : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_DigingOut)
    cSTATE_DigingOut() : tStateBase(16) {}
    bool IsDugIn() const override { return true; }
    bool AllowsFiring() const override { return false; }
    float GetRemainingTime() const { return m_RemainingTime; }
    virtual void SetRemainingTime(float value) { m_RemainingTime = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_RemainingTime = 0.0f;
};

// Stays dug in while it attacks, so moving is refused. When the target goes, the base answer
// applies and the state returns itself, which keeps the unit dug in.
class cSTATE_DiginAttack : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_DiginAttack)
    cSTATE_DiginAttack() : tStateBase(17) {}
    bool IsDugIn() const override { return true; }
    tObjectRef<cAttackTarget>& GetTarget() { return m_Target; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetTarget(cAttackTarget* value) { m_Target = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cAttackTarget> m_Target;
    int32_t m_Flags = 0;
};

// The approach and the healing have a class each with the same single reference; the entity has to
// be handed over when one follows the other.
class cSTATE_ApproachHealed : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_ApproachHealed)
    cSTATE_ApproachHealed() : tStateBase(18) {}
    tObjectRef<cEntity>& GetHealed() { return m_Healed; }
    virtual void SetHealed(cEntity* value) { m_Healed = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Healed;
};

class cSTATE_Heal : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Heal)
    cSTATE_Heal() : tStateBase(19) {}
    tObjectRef<cEntity>& GetHealed() { return m_Healed; }
    virtual void SetHealed(cEntity* value) { m_Healed = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Healed;
};

// The passive side: the state does not know who is healing the unit.
class cSTATE_Healed : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Healed)
    cSTATE_Healed() : tStateBase(20) {}
};

class cSTATE_ApproachRepaired : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_ApproachRepaired)
    cSTATE_ApproachRepaired() : tStateBase(21) {}
    tObjectRef<cEntity>& GetRepaired() { return m_Repaired; }
    virtual void SetRepaired(cEntity* value) { m_Repaired = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Repaired;
};

// Unlike the approach before it, this state has flags, which start at 0.
class cSTATE_Repair : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Repair)
    cSTATE_Repair() : tStateBase(22) {}
    tObjectRef<cEntity>& GetRepaired() { return m_Repaired; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetRepaired(cEntity* value) { m_Repaired = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Repaired;
    int32_t m_Flags = 0;
};

class cSTATE_Repaired : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Repaired)
    cSTATE_Repaired() : tStateBase(23) {}
};

// Both the mine and the remaining time are needed; the time starts at 0, so a new state has to be
// given its duration.
class cSTATE_DefuseMine : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_DefuseMine)
    cSTATE_DefuseMine() : tStateBase(24) {}
    tObjectRef<cEntity>& GetMine() { return m_Mine; }
    float GetRemainingTime() const { return m_RemainingTime; }
    virtual void SetMine(cEntity* value) { m_Mine = value; }
    virtual void SetRemainingTime(float value) { m_RemainingTime = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Mine;
    float m_RemainingTime = 0.0f;
};

// Keeps the base answers for moving, turning and firing, so those questions do not tell a dead
// unit from a live one; its number 25 does.
class cSTATE_Dead : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Dead)
    // One for every unit that falls, in the thick of a fight.
    QV_RECYCLED_BLOCKS
    cSTATE_Dead() : tStateBase(25) {}
    // Ignores every order it has no handler for.
    int32_t GetStateClassValue() const override { return kStateClassIgnore; }
};

class cSTATE_Wait : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Wait)
    cSTATE_Wait() : tStateBase(26) {}
    // Tests bit 8, not bit 0. Setting the flags anew without that bit makes the unit count as no
    // longer dug in.
    bool IsDugIn() const override { return (m_Flags & kStateFlagFromDugInWait) != 0; }
    float GetRemainingTime() const { return m_RemainingTime; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetRemainingTime(float value) { m_RemainingTime = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_RemainingTime = 0.0f;
    int32_t m_Flags = 0;
};

// Turns to a direction. When entered from a dug-in state, bit 0 keeps the unit dug in for the
// length of the turn, so that moving stays refused.
class cSTATE_Turning : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Turning)
    cSTATE_Turning() : tStateBase(27) {}
    bool IsDugIn() const override { return (m_Flags & kStateFlagFromDugIn) != 0; }
    float GetDir() const { return m_Dir; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetDir(float value) { m_Dir = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_Dir = 0.0f;
    int32_t m_Flags = 0;
};

// The target may vanish during the approach; the reference does not keep it alive, so check it
// before use. Goal holds a position beside it.
class cSTATE_ApproachEntity : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_ApproachEntity)
    cSTATE_ApproachEntity() : tStateBase(28) {}
    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    float GetDistance() const { return m_Distance; }
    const tVec3& GetGoal() const { return m_Goal; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetTarget(cEntity* value) { m_Target = value; }
    virtual void SetDistance(float value) { m_Distance = value; }
    virtual void SetGoal(tVec3 value) { m_Goal = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
    float m_Distance = 0.0f;
    tVec3 m_Goal;
    int32_t m_Flags = 0;
};

// Its target is a fixed point and cannot vanish, so there is no reference to check here.
class cSTATE_ApproachPos : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_ApproachPos)
    cSTATE_ApproachPos() : tStateBase(29) {}
    const tVec3& GetTarget() const { return m_Target; }
    float GetDistance() const { return m_Distance; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetTarget(tVec3 value) { m_Target = value; }
    virtual void SetDistance(float value) { m_Distance = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_Target;
    float m_Distance = 0.0f;
    int32_t m_Flags = 0;
};

class cSTATE_Stopping : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Stopping)
    // Made by name, it starts stopping now.
    cSTATE_Stopping();
    // Still true while the unit is coming to a halt, so it does not count as standing yet.
    bool IsInMotion() const override { return true; }
    // Uses the same bit 8 as cSTATE_Wait, so flags taken over from a wait keep their dug-in mark.
    bool IsDugIn() const override { return (m_Flags & kStateFlagFromDugInWait) != 0; }
    float GetStartTime() const { return m_StartTime; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetStartTime(float value) { m_StartTime = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // The constructor replaces this 0 with the current game logic time.
    float m_StartTime = 0.0f;
    int32_t m_Flags = 0;
};

// Holds the unit until the listed ones are ready. The list and the listeners are two separate
// things: InsertWaitList and RemoveWaitList touch only the list, so after using them directly the
// listeners have to be brought in line with Resubscribe.
class cSTATE_WaitingForUnits : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_WaitingForUnits)
    cSTATE_WaitingForUnits() : tStateBase(31) {}
    // Stops listening for the deaths of its units.
    ~cSTATE_WaitingForUnits() override;
    // Bit 0, as in the turning state. A unit that waits out of a dug-in state goes on refusing to
    // move by the default of AllowsMoving.
    bool IsDugIn() const override { return (m_Flags & kStateFlagFromDugIn) != 0; }
    // Lists the unit unless it is listed already, then listens again.
    void AddWaiter(cEntity* unit);
    // The last entry takes the place of the unit's; false when it was not listed.
    bool RemoveWaiter(cEntity* unit);
    // Drops the entries whose unit is gone.
    void DropEmptyEntries();
    // One "Death" listener per listed unit, none else.
    void Resubscribe();
    // A state read back from stored data has not listened yet.
    bool IsSubscribed() const { return m_Subscribed; }
    // A listed unit died: it is dropped.
    void OnWaiterMessage(cRoutedMessage* message);
    // Keeps every order it has no handler for until the wait ends.
    int32_t GetStateClassValue() const override { return kStateClassKeep; }
    // Counts every entry, including those whose unit is gone but which have not been dropped yet.
    int32_t GetWaitListCount() const { return m_WaitList.GetCount(); }
    // The index must be below GetWaitListCount; the check that RemoveWaitList makes is not made
    // here. The entry itself may be empty.
    tObjectRef<cEntity>& GetWaitListAt(int32_t index) { return m_WaitList[index]; }
    int32_t GetFlags() const { return m_Flags; }
    // -1 appends; removal moves the later entries down.
    virtual void InsertWaitList(cEntity* unit, int32_t index);
    virtual void RemoveWaitList(int32_t index);
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // Private because only the list property needs it; DescribeClass is a member and can therefore
    // name it.
    void SwapWaitList(int32_t i, int32_t j) { m_WaitList.Swap(i, j); }

    // References only: a listed unit can die and leave an empty entry behind.
    tObjectRefArray<cEntity> m_WaitList{1};
    int32_t m_Flags = 0;
    // Not described as a property, so it is false again after loading even when the list has come
    // back full.
    bool m_Subscribed = false;
};

// Fires at will and moves freely without any mode, giving the same pair of 2s as a cSTATE_Move in
// mode 2.
class cSTATE_ClearingArea : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_ClearingArea)
    cSTATE_ClearingArea() : tStateBase(32) {}
    int32_t GetFiringBehaviorOverride() const override { return 2; }
    int32_t GetMovementBehaviorOverride() const override { return 2; }
    // At present the answer is -1, the same as in the base.
    float GetAttackRangeOverride() const override;
    int32_t GetFlags() const { return m_Flags; }
    tObjectRef<cEntity>& GetMountTarget() { return m_MountTarget; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }
    virtual void SetMountTarget(cEntity* value) { m_MountTarget = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Flags = 0;
    tObjectRef<cEntity> m_MountTarget;
};

class cSTATE_Hauling : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_Hauling)
    cSTATE_Hauling() : tStateBase(33) {}
};

// Keeps the number of the event and, through bit 0, whether the unit was dug in, so that throwing
// it does not free a dug-in unit to move.
class cSTATE_ThrowEvent : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_ThrowEvent)
    cSTATE_ThrowEvent() : tStateBase(34) {}
    bool IsDugIn() const override { return (m_Flags & kStateFlagFromDugIn) != 0; }
    int32_t GetParam() const { return m_Param; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetParam(int32_t value) { m_Param = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Param = 0;
    int32_t m_Flags = 0;
};

class cSTATE_AlterMovementStyle : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_AlterMovementStyle)
    cSTATE_AlterMovementStyle() : tStateBase(35) {}
};

// Unlike cSTATE_Melee it does not count as mounted and names no opponent.
class cSTATE_BuildingMelee : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_BuildingMelee)
    cSTATE_BuildingMelee() : tStateBase(36) {}
};

// The other side of a melee under its own row number. It answers and stores the same as
// cSTATE_Melee, so only number or class tells the two apart.
class cSTATE_MeleeDefender : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_MeleeDefender)
    cSTATE_MeleeDefender() : tStateBase(37) {}
    bool IsMounted() const override { return true; }
    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    virtual void SetTarget(cEntity* value) { m_Target = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
};

// The fight has not begun, so IsMounted is still false here, while both melee states answer true.
class cSTATE_WaitingForMelee : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_WaitingForMelee)
    cSTATE_WaitingForMelee() : tStateBase(38) {}
    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    virtual void SetTarget(cEntity* value) { m_Target = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
};

// Turns the weapons to a point, not the unit to a direction as cSTATE_Turning does. It has the
// highest number, 40, and so sets the size of the handler table.
class cSTATE_TurningWeapons : public tStateBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSTATE_TurningWeapons)
    cSTATE_TurningWeapons() : tStateBase(40) {}
    // The same bit 0 as in cSTATE_Turning, so the mark can pass between these two without
    // translation.
    bool IsDugIn() const override { return (m_Flags & kStateFlagFromDugIn) != 0; }
    const tVec3& GetTarget() const { return m_Target; }
    int32_t GetFlags() const { return m_Flags; }
    virtual void SetTarget(tVec3 value) { m_Target = value; }
    virtual void SetFlags(int32_t value) { m_Flags = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_Target;
    int32_t m_Flags = 0;
};

