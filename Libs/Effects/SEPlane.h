// The plane and sprite parts. A plane draws one textured quad in the part's XY plane, turning about its
// Z axis with the effect's seconds; a sprite draws one camera-facing sprite at the part's origin, turning
// once per RollSpeed / 360 passes through its window. Size and atlas cell follow keyed curves over the
// part's window; each run (reset) draws its own roll and, for the plane, its place between the sizes.
#pragma once

#include "Libs/Effects/EffectTexture.h"
#include "Libs/Effects/SubEffect.h"

// What the plane and sprite templates share: a textured, turning quad at a z-sort shift.
class cSEBFlatPart : public cSubEffectBase
{
public:
    bool References(const cObject* object) const override;

    cEffectTexture* GetTexture() const { return m_Texture.Get(); }
    virtual void SetTexture(cEffectTexture* texture) { m_Texture.Set(texture); }
    float GetZSortShift() const { return m_ZSortShift; }
    virtual void SetZSortShift(float shift) { m_ZSortShift = shift; }
    // Degrees; the speed's unit is the part's own (see below).
    const tVec2& GetRollStart() const { return m_RollStart; }
    virtual void SetRollStart(const tVec2& range) { m_RollStart = range; }
    const tVec2& GetRollSpeed() const { return m_RollSpeed; }
    virtual void SetRollSpeed(const tVec2& range) { m_RollSpeed = range; }
    cKeyedFloat& GetTextureIndex() { return m_TextureIndex; }

protected:
    cSEBFlatPart();

    // Texture, ZSortShift, RollStart, RollSpeed and TextureIndex, in that order.
    static void DescribeFlatPart(cClassDescriptor& descriptor);

private:
    cTextureHolder m_Texture;
    float m_ZSortShift = 0.0f;
    tVec2 m_RollStart{0.0f, 0.0f};
    tVec2 m_RollSpeed{0.0f, 0.0f};
    cKeyedFloat m_TextureIndex;
};

// RollSpeed in degrees per second of the effect.
class cSEBPlane : public cSEBFlatPart
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPlane)

    cSEBPlane();

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    cKeyedVec2& GetSizeMin() { return m_SizeMin; }
    cKeyedVec2& GetSizeMax() { return m_SizeMax; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedVec2 m_SizeMin;
    cKeyedVec2 m_SizeMax;
};

class cSEPlane : public cSubEffect
{
public:
    cSEPlane(cEffectSystemEffect* effect, cSEBPlane* plane);

    void Reset() override;
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    const tRefPtr<cTModel>& GetModel() const { return m_Model; }
    float GetRollStart() const { return m_RollStart; }
    float GetRollSpeed() const { return m_RollSpeed; }
    float GetSizeFactor() const { return m_SizeFactor; }

private:
    cSEBPlane& Template() const { return *static_cast<cSEBPlane*>(GetBase()); }

    tRefPtr<cTModel> m_Model;
    float m_RollStart = 0.0f; // radians
    float m_RollSpeed = 0.0f; // radians per second
    float m_SizeFactor = 0.0f;
};

// RollSpeed in degrees per whole pass through the part's window.
class cSEBSprite : public cSEBFlatPart
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBSprite)

    cSEBSprite();

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    cKeyedVec2& GetSize() { return m_Size; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedVec2 m_Size;
};

class cSESprite : public cSubEffect
{
public:
    cSESprite(cEffectSystemEffect* effect, cSEBSprite* sprite);

    void Reset() override;
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    const tRefPtr<cTModel>& GetModel() const { return m_Model; }
    // The roll the last update gave the renderer, radians.
    float GetRoll() const { return m_Roll; }
    float GetRunProgress() const { return m_RunProgress; }

private:
    cSEBSprite& Template() const { return *static_cast<cSEBSprite*>(GetBase()); }

    tRefPtr<cTModel> m_Model;
    float m_RollStart = 0.0f; // degrees
    float m_RollSpeed = 0.0f; // degrees per pass
    float m_RunProgress = 0.0f; // percent of the window since the last reset
    float m_Roll = 0.0f;
};
