// A started sound system on a driven headless device, sample files written into a folder of the test's own
// (wave images laid out from the format's description), and the clock moved by hand.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "TestSupport/WaveImage.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace SoundTest
{
constexpr int32_t kRate = 44100;

class cSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        m_Previous = Platform::GetCurrentDirectory();
        Platform::SetCurrentDirectory(m_Folder.GetPath());
        ClearSampleFileStatus();
        GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
        m_System = cSoundSystem::GetInstance();
        auto device = std::make_unique<cHeadlessSoundDevice>();
        m_Device = device.get();
        m_System->SetDevice(std::move(device));
        if (StartsSound())
        {
            ASSERT_TRUE(m_System->Init("Sound"));
        }
    }
    void TearDown() override { Platform::SetCurrentDirectory(m_Previous); }
    virtual bool StartsSound() const { return true; }

    // A mono 440 Hz tone file of full amplitude.
    std::string WriteTone(const std::string& name, double seconds, int32_t channels = 1)
    {
        const std::vector<uint8_t> image = AudioTest::MakeWave(
            {.Channels = uint16_t(channels)}, AudioTest::Sine(440.0, seconds, kRate, channels, 1.0));
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        return name;
    }
    // Moves the clock in steps of the management pass (200 ms), running the pass after each.
    void Run(int64_t milliseconds)
    {
        for (int64_t done = 0; done < milliseconds; done += 200)
        {
            m_Device->AdvanceClock(std::min<int64_t>(200, milliseconds - done));
            m_System->ManageVoices(0.2f);
        }
    }
    tCountedRef<cSampleResource> Sample(const std::string& name, bool streamed = false)
    {
        return tCountedRef<cSampleResource>(new cSampleResource(cString(name.c_str()), streamed));
    }

    Platform::TemporaryDirectory m_Folder;
    std::string m_Previous;
    cSoundSystem* m_System = nullptr;
    cHeadlessSoundDevice* m_Device = nullptr;
};
} // namespace SoundTest
