// The track player: numbered tracks, each a list of samples played one after another (in order or at
// random), exactly one track current. Switching fades the old track out (its voice then waits paused) and
// the new one in, the two overlapping on request. The music code fills the tracks from the main thread;
// SwitchTrack and StopTrack take the sound lock; Update runs in the worker cycle with the lock held.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundGroup.h"
#include "Libs/SoundSystem/SoundVoice.h"

class cSoundSystem;

class cSoundTrackPlayer
{
public:
    // SwitchTrack's flags.
    static constexpr int32_t kRestart = 1;
    static constexpr int32_t kRandomOrder = 2;
    static constexpr int32_t kOverlap = 4;

    struct cSoundTrack
    {
        std::vector<tCountedRef<cSampleResource>> Samples;
        int32_t CurrentSample = -1;
        tCountedRef<cSoundVoice> Voice;
    };

    // Sound-clock milliseconds, 64-bit so a long run never wraps.
    struct cTrackFade
    {
        int32_t Track = -1;
        bool Play = false;
        bool FadeIn = false;
        int64_t FadeStart = 0;
        int64_t FadeEnd = 0;
    };

    explicit cSoundTrackPlayer(cSoundSystem& owner) : m_Owner(owner) {}

    void SetGroup(const cSoundGroup& group) { m_Group = group; }
    const cSoundGroup& GetGroup() const { return m_Group; }

    // Main thread, while the tracks are set up.
    void SetTrackCount(int32_t count);
    void AddSample(int32_t track, cSampleResource* sample);

    void SwitchTrack(int32_t track, int32_t flags, int64_t fadeMs);
    void StopTrack(int32_t track);
    // The worker cycle's step, with the sound lock held.
    void Update();
    // Forgets every track and record (the sound system's shut-down).
    void Clear();

    int32_t GetTrackCount() const { return int32_t(m_Tracks.size()); }
    int32_t GetCurrentTrack() const { return m_Current; }
    // Null outside the list.
    const cSoundTrack* GetTrack(int32_t track) const;
    const std::vector<cTrackFade>& GetFades() const { return m_Fades; }
    // The random order's own generator (never the shared streams: Update runs on the worker thread).
    void SetRandomState(uint32_t state) { m_RandomState = state; }

private:
    cSoundTrack* Track(int32_t track);
    cTrackFade& FindOrAddFade(int32_t track);
    cTrackFade* PlayNext();

    cSoundSystem& m_Owner;
    cSoundGroup m_Group;
    std::vector<cSoundTrack> m_Tracks;
    int32_t m_Current = -1;
    std::vector<cTrackFade> m_Fades;
    bool m_RandomOrder = false;
    uint32_t m_RandomState = 1;
};
