/*
 * Makes the computer players, runs their tactical AIs while the game is being played, and gives
 * squads and scripts their way to them. InstallComputerPlayers puts the player maker, the task
 * seam and the squad finder in place. Once ListenToGame has registered a player, changes of the
 * game state lead to Start or Stop, and between those two a timer drives the tactical AI through
 * Tick. Script orders go the other way: a squad name is looked up across the teams, and the
 * resulting task is added to the tactical AI of the squad's own team.
 */
#include "Source/Game/AI/ComputerPlayer.h"

#include <utility>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/ComputerPlayerState.h"
#include "Source/Game/AI/SquadLink.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/Tasks.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr float kTacticalUpdatesPerSecond = 10.0f;
constexpr int32_t kFrequencyPerDomainSecond = 2;
// Teams whose computer players the scripts' squad search asks.
constexpr int32_t kSearchedTeams = 7;

int32_t PlayerClassId(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

// In multiplayer this is true for every team, so the constructor of cAI builds no tactical AI at
// all. Otherwise only the current world's player team counts, and without a world no team does.
bool IsHumanPlayed(int32_t team)
{
    const cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->IsMultiplayer())
        return true;
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr && world->GetPlayerTeam() == team;
}

cAIPlayer* MakeComputerPlayer(int32_t team) { return new cAI(team); }

// The "AILog" channel of the current game, made anew at each game start.
class cAILogKeeper : public cReferencedObject
{
public:
    ~cAILogKeeper() override { delete m_Channel; }
    void OnGameInit(cRoutedMessage*)
    {
        // The pointer is cleared before the new channel is made, so a throwing constructor leaves
        // null behind and not the address of the deleted channel.
        delete m_Channel;
        m_Channel = nullptr;
        try {
            m_Channel = new cLogChannel(cString("AILog"), cString());
        } catch (...) {
            // A damaged log settings file costs the log, not the game.
            m_Channel = nullptr;
        }
    }

private:
    cLogChannel* m_Channel = nullptr;
};
cAILogKeeper* g_AILogKeeper = nullptr;

// What the squads ask of the tasks and the tactical AI.
class cTacticalSquadTasks : public cSquadTaskSeam
{
public:
    void FinishTask(cReferencedObject* task, int32_t result, bool releaseUnits) override
    {
        // A task of another class, or null, fails the cast and is left alone; the other overrides
        // treat a foreign tactical AI the same way.
        if (auto* running = dynamic_cast<cTask*>(task))
            running->Finish(result, releaseUnits);
    }
    bool IsRetreatTask(cReferencedObject* task) override { return dynamic_cast<cRetreatTask*>(task) != nullptr; }
    bool IsHelpTask(cReferencedObject* task) override { return dynamic_cast<cHelpTask*>(task) != nullptr; }
    cAISquadObject* FindSquadByName(cReferencedObject* tacticalAI, const cString& name) override
    {
        const auto* tactical = dynamic_cast<cTacticalAI*>(tacticalAI);
        return tactical != nullptr ? dynamic_cast<cAISquadObject*>(tactical->FindSquadByName(name)) : nullptr;
    }
    void AddRetreatTask(cReferencedObject* tacticalAI, cAISquadObject* squad) override
    {
        if (auto* tactical = dynamic_cast<cTacticalAI*>(tacticalAI))
            tactical->AddTask(new cRetreatTask(tactical, squad, nullptr));
    }
    void AddHelpTask(cReferencedObject* tacticalAI, cAISquadObject* caller, int32_t helpTarget, cAISquadObject* helper,
                     cEntity* targetEnemy) override
    {
        auto* tactical = dynamic_cast<cTacticalAI*>(tacticalAI);
        if (tactical == nullptr)
            return;
        auto* task = new cHelpTask(tactical, caller, helpTarget, helper, nullptr);
        // The enemy is handed over only for this target; for the others the task is left without
        // one.
        if (helpTarget == kHelpTargetEnemyPosition)
            task->SetTargetEnemy(targetEnemy);
        tactical->AddTask(task);
    }
    cReferencedObject* GetTacticalAI(cAIPlayer* player) override
    {
        const auto* ai = dynamic_cast<cAI*>(player);
        return ai != nullptr ? ai->GetTacticalAI() : nullptr;
    }
};
cTacticalSquadTasks g_TacticalSquadTasks;

// The actors' squad names find their squads among the computer players' squads.
class cComputerSquadFinder : public cAISquadFinder
{
public:
    cAISquad* FindSquad(const cString& name) override { return FindSquadByNameInAnyTeam(name); }
};
cComputerSquadFinder g_SquadFinder;
} // namespace

void cAI::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cAI;
    descriptor.AddProperty(cProperty::InitInt<&C::GetTeam, &C::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetTacticalAI, &C::SetTacticalAI>("TacticalAI"));
}

QV_DEFINE_DESCRIPTOR(cAI, cReferencedObject, Creatable, &cAI::DescribeClass)

cAI::cAI() : cAIPlayer(0) {}

cAI::cAI(int32_t team) : cAIPlayer(team)
{
    // Decided once, at construction: a later change of the player's team does not add or remove a
    // tactical AI here.
    if (!IsHumanPlayed(team))
        m_TacticalAI = new cTacticalAI(this);
}

cAI::~cAI()
{
    // Stop comes first, while the tactical AI still exists to receive OnStop. It leaves the game
    // state listener in place, since that has to outlast a stop, so the listener is removed
    // separately.
    Stop();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cAI::OnGameState>());
    delete m_TacticalAI;
    m_TacticalAI = nullptr;
}

void cAI::SetTacticalAI(cTacticalAI* tacticalAI)
{
    // The player owns its tactical AI and deletes the one it replaces. Without this test, setting
    // the same object again would delete it and keep its address.
    if (tacticalAI == m_TacticalAI)
        return;
    delete m_TacticalAI;
    m_TacticalAI = tacticalAI;
}

void cAI::ListenToGame()
{
    // Registered once, however often the world loads.
    if (Listening)
        return;
    Listening = true;
    cQVGame* game = cQVGame::GetInstance();
    GetMessageManager()->AddListener(cMessageListener::Make<&cAI::OnGameState>(
        this, cMessageListener::kFilterSenderAndType, game, PlayerClassId(cQVGame::GetClassDescriptor()),
        kQVGameMsgStateChanged));
    OnListening();
}

// The message serves only as a signal; the state is read from the game. Every state but playing
// stops the player, and repeated signals do no harm to the balance because Start and Stop return
// early when nothing changes.
void cAI::OnGameState(cRoutedMessage*)
{
    const cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->GetGameState() == kGameStatePlaying)
        Start();
    else
        Stop();
}

void cAI::Start()
{
    if (m_Running)
        return;
    m_Running = true;
    if (m_TacticalAI != nullptr)
        m_TacticalAI->OnStart();
    GetMessageManager()->AddListener(cMessageListener::Make<&cAI::OnDeath>(
        this, cMessageListener::kFilterType, nullptr, PlayerClassId(cDRSimple::GetClassDescriptor()), kDRSimpleDeath));
    GetTimeManager()->AddTimer(kGameLogicDomain, kTacticalUpdatesPerSecond, kFrequencyPerDomainSecond, this, &cAI::Tick);
    // The first update normally runs at once, with a time step of 0, instead of waiting for the
    // timer. A resumed player skips it one time: the exchange clears the mark, so the next start
    // updates at once again.
    const bool resumed = std::exchange(m_Resumed, false);
    if (m_TacticalAI != nullptr && !resumed)
        m_TacticalAI->Update(0.0f);
}

void cAI::Stop()
{
    if (!m_Running)
        return;
    // Undoes what Start set up. The m_Running test above lets the destructor call this on a player
    // that was never started.
    m_Running = false;
    if (m_TacticalAI != nullptr)
        m_TacticalAI->OnStop();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cAI::OnDeath>());
    GetTimeManager()->RemoveTimer(this, &cAI::Tick);
}

void cAI::OnDeath(cRoutedMessage*) {}

void cAI::Tick(float dt)
{
    if (m_TacticalAI != nullptr)
        m_TacticalAI->Update(dt);
}

// Null without a world, for a team without a computer player, and for a player that is not a cAI.
cAI* GetComputerPlayer(int32_t team)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? dynamic_cast<cAI*>(world->FindAIOfTeam(team)) : nullptr;
}

cAISquad* FindSquadByNameInAnyTeam(const cString& name)
{
    // Teams 0 to 6 are asked in rising order, so when two teams have a squad of the same name the
    // lower team's is returned. Teams without a tactical AI are passed over.
    for (int32_t team = 0; team < kSearchedTeams; ++team) {
        const cAI* ai = GetComputerPlayer(team);
        if (ai == nullptr || ai->GetTacticalAI() == nullptr)
            continue;
        if (cAISquad* squad = ai->GetTacticalAI()->FindSquadByName(name))
            return squad;
    }
    return nullptr;
}

namespace
{
// The squad's team's tactical AI, or null when the order cannot be given.
cTacticalAI* TacticalAIForSquad(cAISquad* squad)
{
    if (squad == nullptr || SquadLink::GetParams(squad) == nullptr)
        return nullptr;
    // The team is read from the squad's parameters, which is why a squad without them cannot be
    // given an order.
    const cAI* ai = GetComputerPlayer(SquadLink::GetParamsTeam(squad));
    return ai != nullptr ? ai->GetTacticalAI() : nullptr;
}
} // namespace

// Returns 1 when the task was handed over and 0 when the squad or its tactical AI is not found. An
// unknown name needs no test of its own, as TacticalAIForSquad answers null for a null squad.
int32_t SqCmdMove(const cString& squadName, const tVec3& position, int32_t flags)
{
    cAISquad* squad = FindSquadByNameInAnyTeam(squadName);
    cTacticalAI* tacticalAI = TacticalAIForSquad(squad);
    if (tacticalAI == nullptr)
        return 0;
    tacticalAI->AddTask(new cMoveTask(tacticalAI, position, flags, squad, nullptr));
    return 1;
}

int32_t SqCmdAttackPos(const cString& squadName, const tVec3& position, int32_t flags)
{
    // The scripts give both orders alike: a move task.
    return SqCmdMove(squadName, position, flags);
}

void InstallComputerPlayers()
{
    SetAIPlayerMaker(&MakeComputerPlayer);
    SetSquadTaskSeam(&g_TacticalSquadTasks);
    SetAISquadFinder(&g_SquadFinder);
    InstallSavedComputerPlayers();
    // A repeated call installs the same objects again but must not add a second log keeper and
    // listener.
    if (g_AILogKeeper != nullptr)
        return;
    g_AILogKeeper = new cAILogKeeper();
    GetMessageManager()->AddListener(cMessageListener::Make<&cAILogKeeper::OnGameInit>(
        g_AILogKeeper, cMessageListener::kFilterType, nullptr, PlayerClassId(cQVGame::GetClassDescriptor()),
        kQVGameMsgInitDone));
    // Clearing the pointer along with the deletion keeps the test above truthful.
    RegisterAtExit([] {
        delete g_AILogKeeper;
        g_AILogKeeper = nullptr;
    });
}
