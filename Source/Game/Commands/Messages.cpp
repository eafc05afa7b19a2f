/*
 * Publishes the state of the order classes as named properties and manages the one order that can
 * own another object, the attack. Each descriptor names its parent, so the chain runs from cObject
 * through tMessageBase and tQMessageBase to a command, and a DescribeClass function adds just the
 * properties its own class introduces. Values pass through the accessors named as template
 * arguments, so whatever a getter computes is what a reader of the property sees. The attack's
 * destructor and Clone work as a pair: one deletes an owned target, the other gives a copy a
 * target of its own.
 */
#include "Source/Game/Commands/Messages.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/Property.h"

void tMessageBase::DescribeClass(cClassDescriptor& descriptor)
{
    // The setter writes the same field the constructors fill, so writing this property replaces
    // the number a command class gave itself, and with it the handler column the order goes to.
    descriptor.AddProperty(cProperty::InitInt<&tMessageBase::GetMessage, &tMessageBase::SetMessage>("Message"));
}

QV_DEFINE_DESCRIPTOR(tMessageBase, cObject, Creatable, &tMessageBase::DescribeClass)

void tQMessageBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = tQMessageBase;
    // Reading goes through GetQueuing, which resolves the class default: a new cCmdStop stores 6
    // but reads here as 0. Writing that 0 back fixes the mode, and the class default is no longer
    // consulted. GetStoredQueuing gives the raw value.
    descriptor.AddProperty(cProperty::InitInt<&T::GetQueuing, &T::SetQueuing>("Queuing"));
    // Bound to the queue's word, not to a command's GetCmdFlags pair. On a cCmdStop the name
    // "Flags" stands for two values, so a lookup by name alone does not say which one it found.
    descriptor.AddProperty(cProperty::InitInt<&T::GetFlags, &T::SetFlags>("Flags"));
    // Unlike the movement descriptor of cCmdMove, this run-time mark has no transient attribute,
    // so it counts as part of an order's stored state.
    descriptor.AddProperty(cProperty::InitBool<&T::GetProcessed, &T::SetProcessed>("Processed"));
}

// Naming tMessageBase as parent brings in the message number, so a command whose parent is
// tQMessageBase has Message, Queuing, Flags and Processed without listing them.
QV_DEFINE_DESCRIPTOR(tQMessageBase, tMessageBase, Creatable, &tQMessageBase::DescribeClass)

void cCmdThrowEvent::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdThrowEvent;
    descriptor.AddProperty(cProperty::InitInt<&T::GetParam, &T::SetParam>("Param"));
}

// The parent given is tQMessageBase although the C++ base is tCommandBase, because that class has
// no descriptor to name. The other commands below do the same, and a new one has to as well.
QV_DEFINE_DESCRIPTOR(cCmdThrowEvent, tQMessageBase, Creatable, &cCmdThrowEvent::DescribeClass)

void cCmdStop::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdStop;
    // Binding GetFlags here by mistake would publish the queue's word a second time and leave the
    // command's own word out.
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdStop, tQMessageBase, Creatable, &cCmdStop::DescribeClass)

void cCmdMove::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdMove;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPos, &T::SetPos>("Pos"));
    // The path request belongs to the running world's movement manager: a saved one would come back owned by
    // nobody, so it is not stored.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetMovementDescriptor, &T::SetMovementDescriptor>("MovementDescriptor"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    // Bit 7 of this word is what IsAcceptedWithoutTeam tests, so writing 128 here also makes the
    // order acceptable to an entity without a team.
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementGroupSize, &T::SetMovementGroupSize>("MovementGroupSize"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("Distance"));
}

QV_DEFINE_DESCRIPTOR(cCmdMove, tQMessageBase, Creatable, &cCmdMove::DescribeClass)

void cCmdFollow::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdFollow;
    // No ownership attribute here, unlike the attack's target: cCmdFollow has no code that deletes
    // the entity it refers to.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("Distance"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementGroupSize, &T::SetMovementGroupSize>("MovementGroupSize"));
}

QV_DEFINE_DESCRIPTOR(cCmdFollow, tQMessageBase, Creatable, &cCmdFollow::DescribeClass)

void cCmdAttack::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdAttack;
    // The order deletes a target made for it alone; a read one is kept for it only then.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"))
        ->SetAttribute(kAttributeOwnedReference, new cNameAttribute(cString("MustDeleteTarget")));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementGroupSize, &T::SetMovementGroupSize>("MovementGroupSize"));
    // The name must stay equal to the string in the owned-reference attribute on Target, which
    // points to this property by name. Renaming just one of them breaks the link without a compile
    // error.
    descriptor.AddProperty(cProperty::InitBool<&T::GetMustDeleteTarget, &T::SetMustDeleteTarget>("MustDeleteTarget"));
}

QV_DEFINE_DESCRIPTOR(cCmdAttack, tQMessageBase, Creatable, &cCmdAttack::DescribeClass)

void cCmdMount::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdMount;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementGroupSize, &T::SetMovementGroupSize>("MovementGroupSize"));
}

QV_DEFINE_DESCRIPTOR(cCmdMount, tQMessageBase, Creatable, &cCmdMount::DescribeClass)

void cCmdUnmount::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdUnmount;
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdUnmount, tQMessageBase, Creatable, &cCmdUnmount::DescribeClass)

QV_DEFINE_DESCRIPTOR(cCmdMelee, tQMessageBase, Creatable)

void cCmdTurn::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdTurn;
    // Target is a point here but an object reference in cCmdFollow and cCmdMount, so code that
    // looks up a property by this name must also check its type.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdTurn, tQMessageBase, Creatable, &cCmdTurn::DescribeClass)

void cCmdTurnWeapons::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdTurnWeapons;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTarget, &T::SetTarget>("Target"));
    // Bit 0 of this word also steers the inherited Queuing: while the stored mode is 6, that
    // property reads as 1 with the bit set and 0 without. Once a resolved mode has been written
    // back, changing this word no longer affects it.
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdTurnWeapons, tQMessageBase, Creatable, &cCmdTurnWeapons::DescribeClass)

void cCmdDefuseMine::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdDefuseMine;
    // InitObjectRef pairs a getter that returns the tObjectRef itself with a setter that takes a
    // raw pointer. A new reference property needs accessors of these two shapes.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetMine, &T::SetMine>("Mine"));
}

QV_DEFINE_DESCRIPTOR(cCmdDefuseMine, tQMessageBase, Creatable, &cCmdDefuseMine::DescribeClass)

void cCmdRepair::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdRepair;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetRepaired, &T::SetRepaired>("Repaired"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdRepair, tQMessageBase, Creatable, &cCmdRepair::DescribeClass)

void cCmdHeal::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdHeal;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetHealed, &T::SetHealed>("Healed"));
}

QV_DEFINE_DESCRIPTOR(cCmdHeal, tQMessageBase, Creatable, &cCmdHeal::DescribeClass)

void cCmdHaul::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdHaul;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetHauled, &T::SetHauled>("Hauled"));
}

QV_DEFINE_DESCRIPTOR(cCmdHaul, tQMessageBase, Creatable, &cCmdHaul::DescribeClass)

QV_DEFINE_DESCRIPTOR(cCmdEndHaul, tQMessageBase, Creatable)

void cCmdLink::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdLink;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetHauler, &T::SetHauler>("Hauler"));
}

QV_DEFINE_DESCRIPTOR(cCmdLink, tQMessageBase, Creatable, &cCmdLink::DescribeClass)

QV_DEFINE_DESCRIPTOR(cCmdUnlink, tQMessageBase, Creatable)

void cCmdDigin::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdDigin;
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdDigin, tQMessageBase, Creatable, &cCmdDigin::DescribeClass)

void cCmdDigout::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdDigout;
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdDigout, tQMessageBase, Creatable, &cCmdDigout::DescribeClass)

void cCmdSetWeaponMode::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdSetWeaponMode;
    // A plain integer: neither the property nor SetWeaponMode limits its range, so giving the
    // values a meaning is left to whoever reads them.
    descriptor.AddProperty(cProperty::InitInt<&T::GetWeaponMode, &T::SetWeaponMode>("WeaponMode"));
}

QV_DEFINE_DESCRIPTOR(cCmdSetWeaponMode, tQMessageBase, Creatable, &cCmdSetWeaponMode::DescribeClass)

void cCmdSetSecondaryWeapon::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdSetSecondaryWeapon;
    descriptor.AddProperty(cProperty::InitInt<&T::GetSecondaryWeaponMode, &T::SetSecondaryWeaponMode>("SecondaryWeaponMode"));
}

QV_DEFINE_DESCRIPTOR(cCmdSetSecondaryWeapon, tQMessageBase, Creatable, &cCmdSetSecondaryWeapon::DescribeClass)

void cCmdSetMovementStyle::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdSetMovementStyle;
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementStyle, &T::SetMovementStyle>("MovementStyle"));
}

QV_DEFINE_DESCRIPTOR(cCmdSetMovementStyle, tQMessageBase, Creatable, &cCmdSetMovementStyle::DescribeClass)

void cCmdSetFiringBehavior::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdSetFiringBehavior;
    descriptor.AddProperty(cProperty::InitInt<&T::GetFiringBehavior, &T::SetFiringBehavior>("FiringBehavior"));
}

QV_DEFINE_DESCRIPTOR(cCmdSetFiringBehavior, tQMessageBase, Creatable, &cCmdSetFiringBehavior::DescribeClass)

void cCmdSetMovementBehavior::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdSetMovementBehavior;
    descriptor.AddProperty(cProperty::InitInt<&T::GetMovementBehavior, &T::SetMovementBehavior>("MovementBehavior"));
}

QV_DEFINE_DESCRIPTOR(cCmdSetMovementBehavior, tQMessageBase, Creatable, &cCmdSetMovementBehavior::DescribeClass)

void cCmdWait::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdWait;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTime, &T::SetTime>("Time"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdWait, tQMessageBase, Creatable, &cCmdWait::DescribeClass)

void cCmdApproachEntity::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdApproachEntity;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("Distance"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdApproachEntity, tQMessageBase, Creatable, &cCmdApproachEntity::DescribeClass)

void cCmdApproachPos::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdApproachPos;
    // The three names and their order match cCmdApproachEntity, but Target is a vector here, so
    // data written for one class does not fit the other.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTarget, &T::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("Distance"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cCmdApproachPos, tQMessageBase, Creatable, &cCmdApproachPos::DescribeClass)

void cCmdWaitForMe::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdWaitForMe;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetSender, &T::SetSender>("Sender"));
}

QV_DEFINE_DESCRIPTOR(cCmdWaitForMe, tQMessageBase, Creatable, &cCmdWaitForMe::DescribeClass)

void cCmdDontWaitForMe::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdDontWaitForMe;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetSender, &T::SetSender>("Sender"));
}

QV_DEFINE_DESCRIPTOR(cCmdDontWaitForMe, tQMessageBase, Creatable, &cCmdDontWaitForMe::DescribeClass)

void cCmdICantWaitForYou::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdICantWaitForYou;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetSender, &T::SetSender>("Sender"));
}

QV_DEFINE_DESCRIPTOR(cCmdICantWaitForYou, tQMessageBase, Creatable, &cCmdICantWaitForYou::DescribeClass)

void cCmdClearArea::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCmdClearArea;
    descriptor.AddProperty(cProperty::InitInt<&T::GetCmdFlags, &T::SetCmdFlags>("Flags"));
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetMountTarget, &T::SetMountTarget>("MountTarget"));
}

QV_DEFINE_DESCRIPTOR(cCmdClearArea, tQMessageBase, Creatable, &cCmdClearArea::DescribeClass)

QV_DEFINE_DESCRIPTOR(cCmdReset, tQMessageBase, Creatable)

cCmdAttack::~cCmdAttack()
{
    // Both tests are needed. The flag tells an owned target from one lent by the issuer, which
    // must survive the order; the null test covers an owning order that was never given a target.
    // Deletion goes through the object's Delete method, not the C++ operator.
    if (m_MustDeleteTarget && m_Target.Get() != nullptr)
        m_Target.Get()->Delete();
}

// Lets the base class copy first, then settles ownership. An order that does not own its target
// returns the base copy unchanged; an owning one returns a copy with a separate cAttackTarget, so
// the two can be destroyed in either order.
cObject* cCmdAttack::Clone(uint32_t flags)
{
    // The base returns a cObject pointer, and the cast gives access to the attack's fields. A null
    // result stays null through the cast and is passed on to the caller.
    auto* copy = dynamic_cast<cCmdAttack*>(tCommandBase::Clone(flags));
    // The copy's flag is tested, not the source's, because it is the copy's destructor that would
    // act on it.
    if (copy != nullptr && copy->m_MustDeleteTarget)
    {
        // The copy will delete its target, so it must not share the source's.
        auto* target = new cAttackTarget;
        // An owning source without a target still gives the copy a default-made record, so the
        // copy's target is then set while the source's is null.
        if (m_Target.Get() != nullptr)
            *target = *m_Target.Get();
        // Replaces whatever reference the base copy put here. If a shared one stayed, the first
        // order destroyed would delete the target and the second would delete it again.
        copy->m_Target = target;
    }
    return copy;
}
