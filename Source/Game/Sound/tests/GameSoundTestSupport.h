// The game sound's fixture: the world fixture's profile, scheduler and seams, a started sound system on a
// driven headless device, and a game sound manager of the test's own with the game's groups, installed as
// the game's sound and unit-warning seams and switched on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/Random.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Source/Game/Sound/MusicList.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/Game/World/tests/WorldTestSupport.h"
#include "TestSupport/WaveImage.h"

namespace SoundGameTest
{
constexpr int32_t kRate = 44100;

// One draw of stream 0 that a test expects: 0..max, accepted by the test.
struct cDraw
{
    int32_t max;
    std::function<bool(int32_t)> accept;
};
inline cDraw DrawIs(int32_t max, int32_t value)
{
    return {max, [value](int32_t r) { return r == value; }};
}
inline cDraw DrawBelow(int32_t max, int32_t bound)
{
    return {max, [bound](int32_t r) { return r < bound; }};
}
inline cDraw DrawFrom(int32_t max, int32_t bound)
{
    return {max, [bound](int32_t r) { return r >= bound; }};
}
// The listener a distance behind the origin, looking along +y: a source at the origin is straight ahead.
inline tMatrix4 ListenerBehind(float distance)
{
    tMatrix4 transform = tMatrix4::Identity;
    transform.m[13] = -distance;
    return transform;
}

// Seeds stream 0 so that its next draws are accepted in order; false when no seed found does it.
inline bool SeedStreamZeroFor(const std::vector<cDraw>& draws)
{
    for (int32_t seed = 1; seed < 4000000; ++seed)
    {
        SeedRandom(0, seed);
        bool all = true;
        for (const cDraw& draw : draws)
            if (!draw.accept(GetRandomInt(0, 0, draw.max)))
            {
                all = false;
                break;
            }
        if (all)
        {
            SeedRandom(0, seed);
            return true;
        }
    }
    return false;
}

class cGameSoundTest : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::cWorldTest::SetUp();
        ClearSampleFileStatus();
        MusicList::ClearReports();
        GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
        m_System = cSoundSystem::GetInstance();
        auto device = std::make_unique<cHeadlessSoundDevice>();
        m_Device = device.get();
        m_System->SetDevice(std::move(device));
        ASSERT_TRUE(m_System->Init("Sound"));
        m_System->SetListener(tMatrix4::Identity, tVec3());
        m_Manager = std::make_unique<cQVSound>();
        m_Manager->ConfigureGroups();
        m_Manager->ApplyVolumeSettings();
        SetGameSound(m_Manager.get());
        SetUnitWarningSeam(m_Manager.get());
        m_Manager->SetEnabled(true);
        cQVSound::ResetSourceCounter();
    }
    void TearDown() override
    {
        SetUnitWarningSeam(nullptr);
        SetGameSound(nullptr);
        m_System->StopAll(true);
        m_System->Shutdown();
        m_Manager.reset();
        WorldTest::cWorldTest::TearDown();
    }
    // A mono 440 Hz tone file of full amplitude.
    static std::string WriteTone(const std::string& name, double seconds, double hz = 440.0)
    {
        const std::vector<uint8_t> image = AudioTest::MakeWave({}, AudioTest::Sine(hz, seconds, kRate, 1, 1.0));
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        return name;
    }
    static tCountedRef<cSampleResource> Sample(const std::string& name, bool streamed = false)
    {
        return tCountedRef<cSampleResource>(new cSampleResource(cString(name.c_str()), streamed));
    }
    // 50 ms steps (a worker cycle each), the management pass every 200 ms.
    void Step(int64_t milliseconds)
    {
        for (int64_t done = 0; done < milliseconds; done += 50)
        {
            m_Device->AdvanceClock(50);
            m_Elapsed += 50;
            if (m_Elapsed % 200 == 0)
                m_System->ManageVoices(0.2f);
        }
    }
    // The left channel's level over the last milliseconds of the kept output.
    double LastLevel(int64_t milliseconds) const
    {
        const std::vector<int16_t>& out = m_Device->GetOutput();
        const size_t frames = out.size() / 2;
        const size_t count = size_t(int64_t(m_Device->GetOutputRate()) * milliseconds / 1000);
        return AudioTest::Rms(out, 2, 0, frames - std::min(frames, count), count);
    }

    cSoundSystem* m_System = nullptr;
    cHeadlessSoundDevice* m_Device = nullptr;
    std::unique_ptr<cQVSound> m_Manager;
    int64_t m_Elapsed = 0;
};
} // namespace SoundGameTest
