/*
 * Tests unit speech from the actor text files up to the mixed sound. The first three tests feed
 * text straight to the parsers and check the parsed samples, the weighted pick and the order
 * positions. The others run on a fixture that writes tones, actor files and an order file to disk,
 * installs a world whose player team is 1 and creates soldiers from templates carrying a speech
 * set. They then speak through the component, the manager or the warning seam and inspect the
 * voice kept for each category. Voices advance only when a test calls Step, so what is checked
 * before a Step is a request, not yet sound.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/Game/Sound/SpeechSet.h"
#include "Source/Game/Sound/tests/GameSoundTestSupport.h"
#include "Source/Game/World/QVWorld.h"

using namespace SoundGameTest;

namespace
{
// Makes SetWorld public so that the fixture can attach its own world and detach it again before
// deleting it.
class cWorldGame : public cGame
{
public:
    using cGame::SetWorld;
};

// Gives 0 both for a category that is absent and for one that is present without samples. Tests
// that care about the difference also look at the pointer.
size_t EntryCount(const cActorSpeeches& speeches, int32_t category)
{
    return speeches.categories[category] ? speeches.categories[category]->entries.size() : 0;
}

TEST(SpeechActorFile, LinesGiveTheirCategorysWeightedSamples)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t category;
        std::vector<std::pair<const char*, float>> entries; // sample (under the speech folder), weight
        // Whether the category gets an object at all: a bare "Attack" line creates one with no
        // entries, while "move" in lower case creates none.
        bool listed;
        const char* problem; // a word of the report, or empty
    };
    // Text after a number and a missing number are accepted silently: "2.5x" gives 2.5, "abc" and
    // an absent field give 0. Negative, infinite, not-a-number and overflowing weights also give 0
    // but are reported. A path such as "a/../../y.wav" is refused because it climbs out of the
    // folder after first entering it, and the valid name behind it is still read.
    const Case kCases[] = {
        {"one sample of weight 0", "Move\tm1.wav\t0\r\n", kSpeechMove, {{"m1.wav", 0.0f}}, true, ""},
        {"a later line replaces", "Move\ta.wav\t1\r\nMove\tb.wav\t2\r\n", kSpeechMove, {{"b.wav", 2.0f}}, true, ""},
        {"category names match with case", "move\ta.wav\t1\r\n", kSpeechMove, {}, false, ""},
        {"pairs end at an empty field", "Select\ta.wav\t1\t\tb.wav\t1\r\n", kSpeechSelect, {{"a.wav", 1.0f}}, true, ""},
        {"the leading decimal is the weight", "Select\ta.wav\t2.5x\tb.wav\tabc\tc.wav\r\n", kSpeechSelect,
         {{"a.wav", 2.5f}, {"b.wav", 0.0f}, {"c.wav", 0.0f}}, true, ""},
        {"a last line without CR LF", "Death\tsub\\d.wav\t3", kSpeechDeath, {{"sub\\d.wav", 3.0f}}, true, ""},
        {"names outside the folder are refused", "General\t..\\x.wav\t1\t/abs.wav\t1\tC:\\x.wav\t1\ta/../../y.wav\t1\tok.wav\t1\r\n",
         kSpeechGeneral, {{"ok.wav", 1.0f}}, true, "outside"},
        {"bad weights count as 0", "Attack\ta.wav\t-3\tb.wav\tinf\tc.wav\tnan\td.wav\t1e999\r\n", kSpeechAttack,
         {{"a.wav", 0.0f}, {"b.wav", 0.0f}, {"c.wav", 0.0f}, {"d.wav", 0.0f}}, true, "weight"},
        {"a category without pairs", "Attack\r\n", kSpeechAttack, {}, true, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::string problems;
        std::unique_ptr<cActorSpeeches> speeches = SpeechActors::ParseActorText(c.text, &problems);
        // Parsing yields an object even when no line names a known category, as in the "move"
        // case.
        ASSERT_NE(speeches, nullptr);
        EXPECT_EQ(speeches->categories[c.category] != nullptr, c.listed);
        // Stops the test on a wrong count, because the loop below indexes the entries. With an
        // expected count of 0 the loop does not run, so a null category is not dereferenced.
        ASSERT_EQ(EntryCount(*speeches, c.category), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i)
        {
            const cSpeechVariants::cEntry& entry = speeches->categories[c.category]->entries[i];
            EXPECT_EQ(entry.sample->GetFileName(), cString("Sounds/Game/Speech/") + c.entries[i].first);
            EXPECT_FLOAT_EQ(entry.weight, c.entries[i].second);
        }
        // A case without a problem word demands a completely empty report, so a needless warning
        // fails the test too.
        if (*c.problem != 0)
            EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
        else
            EXPECT_TRUE(problems.empty()) << problems;
        // A line must fill its own category and leave the rest null.
        for (int32_t other = 0; other < kSpeechCategoryCount; ++other)
            if (other != c.category)
            {
                EXPECT_EQ(speeches->categories[other], nullptr) << other;
            }
    }
    EXPECT_EQ(SpeechActors::FindCategory("General"), kSpeechGeneral);
    // The lookup is case-sensitive and answers -1 for an unknown name.
    EXPECT_EQ(SpeechActors::FindCategory("SELECT"), -1);
}

TEST(SpeechActorFile, APickTakesTheFirstWeightAboveADrawOf999)
{
    // The report is optional: null is passed for it here.
    std::unique_ptr<cActorSpeeches> speeches =
        SpeechActors::ParseActorText("Select\tone.wav\t1\tthree.wav\t3\r\nMove\tonly.wav\t0\r\nDeath\ta.wav\t0\tb.wav\t0\r\n", nullptr);
    struct Case
    {
        int32_t category;
        int32_t draw;
        const char* picked; // null: none
    };
    // x = r x 4 x 0.001: r 0..249 is below 1, the first; 250 on, the second.
    const Case kCases[] = {
        {kSpeechSelect, 0, "one.wav"},   {kSpeechSelect, 249, "one.wav"},   {kSpeechSelect, 250, "three.wav"},
        {kSpeechSelect, 999, "three.wav"}, {kSpeechDeath, 500, nullptr},     {kSpeechAttack, 0, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.draw);
        // Seeds random stream 0 so that the next draw up to 999 yields the case's number, which
        // makes the pick repeatable.
        ASSERT_TRUE(SeedStreamZeroFor({DrawIs(999, c.draw)}));
        cSampleResource* sample = speeches->PickSpeech(c.category);
        if (c.picked == nullptr)
        {
            EXPECT_EQ(sample, nullptr);
            continue;
        }
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetFileName(), cString("Sounds/Game/Speech/") + c.picked);
    }
    // A single entry is taken whatever its weight, and without a draw.
    const int32_t state = GetRandomSeed(0);
    ASSERT_NE(speeches->PickSpeech(kSpeechMove), nullptr);
    EXPECT_EQ(GetRandomSeed(0), state);
}

TEST(SpeechOrderFile, SectionsArePositionsFromOneAndTheFirstOccurrenceOfANameIsKept)
{
    cInfFile file(cString("Inf/SpeechOrder.inf"),
                  cString("[Tank]\r\n{\r\n}\r\n[Rifleman]\r\n{\r\n}\r\n[TANK]\r\n{\r\n}\r\n[Truck]\r\n{\r\n}\r\n"));
    // The second tank section is dropped but still uses up position 3, so the truck is 4 and not
    // 3. Names come out in lower case.
    const std::vector<std::pair<std::string, int32_t>> expected = {{"tank", 1}, {"rifleman", 2}, {"truck", 4}};
    EXPECT_EQ(SpeechActors::ParseSpeechOrder(file), expected);
}

// Owns the soldiers and templates that its helpers create, and the world, and releases them in
// TearDown.
class SpeechSetTest : public cGameSoundTest
{
protected:
    void SetUp() override
    {
        cGameSoundTest::SetUp();
        // The order is static state that outlives a test, so it is reset before this test's own
        // order file is written.
        SpeechActors::ResetSpeechOrder();
        std::filesystem::create_directories("Sounds/Game/Speech/Actors");
        std::filesystem::create_directories("Inf");
        WriteTone("Sounds/Game/Speech/select.wav", 0.6, 500.0);
        WriteTone("Sounds/Game/Speech/move.wav", 0.6, 700.0);
        WriteTone("Sounds/Game/Speech/attack.wav", 0.6, 900.0);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a template looks for it.
        std::ofstream("Sounds/Game/Speech/Actors/Rifleman.txt", std::ios::binary)
            << "Select\tselect.wav\t1\r\nMove\tmove.wav\t1\r\nAttack\tattack.wav\t1\r\n";
        // A file without an extension and without a known category, there to show that it still
        // counts as an actor.
        std::ofstream("Sounds/Game/Speech/Actors/mute", std::ios::binary) << "Nothing\r\n";
        std::ofstream("Inf/SpeechOrder.inf", std::ios::binary) << "[Tank]\r\n{\r\n}\r\n[Truck]\r\n{\r\n}\r\n[Sniper]\r\n{\r\n}\r\n";
        m_World = new cQVWorld();
        m_World->SetPlayerTeam(1);
        m_Game.SetWorld(m_World);
        // The earlier instance must be remembered before it is replaced, so that TearDown can put
        // it back.
        m_Previous = cGame::FindInstance();
        cGame::SetInstance(&m_Game);
    }
    void TearDown() override
    {
        // Entities go before the templates they were made from, and the world is deleted last,
        // once neither the game nor the global instance leads to it.
        for (cEntity* entity : m_Entities)
            entity->Delete();
        for (cEntityBase* base : m_Bases)
            base->Delete();
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
        delete m_World;
        // The message text is shared by the tests, so a cut-scene flag left on would silence the
        // next one.
        GetSoundMessageText()->cutSceneShown = false;
        cGameSoundTest::TearDown();
    }
    // A template of the name with a speech set of the actor.
    cEntityBase* Template(const char* name, const char* actor)
    {
        auto* base = new cQVEntityBase();
        base->SetName(name);
        auto* speech = new cSpeechSetBase();
        speech->SetActor(actor);
        base->AddComponentBase(speech);
        m_Bases.push_back(base);
        return base;
    }
    // Without a model: at the origin.
    cSoldier* Soldier(cEntityBase* base, int32_t team)
    {
        auto* soldier = new cSoldier();
        soldier->SetEntityBase(base);
        soldier->SetTeam(team);
        m_Entities.push_back(soldier);
        return soldier;
    }
    static cSpeechSet* Speech(cEntity* entity) { return entity->GetComponent<cSpeechSet>(); }
    static void Select(cEntity* entity) { cObjectGroups::GetInstance()->Add(cString("Selection"), entity); }

    cWorldGame m_Game;
    cQVWorld* m_World = nullptr;
    cGame* m_Previous = nullptr;
    std::vector<cEntity*> m_Entities;
    std::vector<cEntityBase*> m_Bases;
};

TEST_F(SpeechSetTest, TemplatesFindTheirActorWithoutCaseAndTakeTheirPlaceInTheSpeechOrder)
{
    cEntityBase* sniper = Template("SNIPER", "rifleman");
    cEntityBase* scout = Template("Scout", "RIFLEMAN");
    cEntityBase* mute = Template("Mute", "nobody");
    EXPECT_EQ(SpeechActors::GetActorCount(), 2) << "every file of the folder is an actor";
    // The speech set is the first component the helper's template holds, hence index 0.
    const auto* sniperSpeech = dynamic_cast<cSpeechSetBase*>(sniper->GetComponentBases()[0]);
    const auto* scoutSpeech = dynamic_cast<cSpeechSetBase*>(scout->GetComponentBases()[0]);
    const auto* muteSpeech = dynamic_cast<cSpeechSetBase*>(mute->GetComponentBases()[0]);
    // "SNIPER" matches the [Sniper] section despite its case.
    EXPECT_EQ(sniperSpeech->GetPriority(), 3) << "third in the order";
    EXPECT_EQ(scoutSpeech->GetPriority(), 1000) << "not in the order";
    EXPECT_NE(sniperSpeech->GetSpeeches(), nullptr);
    // Both spellings of the actor lead to the same speeches object, so it is shared and not parsed
    // into two copies.
    EXPECT_EQ(sniperSpeech->GetSpeeches(), scoutSpeech->GetSpeeches());
    EXPECT_EQ(muteSpeech->GetSpeeches(), nullptr);

    cSoldier* speaker = Soldier(mute, 1);
    Speech(speaker)->Speak(kSpeechSelect);
    EXPECT_EQ(m_System->GetVoiceCount(), 0) << "an actor without a file never speaks";
}

TEST_F(SpeechSetTest, OneAnswerAtATimeAtTheSpeakersPlaceFollowingIt)
{
    cSoldier* soldier = Soldier(Template("Rifleman", "rifleman"), 1);
    cSpeechSet* speech = Speech(soldier);
    ASSERT_NE(speech, nullptr);
    EXPECT_TRUE(cObjectGroups::GetInstance()->FindGroup(cString("SpeakerEntities"))->GetMembers().Contains(soldier));

    // Two before the management pass: both are asked to play, the slot keeps the second.
    speech->Speak(kSpeechSelect);
    // The counted reference keeps the first voice alive after the slot moves on to the second, so
    // that its request can still be read.
    tCountedRef<cSoundVoice3D> first = speech->GetVoice(kSpeechSelect);
    speech->Speak(kSpeechSelect);
    ASSERT_TRUE(first);
    EXPECT_NE(speech->GetVoice(kSpeechSelect), first.Get());
    EXPECT_EQ(first->m_Request, kVoiceRequestPlay);
    cSoundVoice3D* answer = speech->GetVoice(kSpeechSelect);
    EXPECT_EQ(answer->m_Group.GetIndex(), kGroupSpeech);
    EXPECT_FLOAT_EQ(answer->m_Volume, 1000.0f);
    EXPECT_EQ(answer->m_Position, soldier->GetPosition());
    first.Reset();
    Step(200);
    ASSERT_EQ(answer->m_State, kVoicePlaying);

    // While it sounds (or is paused) no other answer starts.
    speech->Speak(kSpeechAttack);
    EXPECT_EQ(speech->GetVoice(kSpeechAttack), nullptr);
    // A paused voice still occupies the speaker, so the move answer is refused as well.
    m_System->PauseVoice(answer, true);
    speech->Speak(kSpeechMove);
    EXPECT_EQ(speech->GetVoice(kSpeechMove), nullptr);
    m_System->ResumeVoice(answer);
    Step(200);

    {
        // The position is written under the sound system's lock, and the braces release it before
        // the manager updates the speakers.
        cSoundSystem::cLock hold(*m_System);
        answer->m_Position = tVec3(7.0f, 1.0f, 0.0f); // the speaker moved away from it
    }
    m_Manager->UpdateSpeakers();
    EXPECT_EQ(answer->m_Position, soldier->GetPosition());
    // The earlier steps leave the 0.6 second tone still sounding; this one carries it past its
    // end, and UpdateSpeakers then empties the slot.
    Step(800);
    m_Manager->UpdateSpeakers();
    EXPECT_EQ(speech->GetVoice(kSpeechSelect), nullptr) << "an ended answer is let go";
    speech->Speak(kSpeechAttack);
    EXPECT_NE(speech->GetVoice(kSpeechAttack), nullptr);
}

TEST_F(SpeechSetTest, TheSelectionAnswersWithItsLowestPriorityOnePerTemplate)
{
    cEntityBase* scout = Template("Scout", "rifleman");
    cEntityBase* sniper = Template("Sniper", "rifleman"); // third in the order
    cEntityBase* mute = Template("Tank", "nobody");        // first in the order, but no actor
    cSoldier* scout1 = Soldier(scout, 1);
    cSoldier* scout2 = Soldier(scout, 1);
    cSoldier* sniper1 = Soldier(sniper, 1);
    cSoldier* sniper2 = Soldier(sniper, 1);
    cSoldier* enemy = Soldier(sniper, 2);
    cSoldier* tank = Soldier(mute, 1);
    // The order of selection is deliberate: the enemy comes before the snipers and shares their
    // template, so it would answer if its team were not considered. The tank has the best
    // priority, 1, but no speeches, and the scouts rank at 1000. That leaves sniper1, the first
    // player unit with priority 3.
    for (cSoldier* unit : {scout1, scout2, tank, enemy, sniper1, sniper2})
        Select(unit);

    m_Manager->SpeakSelection(kSpeechMove);
    EXPECT_NE(Speech(sniper1)->GetVoice(kSpeechMove), nullptr);
    for (cSoldier* unit : {scout1, scout2, tank, enemy, sniper2})
        EXPECT_EQ(Speech(unit)->GetVoice(kSpeechMove), nullptr) << unit;

    // Among equal priorities the first found answers; during a cut-scene nobody does.
    cObjectGroups::GetInstance()->Remove(cString("Selection"), sniper1);
    cObjectGroups::GetInstance()->Remove(cString("Selection"), sniper2);
    GetSoundMessageText()->cutSceneShown = true;
    m_Manager->SpeakSelection(kSpeechSelect);
    m_Manager->SpeakEntity(scout2, kSpeechSelect);
    EXPECT_EQ(Speech(scout1)->GetVoice(kSpeechSelect), nullptr);
    EXPECT_EQ(Speech(scout2)->GetVoice(kSpeechSelect), nullptr);
    GetSoundMessageText()->cutSceneShown = false;
    m_Manager->SpeakSelection(kSpeechSelect);
    // Comparing the two flags for inequality holds only when exactly one scout has a voice,
    // whichever it is.
    EXPECT_NE(Speech(scout1)->GetVoice(kSpeechSelect) != nullptr, Speech(scout2)->GetVoice(kSpeechSelect) != nullptr)
        << "one of the two";
    // The group object outlives the test, while the selected soldiers are deleted in TearDown.
    cObjectGroups::GetInstance()->Clear(cString("Selection"));
}

TEST_F(SpeechSetTest, ADyingUnitCriesOutThroughTheWarningSeam)
{
    // Replaces the fixture's file before the template is made, so that the actor has a Death line.
    std::ofstream("Sounds/Game/Speech/Actors/Rifleman.txt", std::ios::binary) << "Death\tselect.wav\t1\r\n";
    cSoldier* soldier = Soldier(Template("Rifleman", "Rifleman"), 1);
    // Speaks through the seam instead of the manager, so it passes only if the seam is connected
    // to the speech code.
    GetUnitWarningSeam().SpeakEntity(soldier, kSpeechDeath);
    ASSERT_NE(Speech(soldier)->GetVoice(kSpeechDeath), nullptr);
}

// On the headless output: a second answer while the first sounds adds nothing to the mix.
TEST_F(SpeechSetTest, TheOutputCarriesOneAnswerAtATime)
{
    m_System->SetListener(ListenerBehind(2.0f), tVec3());
    m_Device->KeepOutput(true);
    cSoldier* a = Soldier(Template("Rifleman", "rifleman"), 1);
    Speech(a)->Speak(kSpeechSelect);
    Step(400);
    const double one = LastLevel(150);
    // Guards the comparison below: two silent stretches would otherwise count as equal.
    ASSERT_GT(one, 1000.0);
    Speech(a)->Speak(kSpeechMove);
    Step(200);
    // A second tone mixed in would raise the level; the ten percent only allows for small
    // variation in the measurement.
    EXPECT_NEAR(LastLevel(150), one, one * 0.1);
    EXPECT_EQ(Speech(a)->GetVoice(kSpeechMove), nullptr);
}
} // namespace
