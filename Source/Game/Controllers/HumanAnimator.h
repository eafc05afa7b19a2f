// The animation of soldiers, civilians and animals: the human animator chooses movements of its movement
// list through the movement graph and hands weighted samples to the entity's model group. Its whole
// playing state is one reflected record, cAnimatorStatus (saved with its owner): the queue of commands
// asked for (cCommandEntry), the two threads between which movements cross-fade, the clock, the graph
// nodes and the flags that steer the next start. Commands are upper-case words with a space on each
// side (" WALK "). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TGroup.h"

class cHumanMovement;

class cCommandEntry : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCommandEntry)

    virtual void SetCommand(cString value) { m_Command = value; }
    virtual void SetSpeed(float value) { m_Speed = value; }
    virtual void SetInterruptable(bool value) { m_Interruptable = value; }

    cString GetCommand() const { return m_Command; }
    float GetSpeed() const { return m_Speed; }
    bool GetInterruptable() const { return m_Interruptable; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Command;
    float m_Speed = 1.0f;
    bool m_Interruptable = false;
};

// One of the two threads of a status; not made by class name.
class cAnimatorThread : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cAnimatorThread)

    virtual void SetStartTime(float value) { StartTime = value; }
    virtual void SetFadeReference(float value) { FadeReference = value; }
    virtual void SetTrackPosition(float value) { TrackPosition = value; }
    void Clear();

    // The movement played, not owned.
    cHumanMovement* Movement = nullptr;
    float StartTime = 0.0f;
    float FadeReference = 0.0f;
    // In ticks of 1/4800 second.
    float TrackPosition = 0.0f;
};

class cAnimatorStatus : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cAnimatorStatus)

    cAnimatorStatus() = default;
    // Destroys the queued entries.
    ~cAnimatorStatus() override;
    cAnimatorStatus(const cAnimatorStatus&) = delete;
    cAnimatorStatus& operator=(const cAnimatorStatus&) = delete;

    // -1 appends; the removed entry is destroyed and the order of the rest kept.
    virtual void AddCommandEntry(cCommandEntry* entry, int32_t index);
    virtual void RemoveCommandEntry(int32_t index);
    virtual void StatusHookA() {}
    virtual void StatusHookB() {}
    virtual void SetInterruptable(bool value) { m_Interruptable = value; }
    virtual void SetCurrenttime(float value) { m_Currenttime = value; }
    virtual void SetCurrentNode(int32_t value) { m_CurrentNode = value; }
    virtual void SetNextNode(int32_t value) { m_NextNode = value; }
    virtual void SetInterruptMovement(bool value) { m_InterruptMovement = value; }
    virtual void SetInstantMovement(bool value) { m_InstantMovement = value; }
    virtual void SetSetLastFrame(bool value) { m_SetLastFrame = value; }
    // Clearing it also clears NoMoreSetFrame.
    virtual void SetStopped(bool value);
    virtual void SetNoMoreSetFrame(bool value) { m_NoMoreSetFrame = value; }
    virtual void SetLastMovementName(cString value) { m_LastMovementName = value; }
    virtual void SetLastCommand(cString value) { m_LastCommand = value; }

    void ClearCommandQueue();
    int32_t GetCommandCount() const { return m_CommandQueue.GetCount(); }
    cCommandEntry* GetCommandAt(int32_t index) const { return m_CommandQueue[index]; }
    void SwapCommands(int32_t i, int32_t j);
    bool GetInterruptable() const { return m_Interruptable; }
    float GetCurrenttime() const { return m_Currenttime; }
    int32_t GetCurrentNode() const { return m_CurrentNode; }
    int32_t GetNextNode() const { return m_NextNode; }
    bool GetInterruptMovement() const { return m_InterruptMovement; }
    bool GetInstantMovement() const { return m_InstantMovement; }
    bool GetSetLastFrame() const { return m_SetLastFrame; }
    bool GetStopped() const { return m_Stopped; }
    bool GetNoMoreSetFrame() const { return m_NoMoreSetFrame; }
    cString GetLastMovementName() const { return m_LastMovementName; }
    cString GetLastCommand() const { return m_LastCommand; }

    cAnimatorThread ThreadA;
    cAnimatorThread ThreadB;
    cAnimatorThread* Current = &ThreadA;
    cAnimatorThread* Other = &ThreadB;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void InsertCommand(cObject* entry, int32_t index);

    tPtrArray<cCommandEntry*> m_CommandQueue{1};
    bool m_Interruptable = true;
    float m_Currenttime = 0.0f;
    int32_t m_CurrentNode = 0;
    int32_t m_NextNode = 0;
    bool m_InterruptMovement = false;
    bool m_InstantMovement = false;
    bool m_SetLastFrame = false;
    bool m_Stopped = false;
    bool m_NoMoreSetFrame = false;
    cString m_LastMovementName;
    cString m_LastCommand;
};

class cHumanAnimator : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHumanAnimator)

    cHumanAnimator();
    // The movements of the list are not destroyed here yet: nothing makes them so far.
    ~cHumanAnimator() override;
    cHumanAnimator(const cHumanAnimator&) = delete;
    cHumanAnimator& operator=(const cHumanAnimator&) = delete;

    // Appends; the index is not used.
    virtual void AddMovement(cHumanMovement* movement, int32_t index);
    // The last entry takes the place of the removed one, which is not destroyed.
    virtual void RemoveMovementAt(int32_t index);
    virtual void SetSearchStamp(int32_t value) { m_SearchStamp = value; }
    virtual void SetModel(cTGroup* group);
    virtual const tRefPtr<cTGroup>& GetModel() const { return m_Group; }
    // Values reach the animator through its embedded status only.
    virtual void SetAnimatorStatus(cAnimatorStatus* /*status*/) {}

    // Whether a command is taken into the queue and with which flags. Forced, it is taken in any state;
    // interruptMovement empties the queue first; the flags of an empty queue become the status's.
    void QueueCommand(const cString& command, float speed, bool force, bool interruptMovement, bool instantMovement,
                      bool interruptable, bool setLastFrame);
    // The clock, nodes, flags and threads back to the start; the group released.
    void Reset();
    // Forgets the movements without destroying them.
    void ClearMovements() { m_Movements.Reserve(0); }

    cAnimatorStatus* GetAnimatorStatus() { return &m_Status; }
    int32_t GetMovementCount() const { return m_Movements.GetCount(); }
    int32_t GetSearchStamp() const { return m_SearchStamp; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tPtrArray<cHumanMovement*> m_Movements{1};
    int32_t m_SearchStamp = 0;
    tRefPtr<cTGroup> m_Group;
    cAnimatorStatus m_Status;
};
