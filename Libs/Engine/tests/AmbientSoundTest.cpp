/*
 * Steps ambient sound players through short spans of elapsed time and checks the voice, the timer
 * and the sound system after each. Most tests build sound sets, give them to an ambient sound,
 * call PrepareForPlay and then update its player; the component test reaches a player through an
 * entity instead. The fixture supplies the groups, the tone files and a fixed random seed, so
 * draws repeat from run to run. One test also measures the pitch in the device's kept output.
 */
#include <gtest/gtest.h>

#include <set>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Objects/Random.h"
#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
class AmbientSoundTest : public cSoundTest
{
protected:
    // The order of the groups counts: Default is added first, so Ambient gets index 1, which a
    // test below compares with the voice's group.
    void SetUp() override
    {
        cSoundTest::SetUp();
        m_System->ClearGroups();
        m_System->AddGroup("Default");
        m_System->AddGroup("Ambient");
        m_System->SetListener(tMatrix4::Identity, tVec3());
        WriteTone("wind.wav", 20.0);
        WriteTone("rain.wav", 20.0);
        WriteTone("bird.wav", 0.3);
        SeedAllRandom(11);
    }
    void TearDown() override
    {
        m_System->StopAll(true);
        m_System->Shutdown();
        cSoundTest::TearDown();
    }
    // The set is made with new and not deleted here; the tests pass it on to SetContinuousSounds.
    // An empty list gives a valid set without sounds.
    static cStateSoundSet* Loops(std::initializer_list<const char*> files, float volume = 1.0f, float maxDistance = 100.0f)
    {
        auto* set = new cStateSoundSet();
        for (const char* file : files)
        {
            auto* sound = new cSoundSet::cSound();
            sound->SetFileName(file);
            set->InsertSound(sound, -1);
        }
        set->SetVolume(volume);
        set->SetMaxDistance(maxDistance);
        return set;
    }
};

TEST_F(AmbientSoundTest, TheLoopIsChosenAgainAfterARandomPeriodBetweenItsLimits)
{
    struct Case
    {
        float min, max;
        float low, high; // the periods seen lie in [low, high]
    };
    // The last case has its limits swapped, 8 to 4, and its periods must still lie between 4 and 8
    // s.
    for (const Case& c : {Case{5.0f, 10.0f, 5.0f, 10.0f}, Case{3.0f, 3.0f, 3.0f, 3.0f}, Case{8.0f, 4.0f, 4.0f, 8.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.min << " to " << c.max);
        cWorldAmbientSound ambient;
        ambient.SetContinuousSounds(Loops({"wind.wav"}));
        ambient.SetMinContinuousTime(c.min);
        ambient.SetMaxContinuousTime(c.max);
        ambient.PrepareForPlay();
        std::set<int> periods;
        // The timer counts down, so a rise means that a new period was drawn; starting at -1 makes
        // the first one count too. Sixty steps of 0.2 s make 12 s, more than the longest period of
        // 10 s.
        float previous = -1.0f;
        for (int step = 0; step < 60; ++step)
        {
            ambient.GetPlayer().Update(0.2f);
            if (ambient.GetPlayer().GetTimer() > previous)
                periods.insert(int(std::lround(ambient.GetPlayer().GetTimer() * 1000.0f)));
            previous = ambient.GetPlayer().GetTimer();
        }
        ASSERT_FALSE(periods.empty());
        // A period may be seen with one step already taken off, hence the 200 ms: for a limit of 5
        // s, 4800 still passes.
        EXPECT_GE(*periods.begin(), int(c.low * 1000.0f) - 200);
        EXPECT_LE(*periods.rbegin(), int(c.high * 1000.0f));
        if (c.min == c.max)
        {
            EXPECT_EQ(periods.size(), 1u);
        }
    }
}

TEST_F(AmbientSoundTest, TheSameLoopDrawnAgainGoesOnAndAnEmptySetStopsIt)
{
    cWorldAmbientSound ambient;
    ambient.SetContinuousSounds(Loops({"wind.wav"}, 0.5f));
    ambient.PrepareForPlay();
    ambient.GetPlayer().Update(0.2f);
    // The counted reference keeps the voice alive after the player drops it, so its stop request
    // can still be read at the end.
    tCountedRef<cSoundVoice> voice = ambient.GetPlayer().GetVoice();
    ASSERT_TRUE(voice);
    EXPECT_FALSE(voice->Is3D()) << "the level's sound has no place";
    EXPECT_EQ(voice->m_LoopCount, 0);
    EXPECT_FLOAT_EQ(voice->m_Volume, 0.5f);
    EXPECT_EQ(voice->m_Group.GetIndex(), 1) << "in the group Ambient";
    // A hundred steps make 20 s, which holds at least one renewal at periods of 5 to 10 s. With
    // one file in the set, each draw picks it again.
    for (int step = 0; step < 100; ++step)
        ambient.GetPlayer().Update(0.2f);
    EXPECT_EQ(ambient.GetPlayer().GetVoice(), voice.Get()) << "one loop, kept through its renewals";

    // An elapsed time of 0 never renews the loop.
    const float timer = ambient.GetPlayer().GetTimer();
    ambient.GetPlayer().Update(0.0f);
    EXPECT_FLOAT_EQ(ambient.GetPlayer().GetTimer(), timer);

    ambient.SetContinuousSounds(Loops({}));
    // The wait of up to 12 s covers what is left of the current period, since the empty set takes
    // effect at a renewal.
    for (int step = 0; step < 60 && ambient.GetPlayer().GetVoice() != nullptr; ++step)
        ambient.GetPlayer().Update(0.2f);
    EXPECT_EQ(ambient.GetPlayer().GetVoice(), nullptr);
    EXPECT_EQ(voice->m_Request, kVoiceRequestStop);
}

// An event sound is tried every step: it plays when 1000 x elapsed (in float: 0.999 s makes 999) reaches a
// draw of 0 to 999, so a step of no time still plays on a draw of 0.
TEST_F(AmbientSoundTest, AnEventSoundPlaysWhenTheStepsMillisecondsReachItsDraw)
{
    struct Case
    {
        float elapsed;
        int32_t draw;
        bool plays;
    };
    const Case kCases[] = {{0.0f, 0, true},     {0.0f, 1, false},   {0.5f, 500, true}, {0.5f, 501, false},
                           {0.25f, 250, true},  {0.25f, 251, false}, {0.999f, 999, true}, {1.0f, 999, true}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.elapsed << " s, draw " << c.draw);
        m_System->StopAll(true);
        cWorldAmbientSound ambient;
        auto* events = new cEventSoundSet();
        auto* bird = new cRandomSoundSet::cRandomSound();
        bird->SetFileName("bird.wav");
        bird->SetChance(1.0f);
        events->InsertSound(bird, -1);
        ambient.SetEventSounds(events);
        // A loop chosen first: its timer (5 s at least) is not run out by the step, so the event's is the
        // step's one draw.
        ambient.SetContinuousSounds(Loops({"wind.wav"}));
        ambient.PrepareForPlay();
        ambient.GetPlayer().Update(0.0f);
        ambient.GetPlayer().Update(0.001f);
        ASSERT_GE(ambient.GetPlayer().GetTimer(), 4.0f);
        // The two steps above may have played the bird on draws of their own, as 0.001 s already
        // reaches a draw of 0 or 1. The count is therefore taken after stopping the voices.
        m_System->StopAll(true);
        const int32_t before = m_System->GetVoiceCount();
        bool seeded = false;
        // Searches for a seed whose first number from 0 to 999 is the wanted draw; about one in a
        // thousand fits. Looking at the number uses it up, so the seed is set again for the player
        // to draw it. This holds only while the tested step takes its first draw from generator 0.
        for (int32_t seed = 1; seed < 4000000 && !seeded; ++seed)
        {
            SeedRandom(0, seed);
            if (GetRandomInt(0, 0, 999) != c.draw)
                continue;
            SeedRandom(0, seed);
            seeded = true;
        }
        ASSERT_TRUE(seeded);
        ambient.GetPlayer().Update(c.elapsed);
        EXPECT_EQ(m_System->GetVoiceCount() > before, c.plays);
    }
}

TEST_F(AmbientSoundTest, SetsOfTheWrongClassesGiveWayToEmptyOnesAndEveryGroupIsAmbient)
{
    cWorldAmbientSound ambient;
    ambient.SetEventSounds(new cRandomSoundSet());
    cStateSoundSet* loops = Loops({"wind.wav"});
    loops->SetGroup("Default");
    ambient.SetContinuousSounds(loops);
    ambient.PrepareForPlay();
    ASSERT_NE(ambient.GetEventSounds(), nullptr);
    EXPECT_EQ(ambient.GetEventSounds()->GetSoundCount(), 0);
    EXPECT_EQ(ambient.GetContinuousSounds(), loops) << "the right class stays";
    EXPECT_EQ(loops->GetGroup(), "Ambient");

    // Here EnsureSetTypes is called directly, and the event set was never given: a missing set is
    // filled in just as a wrong one is replaced.
    cAmbientSound plain;
    plain.SetContinuousSounds(new cSoundSet());
    plain.EnsureSetTypes();
    ASSERT_NE(plain.GetContinuousSounds(), nullptr);
    EXPECT_EQ(plain.GetContinuousSounds()->GetSoundCount(), 0);
    EXPECT_NE(plain.GetEventSounds(), nullptr);
}

// The capture: two loops of different pitch on the level; the loop heard changes at a renewal 5 to 10 s in.
TEST_F(AmbientSoundTest, TheLevelsLoopChangesOnTheCaptureWithinItsPeriod)
{
    WriteTone("low.wav", 30.0);
    {
        const std::vector<uint8_t> image = AudioTest::MakeWave({}, AudioTest::Sine(880.0, 30.0, kRate, 1, 1.0));
        std::ofstream("high.wav", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    cWorldAmbientSound ambient;
    ambient.SetContinuousSounds(Loops({"low.wav", "high.wav"}));
    ambient.PrepareForPlay();
    m_Device->KeepOutput(true);
    // Each entry holds a time in ms and the voice from then on. The first is the start of playing,
    // so the switch to be measured is the second.
    std::vector<std::pair<int64_t, cSoundVoice*>> changes;
    cSoundVoice* current = nullptr;
    for (int64_t ms = 0; ms < 40000; ms += 200)
    {
        ambient.GetPlayer().Update(0.2f);
        if (ambient.GetPlayer().GetVoice() != current)
        {
            current = ambient.GetPlayer().GetVoice();
            changes.emplace_back(ms, current);
        }
        Run(200);
    }
    ASSERT_GE(changes.size(), 2u) << "two loops, 40 s: the other one comes";
    const int64_t at = changes[1].first;
    const double seconds = double(at) / 1000.0;
    EXPECT_GE(seconds, 5.0);
    // Heard: the pitch of the left channel before and after the change.
    const auto pitch = [this](int64_t fromMs) {
        // Left and right samples alternate, so 2 * f is the left one of frame f. A tone changes
        // sign twice per cycle, so half a second gives a count near its frequency: about 880 for
        // the 880 Hz file.
        const std::vector<int16_t>& out = m_Device->GetOutput();
        const size_t first = size_t(fromMs * m_Device->GetOutputRate() / 1000);
        const size_t count = size_t(m_Device->GetOutputRate() / 2);
        int crossings = 0;
        for (size_t f = first + 1; f < first + count && 2 * f < out.size(); ++f)
            if ((out[2 * (f - 1)] < 0) != (out[2 * f] < 0))
                ++crossings;
        return crossings;
    };
    // The windows run from 800 to 300 ms before the change and from 600 to 1100 ms after it, clear
    // of the cut. Dividing by 100 absorbs small differences in the count.
    EXPECT_NE(pitch(at - 800) / 100, pitch(at + 600) / 100) << "a plain cut to the other loop";
}

TEST_F(AmbientSoundTest, TheComponentPlaysWhereItsEntityIsWhileActiveAndLeavesItsGroupWhenItGoes)
{
    auto* entity = new cEntity();
    auto* component = new cCpAmbientSound();
    component->GetAmbientSound().SetContinuousSounds(Loops({"wind.wav"}, 4.0f, 30.0f));
    component->SetOwner(entity);
    entity->InsertComponent(component, -1);
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount("LocalAmbientSounds"), 1);
    EXPECT_EQ(component->GetAmbientSound().GetContinuousSounds()->GetGroup(), "Ambient");

    entity->SetActive(false);
    component->Update(0.2f);
    EXPECT_FALSE(component->IsPlaying()) << "inactive from the start: nothing plays";
    EXPECT_EQ(component->GetPlayer().GetVoice(), nullptr);

    entity->SetActive(true);
    component->Update(0.2f);
    ASSERT_TRUE(component->IsPlaying());
    tCountedRef<cSoundVoice> voice = component->GetPlayer().GetVoice();
    ASSERT_TRUE(voice);
    ASSERT_TRUE(voice->Is3D());
    auto* placed = static_cast<cSoundVoice3D*>(voice.Get());
    EXPECT_FLOAT_EQ(placed->m_MaxDistance, 30.0f);
    EXPECT_FLOAT_EQ(placed->m_MinDistance, 0.0f) << "the volume is the full-loudness distance";

    // The entity is inactive only while the suspension lasts. It is active again before the next
    // update, so that the deletion below still meets a playing voice.
    SetAmbientSoundsSuspended(true);
    entity->SetActive(false);
    component->Update(0.2f);
    EXPECT_TRUE(component->IsPlaying()) << "suspended: neither renewed nor stopped";
    EXPECT_NE(voice->m_Request, kVoiceRequestStop);
    SetAmbientSoundsSuspended(false);
    entity->SetActive(true);
    component->Update(0.2f);

    // The component goes with its entity and must not be used from here on; the voice lives on
    // through the test's own reference.
    entity->Delete();
    EXPECT_EQ(voice->m_Request, kVoiceRequestStop) << "destroyed while playing: its loop is asked to stop";
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount("LocalAmbientSounds"), 0);
}
} // namespace
