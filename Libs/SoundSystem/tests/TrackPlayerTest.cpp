/*
 * Switches tracks on the track player and reads back the state, volume and identity of the voices
 * it leaves on them, plus the captured output for one cross-fade. The fixture starts the system,
 * writes the tone files and fills tracks 1 and 2; a test then asks for a switch and moves the
 * clock by hand. Volumes and follow-on samples move with the 50 ms worker cycles, while requests
 * to start, pause or resume are carried out at the 200 ms management pass. Expected times
 * therefore depend on both rhythms.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
class TrackPlayerTest : public cSoundTest
{
protected:
    // The base goes first: it creates m_System and makes the test's own folder current, which the
    // relative file names below rely on.
    void SetUp() override
    {
        cSoundTest::SetUp();
        WriteTone("a.wav", 20.0);
        WriteTone("b.wav", 20.0);
        WriteTone("short.wav", 0.5);
        m_Player = &m_System->GetTrackPlayer();
        m_Player->SetGroup(cSoundGroup(0));
        m_Player->SetTrackCount(4);
        // Tracks 1 and 2 hold the same two samples in opposite order, so index 0 is a.wav on track
        // 1 and b.wav on track 2.
        m_Player->AddSample(1, Sample("a.wav").Get());
        m_Player->AddSample(1, Sample("b.wav").Get());
        m_Player->AddSample(2, Sample("b.wav").Get());
        m_Player->AddSample(2, Sample("a.wav").Get());
    }
    // The system comes from GetInstance and outlives the test, so its voices are stopped and it is
    // shut down here, before the base leaves the folder.
    void TearDown() override
    {
        m_System->StopAll(true);
        m_System->Shutdown();
        cSoundTest::TearDown();
    }
    // Moves the clock in 50 ms steps (a worker cycle each) with a management pass every 200 ms.
    void Step(int64_t milliseconds)
    {
        // A length that is no multiple of 50 is rounded up: 120 moves the clock by 150 ms. Zero
        // moves nothing.
        for (int64_t done = 0; done < milliseconds; done += 50)
        {
            m_Device->AdvanceClock(50);
            m_Elapsed += 50;
            // m_Elapsed runs on from call to call, so four calls of Step(50) give one pass, just
            // as one Step(200) does.
            if (m_Elapsed % 200 == 0)
                m_System->ManageVoices(0.2f);
        }
    }
    // The pointer is borrowed from the track and is null while the track has no voice. The track
    // number must exist, as the result of GetTrack is dereferenced unchecked.
    cSoundVoice* Voice(int32_t track) const { return m_Player->GetTrack(track)->Voice.Get(); }
    float Volume(int32_t track) const { return Voice(track) != nullptr ? Voice(track)->m_Volume : -1.0f; }
    int32_t State(int32_t track) const { return Voice(track) != nullptr ? Voice(track)->m_State : -1; }

    cSoundTrackPlayer* m_Player = nullptr;
    int64_t m_Elapsed = 0;
};

// Track 2 playing at full volume for a while, track 1 untouched.
void TrackTwoPlays(TrackPlayerTest&, cSoundTrackPlayer& player, const std::function<void(int64_t)>& step)
{
    // With a fade of 0 there is no ramp to wait for, and 1000 ms hold five management passes,
    // enough to carry out the start.
    player.SwitchTrack(2, 0, 0);
    step(1000);
}

// Track 1 played, faded out to its paused voice, and track 2 is current again.
void TrackOneFadedOut(TrackPlayerTest&, cSoundTrackPlayer& player, const std::function<void(int64_t)>& step)
{
    player.SwitchTrack(1, 0, 0);
    step(1000);
    player.SwitchTrack(2, 0, 0);
    step(1000);
}

struct FadeCheck
{
    // Times must not fall within a case, because the test steps by the difference from the check
    // before. Equal times look at several tracks at one moment.
    int64_t at; // milliseconds after the switch
    int32_t track;
    int32_t state;
    float volume; // -1: not checked
};

// One row: prepare brings the player to its starting position (null for none), then the switch is
// made with track, flags and fade, and the checks follow in order.
struct FadeCase
{
    const char* name;
    // Step is protected in the fixture, so these free functions cannot call it and are handed it
    // as a callable.
    void (*prepare)(TrackPlayerTest&, cSoundTrackPlayer&, const std::function<void(int64_t)>&);
    int32_t track;
    int32_t flags;
    int64_t fade;
    std::vector<FadeCheck> checks;
};

TEST_F(TrackPlayerTest, SwitchingFadesTheOldTrackOutAndTheNewOneInAsAsked)
{
    // Expected volumes are elapsed time over fade time: 1500 of 3000 ms gives 0.5. Without overlap
    // the new track's ramp starts when the old one's ends, so in the last case at 3000 ms it is
    // (3000 - 2000) / 2000 = 0.5. The checks at 2200 leave one pass after the 2000 ms fade for the
    // pause to be carried out.
    const FadeCase kCases[] = {
        {"first switch: rises over the fade", nullptr, 2, 0, 3000,
         {{0, 2, kVoiceStopped, -1.0f}, {1500, 2, kVoicePlaying, 0.5f}, {3000, 2, kVoicePlaying, 1.0f}}},
        {"to a fresh track: the old falls, the new starts loud after it", &TrackTwoPlays, 1, 0, 2000,
         {{1000, 2, kVoicePlaying, 0.5f},
          {1000, 1, kVoiceStopped, -1.0f},
          {2200, 2, kVoicePaused, -1.0f},
          {2200, 1, kVoicePlaying, 1.0f}}},
        {"overlap to a faded-out track: resumes at once and rises while the old falls", &TrackOneFadedOut, 1,
         cSoundTrackPlayer::kOverlap, 2000,
         {{1000, 1, kVoicePlaying, 0.5f}, {1000, 2, kVoicePlaying, 0.5f}, {2200, 1, kVoicePlaying, 1.0f},
          {2200, 2, kVoicePaused, -1.0f}}},
        {"no overlap to a faded-out track: waits paused, then rises", &TrackOneFadedOut, 1, 0, 2000,
         {{1000, 1, kVoicePaused, -1.0f}, {1000, 2, kVoicePlaying, 0.5f}, {3000, 1, kVoicePlaying, 0.5f},
          {4000, 1, kVoicePlaying, 1.0f}}},
    };
    for (const FadeCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one system, so the voices and tracks of the case before are removed and
        // the tracks filled anew.
        m_System->StopAll(true);
        m_Player->Clear();
        m_Player->SetTrackCount(4);
        m_Player->AddSample(1, Sample("a.wav").Get());
        m_Player->AddSample(2, Sample("b.wav").Get());
        if (c.prepare != nullptr)
            c.prepare(*this, *m_Player, [this](int64_t ms) { Step(ms); });
        // On a pass boundary, so the checks see the requests carried out.
        Step((200 - m_Elapsed % 200) % 200);
        m_Player->SwitchTrack(c.track, c.flags, c.fade);
        // The current track changes within the call, before the clock has moved or any fade has
        // run.
        EXPECT_EQ(m_Player->GetCurrentTrack(), c.track);
        int64_t at = 0;
        for (const FadeCheck& check : c.checks)
        {
            // Checks at 1000, 1000, 2200 and 2200 step by 1000, 0, 1200 and 0 ms.
            Step(check.at - at);
            at = check.at;
            SCOPED_TRACE(testing::Message() << "track " << check.track << " at " << check.at << " ms");
            EXPECT_EQ(State(check.track), check.state);
            if (check.volume >= 0.0f)
            {
                EXPECT_NEAR(Volume(check.track), check.volume, 0.03f);
            }
        }
    }
}

TEST_F(TrackPlayerTest, SwitchingBackResumesWhereTheTrackStoppedUnlessARestartIsAsked)
{
    m_Player->SwitchTrack(1, 0, 0);
    Step(1000);
    cSoundVoice* first = Voice(1);
    m_Player->SwitchTrack(2, 0, 0);
    Step(1000);
    ASSERT_EQ(State(1), kVoicePaused);
    // While a voice is paused, m_StartTime holds the milliseconds already played, not a clock
    // time.
    const int64_t pausedAt = first->m_StartTime;
    m_Player->SwitchTrack(1, 0, 0);
    Step(400);
    EXPECT_EQ(Voice(1), first) << "the paused voice goes on";
    EXPECT_EQ(m_Player->GetTrack(1)->CurrentSample, 0);
    EXPECT_EQ(State(1), kVoicePlaying);
    // Once playing again, clock minus m_StartTime is the time played. The resume waits for a pass,
    // so up to 200 of the 400 ms may not count; 250 allows for that.
    EXPECT_NEAR(double(m_Device->GetClockMs() - first->m_StartTime), double(pausedAt + 400), 250.0);

    m_Player->SwitchTrack(2, 0, 0);
    Step(400);
    m_Player->SwitchTrack(1, cSoundTrackPlayer::kRestart, 0);
    Step(400);
    // A restart takes a new voice instead of the paused one, and the index moves on from 0 to 1.
    EXPECT_NE(Voice(1), first);
    EXPECT_EQ(m_Player->GetTrack(1)->CurrentSample, 1) << "the next sample starts";
    EXPECT_EQ(State(1), kVoicePlaying);
}

TEST_F(TrackPlayerTest, ARandomTrackOfOneSampleReplaysItEachTimeItEnds)
{
    m_Player->AddSample(3, Sample("short.wav").Get());
    m_Player->SwitchTrack(3, cSoundTrackPlayer::kRandomOrder, 0);
    std::vector<cSoundVoice*> voices;
    for (int i = 0; i < 40; ++i)
    {
        Step(50);
        // Comparing with the last entry records changes of voice, not cycles. The pointers are
        // compared and not dereferenced later, as their voices may be gone.
        if (cSoundVoice* voice = Voice(3); voice != nullptr && (voices.empty() || voices.back() != voice))
            voices.push_back(voice);
        EXPECT_EQ(m_Player->GetTrack(3)->CurrentSample, 0);
    }
    EXPECT_GE(voices.size(), 2u) << "2 s hold at least two plays of a 0.5 s sample";
    EXPECT_EQ(State(3), kVoicePlaying);
}

// A track plays on without a gap: the next sample starts at the worker cycle that sees the one before at
// its end, not after the management pass that ends it.
TEST_F(TrackPlayerTest, TheNextSampleStartsWithinACycleOfTheEndOfTheOneBefore)
{
    // Two samples of equal length make the distance between starts the same whichever of them is
    // playing.
    m_Player->AddSample(3, Sample("short.wav").Get());
    m_Player->AddSample(3, Sample("short.wav").Get());
    m_Player->SwitchTrack(3, 0, 0);
    std::vector<int64_t> starts;
    cSoundVoice* last = nullptr;
    for (int i = 0; i < 60; ++i)
    {
        Step(50);
        cSoundVoice* voice = Voice(3);
        // The start time is read once the voice plays; before that it does not yet mark a start.
        if (voice != nullptr && voice != last && voice->m_State == kVoicePlaying)
        {
            starts.push_back(voice->m_StartTime);
            last = voice;
        }
    }
    ASSERT_GE(starts.size(), 4u) << "3 s hold five plays of a 0.5 s sample";
    for (size_t i = 1; i < starts.size(); ++i)
    {
        // A start at 200 must be followed by one from 700 to 750: not before the 500 ms sample is
        // over, and at most one 50 ms cycle late.
        EXPECT_GE(starts[i] - starts[i - 1], 500) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 550) << i;
    }
}

TEST_F(TrackPlayerTest, StoppingTheCurrentTrackSilencesItAtOnceAndEmptiesIt)
{
    m_Player->SwitchTrack(1, 0, 0);
    Step(400);
    // This reference keeps the voice alive after the track lets go of it, so its fields can still
    // be read below.
    tCountedRef<cSoundVoice> voice = Voice(1);
    ASSERT_EQ(voice->m_State, kVoicePlaying);
    m_Player->StopTrack(1);
    // The clock has not moved since StopTrack, so the stop must take effect in the call and not at
    // the next pass.
    EXPECT_EQ(voice->m_State, kVoiceStopped);
    EXPECT_EQ(voice->m_DeviceVoice, nullptr);
    EXPECT_EQ(Voice(1), nullptr);
    EXPECT_TRUE(m_Player->GetTrack(1)->Samples.empty());
    EXPECT_EQ(m_Player->GetTrack(1)->CurrentSample, -1);
    EXPECT_EQ(m_Player->GetCurrentTrack(), 1);
    for (const cSoundTrackPlayer::cTrackFade& fade : m_Player->GetFades())
        EXPECT_NE(fade.Track, 1);
    // Two more passes show that nothing left behind starts the track again.
    Step(400);
    EXPECT_EQ(Voice(1), nullptr);
}

TEST_F(TrackPlayerTest, FadeTimesPastThirtyTwoBitsStillFade)
{
    // 2^32 ms would become 0 if cut to 32 bits, and the fade would be measured from the wrong
    // time.
    int64_t now = int64_t(1) << 32;
    m_System->SetClock([&now] { return now; });
    m_Player->SwitchTrack(1, 0, 4000);
    m_System->RunWorkerCycle();
    now += 2000;
    m_System->RunWorkerCycle();
    // 2000 of 4000 ms are over, so the volume is 0.5; worker cycles alone bring it there, without
    // a management pass.
    EXPECT_NEAR(Volume(1), 0.5f, 0.01f);
    // The clock function refers to the local variable now, so it must be taken out before the test
    // returns and TearDown uses the system.
    m_System->SetClock(nullptr);
}

// A cross-fade of 4 s on the capture: track 1 sounds on the left, track 2 on the right; the left falls and
// the right rises along straight lines.
TEST_F(TrackPlayerTest, AFourSecondCrossFadeIsHeardAsTwoStraightRamps)
{
    // Twelve seconds outlast the 7 s that the test plays, so no sample ends and no follow-on start
    // disturbs the ramps.
    auto writeSide = [](const std::string& name, int32_t channel) {
        const std::vector<int16_t> stereo = AudioTest::OnOneSide(AudioTest::Sine(440.0, 12.0, kRate, 1, 1.0), channel);
        const std::vector<uint8_t> image = AudioTest::MakeWave({.Channels = 2}, stereo);
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    };
    writeSide("left.wav", 0);
    writeSide("right.wav", 1);
    m_Player->Clear();
    m_Player->SetTrackCount(3);
    m_Player->AddSample(1, Sample("left.wav").Get());
    m_Player->AddSample(2, Sample("right.wav").Get());
    // Track 2 has played before: only a paused voice fades in while the other fades out.
    m_Player->SwitchTrack(2, 0, 0);
    Step(1000);
    m_Player->SwitchTrack(1, 0, 0);
    Step(1000);
    // Capture begins right before the switch, so frame 0 is the start of the fade and seconds
    // times rate gives an index.
    m_Device->KeepOutput(true);
    m_Player->SwitchTrack(2, cSoundTrackPlayer::kOverlap, 4000);
    Step(5000);
    const std::vector<int16_t>& out = m_Device->GetOutput();
    const int32_t rate = m_Device->GetOutputRate();
    // Level of each side in 0.5 s windows, against the left's level before the fade began.
    const double reference = AudioTest::Rms(out, 2, 0, 0, size_t(rate) / 20);
    ASSERT_GT(reference, 1000.0);
    for (int w = 1; w < 8; ++w)
    {
        const double middle = 0.5 * w; // seconds into the fade
        // The window is 0.1 s long and centred on middle, so a straight ramp averages close to its
        // value there. For w = 2 it runs from 0.95 to 1.05 s, with 0.75 expected on the left and
        // 0.25 on the right.
        const size_t first = size_t((middle - 0.05) * rate);
        const double left = AudioTest::Rms(out, 2, 0, first, size_t(rate) / 10) / reference;
        const double right = AudioTest::Rms(out, 2, 1, first, size_t(rate) / 10) / reference;
        SCOPED_TRACE(testing::Message() << middle << " s");
        EXPECT_NEAR(left, 1.0 - middle / 4.0, 0.06);
        EXPECT_NEAR(right, middle / 4.0, 0.06);
    }
    // From 4.3 to 4.8 s the fade is over and the 5 s capture still has data.
    EXPECT_LT(AudioTest::Rms(out, 2, 0, size_t(4.3 * rate), size_t(rate) / 2), 0.01 * reference);
    EXPECT_NEAR(AudioTest::Rms(out, 2, 1, size_t(4.3 * rate), size_t(rate) / 2) / reference, 1.0, 0.03);
}
} // namespace
