// The sample's riflemen answer: every rifleman of the level selected, each given a move, and one of the
// player's answers, in the rifleman actor's "Move" voice, heard on a headless output beside him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/Game/Sound/SpeechSet.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
using SamplePlay::kFramesPerSecond;

// Gives the sample level a working sound system whose output is kept in memory, so a test can
// measure what would be heard. Game time and sound time are separate: Run steps the battle, while
// Listen advances the device's clock and manages the voices. The sound manager is reached by the
// game through two seams, which must be set only while it exists.
class SampleSpeech : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        // Sound is switched on in the settings before the level and the sound system are set up.
        GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
        SamplePlay::cSamplePlayTest::SetUp();
        m_System = cSoundSystem::GetInstance();
        auto device = std::make_unique<cHeadlessSoundDevice>();
        // The sound system takes ownership of the device below, so a plain pointer is kept for
        // driving the clock and reading the output. It must not be used after the system lets the
        // device go.
        m_Device = device.get();
        m_Device->KeepOutput(true);
        m_System->SetDevice(std::move(device));
        ASSERT_TRUE(m_System->Init("Sound"));
        m_Manager = std::make_unique<cQVSound>();
        m_Manager->ConfigureGroups();
        m_Manager->ApplyVolumeSettings();
        SetGameSound(m_Manager.get());
        SetUnitWarningSeam(m_Manager.get());
        m_Manager->SetEnabled(true);
    }
    void TearDown() override
    {
        // Both seams point at the manager and are cleared before it is destroyed. Voices are
        // stopped before the system shuts down, and the level goes last.
        SetUnitWarningSeam(nullptr);
        SetGameSound(nullptr);
        m_System->StopAll(true);
        m_System->Shutdown();
        m_Manager.reset();
        SamplePlay::cSamplePlayTest::TearDown();
    }
    // The output's clock, with the management pass every 200 ms.
    void Listen(int64_t milliseconds)
    {
        // Time moves in steps of 50 ms, so a length between steps is rounded up: 120 becomes 150.
        // Because m_Heard carries over between calls, the 200 ms rhythm does too: Listen(400) from
        // zero manages the voices at 200 and 400.
        for (int64_t done = 0; done < milliseconds; done += 50)
        {
            m_Device->AdvanceClock(50);
            m_Heard += 50;
            if (m_Heard % 200 == 0)
                m_System->ManageVoices(0.2f);
        }
    }
    // Root mean square of the last stretch of output, where 1.0 is full scale. Samples are
    // interleaved in pairs, so there are half as many frames as values, and only the first channel
    // of each is read. At 44100 Hz, 150 ms are 6615 frames; with less output than that all of it
    // is used, and with none the level is 0.
    double LastLevel(int64_t milliseconds) const
    {
        const std::vector<int16_t>& out = m_Device->GetOutput();
        const size_t frames = out.size() / 2;
        const size_t count = std::min(frames, size_t(int64_t(m_Device->GetOutputRate()) * milliseconds / 1000));
        double sum = 0.0;
        for (size_t i = frames - count; i < frames; ++i)
            sum += double(out[2 * i]) * double(out[2 * i]);
        return count > 0 ? std::sqrt(sum / double(count)) / 32768.0 : 0.0;
    }

    cSoundSystem* m_System = nullptr;
    cHeadlessSoundDevice* m_Device = nullptr;
    std::unique_ptr<cQVSound> m_Manager;
    int64_t m_Heard = 0;
};
} // namespace

TEST_F(SampleSpeech, TheSelectedRiflemenAnswerAMoveOrderWithOneMoveAnswer)
{
    Run(kFramesPerSecond);
    std::vector<cSoldier*> riflemen;
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    ASSERT_NE(entities, nullptr);
    // Riflemen of both teams are taken on purpose of the check below: the answer must still come
    // from the player's team.
    for (tClassSetIterator<cSoldier> it(entities->GetMembers(), cSoldier::GetClassDescriptor()); cSoldier* soldier = it.Next();)
        if (soldier->GetEntityBase() != nullptr && soldier->GetEntityBase()->GetName() == "Rifleman" && soldier->IsAlive())
            riflemen.push_back(soldier);
    ASSERT_GE(riflemen.size(), 3u);
    cSoldier* ours = Find<cSoldier>("rifleman1");
    ASSERT_NE(ours, nullptr);
    ASSERT_EQ(ours->GetTeam(), World()->GetPlayerTeam());

    // Selected and ordered to move a few steps east, as the interface passes an order to its selection.
    const tVec3 from = ours->GetPosition();
    for (cSoldier* soldier : riflemen)
    {
        // SpeakSelection is told only the kind of answer, not who is to speak, so the soldiers are
        // put into the group beforehand.
        cObjectGroups::GetInstance()->Add(cString("Selection"), soldier);
        auto* move = new cCmdMove();
        // The target is relative to each soldier, so each needs a command of his own: one standing
        // at x = 10 is sent to x = 16.
        move->SetPos(soldier->GetPosition() + tVec3(6.0f, 0.0f, 0.0f));
        move->SetMovementGroupSize(1);
        soldier->ReceiveCommand(move, false);
    }
    m_Manager->SpeakSelection(kSpeechMove);

    // One answer: of a rifleman of the player's, the first of those found (they share a template).
    std::vector<cSoundVoice3D*> answers;
    cSoldier* speaker = nullptr;
    for (cSoldier* soldier : riflemen)
    {
        cSpeechSet* speech = soldier->GetComponent<cSpeechSet>();
        ASSERT_NE(speech, nullptr) << soldier->GetStringID();
        // All categories are searched, not just the move, so an extra answer of another kind would
        // be found and fail the test.
        for (int32_t category = 0; category < kSpeechCategoryCount; ++category)
            if (cSoundVoice3D* voice = speech->GetVoice(category))
            {
                answers.push_back(voice);
                speaker = soldier;
                EXPECT_EQ(category, kSpeechMove);
            }
    }
    // This also guarantees that speaker was set, since it is assigned together with each answer
    // found.
    ASSERT_EQ(answers.size(), 1u) << "one answer";
    EXPECT_EQ(speaker->GetTeam(), World()->GetPlayerTeam()) << speaker->GetStringID();
    EXPECT_EQ(answers[0]->m_Sample->GetFileName(), "Sounds/Game/Speech/Rifleman\\Move.wav");
    // Elements 12 to 14 hold the position. The listener stands 2 units from the speaker along y,
    // near enough for the voice to be clearly audible.
    tMatrix4 listener = tMatrix4::Identity;
    listener.m[12] = speaker->GetPosition().x;
    listener.m[13] = speaker->GetPosition().y - 2.0f;
    listener.m[14] = speaker->GetPosition().z;
    m_System->SetListener(listener, tVec3());
    Listen(400);
    EXPECT_EQ(answers[0]->m_State, kVoicePlaying);
    // Of the 400 ms just played only the last 150 are measured, so the voice must still be
    // sounding then. A level of 0.01 is about 328 of 32768.
    EXPECT_GT(LastLevel(150), 0.01) << "heard beside him";

    // The order is carried out; the answer ends and is let go.
    Run(3 * kFramesPerSecond);
    // Running the battle does not move the sound clock; the voice can only finish here, 1200 ms
    // after the output began.
    Listen(800);
    // The speech set drops its finished voice in this update, so it has to come after the
    // listening and before the check for null.
    m_Manager->UpdateSpeakers();
    EXPECT_EQ(speaker->GetComponent<cSpeechSet>()->GetVoice(kSpeechMove), nullptr);
    // The order led 6 units along x alone, so x shows the walk; half a unit is enough, as he need
    // not have arrived.
    EXPECT_GT(std::fabs(ours->GetPosition().x - from.x), 0.5f) << "he walks";
    cObjectGroups::GetInstance()->Clear(cString("Selection"));
}
