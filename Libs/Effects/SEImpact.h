// The impact part: it leaves flat textured marks along the path its position takes, each lying across the
// part's Z axis as it was when the mark was made, living a drawn share of the part's window while it turns
// about its normal and changes size, colour and atlas cell with its age. All marks of one live impact are
// one model. With an owner node the marks keep to that node's space and move with it.
#pragma once

#include "Libs/Effects/EffectTexture.h"
#include "Libs/Effects/SubEffect.h"

class cSEBImpact : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBImpact)

    // 16-bit vertex indices hold 4 x 16383 + 3 at most.
    static constexpr int32_t kMaxNum = 16383;

    cSEBImpact();

    bool References(const cObject* object) const override;
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    cEffectTexture* GetTexture() const { return m_Texture.Get(); }
    virtual void SetTexture(cEffectTexture* texture) { m_Texture.Set(texture); }
    float GetZSortShift() const { return m_ZSortShift; }
    virtual void SetZSortShift(float shift) { m_ZSortShift = shift; }
    int32_t GetNum() const { return m_Num; }
    virtual void SetNum(int32_t num) { m_Num = num; }
    // Num within 0..kMaxNum, reported once per template when a file gives more (or less).
    int32_t GetUsableNum();
    const tVec2& GetPlaneDuration() const { return m_PlaneDuration; }
    virtual void SetPlaneDuration(const tVec2& range) { m_PlaneDuration = range; }
    float GetMinDistance() const { return m_MinDistance; }
    virtual void SetMinDistance(float distance) { m_MinDistance = distance; }
    // Radians as they stand.
    const tVec2& GetRollStart() const { return m_RollStart; }
    virtual void SetRollStart(const tVec2& range) { m_RollStart = range; }
    const tVec2& GetRollSpeed() const { return m_RollSpeed; }
    virtual void SetRollSpeed(const tVec2& range) { m_RollSpeed = range; }
    cKeyedFloat& GetDensity() { return m_Density; }
    cKeyedFloat& GetDurationFactor() { return m_DurationFactor; }
    cKeyedFloat& GetMinTextureIndex() { return m_MinTextureIndex; }
    cKeyedFloat& GetMaxTextureIndex() { return m_MaxTextureIndex; }
    cKeyedVec2& GetMinSize() { return m_MinSize; }
    cKeyedVec2& GetMaxSize() { return m_MaxSize; }
    cKeyedArgb& GetMinColor() { return m_MinColor; }
    cKeyedArgb& GetMaxColor() { return m_MaxColor; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cTextureHolder m_Texture;
    float m_ZSortShift = 0.0f;
    int32_t m_Num = 100;
    bool m_NumReported = false;
    tVec2 m_PlaneDuration{0.5f, 0.5f};
    float m_MinDistance = 0.0f;
    tVec2 m_RollStart{0.0f, 360.0f};
    tVec2 m_RollSpeed{-100.0f, 100.0f};
    cKeyedFloat m_Density;
    cKeyedFloat m_DurationFactor;
    cKeyedFloat m_MinTextureIndex;
    cKeyedFloat m_MaxTextureIndex;
    cKeyedVec2 m_MinSize;
    cKeyedVec2 m_MaxSize;
    cKeyedArgb m_MinColor;
    cKeyedArgb m_MaxColor;
};

class cSEImpact : public cSubEffect
{
public:
    struct tMark
    {
        float Birth = 0.0f;
        float Life = 0.0f;
        tVec3 Position;
        tVec3 Normal;
        float RollStart = 0.0f;
        float RollSpeed = 0.0f;
        float TextureFactor = 0.0f;
        float SizeFactor = 0.0f;
        float ColorFactor = 0.0f;
    };

    cSEImpact(cEffectSystemEffect* effect, cSEBImpact* impact);

    void Reset() override;
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    const tRefPtr<cTModel>& GetModel() const { return m_Model; }
    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetMarkCount() const { return m_MarkCount; }
    const tMark& GetMark(int32_t index) const { return m_Marks[index]; }
    // The quads written by the last update (marks of alpha 0 get none).
    int32_t GetQuadCount() const { return m_Quads; }

private:
    cSEBImpact& Template() const { return *static_cast<cSEBImpact*>(GetBase()); }
    void Spawn(const tVec3& point, const tMatrix4& world);
    void WriteGeometry(float frame);

    tRefPtr<cTModel> m_Model;
    int32_t m_Capacity = 0;
    tArray<tMark> m_Marks{1};
    int32_t m_MarkCount = 0;
    bool m_FirstFrame = true;
    float m_Clock = 0.0f;
    tVec3 m_LastSpawn;
    int32_t m_Quads = 0;
};
