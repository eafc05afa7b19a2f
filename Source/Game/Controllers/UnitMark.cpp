/*
 * Registers the designer-editable settings of a ground mark source, works out the distance between
 * its marks, and lets go of an emitter's references.
 */
#include "Source/Game/Controllers/UnitMark.h"

#include <algorithm>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"

void cUnitMarkBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitMarkBase;
    descriptor.AddProperty(cProperty::InitString<&C::GetDummyName, &C::SetDummyName>("DummyName"));
    descriptor.AddProperty(cProperty::InitString<&C::GetTextureName, &C::SetTextureName>("TextureName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSize, &C::SetSize>("Size"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetAxis, &C::SetAxis>("Axis"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOverlap, &C::SetOverlap>("Overlap"));
}

QV_DEFINE_DESCRIPTOR(cUnitMarkBase, cObject, Creatable, &cUnitMarkBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cUnitMark, cObject, NotCreatable)

float cUnitMarkBase::GetSpacing() const
{
    // With the default settings this is (1 - 0.2) x 0.5 = 0.4. An overlap of 1 or more, or a size
    // of 0, would give zero or less, so the floor of 0.1 keeps the spacing positive.
    return std::max((1.0f - m_Overlap) * m_Size, 0.1f);
}

cUnitMark::~cUnitMark()
{
    Texture = nullptr;
    Dummy = nullptr;
}
