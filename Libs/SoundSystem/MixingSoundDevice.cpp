/*
 * Plays memory samples, streamed files and positioned samples as voices on one software mixer,
 * whose frames a subclass's output takes. Open makes the mixer before it starts the output, and
 * Close stops the output before it destroys the mixer. The play methods open a source, let Start
 * enter a silent voice in m_Live, and then have Push work out its volume and pan. Later changes to
 * a voice or to the listener update the stored values and go through Push again. The device owns
 * the voices; callers hold plain pointers and give them back through ReleaseVoice.
 */
#include "Libs/SoundSystem/MixingSoundDevice.h"

#include <algorithm>
#include <cmath>

#include "Libs/SoundSystem/SampleResource.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileSystem.h"

namespace
{
constexpr int32_t kVoiceSample = 0;
constexpr int32_t kVoiceStream = 1;
constexpr int32_t kVoicePositioned = 2;
constexpr uint32_t kListenerHandle = 1;
constexpr uint32_t kCaptureHandle = 1;
constexpr int32_t kMaxOutputRate = 384000;
// The frames of a memory sample's wave image; null when it is not loaded or no wave image.
std::unique_ptr<Platform::SoundSource> OpenMemorySample(cSampleData* data)
{
    // The cast gives null for null data as well as for another kind of sample, so one test covers
    // both.
    auto* sample = dynamic_cast<cMemorySample*>(data);
    if (sample == nullptr || !sample->IsLoaded())
        return nullptr;
    Platform::PcmSound sound;
    std::string error;
    if (!Platform::ParseWav(sample->GetData(), sample->GetSize(), sound, error))
        return nullptr;
    return Platform::MakePcmSource(sound);
}
} // namespace

// The device's record of one voice. Volume keeps the level asked for, apart from Mix.Volume, which
// Push recomputes; a moving listener therefore starts from the full level each time instead of
// fading an already faded one.
struct cDeviceVoice
{
    int32_t Kind = kVoiceSample;
    Platform::cSoundMixer::VoiceId Id = 0;
    Platform::MixParameters Mix;
    float Volume = 1.0f;
    tVec3 Position;
    float MinDistance = 0.0f;
    float MaxDistance = 0.0f;
};

cMixingSoundDevice::cMixingSoundDevice() = default;

cMixingSoundDevice::~cMixingSoundDevice()
{
    // Only the voices are freed here. CloseOutput is pure virtual in this class and the subclass
    // part is already destroyed, so an output that still pulls from the mixer must have been
    // stopped earlier.
    for (cDeviceVoice* voice : m_Live)
        delete voice;
    m_Live.clear();
}

bool cMixingSoundDevice::Open(const cString& redistFolder, int32_t frequency, int32_t bits, int32_t channels)
{
    Close();
    m_RedistFolder = cString(Platform::GetCurrentDirectory().c_str()) + "/" + redistFolder;
    if (frequency < 1 || frequency > kMaxOutputRate || (bits != 8 && bits != 16) || (channels != 1 && channels != 2))
    {
        // With both lists empty, SelectProvider refuses every index and StartCapture finds no
        // capture filter.
        m_ProviderNames.SetCount(0);
        m_FilterNames.SetCount(0);
        return false;
    }
    // The mix is 16-bit whatever the bits asked; the output converts where it must.
    m_Mixer = std::make_unique<Platform::cSoundMixer>(frequency, channels);
    std::string reason;
    // The mixer must exist by now, as the output may pull from it at once. The fragment is passed
    // in whole frames: 44100 Hz at 25 ms gives 1102, the half frame dropped.
    if (!OpenOutput(frequency, channels, frequency * m_FragmentMs / 1000, reason))
    {
        Platform::DebugOutput(("Sound: the output cannot open: " + reason + "\n").c_str());
        m_Mixer.reset();
        m_ProviderNames.SetCount(0);
        m_FilterNames.SetCount(0);
        return false;
    }
    m_Rate = frequency;
    m_Channels = channels;
    m_ProviderNames.Add(cString("Miles Fast 2D Positional Audio"));
    m_FilterNames.Add(cString(kCaptureFilterName));
    m_FilterNames.Add(cString(kBandPassFilterName));
    return true;
}

void cMixingSoundDevice::Close()
{
    if (m_Mixer == nullptr)
        return;
    // Stopped first, because the output reads the mixer that is destroyed below.
    CloseOutput();
    // Pointers that callers still hold to these voices are dangling from here on.
    for (cDeviceVoice* voice : m_Live)
        delete voice;
    m_Live.clear();
    m_Mixer->StopCapture();
    m_Mixer.reset();
    m_Provider = -1;
    m_Listener = 0;
}

bool cMixingSoundDevice::SelectProvider(int32_t index)
{
    if (index < 0 || index >= m_ProviderNames.GetCount())
        return false;
    m_Provider = index;
    return true;
}

uint32_t cMixingSoundDevice::OpenListener()
{
    // Handle 0 means no listener; SetListener ignores it, so a provider has to be selected before
    // positions have any effect.
    if (m_Provider < 0)
        return 0;
    m_Listener = kListenerHandle;
    return m_Listener;
}

void cMixingSoundDevice::CloseListener(uint32_t listener)
{
    if (listener == m_Listener)
        m_Listener = 0;
}

void cMixingSoundDevice::SetMasterVolume(float volume)
{
    if (m_Mixer != nullptr)
        m_Mixer->SetMasterVolume(volume);
}

void cMixingSoundDevice::ApplyFilters(cDeviceVoice& voice, const tVoiceFilterList* filters)
{
    // Cleared first, so a null or empty list turns the band-pass off.
    voice.Mix.BandPass = false;
    if (filters == nullptr)
        return;
    // Every setting goes to the one filter stage: the last one stays.
    for (const cVoiceFilterSetting* setting : *filters)
    {
        if (setting == nullptr || !m_FilterNames.IsValidIndex(setting->FilterIndex))
            continue;
        const bool bandPass = m_FilterNames[setting->FilterIndex] == cString(kBandPassFilterName);
        // A later entry overrides an earlier one even when it is no band-pass: a band-pass of kind
        // 0 followed by the capture filter leaves this false. Entries skipped above change
        // nothing.
        voice.Mix.BandPass = bandPass && setting->Kind == 0;
        voice.Mix.Centre = setting->Centre;
        voice.Mix.Width = setting->Width;
    }
}

void cMixingSoundDevice::Push(cDeviceVoice& voice)
{
    if (voice.Kind == kVoicePositioned)
    {
        const float dx = voice.Position.x - m_ListenerPosition.x;
        const float dy = voice.Position.y - m_ListenerPosition.y;
        const float dz = voice.Position.z - m_ListenerPosition.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        float gain = 0.0f;
        float pan = 0.0f;
        // With a minimum of 10 and a maximum of 100, the gain is 1 at distance 5, 0.25 at 40 and 0
        // at 101. A NaN distance fails the comparison, so that voice is silent.
        if (distance <= voice.MaxDistance)
        {
            gain = distance <= voice.MinDistance ? 1.0f : voice.MinDistance / distance;
            // The direction to the voice, made unit length and projected on the listener's right:
            // 3 to the right and 4 ahead gives 3 / 5 = 0.6. At distance 0 there is no direction
            // and the pan stays in the middle.
            if (distance > 0.0f)
                pan = (dx * m_ListenerRight.x + dy * m_ListenerRight.y + dz * m_ListenerRight.z) / distance;
        }
        // The level is capped at 1 before the gain is applied, so a louder request cannot make a
        // voice carry further.
        voice.Mix.Volume = std::min(voice.Volume, 1.0f) * gain;
        voice.Mix.Pan = std::isfinite(pan) ? pan : 0.0f;
    }
    else
    {
        voice.Mix.Volume = std::min(voice.Volume, 1.0f);
        voice.Mix.Pan = 0.0f;
    }
    m_Mixer->Set(voice.Id, voice.Mix);
}

cDeviceVoice* cMixingSoundDevice::Start(int32_t kind, std::unique_ptr<Platform::SoundSource> source, int64_t startMs,
                                        float volume, int32_t loops, int32_t rate, const tVoiceFilterList* filters)
{
    if (m_Mixer == nullptr || source == nullptr)
        return nullptr;
    auto* voice = new cDeviceVoice();
    voice->Kind = kind;
    voice->Volume = volume;
    voice->Mix.Loops = loops;
    voice->Mix.Rate = rate;
    // Silent until the caller's Push: the output may mix this voice before its real volume and pan
    // are known.
    voice->Mix.Volume = 0.0f;
    ApplyFilters(*voice, filters);
    // Counted in the source's own rate, not the output's: 500 ms of a 22050 Hz source is frame
    // 11025. A negative start means the beginning.
    const int64_t startFrame = startMs > 0 ? startMs * source->GetRate() / 1000 : 0;
    voice->Id = m_Mixer->Start(std::move(source), startFrame, voice->Mix);
    // Id 0 means the mixer did not take the voice; it is deleted before it ever enters m_Live.
    if (voice->Id == 0)
    {
        delete voice;
        return nullptr;
    }
    m_Live.push_back(voice);
    return voice;
}

cDeviceVoice* cMixingSoundDevice::PlaySample(cSampleData* data, int64_t startMs, float volume, int32_t loops,
                                             int32_t rate, const tVoiceFilterList* filters)
{
    std::unique_ptr<Platform::SoundSource> source = OpenMemorySample(data);
    if (m_Mixer == nullptr || source == nullptr)
        return nullptr;
    cDeviceVoice* voice = Start(kVoiceSample, std::move(source), startMs, volume, loops, rate, filters);
    if (voice != nullptr)
        Push(*voice);
    return voice;
}

cDeviceVoice* cMixingSoundDevice::PlayStream(const cString& fileName, int64_t startMs, float volume, int32_t loops,
                                             int32_t rate, const tVoiceFilterList* filters)
{
    if (m_Mixer == nullptr)
        return nullptr;
    Platform::SoundFileStatus status = Platform::SoundFileStatus::Missing;
    std::string error;
    std::unique_ptr<Platform::SoundSource> source = Platform::OpenSoundFile(fileName.GetText(), status, error);
    if (source == nullptr)
    {
        const std::string name = fileName.GetText();
        // The status only chooses the message; the caller gets null either way.
        const std::string text = status == Platform::SoundFileStatus::Missing
                                     ? "Sample file not found (" + name + ")"
                                     : "Failed to open streaming sample(" + name + ")! Probably caused by wrong format.";
        Platform::DebugOutput((text + "\n").c_str());
        return nullptr;
    }
    cDeviceVoice* voice = Start(kVoiceStream, std::move(source), startMs, volume, loops, rate, filters);
    if (voice != nullptr)
        Push(*voice);
    return voice;
}

cDeviceVoice* cMixingSoundDevice::Play3DSample(cSampleData* data, int64_t startMs, float volume, int32_t loops,
                                               int32_t rate, const tVoiceFilterList* filters, const tVec3* position,
                                               const tVec3* velocity, float minDistance, float maxDistance)
{
    // A finite positioned sample starts at its beginning or not at all.
    if (startMs != 0 && loops != 0)
        return nullptr;
    if (m_Provider < 0)
        return nullptr;
    std::unique_ptr<Platform::SoundSource> source = OpenMemorySample(data);
    if (m_Mixer == nullptr || source == nullptr)
        return nullptr;
    // With loops 0 a nonzero startMs passes the check above, and the voice still starts at 0.
    // Filters are not used for positioned voices, neither here nor in Set3DParameters.
    cDeviceVoice* voice = Start(kVoicePositioned, std::move(source), 0, volume, loops, rate, nullptr);
    if (voice == nullptr)
        return nullptr;
    // Fills in the position and distances and makes the first Push, before which the voice is
    // silent.
    Set3DParameters(voice, volume, loops, rate, filters, position, velocity, minDistance, maxDistance);
    return voice;
}

void cMixingSoundDevice::Set3DParameters(cDeviceVoice* voice, float volume, int32_t loops, int32_t rate,
                                         const tVoiceFilterList*, const tVec3* position, const tVec3*,
                                         float minDistance, float maxDistance)
{
    if (voice == nullptr || m_Mixer == nullptr)
        return;
    voice->Volume = volume;
    voice->Mix.Loops = loops;
    // Rate 0 keeps the present rate, just as a null position keeps the present position.
    if (rate != 0)
        voice->Mix.Rate = rate;
    if (position != nullptr)
        voice->Position = *position;
    voice->MinDistance = minDistance;
    voice->MaxDistance = maxDistance;
    Push(*voice);
}

void cMixingSoundDevice::SetParameters(cDeviceVoice* voice, float volume, int32_t loops, int32_t rate,
                                       const tVoiceFilterList* filters)
{
    // A positioned voice is left as it is; Set3DParameters changes it together with its distances.
    if (voice == nullptr || m_Mixer == nullptr || voice->Kind == kVoicePositioned)
        return;
    voice->Volume = volume;
    voice->Mix.Loops = loops;
    if (rate != 0)
        voice->Mix.Rate = rate;
    // The list replaces the earlier one as a whole: null here turns off a band-pass given at the
    // start.
    ApplyFilters(*voice, filters);
    Push(*voice);
}

void cMixingSoundDevice::ReleaseVoice(cDeviceVoice* voice)
{
    if (voice == nullptr)
        return;
    // Looked up by address before anything in it is read, because Close may already have deleted
    // the voice.
    const auto found = std::find(m_Live.begin(), m_Live.end(), voice);
    if (found == m_Live.end())
        return;
    m_Live.erase(found);
    // The mixer may be gone while the voice is not null, but when present it must drop the Id
    // before the record that holds it is deleted.
    if (m_Mixer != nullptr)
        m_Mixer->Stop(voice->Id);
    delete voice;
}

void cMixingSoundDevice::SetListener(uint32_t listener, const tMatrix4& transform, const tVec3&)
{
    if (listener == 0 || listener != m_Listener || m_Mixer == nullptr)
        return;
    // The translation is in elements 12 to 14 and the right axis in 0 to 2.
    m_ListenerPosition = tVec3(transform.m[12], transform.m[13], transform.m[14]);
    const float length =
        std::sqrt(transform.m[0] * transform.m[0] + transform.m[1] * transform.m[1] + transform.m[2] * transform.m[2]);
    // Normalized so that a scaled matrix does not widen the pan: (2, 0, 0) becomes (1, 0, 0). An
    // axis of zero or non-finite length falls back to x.
    m_ListenerRight = length > 0.0f && std::isfinite(length)
                          ? tVec3(transform.m[0] / length, transform.m[1] / length, transform.m[2] / length)
                          : tVec3(1.0f, 0.0f, 0.0f);
    // Gain and pan of positioned voices depend on the listener, so they are recomputed now; the
    // other kinds do not use it.
    for (cDeviceVoice* voice : m_Live)
        if (voice->Kind == kVoicePositioned)
            Push(*voice);
}

void cMixingSoundDevice::SetLatency(int32_t milliseconds)
{
    // Rounded down to whole fragments and held between 0 and m_Fragments: with 8 fragments of 25
    // ms, 60 gives 2 (50 ms) and 1000 gives 8 (200 ms).
    m_FragmentsAhead = std::min(m_Fragments, milliseconds / m_FragmentMs);
    if (m_FragmentsAhead < 0)
        m_FragmentsAhead = 0;
}

uint32_t cMixingSoundDevice::StartCapture(const cString& fileName, const tDeviceVoiceList&)
{
    bool hasCapture = false;
    for (const cString& name : m_FilterNames)
        hasCapture |= name == cString(kCaptureFilterName);
    if (!hasCapture || m_Mixer == nullptr)
        return 0;
    // The capture stage sits on the whole output: every voice reaches it.
    return m_Mixer->StartCapture(fileName.GetText()) ? kCaptureHandle : 0;
}

bool cMixingSoundDevice::StopCapture(uint32_t capture, const tDeviceVoiceList&)
{
    // Having nothing to stop counts as success; false is kept for a capture that failed to finish.
    if (capture == 0 || m_Mixer == nullptr)
        return true;
    if (m_Mixer->StopCapture())
        return true;
    Platform::DebugOutput("Sound: the capture could not be written whole\n");
    return false;
}

bool cMixingSoundDevice::IsVoiceSounding(const cDeviceVoice* voice) const
{
    // Reads the voice's Id, so the pointer must still be a live voice; false also when the device
    // is closed.
    return voice != nullptr && m_Mixer != nullptr && m_Mixer->IsPlaying(voice->Id);
}
