// The AI squad (reflected as "cAISquad"): the squad a computer player commands. Over the member list of
// cSquad it holds its task, its squad parameters (cSquadParams, SquadParams.h) and five state bits, turns
// its members' unit-AI messages into the squad's own messages, and from them and its strength decides once
// a game second whether to retreat or to call another squad for help, by handing a task to its tactical
// AI. Its messages go out under the class id of "cAISquad" with the squad parameters entity as sender, so
// listeners subscribe to that entity. The C++ name differs from the reflected one because the entities'
// least seam of a squad holds that name. What the squad needs of tasks and the tactical AI goes through
// cSquadTaskSeam until those arrive. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/AI/Squad.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/Commands/CommandSeams.h"

class cMessageParameter;
class tQMessageBase;
class cAIPlayer;
class cString;

// The squad's messages (class id of "cAISquad", sender the squad parameters entity, empty name).
enum eAISquadMessage : int32_t
{
    kSquadMsgEnemySeen = 0,
    kSquadMsgSeenByEnemy = 1,
    kSquadMsgBeginCombat = 2,
    kSquadMsgEndCombat = 3,
    kSquadMsgDeath = 4,
    kSquadMsgRetreatTriggered = 5,
    // Carries a tMessageParameter<cSquadParams*>: the helper's parameters, null when there is no helper.
    kSquadMsgCallForHelpTriggered = 6,
};

// Bits of StateFlags.
inline constexpr int32_t kSquadStateEnemySeen = 1 << 0;
inline constexpr int32_t kSquadStateSeenByEnemy = 1 << 1;
inline constexpr int32_t kSquadStateInCombat = 1 << 2;
inline constexpr int32_t kSquadStateRetreated = 1 << 3;
inline constexpr int32_t kSquadStateHelped = 1 << 4;

// The trigger values of RetreatTrigger and HelpTrigger.
enum eSquadTrigger : int32_t
{
    kTriggerUndefined = 0,
    kTriggerEnemyDetected = 1,
    kTriggerDetected = 2,
    kTriggerCombat = 3,
    kTriggerLoss = 4,
    kTriggerNever = 5,
};

// HelpTarget values.
inline constexpr int32_t kHelpTargetEnemyPosition = 3;

// The trigger check's rate (calls per game second).
inline constexpr float kSquadTriggerFrequency = 1.0f;

class cAISquadObject;

// What the AI squad asks of the tactical AI and its tasks. The tactical AI installs its own; the default
// finds squads by walking the level's squad parameters and keeps the retreat and help requests it is
// handed (for tests to read), so the squad's decisions are whole without it. Tasks and tactical AIs are
// passed as the referenced objects they are.
class cSquadTaskSeam
{
public:
    struct tRequest
    {
        bool Help = false;
        tObjectRef<> TacticalAI;
        tObjectRef<cSquad> Squad;
        tObjectRef<cSquad> Helper;
        int32_t HelpTarget = 0;
        tObjectRef<cEntity> TargetEnemy;
    };

    virtual ~cSquadTaskSeam() = default;
    // The task's Finish(result, releaseUnits).
    virtual void FinishTask(cReferencedObject* task, int32_t result, bool releaseUnits);
    // Whether the task is a cRetreatTask (or derived) / a cHelpTask (or derived).
    virtual bool IsRetreatTask(cReferencedObject* task);
    virtual bool IsHelpTask(cReferencedObject* task);
    // The squad whose parameters carry the name, as the tactical AI's FindSquadByName finds it.
    virtual cAISquadObject* FindSquadByName(cReferencedObject* tacticalAI, const cString& name);
    // Makes cRetreatTask(tactical AI, squad, no tactic) and hands it to the tactical AI's AddTask.
    virtual void AddRetreatTask(cReferencedObject* tacticalAI, cAISquadObject* squad);
    // Makes cHelpTask(tactical AI, caller, help target, helper, no tactic), with TargetEnemy when the
    // target is the enemy's position, and hands it to AddTask.
    virtual void AddHelpTask(cReferencedObject* tacticalAI, cAISquadObject* caller, int32_t helpTarget,
                             cAISquadObject* helper, cEntity* targetEnemy);
    // The tactical AI of a computer player; the default takes the player itself when it is a referenced
    // object, else none.
    virtual cReferencedObject* GetTacticalAI(cAIPlayer* player);

    // The requests the default was handed, oldest first.
    const tRecordArray<tRequest>& GetRequests() const { return m_Requests; }
    void ClearRequests() { m_Requests.SetCount(0); }

private:
    tRecordArray<tRequest> m_Requests{1};
};
cSquadTaskSeam& GetSquadTaskSeam();
// Null restores the default; the caller keeps the seam alive while installed.
void SetSquadTaskSeam(cSquadTaskSeam* seam);

class cAISquadObject : public cSquad
{
public:
    QV_DECLARE_DESCRIPTOR(cAISquadObject)

    // Both may be null. Registers the trigger check and the second, idle timer.
    explicit cAISquadObject(cReferencedObject* tacticalAI = nullptr, cReferencedObject* task = nullptr);
    cAISquadObject(const cAISquadObject&) = delete;
    cAISquadObject& operator=(const cAISquadObject&) = delete;
    ~cAISquadObject() override;

    // cSquad's membership, then the parameters' OnUnitAdded / OnUnitRemoved and the members' listeners.
    void AddUnit(cEntity* unit) override;
    void RemoveUnit(cEntity* unit) override;
    // While held, membership changes only mark the members' listeners stale and the last release binds
    // them once, as the last change would have: binding a whole squad costs its size, not its square.
    void HoldListenerRebinds() { ++m_RebindHolds; }
    void ReleaseListenerRebinds();
    // Whether the unit is among the living members.
    bool HasUnit(cEntity* unit) const override { return IsLivingMember(unit); }
    // A living member that dies moves to the end; "Death" when none lives any more.
    void OnUnitDeath(cRoutedMessage* message) override;

    // Property setters, in slot order.
    virtual void SetMessageType(int32_t v) { m_MessageType = v; }
    virtual void SetLocked(bool v) { m_Locked = v; }
    // Also tells the new parameters that this is their squad.
    virtual void SetParams(cSquadParams* params);
    // AssignTask(task, true).
    virtual void SetTask(cReferencedObject* task) { AssignTask(task, true); }
    // The reflection edits the embedded flags in place.
    virtual void SetStateFlagsObject(cObject*) {}
    // With finishOld, the current task finishes first with Finish(1, 1).
    virtual void AssignTask(cReferencedObject* task, bool finishOld);
    // The parameters entity's place while the list is empty, else the centre.
    virtual void GetPosition(tVec3& position) const;
    // A copy (the command's clone) to each living member, in list order; then the command is deleted.
    virtual void IssueCommandToAll(tQMessageBase* command);
    // Walks from the front to the entity; with livingOnly, stops at the first dead entry.
    virtual bool ContainsUnit(const cEntity* unit, bool livingOnly) const;
    virtual bool IsLivingMember(const cEntity* unit) const { return ContainsUnit(unit, true); }

    // The members' unit-AI messages.
    virtual void OnUnitEnemySeen(cRoutedMessage* message);
    virtual void OnUnitSeenByEnemy(cRoutedMessage* message);
    virtual void OnUnitCombatBegin(cRoutedMessage* message);
    virtual void OnUnitCombatEnd(cRoutedMessage* message);
    // Once a game second: the "Loss" limits of retreat and help.
    virtual void CheckTriggers(float dt);
    // Each true when it handed a task to the tactical AI.
    virtual bool TryRetreat();
    virtual bool TryCallForHelp();
    // The enemy whose unit AI rates strongest among what the living members know; null when none.
    virtual cEntity* FindStrongestEnemy();
    // Whether the trigger fires now (1-4; 0 and 5 never).
    bool IsTriggered(int32_t trigger, float parameter) const;

    // The entities' seam: what the parameters say of the behaviours.
    tBehaviorOpinion GetParams() const override;
    int32_t GetParamsMountBehavior() const override;
    // The plan of the squad's current task: its firing and movement behaviours come before the parameters.
    bool HasTaskPlan() const override;
    tBehaviorOpinion GetTaskPlan() const override;

    int32_t GetMessageType() const { return m_MessageType; }
    bool GetLocked() const { return m_Locked; }
    cSquadParams* GetSquadParams() const { return m_Params.Get(); }
    tObjectRef<cSquadParams>& GetParamsRef() { return m_Params; }
    cReferencedObject* GetTask() const { return m_Task.Get(); }
    tObjectRef<>& GetTaskRef() { return m_Task; }
    cFlags GetStateFlags() const { return m_StateFlags; }
    // A loaded game's state bits, taken as they were saved.
    void RestoreStateFlags(int32_t bits) { m_StateFlags.SetFlags(bits); }
    cFlags* GetStateFlagsObject() { return &m_StateFlags; }

    // The class id the squad's messages go out under.
    static int32_t GetMessageClassId();

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void RebindUnitListeners();
    void RemoveUnitListeners();
    // Sends one of the squad's messages; false when the squad died meanwhile.
    bool Send(int32_t number, cMessageParameter* parameter);
    // Passes on the value a member's message carried.
    bool Forward(int32_t number, cRoutedMessage* message);
    bool SendNothing(int32_t number);
    void OnIdleTimer(float) {}
    bool HasFlag(int32_t bits) const { return (m_StateFlags.GetFlags() & bits) != 0; }
    void SetFlagBits(int32_t bits) { m_StateFlags.SetFlags(m_StateFlags.GetFlags() | bits); }

    int32_t m_MessageType = 0;
    bool m_Locked = false;
    tObjectRef<cSquadParams> m_Params;
    tObjectRef<> m_Task;
    cFlags m_StateFlags;
    int32_t m_RebindHolds = 0;
    bool m_RebindPending = false;
};
