/*
 * Computes how many frames are due at a clock position and pulls them in blocks from the base
 * class's mixer, without sending them to an output. AdvanceClock and Update each move m_ClockMs
 * and then call MixUpTo, which brings m_MixedFrames level with it. OpenOutput sets the starting
 * point from which elapsed time and frames are measured.
 */
#include "Libs/SoundSystem/HeadlessSoundDevice.h"

#include <algorithm>
#include <chrono>

namespace
{
int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool cHeadlessSoundDevice::OpenOutput(int32_t, int32_t, int32_t, std::string&)
{
    m_OpenedAtMs = m_ClockMs;
    m_MixedFrames = 0;
    m_RealStartMs = m_RealTime ? SteadyMs() : -1;
    return true;
}

void cHeadlessSoundDevice::CloseOutput()
{
}

void cHeadlessSoundDevice::SetWorkerCycle(void (*cycle)(void* context), void* context)
{
    m_Cycle = cycle;
    m_CycleContext = context;
}

void cHeadlessSoundDevice::KeepOutput(bool keep)
{
    m_Keep = keep;
}

void cHeadlessSoundDevice::MixUpTo(int64_t clockMs)
{
    Platform::cSoundMixer* mixer = GetMixer();
    if (mixer == nullptr)
        return;
    // Counted from the opening rather than per step, so rounding does not build up: at 22050 Hz,
    // 1000 steps of 1 ms give 22050 frames, not 1000 times 22.
    const int64_t due = (clockMs - m_OpenedAtMs) * mixer->GetRate() / 1000;
    const size_t channels = size_t(mixer->GetChannels());
    while (m_MixedFrames < due)
    {
        const size_t frames = size_t(std::min<int64_t>(due - m_MixedFrames, 4096));
        m_Block.resize(frames * channels);
        mixer->Mix(m_Block.data(), frames);
        if (m_Keep)
            m_Output.insert(m_Output.end(), m_Block.begin(), m_Block.end());
        m_MixedFrames += int64_t(frames);
    }
}

void cHeadlessSoundDevice::AdvanceClock(int64_t milliseconds)
{
    int64_t left = milliseconds > 0 ? milliseconds : 0;
    while (left > 0)
    {
        // Up to the next 50 ms mark, where the worker cycle runs.
        const int64_t toMark = kWorkerCycleMs - (m_ClockMs % kWorkerCycleMs);
        // From 120 ms, advancing by 100 takes steps of 30, 50 and 20, with cycles at 150 and 200.
        const int64_t step = std::min(left, toMark);
        m_ClockMs += step;
        left -= step;
        // Mixed before the cycle runs, so what the cycle changes is heard only from the mark on.
        MixUpTo(m_ClockMs);
        if (m_ClockMs % kWorkerCycleMs == 0 && m_Cycle != nullptr)
            m_Cycle(m_CycleContext);
    }
}

void cHeadlessSoundDevice::Update()
{
    if (!m_RealTime || m_RealStartMs < 0)
        return;
    m_ClockMs = m_OpenedAtMs + (SteadyMs() - m_RealStartMs);
    MixUpTo(m_ClockMs);
}
