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

// The interpolator: a Kaiser-windowed sinc of kTaps frames (kHalf - 1 before the position's frame, kHalf from
// it on) at 256 phases, its cut a little under the source's Nyquist so that the images of a tone near the top
// of the band lie more than 40 dB down. Each phase sums to 1 << kTapBits, so a constant stays itself.
constexpr int32_t kTaps = 24;
constexpr int32_t kHalf = kTaps / 2;
constexpr int32_t kPhases = 256;
constexpr int32_t kTapBits = 14;

struct TapTable
{
    int16_t Taps[kPhases][kTaps];
    TapTable()
    {
        constexpr double kCut = 0.47; // of the source rate
        constexpr double kBeta = 5.0;
        auto bessel = [](double x) {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 40; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        for (int32_t p = 0; p < kPhases; ++p)
        {
            double weights[kTaps];
            double total = 0.0;
            for (int32_t j = 0; j < kTaps; ++j)
            {
                const double t = double(j - (kHalf - 1)) - double(p) / kPhases;
                const double x = 2.0 * kCut * t;
                const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
                const double r = t / kHalf;
                // Less its pedestal, so that it ends at 0 and the phase at a frame is symmetric about it.
                const double window =
                    (bessel(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) - 1.0) / (bessel(kBeta) - 1.0);
                weights[j] = sinc * window;
                total += weights[j];
            }
            // Rounded so that the row still sums to one exactly: what rounding leaves goes to the nearest tap.
            int32_t sum = 0;
            for (int32_t j = 0; j < kTaps; ++j)
                sum += Taps[p][j] = int16_t(std::lround(weights[j] / total * (1 << kTapBits)));
            const int32_t nearest = p < kPhases / 2 ? kHalf - 1 : kHalf;
            Taps[p][nearest] = int16_t(Taps[p][nearest] + ((1 << kTapBits) - sum));
        }
    }
};

const TapTable& Taps()
{
    static const TapTable table;
    return table;
}

const int16_t* TapsAt(const TapTable& table, uint32_t fraction) { return table.Taps[fraction >> 24]; }

// One channel of kTaps frames from first on (stride values apart) through the taps.
inline int32_t Interpolate(const int16_t* first, int32_t stride, const int16_t* taps)
{
    int32_t sum = 0;
    for (int32_t j = 0; j < kTaps; ++j)
        sum += first[j * stride] * taps[j];
    return std::clamp((sum + (1 << (kTapBits - 1))) >> kTapBits, -32768, 32767);
}

// A voice at exactly the output rate with no fraction: its frames are the output frames.
bool IsUnitStep(uint64_t step, uint32_t fraction) { return step == uint64_t(1) << 32 && fraction == 0; }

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
            // The last frames stay: the interpolation reaches back over them.
            const int64_t keep = std::min<int64_t>(BufferCount, kTaps);
            if (keep > 0)
            {
                std::copy_n(Buffer.begin() + (BufferCount - keep) * SourceChannels, keep * SourceChannels,
                            Buffer.begin());
                BufferStart += BufferCount - keep;
            }
            BufferCount = keep;
            Buffer.resize(size_t((kDecodeChunkFrames + kTaps) * SourceChannels));
            const size_t got = Source->Read(Buffer.data() + keep * SourceChannels, size_t(kDecodeChunkFrames));
            BufferCount += int64_t(got);
            if (int64_t(got) < kDecodeChunkFrames)
                SourceEnded = true;
        }
        if (i < BufferStart)
            return nullptr;
        return Buffer.data() + (i - BufferStart) * SourceChannels;
    }

    // A frame an interpolation reaches, or null outside the sound (a looping sound in memory goes round).
    const int16_t* TapFrame(int64_t i)
    {
        if (All == nullptr)
            return i >= 0 ? FrameAt(i) : nullptr;
        if (LoopsLeft != 1 && Frames > 0)
            i = (i % Frames + Frames) % Frames;
        return i >= 0 && i < Frames ? All + i * SourceChannels : nullptr;
    }

    // The output frame at the play position; false past the end of the sound.
    bool Take(int32_t& left, int32_t& right)
    {
        const int16_t* at = FrameAt(Index);
        if (at == nullptr && (!Wrap() || (at = FrameAt(Index)) == nullptr))
            return false;
        if (IsUnitStep(Step, Fraction))
        {
            left = at[0];
            right = SourceChannels == 2 ? at[1] : left;
            return true;
        }
        int16_t window[kTaps * 2] = {};
        // The latest frame first: reading it may move a decoding source's buffer, which keeps the earlier ones.
        for (int32_t j = kTaps - 1; j >= 0; --j)
            if (const int16_t* frame = TapFrame(Index - (kHalf - 1) + j))
                std::copy_n(frame, SourceChannels, window + j * SourceChannels);
        const int16_t* taps = TapsAt(Taps(), Fraction);
        left = Interpolate(window, SourceChannels, taps);
        right = SourceChannels == 2 ? Interpolate(window + 1, SourceChannels, taps) : left;
        return true;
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
// The run of a sound held in memory where every tap of every output frame lies inside the sound: no bounds,
// loops or filters to look at frame by frame.
template <int32_t SourceChannels, int32_t OutputChannels>
void MixInMemoryRun(const int16_t* frames, uint64_t& position, uint64_t step, int32_t gainLeft, int32_t gainRight,
                    int32_t* sum, size_t count)
{
    const TapTable& table = Taps();
    for (size_t f = 0; f < count; ++f)
    {
        const int16_t* first = frames + ((position >> 32) - (kHalf - 1)) * SourceChannels;
        const int16_t* taps = TapsAt(table, uint32_t(position));
        const int32_t left = Interpolate(first, SourceChannels, taps);
        const int32_t right = SourceChannels == 2 ? Interpolate(first + 1, SourceChannels, taps) : left;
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
// so there is nothing to interpolate.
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
    if (IsUnitStep(step, uint32_t(position)))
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
    const bool fast = voice.All != nullptr && !voice.Filter && voice.Step > 0;
    while (frames > 0)
    {
        if (fast)
        {
            // The run the fast loop can take: while every frame it reads lies inside the sound.
            const bool unit = IsUnitStep(voice.Step, voice.Fraction);
            const int64_t from = unit ? 0 : kHalf - 1;
            const int64_t to = unit ? voice.Frames : voice.Frames - kHalf; // the position stays below this
            if (voice.Index >= from && voice.Index < to)
            {
                const uint64_t position = (uint64_t(voice.Index) << 32) | voice.Fraction;
                const uint64_t room = ((uint64_t(to) << 32) - position - 1) / voice.Step + 1;
                const size_t run = size_t(std::min<uint64_t>(room, frames));
                uint64_t at = position;
                const int32_t l = voice.GainLeft, r = voice.GainRight;
                if (voice.SourceChannels == 1)
                    Channels == 1 ? MixInMemory<1, 1>(voice.All, at, voice.Step, l, r, sum, run)
                                  : MixInMemory<1, 2>(voice.All, at, voice.Step, l, r, sum, run);
                else
                    Channels == 1 ? MixInMemory<2, 1>(voice.All, at, voice.Step, l, r, sum, run)
                                  : MixInMemory<2, 2>(voice.All, at, voice.Step, l, r, sum, run);
                voice.Index = int64_t(at >> 32);
                voice.Fraction = uint32_t(at);
                sum += run * size_t(Channels);
                frames -= run;
                continue;
            }
        }
        // The frames near the ends of a play (and of a filtered or decoding voice) go the careful way.
        int32_t left = 0, right = 0;
        if (!voice.Take(left, right))
        {
            voice.Playing = false;
            return;
        }
        if (voice.Filter)
        {
            left = voice.FilterSample(0, left);
            right = voice.SourceChannels == 2 ? voice.FilterSample(1, right) : left;
        }
        if (Channels == 1)
            sum[0] += (((left + right) >> 1) * voice.GainLeft) >> 15;
        else
        {
            sum[0] += (left * voice.GainLeft) >> 15;
            sum[1] += (right * voice.GainRight) >> 15;
        }
        const uint64_t position = uint64_t(voice.Fraction) + voice.Step;
        voice.Index += int64_t(position >> 32);
        voice.Fraction = uint32_t(position);
        sum += size_t(Channels);
        --frames;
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
