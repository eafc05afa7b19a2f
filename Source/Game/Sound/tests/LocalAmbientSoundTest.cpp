/*
 * Checks the ambient sounds of a place: one loop chosen by weight among the continuous prospects,
 * and occasional samples started by chance. The component draws from random stream 0, so a test
 * seeds that stream until the coming draws fall as it wants, then calls Serve directly or through
 * the manager's ambient pass. The number and order of draws are therefore part of what is checked,
 * and a changed order in the component breaks the seeding. Further tests cover the object group,
 * reading from level text, and the audible distance.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Sound/AmbientSound.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Sound/LocalAmbientSound.h"
#include "Source/Game/Sound/tests/GameSoundTestSupport.h"

using namespace SoundGameTest;

namespace
{
using Prospect = cQVLocalAmbientSound::cProspect;

// The chance has two meanings: for a continuous prospect it is the weight in the choice of the
// loop, for an occasional one the chance per second. The tests hand each prospect to a component
// and never delete it themselves.
Prospect* MakeProspect(const char* file, float chance, bool continuous)
{
    auto* prospect = new Prospect();
    prospect->SetFileName(file);
    prospect->SetChance(chance);
    prospect->SetContinuous(continuous);
    return prospect;
}

// Gives each test a place with an ambient component that has no prospects yet. The component goes
// with its place, so only the place is deleted. A test that deletes it early must set m_Place to
// null.
class LocalAmbientSoundTest : public cGameSoundTest
{
protected:
    void SetUp() override
    {
        cGameSoundTest::SetUp();
        WriteTone("a.wav", 4.0);
        WriteTone("b.wav", 4.0, 660.0);
        WriteTone("chirp.wav", 0.3, 1200.0);
        m_Place = new cQVEntity(); // without a model: at the origin
        m_Sound = new cQVLocalAmbientSound();
        m_Sound->SetOwner(m_Place);
        m_Place->InsertComponent(m_Sound, -1);
    }
    void TearDown() override
    {
        // The place goes before the base fixture shuts down the sound system that its voices
        // belong to.
        if (m_Place != nullptr)
            m_Place->Delete();
        cGameSoundTest::TearDown();
    }
    // The index of the prospect whose voice is the newest sounding loop, or none.
    std::optional<int32_t> Looping() const
    {
        // The lowest matching index is returned. A loop count of 0 marks an endless loop, and the
        // voice counts only while its play request is pending. The sound system clears that
        // request once it has acted on it, so ask right after Serve, before any Step.
        for (int32_t i = 0; i < m_Sound->GetSampleCount(); ++i)
            if (cSoundVoice3D* voice = m_Sound->GetProspect(i)->GetVoice(); voice != nullptr && voice->m_LoopCount == 0 &&
                                                                           voice->m_Request == kVoiceRequestPlay)
                return i;
        return std::nullopt;
    }

    cQVEntity* m_Place = nullptr;
    cQVLocalAmbientSound* m_Sound = nullptr;
};

TEST_F(LocalAmbientSoundTest, TheLoopIsPickedByWeightWithADrawUpTo999)
{
    struct Case
    {
        const char* name;
        std::vector<float> weights;
        int32_t draw;
        std::optional<int32_t> picked;
    };
    // x = draw x total x 0.001; the first weight above x is picked, x falling by each weight passed.
    const Case kCases[] = {
        {"3 and 1, x 0", {3.0f, 1.0f}, 0, 0},
        {"3 and 1, x 2.996", {3.0f, 1.0f}, 749, 0},
        {"3 and 1, x 3.0", {3.0f, 1.0f}, 750, 1},
        {"3 and 1, x 3.996 at most", {3.0f, 1.0f}, 999, 1},
        {"all weights 0", {0.0f, 0.0f}, 500, std::nullopt},
        {"a zero weight first", {0.0f, 2.0f}, 0, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts without prospects, so no loop of the case before can take part in the
        // choice.
        while (m_Sound->GetSampleCount() > 0)
            m_Sound->RemoveSample(0);
        for (size_t i = 0; i < c.weights.size(); ++i)
            m_Sound->InsertSample(MakeProspect(i == 0 ? "a.wav" : "b.wav", c.weights[i], true), -1);
        // As no loop is playing yet, the pick is the first draw. Once one plays, a draw of 0 to
        // 1000 comes before it and decides whether to choose again.
        ASSERT_TRUE(SeedStreamZeroFor({DrawIs(999, c.draw)}));
        m_Sound->Serve(0.2f);
        // With weights 3 and 1 the total is 4. Draw 749 gives 2.996, below 3, so the first is
        // picked; draw 750 gives 3.0, which is not below 3, leaves 0 and picks the second. A
        // weight of 0 is never above x, so it is passed over even at draw 0.
        EXPECT_EQ(Looping(), c.picked);
        if (c.picked)
        {
            cSoundVoice3D* voice = m_Sound->GetProspect(*c.picked)->GetVoice();
            EXPECT_EQ(voice->m_Group.GetIndex(), kGroupAmbient);
            EXPECT_EQ(voice->m_Position, m_Place->GetPosition());
        }
    }
}

TEST_F(LocalAmbientSoundTest, AnOccasionalSampleStartsWithItsChancePerSecond)
{
    struct Case
    {
        const char* name;
        float chance;
        float elapsed;
        int32_t draw; // of 0..1000
        bool starts;
    };
    // The sample starts when draw x 0.001 is strictly below chance x elapsed. Chance 1 over 0.2 s
    // gives the limit 0.2, so 199 starts and 200 does not. A limit of 0 lets not even draw 0
    // through, and a limit of 2 lets through the highest draw, 1.0.
    const Case kCases[] = {
        {"chance 1 at 0.2 s, r 0.199", 1.0f, 0.2f, 199, true},
        {"chance 1 at 0.2 s, r 0.2", 1.0f, 0.2f, 200, false},
        {"chance 0, r 0", 0.0f, 0.2f, 0, false},
        {"no time passed, r 0", 5.0f, 0.0f, 0, false},
        {"chance 2 at 1 s, r 1.0", 2.0f, 1.0f, 1000, true},
    };
    // There is no continuous prospect, so the draw for this sample is the first one Serve makes.
    m_Sound->InsertSample(MakeProspect("chirp.wav", 1.0f, false), -1);
    Prospect* chirp = m_Sound->GetProspect(0);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        chirp->SetChance(c.chance);
        chirp->SetFileName("chirp.wav"); // a fresh sample, and the previous voice let go below
        ASSERT_TRUE(SeedStreamZeroFor({DrawIs(1000, c.draw)}));
        // The prospect may still hold the voice of an earlier case, so a start shows as a
        // different voice and not merely as one that isn't null.
        cSoundVoice3D* before = chirp->GetVoice();
        m_Sound->Serve(c.elapsed);
        cSoundVoice3D* after = chirp->GetVoice();
        if (c.starts)
        {
            ASSERT_NE(after, nullptr);
            EXPECT_NE(after, before);
            EXPECT_EQ(after->m_LoopCount, 1) << "a one-shot";
            EXPECT_EQ(after->m_Request, kVoiceRequestPlay);
            // Stopped at once so that a chirp still sounding has no part in the next case.
            m_System->StopVoice(after, true);
        }
        else
            EXPECT_TRUE(after == nullptr || after == before);
    }
}

TEST_F(LocalAmbientSoundTest, APlayingLoopGoesOnWhenChosenAgainAndGivesWayToAnotherOnlyWhenAnotherIsChosen)
{
    m_Sound->InsertSample(MakeProspect("a.wav", 1.0f, true), -1);
    m_Sound->InsertSample(MakeProspect("b.wav", 1.0f, true), -1);
    // Two weights of 1 make a total of 2, so draws 0 to 499 pick the first loop and 500 to 999 the
    // second. Draw 100 gives 0.2 and the first.
    ASSERT_TRUE(SeedStreamZeroFor({DrawIs(999, 100)}));
    m_Sound->Serve(0.2f);
    // The reference keeps this voice readable after its prospect has turned to another.
    tCountedRef<cSoundVoice3D> first = m_Sound->GetProspect(0)->GetVoice();
    ASSERT_TRUE(first);
    // Lets the sound system act on the play request, so the loop is really playing when the choice
    // comes up again.
    Step(200);
    ASSERT_TRUE(m_Sound->GetProspect(0)->IsPlaying());

    // The re-choice test passes (elapsed 1 x 0.2 above the draw) and picks the same loop: nothing changes.
    ASSERT_TRUE(SeedStreamZeroFor({DrawBelow(1000, 200), DrawBelow(999, 500)}));
    m_Sound->Serve(1.0f);
    EXPECT_EQ(m_Sound->GetProspect(0)->GetVoice(), first.Get());
    // Neither a stop nor a new start was requested, so the loop runs on without a break.
    EXPECT_EQ(first->m_Request, kVoiceRequestNone);
    // The re-choice test fails: no pick is drawn at all.
    ASSERT_TRUE(SeedStreamZeroFor({DrawFrom(1000, 200)}));
    const int32_t start = GetRandomSeed(0);
    m_Sound->Serve(1.0f);
    const int32_t after = GetRandomSeed(0);
    // Replays a single draw of 0 to 1000 from the seed noted before Serve. If the stream ends on
    // the same seed, Serve made that one draw and no other.
    SetRandomSeed(0, start);
    GetRandomInt(0, 0, 1000);
    EXPECT_EQ(GetRandomSeed(0), after) << "one draw only";

    // Renamed while it loops: it plays on with its old sample until another loop is chosen.
    m_Sound->GetProspect(0)->SetFileName("b.wav");
    Step(200);
    EXPECT_TRUE(m_Sound->GetProspect(0)->IsPlaying());
    // The other is picked: the old loop is asked to stop, the new one to start.
    ASSERT_TRUE(SeedStreamZeroFor({DrawBelow(1000, 200), DrawFrom(999, 500)}));
    m_Sound->Serve(1.0f);
    // No step has run since Serve, so the request is what can be checked; the voice itself has not
    // been stopped yet.
    EXPECT_EQ(first->m_Request, kVoiceRequestStop);
    ASSERT_NE(m_Sound->GetProspect(1)->GetVoice(), nullptr);
    EXPECT_EQ(m_Sound->GetProspect(1)->GetVoice()->m_LoopCount, 0);
}

TEST_F(LocalAmbientSoundTest, APlaceJoinsTheGroupWhileItHasTheComponentAndAnAmbientComponentServesItAlone)
{
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount("LocalAmbientSounds"), 1);
    m_Sound->InsertSample(MakeProspect("a.wav", 1.0f, true), -1);
    // No seeding is needed: with a single weight of 1, x is 0.999 at most, so every draw picks
    // this loop.
    m_Manager->UpdateAmbientSounds(0.2f);
    EXPECT_NE(m_Sound->GetProspect(0)->GetVoice(), nullptr) << "served from the manager's pass";

    auto* other = new cQVEntity();
    auto* local = new cQVLocalAmbientSound();
    local->InsertSample(MakeProspect("a.wav", 1.0f, true), -1);
    local->SetOwner(other);
    other->InsertComponent(local, -1);
    // This place carries both components. Its local loop would be picked on the first pass
    // whatever the draw, so a missing voice shows that the component was passed over and not that
    // chance went against it.
    auto* ambient = new cCpAmbientSound();
    auto* loops = new cStateSoundSet();
    auto* loop = new cSoundSet::cSound();
    loop->SetFileName("b.wav");
    loops->InsertSound(loop, -1);
    ambient->GetAmbientSound().SetContinuousSounds(loops);
    ambient->SetOwner(other);
    other->InsertComponent(ambient, -1);
    m_Manager->UpdateAmbientSounds(0.2f);
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_EQ(local->GetProspect(0)->GetVoice(), nullptr) << "the ambient sound component alone";
    other->Delete();

    m_Place->Delete();
    // Keeps TearDown from deleting the place a second time.
    m_Place = nullptr;
    // Zero also shows that the other place, deleted above, has left the group.
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount("LocalAmbientSounds"), 0);
}

TEST_F(LocalAmbientSoundTest, ProspectsWithoutAFileOrWithoutSoundGiveNoVoice)
{
    m_Sound->InsertSample(MakeProspect("", 1.0f, true), -1);
    m_Sound->InsertSample(MakeProspect("", 1.0f, false), -1);
    // The continuous prospect is picked at any draw. The occasional one has about 1 chance in 5 on
    // each pass, so over 20 passes it comes up at least once in about 99 of 100 runs. Both ways of
    // starting are thus tried without a file.
    for (int i = 0; i < 20; ++i)
        m_Sound->Serve(0.2f);
    EXPECT_EQ(m_Sound->GetProspect(0)->GetVoice(), nullptr);
    EXPECT_EQ(m_Sound->GetProspect(1)->GetVoice(), nullptr);
    EXPECT_EQ(m_System->GetVoiceCount(), 0);
}

// A place as a level stores it: the component with its prospects, and an ambient record nothing plays.
TEST_F(LocalAmbientSoundTest, ALevelsPlaceReadsItsProspectsAndTheAmbientRecordItsFields)
{
    // Several fields are left out on purpose, to show their defaults: volume 1, maximum distance
    // 100, chance 1 and continuous. The last entry in Samples is of another type and must not be
    // taken in.
    const char* text = "[: cQVLocalAmbientSound]\r\n{\r\n\t[Samples *]\r\n\t{\r\n"
                       "\t\t[: cQVLocalAmbientSound::cProspect]\r\n\t\t{\r\n\t\t\tFileName = \"Sounds\\Ambient\\Pines.wav\"\r\n"
                       "\t\t\tVolume = 0.4\r\n\t\t\tMaxDistance = 60\r\n\t\t\tChance = 3\r\n\t\t}\r\n"
                       "\t\t[: cQVLocalAmbientSound::cProspect]\r\n\t\t{\r\n\t\t\tFileName = \"Sounds\\Ambient\\Bird.wav\"\r\n"
                       "\t\t\tContinuous = 0\r\n\t\t}\r\n"
                       "\t\t[: cQVAmbientSound]\r\n\t\t{\r\n\t\t}\r\n"
                       "\t}\r\n}\r\n"
                       "[: cQVAmbientSound]\r\n{\r\n\tFileName = \"x.wav\"\r\n\tOnGround = 1\r\n\tChance = 0.5\r\n}\r\n";
    cInfFile file(cString("test.lvl"), cString(text));
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    // The cast gives null both when nothing was read and when the object is of another type, so
    // the check below covers the two.
    auto* local = dynamic_cast<cQVLocalAmbientSound*>(archive.ReadRoot(context));
    ASSERT_NE(local, nullptr);
    ASSERT_EQ(local->GetSampleCount(), 2) << "only prospects belong in Samples";
    const Prospect* pines = local->GetProspect(0);
    EXPECT_EQ(pines->GetFileName(), "Sounds\\Ambient\\Pines.wav");
    EXPECT_FLOAT_EQ(pines->GetVolume(), 0.4f);
    EXPECT_FLOAT_EQ(pines->GetMaxDistance(), 60.0f);
    EXPECT_FLOAT_EQ(pines->GetChance(), 3.0f);
    EXPECT_TRUE(pines->GetContinuous());
    const Prospect* bird = local->GetProspect(1);
    EXPECT_FALSE(bird->GetContinuous());
    EXPECT_FLOAT_EQ(bird->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(bird->GetMaxDistance(), 100.0f);
    EXPECT_FLOAT_EQ(bird->GetChance(), 1.0f);
    // The object was read on its own and has no place to delete it, so the test does.
    local->Delete();

    // The second section at the root, read through the same archive with a context of its own.
    cInfArchiveContext second{&archive, file.GetRoot().GetSection(1), cInfArchiveContext::kReading};
    auto* record = dynamic_cast<cQVAmbientSound*>(archive.ReadRoot(second));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetFileName(), "x.wav");
    EXPECT_TRUE(record->GetOnGround());
    EXPECT_TRUE(record->GetContinuous());
    EXPECT_FLOAT_EQ(record->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(record->GetChance(), 0.5f);
    record->Delete();
}

// On the headless output: the loop of a place within 100 of the listener sounds, one further off is silent.
TEST_F(LocalAmbientSoundTest, APlacePastAHundredFromTheListenerIsSilent)
{
    m_Sound->InsertSample(MakeProspect("a.wav", 1.0f, true), -1);
    m_Device->KeepOutput(true);
    struct Case
    {
        float distance;
        bool heard;
    };
    // The prospect keeps its default maximum distance of 100, so 101 lies just past it and 10 well
    // within.
    for (const Case& c : {Case{10.0f, true}, Case{101.0f, false}})
    {
        SCOPED_TRACE(c.distance);
        // Silences the loop of the case before; otherwise what is left of it could be heard at the
        // new distance.
        m_System->StopAll(true);
        m_System->SetListener(ListenerBehind(c.distance), tVec3());
        m_Manager->UpdateAmbientSounds(0.2f);
        // Of these 600 ms only the last 300 are measured, which leaves out the stop of the old
        // loop and the start of the new one.
        Step(600);
        EXPECT_EQ(LastLevel(300) > 100.0, c.heard) << LastLevel(300);
    }
}
} // namespace
