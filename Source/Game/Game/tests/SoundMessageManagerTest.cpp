/*
 * Exercises the queue of spoken messages: one message at a time shows its text and plays its
 * speech, and the next begins when it ends. The fixture runs a real sound system on a headless
 * device, catches the shown text in m_Screen and counts the announcements that m_Manager sends
 * when a message ends. Tests add messages and pass time by calling Update, where the update that
 * begins a message does not count towards its time. A message lasts until its time is up and its
 * voice has stopped, so tests that want an end have to stop the voice or do without one. Saving
 * and restoring uses a second manager.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <string>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/tests/MessageTestSupport.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "TestSupport/WaveImage.h"
#include "Platform/System/FileSystem.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
using cEndListener = MessageTest::cMessageCounter;

// Cuts each wide character to its low byte, which is enough for the plain ASCII texts used here.
std::string Narrow(const cWString& text)
{
    std::string narrow;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        narrow += char(text.GetText()[i]);
    return narrow;
}

// 8-bit mono wave files of the speech's length.
void WriteSpeech(const char* name, double seconds)
{
    // At 8000 one-byte samples a second, 1.5 seconds make 12000 bytes of sound, and 0 seconds make
    // a wave file without any.
    const std::vector<uint8_t> image =
        AudioTest::MakeWave({.Rate = 8000, .Bits = 8}, AudioTest::Sine(440.0, seconds, 8000, 1, 0.5));
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

class SoundMessageManagerTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        // Opening a file for writing does not create its directory, so this comes first.
        Platform::CreateDirectory("speech");
        WriteSpeech("speech/short.wav", 1.5);
        WriteSpeech("speech/long.wav", 12.0);
        WriteSpeech("speech/empty.wav", 0.0);
        // Sound is switched on in the settings before the sound system is initialised.
        GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
        m_SoundSystem = cSoundSystem::GetInstance();
        m_SoundSystem->SetDevice(std::make_unique<cHeadlessSoundDevice>());
        ASSERT_TRUE(m_SoundSystem->Init("Sound"));
        // The speech's group, "Message", is the eighth.
        while (m_SoundSystem->GetGroupCount() <= kSpeechSoundGroup)
            m_SoundSystem->AddGroup("Group");
        // The manager reaches the screen through this global pointer, so TearDown has to take it
        // back before m_Screen dies.
        SetSoundMessageText(&m_Screen);
        // Filtered by sender, so the restored managers that some tests create do not add to the
        // count.
        GetMessageManager()->AddListener(cMessageListener::Make<&cEndListener::OnMessage>(
            &m_Ends, cMessageListener::kFilterSender, &m_Manager, 0, 0));
    }
    void TearDown() override
    {
        // Stopped while m_Screen is still set, since emptying the queue also clears the shown
        // text.
        m_Manager.Stop();
        SetSoundMessageText(nullptr);
        cGameTest::TearDown();
    }
    // Updates of a tenth of a second until the time has passed; answers the updates made.
    void Run(float seconds)
    {
        // Adding one half rounds to the nearest count: 2.8 seconds may come out as slightly less
        // than 28 tenths and would otherwise lose an update.
        for (int i = 0; i < int(seconds * 10.0f + 0.5f); ++i)
            m_Manager.Update(0.1f);
    }
    // Stands in for a speech that has run out. Run updates just the manager, and a voice here goes
    // on playing past its sample's length until it is stopped.
    void EndVoice(cSoundVoice* voice) { m_SoundSystem->StopVoice(voice, true); }
    // "<file>@<group>" of the voice a message speaks with.
    static std::string Played(const cSoundVoice* voice)
    {
        if (voice == nullptr)
            return "none";
        // The group is given by index, so the speech's group, the eighth, reads as "@7".
        return std::string(voice->m_Sample->GetFileName().GetText()) + "@" + std::to_string(voice->m_Group.GetIndex());
    }
    // Where a restored voice goes on: its elapsed time, kept while it waits to resume.
    static int64_t Position(const cSoundVoice* voice)
    {
        // In milliseconds. Zero is also the answer for no voice and for one that is not paused, so
        // a speech that starts from its beginning gives 0.
        return voice != nullptr && voice->m_State == kVoicePaused ? voice->m_StartTime : 0;
    }

    cSoundSystem* m_SoundSystem = nullptr;
    cSoundMessageText m_Screen;
    cEndListener m_Ends;
    // Declared last and so destroyed first, while the screen and the listener it works with still
    // exist.
    cSoundMessageManager m_Manager;
};

TEST_F(SoundMessageManagerTest, MessagesPlayInQueueOrderWithTheirTextShownWhileTheSpeechPlays)
{
    m_Manager.AddMessage("first", "speech/long.wav");
    m_Manager.AddMessage("second", "speech/short.wav");
    m_Manager.Update(0.1f);
    ASSERT_EQ(m_Manager.GetMessageCount(), 2);
    cSoundMessageManager::cSoundMessage* first = m_Manager.GetMessage(0);
    EXPECT_FLOAT_EQ(first->GetDuration(), 12.0f);
    // One line of text is padded with four line breaks, which puts it on the last of the five
    // visible lines.
    EXPECT_EQ(Narrow(m_Screen.shownText), "\r\n\r\n\r\n\r\nfirst");
    EXPECT_EQ(Played(first->GetVoice()), "speech/long.wav@7");
    EXPECT_EQ(first->GetVoice()->m_State, kVoicePlaying);
    // A waiting message has no voice until its turn comes.
    EXPECT_EQ(m_Manager.GetMessage(1)->GetVoice(), nullptr);

    // The speech plays past its nominal length: the message stays while the voice plays.
    Run(13.0f);
    EXPECT_EQ(m_Manager.GetMessageCount(), 2);
    EXPECT_EQ(m_Ends.count, 0);
    // The next update removes this message, so the pointer is not used after this line.
    EndVoice(first->GetVoice());
    m_Manager.Update(0.1f);
    // The second begins in the update that removes the first.
    EXPECT_EQ(m_Ends.count, 1);
    // The value that the end announcement carries.
    EXPECT_EQ(m_Ends.lastValue, 666.666f);
    ASSERT_EQ(m_Manager.GetMessageCount(), 1);
    EXPECT_TRUE(m_Manager.GetMessage(0)->IsStarted());
    EXPECT_EQ(Narrow(m_Screen.shownText), "\r\n\r\n\r\n\r\nsecond");
    EXPECT_EQ(Played(m_Manager.GetMessage(0)->GetVoice()), "speech/short.wav@7");
}

TEST_F(SoundMessageManagerTest, AShortOrSilentMessageStaysItsMinimumAndAnEmptySpeechTenSeconds)
{
    // Speech shorter than three seconds, or none at all, is held for three. A file with no sound
    // in it gives ten, and a longer speech gives its own length, even when no voice can play it.
    struct Case
    {
        const char* file;
        bool voices;
        float duration;
    };
    const Case cases[] = {{"speech/short.wav", true, 3.0f},
                          {"speech/missing.wav", true, 3.0f},
                          {"speech/empty.wav", false, 10.0f},
                          {"speech/long.wav", false, 12.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Without sound running no voice is had.
        if (!c.voices)
            m_SoundSystem->Shutdown();
        m_Manager.AddMessage("text", c.file);
        // Begins the message with no time passed, so the runs below measure its duration from
        // zero.
        m_Manager.Update(0.0f);
        cSoundMessageManager::cSoundMessage* message = m_Manager.GetMessage(0);
        ASSERT_NE(message, nullptr);
        EXPECT_FLOAT_EQ(message->GetDuration(), c.duration);
        // With the voice out of the way the duration alone decides when the message ends.
        if (message->GetVoice() != nullptr)
            EndVoice(message->GetVoice());
        const int32_t endsBefore = m_Ends.count;
        // The update that begins a message does not count its time.
        Run(c.duration - 0.2f);
        EXPECT_EQ(m_Ends.count, endsBefore);
        // For a duration of 3 the first run makes 28 updates, or 2.8 seconds, and this one brings
        // it to 3.1. The margins on both sides absorb the rounding of repeated float additions.
        Run(0.3f);
        EXPECT_EQ(m_Ends.count, endsBefore + 1);
        EXPECT_EQ(m_Manager.GetMessageCount(), 0);
        EXPECT_EQ(Narrow(m_Screen.shownText), "");
        // Brings sound back after a case that shut it down. For the other cases it has to succeed
        // on a system that is already running.
        ASSERT_TRUE(m_SoundSystem->Init("Sound"));
    }
}

TEST_F(SoundMessageManagerTest, LongTextsScrollOverTheMessagesTimeAndShortOnesSitAtTheBottom)
{
    m_Manager.AddMessage("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", "speech/missing.wav");
    m_Manager.Update(0.0f);
    cSoundMessageManager::cSoundMessage* message = m_Manager.GetMessage(0);
    // Eight lines in a window of five leave three to scroll.
    EXPECT_EQ(message->GetLineCount(), 8);
    EXPECT_EQ(message->GetVisibleLines(), 5);
    EXPECT_EQ(m_Screen.firstLine, 0);
    Run(1.5f);
    EXPECT_EQ(m_Screen.firstLine, 1);
    Run(1.4f);
    EXPECT_EQ(m_Screen.firstLine, 2);
    // A text that fills the window gets no padding.
    EXPECT_EQ(message->GetText(), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    // The queue is emptied so that the next message is at index 0 and begins at once.
    m_Manager.Clear();

    m_Manager.AddMessage("one\r\ntwo", "speech/missing.wav");
    m_Manager.Update(0.0f);
    // Two lines get three line breaks in front, again filling five lines.
    EXPECT_EQ(m_Manager.GetMessage(0)->GetText(), "\r\n\r\n\r\none\r\ntwo");
    Run(2.0f);
    EXPECT_EQ(m_Screen.firstLine, 0);
}

TEST_F(SoundMessageManagerTest, MessagesRunInRealSecondsAtAnyGameSpeedAndARefusedSpeedOfZeroLeavesThemRunning)
{
    cQVGame::GetInstance()->SetGameSpeed(2.0f);
    // Without sound no voice can hold the message, and the empty speech gives it ten seconds.
    m_SoundSystem->Shutdown();
    m_Manager.AddMessage("text", "speech/empty.wav");
    m_Manager.Update(0.0f);
    // Game time runs twice as fast; each update brings twice the time.
    for (int i = 0; i < 99; ++i)
        m_Manager.Update(0.2f);
    EXPECT_EQ(m_Manager.GetMessageCount(), 1);
    // The 99 updates made 9.9 real seconds, as 0.2 of game time at double speed is 0.1. Two more
    // make 10.1, past the end even with rounding.
    m_Manager.Update(0.2f);
    m_Manager.Update(0.2f);
    EXPECT_EQ(m_Manager.GetMessageCount(), 0);

    // The game refuses a speed of zero: the message is not held for ever.
    cQVGame::GetInstance()->SetGameSpeed(0.0f);
    m_Manager.AddMessage("text", "speech/short.wav");
    // The message survives this large step because the update that begins it does not count its
    // time.
    m_Manager.Update(100.0f);
    ASSERT_EQ(m_Manager.GetMessageCount(), 1);
    EXPECT_TRUE(m_Manager.GetMessage(0)->IsStarted());
    cQVGame::GetInstance()->SetGameSpeed(1.0f);
}

TEST_F(SoundMessageManagerTest, ClearFadesTheSpeechOutAndAnnouncesNothing)
{
    // Clearing an empty queue has to be harmless.
    m_Manager.Clear();
    m_Manager.AddMessage("a", "speech/long.wav");
    m_Manager.AddMessage("b", "speech/long.wav");
    m_Manager.Update(0.1f);
    // A counted reference, because Clear drops the message and the voice is still examined
    // afterwards.
    tCountedRef<cSoundVoice> voice = m_Manager.GetMessage(0)->GetVoice();
    m_Manager.Clear();
    EXPECT_EQ(m_Manager.GetMessageCount(), 0);
    // A stop request, carried out by the next pass, not a stop at once.
    EXPECT_EQ(voice->m_Request, kVoiceRequestStop);
    EXPECT_EQ(voice->m_State, kVoicePlaying);
    EXPECT_EQ(m_Ends.count, 0);
    EXPECT_EQ(Narrow(m_Screen.shownText), "");
}

TEST_F(SoundMessageManagerTest, WhileACutSceneIsShownTheTextHidesAndTheSpeechGoesOn)
{
    // Set before the message begins, so its text does not appear even for one update.
    m_Screen.cutSceneShown = true;
    m_Manager.AddMessage("hidden", "speech/long.wav");
    m_Manager.Update(0.1f);
    EXPECT_EQ(Narrow(m_Screen.shownText), "");
    EXPECT_EQ(Played(m_Manager.GetMessage(0)->GetVoice()), "speech/long.wav@7");
    EXPECT_EQ(m_Manager.GetMessageCount(), 1);
}

TEST_F(SoundMessageManagerTest, WithSoundOffTheSpeechIsTriedAgainOnTheNextUpdate)
{
    m_Sound.soundOn = false;
    m_Manager.AddMessage("text", "speech/long.wav");
    m_Manager.Update(0.1f);
    // The message is in progress without a voice; it is not dropped for want of sound.
    EXPECT_EQ(m_Manager.GetMessage(0)->GetVoice(), nullptr);
    m_Sound.soundOn = true;
    m_Manager.Update(0.1f);
    EXPECT_EQ(Played(m_Manager.GetMessage(0)->GetVoice()), "speech/long.wav@7");
}

TEST_F(SoundMessageManagerTest, TheQueueIsSavedAndARestoredMessageResumesItsSpeechWhereItWas)
{
    m_Manager.AddMessage("first", "speech/long.wav");
    m_Manager.AddMessage("second", "speech/short.wav");
    m_Manager.Update(0.1f);
    // The update above began the message and did not count, so 4.5 seconds have passed when it is
    // saved.
    Run(4.5f);
    // The texts hold line breaks, which only the binary form carries; the tree itself is what both forms store.
    cInfFile written;
    {
        // The inner block ends the archive and its context before the tree is examined.
        cInfArchive archive;
        cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
        archive.WriteNamed(context, &m_Manager, "");
    }
    // The manager was written as one object, so its section is the first below the root.
    cInfSection* saved = written.GetRoot().GetSection(0);
    ASSERT_NE(saved, nullptr);
    // The message type is not part of what is saved.
    EXPECT_EQ(saved->FindEntry("MessageType"), nullptr);
    cSoundMessageManager restored;
    {
        cInfArchive archive;
        cInfArchiveContext context{&archive, saved, cInfArchiveContext::kReading};
        archive.ReadObject(context, &restored);
    }
    ASSERT_EQ(restored.GetMessageCount(), 2);
    // The text was saved with its padding and must not be padded a second time on restoring. The
    // second message had not begun, so its text is still bare.
    EXPECT_EQ(restored.GetMessage(0)->GetText(), "\r\n\r\n\r\n\r\nfirst");
    // The passed time is a sum of 45 float steps, hence the tolerance.
    EXPECT_NEAR(restored.GetMessage(0)->GetPassedTime(), 4.5f, 0.01f);
    EXPECT_EQ(restored.GetMessage(1)->GetText(), "second");
    restored.Update(0.1f);
    // The speech resumes at the start of the second it was in: 4.5 seconds become 4000
    // milliseconds.
    EXPECT_EQ(Position(restored.GetMessage(0)->GetVoice()), 4000);
    // TearDown stops just m_Manager, so a manager created in a test is stopped by the test.
    restored.Stop();
}

TEST_F(SoundMessageManagerTest, ARestoredTimeFarOutResumesTheSpeechWithinTheSample)
{
    struct Case
    {
        float passed;
        int32_t position;
    };
    // The long sample lasts 12 s.
    const Case cases[] = {{3e6f, 12000}, {1e10f, 12000}, {-1e10f, 0}, {std::nanf(""), 0}, {7.9f, 7000}};
    // 3e6 seconds still fit a 32-bit integer but their 3e9 milliseconds do not, and 1e10 does not
    // fit even as seconds. Both must end at the sample's length. Negative times and NaN go to the
    // beginning. 7.9 seconds give 7000, which also shows that the 0.1 of the update is not added
    // first, as that would reach 8000.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.passed);
        cSoundMessageManager restored;
        restored.AddMessage("first", "speech/long.wav");
        restored.GetMessage(0)->SetPassedTime(c.passed);
        restored.Update(0.1f);
        ASSERT_NE(restored.GetMessage(0)->GetVoice(), nullptr);
        EXPECT_EQ(Position(restored.GetMessage(0)->GetVoice()), c.position);
        restored.Stop();
    }
}

TEST_F(SoundMessageManagerTest, StartedTheManagerUpdatesEveryFrameUntilStopped)
{
    GetTimeManager()->SetFixedRate(10.0f);
    m_Manager.AddMessage("text", "speech/missing.wav");
    // From here the time manager drives the updates; the test does not call the manager's Update
    // itself.
    m_Manager.Start();
    GetTimeManager()->Update();
    GetTimeManager()->Update();
    ASSERT_EQ(m_Manager.GetMessageCount(), 1);
    EXPECT_TRUE(m_Manager.GetMessage(0)->IsStarted());
    m_Manager.Stop();
    // Stopping also empties the queue, so the message added next is at index 0.
    EXPECT_EQ(m_Manager.GetMessageCount(), 0);
    m_Manager.AddMessage("later", "speech/missing.wav");
    GetTimeManager()->Update();
    // The message is queued, but no update reaches the manager any more, so it does not begin.
    EXPECT_FALSE(m_Manager.GetMessage(0)->IsStarted());
}
} // namespace
