/*
 * Checks how an entity's sound component plays single events and looping state sounds by name,
 * using the sets kept in its template. An event finds its set in the template and returns a voice
 * that plays once. A state sound also keeps its voice in a record under the name, so that a later
 * call can change its rate, switch it or stop it. The last test sends change messages that bind
 * the sets to lists of group names.
 */
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Sound/NamedSoundEffectSet.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
class NamedSoundEffectSetTest : public cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        m_System->SetListener(tMatrix4::Identity, tVec3());
        // Written before any sound is asked for; the tests tell voices apart by these file names.
        for (const char* name : {"idle.wav", "drive.wav", "bang.wav", "boom.wav"})
            WriteTone(name, 3.0);
        m_Template = new cCpSoundEffectSetBase();
        m_Entity = new cEntity();
        m_Sounds = new cCpSoundEffectSet();
        // The component finds its sets through the template and its position through the owner, so
        // both are set before a test plays anything.
        m_Sounds->SetBase(m_Template);
        m_Sounds->SetOwner(m_Entity);
        m_Entity->InsertComponent(m_Sounds, -1);
    }
    void TearDown() override
    {
        // The entity goes first because its component still refers to the template. The sound
        // system is shut down only after both, and the base fixture comes last.
        m_Entity->Delete();
        m_Template->Delete();
        m_System->StopAll(true);
        m_System->Shutdown();
        cSoundTest::TearDown();
    }
    // The order of the files gives the state numbers: the first file is state 0, the second state
    // 1.
    static cStateSoundSet* States(const char* name, std::initializer_list<const char*> files)
    {
        auto* set = new cStateSoundSet();
        set->SetName(name);
        set->SetGroup("Default");
        for (const char* file : files)
        {
            auto* sound = new cSoundSet::cSound();
            sound->SetFileName(file);
            set->InsertSound(sound, -1);
        }
        return set;
    }
    static cEventSoundSet* Events(const char* name, const char* file)
    {
        auto* set = new cEventSoundSet();
        set->SetName(name);
        set->SetGroup("Default");
        // With a single sound in the set the random choice has one outcome, so a test can expect a
        // certain file.
        auto* sound = new cRandomSoundSet::cRandomSound();
        sound->SetFileName(file);
        sound->SetChance(0.1f); // played whatever the chance: no share of silence
        set->InsertSound(sound, -1);
        return set;
    }

    cCpSoundEffectSetBase* m_Template = nullptr;
    cEntity* m_Entity = nullptr;
    cCpSoundEffectSet* m_Sounds = nullptr;
};

TEST_F(NamedSoundEffectSetTest, EventsPlayByNameTheFirstInsertedFirstAndARenamedSetKeepsItsOldName)
{
    m_Template->InsertEventSet(Events("ShootPrimary", "bang.wav"), -1);
    m_Template->InsertEventSet(Events("ShootPrimary", "boom.wav"), -1);
    struct Case
    {
        const char* name;
        const char* file; // null: nothing plays
    };
    // The name stands in two sets and the earlier one wins, hence bang.wav. Names match with exact
    // case; a name without a set gives a null voice.
    for (const Case& c : {Case{"ShootPrimary", "bang.wav"}, Case{"NoSuchName", nullptr}, Case{"shootprimary", nullptr}})
    {
        SCOPED_TRACE(c.name);
        cSoundVoice3D* voice = m_Sounds->PlayEvent(c.name);
        if (c.file == nullptr)
        {
            EXPECT_EQ(voice, nullptr);
            continue;
        }
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->m_Sample->GetFileName(), c.file);
        // An event is played once, whereas the state voices in the next test have a loop count of
        // 0.
        EXPECT_EQ(voice->m_LoopCount, 1);
        EXPECT_EQ(voice->m_Request, kVoiceRequestPlay);
    }
    // Renamed after its insertion: found under the old name only, and its removal leaves nothing behind.
    auto* first = static_cast<cEventSoundSet*>(m_Template->GetEventSetObject(0));
    first->SetName("Renamed");
    EXPECT_EQ(m_Template->FindEventSet("ShootPrimary"), first);
    EXPECT_EQ(m_Template->FindEventSet("Renamed"), nullptr);
    // The removal must go by the name stored at insertion. Going by "Renamed" it would find no
    // entry and leave a pointer to the removed set under "ShootPrimary".
    m_Template->RemoveEventSet(0);
    EXPECT_EQ(m_Template->FindEventSet("ShootPrimary"), m_Template->GetEventSetObject(0)) << "the other set of the name";
    // The second set moved down to position 0, so the same index removes it too.
    m_Template->RemoveEventSet(0);
    EXPECT_EQ(m_Template->FindEventSet("ShootPrimary"), nullptr);
}

TEST_F(NamedSoundEffectSetTest, AStateSoundKeepsItsVoiceForTheSameStateAndSwitchesOrGoesOtherwise)
{
    m_Template->InsertStateSet(States("Engine", {"idle.wav", "drive.wav"}), -1);
    // State 1 picks the second file, drive.wav, at a rate of 1.1.
    m_Sounds->SetStateSound("Engine", 1, 1.1f);
    // Lets the system act on the play request, so that the voice is really playing when the steps
    // begin.
    Run(200);
    const cCpSoundEffectSet::cStateRecord* record = m_Sounds->FindStateRecord("Engine");
    ASSERT_NE(record, nullptr);
    // A counted reference of its own keeps the voice alive even after the record lets it go.
    tCountedRef<cSoundVoice3D> moving = record->Voice;
    EXPECT_EQ(moving->m_Sample->GetFileName(), "drive.wav");
    EXPECT_EQ(moving->m_LoopCount, 0);
    ASSERT_EQ(moving->m_State, kVoicePlaying);

    struct Step
    {
        int32_t state;
        float rate;
        const char* file; // null: the record is gone
        bool sameVoice;
    };
    // The steps build on each other, starting from state 1: stay in 1, change to 0, then ask for
    // 2, which two files (0 and 1) do not cover.
    const Step kSteps[] = {
        {1, 1.2f, "drive.wav", true},  // the same state: only the rate
        {0, 1.0f, "idle.wav", false},  // another state: the other loop
        {2, 1.0f, nullptr, false},     // past the entries: stopped and forgotten
    };
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.state);
        cSoundVoice3D* before = m_Sounds->FindStateRecord("Engine") != nullptr ? m_Sounds->FindStateRecord("Engine")->Voice.Get() : nullptr;
        // Without this reference the old voice could be gone after the call; its stop request
        // could not be read, and its address might be used again by the new voice.
        tCountedRef<cSoundVoice3D> held = before;
        m_Sounds->SetStateSound("Engine", step.state, step.rate);
        const cCpSoundEffectSet::cStateRecord* now = m_Sounds->FindStateRecord("Engine");
        if (step.file == nullptr)
        {
            EXPECT_EQ(now, nullptr);
            // Dropping the record alone would leave a looping voice sounding, so it must be asked
            // to stop as well.
            EXPECT_EQ(held->m_Request, kVoiceRequestStop);
            continue;
        }
        ASSERT_NE(now, nullptr);
        // The same state must not restart the loop, so the voice has to be the very same object;
        // only another state brings a new one.
        EXPECT_EQ(now->Voice.Get() == before, step.sameVoice);
        EXPECT_EQ(now->Voice->m_Sample->GetFileName(), step.file);
        EXPECT_FLOAT_EQ(now->Voice->m_RateFactor, step.rate);
        if (!step.sameVoice)
        {
            EXPECT_EQ(held->m_Request, kVoiceRequestStop);
        }
        Run(200);
    }
}

TEST_F(NamedSoundEffectSetTest, StateVoicesFollowTheEntityExceptWhileSuspendedAndStopWithTheComponent)
{
    m_Template->InsertStateSet(States("Turret", {"idle.wav"}), -1);
    m_Sounds->SetStateSound("Turret", 0, 1.0f);
    tCountedRef<cSoundVoice3D> voice = m_Sounds->FindStateRecord("Turret")->Voice;
    ASSERT_TRUE(voice);
    // Moved away from the entity by hand, so that the next Update shows whether it follows: x
    // stays 5 while suspended and returns to the entity's 0 afterwards.
    voice->m_Position = tVec3(5.0f, 0.0f, 0.0f);
    SetSoundSourcesSuspended(true);
    m_Sounds->Update();
    EXPECT_FLOAT_EQ(voice->m_Position.x, 5.0f) << "paused: left where it is";
    // The switch is global and not tied to this fixture, so it must not stay on when the test
    // ends.
    SetSoundSourcesSuspended(false);
    m_Sounds->Update();
    EXPECT_FLOAT_EQ(voice->m_Position.x, 0.0f) << "caught up with the entity";
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount("SoundSourceEntities"), 1);
    // Deleting the entity takes the component with it, so m_Sounds must not be used below. The
    // reference in voice allows the stop request to be read after that.
    m_Entity->Delete();
    // TearDown deletes m_Entity, so it needs a live one again.
    m_Entity = new cEntity();
    EXPECT_EQ(voice->m_Request, kVoiceRequestStop);
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount("SoundSourceEntities"), 0);
}

TEST_F(NamedSoundEffectSetTest, AnElementAddedInTheEditorBindsTheSetsToTheirLists)
{
    cSoundGroupNameList events;
    events.GroupNames.Add(cString("Effect"));
    events.GroupNames.Add(cString("Shot"));
    events.DefaultGroup = "Effect";
    cSoundGroupNameList states;
    states.GroupNames.Add(cString("Engine"));
    // The default need not be among the names on offer: "Effect" is not in this list and is still
    // what an unknown group is changed to.
    states.DefaultGroup = "Effect";
    // Only the addresses of the two local lists are handed over, so they must outlive their use.
    SetNamedSoundGroupLists(&events, &states);
    cEventSoundSet* shot = Events("ShootPrimary", "bang.wav");
    shot->SetGroup("Shot");
    cStateSoundSet* engine = States("Engine", {"idle.wav"});
    engine->SetGroup("Music");
    m_Template->InsertEventSet(shot, -1);
    m_Template->InsertStateSet(engine, -1);
    tMessageParameter<cObject*> other(m_Entity);
    // Inserting the sets does not bind them; a message about the template does. This one carries
    // the entity as the changed object, so the template has to ignore it.
    GetMessageManager()->Dispatch(m_Entity, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), 3, cString(), &other);
    EXPECT_EQ(engine->GetGroupNameList(), nullptr) << "another object's list changed";
    tMessageParameter<cObject*> edited(m_Template);
    // Same sender and number as before; only the object in the parameter differs, and that is what
    // the template goes by.
    GetMessageManager()->Dispatch(m_Entity, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), 3, cString(), &edited);
    EXPECT_EQ(shot->GetGroupNameList(), &events);
    // "Shot" is on the events list and stays. "Music" is not on the states list, so the engine set
    // changes to that list's default.
    EXPECT_EQ(shot->GetGroup(), "Shot");
    EXPECT_EQ(engine->GetGroupNameList(), &states);
    EXPECT_EQ(engine->GetGroup(), "Effect") << "a group the list does not offer gives way to its default";
    // Takes the lists back before they go out of scope, so that later tests do not reach dead
    // locals.
    SetNamedSoundGroupLists(nullptr, nullptr);
}
} // namespace
