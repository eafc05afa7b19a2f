// A bar gadget: a flat two-part bar anchored at a level position and facing the camera, the look of the
// hit-point bars and state icons over units. It keeps what the level's gadget manager writes into its mesh
// (sizes, colours, texture corners) and works out its colours at a "GUI" time, blinking included. While enabled
// it is registered with the manager that draws it (made with a value above 0, or enabled again). Main thread
// only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"

// The colours of the two parts at one moment.
struct tBarGadgetColours
{
    uint32_t Fill = 0;
    uint32_t Back = 0;
};

class cGadgetManager;

class cBarGadget : public cReferencedObject
{
public:
    // A negative value is the maximum; above 0 the gadget registers with the level's manager.
    cBarGadget(float width, float height, uint32_t fillColour, uint32_t backColour, float maximum, float value);
    cBarGadget(const cBarGadget&) = delete;
    cBarGadget& operator=(const cBarGadget&) = delete;
    ~cBarGadget() override;

    // A change registers the gadget with the level's manager, or takes it out of its own.
    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual float GetValue() const { return m_Value; }
    virtual void SetValue(float value);
    virtual float GetMax() const { return m_Maximum; }
    virtual void SetMax(float maximum);
    // The red, green and blue of the fill colour; its alpha too when asked.
    virtual void SetColour(uint32_t colour, bool withAlpha);
    virtual uint32_t GetColour() const { return m_FillColour; }
    virtual uint32_t GetBackColour() const { return m_BackColour; }
    // The alpha of both parts.
    virtual void SetAlpha(uint8_t alpha);
    virtual void SetSize(float width, float height);
    virtual tVec2 GetSize() const { return tVec2{m_Width, m_Height}; }
    virtual void SetPosition(const tVec3& anchor) { m_Anchor = anchor; }
    virtual void SetUpToDate(bool upToDate) { m_UpToDate = upToDate; }
    virtual void SetTexCornerA(const tVec2& corner) { m_TexCornerA = corner; }
    virtual void SetTexCornerB(const tVec2& corner) { m_TexCornerB = corner; }
    virtual void SetOffset(const tVec2& offset) { m_Offset = offset; }

    const tVec3& GetPosition() const { return m_Anchor; }
    bool GetUpToDate() const { return m_UpToDate; }
    const tVec2& GetTexCornerA() const { return m_TexCornerA; }
    const tVec2& GetTexCornerB() const { return m_TexCornerB; }
    const tVec2& GetOffset() const { return m_Offset; }
    // The filled share of the bar, held to 0..1; 0 for a maximum not above 0 (an empty bar, never a wrong one).
    float GetFilledFraction() const;
    // The manager's place of the gadget, -1 while unregistered.
    int32_t GetIndex() const { return m_Index; }
    cGadgetManager* GetManager() const { return m_Manager; }

    // The colours the manager writes at the "GUI" time t. Colour blinking blends each part towards its blink
    // colour and back; alpha blinking shows the filled part only while the pulse is in its upper half. Marks
    // the gadget up to date unless it blinks, so that a blinking gadget is written every frame.
    tBarGadgetColours WriteColours(float guiTime);

    // Plain fields its users set; switching a blink clears the up-to-date flag.
    uint32_t FillBlinkColour = 0xFFFFFFFFu;
    uint32_t BackBlinkColour = 0xFFFFFFFFu;
    float BlinkFrequency = 2.0f;
    bool ColourBlinking = false;
    bool AlphaBlinking = false;

private:
    friend class cGadgetManager;

    cGadgetManager* m_Manager = nullptr;
    int32_t m_Index = -1;
    tVec3 m_Anchor;
    bool m_UpToDate = false;
    tVec2 m_TexCornerA{0.99f, 0.99f};
    tVec2 m_TexCornerB{1.0f, 1.0f};
    tVec2 m_Offset;
    float m_Value = 0.0f;
    float m_Maximum = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    uint32_t m_FillColour = 0;
    uint32_t m_BackColour = 0;
    bool m_Enabled = true;
};
