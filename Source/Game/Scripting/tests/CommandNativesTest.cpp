// The command natives and the level behaviours on units of a level made in code: orders reach the units'
// executors as the player's do, and the behaviours tell the scripts when a team or group is gone.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/LevelBehaviours.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Scripting/tests/ScriptNativeCaller.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/tests/WeaponsTestSupport.h"

using namespace ScriptingTest;
using Platform::Amx::Cell;

// An executor that keeps what it is given.
class cScriptOrderLogBase : public cCommandExecutorBase
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptOrderLogBase)
};

class cScriptOrderLog : public cCommandExecutor
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptOrderLog)

    void PostCommand(tQMessageBase* command, int32_t) override { Orders.emplace_back(command); }

    std::vector<std::unique_ptr<tQMessageBase>> Orders;
};

QV_DEFINE_DESCRIPTOR(cScriptOrderLogBase, cCommandExecutorBase, Creatable)
QV_DEFINE_DESCRIPTOR(cScriptOrderLog, cCommandExecutor, Creatable)

namespace
{
// The values of the user events of one number.
class cUserEvents : public cReferencedObject
{
public:
    explicit cUserEvents(int32_t number)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cUserEvents::On>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cScript::GetClassDescriptor()->GetClassId()), number));
    }
    ~cUserEvents() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cUserEvents::On>()); }
    void On(cRoutedMessage* message)
    {
        const int32_t* value = GetParameterValue<int32_t>(message->GetParameter());
        values.push_back(value != nullptr ? *value : -1);
    }
    std::vector<int32_t> values;
};

class CommandNatives : public WeaponsTest::cDamageTest
{
protected:
    void SetUp() override
    {
        cDamageTest::SetUp();
        RegisterGameNatives();
        NativeTableList::GetInstance()->Add(kTestNatives);
        const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(kRecordingProgram);
        ASSERT_TRUE(assembled.ok) << assembled.message;
        std::ofstream("commands.amx", std::ios::binary)
            .write(reinterpret_cast<const char*>(assembled.image.data()), std::streamsize(assembled.image.size()));
        m_Script = std::make_unique<cGameScript>();
        ASSERT_EQ(m_Script->Load("commands.amx"), 0);
        m_Caller = std::make_unique<cNativeCaller>(*m_Script);
        cScriptOrderLog::GetClassDescriptor();
        m_Base = SoldierBase(10.0f);
        m_Base->AddComponentBase(new cScriptOrderLogBase);
    }
    void TearDown() override
    {
        m_Caller.reset();
        m_Script.reset();
        cDamageTest::TearDown();
    }
    cSoldier* Unit(int32_t team = 1, tVec3 at = tVec3{10.0f, 10.0f, 0.0f}) { return Place(m_Base, at, team); }
    static cScriptOrderLog* Log(cEntity* entity) { return entity->GetComponent<cScriptOrderLog>(); }
    static Cell HandleOf(cReferencedObject* object) { return cScriptObjectHandles::GetInstance()->GetHandle(object); }
    Cell Call(const char* name, std::initializer_list<Cell> arguments) { return m_Caller->Call(name, arguments); }
    Cell Text(const std::string& text) { return m_Caller->Text(text); }
    static void Kill(cSoldier* unit)
    {
        unit->SetAlive(false);
        GetMessageManager()->Dispatch(unit, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 0);
    }

    std::unique_ptr<cGameScript> m_Script;
    std::unique_ptr<cNativeCaller> m_Caller;
    cSoldierBase* m_Base = nullptr;
};
} // namespace

TEST_F(CommandNatives, OneUnitGetsTheBuiltCommandAndAnInvalidHandleNothing)
{
    cSoldier* unit = Unit();
    EXPECT_EQ(Call("CmdMove", {0, 2, m_Caller->Floats({5, 6}), 0, 0}), 0);
    EXPECT_EQ(Call("CmdMove", {511, 2, m_Caller->Floats({5, 6}), 0, 0}), 0);
    EXPECT_TRUE(Log(unit)->Orders.empty());
    EXPECT_EQ(Call("CmdMove", {HandleOf(unit), 2, m_Caller->Floats({5, 6}), 4, cNativeCaller::Bits(1.5f)}), 1);
    ASSERT_EQ(Log(unit)->Orders.size(), 1u);
    auto* move = dynamic_cast<cCmdMove*>(Log(unit)->Orders[0].get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetStoredQueuing(), 2);
    EXPECT_EQ(move->GetPos(), (tVec3{5, 6, 0}));
    EXPECT_EQ(move->GetMovementGroupSize(), 1);
    EXPECT_EQ(move->GetCmdFlags(), 4);
    EXPECT_FLOAT_EQ(move->GetDistance(), 1.5f);

    EXPECT_EQ(Call("CmdTurnToDir", {HandleOf(unit), 0, cNativeCaller::Bits(90.0f), 1, 0}), 1);
    auto* turn = dynamic_cast<cCmdTurn*>(Log(unit)->Orders.back().get());
    ASSERT_NE(turn, nullptr);
    EXPECT_FLOAT_EQ(turn->GetTarget().x, 1.5707964f);
    EXPECT_EQ(turn->GetTarget().y, -1000000.0f);
    EXPECT_EQ(turn->GetTarget().z, -1.0f);
}

TEST_F(CommandNatives, AttacksAimWhereTheFlagsSayAndRepairsOfTeamZeroCarryFlagOne)
{
    cSoldier* unit = Unit();
    cSoldier* target = Unit(0, tVec3{20.0f, 10.0f, 0.0f});
    const int32_t listed = GetCommandTargetList().GetCount();
    struct sCase
    {
        Cell flags;
        int32_t location;
    };
    for (const sCase c : {sCase{24, kTargetLocationTurret}, sCase{8, kTargetLocationCaterpillar}, sCase{0, kTargetLocationWhole}})
    {
        EXPECT_EQ(Call("CmdAttack", {HandleOf(unit), 0, HandleOf(target), c.flags}), 1);
        auto* attack = dynamic_cast<cCmdAttack*>(Log(unit)->Orders.back().get());
        ASSERT_NE(attack, nullptr);
        ASSERT_NE(attack->GetTarget().Get(), nullptr);
        EXPECT_EQ(attack->GetTarget()->GetLocation(), c.location) << c.flags;
        EXPECT_EQ(attack->GetTarget()->GetEntity(), target);
        EXPECT_TRUE(attack->GetMustDeleteTarget());
    }
    // Only the entity attacks enter the list; the commands' own deletion takes them out again.
    EXPECT_EQ(GetCommandTargetList().GetCount(), listed + 3);
    Log(unit)->Orders.clear();
    EXPECT_EQ(GetCommandTargetList().GetCount(), listed);
    EXPECT_EQ(Call("CmdAttack", {HandleOf(unit), 0, 0, 0}), 0);

    EXPECT_EQ(Call("CmdRepair", {HandleOf(unit), 0, HandleOf(target)}), 1);
    auto* repair = dynamic_cast<cCmdRepair*>(Log(unit)->Orders.back().get());
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(repair->GetCmdFlags(), 1);
    // A soldier has no mount point: nothing to get into.
    EXPECT_EQ(Call("CmdMount", {HandleOf(unit), 0, HandleOf(target), 0}), 0);
    cObjectGroups::GetInstance()->Add(cString("riders"), unit);
    EXPECT_EQ(Call("CmdGroupMount", {Text("riders"), 0, HandleOf(target), 0}), 0);
}

TEST_F(CommandNatives, AGroupsUnitsGetCopiesSizedByEveryMember)
{
    std::vector<cSoldier*> units;
    for (int32_t i = 0; i < 4; ++i)
    {
        units.push_back(Unit(1, tVec3{10.0f + float(i), 10.0f, 0.0f}));
        cObjectGroups::GetInstance()->Add(cString("squad"), units.back());
    }
    // Two members that are no units count in the size but get nothing.
    cModifier others[2];
    for (cModifier& other : others)
        cObjectGroups::GetInstance()->Add(cString("squad"), &other);
    EXPECT_EQ(Call("CmdGroupMove", {Text("squad"), 2, m_Caller->Floats({30, 40}), 0, 0}), 1);
    for (cSoldier* unit : units)
    {
        ASSERT_EQ(Log(unit)->Orders.size(), 1u);
        auto* move = dynamic_cast<cCmdMove*>(Log(unit)->Orders[0].get());
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->GetMovementGroupSize(), 6);
        EXPECT_EQ(move->GetStoredQueuing(), 2);
    }
    EXPECT_EQ(Call("CmdGroupStop", {Text("nobody"), 0}), 1);
    EXPECT_NE(cObjectGroups::GetInstance()->FindGroup(cString("nobody")), nullptr);
    for (cModifier& other : others)
        cObjectGroups::GetInstance()->Remove(cString("squad"), &other);
}

TEST_F(CommandNatives, TeamBehavioursFireOnceWhenFewEnoughOfTheirUnitsRemain)
{
    struct sCase
    {
        int32_t killPercent;
        int32_t units;
        int32_t deathsBeforeFiring;
    };
    int32_t team = 1;
    for (const sCase c : {sCase{100, 2, 2}, sCase{50, 2, 2}, sCase{0, 2, 1}, sCase{100, 0, 1}})
    {
        SCOPED_TRACE(c.killPercent);
        // A team of its own each time: the dead of an earlier case would count.
        ++team;
        std::vector<cSoldier*> units;
        for (int32_t i = 0; i < c.units; ++i)
            units.push_back(Unit(team));
        // The lost unit of an empty team is out of the "Entities" group already.
        cSoldier* outsider = c.units == 0 ? Unit(team) : nullptr;
        if (outsider != nullptr)
            cObjectGroups::GetInstance()->Remove(cString("Entities"), outsider);
        cLBTeamEliminated behaviour;
        behaviour.SetId(40 + team);
        behaviour.SetTeam(team);
        behaviour.SetKillPercent(c.killPercent);
        cUserEvents heard(kUserEventTeamEliminated);
        behaviour.Start();
        behaviour.Start();
        for (int32_t d = 0; d < std::max(c.units, 1); ++d)
        {
            Kill(outsider != nullptr ? outsider : units[size_t(d)]);
            const bool fired = d + 1 >= c.deathsBeforeFiring;
            EXPECT_EQ(heard.values.size(), fired ? 1u : 0u) << d;
        }
        EXPECT_EQ(heard.values, std::vector<int32_t>{40 + team});
        EXPECT_TRUE(behaviour.GetSent());
        behaviour.Stop();
    }
}

TEST_F(CommandNatives, IrregularUnitsAndOtherHeroesChangeNothing)
{
    cSoldier* regular = Unit(2);
    cSoldier* irregular = Unit(2);
    cObjectGroups::GetInstance()->Add(cString("Irregular"), irregular);
    cLBTeamEliminated team;
    team.SetTeam(2);
    cUserEvents heard(kUserEventTeamEliminated);
    team.Start();
    Kill(irregular);
    EXPECT_TRUE(heard.values.empty());
    // The irregular one does not count either: the regular one was the last.
    Kill(regular);
    EXPECT_EQ(heard.values.size(), 1u);
    team.Stop();

    // A group behaviour with no team ignores team changes.
    cLBGroupEliminated group;
    group.SetGroup(cString("watched"));
    cUserEvents groupHeard(kUserEventGroupEliminated);
    group.Start();
    cSoldier* member = Unit(3);
    cObjectGroups::GetInstance()->Add(cString("watched"), member);
    member->SetTeam(4);
    EXPECT_TRUE(groupHeard.values.empty());
    Kill(member);
    EXPECT_EQ(groupHeard.values.size(), 1u);
    group.Stop();

    // A dead soldier of another team than the player's is no hero of this level.
    cLBHeroDie hero;
    cUserEvents heroHeard(kUserEventHeroDied);
    hero.Start();
    Kill(Unit(m_World->GetPlayerTeam() + 1));
    EXPECT_TRUE(heroHeard.values.empty());
    EXPECT_FALSE(hero.GetSent());
    hero.Stop();
}

namespace
{
// The hero behaviour under a running mission, with a hero of the player's team, another hero and a plain
// soldier of that team.
class HeroBehaviour : public CommandNatives
{
protected:
    void SetUp() override
    {
        CommandNatives::SetUp();
        m_Mode = new cScenario(cString("levels/None.lvl"));
        m_Game->SetGameMode(m_Mode);
        cSoldierBase* heroBase = SoldierBase(10.0f);
        heroBase->SetCategory(kCategoryHero);
        const int32_t team = m_World->GetPlayerTeam();
        m_Hero = Place(heroBase, tVec3{12.0f, 10.0f, 0.0f}, team);
        m_SecondHero = Place(heroBase, tVec3{14.0f, 10.0f, 0.0f}, team);
        m_Plain = Unit(team);
        m_Behaviour.SetId(12);
        m_Behaviour.Start();
        m_Behaviour.Start();
    }
    void TearDown() override
    {
        m_Behaviour.Stop();
        m_Game->SetGameMode(nullptr);
        CommandNatives::TearDown();
    }
    cObjective* Objective() const
    {
        return m_Mode->GetMission()->GetObjectives()->Find(cString(kHeroObjectiveName));
    }

    cScenario* m_Mode = nullptr;
    cSoldier* m_Hero = nullptr;
    cSoldier* m_SecondHero = nullptr;
    cSoldier* m_Plain = nullptr;
    cLBHeroDie m_Behaviour;
};
} // namespace

// Only a soldier of category 90 on the player's team is the hero: his death is told once, with his handle,
// and fails the objective the behaviour gave, which is told with the behaviour's Id.
TEST_F(HeroBehaviour, TheHerosDeathIsToldOnceAndFailsTheObjective)
{
    ASSERT_NE(Objective(), nullptr);
    EXPECT_EQ(m_Mode->GetMission()->GetObjectives()->GetCount(), 1); // two starts, one objective
    EXPECT_EQ(Objective()->GetState(), kObjectiveGiven);
    EXPECT_TRUE(Objective()->GetShown());
    EXPECT_EQ(std::string(Objective()->GetShortDescription().GetText()), "#iOBJECTIVE_HERO#");
    cUserEvents died(kUserEventHeroDied);
    cUserEvents failed(kUserEventHeroObjectiveFailed);
    Kill(m_Plain);
    EXPECT_TRUE(died.values.empty());
    EXPECT_EQ(Objective()->GetState(), kObjectiveGiven);

    const Cell hero = HandleOf(m_Hero);
    Kill(m_Hero);
    EXPECT_EQ(died.values, std::vector<int32_t>{hero});
    EXPECT_EQ(failed.values, std::vector<int32_t>{12});
    EXPECT_EQ(Objective()->GetState(), kObjectiveFailed);
    EXPECT_TRUE(m_Behaviour.GetSent());
    Kill(m_SecondHero);
    EXPECT_EQ(died.values.size(), 1u);
    EXPECT_EQ(failed.values.size(), 1u);
    // A failed objective stays failed when the mission ends.
    m_Mode->GetMission()->End(1);
    EXPECT_EQ(Objective()->GetState(), kObjectiveFailed);
}

// The mission's end completes the objective while it is still given, whatever the result.
TEST_F(HeroBehaviour, TheMissionsEndCompletesTheObjectiveWhileTheHeroLives)
{
    ASSERT_NE(Objective(), nullptr);
    m_Mode->GetMission()->End(2);
    EXPECT_EQ(Objective()->GetState(), kObjectiveCompleted);
    // Stopped, the behaviour hears no more deaths.
    m_Behaviour.Stop();
    cUserEvents died(kUserEventHeroDied);
    Kill(m_Hero);
    EXPECT_TRUE(died.values.empty());
}
