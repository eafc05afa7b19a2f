#include "Platform/Audio/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform
{
namespace
{
// Frames a decoding source is read ahead by.
constexpr int64_t kDecodeChunkFrames = 1024;
constexpr int32_t kGainOne = 32768;
// Rates beyond this many times the output rate are taken as this (a voice skipping whole seconds a frame
// sounds like nothing anyway).
constexpr uint64_t kMaxStepRatio = 64;

int32_t ToGain(float gain)
{
    if (!(gain > 0.0f))
        return 0;
    if (gain >= 1.0f)
        return kGainOne;
    return int32_t(gain * float(kGainOne) + 0.5f);
}
} // namespace

struct cSoundMixer::Voice
{
    VoiceId Id = 0;
    std::unique_ptr<SoundSource> Source;
    const int16_t* All = nullptr; // the whole sound, when it is in memory
    int64_t Frames = -1;          // known length of a sound in memory
    int32_t SourceChannels = 1;
    MixParameters Parameters;
    int32_t CurrentRate = 0;
    int32_t LoopsLeft = 1; // 0: without end
    uint64_t Step = 0;     // source frames per output frame, 32.32 fixed point
    int64_t Index = 0;
    uint32_t Fraction = 0;
    bool Playing = true;
    int32_t GainLeft = kGainOne;
    int32_t GainRight = kGainOne;

    // A decoding source's frames around the play position.
    std::vector<int16_t> Buffer;
    int64_t BufferStart = 0;
    int64_t BufferCount = 0;
    bool SourceEnded = false;

    // Band-pass (a biquad at the output rate), per channel.
    bool Filter = false;
    float B0 = 0, B2 = 0, A1 = 0, A2 = 0;
    float X1[2] = {}, X2[2] = {}, Y1[2] = {}, Y2[2] = {};

    // The frame at i, or null past the end of the sound.
    const int16_t* FrameAt(int64_t i)
    {
        if (All != nullptr)
            return i < Frames ? All + i * SourceChannels : nullptr;
        while (i >= BufferStart + BufferCount)
        {
            if (SourceEnded)
                return nullptr;
            // The last frame stays: it is the left side of the next interpolation.
            const int64_t keep = BufferCount > 0 ? 1 : 0;
            if (keep)
            {
                std::copy_n(Buffer.begin() + (BufferCount - 1) * SourceChannels, SourceChannels, Buffer.begin());
                BufferStart += BufferCount - 1;
            }
            BufferCount = keep;
            Buffer.resize(size_t((kDecodeChunkFrames + 1) * SourceChannels));
            const size_t got = Source->Read(Buffer.data() + keep * SourceChannels, size_t(kDecodeChunkFrames));
            BufferCount += int64_t(got);
            if (int64_t(got) < kDecodeChunkFrames)
                SourceEnded = true;
        }
        if (i < BufferStart)
            return nullptr;
        return Buffer.data() + (i - BufferStart) * SourceChannels;
    }

    // At the end of one play: back to the start when loops are left.
    bool Wrap()
    {
        if (LoopsLeft == 1)
            return false;
        if (All != nullptr)
        {
            if (Frames <= 0)
                return false;
            Index %= Frames;
        }
        else
        {
            const int64_t played = BufferStart + BufferCount;
            if (played <= 0 || !Source->Seek(0))
                return false;
            Index = played > 0 ? Index % played : 0;
            BufferStart = 0;
            BufferCount = 0;
            SourceEnded = false;
            // Skip to the position inside the new play.
            if (Index > 0 && !Source->Seek(Index))
                return false;
            BufferStart = Index;
        }
        if (LoopsLeft > 1)
            --LoopsLeft;
        return true;
    }

    void Apply(const MixParameters& parameters, int32_t outputRate, int32_t outputChannels, float master)
    {
        Parameters = parameters;
        if (parameters.Rate > 0)
            CurrentRate = parameters.Rate;
        uint64_t step = (uint64_t(CurrentRate) << 32) / uint64_t(outputRate);
        Step = std::min(step, kMaxStepRatio << 32);
        const float volume = std::clamp(parameters.Volume, 0.0f, 1.0f) * master;
        const float pan = std::isfinite(parameters.Pan) ? std::clamp(parameters.Pan, -1.0f, 1.0f) : 0.0f;
        if (outputChannels == 1)
            GainLeft = GainRight = ToGain(volume);
        else
        {
            GainLeft = ToGain(volume * std::min(1.0f, 1.0f - pan));
            GainRight = ToGain(volume * std::min(1.0f, 1.0f + pan));
        }
        const float nyquist = float(outputRate) * 0.5f;
        const bool wasFiltering = Filter;
        Filter = parameters.BandPass && parameters.Centre > 0.0f && parameters.Centre < nyquist &&
                 parameters.Width > 0.0f && std::isfinite(parameters.Width);
        if (Filter)
        {
            const double w0 = 2.0 * std::numbers::pi * double(parameters.Centre) / double(outputRate);
            const double q = double(parameters.Centre) / double(parameters.Width);
            const double alpha = std::sin(w0) / (2.0 * q);
            const double a0 = 1.0 + alpha;
            B0 = float(alpha / a0);
            B2 = float(-alpha / a0);
            A1 = float(-2.0 * std::cos(w0) / a0);
            A2 = float((1.0 - alpha) / a0);
            if (!wasFiltering)
                for (int c = 0; c < 2; ++c)
                    X1[c] = X2[c] = Y1[c] = Y2[c] = 0.0f;
        }
    }

    int32_t FilterSample(int32_t channel, int32_t sample)
    {
        const float x = float(sample);
        const float y = B0 * x + B2 * X2[channel] - A1 * Y1[channel] - A2 * Y2[channel];
        X2[channel] = X1[channel];
        X1[channel] = x;
        Y2[channel] = Y1[channel];
        Y1[channel] = y;
        return int32_t(std::clamp(y, -32768.0f, 32767.0f));
    }
};

cSoundMixer::cSoundMixer(int32_t rate, int32_t channels)
    : Rate(rate > 0 ? rate : 1), Channels(channels == 1 ? 1 : 2)
{
}

cSoundMixer::~cSoundMixer()
{
    StopCapture();
}

cSoundMixer::VoiceId cSoundMixer::Start(std::unique_ptr<SoundSource> source, int64_t startFrame,
                                        const MixParameters& parameters)
{
    if (source == nullptr || source->GetRate() <= 0 || source->GetChannels() < 1 || source->GetChannels() > 2)
        return 0;
    auto voice = std::make_unique<Voice>();
    voice->All = source->GetAllFrames();
    voice->Frames = voice->All != nullptr ? source->GetFrames() : -1;
    voice->SourceChannels = source->GetChannels();
    voice->CurrentRate = source->GetRate();
    voice->LoopsLeft = std::max(parameters.Loops, 0);
    if (startFrame < 0)
        startFrame = 0;
    if (voice->All != nullptr)
        voice->Index = voice->Frames > 0 ? startFrame % voice->Frames : 0;
    else if (startFrame > 0)
    {
        const int64_t known = source->GetFrames();
        const int64_t frame = known > 0 ? startFrame % known : startFrame;
        if (!source->Seek(frame))
            return 0;
        voice->Index = voice->BufferStart = frame;
    }
    voice->Source = std::move(source);
    std::lock_guard<std::mutex> hold(Lock);
    voice->Apply(parameters, Rate, Channels, MasterVolume);
    voice->Id = ++LastId;
    if (voice->Id == 0)
        voice->Id = ++LastId;
    const VoiceId id = voice->Id;
    Voices.push_back(std::move(voice));
    return id;
}

void cSoundMixer::Set(VoiceId id, const MixParameters& parameters)
{
    std::lock_guard<std::mutex> hold(Lock);
    for (auto& voice : Voices)
        if (voice->Id == id)
        {
            // A new loop count counts from the play in progress.
            if (parameters.Loops != voice->Parameters.Loops)
                voice->LoopsLeft = std::max(parameters.Loops, 0);
            voice->Apply(parameters, Rate, Channels, MasterVolume);
        }
}

void cSoundMixer::Stop(VoiceId id)
{
    std::unique_ptr<Voice> gone;
    {
        std::lock_guard<std::mutex> hold(Lock);
        for (size_t i = 0; i < Voices.size(); ++i)
            if (Voices[i]->Id == id)
            {
                gone = std::move(Voices[i]);
                Voices.erase(Voices.begin() + std::ptrdiff_t(i));
                break;
            }
    }
    // The source (a decoder, a file) is closed outside the lock.
}

bool cSoundMixer::IsPlaying(VoiceId id) const
{
    std::lock_guard<std::mutex> hold(Lock);
    for (const auto& voice : Voices)
        if (voice->Id == id)
            return voice->Playing;
    return false;
}

size_t cSoundMixer::GetVoiceCount() const
{
    std::lock_guard<std::mutex> hold(Lock);
    return Voices.size();
}

void cSoundMixer::SetMasterVolume(float volume)
{
    std::lock_guard<std::mutex> hold(Lock);
    MasterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    for (auto& voice : Voices)
        voice->Apply(voice->Parameters, Rate, Channels, MasterVolume);
}

namespace
{
// The run of a sound held in memory, where both frames of every interpolation lie inside the sound: no
// bounds, loops or filters to look at frame by frame.
template <int32_t SourceChannels, int32_t OutputChannels>
void MixInMemoryRun(const int16_t* frames, uint64_t& position, uint64_t step, int32_t gainLeft, int32_t gainRight,
                    int32_t* sum, size_t count)
{
    for (size_t f = 0; f < count; ++f)
    {
        const int16_t* first = frames + (position >> 32) * SourceChannels;
        const int32_t t = int32_t((position >> 17) & 0x7fff);
        const int32_t left = first[0] + (((first[SourceChannels] - first[0]) * t) >> 15);
        const int32_t right =
            SourceChannels == 2 ? first[1] + (((first[SourceChannels + 1] - first[1]) * t) >> 15) : left;
        if constexpr (OutputChannels == 1)
            sum[f] += (((left + right) >> 1) * gainLeft) >> 15;
        else
        {
            sum[2 * f] += (left * gainLeft) >> 15;
            sum[2 * f + 1] += (right * gainRight) >> 15;
        }
        position += step;
    }
}

// The same run of a voice at exactly the output rate with no fraction: every output frame is a source frame,
// which the interpolation above would give unchanged (its weight is 0), so there is nothing to interpolate.
template <int32_t SourceChannels, int32_t OutputChannels>
void MixInMemoryUnitRun(const int16_t* frames, int32_t gainLeft, int32_t gainRight, int32_t* sum, size_t count)
{
    for (size_t f = 0; f < count; ++f)
    {
        const int32_t left = frames[f * SourceChannels];
        const int32_t right = SourceChannels == 2 ? frames[f * SourceChannels + 1] : left;
        if constexpr (OutputChannels == 1)
            sum[f] += (((left + right) >> 1) * gainLeft) >> 15;
        else
        {
            sum[2 * f] += (left * gainLeft) >> 15;
            sum[2 * f + 1] += (right * gainRight) >> 15;
        }
    }
}

template <int32_t SourceChannels, int32_t OutputChannels>
void MixInMemory(const int16_t* frames, uint64_t& position, uint64_t step, int32_t gainLeft, int32_t gainRight,
                 int32_t* sum, size_t count)
{
    if (step == uint64_t(1) << 32 && uint32_t(position) == 0)
    {
        MixInMemoryUnitRun<SourceChannels, OutputChannels>(frames + (position >> 32) * SourceChannels, gainLeft,
                                                           gainRight, sum, count);
        position += uint64_t(count) << 32;
        return;
    }
    MixInMemoryRun<SourceChannels, OutputChannels>(frames, position, step, gainLeft, gainRight, sum, count);
}
} // namespace

void cSoundMixer::MixVoice(Voice& voice, size_t frames)
{
    int32_t* sum = Sum.data();
    // The run that the fast loop can take: until the second frame of an interpolation would pass the end.
    if (voice.All != nullptr && !voice.Filter && voice.Frames > 1 && voice.Step > 0)
    {
        size_t done = 0;
        while (done < frames && voice.Index < voice.Frames - 1)
        {
            const uint64_t position = (uint64_t(voice.Index) << 32) | voice.Fraction;
            const uint64_t last = uint64_t(voice.Frames - 1) << 32; // position must stay below this
            const uint64_t room = (last - position - 1) / voice.Step + 1;
            const size_t run = size_t(std::min<uint64_t>(room, frames - done));
            uint64_t at = position;
            int32_t* out = sum + done * size_t(Channels);
            if (voice.SourceChannels == 1)
                Channels == 1 ? MixInMemory<1, 1>(voice.All, at, voice.Step, voice.GainLeft, voice.GainRight, out, run)
                              : MixInMemory<1, 2>(voice.All, at, voice.Step, voice.GainLeft, voice.GainRight, out, run);
            else
                Channels == 1 ? MixInMemory<2, 1>(voice.All, at, voice.Step, voice.GainLeft, voice.GainRight, out, run)
                              : MixInMemory<2, 2>(voice.All, at, voice.Step, voice.GainLeft, voice.GainRight, out, run);
            voice.Index = int64_t(at >> 32);
            voice.Fraction = uint32_t(at);
            done += run;
        }
        // The frames at the end of a play (and after it) go the careful way.
        sum += done * size_t(Channels);
        frames -= done;
        if (frames == 0)
            return;
    }
    const int32_t gainLeft = voice.GainLeft;
    const int32_t gainRight = voice.GainRight;
    const bool stereoSource = voice.SourceChannels == 2;
    for (size_t f = 0; f < frames; ++f)
    {
        const int16_t* first = voice.FrameAt(voice.Index);
        if (first == nullptr)
        {
            if (!voice.Wrap() || (first = voice.FrameAt(voice.Index)) == nullptr)
            {
                voice.Playing = false;
                return;
            }
        }
        const int16_t* second = voice.FrameAt(voice.Index + 1);
        if (second == nullptr)
            second = first;
        // Linear interpolation on 15 bits of the fraction, so that a full swing times it fits 32 bits.
        const int32_t t = int32_t(voice.Fraction >> 17);
        int32_t left = first[0] + (((second[0] - first[0]) * t) >> 15);
        int32_t right = stereoSource ? first[1] + (((second[1] - first[1]) * t) >> 15) : left;
        if (voice.Filter)
        {
            left = voice.FilterSample(0, left);
            right = stereoSource ? voice.FilterSample(1, right) : left;
        }
        if (Channels == 1)
            sum[f] += (((left + right) >> 1) * gainLeft) >> 15;
        else
        {
            sum[2 * f] += (left * gainLeft) >> 15;
            sum[2 * f + 1] += (right * gainRight) >> 15;
        }
        const uint64_t position = uint64_t(voice.Fraction) + voice.Step;
        voice.Index += int64_t(position >> 32);
        voice.Fraction = uint32_t(position);
    }
}

void cSoundMixer::Mix(int16_t* output, size_t frames)
{
    std::lock_guard<std::mutex> hold(Lock);
    const size_t values = frames * size_t(Channels);
    Sum.assign(values, 0);
    for (auto& voice : Voices)
        if (voice->Playing)
            MixVoice(*voice, frames);
    for (size_t i = 0; i < values; ++i)
        output[i] = int16_t(std::clamp(Sum[i], -32768, 32767));
    if (Capture.IsOpen())
        Capture.Write(output, frames);
}

bool cSoundMixer::StartCapture(std::string_view path)
{
    std::lock_guard<std::mutex> hold(Lock);
    return Capture.Open(path, Rate, Channels);
}

bool cSoundMixer::StopCapture()
{
    std::lock_guard<std::mutex> hold(Lock);
    return Capture.Close();
}

bool cSoundMixer::IsCapturing() const
{
    std::lock_guard<std::mutex> hold(Lock);
    return Capture.IsOpen();
}
} // namespace Platform
