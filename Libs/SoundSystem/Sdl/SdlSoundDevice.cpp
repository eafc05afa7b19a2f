#include "Libs/SoundSystem/Sdl/SdlSoundDevice.h"

#include "Platform/System/DebugOutput.h"

namespace
{
// SDL asks for blocks of a power of two frames: the largest within the frames given, kept to 256 .. 8192.
int32_t BlockWithin(int64_t frames)
{
    int32_t block = 256;
    while (block < 8192 && block * 2 <= frames)
        block *= 2;
    return block;
}
} // namespace

bool cSdlSoundDevice::OpenOutput(int32_t rate, int32_t channels, int32_t fragmentFrames, std::string& reason)
{
    m_OutputRate = rate;
    m_OutputChannels = channels;
    return OpenAtBlock(BlockWithin(fragmentFrames), reason);
}

bool cSdlSoundDevice::OpenAtBlock(int32_t block, std::string& reason)
{
    Platform::cSoundMixer* mixer = GetMixer();
    return m_Output.Open(m_OutputRate, m_OutputChannels, block,
                         [mixer](int16_t* frames, size_t count) { mixer->Mix(frames, count); }, reason);
}

void cSdlSoundDevice::SetLatency(int32_t milliseconds)
{
    cMixingSoundDevice::SetLatency(milliseconds);
    if (!m_Output.IsOpen())
        return;
    // The latency is what SDL holds: its block is sized from it (the mixer mixes at every pull).
    const int32_t block = BlockWithin(int64_t(m_OutputRate) * (milliseconds > 0 ? milliseconds : 0) / 1000);
    if (block == m_Output.GetBufferFrames())
        return;
    const int32_t previous = m_Output.GetBufferFrames();
    std::string reason;
    if (OpenAtBlock(block, reason))
        return;
    Platform::DebugOutput(("Sound: the output cannot take the latency's block: " + reason + "\n").c_str());
    if (!OpenAtBlock(previous, reason))
        Platform::DebugOutput(("Sound: the output cannot open again: " + reason + "\n").c_str());
}
