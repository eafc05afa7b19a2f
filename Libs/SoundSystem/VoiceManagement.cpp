// The management pass, the immediate start's device start and the worker's parameter push.
#include <algorithm>

#include "Libs/SoundSystem/SoundSystem.h"

namespace
{
struct cVoiceValues
{
    float Volume;
    float MinDistance;
    float MaxDistance;
    int32_t Rate;
};

// What the device is given for a voice of a group.
cVoiceValues ComputeVoiceValues(const cSoundVoice& voice, const cSoundGroupState& group, float distanceFactor)
{
    cVoiceValues values{};
    const cSampleData* data = voice.m_Sample ? voice.m_Sample->GetData() : nullptr;
    values.Rate = data != nullptr ? int32_t(float(data->GetRate()) * voice.m_RateFactor) : 0;
    if (!voice.Is3D())
    {
        values.Volume = std::min(group.Volume * voice.m_Volume, 1.0f);
        return values;
    }
    const auto& positioned = static_cast<const cSoundVoice3D&>(voice);
    // With a positive minimum distance m_Volume scales the loudness; without one it serves as the
    // minimum distance itself. An m_Volume of 0.5, no minimum and a distance factor of 2 give the
    // device a minimum of 1.0 at the group's volume.
    const bool hasMinimum = positioned.m_MinDistance > 0.0f;
    values.MinDistance = distanceFactor * (hasMinimum ? positioned.m_MinDistance : positioned.m_Volume);
    // Without a limit here a loud group would drive the device past full scale.
    values.Volume = std::min(hasMinimum ? group.Volume * positioned.m_Volume : group.Volume, 1.0f);
    // A maximum below the scaled minimum is raised to it, so the device never gets an inverted
    // range.
    values.MaxDistance = std::max(positioned.m_MaxDistance, values.MinDistance);
    return values;
}

// Gives the squared distance, so whatever it is compared with must be squared too. A voice that is
// not 3D gets 0 and sorts among the nearest.
float DistanceKey(const cSoundVoice& voice, const tVec3& listener)
{
    if (!voice.Is3D())
        return 0.0f;
    const tVec3& at = static_cast<const cSoundVoice3D&>(voice).m_Position;
    const float dx = at.x - listener.x;
    const float dy = at.y - listener.y;
    const float dz = at.z - listener.z;
    return dx * dx + dy * dy + dz * dz;
}

bool SampleCanSound(const cSoundVoice& voice)
{
    return voice.m_Sample && voice.m_Sample->HasUsableData();
}
} // namespace

// Takes a use of the sample before looking at its data and gives it back on each later path that
// returns false; after a successful start the use stays taken.
bool cSoundSystem::PlayVoiceOnDevice(cSoundVoice* voice, int64_t t)
{
    cSampleResource* sample = voice->m_Sample.Get();
    if (sample == nullptr)
        return false;
    sample->AddUse();
    cSampleData* data = sample->GetData();
    // A zero length must be turned away here because the start offset below is a remainder by that
    // length.
    if (!sample->HasUsableData() || data->GetLengthMs() == 0)
    {
        sample->ReleaseUse();
        return false;
    }
    const int32_t groupIndex = voice->m_Group.GetIndex();
    if (groupIndex < 0 || groupIndex >= int32_t(m_Groups.size()))
    {
        sample->ReleaseUse();
        return false;
    }
    voice->m_ParametersChanged = false;
    const int64_t length = data->GetLengthMs();
    // Joins the voice where it would be had it sounded all along: started at 1000 with a length of
    // 400, at t = 2100 it begins 300 into the sample. A start time after t can give a negative
    // remainder, which becomes 0.
    int64_t start = (t - voice->m_StartTime) % length;
    if (start < 0)
        start = 0;
    const cSoundGroupState& group = m_Groups[size_t(voice->m_Group.GetIndex())];
    const cVoiceValues values = ComputeVoiceValues(*voice, group, m_DistanceFactor);
    cDeviceVoice* device = nullptr;
    if (voice->Is3D())
    {
        auto* positioned = static_cast<cSoundVoice3D*>(voice);
        device = m_Device->Play3DSample(data, start, values.Volume, voice->m_LoopCount, values.Rate, voice->m_Filters,
                                        &positioned->m_Position, &positioned->m_Velocity, values.MinDistance,
                                        values.MaxDistance);
    }
    else if (data->IsStream())
        device = m_Device->PlayStream(sample->GetFileName(), start, values.Volume, voice->m_LoopCount, values.Rate,
                                      voice->m_Filters);
    else
        device = m_Device->PlaySample(data, start, values.Volume, voice->m_LoopCount, values.Rate, voice->m_Filters);
    voice->m_DeviceVoice = device;
    if (device == nullptr)
        sample->ReleaseUse();
    return device != nullptr;
}

// The first walk settles each voice's end, request and audibility and collects candidates; these
// are then ordered by distance, chosen within the budget and started. A last walk asks silent
// finite voices to stop.
void cSoundSystem::ManageVoices(float)
{
    if (!m_Open)
        return;
    cLock hold(*this);
    const int64_t t = GetClockMs();
    int32_t budget = m_VoiceLimit;
    m_GroupCounters.assign(m_Groups.size(), 0);
    m_Candidates.clear();
    m_NextVoices.clear();
    for (tCountedRef<cSoundVoice>& entry : m_Voices)
    {
        cSoundVoice& v = *entry;
        const int32_t groupIndex = v.m_Group.GetIndex();
        if (groupIndex < 0 || groupIndex >= int32_t(m_Groups.size()))
        {
            // Its group was cleared away: it can never sound again.
            v.m_State = kVoiceStopped;
            v.m_Request = kVoiceRequestNone;
            ReleaseDeviceVoice(v);
            if (entry->GetRefCount() > 1)
                m_NextVoices.push_back(entry);
            continue;
        }
        const cSoundGroupState& group = m_Groups[size_t(groupIndex)];
        // End detection.
        if (v.m_State == kVoicePlaying)
        {
            // Zero loops means endless. Such a voice is stopped here once only the list still
            // refers to it, since nobody else is left to ask for it.
            if (v.m_LoopCount != 0)
            {
                if (v.m_Sample)
                    v.m_Sample->Load();
                const int64_t length = SampleCanSound(v) ? v.m_Sample->GetData()->GetLengthMs() : 0;
                if (!SampleCanSound(v) || t - v.m_StartTime > int64_t(v.m_LoopCount) * length)
                    v.m_Request = kVoiceRequestStop;
            }
            else if (entry->GetRefCount() == 1)
                v.m_Request = kVoiceRequestStop;
        }
        // The request.
        switch (v.m_Request)
        {
        case kVoiceRequestPlay:
            if (v.m_State != kVoicePlaying)
            {
                v.m_StartTime = t;
                v.m_State = kVoicePlaying;
            }
            break;
        case kVoiceRequestPause:
            if (v.m_State == kVoicePlaying)
            {
                // While paused, m_StartTime holds the time already played instead of a clock time.
                // Started at 3000 and paused at 5000 it holds 2000; resumed at 9000 it becomes
                // 7000, so 2000 ms still count as played.
                v.m_StartTime = t - v.m_StartTime;
                v.m_State = kVoicePaused;
            }
            break;
        case kVoiceRequestResume:
            if (v.m_State == kVoicePaused)
            {
                v.m_StartTime = t - v.m_StartTime;
                v.m_State = kVoicePlaying;
            }
            break;
        case kVoiceRequestStop:
            v.m_State = kVoiceStopped;
            break;
        default:
            break;
        }
        v.m_Request = kVoiceRequestNone;
        // The comma operator loads the sample before IsPlayable is asked.
        if (v.m_State == kVoicePlaying && (!v.m_Sample || (v.m_Sample->Load(), !v.m_Sample->IsPlayable())))
            v.m_State = kVoiceStopped;
        // A stopped voice that someone still holds stays listed and can be started again. A
        // dropped one lives on through this step, because m_Voices keeps its reference until the
        // lists are swapped and cleared.
        if (v.m_State != kVoiceStopped || entry->GetRefCount() > 1)
            m_NextVoices.push_back(entry);
        // Audibility.
        const float key = DistanceKey(v, m_ListenerPosition);
        bool audible = v.m_State == kVoicePlaying && m_MasterVolume > 0.0f && group.Volume > 0.0f && v.m_Volume > 0.0f;
        if (audible && v.Is3D())
        {
            const float maximum = static_cast<const cSoundVoice3D&>(v).m_MaxDistance;
            audible = key <= maximum * maximum;
        }
        // A playing voice loses only its device voice here. Its state and start time stay, so it
        // joins mid-sample when it becomes audible again.
        if (!audible)
        {
            ReleaseDeviceVoice(v);
            continue;
        }
        // A finite voice that already sounds keeps its place ahead of the candidates until its
        // length plus the group's tail has passed: two loops of 1000 ms with a tail of 200 hold it
        // for 2200 ms. Endless voices compete anew in each pass.
        if (v.m_DeviceVoice != nullptr && v.m_LoopCount != 0)
        {
            const int64_t playLength = int64_t(v.m_LoopCount) * v.m_Sample->GetData()->GetLengthMs();
            if (v.m_StartTime + playLength + group.TailTime > t)
            {
                ++m_GroupCounters[size_t(groupIndex)];
                --budget;
                continue;
            }
        }
        m_Candidates.push_back(cCandidate{&v, key, false});
    }
    m_Voices.swap(m_NextVoices);
    m_NextVoices.clear();
    // Nearest first, by exchanges: equal keys stay as the exchanges leave them.
    const size_t count = m_Candidates.size();
    // This order is not stable: keys 2, 2, 1 come out as 1 followed by the two equal ones
    // reversed. Another sort could choose other voices when the budget runs short.
    for (size_t a = 0; a + 1 < count; ++a)
        for (size_t b = a + 1; b < count; ++b)
            if (m_Candidates[a].DistanceKey > m_Candidates[b].DistanceKey)
                std::swap(m_Candidates[a], m_Candidates[b]);
    // The first round fills each group only up to its preferred count, so one crowded group nearby
    // cannot use up the budget alone. Three groups preferring 2 take at most 6 of a budget of 16;
    // the second round shares out the rest up to each group's maximum.
    for (cCandidate& candidate : m_Candidates)
    {
        if (budget <= 0)
            break;
        const size_t group = size_t(candidate.Voice->m_Group.GetIndex());
        if (m_GroupCounters[group] < m_Groups[group].PreferredVoices)
        {
            ++m_GroupCounters[group];
            candidate.Chosen = true;
            --budget;
        }
    }
    for (cCandidate& candidate : m_Candidates)
    {
        if (budget <= 0)
            break;
        if (candidate.Chosen)
            continue;
        const size_t group = size_t(candidate.Voice->m_Group.GetIndex());
        // At the group's maximum the voice gives up its device voice but stays listed as playing,
        // so a later pass can choose it again.
        if (m_GroupCounters[group] < m_Groups[group].MaxVoices)
        {
            ++m_GroupCounters[group];
            candidate.Chosen = true;
            --budget;
        }
        else
            ReleaseDeviceVoice(*candidate.Voice);
    }
    for (cCandidate& candidate : m_Candidates)
        if (candidate.Chosen && candidate.Voice->m_DeviceVoice == nullptr)
            PlayVoiceOnDevice(candidate.Voice, t);
    // Silent finite voices whose time has passed.
    for (tCountedRef<cSoundVoice>& entry : m_Voices)
    {
        cSoundVoice& v = *entry;
        if (v.m_DeviceVoice != nullptr || v.m_LoopCount == 0 || v.m_State == kVoiceStopped)
            continue;
        if (v.m_Sample)
            v.m_Sample->Load();
        const cSoundGroupState& group = m_Groups[size_t(v.m_Group.GetIndex())];  // checked by the walk above
        if (!SampleCanSound(v) ||
            ElapsedPlayTime(v, t) > int64_t(v.m_LoopCount) * v.m_Sample->GetData()->GetLengthMs() - group.TailTime)
        {
            // Taken while the pass already holds the lock, so the lock has to be re-entrant. The
            // request takes effect in the next pass, whose first walk turns it into the stopped
            // state.
            cLock again(*this);
            v.m_Request = kVoiceRequestStop;
        }
    }
}

// Pushes changed values to voices that already sound. The group flags are copied and cleared
// before the walk, so that every voice of a changed group sees the change and not just the first
// one.
void cSoundSystem::RefreshVoices()
{
    m_GroupChanged.resize(m_Groups.size());
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        m_GroupChanged[i] = m_Groups[i].Changed ? 1 : 0;
        m_Groups[i].Changed = false;
    }
    for (tCountedRef<cSoundVoice>& entry : m_Voices)
    {
        cSoundVoice& v = *entry;
        if (v.m_DeviceVoice == nullptr)
            continue;
        // The cast turns a negative index into a huge one, so the single comparison below rejects
        // both kinds of bad index.
        const size_t groupIndex = size_t(v.m_Group.GetIndex());
        if (groupIndex >= m_Groups.size())
            continue;
        if (!v.m_ParametersChanged && m_GroupChanged[groupIndex] == 0)
            continue;
        v.m_ParametersChanged = false;
        const cVoiceValues values = ComputeVoiceValues(v, m_Groups[groupIndex], m_DistanceFactor);
        if (v.Is3D())
        {
            auto& positioned = static_cast<cSoundVoice3D&>(v);
            m_Device->Set3DParameters(v.m_DeviceVoice, values.Volume, v.m_LoopCount, values.Rate, v.m_Filters,
                                      &positioned.m_Position, &positioned.m_Velocity, values.MinDistance,
                                      values.MaxDistance);
        }
        else
            m_Device->SetParameters(v.m_DeviceVoice, values.Volume, v.m_LoopCount, values.Rate, v.m_Filters);
    }
}
