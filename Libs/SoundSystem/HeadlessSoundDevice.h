// cHeadlessSoundDevice: the mixing device without an audio output. Driven (the default), its clock moves
// only by AdvanceClock, which mixes that much output and runs the sound system's worker cycle once per
// 50 ms of it: tests and tools run sound faster than real time and exactly repeatably. In real time (the
// program's "-sound headless") the worker thread's Update mixes up to the steady clock instead. It can keep
// what it mixed for tests to read.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/SoundSystem/MixingSoundDevice.h"

class cHeadlessSoundDevice final : public cMixingSoundDevice, public cSoundDevice::cDrivenClock
{
public:
    static constexpr int64_t kWorkerCycleMs = 50;

    explicit cHeadlessSoundDevice(bool realTime = false) : m_RealTime(realTime) {}

    // Mixes milliseconds of output and runs a worker cycle at every 50 ms passed.
    void AdvanceClock(int64_t milliseconds);
    int64_t GetClockMs() const override { return m_ClockMs; }
    void SetWorkerCycle(void (*cycle)(void* context), void* context) override;
    cSoundDevice::cDrivenClock* GetDrivenClock() override { return m_RealTime ? nullptr : this; }
    void Update() override;

    // Keeps every mixed frame from now on (interleaved); off by default (a long run would grow without end).
    void KeepOutput(bool keep);
    const std::vector<int16_t>& GetOutput() const { return m_Output; }
    void ClearOutput() { m_Output.clear(); }
    int64_t GetMixedFrames() const { return m_MixedFrames; }

protected:
    bool OpenOutput(int32_t rate, int32_t channels, int32_t fragmentFrames, std::string& reason) override;
    void CloseOutput() override;

private:
    void MixUpTo(int64_t clockMs);

    bool m_RealTime;
    bool m_Keep = false;
    int64_t m_ClockMs = 0;
    int64_t m_OpenedAtMs = 0;
    int64_t m_MixedFrames = 0;
    int64_t m_RealStartMs = -1;
    void (*m_Cycle)(void*) = nullptr;
    void* m_CycleContext = nullptr;
    std::vector<int16_t> m_Output;
    std::vector<int16_t> m_Block;
};
