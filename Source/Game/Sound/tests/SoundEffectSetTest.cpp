/*
 * Tests the sound-effect component of an entity: which sample an event plays, in which group, and
 * when its loops start, change pitch and stop. A shared template describes the slots, the
 * component holds one voice per slot, and the entity's other components, such as engine, turret
 * and fire, supply the state. One-shots are started through PlayEvent, loops mostly through Update
 * or the manager's service of source groups. After a change of state a test has to run one of
 * these before it looks at the voices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Libs/Engine/Sound/NamedSoundEffectSet.h"
#include "Source/Game/Sound/SoundEffectSet.h"
#include "Source/Game/Sound/tests/GameSoundTestSupport.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"

using namespace SoundGameTest;

namespace
{
using Info = cSoundEffectSetBase::cSoundEffectInfo;
using Prospect = cSoundEffectSetBase::cProspect;

// Builds a sample description with a file name and a weight for the random choice. Callers pass it
// straight to InsertSample and do not delete it themselves.
Prospect* MakeProspect(const char* file, float chance = 1.0f)
{
    auto* prospect = new Prospect();
    prospect->SetFileName(file);
    prospect->SetChance(chance);
    return prospect;
}

// Gives each test an active entity whose sound component has a sample in every slot. The component
// sits at index 0 of the entity's list, so an engine added next is at index 1, which the test for
// changed components relies on.
class SoundEffectSetTest : public cGameSoundTest
{
protected:
    void SetUp() override
    {
        cGameSoundTest::SetUp();
        WriteTone("engine.wav", 2.0);
        WriteTone("shot.wav", 0.3, 880.0);
        m_Template = new cSoundEffectSetBase();
        // Filling every slot means that a missing voice in a test comes from the rule under test
        // and not from a missing sample. The primary shot gets the short tone, so that it can run
        // out quickly.
        for (int32_t slot = 0; slot < cSoundEffectSetBase::kSlotCount; ++slot)
        {
            auto* info = new Info();
            info->InsertSample(MakeProspect(slot == kSoundEventShootPrimary ? "shot.wav" : "engine.wav"), -1);
            m_Template->SetSlotInfo(slot, info);
        }
        m_Entity = new cQVEntity();
        m_Sounds = new cSoundEffectSet();
        // Template and owner are set before the component joins the entity, and the entity is
        // activated last, when the component is complete.
        m_Sounds->SetBase(m_Template);
        m_Sounds->SetOwner(m_Entity);
        m_Entity->InsertComponent(m_Sounds, -1);
        m_Entity->Activate();
    }
    void TearDown() override
    {
        // The entity goes first because its component still refers to the template. The component
        // itself is not deleted here, as it belongs to the entity's list.
        m_Entity->Delete();
        m_Template->Delete();
        cGameSoundTest::TearDown();
    }
    // A manned engine: a plane controller and no mount point.
    cPlaneController* AddEngine(float actMaxSpeed)
    {
        auto* controller = new cPlaneController();
        controller->SetActMaxSpeed(actMaxSpeed);
        m_Entity->InsertComponent(controller, -1);
        return controller;
    }
    // Null when the slot holds no voice. The cast assumes that the slots of this component hold 3D
    // voices. The pointer is a plain one, so a test that looks at a voice after its slot was
    // reused keeps a counted reference.
    cSoundVoice3D* Voice(int32_t slot) const { return static_cast<cSoundVoice3D*>(m_Sounds->GetVoice(slot)); }

    cSoundEffectSetBase* m_Template = nullptr;
    cQVEntity* m_Entity = nullptr;
    cSoundEffectSet* m_Sounds = nullptr;
};

// Adding the set to an entity template completes it: empty slots get a description, and groups are
// given according to the kind of entity. The Stand slot is filled beforehand to show what survives
// that step.
TEST_F(SoundEffectSetTest, AttachingFillsEmptySlotsAndPlaysEnginesAndShotsInTheirGroups)
{
    struct Case
    {
        const char* name;
        cEntityBase* entityBase;
        int32_t groups[cSoundEffectSetBase::kSlotCount];
    };
    // One group per slot, in slot order. The first entry is Stand, to which the file gives group
    // 3: a vehicle overrides it with 2, a soldier leaves it. In both cases the volume of 0.5
    // remains.
    const Case kCases[] = {
        {"vehicle", new cVehicleBase(), {2, 2, 2, 1, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // The soldier's Stand keeps the group its file gave it.
        {"soldier", new cSoldierBase(), {3, 1, 1, 1, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto* sounds = new cSoundEffectSetBase();
        auto* fromFile = new Info();
        fromFile->SetGroup(3);
        fromFile->SetVolume(0.5f);
        sounds->SetSlotInfo(kSoundEventStand, fromFile);
        c.entityBase->AddComponentBase(sounds);
        for (int32_t slot = 0; slot < cSoundEffectSetBase::kSlotCount; ++slot)
        {
            ASSERT_NE(sounds->GetSlotInfo(slot), nullptr) << slot;
            EXPECT_EQ(sounds->GetSlotInfo(slot)->GetGroup(), c.groups[slot]) << cSoundEffectSetBase::kSlotNames[slot];
            EXPECT_FLOAT_EQ(sounds->GetSlotInfo(slot)->GetMaxDistance(), 100.0f);
        }
        EXPECT_EQ(sounds->GetSlotInfo(kSoundEventStand), fromFile) << "a slot the file filled keeps its description";
        EXPECT_FLOAT_EQ(fromFile->GetVolume(), 0.5f);
        c.entityBase->Delete();
    }
}

// A prospect is drawn in proportion to its chance, and those without a file are left out of the
// sum. With chances 5 for no file and 1 for b.wav, b.wav must come up each time and not once in
// six.
TEST_F(SoundEffectSetTest, SamplesAreChosenByChanceAmongThoseWithAFile)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> prospects;
        std::vector<double> shares; // of each prospect; empty: nothing is ever chosen
    };
    const Case kCases[] = {
        {"two to one", {{"a.wav", 2.0f}, {"b.wav", 1.0f}}, {2.0 / 3.0, 1.0 / 3.0}},
        {"a zero chance among positive ones", {{"a.wav", 0.0f}, {"b.wav", 1.0f}}, {0.0, 1.0}},
        {"no file counts for nothing", {{"", 5.0f}, {"b.wav", 1.0f}}, {0.0, 1.0}},
        {"all chances zero", {{"a.wav", 0.0f}, {"b.wav", 0.0f}}, {}},
        {"only an empty file name", {{"", 1.0f}}, {}},
        {"no prospects", {}, {}},
    };
    // With 3000 draws at a share of 2/3 the standard deviation is about 0.009, so the tolerance of
    // 0.03 leaves more than three of them. Fewer draws would need a wider tolerance.
    constexpr int kDraws = 3000;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Info info;
        for (const auto& [file, chance] : c.prospects)
            info.InsertSample(MakeProspect(file, chance), -1);
        std::vector<int> counts(c.prospects.size(), 0);
        int none = 0;
        for (int i = 0; i < kDraws; ++i)
        {
            cSampleResource* chosen = info.ChooseSample();
            if (chosen == nullptr)
                ++none;
            // A draw is credited by comparing sample pointers, which is why the prospects of one
            // case use different file names.
            for (int32_t p = 0; p < info.GetSampleCount(); ++p)
                if (chosen != nullptr && info.GetProspect(p)->GetSample() == chosen)
                    ++counts[size_t(p)];
        }
        if (c.shares.empty())
        {
            EXPECT_EQ(none, kDraws);
            continue;
        }
        // As soon as one prospect has both a file and a positive chance, a draw may not come back
        // empty.
        EXPECT_EQ(none, 0);
        for (size_t p = 0; p < c.shares.size(); ++p)
            EXPECT_NEAR(double(counts[p]) / kDraws, c.shares[p], 0.03) << p;
    }
}

TEST_F(SoundEffectSetTest, PlayEventKeepsALoopRunningCutsAOneShotAndHonoursTheSwitchAndVisibility)
{
    // The second argument asks for a loop. It shows up in the voice as loop count 0, which means
    // without end, while a one-shot gets 1.
    m_Sounds->PlayEvent(kSoundEventMove, 1, 1.0f);
    tCountedRef<cSoundVoice3D> move = Voice(kSoundEventMove);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->m_LoopCount, 0);
    EXPECT_EQ(move->m_Group.GetIndex(), 1);
    Step(200);
    ASSERT_EQ(move->m_State, kVoicePlaying);
    // Cleared by hand so that the check below sees the flag set by the second call and not one
    // left over from the start.
    move->m_ParametersChanged = false;
    m_Sounds->PlayEvent(kSoundEventMove, 1, 1.05f);
    EXPECT_EQ(Voice(kSoundEventMove), move.Get()) << "a playing loop goes on";
    EXPECT_FLOAT_EQ(move->m_RateFactor, 1.05f);
    EXPECT_TRUE(move->m_ParametersChanged);

    m_Sounds->PlayEvent(kSoundEventShootPrimary, 0, 1.0f);
    // The counted reference keeps the first voice alive after the slot has moved on to the second,
    // so that its stop request can still be read.
    tCountedRef<cSoundVoice3D> first = Voice(kSoundEventShootPrimary);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_LoopCount, 1);
    m_Sounds->PlayEvent(kSoundEventShootPrimary, 0, 1.0f);
    EXPECT_NE(Voice(kSoundEventShootPrimary), first.Get());
    EXPECT_EQ(first->m_Request, kVoiceRequestStop) << "the second shot cuts the first";

    // Taken before the two refused events. An unchanged count at the end shows that no voice was
    // created and dropped on the way, which an empty slot alone would not prove.
    const int32_t voices = m_System->GetVoiceCount();
    m_Manager->SetEnabled(false);
    m_Sounds->PlayEvent(kSoundEventDeath, 0, 1.0f);
    EXPECT_EQ(Voice(kSoundEventDeath), nullptr);
    m_Manager->SetEnabled(true);
    m_Entity->SetVisible(false);
    m_Sounds->PlayEvent(kSoundEventDeath, 0, 1.0f);
    EXPECT_EQ(Voice(kSoundEventDeath), nullptr);
    EXPECT_EQ(m_System->GetVoiceCount(), voices);
    m_Entity->SetVisible(true);

    // A slot whose only prospect has no file is silent, and asking for it still stops what it played.
    m_Sounds->PlayEvent(kSoundEventDeath, 0, 1.0f);
    tCountedRef<cSoundVoice3D> death = Voice(kSoundEventDeath);
    ASSERT_TRUE(death);
    auto* silent = new Info();
    silent->InsertSample(MakeProspect(""), -1);
    // The component looks at the template anew for each event, so a description exchanged while
    // the entity lives takes effect with the next PlayEvent.
    m_Template->SetSlotInfo(kSoundEventDeath, silent);
    m_Sounds->PlayEvent(kSoundEventDeath, 0, 1.0f);
    EXPECT_EQ(Voice(kSoundEventDeath), nullptr);
    EXPECT_EQ(death->m_Request, kVoiceRequestStop);
    // A description cleared in the editor plays nothing.
    m_Template->SetSlotInfo(kSoundEventDeath, nullptr);
    m_Sounds->PlayEvent(kSoundEventDeath, 0, 1.0f);
    EXPECT_EQ(Voice(kSoundEventDeath), nullptr);
}

// Ties go to the lower number: 0, 0, 0 gives group 1 and 2, 1, 1 gives group 2. The choice is not
// a plain minimum, though: 0, 5, 3 gives group 3 although the first count is 0.
TEST_F(SoundEffectSetTest, AnEntityJoinsTheSourceGroupTheCountsChoose)
{
    struct Case
    {
        int32_t c1, c2, c3, group;
    };
    for (const Case& c : {Case{0, 0, 0, 1}, Case{1, 0, 0, 2}, Case{1, 1, 0, 3}, Case{0, 5, 3, 3}, Case{2, 1, 1, 2}})
        EXPECT_EQ(cSoundEffectSet::ChooseGroupNumber(c.c1, c.c2, c.c3), c.group) << c.c1 << c.c2 << c.c3;
    // The entity joined its group during SetUp. The group's name is built from the number, and the
    // entity itself accounts for the count of at least one.
    const int32_t group = m_Sounds->GetGroupNumber();
    ASSERT_GE(group, 1);
    char name[32];
    std::snprintf(name, sizeof(name), "SoundSourceEntities%d", int(group));
    EXPECT_GE(cObjectGroups::GetInstance()->GetCount(name), 1);
    // The vehicle's lost tracks and turret sound through the message router.
    const int32_t vehicle = int32_t(cDRVehicle::GetClassDescriptor()->GetClassId());
    GetMessageManager()->Dispatch(m_Entity, vehicle, 3);
    EXPECT_NE(Voice(kSoundEventCaterpillarOff), nullptr);
    GetMessageManager()->Dispatch(m_Entity, vehicle, 1);
    EXPECT_NE(Voice(kSoundEventTurretOff), nullptr);
}

// The pitch of the captured engine: zero crossings of the left channel over the last half second.
double CapturedPitch(const cHeadlessSoundDevice& device)
{
    const std::vector<int16_t>& out = device.GetOutput();
    // The output is interleaved stereo, two values per frame, with the left one at the even index.
    const size_t frames = out.size() / 2;
    const size_t count = size_t(device.GetOutputRate() / 2);
    int crossings = 0;
    // Starts one frame into the window because each step looks back at the frame before. At least
    // half a second must have been captured, or the unsigned subtraction would wrap around.
    for (size_t f = frames - count + 1; f < frames; ++f)
        if ((out[2 * (f - 1)] < 0) != (out[2 * f] < 0))
            ++crossings;
    // A tone crosses zero twice per period. At 440 Hz half a second has 440 crossings, and 440 / 2
    // / 0.5 is 440 again.
    return crossings / 2.0 / 0.5;
}

TEST_F(SoundEffectSetTest, TheEnginePlaysStandingOrMovingAndItsPitchFollowsTheSpeed)
{
    cPlaneController* engine = AddEngine(10.0f);
    struct Case
    {
        const char* name;
        float speed;
        float turning;
        float actMaxSpeed;
        int32_t slot;
        float rate;
    };
    // The rate grows with the speed's share of the top speed, by at most 0.15 in these cases: 5 of
    // 10 gives 1 + 0.15 * 0.5 = 1.075, and -10 counts like 10 and gives 1.15. With a top speed of
    // 0 there is no share to form, and the rate stays 1.
    const Case kCases[] = {
        {"standing", 0.0f, 0.0f, 10.0f, kSoundEventStand, 1.0f},
        {"barely moving counts as standing", 0.01f, 0.0f, 10.0f, kSoundEventStand, 1.0f},
        {"turning on the spot moves", 0.0f, 0.5f, 10.0f, kSoundEventMove, 1.0f},
        {"half speed", 5.0f, 0.0f, 10.0f, kSoundEventMove, 1.075f},
        {"full speed backwards", -10.0f, 0.0f, 10.0f, kSoundEventMove, 1.15f},
        {"no top speed keeps the pitch", 4.0f, 0.0f, 0.0f, kSoundEventMove, 1.0f},
    };
    m_Device->KeepOutput(true);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        engine->SetSpeed(c.speed);
        engine->SetRotationSpeed(c.turning);
        engine->SetActMaxSpeed(c.actMaxSpeed);
        m_Sounds->Update();
        // Standing and moving exclude each other, so starting one loop must have emptied the slot
        // of the other.
        const int32_t other = c.slot == kSoundEventStand ? kSoundEventMove : kSoundEventStand;
        ASSERT_NE(Voice(c.slot), nullptr);
        EXPECT_EQ(Voice(other), nullptr);
        EXPECT_FLOAT_EQ(Voice(c.slot)->m_RateFactor, c.rate);
        // Runs long enough for the measured half second to hold the new loop alone. The expected
        // pitches are 440, 473 and 506 Hz, so a tolerance of 6 Hz still tells them apart.
        Step(1000);
        EXPECT_NEAR(CapturedPitch(*m_Device), 440.0 * c.rate, 6.0) << "heard";
    }
}

TEST_F(SoundEffectSetTest, TurretBurnAndVisibilityStartAndStopTheirLoops)
{
    AddEngine(10.0f);
    auto* turret = new cTurretController();
    turret->SetTurretAngle(0.0f);
    m_Entity->InsertComponent(turret, -1);
    auto* fire = new cFlammability();
    m_Entity->InsertComponent(fire, -1);
    // The first update gives the turret's angle something to be compared with. The turret counts
    // as turning when its angle differs from that of the update before, so the step to 0.5 starts
    // the loop.
    m_Sounds->Update();
    EXPECT_EQ(Voice(kSoundEventTurret), nullptr);
    EXPECT_EQ(Voice(kSoundEventBurn), nullptr);
    turret->SetTurretAngle(0.5f);
    fire->SetState(kFlammabilityBurning);
    m_Sounds->Update();
    EXPECT_NE(Voice(kSoundEventTurret), nullptr);
    EXPECT_NE(Voice(kSoundEventBurn), nullptr);
    // Nothing was changed in between: the angle is the same as at the last update, and that alone
    // ends the turret loop. The fire needs a new state to fall silent.
    m_Sounds->Update();
    EXPECT_EQ(Voice(kSoundEventTurret), nullptr) << "a turret that stops is silent at the next update";
    fire->SetState(kFlammabilityBurnt);
    m_Sounds->Update();
    EXPECT_EQ(Voice(kSoundEventBurn), nullptr);

    turret->SetTurretAngle(1.0f);
    m_Sounds->Update();
    ASSERT_NE(Voice(kSoundEventStand), nullptr);
    // Hiding the entity does not silence it by itself here; the next update is what takes the
    // loops out of their slots.
    m_Entity->SetVisible(false);
    m_Sounds->Update();
    EXPECT_EQ(Voice(kSoundEventStand), nullptr);
    EXPECT_EQ(Voice(kSoundEventTurret), nullptr);

    // An ended one-shot leaves its slot at the next update.
    m_Entity->SetVisible(true);
    m_Sounds->PlayEvent(kSoundEventShootPrimary, 0, 1.0f);
    ASSERT_NE(Voice(kSoundEventShootPrimary), nullptr);
    // Steps well past the 0.3 seconds of the shot. The ended voice may stay in its slot until an
    // update clears it.
    Step(800);
    m_Sounds->Update();
    EXPECT_EQ(Voice(kSoundEventShootPrimary), nullptr);
}
// What the service and the set found among the entity's components is looked for again once the list
// changes: a faster engine put in place of the first drives the loop, and a set put in place of the first
// is the one serviced.
TEST_F(SoundEffectSetTest, ComponentsAreFoundAgainOnceTheListChanges)
{
    AddEngine(10.0f);
    // The sources are spread over three groups that are serviced in turn. Three calls reach the
    // entity whichever group it joined, and three periods of 1/15 second make up a fifth of a
    // second.
    const auto serviceEveryGroup = [&] {
        for (int i = 0; i < 3; ++i)
            m_Manager->UpdateSoundSources(1.0f / 15.0f);
    };
    serviceEveryGroup();
    ASSERT_NE(Voice(kSoundEventStand), nullptr);
    ASSERT_EQ(m_Entity->GetComponentAt(1)->GetDescriptor(), cPlaneController::GetClassDescriptor());
    m_Entity->RemoveComponentAt(1);
    // The new engine has the same class and top speed as the old one and differs in its speed. A
    // remembered pointer to the first engine would show as a Stand loop or a rate other than 1.15.
    AddEngine(10.0f)->SetSpeed(10.0f);
    serviceEveryGroup();
    ASSERT_NE(Voice(kSoundEventMove), nullptr) << "the new engine moves";
    EXPECT_FLOAT_EQ(Voice(kSoundEventMove)->m_RateFactor, 1.15f);
    EXPECT_EQ(Voice(kSoundEventStand), nullptr);

    ASSERT_EQ(m_Entity->GetComponentAt(0), m_Sounds);
    m_Entity->RemoveComponentAt(0);
    // The member has to follow the exchange, because Voice reads the slots through it. The new set
    // starts with empty slots, and joining the entity plays nothing until the next service.
    m_Sounds = new cSoundEffectSet();
    m_Sounds->SetBase(m_Template);
    m_Sounds->SetOwner(m_Entity);
    m_Entity->InsertComponent(m_Sounds, -1);
    EXPECT_EQ(Voice(kSoundEventMove), nullptr);
    serviceEveryGroup();
    EXPECT_NE(Voice(kSoundEventMove), nullptr) << "the new set is serviced";
}

// An entity with named sets too is serviced through them: "Engine" by state and pitch, "Engine" and
// "Turret" to state 2 when hidden; its slot loops stay silent.
TEST_F(SoundEffectSetTest, AnEntityWithNamedSetsHasItsEngineSwitchedThroughThem)
{
    cPlaneController* engine = AddEngine(10.0f);
    auto* named = new cCpSoundEffectSetBase();
    auto* loops = new cStateSoundSet();
    loops->SetName("Engine");
    loops->SetGroup("Engine");
    // The position in the set is the state: 0 for standing, 1 for moving. Both use the same file,
    // so the test reads the state number and the rate and not the sound.
    for (const char* file : {"engine.wav", "engine.wav"})
    {
        auto* sound = new cSoundSet::cSound();
        sound->SetFileName(file);
        loops->InsertSound(sound, -1);
    }
    named->InsertStateSet(loops, -1);
    auto* component = new cCpSoundEffectSet();
    component->SetBase(named);
    component->SetOwner(m_Entity);
    m_Entity->InsertComponent(component, -1);
    char group[32];
    // The group is serviced directly by name, so one call per change is enough and no time has to
    // pass.
    std::snprintf(group, sizeof(group), "SoundSourceEntities%d", int(m_Sounds->GetGroupNumber()));

    engine->SetSpeed(5.0f);
    m_Manager->UpdateSourceGroup(group);
    // A record exists as long as the named set is playing, so it is looked up again after each
    // service. Half the top speed gives state 1 and the same rate of 1.075 as a slot loop would
    // have.
    const cCpSoundEffectSet::cStateRecord* record = component->FindStateRecord("Engine");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->State, 1);
    EXPECT_FLOAT_EQ(record->Voice->m_RateFactor, 1.075f);
    EXPECT_EQ(Voice(kSoundEventMove), nullptr) << "the slots are not serviced";
    engine->SetSpeed(0.0f);
    m_Manager->UpdateSourceGroup(group);
    EXPECT_EQ(component->FindStateRecord("Engine")->State, 0);
    m_Entity->SetVisible(false);
    m_Manager->UpdateSourceGroup(group);
    EXPECT_EQ(component->FindStateRecord("Engine"), nullptr) << "state 2 of a set of two: stopped and forgotten";
    // The component was inserted last and so has the highest index. It must leave the entity
    // before its template is deleted, because the entity itself lives on until TearDown.
    m_Entity->RemoveComponentAt(m_Entity->GetComponentCount() - 1);
    named->Delete();
}
} // namespace
