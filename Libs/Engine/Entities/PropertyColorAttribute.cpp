/*
 * Picks between two colour pairs through IsOff, which reads the switch property afresh on each
 * call.
 */
#include "Libs/Engine/Entities/PropertyColorAttribute.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

QV_DEFINE_DESCRIPTOR(cPropertyColorAttribute, cAttribute, Creatable)

bool cPropertyColorAttribute::IsOff(cObject* object) const
{
    if (m_SwitchProperty.IsEmpty() || object == nullptr)
        return false;
    const cProperty* property = object->GetDescriptor()->FindProperty(m_SwitchProperty);
    // A switch that is missing or not a bool counts as on, giving the first pair; the kind is
    // checked before GetBool reads it.
    return property != nullptr && property->GetKind() == kPropertyBool && !property->GetBool(object);
}

uint32_t cPropertyColorAttribute::GetTextColor(cObject* object) const
{
    return IsOff(object) ? m_TextWhenOff : m_Text;
}

uint32_t cPropertyColorAttribute::GetBackgroundColor(cObject* object) const
{
    return IsOff(object) ? m_BackgroundWhenOff : m_Background;
}
