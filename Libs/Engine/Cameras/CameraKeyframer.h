// The camera key framer: records the controller's actual state as keys against "GameLogic" time and
// plays them back as a Kochanek-Bartels spline through the target state, and stores its keys in camera
// key files (".cam", the bracketed text format: one "Key" section per key). Keys are kept in the order
// added, which must be the order of their times. Playback overrides the target state every logic step;
// the modifiers after the key framer in the controller's chain still apply. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cCameraKey
{
public:
    enum eKind : int32_t
    {
        kRunStart = 0,
        kInner = 1,
        kRunEnd = 2,
    };

    virtual ~cCameraKey() = default;

    // Kochanek-Bartels tangents of an inner key from its neighbours.
    virtual void ComputeInnerTangents(const cCameraKey& previous, const cCameraKey& next);
    // The outgoing tangent of a run's first key from the next two keys.
    virtual void ComputeStartTangent(const cCameraKey& next, const cCameraKey& afterNext);
    // The incoming tangent of a run's last key from the two keys before it.
    virtual void ComputeEndTangent(const cCameraKey& previous, const cCameraKey& beforePrevious);

    int32_t m_Kind = kInner;
    float m_Time = 0.0f;
    cCameraState m_State;
    cCameraState m_Incoming;
    cCameraState m_Outgoing;
    float m_Tension = 0.0f;
    float m_Continuity = 0.0f;
    float m_Bias = 0.0f;
    float m_EaseIn = 0.0f;
    float m_EaseOut = 0.0f;
};

// The interpolator over the key framer's key array.
class cCameraKeySpline
{
public:
    explicit cCameraKeySpline(tArray<cCameraKey>& keys) : m_Keys(keys) {}
    cCameraKeySpline(const cCameraKeySpline&) = delete;
    cCameraKeySpline& operator=(const cCameraKeySpline&) = delete;

    // The segment i whose keys i and i + 1 enclose t, searched between lo and hi: lo when key lo is at
    // or after t, hi when key hi is at or before t, -1 when none is found.
    int32_t FindSegment(float t, int32_t lo, int32_t hi) const;
    // The state of segment i at time t (Hermite blend of the keys' states and tangents).
    cCameraState EvaluateSegment(int32_t i, float t) const;
    // Marks the runs and computes the tangents; with two keys or fewer only clears the flag.
    void Prepare();

    void Invalidate() { m_OutOfDate = true; }
    bool IsOutOfDate() const { return m_OutOfDate; }

private:
    tArray<cCameraKey>& m_Keys;
    bool m_OutOfDate = false;
};

class cCameraKeyframer : public cCameraModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cCameraKeyframer)

    cCameraKeyframer();
    cCameraKeyframer(const cCameraKeyframer&) = delete;
    cCameraKeyframer& operator=(const cCameraKeyframer&) = delete;

    bool Apply(cCameraState& target, const cCameraState& actual) override;

    virtual void SetPlaying(bool playing) { m_Playing = playing; }
    virtual bool GetPlaying() const { return m_Playing; }
    virtual void SetRecording(bool recording) { m_Recording = recording; }
    virtual bool GetRecording() const { return m_Recording; }
    virtual void SetTag(uint32_t tag) { m_Tag = tag; }
    virtual uint32_t GetTag() const { return m_Tag; }
    virtual void SetStartTime(float time) { m_StartTime = time; }
    virtual float GetStartTime() const { return m_StartTime; }

    void StartRecording();
    // A key at the current "GameLogic" time with the state copied in the latest logic step.
    void AddKey();
    void StopRecording();
    void Play();
    void StopPlaying();

    // Throws cFileException* when the file cannot be written.
    void WriteKeyFile(const cString& path);
    // Replaces the keys by those of the file. Throws cFileException* when it cannot be opened; a section
    // that lacks an entry or a value is reported and skipped.
    void ReadKeyFile(const cString& path);

    // Appends a key (kind inner) and marks the tangents out of date.
    void AppendKey(const cCameraKey& key);
    void RemoveAllKeys();
    const tArray<cCameraKey>& GetKeys() const { return m_Keys; }
    const cCameraState& GetCurrentState() const { return m_CurrentState; }
    cCameraKeySpline& GetSpline() { return m_Spline; }

private:
    tArray<cCameraKey> m_Keys{2};
    cCameraKeySpline m_Spline{m_Keys};
    cCameraState m_CurrentState;
    bool m_Playing = false;
    bool m_Recording = false;
    uint32_t m_Tag = 0;
    float m_StartTime = 0.0f;
};
