/*
 * Picks the fore and back colour for a property's row and writes both outputs on each path. The
 * switching class only decides which pair applies: it hands the first pair to its base, and takes
 * the second from its own fixed words or from ReadSettings.
 */
#include "Libs/Engine/Entities/RowColorsAttribute.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"

QV_DEFINE_DESCRIPTOR(cRowColorsAttribute, cAttribute, Creatable)

void cRowColorsAttribute::GetColors(cObject*, const cProperty*, uint32_t& fore, uint32_t& back) const
{
    GetFirstPair(fore, back);
}

void cRowColorsAttribute::GetFirstPair(uint32_t& fore, uint32_t& back) const
{
    if (!m_UseSettings)
    {
        fore = m_Fore;
        back = m_Back;
        return;
    }
    ReadSettings("Fore", "Back", fore, back);
}

void cRowColorsAttribute::ReadSettings(const char* foreKey, const char* backKey, uint32_t& fore, uint32_t& back) const
{
    cSettings* settings = GetSettings();
    cString foreName = m_Prefix;
    foreName += foreKey;
    cString backName = m_Prefix;
    backName += backKey;
    // Without a settings store both colours come out as 0, so the caller's old values never
    // survive.
    fore = settings != nullptr ? settings->GetColor(m_Section, foreName) : 0u;
    back = settings != nullptr ? settings->GetColor(m_Section, backName) : 0u;
}

void cSwitchRowColorsAttribute::GetColors(cObject* object, const cProperty* property, uint32_t& fore,
                                          uint32_t& back) const
{
    const cProperty* flag = object != nullptr ? object->GetDescriptor()->FindProperty(m_SwitchProperty) : nullptr;
    // No object, no property of that name, or one that is not bool means the first pair. The kind
    // is tested before GetBool, so only a bool property is read.
    if (flag == nullptr || flag->GetKind() != kPropertyBool || flag->GetBool(object))
    {
        cRowColorsAttribute::GetColors(object, property, fore, back);
        return;
    }
    if (!UsesSettings())
    {
        fore = m_Fore2;
        back = m_Back2;
        return;
    }
    ReadSettings("Fore2", "Back2", fore, back);
}
