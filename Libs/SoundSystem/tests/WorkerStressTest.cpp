// The worker thread pushes parameters while the main thread writes them: every write takes the sound lock,
// so a ThreadSanitizer build (scripts/test.sh --tsan) finds no race here.
#include <gtest/gtest.h>

#include <chrono>

#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
class WorkerStressTest : public cSoundTest
{
    bool StartsSound() const override { return false; }
};

TEST_F(WorkerStressTest, MainThreadWritesRaceWithNothingOnTheWorker)
{
    WriteTone("tone.wav", 1.0);
    // A real-time headless device: the system runs its own worker thread.
    m_System->SetDevice(std::make_unique<cHeadlessSoundDevice>(true));
    ASSERT_TRUE(m_System->Init("Sound"));
    tCountedRef<cSampleResource> sample = Sample("tone.wav");
    std::vector<tCountedRef<cSoundVoice3D>> voices;
    for (int i = 0; i < 8; ++i)
    {
        voices.emplace_back(m_System->Create3DVoice(sample.Get(), 0));
        voices.back()->m_LoopCount = 0;
        m_System->StartVoice(voices.back().Get(), true);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int32_t round = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        ++round;
        const float f = float(round % 100) / 100.0f;
        m_System->SetGroupVolume(0, f);
        m_System->SetMasterVolume(1.0f - f);
        tMatrix4 listener = tMatrix4::Identity;
        listener.m[12] = f * 10.0f;
        m_System->SetListener(listener, tVec3());
        for (auto& voice : voices)
        {
            cSoundSystem::cLock hold(*m_System);
            voice->m_Position = tVec3(f * 50.0f, 0.0f, 1.0f);
            voice->m_Volume = f;
            voice->m_ParametersChanged = true;
        }
        if (round % 20 == 0)
            m_System->ManageVoices(0.2f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    m_System->StopAll(true);
    m_System->Shutdown();
    EXPECT_GT(round, 100);
}
} // namespace
