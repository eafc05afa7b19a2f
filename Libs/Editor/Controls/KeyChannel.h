// The key framer's edit-time copy of one time-keyed property: a channel holds one track of keys with the
// limits and the visible windows of time and value. The framer edits the channel and after every change
// writes the whole channel back into the property. The curve through a component's keys is the one the
// framer draws. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class cKeyedValue;
class cObject;
class cProperty;

// A time and up to four components (R, G, B, A for colours; X, Y, Z for vectors).
class CKey
{
public:
    virtual ~CKey() = default;
    virtual int32_t GetComponentCount() const = 0;
    virtual float GetMean() const = 0;

    float m_Time = 0.0f;
    float m_Components[4] = {};
};

class CScalarKey : public CKey
{
public:
    int32_t GetComponentCount() const override { return 1; }
    float GetMean() const override { return m_Components[0]; }
};

class CVec2Key : public CKey
{
public:
    int32_t GetComponentCount() const override { return 2; }
    float GetMean() const override;
};

class CVec3Key : public CKey
{
public:
    int32_t GetComponentCount() const override { return 3; }
    float GetMean() const override;
};

class CColorKey : public CKey
{
public:
    int32_t GetComponentCount() const override { return 4; }
    float GetMean() const override;
};

// An ordered list of owned keys; every edit by mouse keeps it in time order.
class CKeyTrack
{
public:
    virtual ~CKeyTrack() = default;
    virtual int32_t GetDecimals() const { return 4; }
    // An index into the plot painter's colour table.
    virtual int32_t GetComponentColor(int32_t) const { return 0; }
    virtual const char* GetComponentName(int32_t) const { return ""; }
    virtual std::unique_ptr<CKey> CreateKey() const = 0;

    int32_t GetCount() const { return int32_t(m_Keys.size()); }
    CKey* GetAt(int32_t index) const;
    // At index, later keys moving up; -1 or an index past the end appends.
    CKey* InsertKey(int32_t index);
    void RemoveKey(int32_t index);
    // The first key exactly at time, else the nearest (the earlier on a tie); -1 for no keys.
    int32_t FindNearestKeyIndex(float time) const;
    CKey* FindNearestKey(float time) const { return GetAt(FindNearestKeyIndex(time)); }
    // The last index whose time is strictly before time, the first strictly after; -1 for none.
    int32_t LastKeyBefore(float time) const;
    int32_t FirstKeyAfter(float time) const;

private:
    std::vector<std::unique_ptr<CKey>> m_Keys;
};

class CColorKeyTrack : public CKeyTrack
{
public:
    int32_t GetDecimals() const override { return 0; }
    int32_t GetComponentColor(int32_t index) const override;
    const char* GetComponentName(int32_t index) const override;
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CColorKey>(); }
};

class CFloatKeyTrack : public CKeyTrack
{
public:
    const char* GetComponentName(int32_t) const override { return "Float"; }
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CScalarKey>(); }
};

class CIntKeyTrack : public CKeyTrack
{
public:
    int32_t GetDecimals() const override { return 1; }
    const char* GetComponentName(int32_t) const override { return "Int"; }
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CScalarKey>(); }
};

class CBoolKeyTrack : public CKeyTrack
{
public:
    int32_t GetDecimals() const override { return 1; }
    const char* GetComponentName(int32_t) const override { return "Bool"; }
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CScalarKey>(); }
};

class CVec2KeyTrack : public CKeyTrack
{
public:
    int32_t GetComponentColor(int32_t index) const override;
    const char* GetComponentName(int32_t index) const override;
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CVec2Key>(); }
};

class CVec3KeyTrack : public CKeyTrack
{
public:
    int32_t GetComponentColor(int32_t index) const override;
    const char* GetComponentName(int32_t index) const override;
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CVec3Key>(); }
};

struct CKeyChannel
{
    std::unique_ptr<CKeyTrack> track;
    float timeMin = 0.0f;
    float timeMax = 0.0f;
    float viewTimeStart = 0.0f;
    float viewTimeEnd = 0.0f;
    float valueMin = 0.0f;
    float valueMax = 0.0f;
    float viewValueBottom = 0.0f;
    float viewValueTop = 0.0f;
};

// The keyed value's limits are the channel's ranges and its ranges the channel's windows. A key whose
// time is no finite number has no place on the time line and is left out. None for a property of no
// keyed kind or an object without the value.
// The keyed value the property holds in the object; null for another kind or no object.
cKeyedValue* KeyChannelValueOf(cObject* object, const cProperty& property);
std::unique_ptr<CKeyChannel> BuildChannel(cObject* object, const cProperty& property);
std::unique_ptr<CKeyChannel> BuildChannel(int32_t kind, cKeyedValue& value);
// Replaces the value's keys with the track's and stores the windows cut to the ranges; nothing else of
// the value changes. Integer and colour components are cut toward zero and held inside int32 first.
void WriteBack(const CKeyChannel& channel, cObject* object, const cProperty& property);
void WriteBack(const CKeyChannel& channel, int32_t kind, cKeyedValue& value);

struct tKeyPoint
{
    float time = 0.0f;
    float value = 0.0f;
};
// The curve through points sorted by time: linear between two, a cubic Hermite spline whose tangents
// average the neighbouring slopes otherwise; the nearest point's value outside them, 0 for none.
float EvaluateKeyCurve(std::span<const tKeyPoint> points, float time);
