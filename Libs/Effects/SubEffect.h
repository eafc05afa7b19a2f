// Sub-effects: the parts of an effect. Every kind is a pair, an editable template (cSEB..., derived from
// cSubEffectBase, read from the effect file) and a live part (cSE..., derived from cSubEffect) that a live
// effect makes from it. The base pair holds what every part shares: its window within the effect's run,
// its keyed visibility, placement and colour, the space it is placed in and its culling sphere; the
// per-frame driver (DoUpdate) applies them before the kind sees the frame. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TModel.h"

class cEffectSystemEffect;
class cEnumAttribute;
class cEffectTexture;
class cSubEffect;

class cSubEffectBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSubEffectBase)

    cSubEffectBase();

    // The template itself; kinds that hold further objects add those.
    virtual bool References(const cObject* object) const { return object == this; }
    // The kind's live part for the effect; the caller owns it.
    virtual cSubEffect* CreateSubEffect(cEffectSystemEffect* effect);

    const cString& GetName() const { return m_Name; }
    // '-' becomes '_' and ':' becomes '.'.
    virtual void SetName(const cString& name);
    bool GetActive() const { return m_Active; }
    virtual void SetActive(bool active) { m_Active = active; }
    // 0 Local (the effect's frame), 1 World (the effect's place and scale only), 2 Camera.
    int32_t GetRefCoordSys() const { return m_RefCoordSys; }
    virtual void SetRefCoordSys(int32_t value) { m_RefCoordSys = value; }
    // 0 Effect (tinted by the effect's colour), 1 SubEffect (its own colour only).
    int32_t GetRefColor() const { return m_RefColor; }
    virtual void SetRefColor(int32_t value) { m_RefColor = value; }
    float GetBoundingSphereRadius() const { return m_BoundingSphereRadius; }
    virtual void SetBoundingSphereRadius(float radius) { m_BoundingSphereRadius = radius; }
    // The window within the effect's run, each end clamped to 0..1, stored in ascending order.
    const tVec2& GetDuration() const { return m_Duration; }
    virtual void SetDuration(const tVec2& window);

    cKeyedBool& GetVisible() { return m_Visible; }
    cKeyedVec3& GetPosition() { return m_Position; }
    cKeyedVec3& GetScale() { return m_Scale; }
    cKeyedVec3& GetRotate() { return m_Rotate; }
    cKeyedArgb& GetColor() { return m_Color; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cString m_Name{"Unnamed"};
    bool m_Active = true;
    int32_t m_RefCoordSys = 0;
    int32_t m_RefColor = 0;
    float m_BoundingSphereRadius = -1.0f;
    tVec2 m_Duration{0.0f, 1.0f};
    cKeyedBool m_Visible;
    cKeyedVec3 m_Position;
    cKeyedVec3 m_Scale;
    cKeyedVec3 m_Rotate;
    cKeyedArgb m_Color;
};

class cSubEffect : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSubEffect)

    // Keeps both (neither owned) and takes stream 0's state as its seed without drawing.
    cSubEffect(cEffectSystemEffect* effect, cSubEffectBase* subEffectBase);
    cSubEffect(const cSubEffect&) = delete;
    cSubEffect& operator=(const cSubEffect&) = delete;

    virtual void Start() {}
    virtual void Stop() {}
    virtual void Kill() {}
    // Back to the state after construction.
    virtual void Reset() {}
    // One frame: seconds since the effect began and since its last update, the local time t (0..1
    // across the window) and its step, the part's world matrix, colour and intensity.
    virtual void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                        float intensity);
    virtual void Render() {}

    // The seed back, then Reset.
    void DoReset();
    // The driver: visibility and window at progress p of the effect, the part's transform, colour and
    // space, culling, then the kind's Update with the local time.
    void DoUpdate(float elapsed, float step, float p, float dp, const tMatrix4& effectWorld, uint32_t color,
                  float intensity);
    void DoRender();

    cEffectSystemEffect* GetEffect() const { return m_Effect; }
    cSubEffectBase* GetBase() const { return m_Base; }
    bool IsShown() const { return m_Shown; }
    uint32_t GetSeed() const { return m_Seed; }
    // What the driver handed the kind in its last Update, for the kinds' tests.
    float GetLastLocalTime() const { return m_LastLocalTime; }
    float GetLastLocalStep() const { return m_LastLocalStep; }
    const tMatrix4& GetLastWorld() const { return m_LastWorld; }
    uint32_t GetLastColor() const { return m_LastColor; }

protected:
    uint32_t m_WorkingSeed = 0;

private:
    cEffectSystemEffect* m_Effect;
    cSubEffectBase* m_Base;
    bool m_Shown = false;
    uint32_t m_Seed = 0;
    float m_LastLocalTime = 0.0f;
    float m_LastLocalStep = 0.0f;
    tMatrix4 m_LastWorld = tMatrix4::Identity;
    uint32_t m_LastColor = 0xFFFFFFFFu;
};

// Shared by the kinds.
namespace SubEffects
{
// The enumeration "Local", "World", "Camera" of RefCoordSys (also the particle classes').
cEnumAttribute* NewRefCoordSysEnum();
// '-' becomes '_' and ':' becomes '.': both would break the effect file's section names.
cString MapName(const cString& name);
// A uniform number 0..1 (both ends) from stream 0: an integer 0..32767 times 1/32767.
float Uniform();
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// Scale, then the turn (degrees), then the move, for row vectors: a part's or the preview's placement.
tMatrix4 Placement(const tVec3& position, const tVec3& scale, const tVec3& degrees);
// Each byte of a times the matching byte of b, divided by 256.
uint32_t ModulateColor(uint32_t a, uint32_t b);
// A registered model named name of the primitive kind with the buffers of the mask and one draw range,
// drawn with the texture's material, always drawn when submitted (its vertices change every frame).
tRefPtr<cTModel> NewModel(const char* name, uint32_t primitiveKind, int32_t vertexCount, int32_t primitiveCount,
                          uint32_t mask, cEffectTexture* texture);
// The draw range: the first vertexCount vertices and primitiveCount primitives.
void SetDrawRange(cTModel& model, int32_t vertexCount, int32_t primitiveCount);
// Places the model and asks for it to be drawn.
void PlaceModel(cTModel& model, const tMatrix4& local, float sortShift);
inline tVec2 Lerp(const tVec2& a, const tVec2& b, float f)
{
    return tVec2(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
}
// The channels of a and b mixed by f, each truncated; the channels' ends are read once for many mixes.
class cColorLerp
{
public:
    cColorLerp(uint32_t a, uint32_t b)
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            m_From[c] = float(a >> (8 * c) & 0xFFu);
            m_Span[c] = float(b >> (8 * c) & 0xFFu) - m_From[c];
        }
    }
    uint32_t operator()(float f) const
    {
        uint32_t result = 0;
        for (int32_t c = 0; c < 4; ++c)
        {
            const float mixed = m_From[c] + m_Span[c] * f;
            const int32_t byte = mixed > 0.0f ? (mixed < 255.0f ? int32_t(mixed) : 255) : 0;
            result |= uint32_t(byte) << (8 * c);
        }
        return result;
    }

private:
    float m_From[4];
    float m_Span[4];
};
inline uint32_t LerpColor(uint32_t a, uint32_t b, float f) { return cColorLerp(a, b)(f); }
// A keyed property's one key at frame 0 and its limits (frames 0..100, values minValue..maxValue); the
// editor's view ranges start as the limits clamped into the view's values.
template <typename K>
void SetDefaultKey(K& keyed, const typename K::ValueType& value, float minValue, float maxValue, float viewMax)
{
    keyed.Keys.SetCount(0);
    keyed.Keys.Add(typename K::KeyFrame{0.0f, value});
    keyed.MinFrameLimit = 0.0f;
    keyed.MaxFrameLimit = 100.0f;
    keyed.MinValueLimit = minValue;
    keyed.MaxValueLimit = maxValue;
    keyed.SetMinFrameRange(0.0f);
    keyed.SetMaxFrameRange(100.0f);
    keyed.SetMinValueRange(minValue);
    keyed.SetMaxValueRange(maxValue < viewMax ? maxValue : viewMax);
}
// Adds the owned "Texture" record property, filled in place when a template is read.
void AddTextureProperty(cClassDescriptor& descriptor, class cProperty* property);
} // namespace SubEffects
