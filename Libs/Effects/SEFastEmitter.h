// The fast emitters: a fixed cloud of Num camera-facing sprites in a cylinder (which may twist about its
// axis), a spray (a cone along the local Z axis) or a sphere around the part's origin. Every particle draws
// its factors once, when the live emitter is made; each update places, sizes, turns, tints and picks the
// atlas cell of every particle from those factors and the template's min/max curves at the run's time.
// One model, one vertex per particle; optionally sorted along the view axis with a bucket sort that needs
// no memory beyond the pool. Nothing is allocated after construction.
#pragma once

#include "Libs/Effects/EffectTexture.h"
#include "Libs/Effects/SubEffect.h"

enum class eFastEmitterShape
{
    Cylinder,
    Spray,
    Sphere,
};

// What the three templates share; each shape's class declares its own properties in its own order.
class cSEBFastEmitter : public cSubEffectBase
{
public:
    static constexpr int32_t kMinNum = 1;
    static constexpr int32_t kMaxNum = 10000;

    explicit cSEBFastEmitter(eFastEmitterShape shape);

    bool References(const cObject* object) const override;
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    eFastEmitterShape GetShape() const { return m_Shape; }
    bool GetEnableSort() const { return m_EnableSort; }
    virtual void SetEnableSort(bool enable) { m_EnableSort = enable; }
    cEffectTexture* GetTexture() const { return m_Texture.Get(); }
    virtual void SetTexture(cEffectTexture* texture) { m_Texture.Set(texture); }
    int32_t GetNum() const { return m_Num; }
    virtual void SetNum(int32_t num) { m_Num = num; }
    // Num within kMinNum..kMaxNum, reported once per template when a file gives more (or less).
    int32_t GetUsableNum();
    float GetZSortShift() const { return m_ZSortShift; }
    virtual void SetZSortShift(float shift) { m_ZSortShift = shift; }
    // Degrees, and degrees per whole run.
    const tVec2& GetRollStart() const { return m_RollStart; }
    virtual void SetRollStart(const tVec2& range) { m_RollStart = range; }
    const tVec2& GetRollSpeed() const { return m_RollSpeed; }
    virtual void SetRollSpeed(const tVec2& range) { m_RollSpeed = range; }
    // Cylinder: "Radius" takes the twist rate from the radius factor; any other text from a factor of its own.
    const cString& GetTwist() const { return m_Twist; }
    virtual void SetTwist(const cString& twist) { m_Twist = twist; }

    cKeyedFloat& GetMinTextureIndex() { return m_MinTextureIndex; }
    cKeyedFloat& GetMaxTextureIndex() { return m_MaxTextureIndex; }
    cKeyedFloat& GetMinHeigth() { return m_MinHeigth; }
    cKeyedFloat& GetMaxHeigth() { return m_MaxHeigth; }
    cKeyedFloat& GetMinRadius() { return m_MinRadius; }
    cKeyedFloat& GetMaxRadius() { return m_MaxRadius; }
    cKeyedFloat& GetMinTwist() { return m_MinTwist; }
    cKeyedFloat& GetMaxTwist() { return m_MaxTwist; }
    cKeyedFloat& GetMinLength() { return m_MinLength; }
    cKeyedFloat& GetMaxLength() { return m_MaxLength; }
    cKeyedVec2& GetMinSize() { return m_MinSize; }
    cKeyedVec2& GetMaxSize() { return m_MaxSize; }
    cKeyedArgb& GetMinColor() { return m_MinColor; }
    cKeyedArgb& GetMaxColor() { return m_MaxColor; }

    static void DescribeShape(cClassDescriptor& descriptor, eFastEmitterShape shape, const char* category);

private:
    eFastEmitterShape m_Shape;
    bool m_EnableSort = false;
    cTextureHolder m_Texture;
    int32_t m_Num = 100;
    bool m_NumReported = false;
    float m_ZSortShift = 0.0f;
    tVec2 m_RollStart{0.0f, 0.0f};
    tVec2 m_RollSpeed{0.0f, 0.0f};
    cString m_Twist{"Random"};
    cKeyedFloat m_MinTextureIndex;
    cKeyedFloat m_MaxTextureIndex;
    cKeyedFloat m_MinHeigth;
    cKeyedFloat m_MaxHeigth;
    cKeyedFloat m_MinRadius;
    cKeyedFloat m_MaxRadius;
    cKeyedFloat m_MinTwist;
    cKeyedFloat m_MaxTwist;
    cKeyedFloat m_MinLength;
    cKeyedFloat m_MaxLength;
    cKeyedVec2 m_MinSize;
    cKeyedVec2 m_MaxSize;
    cKeyedArgb m_MinColor;
    cKeyedArgb m_MaxColor;
};

class cSEBFastEmitterCylinder : public cSEBFastEmitter
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBFastEmitterCylinder)
    cSEBFastEmitterCylinder() : cSEBFastEmitter(eFastEmitterShape::Cylinder) {}
};

class cSEBFastEmitterSpray : public cSEBFastEmitter
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBFastEmitterSpray)
    cSEBFastEmitterSpray() : cSEBFastEmitter(eFastEmitterShape::Spray) {}
};

class cSEBFastEmitterSphere : public cSEBFastEmitter
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBFastEmitterSphere)
    cSEBFastEmitterSphere() : cSEBFastEmitter(eFastEmitterShape::Sphere) {}
};

class cSEFastEmitter : public cSubEffect
{
public:
    struct tParticle
    {
        float Shape[3] = {};   // cylinder: angle, height, radius; spray: cos, sin, radial; sphere: direction
        float Factor = 0.0f;   // cylinder: twist; spray: length; sphere: radius
        float RollStart = 0.0f; // radians
        float RollSpeed = 0.0f; // radians per run
        float TextureFactor = 0.0f;
        float SizeFactor = 0.0f;
        float ColorFactor = 0.0f;
        int32_t BucketHead = -1; // the first particle of the bucket numbered as this record
        int32_t Next = -1;       // the next particle in the same bucket
        tVec3 Position;
        float Key = 0.0f;
    };

    cSEFastEmitter(cEffectSystemEffect* effect, cSEBFastEmitter* emitter);

    void Reset() override;
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    const tRefPtr<cTModel>& GetModel() const { return m_Model; }
    int32_t GetCount() const { return m_Particles.GetCount(); }
    const tParticle& GetParticle(int32_t index) const { return m_Particles[index]; }
    // The particles in drawing order: bucket by bucket, along each bucket's links.
    template <typename F>
    void VisitInDrawOrder(F&& visit) const
    {
        for (int32_t b = 0; b < m_Particles.GetCount(); ++b)
            for (int32_t i = m_Particles[b].BucketHead; i >= 0; i = m_Particles[i].Next)
                visit(i);
    }
    // Sorts the pool's keys from the largest to the smallest (later particles first among equals); keys
    // that are not all finite leave the order as it was.
    void SortByKeys();
    float GetAge() const { return m_Age; }

private:
    cSEBFastEmitter& Template() const { return *static_cast<cSEBFastEmitter*>(GetBase()); }

    tRefPtr<cTModel> m_Model;
    tArray<tParticle> m_Particles{1};
    tArray<int32_t> m_DrawOrder{1}; // room for the pool's indices in drawing order, filled after a sort
    float m_Age = 0.0f; // cylinder: percent of runs since construction or reset
    bool m_PoolOrder = true; // no sort has linked the buckets yet: drawing order is the pool's
};
