// The movements of humans: the shared, editable definition cBaseHumanMovement (one file each under
// "inf/movements/", read once at start-up into the movement registry) and cHumanMovement, an
// animator's record of one definition with what the animator computed for it (duration, node ids,
// track). Commands are upper-case words with a space on each side (" WALK "); a movement answers a
// command when its Command text contains it. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cBaseHumanMovement : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cBaseHumanMovement)

    virtual void SetMovementName(cString value) { m_MovementName = value; }
    // Upper case, a space before and behind unless a space or comma is there; commas become spaces.
    virtual void SetCommand(cString value);
    // Upper case.
    virtual void SetStartNode(cString value);
    virtual void SetEndNode(cString value);
    virtual void SetEndNodeStyle(int32_t value) { m_EndNodeStyle = value; }
    virtual void SetFadeInTime(float value) { m_FadeInTime = value; }
    virtual void SetFadeOutTime(float value) { m_FadeOutTime = value; }
    virtual void SetLooped(bool value) { m_Looped = value; }
    virtual void SetReverse(bool value) { m_Reverse = value; }
    virtual void SetAlwaysRestart(bool value) { m_AlwaysRestart = value; }
    virtual void SetWeight(float value) { m_Weight = value; }
    virtual void SetStartFrame(float value) { m_StartFrame = value; }
    virtual void SetLength(float value) { m_Length = value; }
    virtual void SetSpeed(float value) { m_Speed = value; }
    virtual void SetNextMovementTime(float value) { m_NextMovementTime = value; }
    virtual void SetTriggerTime(float value) { m_TriggerTime = value; }

    cString GetMovementName() const { return m_MovementName; }
    cString GetCommand() const { return m_Command; }
    cString GetStartNode() const { return m_StartNode; }
    cString GetEndNode() const { return m_EndNode; }
    int32_t GetEndNodeStyle() const { return m_EndNodeStyle; }
    float GetFadeInTime() const { return m_FadeInTime; }
    float GetFadeOutTime() const { return m_FadeOutTime; }
    bool GetLooped() const { return m_Looped; }
    bool GetReverse() const { return m_Reverse; }
    bool GetAlwaysRestart() const { return m_AlwaysRestart; }
    float GetWeight() const { return m_Weight; }
    float GetStartFrame() const { return m_StartFrame; }
    float GetLength() const { return m_Length; }
    float GetSpeed() const { return m_Speed; }
    float GetNextMovementTime() const { return m_NextMovementTime; }
    float GetTriggerTime() const { return m_TriggerTime; }

    // Whether the Command text holds the command.
    bool Answers(const cString& command) const { return m_Command.Find(command.GetText()) >= 0; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_MovementName;
    cString m_Command;
    cString m_StartNode{"DEFAULT"};
    cString m_EndNode{"DEFAULT"};
    int32_t m_EndNodeStyle = 0;
    float m_FadeInTime = 0.0f;
    float m_FadeOutTime = 0.0f;
    bool m_Looped = false;
    bool m_Reverse = false;
    bool m_AlwaysRestart = false;
    float m_Weight = 1.0f;
    float m_StartFrame = 0.0f;
    float m_Length = 0.0f;
    float m_Speed = 1.0f;
    float m_NextMovementTime = 0.0f;
    float m_TriggerTime = 0.0f;
};

// Made only by an animator, which owns it; not creatable by class name.
class cHumanMovement : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHumanMovement)

    cHumanMovement();
    ~cHumanMovement() override;
    cHumanMovement(const cHumanMovement&) = delete;
    cHumanMovement& operator=(const cHumanMovement&) = delete;

    // Points at the shared definition, which is not destroyed with the movement.
    virtual void SetBaseMovement(cObject* value);
    virtual void SetAnimTime(float value) { m_AnimTime = value; }
    virtual void SetEndNodeID(int32_t value) { m_EndNodeID = value; }
    virtual void SetAnimTrackID(int32_t value) { m_AnimTrackID = value; }

    cBaseHumanMovement* GetBaseMovement() const { return m_BaseMovement; }
    float GetAnimTime() const { return m_AnimTime; }
    int32_t GetEndNodeID() const { return m_EndNodeID; }
    int32_t GetAnimTrackID() const { return m_AnimTrackID; }

    // Filled by the animator from the definition's StartNode.
    tArray<int32_t> StartNodeIds{1};

    // How many movements are alive: while any is, the definitions they point at must stay.
    static int32_t GetLiveCount();

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cObject* GetBaseMovementObject() const { return m_BaseMovement; }

    cBaseHumanMovement* m_BaseMovement = nullptr;
    float m_AnimTime = 1.0f;
    int32_t m_EndNodeID = 0;
    int32_t m_AnimTrackID = -1;
};

// The movement registry: every definition of the folder ("inf/movements/"), kept under its file name
// without ".inf", lower-cased. Only cBaseHumanMovement objects are kept. A second load while movements
// point at the definitions is refused (reported, false); so is Clear.
bool LoadMovementDefinitions(const cString& folder);
// The lower-cased name's definition, or null.
cBaseHumanMovement* FindMovementDefinition(const cString& lowerName);
int32_t GetMovementDefinitionCount();
// Destroys every definition; false (and nothing destroyed) while movements point at them.
bool ClearMovementDefinitions();

// The enumeration text of the movement-list types ("#0;0 - Rifleman|...").
cString MovementListTypeText();
// The type's settings key, empty outside 0 to 6.
cString MovementListTypeName(int32_t type);

// Makes the game's start load the registry from its folder (and register the default movement lists);
// the program calls it once after the class lists.
void InstallHumanMovements();
