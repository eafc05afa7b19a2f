#include "Source/Game/Controllers/UnitDamageController.h"

#include "Libs/Engine/EffectServer.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

void cUnitDamageControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitDamageControllerBase;
    descriptor.AddProperty(cProperty::InitBool<&C::GetCreateDefaultDecal, &C::SetCreateDefaultDecal>("CreateDefaultDecal"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetDefaultDirtyLevel, &C::SetDefaultDirtyLevel>("DefaultDirtyLevel"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinimumDirtyLevel, &C::SetMinimumDirtyLevel>("MinimumDirtyLevel"));
    descriptor.AddProperty(cProperty::InitString<&C::GetPieceEffect, &C::SetPieceEffect>("PieceEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    descriptor.AddProperty(cProperty::InitVec2<&C::GetPieceSpeedRange, &C::SetPieceSpeedRange>("PieceSpeedRange"));
    descriptor.AddProperty(
        cProperty::InitVec2<&C::GetPieceRotationSpeedRange, &C::SetPieceRotationSpeedRange>("PieceRotationSpeedRange"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPieceProbability, &C::SetPieceProbability>("PieceProbability"));
}

QV_DEFINE_DESCRIPTOR(cUnitDamageControllerBase, cControllerBase, Creatable, &cUnitDamageControllerBase::DescribeClass)

void cUnitDamageController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitDamageController;
    descriptor.AddProperty(cProperty::InitBool<&C::GetCreateDefaultDecal, &C::SetCreateDefaultDecal>("CreateDefaultDecal"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetDefaultDirtyLevel, &C::SetDefaultDirtyLevel>("DefaultDirtyLevel"));
    MarkProperty(descriptor.AddProperty(
                     cProperty::InitBool<&C::GetVerticesInitialized, &C::SetVerticesInitialized>("VerticesInitialized")),
                 {kAttributeTransient});
    descriptor.AddProperty(cProperty::InitBool<&C::GetDead, &C::SetDead>("Dead"));
}

QV_DEFINE_DESCRIPTOR(cUnitDamageController, cController, Creatable, &cUnitDamageController::DescribeClass)

cUnitDamageController::~cUnitDamageController()
{
    for (tArray<tVec3>* positions : m_DirtPositions)
        delete positions;
}

void cUnitDamageController::Start()
{
    cController::Start();
    BindToOwner();
}
