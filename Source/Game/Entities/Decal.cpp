#include "Source/Game/Entities/Decal.h"

#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"

void cDecalBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cDecalBase;
    descriptor.AddProperty(cProperty::InitString<&B::GetTexture, &B::SetTexture>("Texture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetDisappearAfter, &B::SetDisappearAfter>("DisappearAfter"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetRandomRot, &B::SetRandomRot>("RandomRot"));
}

QV_DEFINE_DESCRIPTOR(cDecalBase, cQVEntityBase, Creatable, &cDecalBase::DescribeClass)
QV_DEFINE_ENTITY_DESCRIPTOR(cDecal, cQVEntity)
