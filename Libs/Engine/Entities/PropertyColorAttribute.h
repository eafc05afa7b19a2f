// The property grid's colouring of a property (attribute kind 101): a text and a background colour
// (alpha, red, green, blue). The conditional form names a bool property of the same object and uses
// its second pair while that property is false. The editor's property grid reads it.
#pragma once

#include <cstdint>

#include "Libs/Objects/Attribute.h"
#include "Libs/Runtime/String.h"

class cPropertyColorAttribute : public cAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cPropertyColorAttribute)

    cPropertyColorAttribute() = default;
    cPropertyColorAttribute(uint32_t text, uint32_t background) : m_Text(text), m_Background(background) {}
    cPropertyColorAttribute(const cString& switchProperty, uint32_t text, uint32_t background, uint32_t textWhenOff,
                            uint32_t backgroundWhenOff)
        : m_SwitchProperty(switchProperty), m_Text(text), m_Background(background), m_TextWhenOff(textWhenOff),
          m_BackgroundWhenOff(backgroundWhenOff)
    {
    }

    // The pair to draw the object's property with.
    uint32_t GetTextColor(cObject* object) const;
    uint32_t GetBackgroundColor(cObject* object) const;
    const cString& GetSwitchProperty() const { return m_SwitchProperty; }

private:
    bool IsOff(cObject* object) const;

    cString m_SwitchProperty; // empty: always the first pair
    uint32_t m_Text = 0;
    uint32_t m_Background = 0;
    uint32_t m_TextWhenOff = 0;
    uint32_t m_BackgroundWhenOff = 0;
};

// Alpha, red, green, blue into one colour word.
constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}
