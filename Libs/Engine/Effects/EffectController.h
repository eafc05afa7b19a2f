// Effect controllers: how any object of the game shows one special effect and steers it. The template
// (cEffectCtrlBase, in use cECSimpleBase) names an effect template of the effect server and a start
// delay; it is held by the objects that show effects and read from their data files. Each user asks
// the template for a controller of its own (CreateController, in use cECSimple), which owns at most one
// live effect, made on the first operation that needs it, and carries its state through a saved game
// (cEffectCtrlSave). The creator owns the controller and destroys it before the template. Main thread.
#pragma once

#include <cstdint>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

class cClassDescriptor;
class cEffectCtrl;
class cEffectCtrlSave;

// The editors limit both delays to this range, in seconds.
constexpr float kEffectDelayMin = 0.0f;
constexpr float kEffectDelayMax = 3600.0f;

class cEffectCtrlBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectCtrlBase)

    // A new controller made from this template; the caller owns it.
    virtual cEffectCtrl* CreateController() = 0;
    virtual bool IsLooping() = 0;

    static void DescribeClass(cClassDescriptor& descriptor);
};

class cECSimpleBase : public cEffectCtrlBase
{
public:
    QV_DECLARE_DESCRIPTOR(cECSimpleBase)

    cEffectCtrl* CreateController() override;
    // True when the effect template is found and loops.
    bool IsLooping() override;

    const cString& GetName() const { return m_Name; }
    // An empty name forgets the effect template; any other is looked up in the effect server at once.
    virtual void SetName(const cString& name);
    float GetDelay() const { return m_Delay; }
    // Controllers made earlier keep their delay.
    virtual void SetDelay(float seconds);

    // The effect template; a name not found yet is looked up again, so that a template loaded later
    // is found on first use.
    cEffectBase* ResolveEffectBase();

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tObjectRef<cEffectBase> m_EffectBase;
    cString m_Name;
    float m_Delay = 0.0f;
};

class cEffectCtrl : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectCtrl)

    explicit cEffectCtrl(cEffectCtrlBase* base) : m_Base(base) {}

    virtual cReferencedObject* GetOwner() = 0;
    virtual void SetOwner(cReferencedObject* owner) = 0;
    // The scene node the live effect is tied to, counted.
    virtual tRefPtr<cTObject> GetNode() = 0;
    virtual void SetNode(cTObject* node) = 0;
    virtual bool IsLooping() = 0;
    virtual tMatrix4 GetMatrix() = 0;
    virtual void SetMatrix(const tMatrix4& matrix) = 0;
    virtual uint32_t GetColor() = 0;
    virtual void SetColor(uint32_t color) = 0;
    virtual float GetIntensity() = 0;
    // Clamped to 0 to 1.
    virtual void SetIntensity(float intensity) = 0;
    virtual bool IsActive() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Kill() = 0;
    // Takes the live effect out of the server; the controller keeps it.
    virtual void Remove() = 0;
    // Takes the live effect out of the server and releases it.
    virtual void DestroyEffect() = 0;
    virtual void SetBase(const tObjectRef<cEffectCtrlBase>& base);

    // Null once the template has died.
    cEffectCtrlBase* GetBase() const { return m_Base.Get(); }
    tObjectRef<cEffectCtrlBase>& GetBaseRef() { return m_Base; }
    // Places the effect at from with its third axis spanning the way to to (z is up).
    void SetDirection(const tVec3& from, const tVec3& to);

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tObjectRef<cEffectCtrlBase> m_Base;
};

class cECSimple : public cEffectCtrl
{
public:
    QV_DECLARE_DESCRIPTOR(cECSimple)

    explicit cECSimple(cECSimpleBase* base) : cEffectCtrl(base) {}
    ~cECSimple() override;
    cECSimple(const cECSimple&) = delete;
    cECSimple& operator=(const cECSimple&) = delete;

    // Writes the live effect's state (cEffectCtrlSave) and the delay; reading restores them and, for an
    // effect that was playing, goes on from where it was.
    void Serialize(cInfArchiveContext& context) override;

    cReferencedObject* GetOwner() override;
    void SetOwner(cReferencedObject* owner) override;
    tRefPtr<cTObject> GetNode() override;
    void SetNode(cTObject* node) override;
    bool IsLooping() override;
    tMatrix4 GetMatrix() override;
    void SetMatrix(const tMatrix4& matrix) override;
    uint32_t GetColor() override;
    void SetColor(uint32_t color) override;
    float GetIntensity() override;
    void SetIntensity(float intensity) override;
    bool IsActive() override;
    // Adds the effect to the server and starts it after the delay. An effect the server refuses is
    // left as it was.
    void Play() override;
    void Stop() override;
    void Kill() override;
    void Remove() override;
    void DestroyEffect() override;

    float GetDelay() const { return m_Delay; }
    virtual void SetDelay(float seconds);

    // The live effect's state as a save keeps it; the record is left as it is when no effect was made.
    void RecordState(cEffectCtrlSave& record) const;
    // Goes on from such a state: a playing effect at its age on the server's clock (stopped once it no longer
    // loops), one that was not playing released. `placed` takes the record's matrix too, for an effect that
    // follows no node.
    void ResumeState(const cEffectCtrlSave& record, bool placed);

    // The live effect, or null when none has been made.
    cEffect* GetEffect() const { return m_Effect; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    // The live effect of the template's effect template, made or replaced as needed; null (and any
    // old effect released) when the template has none.
    cEffect* ObtainEffect();
    // Into the server when not active, then reset and started at startTime; false when refused.
    bool StartEffect(cEffect& effect, float startTime);

    float m_Delay = 0.0f;
    cEffect* m_Effect = nullptr;
};

// The saved state of one live effect.
class cEffectCtrlSave : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectCtrlSave)

    float GetDuration() const { return m_Duration; }
    virtual void SetDuration(float duration) { m_Duration = duration; }
    float GetTimeActual() const { return m_TimeActual; }
    virtual void SetTimeActual(float time) { m_TimeActual = time; }
    bool GetPlay() const { return m_Play; }
    virtual void SetPlay(bool play) { m_Play = play; }
    bool GetLoop() const { return m_Loop; }
    virtual void SetLoop(bool loop) { m_Loop = loop; }
    bool GetVisible() const { return m_Visible; }
    virtual void SetVisible(bool visible) { m_Visible = visible; }
    tVec3 GetMtxRow0() const { return m_Rows[0]; }
    virtual void SetMtxRow0(tVec3 row) { m_Rows[0] = row; }
    tVec3 GetMtxRow1() const { return m_Rows[1]; }
    virtual void SetMtxRow1(tVec3 row) { m_Rows[1] = row; }
    tVec3 GetMtxRow2() const { return m_Rows[2]; }
    virtual void SetMtxRow2(tVec3 row) { m_Rows[2] = row; }
    tVec3 GetMtxRow3() const { return m_Rows[3]; }
    virtual void SetMtxRow3(tVec3 row) { m_Rows[3] = row; }
    uint32_t GetColor() const { return m_Color; }
    virtual void SetColor(uint32_t color) { m_Color = color; }
    float GetIntensity() const { return m_Intensity; }
    virtual void SetIntensity(float intensity) { m_Intensity = intensity; }

    // The four rows as a world matrix with the last column (0, 0, 0, 1).
    tMatrix4 GetMatrix() const;
    void SetMatrix(const tMatrix4& matrix);

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    float m_Duration = 0.0f;
    float m_TimeActual = 0.0f;
    bool m_Play = false;
    bool m_Loop = false;
    bool m_Visible = true;
    tVec3 m_Rows[4] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    uint32_t m_Color = 0xFFFFFFFFu;
    float m_Intensity = 1.0f;
};
