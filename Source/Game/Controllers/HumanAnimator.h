// The animation of soldiers, civilians and animals: the human animator chooses movements of its movement
// list through the movement graph and hands weighted samples to the entity's model group. Its whole
// playing state is one reflected record, cAnimatorStatus (saved with its owner): the queue of commands
// asked for (cCommandEntry), the two threads between which movements cross-fade, the clock, the graph
// nodes and the flags that steer the next start. Commands are upper-case words with a space on each
// side (" WALK "). Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/TGroup.h"

class cBaseHumanMovement;
class cHumanMovement;

class cCommandEntry : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCommandEntry)
    // Every walking or turning soldier queues a few a second.
    QV_RECYCLED_BLOCKS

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
    // Spare slots kept in the class's interface: nothing calls them.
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

// A node of the movement graph: the movements that start there (not owned) and the cached choices per
// command (owned).
struct tMovementPath
{
    cHumanMovement* first = nullptr;
    cHumanMovement* final = nullptr;
    // In a search result the time at which the final movement begins; in a choice list the running sum
    // of the first movements' weights.
    float value = 0.0f;
};

struct tMovementChoices
{
    tArray<tMovementPath> paths{1};
    float totalWeight = 0.0f;
};

struct tMovementNode
{
    tMovementNode() = default;
    ~tMovementNode();
    tMovementNode(const tMovementNode&) = delete;
    tMovementNode& operator=(const tMovementNode&) = delete;

    tArray<cHumanMovement*> movements{1};
    tStringHashMap<tMovementChoices*> choices{31};
    int32_t visitStamp = 0;
};

class cHumanAnimator : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHumanAnimator)

    // One animation frame: 320 ticks of 1/4800 second.
    static constexpr float kFrameTime = 1.0f / 15.0f;
    // A Step ends after so many passes, whatever the data: the clock then jumps to the time asked.
    static constexpr int32_t kMaxStepPasses = 64;

    cHumanAnimator();
    // Destroys the movements and the nodes with their cached choices.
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
    // The hidden "Threads" entry: which thread is the current one, and each thread's movement (its place
    // among the movements), start and fade (the track position is worked out from them when shown). Empty
    // while neither plays; read back, it is taken by the next Init instead of starting the last movement
    // anew.
    cString GetSavedThreadsText() const;
    void SetSavedThreadsText(const cString& text);

    // Whether a command is taken into the queue and with which flags. Forced, it is taken in any state;
    // interruptMovement empties the queue first; the flags of an empty queue become the status's.
    void QueueCommand(const cString& command, float speed, bool force, bool interruptMovement, bool instantMovement,
                      bool interruptable, bool setLastFrame);
    // The clock, nodes, flags and threads back to the start; the group released.
    void Reset();
    // Destroys the movements; the threads and the graph that pointed at them are emptied.
    void ClearMovements();
    // A new movement of the definition, appended.
    void AddMovementFromDefinition(cBaseHumanMovement* definition);
    // Binds the group (when given), loads the tracks, computes the durations, builds the graph, restores
    // a loaded status's movement and shows the pose of the clock. Without a group it only keeps time.
    void Init(cTGroup* group);
    // Advances to the time and, when visible is not 0, hands the group its samples.
    void Update(float time, float visible);

    // The movement graph.
    void AssignNodeIds();
    void BuildNodeGraph();
    // -1 for an unknown name.
    int32_t GetNodeId(const cString& name) const;
    // A movement answering the command, drawn on the game stream; null when none answers.
    cHumanMovement* GetRandomMovement(const cString& command);
    // The quickest way from the node to the command: its first movement, or with wantFinal the movement
    // that answers. Null when none leads there (with wantFinal, any movement answering).
    cHumanMovement* ChooseMovement(const cString& command, int32_t node, bool wantFinal);

    // The movement state machine and the samples; the owner calls Update.
    void Step(float time);
    void Apply(float time);
    void PlayMovement(cHumanMovement* movement, bool interruptable);

    cAnimatorStatus* GetAnimatorStatus() { return &m_Status; }
    int32_t GetMovementCount() const { return m_Movements.GetCount(); }
    cHumanMovement* GetMovementAt(int32_t index) const { return m_Movements[index]; }
    int32_t GetSearchStamp() const { return m_SearchStamp; }
    int32_t GetNodeCount() const { return m_Nodes.GetCount(); }
    const tMovementNode* GetNode(int32_t id) const { return m_Nodes.IsValidIndex(id) ? m_Nodes[id] : nullptr; }
    // How many animation files Init loaded so far.
    int32_t GetLoadedTrackCount() const { return m_TrackNames.GetCount(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t NodeIdOf(const cString& name, int32_t& counter);
    void DeleteNodes();
    void FindPaths(const cString& command, int32_t node, tArray<tMovementPath>& out, float time, int32_t depth);
    // The track of the movement's file, loaded on first use; -1 when it cannot be.
    int32_t LoadTrack(const cString& name);
    int32_t FindTrack(const cString& name) const;
    void ApplyThread(float time, cAnimatorThread& thread, bool useFadeIn, float& remaining);
    // The read "Threads" entry into the threads; false when it names movements this animator lacks.
    bool TakeSavedThreads();

    struct tSavedThread
    {
        int32_t Movement = -1;
        float StartTime = 0.0f;
        float FadeReference = 0.0f;
    };
    // A "Threads" entry read whole, waiting for the movements.
    std::array<tSavedThread, 2> m_SavedThreads{};
    bool m_SavedCurrentIsB = false;
    bool m_HasSavedThreads = false;

    tPtrArray<cHumanMovement*> m_Movements{1};
    int32_t m_SearchStamp = 0;
    tRefPtr<cTGroup> m_Group;
    tStringHashMap<int32_t> m_NodeNames{31};
    tStringHashMap<int32_t> m_TrackNames{31};
    cAnimatorStatus m_Status;
    tPtrArray<tMovementNode*> m_Nodes{1};
};
