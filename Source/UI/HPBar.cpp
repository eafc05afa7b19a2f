#include "Source/UI/HPBar.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cHPBar, cReferencedObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cHPBar3d, cHPBar, Creatable)
QV_DEFINE_DESCRIPTOR(cHPBar2d, cHPBar, Creatable)

cHPBar::cHPBar(float width, float height, float maximum, float value)
    : m_Width(width), m_Height(height), m_Maximum(maximum)
{
    cHPBar::SetValue(value);
}

void cHPBar::SetValue(float value)
{
    m_Value = value < 0.0f ? m_Maximum : value;
}

float cHPBar::GetFraction() const
{
    return m_Maximum > 0.0f ? m_Value / m_Maximum : 0.0f;
}

cHPBar3d::cHPBar3d(float width, float height, uint32_t colour, uint32_t backColour, float maximum, float value)
    : cHPBar(width, height, maximum, value), m_Colour(colour), m_BackColour(backColour)
{
}

cHPBar2d::cHPBar2d(float width, float height, uint32_t colour, float maximum, float value)
    : cHPBar(width, height, maximum, value), m_Colour(colour)
{
}
