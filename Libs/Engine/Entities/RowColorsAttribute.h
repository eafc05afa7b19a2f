// The property grid's colouring of a property's row (attribute kind 101): a fore (text) and a back colour,
// 32-bit ARGB words (blue, green, red, alpha in memory). Either fixed, or read from the settings store under
// a section with the keys prefix + "Fore" and prefix + "Back". The switching form names a bool property of
// the edited object and takes its second pair (prefix + "Fore2", "Back2") while that property is false.
// The editor's property grid reads them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Attribute.h"
#include "Libs/Runtime/String.h"

class cProperty;

class cRowColorsAttribute : public cAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cRowColorsAttribute)

    cRowColorsAttribute() = default;
    cRowColorsAttribute(uint32_t fore, uint32_t back) : m_Fore(fore), m_Back(back) {}
    // The pair from the settings store.
    cRowColorsAttribute(const cString& section, const cString& prefix)
        : m_Section(section), m_Prefix(prefix), m_UseSettings(true)
    {
    }

    // The pair for the object's row; the property is not read.
    virtual void GetColors(cObject* object, const cProperty* property, uint32_t& fore, uint32_t& back) const;

protected:
    // The first pair: fixed, or the settings prefix + "Fore" and "Back".
    void GetFirstPair(uint32_t& fore, uint32_t& back) const;
    // The settings' pair of that key ending; a missing setting gives what the store gives (0).
    void ReadSettings(const char* foreKey, const char* backKey, uint32_t& fore, uint32_t& back) const;
    bool UsesSettings() const { return m_UseSettings; }

private:
    uint32_t m_Fore = 0;
    uint32_t m_Back = 0;
    cString m_Section;
    cString m_Prefix;
    bool m_UseSettings = false;
};

// Two pairs chosen by a bool property of the edited object: the first while it is true (or when the class
// has no bool property of that name), the second while it is false.
class cSwitchRowColorsAttribute : public cRowColorsAttribute
{
public:
    cSwitchRowColorsAttribute(const cString& switchProperty, uint32_t fore, uint32_t back, uint32_t fore2,
                              uint32_t back2)
        : cRowColorsAttribute(fore, back), m_SwitchProperty(switchProperty), m_Fore2(fore2), m_Back2(back2)
    {
    }
    cSwitchRowColorsAttribute(const cString& switchProperty, const cString& section, const cString& prefix)
        : cRowColorsAttribute(section, prefix), m_SwitchProperty(switchProperty)
    {
    }

    void GetColors(cObject* object, const cProperty* property, uint32_t& fore, uint32_t& back) const override;
    const cString& GetSwitchProperty() const { return m_SwitchProperty; }

private:
    cString m_SwitchProperty;
    uint32_t m_Fore2 = 0;
    uint32_t m_Back2 = 0;
};

// Alpha, red, green, blue into one colour word.
constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}
