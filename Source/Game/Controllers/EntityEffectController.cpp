#include "Source/Game/Controllers/EntityEffectController.h"

#include "Libs/Engine/BaseHolder.h"
#include "Libs/Engine/EffectServer.h"
#include "Libs/Engine/EntityBase.h"
#include "Libs/Engine/Game.h"
#include "Libs/Engine/OwnedObjectList.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

namespace
{
class cDecalBaseListAttribute final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return cEffectControllerBase::BuildDecalBaseList(); }
};

} // namespace

void cEffectControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectControllerBase;
    auto owned = [&](cProperty* property) {
        MarkProperty(descriptor.AddProperty(property), {kAttributeFillInPlace});
    };
    auto effectName = [&](cProperty* property) {
        descriptor.AddProperty(property)->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    };
    owned(cProperty::InitObjectPtr<&C::GetDustEffectBase, &C::SetDustEffectBase>("DustEffectBase"));
    owned(cProperty::InitObjectPtr<&C::GetSmokeEffectBase, &C::SetSmokeEffectBase>("SmokeEffectBase"));
    owned(cProperty::InitObjectPtr<&C::GetFlameEffectBase, &C::SetFlameEffectBase>("FlameEffectBase"));
    owned(cProperty::InitObjectPtr<&C::GetExhaustEffectBase, &C::SetExhaustEffectBase>("ExhaustEffectBase"));
    effectName(cProperty::InitString<&C::GetPrimaryMuzzleFireEffect, &C::SetPrimaryMuzzleFireEffect>("PrimaryMuzzleFireEffect"));
    effectName(
        cProperty::InitString<&C::GetSecondaryMuzzleFireEffect, &C::SetSecondaryMuzzleFireEffect>("SecondaryMuzzleFireEffect"));
    effectName(cProperty::InitString<&C::GetDestructionEffect, &C::SetDestructionEffect>("DestructionEffect"));
    descriptor.AddProperty(cProperty::InitString<&C::GetDestructionDecal, &C::SetDestructionDecal>("DestructionDecal"))
        ->SetAttribute(kAttributeEnumeration, new cDecalBaseListAttribute);
    effectName(cProperty::InitString<&C::GetWreckDestructionEffect, &C::SetWreckDestructionEffect>("WreckDestructionEffect"));
    descriptor.AddProperty(cProperty::InitString<&C::GetWreckDestructionModel, &C::SetWreckDestructionModel>("WreckDestructionModel"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDestructionHideDelay, &C::SetDestructionHideDelay>("DestructionHideDelay"));
    owned(cProperty::InitObjectPtr<&C::GetPermanentEffectBase, &C::SetPermanentEffectBase>("PermanentEffectBase"));
    descriptor.AddProperty(cProperty::InitString<&C::GetPermanentEffectDummy, &C::SetPermanentEffectDummy>("PermanentEffectDummy"))
        ->SetAttribute(kAttributeEnumeration, new cModelNodeAttribute);
    descriptor.AddProperty(cProperty::InitString<&C::GetFlameEffectDummy, &C::SetFlameEffectDummy>("FlameEffectDummy"))
        ->SetAttribute(kAttributeEnumeration, new cModelNodeAttribute);
}

QV_DEFINE_DESCRIPTOR(cEffectControllerBase, cControllerBase, Creatable, &cEffectControllerBase::DescribeClass)

cEffectControllerBase::cEffectControllerBase()
    : m_DustEffectBase(new cECSimpleBase), m_SmokeEffectBase(new cECSimpleBase), m_FlameEffectBase(new cECSimpleBase),
      m_ExhaustEffectBase(new cECSimpleBase), m_PermanentEffectBase(new cECSimpleBase)
{
}

cEffectControllerBase::~cEffectControllerBase()
{
    for (cECSimpleBase** slot :
         {&m_DustEffectBase, &m_SmokeEffectBase, &m_FlameEffectBase, &m_ExhaustEffectBase, &m_PermanentEffectBase})
        ReplaceOwned(*slot, static_cast<cECSimpleBase*>(nullptr));
}

void cEffectControllerBase::SetDustEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_DustEffectBase, value);
}

void cEffectControllerBase::SetSmokeEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_SmokeEffectBase, value);
}

void cEffectControllerBase::SetFlameEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_FlameEffectBase, value);
}

void cEffectControllerBase::SetExhaustEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_ExhaustEffectBase, value);
}

void cEffectControllerBase::SetPermanentEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_PermanentEffectBase, value);
}

cString cEffectControllerBase::BuildDecalBaseList()
{
    cString text;
    cGame* game = cGame::FindInstance();
    cBaseHolder* holder = game != nullptr ? game->GetBaseHolder() : nullptr;
    cClassDescriptor* decalBase = cClassRegistry::FindClass("cDecalBase");
    if (holder == nullptr || decalBase == nullptr)
        return text;
    auto iterator = holder->GetIterator();
    while (iterator->NextEntry())
    {
        cEntityBase* base = *iterator->EntryValue();
        if (base == nullptr || !base->GetDescriptor()->IsKindOf(decalBase))
            continue;
        cString entry;
        entry.Format("#%s;%s|", base->GetName().GetText(), base->GetName().GetText());
        text += entry;
    }
    return text;
}

void cEffectController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectController;
    auto list = [&](cProperty* property) {
        MarkProperty(descriptor.AddProperty(property), {kAttributeFillInPlace, kAttributeTransient});
    };
    list(cProperty::InitObjectPtrList<&C::GetDustEffectCount, &C::GetDustEffectAt, &C::InsertDustEffect, &C::RemoveDustEffect,
                                      &C::SwapDustEffects>("DustEffects"));
    list(cProperty::InitObjectPtrList<&C::GetExhaustEffectCount, &C::GetExhaustEffectAt, &C::InsertExhaustEffect,
                                      &C::RemoveExhaustEffect, &C::SwapExhaustEffects>("ExhaustEffects"));
    list(cProperty::InitObjectPtrList<&C::GetFlameEffectCount, &C::GetFlameEffectAt, &C::InsertFlameEffect,
                                      &C::RemoveFlameEffect, &C::SwapFlameEffects>("FlameEffects"));
    MarkProperty(descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetSmokeEffect, &C::SetSmokeEffect>("SmokeEffect")),
                 {kAttributeFillInPlace, kAttributeTransient});
    MarkProperty(descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetPermanentEffect, &C::SetPermanentEffect>("PermanentEffect")),
                 {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden});
    // Nothing of the running effects is saved or sent; DestructionDecalCreated is saved, so that a
    // loaded wreck does not get a second decal.
    const std::initializer_list<int32_t> looks = {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden};
    const std::initializer_list<int32_t> kept = {kAttributeTransient, kAttributeHidden};
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeed, &C::SetSpeed>("Speed")), looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitBool<&C::GetLastVisible, &C::SetLastVisible>("LastVisible")), looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetLastSpeed, &C::SetLastSpeed>("LastSpeed")), looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetRotationSpeed, &C::SetRotationSpeed>("RotationSpeed")), looks);
    MarkProperty(
        descriptor.AddProperty(cProperty::InitFloat<&C::GetLastRotationSpeed, &C::SetLastRotationSpeed>("LastRotationSpeed")),
        looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxRotationSpeed, &C::SetMaxRotationSpeed>("MaxRotationSpeed")),
                 kept);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxSpeed, &C::SetMaxSpeed>("MaxSpeed")), kept);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetSmokeTime, &C::SetSmokeTime>("SmokeTime")), kept);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetDestructionTimer, &C::SetDestructionTimer>("DestructionTimer")),
                 kept);
    MarkProperty(descriptor.AddProperty(
                     cProperty::InitBool<&C::GetPermanentEffectEnabled, &C::SetPermanentEffectEnabled>("PermanentEffectEnabled")),
                 {kAttributeTransient});
    MarkProperty(descriptor.AddProperty(cProperty::InitBool<&C::GetDestructionDecalCreated, &C::SetDestructionDecalCreated>(
                     "DestructionDecalCreated")),
                 {kAttributeUnchecked});
}

QV_DEFINE_DESCRIPTOR(cEffectController, cController, Creatable, &cEffectController::DescribeClass)

cEffectController::~cEffectController()
{
    ReleaseEffects();
    GetTimeManager()->RemoveTimers(this);
}

void cEffectController::ReleaseEffects()
{
    OwnedObjectList::DeleteAll(m_ExhaustEffects);
    OwnedObjectList::DeleteAll(m_DustEffects);
    OwnedObjectList::DeleteAll(m_FlameEffects);
    ReplaceOwned(m_SmokeEffect, static_cast<cECSimple*>(nullptr));
    ReplaceOwned(m_PermanentEffect, static_cast<cECSimple*>(nullptr));
}

void cEffectController::Start()
{
    cController::Start();
}

void cEffectController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
    m_TimerRegistered = false;
}

void cEffectController::Reset()
{
    cController::Reset();
    m_Speed = m_LastSpeed = m_RotationSpeed = m_LastRotationSpeed = 0.0f;
    m_MaxRotationSpeed = m_MaxSpeed = m_SmokeTime = m_DestructionTimer = 0.0f;
    m_LastVisible = m_TimerRegistered = m_DestructionDecalCreated = false;
    // The controller owns them: forgetting them without a release would lose them.
    ReplaceOwned(m_SmokeEffect, static_cast<cECSimple*>(nullptr));
    ReplaceOwned(m_PermanentEffect, static_cast<cECSimple*>(nullptr));
    m_PermanentEffectEnabled = true;
}

void cEffectController::InsertExhaustEffect(cECSimple* effect, int32_t index)
{
    OwnedObjectList::Insert(m_ExhaustEffects, effect, index);
}

void cEffectController::RemoveExhaustEffect(int32_t index)
{
    OwnedObjectList::RemoveAt(m_ExhaustEffects, index);
}

void cEffectController::InsertDustEffect(cECSimple* effect, int32_t index)
{
    OwnedObjectList::Insert(m_DustEffects, effect, index);
}

void cEffectController::RemoveDustEffect(int32_t index)
{
    OwnedObjectList::RemoveAt(m_DustEffects, index);
}

void cEffectController::InsertFlameEffect(cECSimple* effect, int32_t index)
{
    OwnedObjectList::Insert(m_FlameEffects, effect, index);
}

void cEffectController::RemoveFlameEffect(int32_t index)
{
    OwnedObjectList::RemoveAt(m_FlameEffects, index);
}

void cEffectController::SwapExhaustEffects(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_ExhaustEffects, i, j);
}

void cEffectController::SwapDustEffects(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_DustEffects, i, j);
}

void cEffectController::SwapFlameEffects(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_FlameEffects, i, j);
}

void cEffectController::SetSmokeEffect(cECSimple* effect)
{
    ReplaceOwned(m_SmokeEffect, effect);
}

void cEffectController::SetPermanentEffect(cECSimple* effect)
{
    ReplaceOwned(m_PermanentEffect, effect);
}

void cEffectController::Update(float /*elapsed*/) {}

void cEffectController::RemoveFlamesAtEmptyMountPositions() {}

void cEffectController::CreateDestructionDecal(int32_t /*unused*/) {}

void cEffectController::ClearFlameEffects()
{
    OwnedObjectList::DeleteAll(m_FlameEffects);
}
