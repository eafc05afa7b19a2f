// The reinforcement waves of a multiplayer game: the half-second schedule and its count-down, the wave
// message, the headquarters' records, the loser records, the arrival points and the multiplayer set-up.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/MultiplayerMode.h"
#include "Source/Game/Missions/MultiplayerTeamRecords.h"
#include "Source/Game/Missions/ReinforcementWaves.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"
#include "Source/Game/World/QVWorld.h"

using namespace MissionsTest;

namespace
{
// The game's world slot, reached as the program's world maker reaches it.
class cWorldSlot : public cQVGame
{
public:
    using cGame::SetWorld;
};

// Keeps what the waves showed.
class cRecordedView : public cWaveCountdownView
{
public:
    // Answers from the flag, so a test can act as if the screen had no count-down widget by
    // clearing present.
    bool Exists() override { return present; }
    void Show(bool shown) override
    {
        visible = shown;
        // Show and SetText share one counter, so a count of zero proves that the widget was
        // neither shown, hidden nor written to.
        ++calls;
    }
    void SetText(const cString& value) override
    {
        text = value.GetText();
        ++calls;
    }
    bool present = true;
    // Starts shown, because a view that began hidden could not tell a call to hide it from no call
    // at all.
    bool visible = true;
    std::string text;
    int32_t calls = 0;
};

// The teams of the wave messages heard.
class cWaveEar : public cReferencedObject
{
public:
    // Listens for messages of the reinforcement system's class for as long as the object lives.
    // Several ears may live at once in a test, and each keeps its own list.
    cWaveEar()
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cWaveEar::On>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cReinforcementSystem::GetClassDescriptor()->GetClassId()), 0));
    }
    // Removes by the same owner and callback that the constructor registered, so that no listener
    // is left pointing at a destroyed ear.
    ~cWaveEar() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cWaveEar::On>()); }
    void On(cRoutedMessage* message)
    {
        const int32_t* team = GetParameterValue<int32_t>(message->GetParameter());
        // A message without an int32_t parameter is recorded as -100, which no test expects, so it
        // cannot pass for a wave of team 0.
        teams.push_back(team != nullptr ? *team : -100);
    }
    std::vector<int32_t> teams;
};

// A support unit's template: the facts reader gives it army-management type 1 and every other template 0.
cEntityBase* g_SupportBase = nullptr;
// Stands in for the supply facts reader, which is a plain function pointer and can carry no state;
// that is why the support template reaches it through a global. A null template gets type 0 even
// while the global is null too, since null is ruled out before the comparison.
tSupplyFacts FactsOfTest(const cEntityBase* base)
{
    tSupplyFacts facts;
    facts.Value = 5;
    facts.Type = base != nullptr && base == g_SupportBase ? 1 : 0;
    return facts;
}

// Gives each test a fresh world that the game sees as its current one, a recording view and the
// facts reader above. These hooks are global and point into the fixture, so whatever SetUp
// installs TearDown has to take out again.
class ReinforcementWavesTest : public cMissionsTest
{
protected:
    void SetUp() override
    {
        cMissionsTest::SetUp();
        m_World.CreateContents();
        // The map centre test relies on this size: half of 200 by 100 is the point (100, 50).
        m_World.SetSize(tVec2(200.0f, 100.0f));
        // The count-down text follows the player's team, so the delay that matters to the view is
        // the one in team 1's record.
        m_World.SetPlayerTeam(1);
        (cQVGame::GetInstance()->*(&cWorldSlot::SetWorld))(&m_World);
        SetWaveCountdownView(&m_View);
        SetSupplyFactsReader(&FactsOfTest);
        g_SupportBase = &m_SupportBase;
    }
    void TearDown() override
    {
        // The entities go while the world still has its contents and is still the game's world;
        // DestroyContents comes only after them.
        for (cEntity* entity : m_Made)
            entity->Delete();
        m_Made.clear();
        // The pointer aims at a member of this fixture, which ends with the test, so it must not
        // outlive it.
        g_SupportBase = nullptr;
        SetSupplyFactsReader(nullptr);
        SetWaveCountdownView(nullptr);
        // Several tests install a game mode of their own; clearing it here keeps the choice from
        // reaching the next test.
        cQVGame::GetInstance()->SetGameMode(nullptr);
        (cQVGame::GetInstance()->*(&cWorldSlot::SetWorld))(nullptr);
        m_World.DestroyContents();
        cMissionsTest::TearDown();
    }

    // An entity of the world, named when a name is given.
    template <typename T>
    T* Place(int32_t team, const char* name = nullptr)
    {
        // The caller gets a plain pointer and must not delete it: the entity is noted in m_Made
        // and TearDown deletes it. The name is set before the entity enters the identifier index,
        // because the index can only file it under a name it already has.
        auto* entity = new T;
        entity->SetTeam(team);
        if (name != nullptr)
            entity->SetStringID(name);
        entity->AssignId();
        if (name != nullptr)
            m_World.GetRegistry()->AddToIdentifierIndex(entity);
        m_Made.push_back(entity);
        return entity;
    }
    // Life and template are set before Activate, so the unit is complete when it starts running. A
    // unit without the support template counts as ordinary, since the facts reader gives it type
    // 0.
    cUnit* PlaceUnit(int32_t team, bool alive, bool support)
    {
        cUnit* unit = Place<cUnit>(team);
        unit->SetAlive(alive);
        if (support)
            unit->SetEntityBase(&m_SupportBase);
        unit->Activate();
        return unit;
    }
    // Makes a record on the heap for the caller to hand on to a headquarters or to the rules;
    // nothing in the fixture keeps track of it.
    static cReinforcement* Record(int32_t side, const char* id)
    {
        auto* record = new cReinforcement;
        record->SetSide(side);
        record->SetID(id);
        return record;
    }

    cQVWorld m_World;
    cRecordedView m_View;
    cEntityBase m_SupportBase;
    std::vector<cEntity*> m_Made;
};
} // namespace

// The default interval of 30 seconds is 60 half-second updates, and a delay moves the schedule by
// two updates a second: -15 turns 59 into 29, and 5 turns it into 69. The first text follows from
// that: after update 1 with no delay, 58 updates remain, which is 29 seconds.
TEST_F(ReinforcementWavesTest, WavesFallOnTheScheduleShiftedByTheTeamsDelayAndTheCountDownShowsWhatRemains)
{
    const struct
    {
        int32_t delay;
        std::vector<int32_t> waves;
        const char* first;
    } cases[] = {
        {0, {59, 119}, "#iREINFORCEMENT#: 00:29"},
        {-15, {29, 89}, "#iREINFORCEMENT#: 00:14"},
        {5, {69, 129}, "#iREINFORCEMENT#: 00:34"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.delay);
        cReinforcementSystem rules;
        rules.SetMultiReinforcementCount(2);
        // The teams are moved so that record index and team number differ. Team 1 now sits in
        // record 2, and a lookup by index would read record 1, which has no delay.
        rules.GetTeamRecordAt(1)->SetTeam(3);
        rules.GetTeamRecordAt(2)->SetTeam(1);
        rules.GetTeamRecordAt(2)->SetReinforcementDelayModifier(c.delay);
        cWaveEar ear;
        std::vector<int32_t> waves;
        const int32_t last = c.waves.back();
        for (int32_t update = 1; update <= 200; ++update)
        {
            // Remembering the length before the update lets the loop below date exactly the
            // messages that this update sent.
            const size_t heard = ear.teams.size();
            rules.Update(0.5f);
            if (update == 1)
            {
                EXPECT_EQ(m_View.text, c.first);
            }
            // One update before the wave only half a second is left, which is cut down to 00:00;
            // the update of the wave itself shows the same text.
            if (update == c.waves.front() - 1 || update == c.waves.front())
            {
                EXPECT_EQ(m_View.text, "#iREINFORCEMENT#: 00:00") << update;
            }
            for (size_t i = heard; i < ear.teams.size(); ++i)
                if (ear.teams[i] == 1)
                    waves.push_back(update);
            // The widget stays up through the update of the last wave and is gone from the next
            // one on, for example shown at 119 and hidden at 120.
            EXPECT_EQ(m_View.visible, update <= last) << update;
        }
        EXPECT_EQ(waves, c.waves);
        // With both waves spent the count-down answers -1, while the ticks have gone on counting
        // to 200.
        EXPECT_EQ(rules.GetCountdown(1), -1);
        EXPECT_EQ(rules.GetTicks(), 200);
    }
}

TEST_F(ReinforcementWavesTest, ACountOfMinusOneNeverEndsAndACountOfZeroNeitherRunsNorTouchesTheWidget)
{
    cReinforcementSystem rules;
    // The waves fall at updates 59, 119 and so on up to 599, so the tenth still fits into the 600
    // updates below.
    rules.SetMultiReinforcementCount(-1);
    cWaveEar ear;
    for (int32_t update = 1; update <= 600; ++update)
        rules.Update(0.5f);
    // Teams 0, 1 and 2 have records: ten waves each in 600 half-seconds.
    EXPECT_EQ(ear.teams.size(), size_t(30));
    // A limited count would answer -1 once it was used up; here the next wave is still being
    // counted down.
    EXPECT_GT(rules.GetCountdown(1), 0);

    cReinforcementSystem idle;
    cWaveEar quiet;
    // The endless rules above have already written to the view, so the counter starts afresh for
    // the idle ones.
    m_View.calls = 0;
    for (int32_t update = 1; update <= 200; ++update)
        idle.Update(0.5f);
    EXPECT_TRUE(quiet.teams.empty());
    EXPECT_EQ(m_View.calls, 0);
    // The ticks advance even when no wave is planned; only the messages and the widget are left
    // alone.
    EXPECT_EQ(idle.GetTicks(), 200);
    EXPECT_EQ(idle.GetCountdown(1), -1);
    EXPECT_EQ(idle.GetCountdown(6), -1); // no record

    // Without the widget the waves still come, unseen.
    m_View.present = false;
    m_View.calls = 0;
    cReinforcementSystem unseen;
    unseen.SetMultiReinforcementCount(1);
    cWaveEar heard;
    // Sixty updates reach just past the first wave at 59, which comes for the three default
    // records in their order.
    for (int32_t update = 1; update <= 60; ++update)
        unseen.Update(0.5f);
    EXPECT_EQ(heard.teams, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m_View.calls, 0);
}

// An interval of zero would leave the schedule without a period to divide by, so both ways of
// setting it, the setter and a level's text, must end at one or more.
TEST_F(ReinforcementWavesTest, AnIntervalBelowOneIsKeptAtOneAndExtremeDelaysStayInRange)
{
    for (int32_t interval : {0, -7})
    {
        cReinforcementSystem rules;
        rules.SetMultiReinforcementInterval(interval);
        EXPECT_EQ(rules.GetMultiReinforcementInterval(), 1);
        rules.SetMultiReinforcementCount(-1);
        // At an interval of one second the period is two updates, so from tick 1 the next wave is
        // one update away.
        rules.SetTicks(1);
        EXPECT_EQ(rules.GetCountdown(1), 1); // every second update is due
    }
    // A value read from a level takes another way in than the direct call above, and the lower
    // limit must hold there too.
    cInfFile file("rules.inf", cString("[Rules : cReinforcementSystem]\r\n{\r\n\tMultiReinforcementInterval = 0\r\n}\r\n"));
    cReinforcementSystem read;
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    archive.ReadObject(context, &read);
    archive.DeleteUnclaimedObjects();
    EXPECT_EQ(read.GetMultiReinforcementInterval(), 1);

    // A level's extreme delay and a long game's ticks stay within the schedule's arithmetic.
    cReinforcementSystem extreme;
    // Doubling such a delay into half-seconds does not fit 32 bits, and neither does adding to the
    // largest tick count, so a plain int32_t calculation would overflow.
    extreme.SetMultiReinforcementCount(-1);
    for (int32_t delay : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    {
        extreme.GetTeamRecordAt(1)->SetReinforcementDelayModifier(delay);
        extreme.SetTicks(std::numeric_limits<int32_t>::max());
        const int32_t countdown = extreme.GetCountdown(1);
        EXPECT_GE(countdown, 1) << delay;
        // The bound is two full periods: with the default interval of 30 it is 2 * 2 * 30 = 120
        // half-seconds.
        EXPECT_LT(countdown, 2 * 2 * extreme.GetMultiReinforcementInterval()) << delay;
    }
}

TEST_F(ReinforcementWavesTest, OnlyAMultiplayerGameRunsTheUpdateFromStartUntilStop)
{
    for (bool multiplayer : {false, true})
    {
        SCOPED_TRACE(multiplayer);
        cQVGame::GetInstance()->SetGameMode(multiplayer ? static_cast<cGameModeSeam*>(new cMultiplayer("levels/A.lvl", 1))
                                                        : static_cast<cGameModeSeam*>(new cTestMode));
        // The domain is reset for each case, so that time passed in the first case does not shift
        // the updates of the second.
        GetTimeManager()->ResetDomain(cString(kGameLogicDomain));
        cReinforcementSystem rules;
        rules.Start();
        // The second Start is deliberate: had it added a second update, four seconds would give
        // about 16 ticks instead of 8.
        rules.Start();
        for (int32_t frame = 0; frame < 100; ++frame)
        {
            m_Clock.AdvanceMs(40);
            GetTimeManager()->Update();
        }
        const int32_t ticks = rules.GetTicks();
        if (multiplayer)
            EXPECT_NEAR(ticks, 8, 1); // four seconds at two a second, once however often it started
        else
            EXPECT_EQ(ticks, 0);
        // The 50 frames that follow are two seconds, enough for about four more ticks if Stop had
        // left the update running.
        rules.Stop();
        for (int32_t frame = 0; frame < 50; ++frame)
        {
            m_Clock.AdvanceMs(40);
            GetTimeManager()->Update();
        }
        EXPECT_EQ(rules.GetTicks(), ticks);
    }
}

// Building the rules is enough to hide the widget; no update is needed. The game mode must
// therefore be in place before the constructor runs, as it is read there. In the single-player
// case exactly one call reaches the view, and in the other two none does.
TEST_F(ReinforcementWavesTest, NewRulesHideTheCountDownOutsideAMultiplayerGame)
{
    const struct
    {
        const char* name;
        bool multiplayer;
        bool present;
        bool visible;
        int32_t calls;
    } cases[] = {
        {"single player", false, true, false, 1},
        {"multiplayer", true, true, true, 0},
        {"no widget", false, false, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cQVGame::GetInstance()->SetGameMode(c.multiplayer ? static_cast<cGameModeSeam*>(new cMultiplayer("levels/A.lvl", 1))
                                                          : static_cast<cGameModeSeam*>(new cTestMode));
        m_View.present = c.present;
        // An earlier case may have hidden the view, so the flag and the counter are put back
        // before each construction.
        m_View.visible = true;
        m_View.calls = 0;
        const cReinforcementSystem rules;
        EXPECT_EQ(m_View.visible, c.visible);
        EXPECT_EQ(m_View.calls, c.calls);
    }
}

TEST_F(ReinforcementWavesTest, TheSampleLayoutsCountDownIsHiddenInASinglePlayerGameAndShowsTheTimeInAMultiplayerOne)
{
    // The screens the program reads, not a stand-in view.
    SetWaveCountdownView(nullptr);
    ASSERT_NE(GetInterfaceRoot(), nullptr);
    cVitrelWidget* widget = GetInterfaceRoot()->FindWidget(cString("InGameUI2"), cString("ReinforcementArrivalTime"));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(FindTextWidget("InGameUI2", "ReinforcementArrivalTime"), nullptr);
    for (const bool multiplayer : {false, true})
    {
        SCOPED_TRACE(multiplayer ? "multiplayer" : "single player");
        cQVGame::GetInstance()->SetGameMode(multiplayer ? static_cast<cGameModeSeam*>(new cMultiplayer("levels/A.lvl", 1))
                                                        : static_cast<cGameModeSeam*>(new cTestMode));
        // Shown beforehand, so that the constructor's hiding can be seen in the single-player case
        // and its restraint in the multiplayer one.
        widget->Show(true);
        SetWidgetText("InGameUI2", "ReinforcementArrivalTime", cString());
        cReinforcementSystem rules;
        EXPECT_EQ(widget->IsVisible(), multiplayer);
        if (!multiplayer)
            continue;
        rules.SetMultiReinforcementCount(2);
        // Hidden by hand, so that only the update can have made it visible again.
        widget->Show(false);
        rules.Update(0.5f);
        EXPECT_TRUE(widget->IsVisible());
        EXPECT_EQ(std::string(GetWidgetText("InGameUI2", "ReinforcementArrivalTime").GetText()), "#iREINFORCEMENT#: 00:29");
        // Past the last wave the widget goes.
        for (int32_t update = 2; update <= 120; ++update)
            rules.Update(0.5f);
        // With two waves at 59 and 119, update 120 is the first one past the last wave.
        EXPECT_FALSE(widget->IsVisible());
    }
}

// Collecting filters twice, by the headquarters' team and by the side in that team's record. The
// records come in the order in which the headquarters were placed, and each headquarters that
// gives one overwrites the nationality, so the last giver's stands.
TEST_F(ReinforcementWavesTest, EveryHeadquartersOfTheTeamGivesARecordAndTheLastOnesNationalityCounts)
{
    cReinforcementSystem rules;
    const char* nationalities[] = {"Polish", "British", "American"};
    std::vector<cReinforcement*> expected;
    for (const char* nationality : nationalities)
    {
        cHQ* hq = Place<cHQ>(2);
        hq->SetNationality(nationality);
        // A record of the wrong side comes first in each headquarters, so taking simply the first
        // record would fail.
        hq->InsertReinforcement(Record(1, "axis"), -1);
        expected.push_back(Record(2, nationality));
        hq->InsertReinforcement(expected.back(), -1);
    }
    cHQ* other = Place<cHQ>(1);
    other->SetNationality("German");
    // This record has the right side but lies in another team's headquarters, so only the team can
    // exclude it.
    other->InsertReinforcement(Record(2, "other team"), -1);
    cHQ* empty = Place<cHQ>(2);
    empty->SetNationality("French"); // holds nothing for the side: it gives nothing and names nothing
    std::vector<cReinforcement*> records;
    cString nationality;
    rules.CollectHQReinforcements(2, records, nationality);
    EXPECT_EQ(records, expected);
    EXPECT_EQ(std::string(nationality.GetText()), "American");

    // Emptied first, so that anything found afterwards could only come from the call for team 5.
    records.clear();
    rules.CollectHQReinforcements(5, records, nationality); // no record of team 5
    EXPECT_TRUE(records.empty());
}

// A team gets the first loser record of its side when it is played, numbered 1 to 6, and has
// neither a headquarters nor a living, running, ordinary unit. Each team below is given one
// circumstance, so that a wrong answer points at one rule. A team with an empty nationality is not
// played.
TEST_F(ReinforcementWavesTest, OnlyPlayedTeamsOneToSixLeftWithoutHeadquartersOrOrdinaryUnitsGetALoserRecord)
{
    cReinforcementSystem rules;
    tMultiplayerTeamSetUp setUp;
    // The default rules know only teams 0 to 2; the set-up is needed to give teams 3 to 7 a record
    // and a side.
    SetUpMultiplayerTeamRecords(rules, setUp);
    cReinforcement* axis = Record(1, "axis");
    cReinforcement* allied = Record(2, "allied");
    // The civilian record lies in front, so a choice that ignored the side would return it.
    rules.InsertLooserReinforcement(Record(0, "civilian"), -1);
    rules.InsertLooserReinforcement(axis, -1);
    rules.InsertLooserReinforcement(allied, -1);
    rules.InsertLooserReinforcement(Record(2, "second allied"), -1);

    PlaceUnit(1, false, false); // dead
    PlaceUnit(2, true, false);  // a living ordinary unit
    PlaceUnit(3, true, true);   // support only
    Place<cHQ>(4);
    // PlaceUnit has already activated the unit, so it is switched off again afterwards; alive but
    // inactive, it does not save its team.
    PlaceUnit(6, true, false)->SetActive(false); // not running
    // Team 7 stands as badly as team 1, with one dead unit, so only its number keeps it from a
    // record.
    PlaceUnit(7, false, false);
    const struct
    {
        int32_t team;
        const char* nationality;
        cReinforcement* expected;
    } cases[] = {
        {1, "British", allied}, {2, "British", nullptr}, {3, "British", allied}, {4, "German", nullptr},
        {5, "", nullptr},       {5, "German", axis},     {6, "German", axis},    {7, "German", nullptr},
        {0, "German", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules.ChooseLoserReinforcement(c.team, cString(c.nationality)), c.expected) << c.team << " " << c.nationality;
}

TEST_F(ReinforcementWavesTest, APointNamingNoEntityIsTheMapCentreAtHeightZero)
{
    cReinforcementSystem rules;
    rules.GetTeamRecordAt(1)->SetReinforcementDeployAt("nowhere");
    rules.GetTeamRecordAt(1)->SetReinforcementArriveTo("Gate");
    rules.GetTeamRecordAt(2)->SetReinforcementDeployAt("");
    Place<cHQ>(0, "gate"); // found whatever the letter case; without a model it stands at the origin
    // Differs from the origin in both x and y, so a found entity standing at the origin cannot be
    // mistaken for the fallback.
    const tVec3 centre(100.0f, 50.0f, 0.0f);
    const tVec3 origin(0.0f, 0.0f, 0.0f);
    const struct
    {
        const char* what;
        tVec3 point;
        tVec3 expected;
    } cases[] = {
        {"a name of nothing", rules.GetDeployPoint(1), centre},
        {"a named entity", rules.GetArrivePoint(1), origin},
        {"an empty name", rules.GetDeployPoint(2), centre},
        {"no record", rules.GetArrivePoint(6), centre},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.point.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(c.point.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(c.point.z, c.expected.z) << c.what;
    }
}

TEST_F(ReinforcementWavesTest, TheMultiplayerSetUpMakesEightRecordsWithTheirPointsSidesAndHeadStart)
{
    cReinforcementSystem rules;
    rules.SetMultiReinforcementInterval(45);
    // Both rounds use the same rules, with the head start first. The second set-up must replace
    // the eight records rather than add to them, and must bring the delay back to 0.
    for (int32_t mapType : {2, 1})
    {
        SCOPED_TRACE(mapType);
        tMultiplayerTeamSetUp setUp;
        setUp.MapType = mapType;
        setUp.PlayerNationalities[4] = "#German";
        SetUpMultiplayerTeamRecords(rules, setUp);
        ASSERT_EQ(rules.GetTeamRecordCount(), 8);
        for (int32_t team = 0; team < 8; ++team)
        {
            const cTeamRace* record = rules.GetTeamRecordAt(team);
            EXPECT_EQ(record->GetTeam(), team);
            // Team 0 is civilian, teams 1 to 3 are side 2 and teams 4 to 7 are side 1.
            EXPECT_EQ(record->GetSide(), team == 0 ? 0 : (team <= 3 ? 2 : 1));
            EXPECT_EQ(std::string(record->GetReinforcementDeployAt().GetText()), "deploy" + std::to_string(team));
            EXPECT_EQ(std::string(record->GetReinforcementArriveTo().GetText()), "arrive" + std::to_string(team));
            // On map type 2 the teams from 4 up come half an interval earlier: 45 / 2 is 22 in
            // whole seconds, as a negative delay.
            EXPECT_EQ(record->GetReinforcementDelayModifier(), mapType == 2 && team >= 4 ? -22 : 0);
            EXPECT_EQ(record->GetSupport()->GetOwnerTeam(), team);
        }
        EXPECT_EQ(std::string(rules.GetPlayerNationality(4).GetText()), "#German");
        EXPECT_TRUE(rules.GetPlayerNationality(5).IsEmpty());
    }
    // The set-up reads the interval for the head start but leaves it as it was.
    EXPECT_EQ(rules.GetMultiReinforcementInterval(), 45);
}

// Choices 0 to 2 are the level itself, whatever the points: 500 points with choice 0 still give
// level 0. Choice 3 compares the points with both limits, and reaching a limit is enough: with 50
// and 150, 49 gives 0, 50 gives 1 and 150 gives 2.
TEST_F(ReinforcementWavesTest, TheReinforcementLevelIsTheChoiceOrFollowsTheMissionPointsLimits)
{
    const struct
    {
        int32_t choice, points;
        float limit1, limit2;
        int32_t level;
    } cases[] = {
        {0, 500, 50, 150, 0}, {1, 0, 50, 150, 1},  {2, 0, 50, 150, 2},   {3, 49, 50, 150, 0},  {3, 50, 50, 150, 1},
        {3, 149, 50, 150, 1}, {3, 150, 50, 150, 2}, {3, 99, 100, 120, 0}, {3, 119, 100, 120, 1}, {3, 120, 100, 120, 2},
    };
    for (const auto& c : cases)
    {
        GetSettings()->SetNumber("Multiplayer", "MPLimit1", c.limit1, kSettingDeveloper, kSettingGlobal);
        GetSettings()->SetNumber("Multiplayer", "MPLimit2", c.limit2, kSettingDeveloper, kSettingGlobal);
        cReinforcementSystem rules;
        tMultiplayerTeamSetUp setUp;
        setUp.ReinforcementOption = c.choice;
        setUp.MissionPoints = c.points;
        // The limits must be read from the settings into the set-up before the records are made,
        // because the level is worked out there.
        ReadMultiplayerLimits(setUp);
        SetUpMultiplayerTeamRecords(rules, setUp);
        EXPECT_EQ(rules.GetReinforcementLevel(), c.level) << c.choice << " " << c.points << " " << c.limit1;
    }
}
