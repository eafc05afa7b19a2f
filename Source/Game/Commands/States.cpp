/*
 * Describes the stored fields of the state classes, registers those classes for creation by name,
 * and builds the states that follow from the current one. A re-created state gets its row number
 * from its constructor and its data through the described setters. MakeMoveState and
 * MakeStateWithoutTarget complement each other: a move order turns an attack into a moving attack,
 * and losing the target turns that into a plain move. Either call may return the state it was made
 * on, changed in place, or a new one, so a caller has to compare the two before it frees or stores
 * anything.
 */
#include "Source/Game/Commands/States.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/PerUnitBlocks.h"

// Creatable although it is the base: an instance made this way keeps number -1 and so matches no
// row. Neither this class nor the ones below describe the number as a property; the constructor of
// each class supplies it.
QV_DEFINE_DESCRIPTOR(tStateBase, cReferencedObject, Creatable)

QV_DEFINE_DESCRIPTOR(cSTATE_StandBy, tStateBase, Creatable)

void cSTATE_Attack::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Attack;
    // The getter hands out the reference object itself while the setter takes a plain pointer. The
    // other object properties in this file are bound to accessors of the same shape.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

// The describing function is passed only by classes that have data to describe; the others leave
// the argument out.
QV_DEFINE_DESCRIPTOR(cSTATE_Attack, tStateBase, Creatable, &cSTATE_Attack::DescribeClass)

void cSTATE_Move::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Move;
    // This is the mode of the move (2 fires at will and moves freely), not the row number, which
    // is 3 for this class whatever the mode is.
    descriptor.AddProperty(cProperty::InitInt<&T::GetState, &T::SetState>("State"));
    // The goal is kept because the path request below is not: a re-created move has to ask for its
    // path again, and needs to know where to.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPos, &T::SetPos>("Pos"));
    // The path request belongs to the running world's movement manager: a saved one would come back owned by
    // nobody, so it is not stored.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetMovementDescriptor, &T::SetMovementDescriptor>("MovementDescriptor"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    // Kept with the goal, as MakeMoveState sets both together for one order.
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
    // Kept so that a loaded move that issues its movement again asks for the group it was given (without it
    // the request waits for no one and is grouped alone).
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementGroupSize, &T::SetMovementGroupSize>("MovementGroupSize"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cSTATE_Move, tStateBase, Creatable, &cSTATE_Move::DescribeClass)

void cSTATE_MoveAttack::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_MoveAttack;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    // The goal outlives the target: MakeStateWithoutTarget builds the plain move from this
    // position and the flags below.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPos, &T::SetPos>("Pos"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_MoveAttack, tStateBase, Creatable, &cSTATE_MoveAttack::DescribeClass)

void cSTATE_Bomb::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Bomb;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    // How far the bombing has come is stored along with its time and last path request, so a
    // re-created state does not begin again from the zeros of its field initialisers.
    descriptor.AddProperty(cProperty::InitInt<&T::GetBombState, &T::SetBombState>("BombState"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTime, &T::SetTime>("Time"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetLastPathRequest, &T::SetLastPathRequest>("LastPathRequest"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Bomb, tStateBase, Creatable, &cSTATE_Bomb::DescribeClass)

void cSTATE_Follow::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Follow;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("Distance"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCounter, &T::SetCounter>("Counter"));
    // Stored beside the distance and the counter, so that the follow data comes back as one set
    // and not with a position that belongs to no earlier step.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetLastTargetPos, &T::SetLastTargetPos>("LastTargetPos"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Follow, tStateBase, Creatable, &cSTATE_Follow::DescribeClass)

void cSTATE_Mounting::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Mounting;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
    // Described without the hidden attribute that the property of the same name has in
    // cSTATE_Move.
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementGroupSize, &T::SetMovementGroupSize>("MovementGroupSize"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTimeSinceLastPathRequest, &T::SetTimeSinceLastPathRequest>("TimeSinceLastPathRequest"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Mounting, tStateBase, Creatable, &cSTATE_Mounting::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_Mounted, tStateBase, Creatable)

void cSTATE_Melee::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Melee;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Melee, tStateBase, Creatable, &cSTATE_Melee::DescribeClass)

void cSTATE_MountedAttack::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_MountedAttack;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_MountedAttack, tStateBase, Creatable, &cSTATE_MountedAttack::DescribeClass)

void cSTATE_ApproachHauled::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_ApproachHauled;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetHauled, &T::SetHauled>("Hauled"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_ApproachHauled, tStateBase, Creatable, &cSTATE_ApproachHauled::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_Hauled, tStateBase, Creatable)

void cSTATE_DigingIn::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_DigingIn;
    // What is left is stored, not an end time, so the value does not depend on the clock of the
    // world it is loaded into.
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRemainingTime, &T::SetRemainingTime>("RemainingTime"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_DigingIn, tStateBase, Creatable, &cSTATE_DigingIn::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_Digin, tStateBase, Creatable)

void cSTATE_DigingOut::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_DigingOut;
    // Same form as in cSTATE_DigingIn, but a separate field: neither state takes over the other's
    // remaining time by itself.
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRemainingTime, &T::SetRemainingTime>("RemainingTime"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_DigingOut, tStateBase, Creatable, &cSTATE_DigingOut::DescribeClass)

void cSTATE_DiginAttack::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_DiginAttack;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_DiginAttack, tStateBase, Creatable, &cSTATE_DiginAttack::DescribeClass)

void cSTATE_ApproachHealed::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_ApproachHealed;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetHealed, &T::SetHealed>("Healed"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_ApproachHealed, tStateBase, Creatable, &cSTATE_ApproachHealed::DescribeClass)

void cSTATE_Heal::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Heal;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetHealed, &T::SetHealed>("Healed"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Heal, tStateBase, Creatable, &cSTATE_Heal::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_Healed, tStateBase, Creatable)

void cSTATE_ApproachRepaired::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_ApproachRepaired;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetRepaired, &T::SetRepaired>("Repaired"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_ApproachRepaired, tStateBase, Creatable, &cSTATE_ApproachRepaired::DescribeClass)

void cSTATE_Repair::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Repair;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetRepaired, &T::SetRepaired>("Repaired"));
    // The flags belong to the repairing state only; the approach that comes under number 21 has
    // none to hand on.
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Repair, tStateBase, Creatable, &cSTATE_Repair::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_Repaired, tStateBase, Creatable)

void cSTATE_DefuseMine::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_DefuseMine;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetMine, &T::SetMine>("Mine"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRemainingTime, &T::SetRemainingTime>("RemainingTime"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_DefuseMine, tStateBase, Creatable, &cSTATE_DefuseMine::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_Dead, tStateBase, Creatable)

void cSTATE_Wait::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Wait;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRemainingTime, &T::SetRemainingTime>("RemainingTime"));
    // Bit 8 of these flags decides IsDugIn, so losing them would make a state entered from a
    // dug-in one allow moving after loading.
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Wait, tStateBase, Creatable, &cSTATE_Wait::DescribeClass)

void cSTATE_Turning::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Turning;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDir, &T::SetDir>("Dir"));
    // Bit 0 is the dug-in mark here, unlike bit 8 in cSTATE_Wait; flags must not be copied between
    // the two without translating it.
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Turning, tStateBase, Creatable, &cSTATE_Turning::DescribeClass)

void cSTATE_ApproachEntity::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_ApproachEntity;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("Distance"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_ApproachEntity, tStateBase, Creatable, &cSTATE_ApproachEntity::DescribeClass)

void cSTATE_ApproachPos::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_ApproachPos;
    // A position and not an object, although the property shares its name with the object
    // reference in cSTATE_ApproachEntity.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("Distance"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_ApproachPos, tStateBase, Creatable, &cSTATE_ApproachPos::DescribeClass)

void cSTATE_Stopping::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_Stopping;
    // The constructor has already put the current time in the field; this setter then replaces it
    // with the stored one when the state is re-created.
    descriptor.AddProperty(cProperty::InitFloat<&T::GetStartTime, &T::SetStartTime>("StartTime"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_Stopping, tStateBase, Creatable, &cSTATE_Stopping::DescribeClass)

void cSTATE_WaitingForUnits::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_WaitingForUnits;
    // A list property needs five accessors: count, element, insert, remove and swap. Insertion
    // goes through InsertWaitList, which only fills the list, so whether the state listens for its
    // units is not restored with it.
    descriptor.AddProperty(cProperty::InitObjectRefList<&T::GetWaitListCount, &T::GetWaitListAt, &T::InsertWaitList,
                                                        &T::RemoveWaitList, &T::SwapWaitList>("WaitList"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_WaitingForUnits, tStateBase, Creatable, &cSTATE_WaitingForUnits::DescribeClass)

void cSTATE_ClearingArea::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_ClearingArea;
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
    // May be left empty: the field starts as an empty reference and no constructor fills it.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetMountTarget, &T::SetMountTarget>("MountTarget"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_ClearingArea, tStateBase, Creatable, &cSTATE_ClearingArea::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_Hauling, tStateBase, Creatable)

void cSTATE_ThrowEvent::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_ThrowEvent;
    // Param is a bare number to this class, which stores it and never interprets it.
    descriptor.AddProperty(cProperty::InitInt<&T::GetParam, &T::SetParam>("Param"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_ThrowEvent, tStateBase, Creatable, &cSTATE_ThrowEvent::DescribeClass)

QV_DEFINE_DESCRIPTOR(cSTATE_AlterMovementStyle, tStateBase, Creatable)

QV_DEFINE_DESCRIPTOR(cSTATE_BuildingMelee, tStateBase, Creatable)

void cSTATE_MeleeDefender::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_MeleeDefender;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_MeleeDefender, tStateBase, Creatable, &cSTATE_MeleeDefender::DescribeClass)

void cSTATE_WaitingForMelee::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_WaitingForMelee;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_WaitingForMelee, tStateBase, Creatable, &cSTATE_WaitingForMelee::DescribeClass)

void cSTATE_TurningWeapons::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSTATE_TurningWeapons;
    // The point to turn to, held by value, so nothing has to be alive for it to stay valid.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cSTATE_TurningWeapons, tStateBase, Creatable, &cSTATE_TurningWeapons::DescribeClass)

namespace
{
// A unit holds one move state at a time, the first made by its first order to move.
[[maybe_unused]] const bool g_MoveStatesPerUnit = (AddPerUnitBlocks(sizeof(cSTATE_Move)), true);

// Shared by the base class and by a moving attack that has lost its target, so both start a plain
// move with the same values. The result belongs to the caller.
cSTATE_Move* NewMoveState(const tVec3& goal, int32_t flags)
{
    auto* move = new cSTATE_Move;
    // The field starts at 0, so the mode is set here. With 1 the overrides answer 3 for firing and
    // 0 for movement; only mode 2 changes both to 2.
    move->SetState(1);
    move->SetPos(goal);
    move->SetFlags(flags);
    // A group of one: this unit moves alone until someone sets a larger size. The initial value of
    // the field is 0, which would not even count the unit itself.
    move->SetMovementGroupSize(1);
    return move;
}
} // namespace

// For every class without its own version, a move order means a fresh plain move. Nothing of the
// present state, such as a target, is carried over, and the present state is left unchanged.
tStateBase* tStateBase::MakeMoveState(const tVec3& goal, int32_t flags) { return NewMoveState(goal, flags); }

// Keeps the attack going while the unit moves. The present state stays as it is, so the caller now
// has two states and owns the new one.
tStateBase* cSTATE_Attack::MakeMoveState(const tVec3& goal, int32_t flags)
{
    auto* state = new cSTATE_MoveAttack;
    // Both states refer to the same target for as long as both exist; neither owns it.
    state->SetTarget(m_Target.Get());
    state->SetPos(goal);
    // These are the flags of the move order. The attack's own flags are not passed on.
    state->SetFlags(flags);
    return state;
}

// Without a target there is nothing to go on with, and an attack has no goal to move to, so the
// unit stands by.
tStateBase* cSTATE_Attack::MakeStateWithoutTarget() { return new cSTATE_StandBy; }

// Redirects the running move instead of making another state. Mode, group size and the reference
// to the path request keep their values; only goal and flags change. The caller gets back a state
// it already has and must not free it as if it were new.
tStateBase* cSTATE_Move::MakeMoveState(const tVec3& goal, int32_t flags)
{
    SetPos(goal);
    SetFlags(flags);
    return this;
}

// Redirects in place like cSTATE_Move, and the target stays, so the unit goes on attacking on its
// way to the new goal.
tStateBase* cSTATE_MoveAttack::MakeMoveState(const tVec3& goal, int32_t flags)
{
    SetPos(goal);
    SetFlags(flags);
    return this;
}

// Drops the attack but not the journey: a unit ordered to a point while attacking still goes
// there. The new state copies goal and flags, so it does not depend on this one living on.
tStateBase* cSTATE_MoveAttack::MakeStateWithoutTarget() { return NewMoveState(m_Pos, m_Flags); }

// The last requested path position and the bomb time are given up as well; the stand-by state has
// no fields for them.
tStateBase* cSTATE_Bomb::MakeStateWithoutTarget() { return new cSTATE_StandBy; }

// The start is an absolute time on the game logic clock, so elapsed time has to be measured on
// that same clock. The time manager must exist before a state of this class is created, even by
// name.
cSTATE_Stopping::cSTATE_Stopping() : tStateBase(30), m_StartTime(GetTimeManager()->GetTime(kGameLogicDomain)) {}

// Changes the list and nothing else: it neither looks for the unit among the entries nor starts
// listening for it.
void cSTATE_WaitingForUnits::InsertWaitList(cEntity* unit, int32_t index)
{
    // Any position outside the list means the end. With 3 entries, -1 and 7 both become 3, while 3
    // itself is allowed and also appends.
    if (index < 0 || index > m_WaitList.GetCount())
        index = m_WaitList.GetCount();
    // An index inside the list pushes later entries up: inserting at 1 in a list of 3 moves the
    // old entries 1 and 2 to 2 and 3.
    m_WaitList.Insert(tObjectRef<cEntity>(unit), index);
}

// An index that is not in the list is ignored, so removing from an empty list does nothing.
void cSTATE_WaitingForUnits::RemoveWaitList(int32_t index)
{
    // After a removal the next entry has the same index; a loop that removes while counting
    // upwards would skip it, so count downwards.
    if (m_WaitList.IsValidIndex(index))
        m_WaitList.RemoveAt(index);
}

// The unit AI's attack range arrives with the unit AI.
float cSTATE_ClearingArea::GetAttackRangeOverride() const { return -1.0f; }
