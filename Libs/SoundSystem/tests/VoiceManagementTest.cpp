/*
 * Checks which voices the management pass lets sound and when starts, stops and pauses take
 * effect. Tests create voices, place them at distances from a listener at the origin, set limits
 * or volumes, and let Run move the clock with a pass after each 200 ms. Two things are then read
 * separately: m_State tells whether a voice's timeline is running, m_DeviceVoice whether it is
 * heard. A voice can be playing and silent at once, and much of what follows rests on that.
 */
#include <gtest/gtest.h>

#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
class VoiceManagementTest : public cSoundTest
{
protected:
    // Positioned looping voices in the group at distances 1, 2, ... from the listener (at the origin).
    std::vector<tCountedRef<cSoundVoice3D>> PlaceVoices(int32_t count, cSoundGroup group, float firstDistance = 1.0f)
    {
        std::vector<tCountedRef<cSoundVoice3D>> voices;
        for (int32_t i = 0; i < count; ++i)
        {
            // The voices stand along the x axis: a count of 3 from distance 21 gives 21, 22 and
            // 23.
            tCountedRef<cSoundVoice3D> voice = m_System->Create3DVoice(m_Sample.Get(), group);
            voice->m_LoopCount = 0;
            voice->m_Position = tVec3(firstDistance + float(i), 0.0f, 0.0f);
            // With false the start is left as a request, so nothing sounds until the caller runs a
            // pass.
            m_System->StartVoice(voice.Get(), false);
            // The caller must keep the returned references, since a pass stops and releases a
            // looping voice that nobody holds.
            voices.push_back(voice);
        }
        return voices;
    }
    // Goes by the device voice and not by m_State, which stays at playing for a voice the limit
    // keeps silent.
    static std::vector<bool> Sounding(const std::vector<tCountedRef<cSoundVoice3D>>& voices)
    {
        std::vector<bool> out;
        for (const auto& voice : voices)
            out.push_back(voice->m_DeviceVoice != nullptr);
        return out;
    }
    void SetUp() override
    {
        cSoundTest::SetUp();
        WriteTone("short.wav", 0.8);
        WriteTone("long.wav", 10.0);
        m_Sample = Sample("long.wav");
        // The listener is put at the origin, so a voice's x position is also its distance.
        m_System->SetListener(tMatrix4::Identity, tVec3());
    }
    tCountedRef<cSampleResource> m_Sample;
};

TEST_F(VoiceManagementTest, AOneShotStartsAtTheNextPassAndEndsAfterItsLength)
{
    tCountedRef<cSampleResource> sample = Sample("short.wav");
    // A plain pointer, so the test holds no reference of its own and the system may drop the voice
    // once it ends.
    cSoundVoice* voice = m_System->CreateVoice(sample.Get(), 0);
    m_System->StartVoice(voice, false);
    EXPECT_EQ(voice->m_State, kVoiceStopped);
    EXPECT_EQ(voice->m_Request, kVoiceRequestPlay);
    Run(200);
    EXPECT_EQ(voice->m_State, kVoicePlaying);
    EXPECT_NE(voice->m_DeviceVoice, nullptr);
    // The timeline starts at the pass that carries out the request, not at the StartVoice call
    // made at 0.
    EXPECT_EQ(voice->m_StartTime, 200);
    // At 1000 exactly 800 ms have been played, the sample's whole length, and the voice still
    // counts as playing. The pass at 1200 ends it, after which the pointer must not be used.
    Run(800);
    EXPECT_EQ(voice->m_State, kVoicePlaying) << "800 ms have passed, not more";
    EXPECT_EQ(m_System->GetVoiceCount(), 1);
    Run(200);
    // Nobody kept it: the pass that stops it drops it.
    EXPECT_EQ(m_System->GetVoiceCount(), 0);
}

TEST_F(VoiceManagementTest, ALoopingVoiceNobodyHoldsIsStoppedAndReleased)
{
    tCountedRef<cSoundVoice> voice = m_System->CreateVoice(m_Sample.Get(), 0);
    voice->m_LoopCount = 0;
    m_System->StartVoice(voice.Get(), true);
    // Five passes leave the voice alone while the reference is held; letting go of it is what
    // makes the next pass stop it.
    Run(1000);
    EXPECT_EQ(m_Device->GetLiveVoiceCount(), 1);
    voice.Reset();
    Run(200);
    EXPECT_EQ(m_System->GetVoiceCount(), 0);
    EXPECT_EQ(m_Device->GetLiveVoiceCount(), 0);
}

TEST_F(VoiceManagementTest, TheVoiceLimitGoesToTheNearestSoundsOfEachGroup)
{
    struct Case
    {
        const char* name;
        int32_t limit;
        int32_t groups;        // groups 1.. get the voices in turn
        int32_t voicesEach;
        int32_t preferred;
        int32_t maximum;
        std::vector<bool> sounding; // per voice, group by group, nearest first
    };
    // In the first case the budget of 16 is no bar, so the group's maximum of 6 decides. In the
    // second, each group gets its preferred 2 out of 4: the first group's third voice stays silent
    // at distance 3 although the second group's sound at 21 and 22.
    const Case cases[] = {
        {"one group, 2 preferred and 6 at most", 16, 1, 10, 2, 6,
         {true, true, true, true, true, true, false, false, false, false}},
        {"two groups of 2 preferred in a budget of 4, one group all nearer", 4, 2, 3, 2, 1000,
         {true, true, false, true, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A pass after the stop clears away the voices of the case before, so they take no part in
        // this one's budget.
        m_System->StopAll(true);
        Run(200);
        m_System->ClearGroups();
        m_System->SetVoiceLimit(c.limit);
        std::vector<tCountedRef<cSoundVoice3D>> all;
        for (int32_t g = 0; g < c.groups; ++g)
        {
            const int32_t group = m_System->AddGroup(cString("G") + cString(std::to_string(g).c_str()));
            m_System->SetGroupPreferredVoices(group, c.preferred);
            m_System->SetGroupMaxVoices(group, c.maximum);
            // The first group's voices are all nearer than the second's.
            auto voices = PlaceVoices(c.voicesEach, group, 1.0f + 20.0f * float(g));
            // Kept group by group and nearest first, the order in which the expected flags are
            // written.
            all.insert(all.end(), voices.begin(), voices.end());
        }
        Run(200);
        EXPECT_EQ(Sounding(all), c.sounding);
    }
}

// A finite voice kept silent by the limit ends before its length by its group's tail time.
TEST_F(VoiceManagementTest, ASilentFiniteVoiceEndsItsGroupsTailTimeBeforeItsLength)
{
    struct Case
    {
        int64_t tail;    // ms; the sample lasts 800
        int64_t elapsed; // since its start, at a pass
        bool ends;
    };
    // The silent voice ends early once its elapsed time is past 800 minus the tail: a tail of 250
    // gives 550, so it has ended at 600; a tail of 300 gives 500, so at 400 it has not. With no
    // tail, 800 of 800 ms is not yet past the end.
    const Case kCases[] = {{0, 600, false}, {0, 800, false}, {100, 600, false}, {300, 400, false}, {250, 600, true},
                           {300, 600, true}};
    tCountedRef<cSampleResource> shortSample = Sample("short.wav");
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "tail " << c.tail << ", " << c.elapsed << " ms");
        m_System->StopAll(true);
        Run(200);
        m_System->SetVoiceLimit(1);
        const cSoundGroup group = m_System->AddGroup("Tail" + cString(std::to_string(c.tail).c_str()));
        m_System->SetGroupTailTime(group, c.tail);
        // The near loop takes the one voice; the finite voice behind it stays silent.
        std::vector<tCountedRef<cSoundVoice3D>> near = PlaceVoices(1, group, 1.0f);
        tCountedRef<cSoundVoice3D> far = m_System->Create3DVoice(shortSample.Get(), group);
        // One play makes the voice finite, 800 ms long; the loop in front of it does not end and
        // so keeps the single voice.
        far->m_LoopCount = 1;
        far->m_Position = tVec3(50.0f, 0.0f, 0.0f);
        m_System->StartVoice(far.Get(), false);
        // This pass starts the far voice, so the time run below counts from its start.
        Run(200);
        ASSERT_EQ(far->m_State, kVoicePlaying);
        // The case has a meaning only if the voice is playing without being heard, hence the
        // asserts.
        ASSERT_EQ(far->m_DeviceVoice, nullptr);
        Run(c.elapsed);
        // The end may still be a pending request at this pass or already be carried out; both
        // count.
        EXPECT_EQ(far->m_Request == kVoiceRequestStop || far->m_State == kVoiceStopped, c.ends);
    }
}

TEST_F(VoiceManagementTest, ALoopingVoiceLeavingItsRangeComesBackWhereItsTimelineIs)
{
    tCountedRef<cSoundVoice3D> voice = m_System->Create3DVoice(m_Sample.Get(), 0);
    voice->m_LoopCount = 0;
    voice->m_Position = tVec3(10.0f, 0.0f, 0.0f);
    m_System->StartVoice(voice.Get(), true);
    // The start with true happens in the call, so the start time can be read before a pass.
    const int64_t started = voice->m_StartTime;
    Run(400);
    // Out of range the voice loses its device voice but keeps playing, so its timeline runs on
    // unheard.
    voice->m_Position = tVec3(500.0f, 0.0f, 0.0f);
    Run(200);
    EXPECT_EQ(voice->m_DeviceVoice, nullptr);
    EXPECT_EQ(voice->m_State, kVoicePlaying);
    voice->m_Position = tVec3(10.0f, 0.0f, 0.0f);
    Run(200);
    EXPECT_NE(voice->m_DeviceVoice, nullptr);
    // An unchanged start time shows that the loop rejoins its timeline and does not begin again.
    EXPECT_EQ(voice->m_StartTime, started);

    // A finite positioned voice cannot start part-way: it stays silent until its time has passed.
    tCountedRef<cSoundVoice3D> once = m_System->Create3DVoice(Sample("short.wav").Get(), 0);
    once->m_Position = tVec3(500.0f, 0.0f, 0.0f);
    m_System->StartVoice(once.Get(), false);
    Run(400);
    once->m_Position = tVec3(10.0f, 0.0f, 0.0f);
    Run(200);
    EXPECT_EQ(once->m_DeviceVoice, nullptr);
    EXPECT_EQ(once->m_State, kVoicePlaying);
    // The voice started at the first pass after its request, 400 ms ago by now; 600 more make
    // 1000, past its 800 ms length.
    Run(600);
    EXPECT_EQ(once->m_State, kVoiceStopped);
}

TEST_F(VoiceManagementTest, SilencedVoicesKeepTheirTimelinesAndPausedOnesGoOnWhereTheyWere)
{
    tCountedRef<cSoundVoice> voice = m_System->Play(m_Sample.Get(), 0, true);
    voice->m_LoopCount = 0;
    const int64_t started = voice->m_StartTime;
    // Master and group volume are silenced in turn, with the master back at 1 before the group
    // goes to 0, so each is seen to take the device voice away by itself.
    m_System->SetMasterVolume(0.0f);
    Run(200);
    EXPECT_EQ(voice->m_DeviceVoice, nullptr);
    m_System->SetMasterVolume(1.0f);
    m_System->SetGroupVolume(0, 0.0f);
    Run(200);
    EXPECT_EQ(voice->m_DeviceVoice, nullptr);
    m_System->SetGroupVolume(0, 1.0f);
    Run(200);
    EXPECT_NE(voice->m_DeviceVoice, nullptr);
    EXPECT_EQ(voice->m_StartTime, started);

    // With false the pause waits for the pass. Three passes have run since the start at 0, so this
    // one falls at 800, which m_StartTime then holds as time played.
    m_System->PauseVoice(voice.Get(), false);
    Run(200);
    EXPECT_EQ(voice->m_State, kVoicePaused);
    const int64_t elapsed = voice->m_StartTime;
    EXPECT_EQ(elapsed, 800);
    // Time spent paused must not count as played, however long it lasts.
    Run(3000);
    m_System->ResumeVoice(voice.Get());
    Run(200);
    EXPECT_EQ(voice->m_State, kVoicePlaying);
    // Resumed at 4200 with 800 ms played: the timeline began at 3400.
    EXPECT_EQ(m_Device->GetClockMs() - voice->m_StartTime, elapsed);
}

TEST_F(VoiceManagementTest, OnlyChangedVoicesAndGroupsArePushedAndLoudGroupsAreClamped)
{
    tCountedRef<cSoundVoice3D> voice = m_System->Create3DVoice(m_Sample.Get(), 0);
    voice->m_LoopCount = 0;
    // At distance 5 the voice is well inside its minimum distance of 50, so distance takes nothing
    // off the level measured below.
    voice->m_MinDistance = 50.0f;
    voice->m_Position = tVec3(5.0f, 0.0f, 0.0f);
    m_Device->KeepOutput(true);
    m_System->SetGroupVolume(0, 4.0f);
    m_System->StartVoice(voice.Get(), true);
    Run(200);
    // A full tone stays a full tone: the group's gain of 4 does not overdrive the device.
    const std::vector<int16_t>& out = m_Device->GetOutput();
    // A sine's RMS is its peak divided by the square root of 2: 32767 gives about 23170.
    EXPECT_NEAR(AudioTest::Rms(out, 2, 1, 0, 4410), 32767.0 / std::sqrt(2.0), 400.0);
    m_System->SetGroupVolume(0, 0.5f);
    m_Device->ClearOutput();
    // No management pass runs here, so the new group volume has to reach the device as the clock
    // moves. The reference to the output stays in use after the clear.
    m_Device->AdvanceClock(100);
    // The first 2205 frames are left out, so a change that arrives slightly late does not count.
    // Half the gain gives about 11585.
    EXPECT_NEAR(AudioTest::Rms(out, 2, 1, 2205, 2205), 0.5 * 32767.0 / std::sqrt(2.0), 400.0);
}

TEST_F(VoiceManagementTest, StartsAtOnceOnlyWithinTheLimits)
{
    m_System->SetVoiceLimit(2);
    // The overall limit of 2 would leave room for both voices; the group's maximum of 1 is what
    // holds the second back.
    m_System->SetGroupMaxVoices(0, 1);
    tCountedRef<cSoundVoice> first = m_System->Play(m_Sample.Get(), 0, true);
    tCountedRef<cSoundVoice> second = m_System->Play(m_Sample.Get(), 0, true);
    EXPECT_EQ(first->m_State, kVoicePlaying);
    EXPECT_NE(first->m_DeviceVoice, nullptr);
    // The group is full: the start waits for a pass.
    EXPECT_EQ(second->m_State, kVoiceStopped);
    // A start asked for at once is not refused when the group is full but kept as a request, as if
    // it had been made with false.
    EXPECT_EQ(second->m_Request, kVoiceRequestPlay);
}
} // namespace
