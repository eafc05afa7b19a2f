/*
 * Plays music as numbered tracks, each a list of samples played one after another through one
 * voice at a time, with fades between tracks. SwitchTrack only picks the track and writes the time
 * windows of the fades. Update, run repeatedly by the sound system's worker cycle, compares those
 * windows with the sound clock, then starts, pauses or resumes voices and sets their volume.
 * PlayNext links the two: it creates the next sample's voice and marks the track's fade record so
 * that Update starts it.
 */
#include "Libs/SoundSystem/TrackPlayer.h"

#include <algorithm>

#include "Libs/Runtime/Random.h"
#include "Libs/SoundSystem/SoundSystem.h"

// A negative count gives no tracks. Fade records of tracks cut off here stay behind, and Update
// skips them because Track no longer resolves their number.
void cSoundTrackPlayer::SetTrackCount(int32_t count)
{
    m_Tracks.resize(size_t(std::max(count, 0)));
}

void cSoundTrackPlayer::AddSample(int32_t track, cSampleResource* sample)
{
    if (cSoundTrack* target = Track(track))
        target->Samples.emplace_back(sample);
}

const cSoundTrackPlayer::cSoundTrack* cSoundTrackPlayer::GetTrack(int32_t track) const
{
    return track >= 0 && track < int32_t(m_Tracks.size()) ? &m_Tracks[size_t(track)] : nullptr;
}

cSoundTrackPlayer::cSoundTrack* cSoundTrackPlayer::Track(int32_t track)
{
    return track >= 0 && track < int32_t(m_Tracks.size()) ? &m_Tracks[size_t(track)] : nullptr;
}

// Keeps one record per track, so turning a fade round overwrites its window instead of adding a
// rival one. StopTrack relies on this when it ends its search at the first match.
cSoundTrackPlayer::cTrackFade& cSoundTrackPlayer::FindOrAddFade(int32_t track)
{
    for (cTrackFade& fade : m_Fades)
        if (fade.Track == track)
            return fade;
    cTrackFade& added = m_Fades.emplace_back();
    added.Track = track;
    return added;
}

// In sequence, three samples run 0, 1, 2, 0, and a CurrentSample of -1 leads to 0. Random order
// may pick the same sample twice running.
cSoundTrackPlayer::cTrackFade* cSoundTrackPlayer::PlayNext()
{
    cSoundTrack* track = Track(m_Current);
    if (track == nullptr || track->Samples.empty())
        return nullptr;
    const int32_t count = int32_t(track->Samples.size());
    if (m_RandomOrder)
    {
        m_RandomState = StepRandomState(m_RandomState);
        track->CurrentSample = RandomIntFromState(m_RandomState, 0, count - 1);
    }
    else
        track->CurrentSample = track->CurrentSample + 1 >= count ? 0 : track->CurrentSample + 1;
    // The previous voice is only let go: a faded or ended voice needs no stop.
    track->Voice = m_Owner.CreateVoice(track->Samples[size_t(track->CurrentSample)].Get(), m_Group);
    cTrackFade& fade = FindOrAddFade(m_Current);
    fade.Play = true;
    return &fade;
}

// A track number that does not resolve, such as -1, fades out the current music and starts
// nothing.
void cSoundTrackPlayer::SwitchTrack(int32_t track, int32_t flags, int64_t fadeMs)
{
    if (!m_Owner.IsOpen() || track == m_Current)
        return;
    cSoundSystem::cLock hold(m_Owner);
    const int64_t t = m_Owner.GetClockMs();
    bool fadingOut = false;
    if (cSoundTrack* old = Track(m_Current); old != nullptr && old->CurrentSample >= 0)
    {
        cTrackFade& out = FindOrAddFade(m_Current);
        out.FadeIn = false;
        out.FadeStart = t;
        out.FadeEnd = t + fadeMs;
        fadingOut = true;
    }
    // Set before PlayNext, which works on m_Current.
    m_Current = track;
    cSoundTrack* next = Track(track);
    if (next == nullptr || next->Samples.empty())
        return;
    m_RandomOrder = (flags & kRandomOrder) != 0;
    cTrackFade* fade = nullptr;
    if (next->CurrentSample < 0 || (flags & kRestart) != 0)
        fade = PlayNext();
    else
        fade = &FindOrAddFade(track);
    if (fade == nullptr)
        return;
    fade->FadeIn = true;
    const int32_t state = next->Voice ? m_Owner.GetVoiceState(next->Voice.Get()) : kVoiceStopped;
    // With t = 1000 and fadeMs = 500 the old track fades out over 1000 to 1500. A stopped voice
    // then enters at full volume at 1500; one kept from earlier fades in over 1500 to 2000, or
    // over 1000 to 1500 with kOverlap.
    if (fadingOut)
    {
        if (state == kVoiceStopped)
            fade->FadeStart = fade->FadeEnd = t + fadeMs;
        else if ((flags & kOverlap) != 0)
        {
            fade->FadeStart = t;
            fade->FadeEnd = t + fadeMs;
        }
        else
        {
            fade->FadeStart = t + fadeMs;
            fade->FadeEnd = t + 2 * fadeMs;
        }
    }
    else
    {
        fade->FadeStart = t;
        fade->FadeEnd = state == kVoiceStopped ? t + fadeMs : t;
    }
}

// Also empties the track's sample list, so it needs new samples before it can play again.
void cSoundTrackPlayer::StopTrack(int32_t track)
{
    if (!m_Owner.IsOpen())
        return;
    cSoundSystem::cLock hold(m_Owner);
    cSoundTrack* target = Track(track);
    if (target == nullptr)
        return;
    if (target->Voice)
    {
        for (size_t i = 0; i < m_Fades.size(); ++i)
            if (m_Fades[i].Track == track)
            {
                // The order of the records carries no meaning, so the last one fills the hole.
                m_Fades[i] = m_Fades.back();
                m_Fades.pop_back();
                break;
            }
        m_Owner.StopVoice(target->Voice.Get(), true);
        target->Voice.Reset();
    }
    target->Samples.clear();
    target->CurrentSample = -1;
}

// Takes no lock itself and relies on the worker cycle holding the sound lock.
void cSoundTrackPlayer::Update()
{
    const int64_t t = m_Owner.GetClockMs();
    // By index: PlayNext may append a record, which this walk visits too.
    for (size_t i = 0; i < m_Fades.size(); ++i)
    {
        cSoundTrack* track = Track(m_Fades[i].Track);
        if (track == nullptr || !track->Voice)
            continue;
        cSoundVoice* voice = track->Voice.Get();
        {
            const cTrackFade& fade = m_Fades[i];
            if ((fade.FadeIn && t < fade.FadeStart) || (!fade.FadeIn && t >= fade.FadeEnd))
            {
                // Paused rather than stopped, so that switching back without kRestart resumes the
                // sample where it was.
                m_Owner.PauseVoice(voice, false);
                continue;
            }
        }
        // Only the current track moves on to another sample; one fading out may simply end. A
        // voice with a pending request is left until that is dealt with.
        if (m_Fades[i].Track == m_Current && voice->m_Request == kVoiceRequestNone)
        {
            // A sample played to its end by the clock gives way now: waiting for the management pass that
            // ends it, and for the pass after that starts the next, left a gap of up to 0.4 s.
            const cSampleData* data = voice->m_Sample ? voice->m_Sample->GetData() : nullptr;
            // Two loops of 3000 ms begun at 10000 are played out at 16000. The state test matters
            // because a paused voice keeps elapsed time in m_StartTime.
            const bool playedOut = voice->m_State == kVoicePlaying && voice->m_LoopCount > 0 && data != nullptr &&
                                   data->GetLengthMs() > 0 &&
                                   t - voice->m_StartTime >= int64_t(voice->m_LoopCount) * data->GetLengthMs();
            // Play tells a new voice not yet started from one that has ended, as both are stopped.
            if (voice->m_State == kVoiceStopped && m_Fades[i].Play)
            {
                m_Owner.StartVoice(voice, false);
                m_Fades[i].Play = false;
            }
            else if (voice->m_State == kVoiceStopped || playedOut)
            {
                cSoundVoice* ended = voice;
                if (cTrackFade* next = PlayNext())
                {
                    next->FadeIn = true;
                    // An empty window means full volume at once, so samples within a track follow
                    // without a fade.
                    next->FadeStart = next->FadeEnd = t;
                    voice = track->Voice.Get();
                    // After an ordinary stop Play stays set, and the next Update starts the new
                    // voice.
                    if (playedOut)
                    {
                        m_Owner.StopVoice(ended, true);
                        m_Owner.StartVoice(voice, true);
                        next->Play = false;
                    }
                }
            }
            else if (voice->m_State == kVoicePaused)
                m_Owner.ResumeVoice(voice);
        }
        if (voice == nullptr)
            continue;
        const cTrackFade& fade = m_Fades[i];
        // For a window of 1000 to 1500, t = 1100 gives 0.2 fading in and 0.8 fading out. An empty
        // window skips the division.
        const double span = double(fade.FadeEnd - fade.FadeStart);
        float volume = 1.0f;
        if (fade.FadeIn && t < fade.FadeEnd)
            volume = span > 0.0 ? float(double(t - fade.FadeStart) / span) : 1.0f;
        else if (!fade.FadeIn && t >= fade.FadeStart)
            volume = span > 0.0 ? float(double(fade.FadeEnd - t) / span) : 0.0f;
        volume = std::clamp(volume, 0.0f, 1.0f);
        if (voice->m_Volume != volume)
        {
            voice->m_Volume = volume;
            voice->m_ParametersChanged = true;
        }
    }
}

// Lets the voices go without stopping them. With m_Current at -1, a later switch to track 0 is not
// taken for the current track.
void cSoundTrackPlayer::Clear()
{
    m_Tracks.clear();
    m_Fades.clear();
    m_Current = -1;
    m_RandomOrder = false;
}
