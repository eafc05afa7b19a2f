// The hit-point and progress bars: cHPBar holds what every bar shows (a value held to 0..maximum, a size, a
// colour, shown or not) and may follow an owner entity's hit points through its damage receiver's messages 4
// and 6; it cannot be made by class name. cHPBar3d is the bar over a unit, drawn by the level's gadget manager
// through its embedded bar gadget; cHPBar2d the flat one of the screens, one sprite laid out by its fill
// direction. A negative value starts a bar full. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TSprite.h"
#include "Source/UI/BarGadget.h"

class cRoutedMessage;

class cHPBar : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHPBar)

    static constexpr int32_t kHealthChangedMessage = 4;
    static constexpr int32_t kMaxHitPointsMessage = 6;

    cHPBar(float width, float height, uint32_t colour, float maximum, float value);
    cHPBar(const cHPBar&) = delete;
    cHPBar& operator=(const cHPBar&) = delete;
    ~cHPBar() override;

    virtual void SetVisible(bool visible) { m_Visible = visible; }
    // Follows that entity's hit points from now on (none: no longer).
    virtual void SetOwner(cEntity* owner);
    virtual float GetValue() const { return m_Value; }
    // Held to 0..maximum.
    virtual void SetValue(float value);
    virtual float GetMax() const { return m_Maximum; }
    // A value above it is lowered to it.
    virtual void SetMax(float maximum);
    // Red, green and blue; the alpha too when asked.
    virtual void SetColour(uint32_t colour, bool withAlpha);
    // The colour the player sees that team in, alpha unchanged.
    virtual void SetTeamColour(int32_t team);
    virtual void SetAlpha(uint8_t alpha);
    virtual void SetSize(float width, float height);
    virtual float GetWidth() const { return m_Width; }
    virtual float GetHeight() const { return m_Height; }
    // The owner's damage receiver announced a change of its hit points, or of their maximum.
    virtual void OnDamage();
    virtual void OnMaxHitPoints();
    virtual void Draw() {}
    virtual void BuildSprite() {}
    virtual void Update() {}

    // The value as a share of the maximum, 0..1; 0 when the maximum is not above 0.
    float GetFraction() const;
    uint32_t GetColour() const { return m_Colour; }
    bool GetVisible() const { return m_Visible; }
    cEntity* GetOwner() const;

private:
    void StopListening();
    void OnOwnerMessage(cRoutedMessage* message);

    tObjectRef<cEntity> m_Owner;
    bool m_Listening = false;
    float m_Value = 0.0f;
    float m_Maximum;
    float m_Width;
    float m_Height;
    uint32_t m_Colour;
    bool m_Visible = true;
};

class cHPBar3d : public cHPBar
{
public:
    QV_DECLARE_DESCRIPTOR(cHPBar3d)

    // Made by class name: 20 x 3, white on grey, 100, full.
    cHPBar3d() : cHPBar3d(20.0f, 3.0f, 0xFFFFFFFFu, 0x80808080u, 100.0f, -1.0f) {}
    cHPBar3d(float width, float height, uint32_t colour, uint32_t backColour, float maximum, float value);

    void SetVisible(bool visible) override;
    void SetValue(float value) override;
    void SetMax(float maximum) override;
    void SetColour(uint32_t colour, bool withAlpha) override;
    void SetAlpha(uint8_t alpha) override;
    void SetSize(float width, float height) override;
    float GetWidth() const override { return m_Gadget.GetSize().x; }
    float GetHeight() const override { return m_Gadget.GetSize().y; }

    // The bar pulses towards its blink colours while on.
    void SetBlinking(bool blinking);
    void SetPosition(const tVec3& anchor) { m_Gadget.SetPosition(anchor); }
    tVec2 GetSize() const { return m_Gadget.GetSize(); }
    uint32_t GetBackColour() const { return m_Gadget.GetBackColour(); }
    cBarGadget& GetGadget() { return m_Gadget; }

private:
    cBarGadget m_Gadget;
};

class cHPBar2d : public cHPBar
{
public:
    QV_DECLARE_DESCRIPTOR(cHPBar2d)

    // Which edge the filled part grows from: left, right, bottom (upwards), top.
    enum eDirection : int32_t
    {
        kFromLeft = 0,
        kFromRight = 1,
        kFromBottom = 2,
        kFromTop = 3,
    };

    // Made by class name: 20 x 1, white, 100, full.
    cHPBar2d() : cHPBar2d(20.0f, 1.0f, 0xFFFFFFFFu, 100.0f, -1.0f) {}
    cHPBar2d(float width, float height, uint32_t colour, float maximum, float value);

    void SetColour(uint32_t colour, bool withAlpha) override;
    void SetAlpha(uint8_t alpha) override;
    // The sprite, while the bar is shown.
    void Draw() override;
    // A flat "FONT.MAT" sprite in the bar's colour, no texture.
    void BuildSprite() override;
    // Lays the sprite out by the direction; any other direction leaves it as it is.
    void Update() override;

    // Stored; the next Update moves the bar.
    virtual void SetPosition(float x, float y) { m_Position = tVec2{x, y}; }
    virtual tVec2 GetPosition() const { return m_Position; }
    virtual void SetDirection(int32_t direction) { m_Direction = direction; }
    virtual int32_t GetDirection() const { return m_Direction; }
    cTSprite* GetSprite() const { return m_Sprite.Get(); }

private:
    tVec2 m_Position;
    tRefPtr<cTSprite> m_Sprite;
    int32_t m_Direction = kFromBottom;
};

// The colour of a team's relation to the player in the running world; false without a world or alliance.
bool GetTeamRelationColour(int32_t team, uint32_t& colour);
