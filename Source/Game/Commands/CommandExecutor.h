// The command executor: the component through which a unit, building or aircraft receives orders.
// Its template (cCommandExecutorBase) says which kinds of order the entity can carry out at all and how
// often the executor is refreshed; the component is the state machine with its command queue, run by a
// "GameLogic" timer, and announces, with the class id of cCommandExecutor as message type, 0 "Command
// Queue Empty" and 1 "CmdThrowEvent". Everything that gives orders ends in PostCommand, which owns the
// command from then on. Each executor class shares one state-handler table among its instances.
#pragma once

#include <cstdint>

#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Commands/StateMachine.h"
#include "Source/Game/Controllers/Controller.h"

class cStateHandlerTable;
struct tStateHandler;
struct tStateUpdateHandler;

class cCommandExecutorBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCommandExecutorBase)

    bool GetAbleToMove() const { return m_AbleToMove; }
    bool GetAbleToAttack() const { return m_AbleToAttack; }
    bool GetAbleToMount() const { return m_AbleToMount; }
    bool GetAbleToMountOrUnmount() const { return m_AbleToMountOrUnmount; }
    bool GetAbleToTurnWeapon() const { return m_AbleToTurnWeapon; }
    bool GetAbleToDefuseMine() const { return m_AbleToDefuseMine; }
    bool GetAbleToDigin() const { return m_AbleToDigin; }
    bool GetAbleToRepair() const { return m_AbleToRepair; }
    bool GetAbleToHeal() const { return m_AbleToHeal; }
    bool GetAbleToUmbrella() const { return m_AbleToUmbrella; }
    bool GetAbleToHaul() const { return m_AbleToHaul; }
    bool GetAbleToTurn() const { return m_AbleToTurn; }
    bool GetAbleToCrawl() const { return m_AbleToCrawl; }
    bool GetUnable() const { return m_Unable; }
    float GetRefreshFrequency() const { return m_RefreshFrequency; }

    virtual void SetAbleToMove(bool value) { m_AbleToMove = value; }
    virtual void SetAbleToAttack(bool value) { m_AbleToAttack = value; }
    virtual void SetAbleToMount(bool value) { m_AbleToMount = value; }
    virtual void SetAbleToMountOrUnmount(bool value) { m_AbleToMountOrUnmount = value; }
    virtual void SetAbleToTurnWeapon(bool value) { m_AbleToTurnWeapon = value; }
    virtual void SetAbleToDefuseMine(bool value) { m_AbleToDefuseMine = value; }
    virtual void SetAbleToDigin(bool value) { m_AbleToDigin = value; }
    virtual void SetAbleToRepair(bool value) { m_AbleToRepair = value; }
    virtual void SetAbleToHeal(bool value) { m_AbleToHeal = value; }
    virtual void SetAbleToUmbrella(bool value) { m_AbleToUmbrella = value; }
    virtual void SetAbleToHaul(bool value) { m_AbleToHaul = value; }
    virtual void SetAbleToTurn(bool value) { m_AbleToTurn = value; }
    virtual void SetAbleToCrawl(bool value) { m_AbleToCrawl = value; }
    virtual void SetUnable(bool value) { m_Unable = value; }
    virtual void SetRefreshFrequency(float frequency) { m_RefreshFrequency = frequency; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_AbleToMove = false;
    bool m_AbleToAttack = false;
    bool m_AbleToMount = false;
    bool m_AbleToMountOrUnmount = false;
    bool m_AbleToTurnWeapon = false;
    bool m_AbleToDefuseMine = false;
    bool m_AbleToDigin = false;
    bool m_AbleToRepair = false;
    bool m_AbleToHeal = false;
    bool m_AbleToUmbrella = false;
    bool m_AbleToHaul = false;
    bool m_AbleToTurn = false;
    bool m_AbleToCrawl = false;
    bool m_Unable = false;
    float m_RefreshFrequency = 10.0f;
};

class cUnitCommandExecutorBase : public cCommandExecutorBase
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitCommandExecutorBase)
};

class cAirPlaneCommandExecutorBase : public cUnitCommandExecutorBase
{
public:
    QV_DECLARE_DESCRIPTOR(cAirPlaneCommandExecutorBase)
};

class cBuildingCommandExecutorBase : public cCommandExecutorBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBuildingCommandExecutorBase)
};

enum eCommandExecutorMessage : int32_t
{
    kExecutorQueueEmpty = 0,
    kExecutorThrowEvent = 1,
};

// Requests of the wait state to the unit AI: all reactions, or all but those of bits 0, 4, 8 and 12.
constexpr int32_t kWaitReactionsDugIn = 0xFFFF;
constexpr int32_t kWaitReactions = 0xFEEE;

class cCommandExecutor : public tStateMachineQ
{
public:
    QV_DECLARE_DESCRIPTOR(cCommandExecutor)

    // In cSTATE_StandBy with an empty queue, on the class's table.
    cCommandExecutor();
    // Removes its timers and listeners and lets go of the class's table.
    ~cCommandExecutor() override;

    // Activation: the controller's, then the refresh subscription and the first timer.
    void Start() override;
    // Removes every timer of the component.
    void Stop() override;
    bool AcceptsMessage(tMessageBase* message) override;
    void OnQueueEmpty() override;
    void OnCommandTaken(tQMessageBase* command) override;

    float GetRefreshFrequency() const { return m_RefreshFrequency; }
    int32_t GetMessageType() const { return m_MessageType; }
    virtual void SetRefreshFrequency(float frequency) { m_RefreshFrequency = frequency; }
    // The periodic update: the queue first, then the current state's share of the time.
    virtual void UpdateState(float seconds);
    virtual void SetMessageType(int32_t type) { m_MessageType = type; }
    // Queues the command when the template allows its kind, else destroys it; takes it in both cases.
    virtual void PostCommand(tQMessageBase* command, int32_t run);
    virtual tStateBase* MakeIdleState();

    // Whether the template lets the entity carry out orders of that number at all.
    bool AbilityAllows(int32_t message) const;
    // Gives each occupant of the entity's mount point an unmount order and then a copy of the command.
    void PassToOccupants(tQMessageBase* command);
    // Recomputes the refresh rate: the template's, times the unit AI's multiplier.
    void UpdateRefreshTimer();
    // The frequency of the running refresh timer, 0 when there is none.
    float GetTimerFrequency() const { return m_TimerFrequency; }
    cCommandExecutorBase* GetExecutorBase() const { return GetBaseAs<cCommandExecutorBase>(); }

    // The base handlers that every executor's table holds.
    int32_t OnThrowEventCommand(cCmdThrowEvent* command);
    float UpdateThrowEvent(tStateBase& state, float seconds);
    int32_t OnResetCommand(tQMessageBase* command);
    int32_t OnWaitCommand(cCmdWait* command);
    float UpdateWait(tStateBase& state, float seconds);
    // The first four steps of every unit table and the whole table of this class.
    static void FillBaseHandlers(cStateHandlerTable& table);

protected:
    // Stores a new pending idle state.
    void GoIdleLater() { SetNextState(MakeIdleState()); }
    // The executor's message, with its class id, from the owning entity.
    void Announce(int32_t number, float value);
    void OnRefreshTimer(float seconds);
    void OnUnitAIMessage(cRoutedMessage* message);
    cUnitAISeam* GetUnitAI() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_RefreshFrequency = 10.0f;
    int32_t m_MessageType = 0;
    float m_TimerFrequency = 0.0f;
    bool m_Subscribed = false;
};

// Soldiers, vehicles and guns.
class cUnitCommandExecutor : public cCommandExecutor
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitCommandExecutor)

    cUnitCommandExecutor();
    // Removes its death listener first, then lets go of the unit table.
    ~cUnitCommandExecutor() override;

    // Activation: the base's, then the entity's messages.
    void Start() override;
    void Stop() override;
    // The nine listeners on the unit's own components, in order; an entity already dead goes to
    // cSTATE_Dead at once.
    virtual void SubscribeToEntityMessages();
    // Every listener of this executor's reactions, the mount point's stop included.
    virtual void UnsubscribeFromEntityMessages();
    // Writes the dug-in trace when a dug-in state is left without digging out, then switches.
    void ChangeState() override;
    // Mounted when the state is mounted, dug in when it is dug in, else standing by.
    tStateBase* MakeIdleState() override;
    // The unit controller's end of path, "Arrive" and "Stopped", a second end-of-path listener, and the
    // mount point's stop of a mounting unit.
    virtual void OnPathEnd(cRoutedMessage* message);
    virtual void OnArrive(cRoutedMessage* message);
    virtual void OnStopped(cRoutedMessage* message);
    virtual void OnPathEndSecond(cRoutedMessage*) {}
    virtual void StopAndStandBy(cRoutedMessage* message);
    // The damage receiver's "Death", the dig-in controller's dug in and dug out, the heal and repair
    // controllers' message 2.
    void OnDeath(cRoutedMessage* message);
    void OnDugIn(cRoutedMessage* message);
    void OnDugOut(cRoutedMessage* message);
    // The patient or vehicle is done: a healing medic stands by, a repairing unit goes idle.
    void OnHealMessage(cRoutedMessage* message);
    void OnRepairMessage(cRoutedMessage* message);
    // Ends the unit's movement unless the coming state keeps moving or winds down.
    void StopUnitMovement();

    // The order handlers that are still to be built refuse (3).
    int32_t OnUnitOrder(tMessageBase* command);
    float UpdateStandBy(tStateBase& state, float seconds);
    float UpdateUnitState(tStateBase& state, float seconds);
    int32_t EnterDead(tStateBase* state);

    // Movement and turning orders and their states.
    int32_t OnMoveOrder(cCmdMove* command);
    int32_t OnFollowOrder(cCmdFollow* command);
    int32_t OnStopOrder(cCmdStop* command);
    int32_t OnTurnOrder(cCmdTurn* command);
    int32_t OnTurnWeaponsOrder(cCmdTurnWeapons* command);
    float UpdateMove(tStateBase& state, float seconds);
    int32_t LeaveMove(tStateBase* state);
    float UpdateFollow(tStateBase& state, float seconds);
    int32_t EnterStopping(tStateBase* state);
    int32_t LeaveStopping(tStateBase* state);
    float UpdateTurning(tStateBase& state, float seconds);
    int32_t LeaveTurning(tStateBase* state);
    float UpdateTurningWeapons(tStateBase& state, float seconds);

    // Attack and clear-area orders and their states.
    int32_t OnAttackOrder(cCmdAttack* command);
    int32_t OnAttackWhileMoving(cCmdAttack* command);
    int32_t OnClearAreaOrder(cCmdClearArea* command);
    float UpdateAttack(tStateBase& state, float seconds);
    float UpdateMoveAttack(tStateBase& state, float seconds);
    float UpdateClearingArea(tStateBase& state, float seconds);
    int32_t LeaveAttack(tStateBase* state);
    int32_t LeaveMoveAttack(tStateBase* state);
    // The attack of a unit seated in a vehicle, gun or building.
    float UpdateMountedAttack(tStateBase& state, float seconds);
    int32_t LeaveMountedAttack(tStateBase* state);
    int32_t OnUnmountDuringMountedAttack(cCmdUnmount* command);
    // Whether the attack on the target is over; also asked by the mounted attack.
    bool IsAttackOver(cAttackTarget* target, int32_t flags);

    // Mine defusing and the approach orders and their states (Source/Game/Controllers/MineOrders.cpp).
    int32_t OnDefuseMine(cCmdDefuseMine* command);
    float UpdateDefuseMine(tStateBase& state, float seconds);
    int32_t LeaveDefuseMine(tStateBase* state);
    int32_t OnApproachEntity(cCmdApproachEntity* command);
    float UpdateApproachEntity(tStateBase& state, float seconds);
    int32_t OnApproachPos(cCmdApproachPos* command);

    // Mounting, unmounting and the melee of an assault and their states (MountingOrders.cpp).
    int32_t OnMountOrder(cCmdMount* command);
    int32_t OnUnmountOrder(cCmdUnmount* command);
    int32_t OnStopWhileMounted(cCmdStop* command);
    int32_t EnterMounting(tStateBase* state);
    float UpdateMounting(tStateBase& state, float seconds);
    int32_t LeaveMounting(tStateBase* state);
    int32_t EnterMounted(tStateBase* state);
    float UpdateMounted(tStateBase& state, float seconds);
    int32_t LeaveMounted(tStateBase* state);
    // Takes the soldier off his mount's seat at once and anchors the unit AI where he is.
    void TakeOffMountNow();
    int32_t EnterMelee(tStateBase* state);
    int32_t LeaveMelee(tStateBase* state);
    int32_t EnterMeleeDefender(tStateBase* state);
    int32_t LeaveMeleeDefender(tStateBase* state);
    int32_t EnterWaitingForMelee(tStateBase* state);
    float UpdateWaitingForMelee(tStateBase& state, float seconds);
    int32_t LeaveWaitingForMelee(tStateBase* state);
    // The assaulted mount point's "Melee End", heard in each of the three melee states.
    void OnMeleeEnd(cRoutedMessage* message);
    void OnDefenderMeleeEnd(cRoutedMessage* message);
    void OnWaitingMeleeEnd(cRoutedMessage* message);
    // The point the unit walks to while mounting; zero once seated.
    const tVec3& GetMountingGoal() const { return m_MountingGoal; }

    // Waiting for units (WaitingOrders.cpp).
    int32_t OnWaitForMe(cCmdWaitForMe* command);
    int32_t OnWaitForMeWhileWaiting(cCmdWaitForMe* command);
    int32_t OnDontWaitForMe(cCmdDontWaitForMe* command);
    int32_t OnCantWaitForYou(cCmdICantWaitForYou* command);
    float UpdateWaitingForUnits(tStateBase& state, float seconds);
    int32_t LeaveWaitingForUnits(tStateBase* state);

    static void FillUnitHandlers(cStateHandlerTable& table);
    // The mounting and waiting handlers under the names of their cells and row entries; unset for others.
    static tStateHandler FindMountingHandler(const char* name);
    static tStateUpdateHandler FindMountingUpdate(const char* name);

protected:
    // The queue run of a reaction that ends the current command (mode 2). Inside a queue run or a
    // switch it is left to the run or switch in progress, which goes on with the pending state.
    bool RunQueueAfterReaction();
    // Sets the AI's anchors to the entity's position and heading.
    void AnchorAIHere();

private:
    // The attack order of a seated unit.
    int32_t OnMountedAttackOrder(cCmdAttack* command);
    // The unit's move to a point with the movement bits of a move order's flags.
    void IssueMove(const tVec3& goal, int32_t groupSize, int32_t flags);
    // The order's flags, with the wreck bit when the target is a vehicle whose wreck still has health.
    int32_t AttackFlags(cAttackTarget* target, int32_t flags);
    // Standing still it goes idle; moving it is told to stop first. Then the queue goes on.
    void EndAttack();
    // The unit AI's requests while attacking: first, the target, then 8; answers the last request's flags.
    int32_t RequestAttack(int32_t first, cAttackTarget* target, int32_t flags);
    // The mounting is given up: the queue goes on, else the unit stands by.
    void GiveUpMounting();

    tVec3 m_MountingGoal;
};

// Aircraft: the unit table with its own attack, bombing and wait.
class cAirPlaneCommandExecutor : public cUnitCommandExecutor
{
public:
    QV_DECLARE_DESCRIPTOR(cAirPlaneCommandExecutor)

    cAirPlaneCommandExecutor();
    ~cAirPlaneCommandExecutor() override;

    // Every attack is a bombing run; a pass ends on "Arrive", and a finished move does not stop first.
    int32_t OnAirAttack(cCmdAttack* command);
    float UpdateBomb(tStateBase& state, float seconds);
    // The wait without reaction requests.
    float UpdateAirWait(tStateBase& state, float seconds);
    void OnArrive(cRoutedMessage* message) override;
    static void FillAirPlaneHandlers(cStateHandlerTable& table);

private:
    bool IsBombRunOver(cSTATE_Bomb& run);
    // The queue goes on, else the aircraft stands by.
    void EndRun();
    void FlyTo(cSTATE_Bomb& run, const tVec3& goal);
};

class cBuildingCommandExecutor : public cCommandExecutor
{
public:
    QV_DECLARE_DESCRIPTOR(cBuildingCommandExecutor)

    cBuildingCommandExecutor();
    // Removes its death listener first, then lets go of the building table.
    ~cBuildingCommandExecutor() override;

    // Activation: the base's, then the death listener; a building already dead goes to cSTATE_Dead.
    void Start() override;
    void Stop() override;
    void OnDeath(cRoutedMessage* message);
    // The building's mount point ends its melee.
    void OnMeleeEnd(cRoutedMessage* message);

    int32_t OnStopOrder(cCmdStop* command);
    int32_t OnMoveOrder(cCmdMove* command);
    int32_t OnAttackOrder(cCmdAttack* command);
    int32_t OnUnmountOrder(cCmdUnmount* command);
    int32_t OnMeleeOrder(cCmdMelee* command);
    int32_t OnSetFiringBehaviorOrder(cCmdSetFiringBehavior* command);
    float UpdateBuildingStandBy(tStateBase& state, float seconds);
    int32_t LeaveAttack(tStateBase* state);
    int32_t EnterDead(tStateBase* state);
    int32_t EnterMelee(tStateBase* state);
    int32_t LeaveMelee(tStateBase* state);
    // Seats the living occupants that reach the point, best `Priority` first, nearest the point.
    void ReseatOccupants(const tVec3& target);
    static void FillBuildingHandlers(cStateHandlerTable& table);
};
