// The multiplayer game's messages and end in the sample level: peers' orders becoming the units' commands; a
// departed player's units going to its ally or, without one, its support units staying and the rest
// removed; the localised lines the game shows; the result pausing the game and its window ending it; a
// desync shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Multiplayer/SyncCheck.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
// Drives the sample level through network events and then reads back what changed in the world,
// the units' command queues and the recorded interface and sounds. Plain functions and small seam
// classes supply the rules that a test wants to control, such as who sent an order or which team
// is beaten, and the fixture clears those hooks after each test. Events enter in three ways: an
// order is posted with PostGameMessage, a message is executed directly, or a handler of the
// multiplayer manager is called with a message built by hand. Effects are mostly compared with a
// state noted beforehand, so what the level already contains does not matter.
constexpr int32_t kDeparted = 3;
constexpr int32_t kAlly = 2;

// The facts reader is a plain function with no state of its own, so the base it should recognise
// is kept here. It must be set before the reader is asked; while it is null no base matches.
const cEntityBase* g_SupportBase = nullptr;

// The transport stands in for an artillery piece: its template is read as support.
tSupplyFacts TransportIsSupport(const cEntityBase* base)
{
    tSupplyFacts facts;
    // The null check comes first so that a null base does not equal a g_SupportBase that is still
    // null.
    facts.Type = base != nullptr && base == g_SupportBase ? 2 : 0;
    return facts;
}

// Teams other than the ally get an empty string, so "German" on a unit can only have come from
// asking about team 2.
cString AllyShowsGerman(int32_t team)
{
    return team == kAlly ? cString("German") : cString();
}

bool AllyDefeated(int32_t team)
{
    return team == kAlly;
}

// With this rule in place a posted order counts as coming from team 1, which makes team 2's units
// foreign to it.
int32_t SentByTeamOne()
{
    return 1;
}

// The last command queued for the unit, or null.
template <class T>
T* LastQueued(cEntity* unit)
{
    auto* executor = unit->GetComponent<cCommandExecutor>();
    const int32_t count = executor != nullptr ? executor->GetQueueCount() : 0;
    // Null has three causes: no executor, an empty queue, or a last command of another type. With
    // tQMessageBase as T the last command is returned whatever its kind, which the haul test
    // relies on.
    return count > 0 ? dynamic_cast<T*>(executor->GetQueuedAt(count - 1)) : nullptr;
}

class SampleMultiplayer : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        SamplePlay::cSamplePlayTest::SetUp();
        SetUnitWarningSeam(&m_Sounds);
    }
    void TearDown() override
    {
        // The hooks are cleared ahead of the base tear-down because they may point at objects
        // local to a test body, such as its screens, which are already destroyed by now.
        SetUnitWarningSeam(nullptr);
        SetMultiplayerScreens(nullptr);
        SetSupplyFactsReader(nullptr);
        cMultiCommand::SetSenderTeamRule(nullptr);
        cMsgClientDropped::SetNationalityRule(nullptr);
        cMsgClientDropped::SetDefeatRule(nullptr);
        SamplePlay::cSamplePlayTest::TearDown();
    }

    // The departed team allied to the other team only (or to none).
    static void AllyTheTeams(bool allied)
    {
        for (int32_t t = 0; t < 8; ++t)
            if (t != kDeparted)
            {
                // With allied true, team 2 gets 1 and teams 0, 1 and 4 to 7 get -1; with false all
                // seven get -1.
                const int32_t relation = allied && t == kAlly ? 1 : -1;
                // Both directions are written so that the relation reads the same whichever of the
                // two teams is asked about.
                World()->SetAlliance(t, kDeparted, relation);
                World()->SetAlliance(kDeparted, t, relation);
            }
    }

    // The result is a snapshot of raw pointers. It does not follow later changes of team, which
    // lets a test take it before a departure and then look at the same entities afterwards; it
    // holds no reference to them either.
    static std::vector<cQVEntity*> TeamEntities(int32_t team)
    {
        std::vector<cQVEntity*> found;
        for (const tObjectRef<cEntity>& held : World()->GetRegistry()->GetEntities())
            if (auto* entity = dynamic_cast<cQVEntity*>(held.Get()); entity != nullptr && entity->GetTeam() == team)
                found.push_back(entity);
        return found;
    }

    static void Depart(int32_t team)
    {
        // Executed on the spot instead of being posted, so the creator's reference has to be
        // dropped here. Orders given to PostGameMessage are not released by the tests.
        auto* dropped = new cMsgClientDropped;
        dropped->SetTeam(team);
        dropped->Execute();
        dropped->Release();
    }

    // The first units of the team that take orders, at most count of them.
    static std::vector<cEntity*> CommandedUnits(int32_t team, size_t count)
    {
        // Units come in the registry's order, and the list is shorter than count when the team has
        // too few, so callers assert the size before using it.
        std::vector<cEntity*> found;
        for (cQVEntity* unit : TeamEntities(team))
            if (unit->GetComponent<cCommandExecutor>() != nullptr && found.size() < count)
                found.push_back(unit);
        return found;
    }

    std::u16string LastLine() const
    {
        const auto& lines = m_Interface.messageLines;
        // Without any line yet the result is an empty string, not an access at index -1.
        const cWString last = lines.GetCount() > 0 ? lines[lines.GetCount() - 1] : cWString();
        return std::u16string(last.GetText(), size_t(last.GetLength()));
    }

    // Installed in SetUp and removed in TearDown, so the seam never points at it after the fixture
    // is gone. Its samples list holds the sound names in the order they were asked for.
    cUnitWarningSeam m_Sounds;
};

// A world of the victory rules' own in which only teams 1 and 3 have units.
class cTeamsOneAndThree : public cConquerWorld
{
public:
    void ListHeadquarters(tArray<int32_t>&) override {}
    void ListUnits(tArray<sConquerUnit>& units) override
    {
        // Team 2 is missing on purpose: under the rule that a side without units loses, it is the
        // ally that counts as beaten.
        for (int32_t team : {1, 3})
        {
            sConquerUnit unit;
            unit.team = team;
            units.Add(unit);
        }
    }
    // One side: the beaten teams decide nothing for the others.
    int32_t GetAlliance(int32_t, int32_t) override { return 1; }
    int32_t GetPlayerTeam() override { return 1; }
    void SetShortInfo(const cString&) override {}
};

// The game's own seam, but every entity has a hauler controller; installed while it lives.
class cEveryoneHauls : public cCommandOwnerSeam
{
public:
    // The current seam is read in the initialiser, before the body replaces it. Read afterwards,
    // previous would be this object and each forwarded call would recurse without end.
    cEveryoneHauls() : previous(GetCommandOwnerSeam()) { SetCommandOwnerSeam(this); }
    ~cEveryoneHauls() override { SetCommandOwnerSeam(&previous); }
    // A copy would put the old seam back when destroyed, while the original is still meant to be
    // in force.
    cEveryoneHauls(const cEveryoneHauls&) = delete;
    cEveryoneHauls& operator=(const cEveryoneHauls&) = delete;
    int32_t GetTeam(cEntity* entity) override { return previous.GetTeam(entity); }
    bool IsBuilding(cEntity* entity) override { return previous.IsBuilding(entity); }
    // The one answer that differs; the other calls go to the previous seam, so teams, buildings
    // and queues behave as in the game.
    bool HasHaulerController(cEntity*) override { return true; }
    bool IsAlive(cEntity* entity) override { return previous.IsAlive(entity); }
    cUnitAISeam* GetUnitAI(cEntity* entity) override { return previous.GetUnitAI(entity); }
    int32_t GetUnitAIClassId() override { return previous.GetUnitAIClassId(); }
    void GetOccupants(cEntity* entity, tArray<cEntity*>& out) override { previous.GetOccupants(entity, out); }
    void ReceiveCommand(cEntity* entity, tQMessageBase* command, int32_t run) override
    {
        previous.ReceiveCommand(entity, command, run);
    }
    cCommandOwnerSeam& previous;
};

class cAnsweredScreens : public cMultiplayerScreensSeam
{
public:
    // Only the text is noted. Nothing here closes the window, so the test itself has to call
    // OnResultWindowClosed.
    void ShowResultWindow(cMultiplayerManager&, const cString& text) override { windows.push_back(text); }
    std::vector<cString> windows;
};
} // namespace

TEST_F(SampleMultiplayer, ADepartedPlayersUnitsGoToItsAllyWithTheNationalityItsPlayerShows)
{
    AllyTheTeams(true);
    cMsgClientDropped::SetNationalityRule(&AllyShowsGerman);
    // Taken before the departure, because afterwards the same entities are listed under the ally.
    const std::vector<cQVEntity*> departed = TeamEntities(kDeparted);
    // Guards against an empty team, with which the loop below would pass without checking
    // anything.
    ASSERT_GE(departed.size(), 4u);
    const size_t allyBefore = TeamEntities(kAlly).size();
    EXPECT_EQ(cMsgClientDropped::FindAlly(kDeparted), kAlly);
    Depart(kDeparted);
    EXPECT_TRUE(TeamEntities(kDeparted).empty());
    EXPECT_EQ(TeamEntities(kAlly).size(), allyBefore + departed.size());
    for (cQVEntity* entity : departed)
    {
        EXPECT_EQ(entity->GetTeam(), kAlly) << entity->GetStringID().c_str();
        EXPECT_EQ(entity->GetNationality(), cString("German")) << entity->GetStringID().c_str();
        if (auto* damageable = dynamic_cast<cDamageableEntity*>(entity))
        {
            EXPECT_TRUE(damageable->GetAlive()) << entity->GetStringID().c_str();
        }
    }
    // A team outside the eight names nobody.
    Depart(8);
    Depart(-1);
    EXPECT_EQ(TeamEntities(kAlly).size(), allyBefore + departed.size());
}

TEST_F(SampleMultiplayer, WithoutAnUndefeatedAllyTheSupportAndItsRidersStayAndTheRestIsRemoved)
{
    AllyTheTeams(true);
    cVehicle* transport = Find<cVehicle>("transport1");
    cSoldier* seated = Find<cSoldier>("rider1");
    cSoldier* walking = Find<cSoldier>("rider2");
    ASSERT_NE(transport, nullptr);
    ASSERT_NE(seated, nullptr);
    ASSERT_NE(walking, nullptr);
    ASSERT_EQ(transport->GetTeam(), kDeparted);
    g_SupportBase = transport->GetEntityBase();
    SetSupplyFactsReader(&TransportIsSupport);
    // Seating takes two steps: the mount names the vehicle, and the controller carries the mounted
    // state. The assertion after them confirms that the soldier really counts as riding.
    seated->SetMount(tObjectRef<>(transport));
    ASSERT_NE(seated->GetUnitController(), nullptr);
    seated->GetUnitController()->SetMounted(true);
    ASSERT_TRUE(seated->IsMountedInVehicle());

    // The only ally is beaten: no ally.
    cMsgClientDropped::SetDefeatRule(&AllyDefeated);
    // Team 2 is still allied here; the defeat rule alone turns the answer from 2 to -1.
    EXPECT_EQ(cMsgClientDropped::FindAlly(kDeparted), -1);
    const std::vector<cQVEntity*> departed = TeamEntities(kDeparted);
    Depart(kDeparted);
    Run(2);
    for (cQVEntity* entity : departed)
    {
        SCOPED_TRACE(entity->GetStringID().c_str());
        auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
        // Three outcomes are told apart: the support vehicle and its rider keep team and life,
        // entities with a damage receiver are killed, and those that cannot be killed that way are
        // left standing as team 0 with no nationality.
        if (entity == transport || entity == seated)
        {
            EXPECT_EQ(entity->GetTeam(), kDeparted);
            ASSERT_NE(damageable, nullptr);
            EXPECT_TRUE(damageable->GetAlive());
        }
        else if (damageable != nullptr && damageable->GetDamageReceiver() != nullptr)
        {
            EXPECT_FALSE(damageable->GetAlive());
        }
        else
        {
            EXPECT_EQ(entity->GetTeam(), 0);
            EXPECT_TRUE(entity->GetNationality().IsEmpty());
        }
    }
    EXPECT_FALSE(walking->GetAlive());
    // The seating done by hand is taken apart in reverse order before the level is torn down.
    seated->GetUnitController()->SetMounted(false);
    seated->SetMount(tObjectRef<>());
}

TEST_F(SampleMultiplayer, TheGameShowsTheLanguagesTextsWithThePlayersName)
{
    // The third player is called "%s" so that a name read as a format would show up: it has to
    // appear in the line exactly as typed. The colour code in front of a text also stays in the
    // line.
    struct
    {
        const char* text;
        const char* name;
        const char16_t* line;
    } const cases[] = {
        {"#iCLIENT_DISCONNECTED#", "Ann", u"Ann has left the game"},
        {"#c0,255,0##iALLIED_DEFEATED#", "Bob", u"#c0,255,0#Your ally Bob is defeated"},
        {"#c0,255,0##iENEMY_DEFEATED#", "%s", u"#c0,255,0#The enemy %s is defeated"},
    };
    for (const auto& c : cases)
    {
        cMultiplayerManager::AddNamedMessage(c.text, cString(c.name));
        EXPECT_EQ(LastLine(), std::u16string(c.line)) << c.text;
    }
    // A text that comes out empty adds no line.
    const int32_t count = m_Interface.messageLines.GetCount();
    cMultiplayerManager::AddNamedMessage("#iNO_SUCH_TEXT#", cString("Ann"));
    EXPECT_EQ(m_Interface.messageLines.GetCount(), count);
}

TEST_F(SampleMultiplayer, TheResultPausesTheGameAndItsWindowComesOnTheInterfaceClockAndEndsTheGame)
{
    cAnsweredScreens screens;
    SetMultiplayerScreens(&screens);
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    ASSERT_EQ(World()->GetPlayerTeam(), 1);
    // Table, parameter and message all live on the stack. That works because the handler is called
    // directly and returns before they go out of scope.
    const auto deliver = [&](const sConquerResults& table) {
        tMessageParameter<const sConquerResults*> parameter(&table);
        cRoutedMessage message(nullptr, int32_t(cConquerOptions::GetClassDescriptor()->GetClassId()),
                               kConquerMsgResults, cString(), &parameter);
        manager->OnGameResult(&message);
    };
    // The player's team is still undecided: the game goes on.
    sConquerResults open;
    // The index is the team. Team 4 has lost, but the player's team 1 keeps its default entry, so
    // the result stays at -1.
    open.results[4] = kConquerLost;
    deliver(open);
    EXPECT_EQ(manager->GetGameResult(), -1);
    EXPECT_FALSE(Game()->GetPaused());

    sConquerResults beaten;
    beaten.results[1] = kConquerLost;
    beaten.results[2] = kConquerWon;
    deliver(beaten);
    EXPECT_EQ(manager->GetGameResult(), 1);
    EXPECT_TRUE(Game()->GetPaused());
    // This pause comes without the pause text, unlike the one made by a peer's pause order.
    EXPECT_FALSE(m_Interface.pauseTextVisible);
    // The window comes on the interface's clock (its timer's first turn), while the game's clock stands.
    const float logic = GetTimeManager()->GetTime(kGameLogicDomain);
    EXPECT_TRUE(screens.windows.empty());
    int32_t frames = 0;
    // Bounded to 100 frames so that a window that never comes fails the size check below, with the
    // frame count in its message, instead of hanging the run.
    for (; frames < 100 && screens.windows.empty(); ++frames)
        Run(1);
    // Exact equality is intended: the paused logic clock must not advance at all, so a timer on it
    // could never have brought the window.
    EXPECT_EQ(GetTimeManager()->GetTime(kGameLogicDomain), logic);
    ASSERT_EQ(screens.windows.size(), 1u) << frames;
    EXPECT_EQ(screens.windows.front(), cString("#iMULTIPLAYER_YOU_LOST#"));
    ASSERT_EQ(m_Sounds.samples.GetCount(), 1);
    EXPECT_EQ(m_Sounds.samples[0], cString("Sounds/Game/Speech/GeneralMessages/youdefeated.wav"));
    // Once only: a later table changes nothing, and the window does not come again.
    sConquerResults won;
    // This table contradicts the first one, yet the result must stay at 1; the 75 frames that
    // follow give a second window time to appear.
    won.results[1] = kConquerWon;
    deliver(won);
    EXPECT_EQ(manager->GetGameResult(), 1);
    Run(75);
    EXPECT_EQ(screens.windows.size(), 1u);
    EXPECT_NE(Game()->GetGameState(), 3);
    manager->OnResultWindowClosed();
    EXPECT_EQ(Game()->GetGameState(), 3);
}

TEST_F(SampleMultiplayer, APeersOrderBecomesACommandForEachOfItsOwnUnitsThatStillExist)
{
    const std::vector<cEntity*> own = CommandedUnits(1, 2);
    // The enemy needs both properties: damageable to serve as the attack's target, and an executor
    // so that its queue can be seen to stay as it was.
    cDamageableEntity* enemy = nullptr;
    for (cQVEntity* unit : TeamEntities(2))
        if (auto* damageable = dynamic_cast<cDamageableEntity*>(unit);
            damageable != nullptr && unit->GetComponent<cCommandExecutor>() != nullptr && enemy == nullptr)
            enemy = damageable;
    ASSERT_EQ(own.size(), 2u);
    ASSERT_NE(enemy, nullptr);
    cMultiCommand::SetSenderTeamRule(&SentByTeamOne);

    // A group of three, one of them gone, and an enemy unit the sender may not order.
    auto* move = new cTargetMultiCommand;
    for (cEntity* unit : own)
        move->AddExecutorId(int32_t(unit->GetId()));
    move->AddExecutorId(999999);
    move->AddExecutorId(int32_t(enemy->GetId()));
    move->SetCommand(kOrderMove);
    move->SetQueuing(6);
    move->SetTargetPos(tVec3(10.0f, 20.0f, 0.0f));
    move->SetTargetEntityID(-1);
    cCmdMove* enemyBefore = LastQueued<cCmdMove>(enemy);
    PostGameMessage(move);
    for (cEntity* unit : own)
    {
        cCmdMove* command = LastQueued<cCmdMove>(unit);
        ASSERT_NE(command, nullptr) << unit->GetStringID().GetText();
        // The group size counts the ids in the order, not the units that obey: two own units, one
        // id without an entity and one enemy make 4, although only two receive the command.
        EXPECT_EQ(command->GetMovementGroupSize(), 4);
        EXPECT_EQ(command->GetPos().y, 20.0f);
    }
    // Compared by pointer with the command noted before posting, so this holds whether the enemy's
    // queue was empty or already had a move.
    EXPECT_EQ(LastQueued<cCmdMove>(enemy), enemyBefore);

    // Bits 8 and 16 of an attack: the turret wins.
    const struct
    {
        // 24 is 8 + 16, so both bits are set and the turret is chosen; 16 alone gives the turret
        // too, 8 alone the caterpillar, and 0 the whole target.
        int32_t param;
        int32_t location;
    } aims[] = {{24, kTargetLocationTurret}, {16, kTargetLocationTurret}, {8, kTargetLocationCaterpillar},
                {0, kTargetLocationWhole}};
    for (const auto& aim : aims)
    {
        auto* attack = new cTargetMultiCommand;
        attack->AddExecutorId(int32_t(own.front()->GetId()));
        attack->SetCommand(kOrderAttack);
        attack->SetSimpleParam(aim.param);
        attack->SetQueuing(6);
        attack->SetTargetEntityID(int32_t(enemy->GetId()));
        PostGameMessage(attack);
        // Each pass queues one more attack on the same unit, so the last entry belongs to the aim
        // just posted.
        cCmdAttack* command = LastQueued<cCmdAttack>(own.front());
        ASSERT_NE(command, nullptr) << aim.param;
        ASSERT_NE(command->GetTarget().Get(), nullptr);
        EXPECT_EQ(command->GetTarget()->GetLocation(), aim.location) << aim.param;
    }

    // Speed 6 is one and a half; the pause order pauses with its text and its sound.
    auto* speed = new cMultiCommand;
    // The speed and pause orders name no executors, as they act on the game itself and not on
    // units.
    speed->SetCommand(kOrderGameSpeed);
    speed->SetSimpleParam(6);
    const int32_t speedTexts = m_Interface.speedTextWrites;
    PostGameMessage(speed);
    EXPECT_EQ(Game()->GetGameSpeed(), 1.5f);
    EXPECT_EQ(m_Interface.speedTextWrites, speedTexts + 1);
    auto* pause = new cMultiCommand;
    pause->SetCommand(kOrderPause);
    PostGameMessage(pause);
    EXPECT_TRUE(Game()->GetPaused());
    EXPECT_TRUE(m_Interface.pauseTextVisible);
    ASSERT_GT(m_Sounds.samples.GetCount(), 0);
    EXPECT_EQ(m_Sounds.samples[m_Sounds.samples.GetCount() - 1], cString("Sounds/Interface/Pause.wav"));
}

TEST_F(SampleMultiplayer, ADesyncIsShownAndPausesTheGameWithItsTextUnlessItIsPausedAlready)
{
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    const auto report = [&] {
        // The values only fill the report; the line shown is the same fixed text and contains none
        // of them.
        tMessageParameter<tDesyncReport> parameter(tDesyncReport{30, 1, 0x1234u, 0x5678u});
        cRoutedMessage message(nullptr, int32_t(cSyncChecker::GetClassDescriptor()->GetClassId()), 0, cString(),
                               &parameter);
        manager->OnDesync(&message);
    };
    report();
    EXPECT_EQ(LastLine(), u"DESYNC!");
    EXPECT_TRUE(Game()->GetPaused());
    EXPECT_TRUE(m_Interface.pauseTextVisible);
    // Held by the interface's pause instead: only the line.
    Game()->PauseGame(false, false);
    Game()->PauseForInterface(true);
    const int32_t lines = m_Interface.messageLines.GetCount();
    report();
    EXPECT_EQ(m_Interface.messageLines.GetCount(), lines + 1);
    EXPECT_EQ(LastLine(), u"DESYNC!");
    // GetPaused speaks for the game's own pause, not for the hold by the interface. False here
    // shows that the report put no second pause on top, which would have outlasted the hold.
    EXPECT_FALSE(Game()->GetPaused());
    EXPECT_FALSE(m_Interface.pauseTextVisible);
    Game()->PauseForInterface(false);
}

TEST_F(SampleMultiplayer, TheHostsPauseReleaseResumesTheGameWithItsSound)
{
    Game()->PauseGame(true, true);
    ASSERT_TRUE(Game()->GetPaused());
    auto* release = new cMsgPauseOff;
    cMultiplayerManager::GetInstance()->OnReliableMessage(release, 0);
    // The handler does not take over the caller's reference, so it is dropped here once the call
    // is done.
    release->Release();
    EXPECT_FALSE(Game()->GetPaused());
    EXPECT_FALSE(m_Interface.pauseTextVisible);
    // Exactly one sound: the pause set directly above played none, so this one belongs to the
    // release.
    ASSERT_EQ(m_Sounds.samples.GetCount(), 1);
    EXPECT_EQ(m_Sounds.samples[0], cString("Sounds/Interface/UnPause.wav"));
}

TEST_F(SampleMultiplayer, TheGamesAllyForADepartedPlayerIsOneTheVictoryRulesHaveNotBeaten)
{
    AllyTheTeams(true);
    EXPECT_EQ(cMsgClientDropped::FindAlly(kDeparted), kAlly);
    // The game's rule: the world's victory rules, which here find team 2 without units.
    cMultiplayerManager::GetInstance();
    cTeamsOneAndThree teams;
    auto* rules = new cConquerOptions;
    rules->SetOption(kConquerKillEmAll);
    rules->SetWorld(&teams);
    rules->Check(0.0f);
    EXPECT_EQ(rules->GetResult(kAlly), kConquerLost);
    // The rules already hold team 2 as lost but do not belong to the world yet, so the ally is
    // still found. Only after SetConquerOptions does the answer become -1, which shows where the
    // defeat is looked up.
    EXPECT_EQ(cMsgClientDropped::FindAlly(kDeparted), kAlly);
    World()->SetConquerOptions(rules);
    EXPECT_EQ(cMsgClientDropped::FindAlly(kDeparted), -1);
    // The rules stay with the world after this test, while teams is a local about to be destroyed,
    // so the link is cut first.
    rules->SetWorld(nullptr);
}

TEST_F(SampleMultiplayer, APeerCallsOnlyItsOwnTeamsSupportAndOnlyItsOwnUnitsHaulForIt)
{
    // Every unit may haul here (the sample has no hauler): what a haul order reaches shows in the queues.
    cEveryoneHauls hauls;
    const std::vector<cEntity*> own = CommandedUnits(1, 2);
    cEntity* enemy = nullptr;
    for (cQVEntity* unit : TeamEntities(2))
        if (unit->GetComponent<cCommandExecutor>() != nullptr && enemy == nullptr)
            enemy = unit;
    ASSERT_EQ(own.size(), 2u);
    ASSERT_NE(enemy, nullptr);
    cMultiCommand::SetSenderTeamRule(&SentByTeamOne);

    const struct
    {
        const char* what;
        int32_t team;
        bool spent;
    } calls[] = {{"its own team's barrage", 1, true}, {"another team's barrage", 2, false}};
    for (const auto& call : calls)
    {
        cSupport* support = GetReinforcementSystem().GetSupportOfTeam(call.team);
        ASSERT_NE(support, nullptr) << call.what;
        // Set to a known stock before each order, so one accepted call leaves 2 and a refused one
        // leaves 3.
        support->SetNArtilleryAttacks(3);
        auto* order = new cTargetMultiCommand;
        order->SetCommand(kOrderArtillery);
        // For a barrage the simple parameter carries the team whose support is called, and this
        // must match the sender's team 1.
        order->SetSimpleParam(call.team);
        order->SetTargetPos(tVec3(10.0f, 20.0f, 0.0f));
        PostGameMessage(order);
        EXPECT_EQ(support->GetNArtilleryAttacks(), call.spent ? 2 : 3) << call.what;
    }

    // The executor is always the first own unit; the target is the unit whose queue should change.
    // An own target gets a new command, while an enemy target is left alone even though the
    // executor is the sender's.
    const struct
    {
        const char* what;
        int32_t code;
        cEntity* target;
        bool posted;
    } orders[] = {{"own unit hauls", kOrderHauledBy, own.back(), true},
                 {"enemy unit hauls", kOrderHauledBy, enemy, false},
                 {"own unit ends its haul", kOrderEndHauledBy, own.back(), true},
                 {"enemy unit ends its haul", kOrderEndHauledBy, enemy, false}};
    for (const auto& haul : orders)
    {
        tQMessageBase* before = LastQueued<tQMessageBase>(haul.target);
        auto* order = new cTargetMultiCommand;
        order->AddExecutorId(int32_t(own.front()->GetId()));
        order->SetCommand(haul.code);
        order->SetQueuing(6);
        order->SetTargetEntityID(int32_t(haul.target->GetId()));
        PostGameMessage(order);
        tQMessageBase* after = LastQueued<tQMessageBase>(haul.target);
        // A command counts as posted only if the queue's last entry exists and is not the one seen
        // before the order.
        EXPECT_EQ(after != nullptr && after != before, haul.posted) << haul.what;
    }
}

// The army a player bought on the screens, as his record carries it, is made for his team: every unit at its
// level with its riders aboard; a template the game lacks makes nothing.
TEST_F(SampleMultiplayer, ABoughtArmyIsMadeForItsTeamWithItsRidersAboard)
{
    constexpr int32_t kBuyer = 6;
    const size_t before = TeamEntities(kBuyer).size();
    cQVClientInfo record;
    auto buy = [&](const char* base, int32_t level, int32_t riders) {
        auto* unit = new cQVClientInfo::cUnit;
        unit->SetBase(cString(base));
        unit->SetLevel(level);
        for (int32_t r = 0; r < riders; ++r)
        {
            auto* rider = new cQVClientInfo::cUnit;
            rider->SetBase(cString("Crewman"));
            // Riders hang on their unit, not on the record. Position -1 adds at the end, so the
            // record keeps the order of the buy calls.
            unit->InsertMounted(rider, -1);
        }
        record.InsertArmyUnit(unit, -1);
    };
    buy("Truck", 1, 2);
    buy("Rifleman", 0, 0);
    // The rider's template exists, but without a unit to carry him he is not made either.
    buy("NoSuchUnit", 0, 1);
    buy("Rifleman", 0, 0);
    // One truck, its two riders and two riflemen make 5; the unknown unit and its rider add
    // nothing.
    EXPECT_EQ(PlaceBoughtArmy(record, kBuyer), 5);
    const std::vector<cQVEntity*> made = TeamEntities(kBuyer);
    ASSERT_EQ(made.size(), before + 5);
    int32_t trucks = 0, riflemen = 0, aboard = 0;
    for (cQVEntity* entity : made)
    {
        if (auto* truck = dynamic_cast<cVehicle*>(entity))
        {
            ++trucks;
            EXPECT_EQ(truck->GetLevel(), 1);
        }
        else if (auto* soldier = dynamic_cast<cSoldier*>(entity))
        {
            const bool seated = soldier->GetMount().Get() != nullptr;
            // The flag adds 0 or 1, so each soldier is counted once, either aboard or on foot.
            aboard += seated;
            riflemen += !seated;
        }
    }
    EXPECT_EQ(trucks, 1);
    EXPECT_EQ(aboard, 2);
    EXPECT_EQ(riflemen, 2);
    // Named in the record's order, riders after their unit, the same on every machine.
    ASSERT_NE(World()->GetRegistry()->FindByStringID(cString("army6_1")), nullptr);
    EXPECT_NE(dynamic_cast<cVehicle*>(World()->GetRegistry()->FindByStringID(cString("army6_1"))), nullptr);
    // The truck is number 1, its riders 2 and 3, the riflemen 4 and 5. Number 5 exists only
    // because the unknown unit between the riflemen used up no number.
    EXPECT_NE(dynamic_cast<cSoldier*>(World()->GetRegistry()->FindByStringID(cString("army6_5"))), nullptr);
}

