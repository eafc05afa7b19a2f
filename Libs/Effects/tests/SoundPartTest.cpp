/*
 * Checks how a sound part turns its template's files, group, radii, volume and loop count into a
 * 3D voice. The fixture sets up a headless sound system in a temporary folder, writes small wave
 * files there and creates one template, from which Live starts the effect. The tests reset the
 * live part to begin a run, update it with a place and a time step, then read the voice. The sound
 * system is a shared instance, so teardown stops its voices and restores the distance factor.
 */
#include <gtest/gtest.h>

#include <map>

#include "Libs/Effects/SESound.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace EffectsTest;

namespace
{

// A started headless sound system with the groups "Default" and "Effect", and one sound part.
class SoundPart : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        ASSERT_FALSE(m_Folder.GetPath().empty());
        m_Previous = Platform::GetCurrentDirectory();
        // The wave files and the names given to the part are relative, so the folder must change
        // before either is used.
        Platform::SetCurrentDirectory(m_Folder.GetPath());
        ClearSampleFileStatus();
        GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
        m_Sounds = cSoundSystem::GetInstance();
        auto device = std::make_unique<cHeadlessSoundDevice>();
        m_Sounds->SetDevice(std::move(device));
        ASSERT_TRUE(m_Sounds->Init("Sound"));
        m_Sounds->ClearGroups();
        m_Sounds->AddGroup("Default");
        m_Sounds->AddGroup("Effect");
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
        {
            const std::vector<uint8_t> image = AudioTest::MakeWave({}, AudioTest::Sine(440.0, 0.5, 44100, 1, 1.0));
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        }
        cEffectSystemBase* base = nullptr;
        m_Part = AddTemplateWith<cSEBSound>(base);
        base->SetDuration({10.0f, 10.0f});
        m_Base = base;
        tRefPtr<cTCamera> camera = new cTCamera();
        m_System->SetCamera(camera);
    }
    void TearDown() override
    {
        // The effect goes first, while the sound system that holds its voice is still running.
        if (m_Effect != nullptr)
        {
            m_System->RemoveEffect(m_Effect);
            m_Effect->Destroy();
        }
        m_Sounds->StopAll(true);
        m_Sounds->SetDistanceFactor(1.0f);
        m_Sounds->Shutdown();
        Platform::SetCurrentDirectory(m_Previous);
        cEffectsFixture::TearDown();
    }
    void AddFile(const char* name)
    {
        auto* file = new cSEBSoundFile();
        file->SetFile(name);
        m_Part->InsertFile(file, -1);
    }
    // Starts the effect on the first call and returns the same live part afterwards, so template
    // edits made later in a test must reach it through the next Reset and Update.
    cSESound& Live()
    {
        if (m_Effect == nullptr)
            m_Effect = StartEffect(m_Base);
        return *static_cast<cSESound*>(m_Effect->GetSubEffectAt(0));
    }

    Platform::TemporaryDirectory m_Folder;
    std::string m_Previous;
    cSoundSystem* m_Sounds = nullptr;
    cSEBSound* m_Part = nullptr;
    cEffectSystemBase* m_Base = nullptr;
    cEffectSystemEffect* m_Effect = nullptr;
};

TEST_F(SoundPart, ARunChoosesOneFileAtRandomAndWithoutGroupOrFilesPlaysNothing)
{
    struct Case
    {
        const char* name;
        const char* group;
        std::vector<const char*> files;
        bool plays;
    };
    const Case kCases[] = {
        {"no group", "", {"a.wav"}, false},
        {"no files", "Default", {}, false},
        {"a group that is not there", "Nowhere", {"a.wav"}, false},
        {"one file", "Effect", {"a.wav"}, true},
        {"three files", "Default", {"a.wav", "b.wav", "c.wav"}, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one live part and one template, so the files of the case before must go
        // first.
        while (m_Part->GetFileCount() > 0)
            m_Part->RemoveFileAt(0);
        for (const char* file : c.files)
            AddFile(file);
        m_Part->SetGroup(c.group);
        cSESound& live = Live();
        std::map<std::string, int> chosen;
        // With three files each should win about 100 of the 300 runs; the tolerance of 0.1 accepts
        // 70 to 130.
        for (int run = 0; run < 300; ++run)
        {
            live.Reset();
            live.Update(0.0f, 0.04f, 0.0f, 0.0f, At(1.0f, 2.0f, 3.0f), 0xFFFFFFFFu, 1.0f);
            if (live.GetVoice() == nullptr)
                continue;
            EXPECT_EQ(live.GetVoice()->m_Request, kVoiceRequestPlay);
            ++chosen[live.GetVoice()->m_Sample->GetFileName().GetText()];
        }
        if (!c.plays)
        {
            EXPECT_TRUE(chosen.empty());
            continue;
        }
        // A file that was never chosen has no entry in the map, so the loop below could not notice
        // it; the size check does.
        ASSERT_EQ(chosen.size(), c.files.size()) << "every file can be chosen, the last one too";
        for (const auto& [file, count] : chosen)
            EXPECT_NEAR(count / 300.0, 1.0 / double(c.files.size()), 0.1) << file;
        EXPECT_EQ(live.GetVoice()->m_Group.GetIndex(), FindSoundGroupIndex(c.group));
    }
}

TEST_F(SoundPart, TheVoiceFollowsTheCurvesAndTheSoundsPlaceAndIsWrittenOnlyWhenSomethingChanges)
{
    AddFile("a.wav");
    // The radii are given the wrong way round on purpose: the smaller, 30, must become the
    // minimum, 30 / 2 = 15, while the larger stays 80.
    SetKeys(m_Part->GetRadiusInner(), {{0.0f, 80.0f}});
    SetKeys(m_Part->GetRadiusOuter(), {{0.0f, 30.0f}});
    SetKeys(m_Part->GetVolume(), {{0.0f, 0.2f}, {100.0f, 0.6f}});
    m_Part->SetLoop(0);
    m_Sounds->SetDistanceFactor(2.0f);
    cSESound& live = Live();
    live.Reset();
    live.Update(0.0f, 0.0f, 0.0f, 0.0f, At(1.0f, 2.0f, 3.0f), 0xFFFFFFFFu, 1.0f);
    cSoundVoice3D* voice = live.GetVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->m_MinDistance, 15.0f) << "the smaller radius, over the distance factor";
    EXPECT_FLOAT_EQ(voice->m_MaxDistance, 80.0f);
    EXPECT_FLOAT_EQ(voice->m_Volume, 0.2f);
    EXPECT_EQ(voice->m_LoopCount, 0);
    EXPECT_FLOAT_EQ(voice->m_Position.y, 2.0f);
    EXPECT_FLOAT_EQ(voice->m_Velocity.x, 0.0f) << "the first update of a run does not move";

    // A speed: 0.5 along x in a 0.25 s step.
    live.Update(0.0f, 0.25f, 0.5f, 0.05f, At(1.5f, 2.0f, 3.0f), 0xFFFFFFFFu, 1.0f);
    // The place moved from 1.0 to 1.5 in 0.25 s, so the speed is 0.5 / 0.25 = 2. The volume is
    // read halfway along its keys: 0.2 + 0.5 * 0.4 = 0.4.
    EXPECT_FLOAT_EQ(voice->m_Velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(voice->m_Position.x, 1.5f);
    EXPECT_NEAR(voice->m_Volume, 0.4f, 1e-6f);
    // Standing still, curves unchanged: nothing is written.
    live.Update(0.0f, 0.25f, 0.5f, 0.0f, At(1.5f, 2.0f, 3.0f), 0xFFFFFFFFu, 1.0f);
    // The first still update drops the speed from 2 to 0, which is itself a change. The flag is
    // therefore cleared after it, and the second still update is the one tested.
    voice->m_ParametersChanged = false;
    live.Update(0.0f, 0.25f, 0.5f, 0.0f, At(1.5f, 2.0f, 3.0f), 0xFFFFFFFFu, 1.0f);
    EXPECT_FALSE(voice->m_ParametersChanged);
    // Without a step the speed is 0.
    live.Update(0.0f, 0.0f, 0.5f, 0.0f, At(2.5f, 2.0f, 3.0f), 0xFFFFFFFFu, 1.0f);
    // The place jumps by 1 with a step of 0, where dividing would give no finite speed. The new
    // position still counts as a change.
    EXPECT_FLOAT_EQ(voice->m_Velocity.x, 0.0f);
    EXPECT_TRUE(voice->m_ParametersChanged);
}

TEST_F(SoundPart, AResetStopsTheVoiceAtOnceAndWithoutACameraNothingHappens)
{
    AddFile("a.wav");
    cSESound& live = Live();
    live.Reset();
    live.Update(0.0f, 0.0f, 0.0f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    // This reference keeps the voice alive after the part lets go of it, so its state can be read
    // after the Reset.
    tCountedRef<cSoundVoice3D> voice = live.GetVoice();
    ASSERT_TRUE(voice);
    // The update leaves a play request on the voice; the voice manager has to run before the state
    // is expected to be playing.
    m_Sounds->ManageVoices(0.2f);
    ASSERT_EQ(voice->m_State, kVoicePlaying);
    EXPECT_EQ(voice->m_LoopCount, 1) << "Loop 1 plays once";
    live.Reset();
    EXPECT_EQ(live.GetVoice(), nullptr);
    // ManageVoices is not called between the Reset and these checks, so the stop cannot wait for
    // the next pass.
    EXPECT_EQ(voice->m_State, kVoiceStopped);
    EXPECT_EQ(voice->m_DeviceVoice, nullptr);

    // The Reset above already left the part without a voice, so a null voice here shows that the
    // update started none.
    m_System->SetCamera(tRefPtr<cTCamera>());
    live.Update(0.0f, 0.0f, 0.0f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(live.GetVoice(), nullptr);
}
} // namespace
