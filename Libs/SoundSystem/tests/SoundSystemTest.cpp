/*
 * Tests the whole sound system from settings to mixed output. The first test captures the mix to a
 * wave file and measures it; others check groups, volume, seeking and shutdown through the public
 * calls. Tests that need special settings or devices derive from a fixture that leaves sound off,
 * so that they can call Init themselves after preparing the settings or the device factory. Time
 * moves only when a test runs the system or advances the device's clock.
 */
#include "Libs/SoundSystem/SoundSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Libs/SoundSystem/tests/SoundTestFixture.h"
#include "Platform/Audio/SoundSource.h"

using namespace SoundTest;

namespace
{
// The capture's frames, read back through the wave reader.
std::vector<int16_t> ReadCapture(const std::string& path, int32_t& channels)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::PcmSound sound;
    std::string error;
    // On failure channels is left as the caller set it, so the caller's 0 makes its check for two
    // channels fail.
    if (!Platform::ParseWav(image.data(), image.size(), sound, error))
        return {};
    channels = sound.Channels;
    std::vector<int16_t> frames(size_t(sound.Frames) * size_t(sound.Channels));
    Platform::MakePcmSource(sound)->Read(frames.data(), size_t(sound.Frames));
    return frames;
}

// Returns one past the last frame with a nonzero sample, or 0 for silence, so that dividing by the
// rate gives a duration. In stereo a last nonzero sample at index 7 belongs to frame 3 and gives
// 4.
size_t LastSoundingFrame(const std::vector<int16_t>& frames, int32_t channels)
{
    size_t last = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] != 0)
            last = i / size_t(channels) + 1;
    return last;
}

class SoundSystemTest : public cSoundTest
{
};

TEST_F(SoundSystemTest, TheCaptureHoldsTheMixOfVolumeLoopsRatePanAndDistance)
{
    WriteTone("tone.wav", 1.0);
    tMatrix4 listener = tMatrix4::Identity;
    m_System->SetListener(listener, tVec3());
    struct Case
    {
        const char* name;
        float volume;
        int32_t loops;
        float rate;
        bool positioned;
        tVec3 position;
        double seconds;     // how long it sounds
        double leftLevel;   // RMS of the first 0.5 s against a full tone's
        double rightLevel;
    };
    // A full-scale sine has an RMS of its peak over the square root of two, about 23170. Measured
    // levels are divided by this, so 1.0 means an unattenuated tone.
    const double fullRms = 32767.0 / std::sqrt(2.0);
    // Twice the rate halves the one-second tone to 0.5 s, which just fills the window the levels
    // are measured in. The sources 5 away lie inside the minimum distance of 10 set below, so they
    // keep full level and differ only in pan.
    const Case cases[] = {
        {"full", 1.0f, 1, 1.0f, false, {}, 1.0, 1.0, 1.0},
        {"half the volume", 0.5f, 1, 1.0f, false, {}, 1.0, 0.5, 0.5},
        {"three loops", 1.0f, 3, 1.0f, false, {}, 3.0, 1.0, 1.0},
        {"twice the rate", 1.0f, 1, 2.0f, false, {}, 0.5, 1.0, 1.0},
        {"left of the listener", 1.0f, 1, 1.0f, true, {-5.0f, 0.0f, 0.0f}, 1.0, 1.0, 0.0},
        {"right of the listener", 1.0f, 1, 1.0f, true, {5.0f, 0.0f, 0.0f}, 1.0, 0.0, 1.0},
        {"past the maximum distance", 1.0f, 1, 1.0f, true, {150.0f, 0.0f, 0.0f}, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string capture = std::string("capture-") + c.name + ".wav";
        // The capture starts before the voice, so the level window that begins at frame 0 covers
        // the start of the tone.
        ASSERT_TRUE(m_System->StartCapture(capture.c_str()));
        tCountedRef<cSampleResource> sample = Sample("tone.wav");
        tCountedRef<cSoundVoice> voice;
        if (c.positioned)
        {
            cSoundVoice3D* positioned = m_System->Create3DVoice(sample.Get(), 0);
            positioned->m_Position = c.position;
            positioned->m_MinDistance = 10.0f;
            voice = positioned;
        }
        else
            voice = m_System->CreateVoice(sample.Get(), 0);
        voice->m_Volume = c.volume;
        voice->m_LoopCount = c.loops;
        voice->m_RateFactor = c.rate;
        m_System->StartVoice(voice.Get(), true);
        // Longer than the longest case of 3 s, so the capture holds the end of the sound and the
        // silence after it.
        Run(4000);
        m_System->StopCapture();
        int32_t channels = 0;
        const std::vector<int16_t> frames = ReadCapture(capture, channels);
        ASSERT_EQ(channels, 2);
        EXPECT_NEAR(double(LastSoundingFrame(frames, 2)) / kRate, c.seconds, 0.01);
        EXPECT_NEAR(AudioTest::Rms(frames, 2, 0, 0, kRate / 2) / fullRms, c.leftLevel, 0.01);
        EXPECT_NEAR(AudioTest::Rms(frames, 2, 1, 0, kRate / 2) / fullRms, c.rightLevel, 0.01);
        // Stopped at once, so that nothing of this voice reaches the next case's capture.
        m_System->StopVoice(voice.Get(), true);
    }
}

TEST_F(SoundSystemTest, AFreshSystemHasTheDefaultGroupAndGroupsResolveByName)
{
    const cSoundGroupState* state = m_System->GetGroupState(0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(m_System->GetGroupCount(), 1);
    EXPECT_EQ(state->PreferredVoices, 0);
    EXPECT_EQ(state->MaxVoices, 1000);
    EXPECT_EQ(state->TailTime, 0);
    EXPECT_EQ(state->Volume, 1.0f);
    // A group made from a name has no index until Resolve looks it up, even if the group exists.
    EXPECT_EQ(cSoundGroup("Default").GetIndex(), -1);
    cSoundGroup byName("Default");
    EXPECT_EQ(byName.Resolve(), 0);
    m_System->ClearGroups();
    EXPECT_EQ(m_System->AddGroup("Music"), 0);
    // A repeated name makes a second group with its own index; resolving the name finds the first
    // one.
    EXPECT_EQ(m_System->AddGroup("Music"), 1);
    cSoundGroup music("Music"), missing("Nothing");
    EXPECT_EQ(music.Resolve(), 0);
    EXPECT_EQ(missing.Resolve(), -1);
    EXPECT_EQ(FindSoundGroupName(1), cString("Music"));
    // Assignment copies an index, or else the name.
    cSoundGroup target("Other");
    // The source has an index, so only that is taken and the old name stays, although it no longer
    // fits the index.
    target = cSoundGroup(1);
    EXPECT_EQ(target.GetIndex(), 1);
    EXPECT_EQ(target.GetName(), cString("Other"));
    // The source has no index yet, so its name is copied and the target's index goes back to -1
    // until it is resolved again.
    target = cSoundGroup("Music");
    EXPECT_EQ(target.GetIndex(), -1);
    EXPECT_EQ(target.Resolve(), 0);
    // A group that cannot be resolved yields no voice at all.
    EXPECT_EQ(m_System->CreateVoice(nullptr, missing), nullptr);
}

TEST_F(SoundSystemTest, MasterVolumeSeekAndShutdownKeepTheirEdges)
{
    // Only the lower end is clamped: a negative volume becomes 0, while 1.5 is kept as given.
    m_System->SetMasterVolume(-0.5f);
    EXPECT_EQ(m_System->GetMasterVolume(), 0.0f);
    m_System->SetMasterVolume(1.5f);
    EXPECT_EQ(m_System->GetMasterVolume(), 1.5f);

    WriteTone("tone.wav", 10.0);
    tCountedRef<cSampleResource> sample = Sample("tone.wav");
    tCountedRef<cSoundVoice> voice = m_System->Play(sample.Get(), 0, true);
    ASSERT_EQ(voice->m_State, kVoicePlaying);
    m_Device->AdvanceClock(2000);
    // Seeking back 5000 ms from 2000 would land at -3000, so it stops at the beginning. The voice
    // is left paused with m_StartTime holding the played time, 0, and the resume request lets the
    // next management pass carry on from there.
    m_System->SeekVoice(voice.Get(), -5000);
    EXPECT_EQ(voice->m_State, kVoicePaused);
    EXPECT_EQ(voice->m_StartTime, 0);
    EXPECT_EQ(voice->m_Request, kVoiceRequestResume);
    EXPECT_EQ(voice->m_DeviceVoice, nullptr);

    // The seek dropped the device voice, so the voice is started again to give Shutdown a live
    // handle to release.
    m_System->StartVoice(voice.Get(), true);
    ASSERT_NE(voice->m_DeviceVoice, nullptr);
    m_System->Shutdown();
    // No handle of the closed device is left to be released later.
    EXPECT_EQ(voice->m_DeviceVoice, nullptr);
    EXPECT_FALSE(m_System->IsOpen());
    // A second Shutdown must be harmless, and the system must still open again afterwards.
    m_System->Shutdown();
    EXPECT_EQ(m_System->Play(sample.Get(), 0, true), nullptr);
    EXPECT_TRUE(m_System->Init("Sound"));
}

// Leaves Init to each test, because the settings and the device factory must be in place before it
// runs.
class SoundOffTest : public cSoundTest
{
    bool StartsSound() const override { return false; }
};

TEST_F(SoundOffTest, WithoutEnabledSoundStaysOffAndTheSettingIsMade)
{
    GetSettings()->DeleteSection("Sound");
    // Sound that is switched off is not a failure: Init returns true, the system stays closed and
    // the missing setting is created as 0.
    EXPECT_TRUE(m_System->Init("Sound"));
    EXPECT_FALSE(m_System->IsOpen());
    ASSERT_NE(GetSettings()->FindSetting("Sound", "Enabled"), nullptr);
    EXPECT_EQ(GetSettings()->GetNumber("Sound", "Enabled"), 0.0f);
    EXPECT_EQ(m_System->Play(nullptr, 0, true), nullptr);
}

TEST_F(SoundOffTest, ADeviceThatCannotOpenLeavesSoundOff)
{
    // A rate of 0 makes the device refuse to open. Unlike disabled sound, this makes Init return
    // false.
    GetSettings()->SetNumber("Sound", "Frequency", 0.0f, kSettingUser, kSettingLocal);
    EXPECT_FALSE(m_System->Init("Sound"));
    EXPECT_FALSE(m_System->IsOpen());
    EXPECT_EQ(m_System->GetProviderNames().GetCount(), 0);
}

TEST_F(SoundOffTest, InitReadsTheSettingsAndChoosesTheProvider)
{
    GetSettings()->SetNumber("Sound", "MaxActiveSounds", 5.0f, kSettingUser, kSettingLocal);
    GetSettings()->SetNumber("Sound", "Channels", 1.0f, kSettingUser, kSettingLocal);
    GetSettings()->SetNumber("Sound", "Frequency", 22050.0f, kSettingUser, kSettingLocal);
    ASSERT_TRUE(m_System->Init("Sound"));
    EXPECT_EQ(m_System->GetVoiceLimit(), 5);
    EXPECT_EQ(m_Device->GetOutputChannels(), 1);
    EXPECT_EQ(m_Device->GetOutputRate(), 22050);
    EXPECT_EQ(m_System->GetProviderIndex(), 0);
    EXPECT_EQ(m_System->GetProviderNames()[0], cString(kDefaultProvider));
    EXPECT_EQ(GetSettings()->GetNumber("Sound", "Latency"), 60.0f);
    // 60 ms in fragments of 25 ms: two mixed ahead.
    EXPECT_EQ(m_Device->GetBufferTime(), 50);
}
} // namespace

namespace
{
// An output that is never there, as SDL's audio on a machine without sound.
class cRefusingDevice final : public cMixingSoundDevice
{
protected:
    // Only the output fails; everything else is inherited from the mixing device, so the test
    // reaches the refusal by the normal way of opening.
    bool OpenOutput(int32_t, int32_t, int32_t, std::string& reason) override
    {
        reason = "no audio device";
        return false;
    }
    void CloseOutput() override {}
};

TEST_F(SoundOffTest, AnOutputThatCannotOpenFallsBackToTheHeadlessMix)
{
    // The factory is asked by name. The first device refuses its output, and Init then asks for
    // the headless one, which opens.
    cSoundSystem::SetDeviceFactory([](const cString& name) -> std::unique_ptr<cSoundDevice> {
        if (name == cString("Headless"))
            return std::make_unique<cHeadlessSoundDevice>(true);
        return std::make_unique<cRefusingDevice>();
    });
    ASSERT_TRUE(m_System->Init("Sound"));
    EXPECT_TRUE(m_System->IsOpen());
    EXPECT_NE(dynamic_cast<cHeadlessSoundDevice*>(m_System->GetDevice()), nullptr);
    // Closes the fallback device first, so that the next Init starts from a closed system with the
    // new factory.
    m_System->Shutdown();
    // Without a fallback the refusal leaves sound off.
    cSoundSystem::SetDeviceFactory([](const cString&) -> std::unique_ptr<cSoundDevice> {
        // Every name now gets a refusing device, the headless one included, so the fallback fails
        // too.
        return std::make_unique<cRefusingDevice>();
    });
    EXPECT_FALSE(m_System->Init("Sound"));
    EXPECT_FALSE(m_System->IsOpen());
    // The factory belongs to the class and not to one system, so it is reset here to keep it from
    // reaching later tests.
    cSoundSystem::SetDeviceFactory(nullptr);
}
} // namespace
