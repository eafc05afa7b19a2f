// The hit-point bars shown over units: cHPBar holds what every bar shows (a value against its maximum) and
// cannot be made by class name; cHPBar3d is the bar drawn in the world beside its unit, cHPBar2d the flat
// one of the interface. A negative value starts a bar full. Drawing them is the interface's; the bars
// only keep their sizes and colours for it. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"

class cHPBar : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHPBar)

    cHPBar(float width, float height, float maximum, float value);

    // A negative value means the maximum.
    virtual void SetValue(float value);
    float GetValue() const { return m_Value; }
    virtual void SetMaximum(float maximum) { m_Maximum = maximum; }
    float GetMaximum() const { return m_Maximum; }
    // The value as a share of the maximum; 0 when the maximum is not positive.
    float GetFraction() const;
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }

    // The per-frame refresh by the bars' manager.
    virtual void Update() = 0;

private:
    float m_Width;
    float m_Height;
    float m_Maximum;
    float m_Value = 0.0f;
};

class cHPBar3d : public cHPBar
{
public:
    QV_DECLARE_DESCRIPTOR(cHPBar3d)

    // Made by class name: 20 x 3, white on grey, 100, full.
    cHPBar3d() : cHPBar3d(20.0f, 3.0f, 0xFFFFFFFFu, 0x80808080u, 100.0f, -1.0f) {}
    cHPBar3d(float width, float height, uint32_t colour, uint32_t backColour, float maximum, float value);

    void Update() override {}
    uint32_t GetColour() const { return m_Colour; }
    uint32_t GetBackColour() const { return m_BackColour; }

private:
    uint32_t m_Colour;
    uint32_t m_BackColour;
};

class cHPBar2d : public cHPBar
{
public:
    QV_DECLARE_DESCRIPTOR(cHPBar2d)

    // Made by class name: 20 x 1, white, 100, full.
    cHPBar2d() : cHPBar2d(20.0f, 1.0f, 0xFFFFFFFFu, 100.0f, -1.0f) {}
    cHPBar2d(float width, float height, uint32_t colour, float maximum, float value);

    void Update() override {}
    uint32_t GetColour() const { return m_Colour; }

private:
    uint32_t m_Colour;
};
