/*
 * Checks the sound manager by its effects on a running sound system: the state of the nine groups,
 * the voices it starts and stops, and the level of the captured output. Nothing moves by itself
 * here. Step drives the device clock and the voice management, the manager's own passes are called
 * by hand, and announcements follow the game logic's time domain, which the test advances. Groups
 * are addressed by index throughout: 0 is music, 1 to 5 follow the effect volume, 6 and 7 the
 * speech volume, and 8 is Default.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Sound/tests/GameSoundTestSupport.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Engine/Sound/NamedSoundEffectSet.h"

using namespace SoundGameTest;

namespace
{
using GameSoundTest = cGameSoundTest;

// Reads the sound system's own state, so a test sees what arrived at the group and not what the
// manager reports. The index must belong to a configured group, since the pointer is used
// unchecked.
float GroupVolume(int32_t group)
{
    return cSoundSystem::GetInstance()->GetGroupState(group)->Volume;
}

TEST_F(GameSoundTest, TheNineGroupsTakeTheirPlacesNamesAndVoiceBudgets)
{
    struct Case
    {
        const char* name;
        int32_t preferred;
        int32_t maximum;
        int64_t tail;
    };
    // The Default group is expected to keep the values of a freshly constructed state, so its row
    // follows that type's defaults and needs no change when they do.
    const cSoundGroupState defaults;
    const Case kCases[] = {
        {"Music", 1, 2, 0},     {"Effect", 2, 8, 4000},    {"Engine", 2, 8, 4000},
        {"Shot", 2, 8, 4000},   {"Ambient", 2, 6, 4000},   {"Interface", 1, 2, 4000},
        {"Speech", 1, 2, 0},    {"Message", 1, 2, 0},
        {"Default", defaults.PreferredVoices, defaults.MaxVoices, defaults.TailTime},
    };
    // Must hold before the loop, which dereferences the state of each index from 0 to 8.
    ASSERT_EQ(m_System->GetGroupCount(), 9);
    for (int32_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(kCases[i].name);
        // The position is as binding as the name, because voices are started and volumes checked
        // by number.
        EXPECT_EQ(FindSoundGroupIndex(kCases[i].name), i);
        const cSoundGroupState* state = m_System->GetGroupState(i);
        EXPECT_EQ(state->PreferredVoices, kCases[i].preferred);
        EXPECT_EQ(state->MaxVoices, kCases[i].maximum);
        EXPECT_EQ(state->TailTime, kCases[i].tail);
    }
    EXPECT_EQ(GetInterfaceSoundGroup().GetIndex(), 5);
    EXPECT_EQ(GetSpeechSoundGroup(), 6);
    ASSERT_NE(GetEventGroupNameList(), nullptr);
    EXPECT_EQ(GetEventGroupNameList()->Names.GetCount(), 5);
    EXPECT_EQ(GetEventGroupNameList()->DefaultGroup, "Effect");
    EXPECT_EQ(GetStateGroupNameList()->GroupNames[1], "Engine");
    EXPECT_EQ(GetAmbientGroupNameList().DefaultGroup, "Ambient");
}

TEST_F(GameSoundTest, StoredVolumesReachTheirGroupsAndValuesOutOfRangeCountFull)
{
    // Stored values are bytes, divided by 255: 51 gives 0.2 and 102 gives 0.4. Zero is a valid
    // value and means silence, while -3 and 256 fall outside 0 to 255 and count as 1.0. With
    // nothing stored, music and speech start at 128/255 and the others at full.
    struct Case
    {
        const char* name;
        int32_t master, music, fx, speech; // -1: not stored
        float masterVolume, musicVolume, fxVolume, speechVolume;
    };
    const Case kCases[] = {
        {"nothing stored", -1, -1, -1, -1, 1.0f, 128.0f / 255.0f, 1.0f, 128.0f / 255.0f},
        {"out of range", 256, -3, 300, 1000, 1.0f, 1.0f, 1.0f, 1.0f},
        {"stored", 51, 0, 102, 255, 0.2f, 0.0f, 0.4f, 1.0f},
    };
    // The order of the cases matters: the profile keeps what earlier cases wrote, and -1 writes
    // nothing rather than erasing, so "nothing stored" has to come first.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::pair<const char*, int32_t> stored[] = {
            {"MasterVolume", c.master}, {"MusicVolume", c.music}, {"FXVolume", c.fx}, {"SpeechVolume", c.speech}};
        for (const auto& [key, value] : stored)
            if (value != -1)
                m_Application.WriteProfileInt("Options", key, value);
        m_Manager->ApplyVolumeSettings();
        EXPECT_NEAR(m_System->GetMasterVolume(), c.masterVolume, 1e-5f);
        EXPECT_NEAR(GroupVolume(0), c.musicVolume, 1e-5f);
        for (int32_t group : {1, 2, 3, 4, 5})
            EXPECT_NEAR(GroupVolume(group), c.fxVolume, 1e-5f) << group;
        for (int32_t group : {6, 7})
            EXPECT_NEAR(GroupVolume(group), c.speechVolume, 1e-5f) << group;
        EXPECT_NEAR(GroupVolume(8), 1.0f, 1e-6f) << "Default follows no setting";
        EXPECT_NEAR(m_Manager->GetFXVolume(), c.fxVolume, 1e-5f);
    }
}

TEST_F(GameSoundTest, SettersStoreTheTruncatedByteAndMovieModeLiftsTheMusic)
{
    // 0.5 x 255 is 127.5 and is stored as 127, yet the groups get the exact 0.5 and not 127/255,
    // about 0.498. In the same way 0.999 gives 254.745 and is stored as 254.
    m_Manager->SetFXVolume(0.5f);
    EXPECT_EQ(m_Application.GetProfileInt("Options", "FXVolume", -1), 127);
    for (int32_t group : {1, 2, 3, 4, 5})
        EXPECT_FLOAT_EQ(GroupVolume(group), 0.5f);
    EXPECT_NEAR(GroupVolume(0), 128.0f / 255.0f, 1e-5f);
    m_Manager->SetSpeechVolume(0.999f);
    EXPECT_EQ(m_Application.GetProfileInt("Options", "SpeechVolume", -1), 254);

    m_Application.WriteProfileInt("Options", "MasterVolume", 255);
    m_Application.WriteProfileInt("Options", "MusicVolume", 128);
    // Master 1.0 and music 128/255 turn into master 128/255 and music 1.0. Their product is the
    // same, so the music keeps its overall level while the master falls to about half.
    m_Manager->SetMovieMode(true);
    EXPECT_NEAR(m_System->GetMasterVolume(), 128.0f / 255.0f, 1e-5f);
    EXPECT_FLOAT_EQ(GroupVolume(0), 1.0f);
    m_Manager->SetMovieMode(false);
    EXPECT_FLOAT_EQ(m_System->GetMasterVolume(), 1.0f);
    EXPECT_NEAR(GroupVolume(0), 128.0f / 255.0f, 1e-5f);
}

// The capture: an effect at the listener, then the effect volume halved.
TEST_F(GameSoundTest, HalvingTheEffectVolumeHalvesTheEffectsLevel)
{
    // The tone's 4 s outlast the two runs of 1000 ms, so the level can't drop because the file
    // ended.
    WriteTone("effect.wav", 4.0);
    tCountedRef<cSampleResource> sample = Sample("effect.wav");
    tCountedRef<cSoundVoice> voice = m_System->Play(sample.Get(), kGroupEffect, false);
    m_Device->KeepOutput(true);
    Step(1000);
    const double full = LastLevel(500);
    // The full level is the divisor below; near silence it would make the ratio meaningless.
    ASSERT_GT(full, 1000.0);
    m_Manager->SetFXVolume(0.5f);
    // Only the last 500 ms of this second are measured, which leaves the moment of the change out
    // of the level.
    Step(1000);
    EXPECT_NEAR(LastLevel(500) / full, 0.5, 0.01);
}

TEST_F(GameSoundTest, APausedGameSilencesEffectsButNotMusicAndResumesThem)
{
    cQVGame game;
    cGame* previous = cGame::FindInstance();
    // The manager learns of the pause from the current game, so a local one is installed. The
    // previous instance goes back at the end, before the local game leaves its scope.
    cGame::SetInstance(&game);
    SetGameSound(m_Manager.get());
    m_Manager->SetMusicVolume(1.0f);
    // Music on the left of a stereo file, the effect on the right.
    auto writeSide = [](const std::string& name, int32_t channel) {
        // With each sound on a side of its own, one capture gives both levels separately. The 6 s
        // cover the 2200 ms that the test steps through.
        const std::vector<int16_t> stereo = AudioTest::OnOneSide(AudioTest::Sine(440.0, 6.0, kRate, 1, 1.0), channel);
        const std::vector<uint8_t> image = AudioTest::MakeWave({.Channels = 2}, stereo);
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    };
    writeSide("music.wav", 0);
    writeSide("effect.wav", 1);
    tCountedRef<cSampleResource> music = Sample("music.wav");
    tCountedRef<cSampleResource> effect = Sample("effect.wav");
    m_System->Play(music.Get(), kGroupMusic, false);
    tCountedRef<cSoundVoice> voice = m_System->Play(effect.Get(), kGroupEffect, false);
    m_Device->KeepOutput(true);
    Step(1000);
    // Level of one channel over the last quarter second. The output interleaves two channels, so
    // frames are half the samples. At least a quarter second must have been captured, or the
    // unsigned subtraction would wrap.
    const auto levels = [this](int32_t channel) {
        const std::vector<int16_t>& out = m_Device->GetOutput();
        const size_t frames = out.size() / 2;
        const size_t count = size_t(m_Device->GetOutputRate() / 4);
        return AudioTest::Rms(out, 2, channel, frames - count, count);
    };
    const double musicLevel = levels(0);
    const double effectLevel = levels(1);
    ASSERT_GT(effectLevel, 1000.0);

    game.SetPaused(true);
    // SetPaused only changes the game; it is this pass that carries the pause over to the voices,
    // the sound sources and the ambient sounds.
    m_Manager->Update(0.2f);
    EXPECT_TRUE(m_Manager->GetSoundsPaused());
    EXPECT_TRUE(GetSoundSourcesSuspended());
    EXPECT_TRUE(GetAmbientSoundsSuspended());
    // Longer than the quarter second that levels looks back on, so the window lies wholly after
    // the change.
    Step(600);
    EXPECT_EQ(voice->m_State, kVoicePaused);
    EXPECT_LT(levels(1), 0.01 * effectLevel) << "the effect is silent";
    EXPECT_NEAR(levels(0) / musicLevel, 1.0, 0.02) << "the music goes on";

    game.SetPaused(false);
    m_Manager->Update(0.2f);
    EXPECT_FALSE(m_Manager->GetSoundsPaused());
    EXPECT_FALSE(GetSoundSourcesSuspended());
    Step(600);
    EXPECT_EQ(voice->m_State, kVoicePlaying);
    EXPECT_NEAR(levels(1) / effectLevel, 1.0, 0.02);
    cGame::SetInstance(previous);
}

TEST_F(GameSoundTest, StoppingGameSoundsLeavesTheMusicAndPlaySampleSpeaksOnlyWhenOn)
{
    WriteTone("tone.wav", 5.0);
    tCountedRef<cSampleResource> sample = Sample("tone.wav");
    // The counted references keep the voices alive, so their state can still be read after they
    // were stopped.
    std::vector<tCountedRef<cSoundVoice>> voices;
    for (int32_t group = 0; group <= 8; ++group)
        voices.emplace_back(m_System->Play(sample.Get(), group, false));
    Step(200);
    m_Manager->StopGameSounds();
    // Groups 1 to 7 stop; music at 0 and Default at 8 play on.
    for (int32_t group = 0; group <= 8; ++group)
        EXPECT_EQ(voices[size_t(group)]->m_State, group >= 1 && group <= 7 ? kVoiceStopped : kVoicePlaying) << group;

    const int32_t before = m_System->GetVoiceCount();
    m_Manager->SetEnabled(false);
    m_Manager->PlaySample("tone.wav");
    EXPECT_EQ(m_System->GetVoiceCount(), before);
    m_Manager->SetEnabled(true);
    m_Manager->PlaySample("tone.wav");
    EXPECT_EQ(m_System->GetVoiceCount(), before + 1);
}

TEST_F(GameSoundTest, AnAttackIsAnnouncedOnceInFifteenSecondsAndEveryReportMovesItsTime)
{
    // This domain's clock sets the spacing of the announcements, and advancing it takes the place
    // of waiting.
    cVirtualTimeManager* logic = GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain));
    const float start = GetTimeManager()->GetTime(cString(kGameLogicDomain));
    cQVEntity unit;
    const int32_t voices = m_System->GetVoiceCount();
    struct Report
    {
        float advance;
        cQVEntity* unit;
        bool enabled;
        int32_t lines;  // message lines so far
        int32_t voices; // samples started so far
    };
    // The gap is measured from the last report, not from the last announcement: the third row
    // comes 20 s after the line but 10 s after a report and stays quiet. The last row shows that a
    // gap of 15 s is enough.
    const Report kReports[] = {
        {0.0f, &unit, true, 1, 1},
        {10.0f, &unit, true, 1, 1},    // 10 s after: neither line nor sample, but the time moves
        {10.0f, &unit, true, 1, 1},    // 10 s after the second, 20 after the first
        {15.0f, nullptr, true, 1, 1},  // without a unit: only the time
        {15.0f, &unit, false, 2, 1},   // switched off: the line, no sample
    };
    float now = start;
    for (const Report& r : kReports)
    {
        logic->Update(r.advance);
        // Kept for the trace message alone; the check reads the domain's own time.
        now += r.advance;
        m_Manager->SetEnabled(r.enabled);
        m_Manager->NotifyUnitAttacked(r.unit);
        SCOPED_TRACE(now - start);
        EXPECT_FLOAT_EQ(m_Manager->GetLastAttackTime(), GetTimeManager()->GetTime(cString(kGameLogicDomain)));
        EXPECT_EQ(m_Interface.messageLines.GetCount(), r.lines);
        EXPECT_EQ(m_System->GetVoiceCount() - voices, r.voices);
    }
    ASSERT_GE(m_Interface.messageLines.GetCount(), 1);
    const cWString& line = m_Interface.messageLines[0];
    const std::string expected = "#c255,128,128##iUNIT_UNDER_ATTACK#";
    ASSERT_EQ(line.GetLength(), int32_t(expected.size()));
    // Compared one character at a time because the line holds wide characters and the expected
    // text narrow ones.
    for (int32_t i = 0; i < line.GetLength(); ++i)
        EXPECT_EQ(line[i], char16_t(expected[size_t(i)])) << i;

    cSoundMessageText screen;
    screen.cutSceneShown = true;
    SetSoundMessageText(&screen);
    // 20 s is past the 15 s gap, so only the cut scene can hold the line back. The same step below
    // isolates the switched-off warning.
    logic->Update(20.0f);
    m_Manager->NotifyUnitAttacked(&unit);
    EXPECT_EQ(m_Interface.messageLines.GetCount(), 2) << "not during a cut scene";
    // The seam holds the address of a local object and must be cleared before that object goes.
    SetSoundMessageText(nullptr);
    // Bit 0 stands for the attack warning; the mask leaves the other seven on. It is global, so it
    // is set back below.
    SetEnabledMessages(0xffu & ~1u);
    logic->Update(20.0f);
    m_Manager->NotifyUnitAttacked(&unit);
    EXPECT_EQ(m_Interface.messageLines.GetCount(), 2) << "not with the warning switched off";
    SetEnabledMessages(0xffu);
}

TEST_F(GameSoundTest, TheSourceGroupsAreServicedInTurnAndNothingRunsWhileSwitchedOff)
{
    std::vector<int32_t> counters;
    for (int i = 0; i < 4; ++i)
    {
        m_Manager->UpdateSoundSources(1.0f / 15.0f);
        counters.push_back(cQVSound::GetSourceCounter());
    }
    // The fixture resets the counter, which then runs through 1 to 3 and wraps from 3 to 1. While
    // switched off, a call leaves it where it was, at 2.
    EXPECT_EQ(counters, (std::vector<int32_t>{2, 3, 1, 2}));
    m_Manager->SetEnabled(false);
    m_Manager->UpdateSoundSources(1.0f / 15.0f);
    EXPECT_EQ(cQVSound::GetSourceCounter(), 2);
}
} // namespace
