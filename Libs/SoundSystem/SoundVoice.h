// Voices: one sample played in one sound group. Game code holds a voice through a tCountedRef, writes its
// parameters under the sound lock (cSoundSystem::cLock) and sets the changed flag; the sound system starts,
// pauses, resumes and stops it on request, and its management pass decides whether it sounds on the device.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Vector.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundDevice.h"
#include "Libs/SoundSystem/SoundGroup.h"

inline constexpr int32_t kVoiceStopped = 0;
inline constexpr int32_t kVoicePaused = 1;
inline constexpr int32_t kVoicePlaying = 2;

inline constexpr int32_t kVoiceRequestNone = 0;
inline constexpr int32_t kVoiceRequestPlay = 1;
inline constexpr int32_t kVoiceRequestPause = 2;
inline constexpr int32_t kVoiceRequestResume = 3;
inline constexpr int32_t kVoiceRequestStop = 4;

class cSoundVoice : public cRefCounted
{
public:
    cSoundVoice(cSampleResource* sample, int32_t group) : m_Sample(sample), m_Group(group) {}
    virtual bool Is3D() const { return false; }

    int32_t m_State = kVoiceStopped;
    tCountedRef<cSampleResource> m_Sample;
    cSoundGroup m_Group;
    int32_t m_Request = kVoiceRequestNone;
    // When the voice (notionally) began; while paused, the play time elapsed so far.
    int64_t m_StartTime = 0;
    cDeviceVoice* m_DeviceVoice = nullptr;
    float m_Volume = 1.0f;
    int32_t m_LoopCount = 1;
    float m_RateFactor = 1.0f;
    const tVoiceFilterList* m_Filters = nullptr;
    bool m_ParametersChanged = true;
};

class cSoundVoice3D final : public cSoundVoice
{
public:
    using cSoundVoice::cSoundVoice;
    bool Is3D() const override { return true; }

    tVec3 m_Position;
    tVec3 m_Velocity;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 100.0f;
};
