// The fixture of the squad-AI tests: the unit-AI fixture with the computer players installed, a computer
// player of team 2, soldiers that take orders (their executors keep what they are handed until time runs),
// squads made in code, and probe tactics and plans that record what the framework does with them.
#pragma once

#include <string>
#include <vector>

#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/Tactics.h"
#include "Source/Game/AI/Tasks.h"
#include "Source/Game/AI/tests/AITestSupport.h"
#include "Source/Game/Commands/Messages.h"

namespace TacticalTest
{
// A plan that records its updates under its name and may finish its task on an update.
class cProbePlan : public cPlan
{
public:
    cProbePlan(cTask* task, std::string name, std::vector<std::string>* log) : cPlan(task), m_Name(std::move(name)), m_Log(log) {}
    void Update(float) override
    {
        m_Log->push_back(m_Name);
        if (FinishOnUpdate)
            FinishTask(1, true);
    }
    bool FinishOnUpdate = false;

private:
    std::string m_Name;
    std::vector<std::string>* m_Log;
};

// A tactic of a fixed fitness in a template of the test's own.
class cProbeTactic : public cTactic
{
public:
    cProbeTactic(cTaskBase* base, float fitness) : m_Fitness(fitness) { RegisterIn(base); }
    float GetFitness(cTask*) override { return m_Fitness; }
    cPlan* CreatePlan(cTask* task) override { return new cProbePlan(task, Name, Log); }
    std::string Name;
    std::vector<std::string>* Log = nullptr;

private:
    float m_Fitness;
};

// A task of a kind whose template the test fills.
class cProbeTask : public cTask
{
public:
    cProbeTask(cTacticalAI* tacticalAI, cAISquad* squad, cTaskBase* base) : cTask(tacticalAI, squad, nullptr) { SetBase(base); }
};

class cTacticalTest : public AITest::cUnitAITest
{
protected:
    void SetUp() override
    {
        cUnitAITest::SetUp();
        InstallComputerPlayers();
        m_World->SetPlayerTeam(1);
        m_AI = new cAI(2);
    }
    void TearDown() override
    {
        // Squads the test made itself (a task's or parameters' own go with them).
        for (tObjectRef<cAISquadObject>& squad : m_Squads)
            if (squad.Get() != nullptr && squad->GetSquadParams() == nullptr)
                delete squad.Get();
        delete m_AI;
        m_AI = nullptr;
        cUnitAITest::TearDown();
        // Other suites see the squads' and the world's own defaults.
        SetSquadTaskSeam(nullptr);
        SetAIPlayerMaker(nullptr);
        SetAISquadFinder(nullptr);
    }

    cTacticalAI* Tactical() const { return m_AI->GetTacticalAI(); }

    // A soldier of the team that takes move orders, with one weapon of the range.
    cSoldier* Unit(const tVec3& position, int32_t team = 2, float range = 60.0f)
    {
        cSoldierBase* base = SoldierBase(10.0f);
        base->AddComponentBase(MakeManager(1.0f, 2.0f, range, 1));
        WithAI(base);
        auto* executor = new cCommandExecutorBase;
        executor->SetAbleToMove(true);
        base->AddComponentBase(executor);
        return Place(base, position, team);
    }
    // An unlocked squad of the tactical AI with n soldiers at x = 20, 22, ...
    cAISquadObject* Squad(int32_t n, bool locked = false, float y = 20.0f)
    {
        auto* squad = new cAISquadObject(Tactical(), nullptr);
        squad->SetLocked(locked);
        m_Squads.push_back(tObjectRef<cAISquadObject>(squad));
        for (int32_t i = 0; i < n; ++i)
            AI(Unit({20.0f + 2.0f * float(i), y, 0.0f}))->SetSquad(squad);
        return squad;
    }
    // Squad parameters entity on the team, named; binds the squad to it.
    cSquadParams* Params(cAISquadObject* squad, const char* name, int32_t team = 2)
    {
        auto* base = new cSquadParamsBase;
        base->SetSectorMethod(kSectorByPosition);
        m_Bases.push_back(base);
        auto* params = Place<cSquadParams>(base, {10.0f, 10.0f, 0.0f}, team);
        params->SetSquadName(cString(name));
        m_Params.push_back(tObjectRef<cSquadParams>(params));
        if (squad != nullptr)
            squad->SetParams(params);
        return params;
    }
    // The orders the unit's executor holds, without the idle placeholder.
    static std::vector<tQMessageBase*> Orders(cEntity* unit)
    {
        std::vector<tQMessageBase*> orders;
        cCommandExecutor* executor = dynamic_cast<cActorEntity*>(unit)->GetCommandExecutor();
        for (int32_t i = 0; executor != nullptr && i < executor->GetQueueCount(); ++i)
            if (executor->GetQueuedAt(i)->GetMessage() >= 0)
                orders.push_back(executor->GetQueuedAt(i));
        return orders;
    }
    static cCmdMove* MoveAt(cEntity* unit, size_t index)
    {
        const std::vector<tQMessageBase*> orders = Orders(unit);
        return index < orders.size() ? dynamic_cast<cCmdMove*>(orders[index]) : nullptr;
    }
    // Every order of the unit carried out at once.
    static void ClearOrders(cEntity* unit)
    {
        cCommandExecutor* executor = dynamic_cast<cActorEntity*>(unit)->GetCommandExecutor();
        while (executor->GetQueueCount() > 0)
            executor->RemoveQueuedAt(executor->GetQueueCount() - 1);
    }
    static void ClearOrders(cAISquadObject* squad)
    {
        for (int32_t i = 0; i < squad->GetUnitCount(true); ++i)
            ClearOrders(squad->GetUnitAt(i));
    }

    cAI* m_AI = nullptr;
    std::vector<tObjectRef<cAISquadObject>> m_Squads;
    std::vector<tObjectRef<cSquadParams>> m_Params;
};
} // namespace TacticalTest
