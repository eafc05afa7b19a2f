// The textured particle primitives: planes across the motion, streaks along it and camera-facing sprites.
// Each live emitter with one of them owns one batch, and the batch one engine model sized once for the
// emitter's Num; every frame the batch writes one vertex group per visible particle in world space, packs
// the groups, shortens the draw range to them and hands the model to the renderer. The model is drawn
// with its texture's material and is never in the scene graph. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Effects/EffectTexture.h"
#include "Libs/Effects/Particle.h"
#include "Libs/Scene/TModel.h"

// Four numbers drawn once per particle when the batch first sees it: plane and sprite (RollRate,
// TextureChoice, SizeChoice, ColorChoice), line (TextureChoice, WidthChoice, LengthChoice, ColorChoice).
struct cParticleDrawData
{
    float Values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// What the three templates share: the owned texture, the z-sort shift, texture indices and colours.
class cSEBPPBatch : public cSEBPPrimitive
{
public:
    bool Contains(const cObject* object) const override;

    cEffectTexture* GetTexture() const { return m_Texture.Get(); }
    virtual void SetTexture(cEffectTexture* texture) { m_Texture.Set(texture); }
    float GetZSortShift() const { return m_ZSortShift; }
    virtual void SetZSortShift(float shift) { m_ZSortShift = shift; }
    cKeyedFloat& GetMinTextureIndex() { return m_MinTextureIndex; }
    cKeyedFloat& GetMaxTextureIndex() { return m_MaxTextureIndex; }
    cKeyedArgb& GetMinColor() { return m_MinColor; }
    cKeyedArgb& GetMaxColor() { return m_MaxColor; }

protected:
    cSEBPPBatch();
    static void DescribeTexture(cClassDescriptor& descriptor); // Texture, ZSortShift
    static void DescribeIndices(cClassDescriptor& descriptor); // MinTextureIndex, MaxTextureIndex
    static void DescribeColors(cClassDescriptor& descriptor);  // MinColor, MaxColor

private:
    cTextureHolder m_Texture;
    float m_ZSortShift = 0.0f;
    cKeyedFloat m_MinTextureIndex;
    cKeyedFloat m_MaxTextureIndex;
    cKeyedArgb m_MinColor;
    cKeyedArgb m_MaxColor;
};

// A keyed curve read for every particle of one Fill by the sampler: a curve of one key or none has the same
// value at every time and is read once.
template <typename T, T (*Sample)(const tArray<tKeyFrame<T>>& keys, float frame)>
class tFillCurve
{
public:
    void Read(const tArray<tKeyFrame<T>>& keys)
    {
        m_Keys = &keys;
        m_Fixed = keys.GetCount() <= 1;
        if (m_Fixed)
            m_Value = Sample(keys, 0.0f);
    }
    T At(float t) const { return m_Fixed ? m_Value : Sample(*m_Keys, t); }

private:
    const tArray<tKeyFrame<T>>* m_Keys = nullptr;
    bool m_Fixed = true;
    T m_Value{};
};
using tFillFloatCurve = tFillCurve<float, &EvaluateFloatCurve>;
using tFillVec2Curve = tFillCurve<tVec2, &EvaluateVec2Curve>;

// The locked streams of one Fill (null for a stream the kind has not).
struct tBatchStreams
{
    tVec3* Positions = nullptr;
    tVec3* Normals = nullptr;
    tColor* Colors = nullptr;
    tVec2* Corners = nullptr; // texture coordinates 0
    tVec2* Extents = nullptr; // texture coordinates 1
};

// The live batch: draw data parallel to the emitter's particles and the model.
class cSEPPBatch : public cSEPPrimitives
{
public:
    ~cSEPPBatch() override;

    // Drops the record of a particle taken over (the later ones move down); Count drops by one.
    void RemoveParticle(int32_t index) override;
    void Reset() override;
    void Fill(float age, float dt, float emitterTime, float du, float intensity,
              tArray<cParticle>& particles) override;
    // Only when the draw range holds vertices.
    void Draw() override;

    int32_t GetCapacity() const { return m_Capacity; }
    // The particles the last Fill wrote.
    int32_t GetVisibleCount() const { return m_Visible; }

    // The record of particle index, the removals so far applied.
    const cParticleDrawData& GetDrawData(int32_t index);

    int32_t Count = 0;
    // Read through GetDrawData: removals close their gaps when the records are next read.
    tArray<cParticleDrawData> DrawData{1};
    tRefPtr<cTModel> BatchModel;

protected:
    // The model of the kind for num particles (vertices and primitives per particle); textureSlot is the
    // draw-data field holding the TextureChoice. The kinds write their index triples once.
    cSEPPBatch(cSEPEmitter* emitter, cSEBPPBatch* base, int32_t num, const char* modelName, uint32_t primitiveKind,
               int32_t verticesEach, int32_t primitivesEach, uint32_t mask, int32_t textureSlot);

    // The particle's four numbers, four draws of stream 0 in field order.
    virtual void DrawNumbers(cParticleDrawData& data) = 0;
    // Reads the kind's own curves for the particles of one Fill.
    virtual void PrepareFill() = 0;
    // Age in percent at which the curves are read (the sprite wraps it).
    virtual float CurveTime(const cParticle& particle, float emitterTime) const;
    // Writes the particle's vertices into group; false when they are not finite (nothing counted).
    virtual bool WriteParticle(cParticle& particle, const cParticleDrawData& data, float t, float dt, int32_t group,
                               const tAtlasCell& cell, tColor color, const tBatchStreams& out) = 0;

    cSEBPPBatch& Batch() const { return *static_cast<cSEBPPBatch*>(Base); }

private:
    // Closes the gap the removals left, for the first count records.
    void Settle(int32_t count);

    int32_t m_Capacity = 0;
    int32_t m_Write = 0;
    int32_t m_Read = 0;
    int32_t m_VerticesEach = 1;
    int32_t m_PrimitivesEach = 1;
    int32_t m_TextureSlot = 1;
    int32_t m_Visible = 0;
};

// Plane: a quad across the particle's direction of motion, turned about it by the roll.
class cSEBPPPlane : public cSEBPPBatch
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPPlane)
    cSEBPPPlane();

    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override;

    const tVec2& GetRollSpeed() const { return m_RollSpeed; }
    virtual void SetRollSpeed(const tVec2& range) { m_RollSpeed = range; }
    cKeyedVec2& GetMinSize() { return m_MinSize; }
    cKeyedVec2& GetMaxSize() { return m_MaxSize; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tVec2 m_RollSpeed{-100.0f, 100.0f};
    cKeyedVec2 m_MinSize;
    cKeyedVec2 m_MaxSize;
};

class cSEPPPlanes : public cSEPPBatch
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPPlanes)
    cSEPPPlanes(cSEPEmitter* emitter, cSEBPPPlane* base, int32_t num);

protected:
    void DrawNumbers(cParticleDrawData& data) override;
    void PrepareFill() override;
    bool WriteParticle(cParticle& particle, const cParticleDrawData& data, float t, float dt, int32_t group,
                       const tAtlasCell& cell, tColor color, const tBatchStreams& out) override;

private:
    tFillVec2Curve m_MinSize;
    tFillVec2Curve m_MaxSize;
};

// Line: a streak from the particle back along its motion (or ahead with ReverseDirection), one width at
// each end; its length drawn between two bounds or following the speed.
class cSEBPPLine : public cSEBPPBatch
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPLine)
    cSEBPPLine();

    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override;

    bool GetReverseDirection() const { return m_ReverseDirection; }
    virtual void SetReverseDirection(bool on) { m_ReverseDirection = on; }
    bool GetVelocityFromEmitter() const { return m_VelocityFromEmitter; }
    virtual void SetVelocityFromEmitter(bool on) { m_VelocityFromEmitter = on; }
    bool GetModulateByVelocity() const { return m_ModulateByVelocity; }
    virtual void SetModulateByVelocity(bool on) { m_ModulateByVelocity = on; }
    bool GetInverseModulate() const { return m_InverseModulate; }
    virtual void SetInverseModulate(bool on) { m_InverseModulate = on; }
    float GetMaxVelocity() const { return m_MaxVelocity; }
    virtual void SetMaxVelocity(float speed) { m_MaxVelocity = speed; }
    cKeyedVec2& GetWidth1MinMax() { return m_Width1; }
    cKeyedVec2& GetWidth2MinMax() { return m_Width2; }
    cKeyedVec2& GetHeigthMinMax() { return m_Heigth; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_ReverseDirection = false;
    bool m_VelocityFromEmitter = false;
    bool m_ModulateByVelocity = false;
    bool m_InverseModulate = false;
    float m_MaxVelocity = 100.0f;
    cKeyedVec2 m_Width1;
    cKeyedVec2 m_Width2;
    cKeyedVec2 m_Heigth;
};

class cSEPPLines : public cSEPPBatch
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPLines)
    cSEPPLines(cSEPEmitter* emitter, cSEBPPLine* base, int32_t num);

    // The length factor k of a speed: speed / MaxVelocity held to 1 (inverted when asked), or the drawn
    // choice without modulation. A ratio that is no number (a particle at rest at MaxVelocity 0) is 0.
    static float LengthFactor(const cSEBPPLine& line, float speed, float choice);

protected:
    void DrawNumbers(cParticleDrawData& data) override;
    void PrepareFill() override;
    bool WriteParticle(cParticle& particle, const cParticleDrawData& data, float t, float dt, int32_t group,
                       const tAtlasCell& cell, tColor color, const tBatchStreams& out) override;

private:
    tFillVec2Curve m_Width1;
    tFillVec2Curve m_Width2;
    tFillVec2Curve m_Heigth;
};

// Sprite: a camera-facing rectangle per particle that the renderer expands from one vertex.
class cSEBPPSprite : public cSEBPPBatch
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPSprite)
    cSEBPPSprite();

    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override;

    const tVec2& GetRollSpeed() const { return m_RollSpeed; }
    virtual void SetRollSpeed(const tVec2& range) { m_RollSpeed = range; }
    cKeyedFloat& GetRollSpeedFactor() { return m_RollSpeedFactor; }
    cKeyedVec2& GetMinSize() { return m_MinSize; }
    cKeyedVec2& GetMaxSize() { return m_MaxSize; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tVec2 m_RollSpeed{-100.0f, 100.0f};
    cKeyedFloat m_RollSpeedFactor;
    cKeyedVec2 m_MinSize;
    cKeyedVec2 m_MaxSize;
};

class cSEPPSprites : public cSEPPBatch
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPSprites)
    cSEPPSprites(cSEPEmitter* emitter, cSEBPPSprite* base, int32_t num);

protected:
    void DrawNumbers(cParticleDrawData& data) override;
    void PrepareFill() override;
    float CurveTime(const cParticle& particle, float emitterTime) const override;
    bool WriteParticle(cParticle& particle, const cParticleDrawData& data, float t, float dt, int32_t group,
                       const tAtlasCell& cell, tColor color, const tBatchStreams& out) override;

private:
    tFillFloatCurve m_RollSpeedFactor;
    tFillVec2Curve m_MinSize;
    tFillVec2Curve m_MaxSize;
};
