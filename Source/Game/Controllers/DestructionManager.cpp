#include "Source/Game/Controllers/DestructionManager.h"

#include "Libs/Engine/EffectServer.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

void cDestructionManagerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDestructionManagerBase;
    descriptor.AddProperty(cProperty::InitInt<&C::GetMinLevelToDamage, &C::SetMinLevelToDamage>("MinLevelToDamage"));
    descriptor.AddProperty(cProperty::InitString<&C::GetPartDestructionEffect, &C::SetPartDestructionEffect>("PartDestructionEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
}

QV_DEFINE_DESCRIPTOR(cDestructionManagerBase, cControllerBase, Creatable, &cDestructionManagerBase::DescribeClass)

void cDestructionManager::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDestructionManager;
    descriptor.AddProperty(cProperty::InitVec3<&C::GetDefaultDamagePos, &C::SetDefaultDamagePos>("DefaultDamagePos"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetDestructedParts, &C::SetDestructedParts>("DestructedParts"));
}

QV_DEFINE_DESCRIPTOR(cDestructionManager, cController, Creatable, &cDestructionManager::DescribeClass)

cDestructionManager::~cDestructionManager() = default;

void cDestructionManager::Start()
{
    cController::Start();
    BindToOwner();
}

void cDestructionManager::BindToOwner()
{
    SetupParts();
}

void cDestructionManager::SetupParts() {}

void cDestructionManager::DamagePart(const tVec3& /*position*/, bool /*byHit*/, int32_t /*index*/) {}

int32_t cDestructionManager::GetStandingPartCount() const
{
    if (!m_Damaged)
        return m_FloorParts.GetCount() + 1;
    int32_t standing = m_IntactPart.Standing ? 1 : 0;
    for (const cDestructionPart& part : m_FloorParts)
        standing += part.Standing ? 1 : 0;
    return standing;
}

void cDestructionManager::DestroyAllParts() {}

void cDestructionManager::SyncPartsWithHitPoints() {}
