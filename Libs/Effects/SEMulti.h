// Parts made of parts. A multi sub-effect runs child part templates inside its own window and frame; a
// multi-effect runs one nested live effect per entry (an effect template named by the entry), each of one
// second, mapped onto the part's window. Nested effects are the part's own: the server neither lists nor
// counts them, and start, stop and kill are not passed on. An entry that would nest an effect into itself,
// directly or through a chain of multi-effects, is left out (reported once per template).
#pragma once

#include "Libs/Effects/SubEffect.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"

class cSEBMultiSubEffect : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBMultiSubEffect)

    ~cSEBMultiSubEffect() override;

    // The template, a direct child, or what a child holds.
    bool References(const cObject* object) const override;
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    // "SubEffectBases": owned children in run order; an element that is no part template is refused.
    int32_t GetSubEffectBaseCount() const { return m_Children.GetCount(); }
    cSubEffectBase* GetSubEffectBaseAt(int32_t index) const;
    virtual void InsertSubEffectBase(cObject* child, int32_t index);
    virtual void RemoveSubEffectBaseAt(int32_t index);
    void SwapSubEffectBases(int32_t first, int32_t second);

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tPtrArray<cSubEffectBase*> m_Children{1};
};

class cSEMultiSubEffect : public cSubEffect
{
public:
    cSEMultiSubEffect(cEffectSystemEffect* effect, cSEBMultiSubEffect* group);
    ~cSEMultiSubEffect() override;

    void Reset() override;
    // Each child's driver with the group's local time, matrix, colour and intensity.
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    int32_t GetChildCount() const { return m_Children.GetCount(); }
    cSubEffect* GetChildAt(int32_t index) const { return m_Children.IsValidIndex(index) ? m_Children[index] : nullptr; }

private:
    tPtrArray<cSubEffect*> m_Children{1};
};

// One entry of a multi-effect: an effect template by name, resolved when the name is set.
class cMultiEffectEnum : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiEffectEnum)

    cMultiEffectEnum();

    const cString& GetName() const { return m_Name; }
    // Resolves to the server's first template of exactly this name (bytes, case kept), else to none.
    virtual void SetName(const cString& name);
    const tVec2& GetDuration() const { return m_Duration; }
    // Ascending, each end clamped to 0..1.
    virtual void SetDuration(const tVec2& window);
    // Tracked: reads none once the template is gone.
    cEffectBase* GetResolved() const { return m_Resolved.Get(); }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cString m_Name{"Empty"};
    tVec2 m_Duration{0.0f, 1.0f};
    tObjectRef<cEffectBase> m_Resolved;
};

class cSEBMultiEffect : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBMultiEffect)

    ~cSEBMultiEffect() override;

    bool References(const cObject* object) const override;
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    // "Effects": owned entries; an element that is no cMultiEffectEnum is refused.
    int32_t GetEffectCount() const { return m_Effects.GetCount(); }
    cMultiEffectEnum* GetEffectAt(int32_t index) const;
    virtual void InsertEffect(cObject* entry, int32_t index);
    virtual void RemoveEffectAt(int32_t index);
    void SwapEffects(int32_t first, int32_t second);

    // True when the template, or any reached from it through multi-effects, holds this multi-effect.
    bool LeadsBack(cEffectBase* effectBase) const;
    // Reports a refused entry the first time only.
    void ReportCycle(const cString& name);

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tPtrArray<cMultiEffectEnum*> m_Effects{1};
    bool m_CycleReported = false;
};

class cSEMultiEffect : public cSubEffect
{
public:
    cSEMultiEffect(cEffectSystemEffect* effect, cSEBMultiEffect* multi);
    ~cSEMultiEffect() override;

    void Reset() override;
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    int32_t GetNestedCount() const { return m_Nested.GetCount(); }
    cEffect* GetNestedAt(int32_t index) const { return m_Nested.IsValidIndex(index) ? m_Nested[index] : nullptr; }
    // The time the nested effects got in the last update.
    float GetLastNestedTime() const { return m_LastNestedTime; }

private:
    tPtrArray<cEffect*> m_Nested{1};
    float m_LastNestedTime = 0.0f;
};
