#include "Source/Game/Entities/ActorEntity.h"

#include "Libs/Engine/Component.h"
#include "Libs/Engine/EntityBase.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"

namespace
{
struct tCacheSlot
{
    const char* ClassName;
    bool Template;
    // Looked up whenever empty, even once the cache is final.
    bool AlwaysLookUp;
};

constexpr tCacheSlot kCacheSlots[kActorComponentCount] = {
    {"cUnitAI", false, false},
    {"cCommandExecutor", false, false},
    {"cUnitCommandExecutor", false, false},
    {"cCommandExecutorBase", true, false},
    {"cWeaponManager", false, false},
    {"cMountPoint", false, false},
    {"cMountPointBase", true, false},
    {"cUnitController", false, false},
    {"cMineDetector", false, false},
    {"cMineDetectorBase", true, false},
    {"cDRVehicle", false, false},
    {"cDRVehicleBase", true, false},
    {"cHealController", false, false},
    {"cHealControllerBase", true, true},
    {"cRepairController", false, false},
    {"cRepairControllerBase", true, true},
    {"cTurretController", false, false},
    {"cTurretControllerBase", true, false},
    {"cHauledController", false, false},
    {"cHaulerController", false, false},
};
} // namespace

cAttribute* NewFiringBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Hold Fire"}, {1, "Return Fire"}, {2, "Fire At Will"}, {3, "Undefined"}});
}
cAttribute* NewMovementBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Hold Position"}, {1, "Move In Vicinity"}, {2, "Move Freely"}, {3, "Undefined"}});
}
cAttribute* NewSyncTargetsBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Individual"}, {2, "Synchronized"}});
}
cAttribute* NewDestroyEmptyBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Disabled"}, {2, "Enabled"}, {3, "Wrecks Only"}});
}
cAttribute* NewUnmountBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Never"}, {2, "At Will"}, {3, "Evacuate Only"}});
}

void cActorEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cActorEntityBase;
    descriptor.AddProperty(cProperty::InitFloat<&B::GetFOWRangeRadius, &B::SetFOWRangeRadius>("FOWRangeRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetFOWRangeHeightModifier, &B::SetFOWRangeHeightModifier>("FOWRangeHeightModifier"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetPriority, &B::SetPriority>("Priority"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetFiringBehavior, &B::SetFiringBehavior>("FiringBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewFiringBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetMovementBehavior, &B::SetMovementBehavior>("MovementBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewMovementBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetSyncTargetsBehavior, &B::SetSyncTargetsBehavior>("SyncTargetsBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewSyncTargetsBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetDestroyEmptyBehavior, &B::SetDestroyEmptyBehavior>("DestroyEmptyBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewDestroyEmptyBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetUnmountBehavior, &B::SetUnmountBehavior>("UnmountBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewUnmountBehaviorEnum());
    descriptor.AddProperty(cProperty::InitBool<&B::GetShowHPBar, &B::SetShowHPBar>("ShowHPBar"));
    descriptor.AddProperty(cProperty::InitVec2<&B::GetHPBarSizeFactor, &B::SetHPBarSizeFactor>("HPBarSizeFactor_"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetHPBarZOffsetFactor, &B::SetHPBarZOffsetFactor>("HPBarZOffsetFactor"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetCanAttackWhileTurning, &B::SetCanAttackWhileTurning>("CanAttackWhileTurning"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetStaticBehavior, &B::SetStaticBehavior>("StaticBehavior"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetDetectionDuration, &B::SetDetectionDuration>("DetectionDuration"));
}

QV_DEFINE_DESCRIPTOR(cActorEntityBase, cDamageableEntityBase, Creatable, &cActorEntityBase::DescribeClass)

void cMountModifier::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cMountModifier;
    descriptor.AddProperty(cProperty::InitFloat<&M::GetMaxSpeed, &M::SetMaxSpeed>("MaxSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetFOWRangeRadius, &M::SetFOWRangeRadius>("FOWRangeRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetAccuracy1, &M::SetAccuracy1>("Accuracy1"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetFiringRate1, &M::SetFiringRate1>("FiringRate1"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetAccuracy2, &M::SetAccuracy2>("Accuracy2"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetFiringRate2, &M::SetFiringRate2>("FiringRate2"));
    descriptor.AddProperty(cProperty::InitString<&M::GetSpecUnitText, &M::SetSpecUnitText>("SpecUnitText"));
}

QV_DEFINE_DESCRIPTOR(cMountModifier, cObject, Creatable, &cMountModifier::DescribeClass)

void cDetectionState::DescribeClass(cClassDescriptor& descriptor)
{
    using D = cDetectionState;
    descriptor.AddProperty(cProperty::InitFloat<&D::GetFireModifier, &D::SetFireModifier>("FireModifier"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetFireModifierCounter, &D::SetFireModifierCounter>("FireModifierCounter"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetSpotState, &D::SetSpotState>("SpotState"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetLastSpotState, &D::SetLastSpotState>("LastSpotState"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetVisible, &D::SetVisible>("Visible"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetInvalidSightPos, &D::SetInvalidSightPos>("InvalidSightPos"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetCanLook, &D::SetCanLook>("CanLook"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetPrevCanLook, &D::SetPrevCanLook>("PrevCanLook"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetAlreadySeen, &D::SetAlreadySeen>("AlreadySeen"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetMessageType, &D::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Visibility Change"}}))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cDetectionState, cObject, Creatable, &cDetectionState::DescribeClass)

void cActorEntity::DescribeClass(cClassDescriptor& descriptor)
{
    using A = cActorEntity;
    descriptor.AddProperty(cProperty::InitBool<&A::GetLockBehaviors, &A::SetLockBehaviors>("LockBehaviors"));
    descriptor.AddProperty(cProperty::InitInt<&A::GetFiringBehavior, &A::SetFiringBehavior>("FiringBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewFiringBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetMovementBehavior, &A::SetMovementBehavior>("MovementBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewMovementBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetSyncTargetsBehavior, &A::SetSyncTargetsBehavior>("SyncTargetsBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewSyncTargetsBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetDestroyEmptyBehavior, &A::SetDestroyEmptyBehavior>("DestroyEmptyBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewDestroyEmptyBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetUnmountBehavior, &A::SetUnmountBehavior>("UnmountBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewUnmountBehaviorEnum());
    descriptor.AddProperty(cProperty::InitFloat<&A::GetFOWRangeRadius, &A::SetFOWRangeRadius>("FOWRangeRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetFOWRangeInnerRadius, &A::SetFOWRangeInnerRadius>("FOWRangeInnerRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetFOWRangeModifier, &A::SetFOWRangeModifier>("FOWRangeModifier"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetActDetectionModifier, &A::SetActDetectionModifier>("ActDetectionModifier"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&A::GetSelectionGroup, &A::SetSelectionGroup>("SelectionGroup"));
    descriptor.AddProperty(cProperty::InitString<&A::GetSquadName, &A::SetSquadName>("SquadName"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetAITarget, &A::SetAITarget>("AITarget"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetAIMountTarget, &A::SetAIMountTarget>("AIMountTarget"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetControlDisabled, &A::SetControlDisabled>("ControlDisabled"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetHpBarZOffset, &A::SetHpBarZOffset>("hpBarZOffset"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&A::GetDetectionState, &A::SetDetectionState>("DetectionState"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&A::GetMinTurnAngle, &A::SetMinTurnAngle>("MinTurnAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetMaxTurnAngle, &A::SetMaxTurnAngle>("MaxTurnAngle"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cActorEntity, cDamageableEntity, &cActorEntity::DescribeClass)

cActorEntity::cActorEntity()
{
    m_DetectionState.SetOwner(this);
    m_StateIcons = GetActorOverlayMaker().NewStateIcons();
}

cActorEntity::~cActorEntity()
{
    GetActorOverlayMaker().DeleteHPBar(m_HPBar);
    GetActorOverlayMaker().DeleteStateIcons(m_StateIcons);
    for (tObjectRef<>* reference : m_References)
        delete reference;
    for (tObjectRef<>* marker : m_MoveMarkers)
        delete marker;
}

void cActorEntity::InsertReference(const tObjectRef<>& reference, int32_t index)
{
    auto* copy = new tObjectRef<>(reference.Get());
    if (index < 0 || index > m_References.GetCount())
        m_References.Add(copy);
    else
        m_References.Insert(copy, index);
}

void cActorEntity::RemoveReferenceAt(int32_t index)
{
    if (!m_References.IsValidIndex(index))
        return;
    delete m_References[index];
    m_References.RemoveAt(index);
}

cReferencedObject* cActorEntity::GetReferenceAt(int32_t index) const
{
    return m_References.IsValidIndex(index) ? m_References[index]->Get() : nullptr;
}

const char* cActorEntity::GetCachedComponentClassName(eActorComponent slot)
{
    return slot >= 0 && slot < kActorComponentCount ? kCacheSlots[slot].ClassName : "";
}

cObject* cActorEntity::GetCachedComponent(eActorComponent slot)
{
    if (slot < 0 || slot >= kActorComponentCount)
        return nullptr;
    const tCacheSlot& kind = kCacheSlots[slot];
    cObject*& cached = m_Cache[slot];
    if (cached != nullptr || (IsTearingDown() && !kind.AlwaysLookUp))
        return cached;
    if (slot == kActorUnitAI) {
        for (int32_t i = 0; i < GetComponentCount() && cached == nullptr; ++i)
            if (dynamic_cast<cUnitAI*>(GetComponentAt(i)) != nullptr)
                cached = GetComponentAt(i);
        return cached;
    }
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(kind.ClassName));
    if (descriptor == nullptr)
        return nullptr;
    if (kind.Template) {
        if (const cEntityBase* base = GetEntityBase())
            cached = base->FindComponentBase(descriptor);
    } else
        cached = GetComponent(descriptor);
    return cached;
}

cUnitAI* cActorEntity::GetUnitAI() { return dynamic_cast<cUnitAI*>(GetCachedComponent(kActorUnitAI)); }

void cActorEntity::InsertComponent(cComponent* component, int32_t position)
{
    cDamageableEntity::InsertComponent(component, position);
    for (cObject*& cached : m_Cache)
        cached = nullptr;
}

void cActorEntity::RemoveComponentAt(int32_t position)
{
    for (cObject*& cached : m_Cache)
        cached = nullptr;
    cDamageableEntity::RemoveComponentAt(position);
}
