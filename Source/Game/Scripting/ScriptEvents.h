// Script events: each binds one public of a level script to something in the game (a message of one type,
// from one sender or any; from a member of a named object group; a user event number; a periodic timer)
// and runs it with two cells when that happens: the sender's handle (0 for none) and the message's value
// (-1 without a parameter), or for a timer the domain time since its previous call as float bits and -1.
// The script owns its events (its ScriptListeners list) and destroys them with itself; the router's and
// the scheduler's registrations only refer to them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cGameScript;
class cRoutedMessage;

class cScriptEvent : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptEvent)

    // The property setters, in declaration order.
    virtual void SetFunctionID(int32_t index) { m_FunctionID = index; }
    virtual void SetOwnerScript(cReferencedObject* script) { m_OwnerScript = script; }
    virtual void SetSelector(cString selector) { m_Selector = selector; }
    virtual void SetSender(cReferencedObject* sender) { m_Sender = sender; }
    virtual void SetClassID(int32_t classId) { m_ClassID = classId; }
    virtual void SetType(int32_t type) { m_Type = type; }
    virtual void SetTimerInterval(float frequency) { m_TimerInterval = frequency; }
    virtual void SetTimeDomain(cString domain) { m_TimeManager = domain; }
    virtual void SetCorrectTime(bool exact) { m_CorrectTime = exact; }
    virtual void SetNextTimerCall(float time) { m_NextTimerCall = time; }

    int32_t GetFunctionID() const { return m_FunctionID; }
    tObjectRef<>& GetOwnerScriptRef() { return m_OwnerScript; }
    cGameScript* GetOwnerScript() const;
    cString GetSelector() const { return m_Selector; }
    tObjectRef<>& GetSenderRef() { return m_Sender; }
    cReferencedObject* GetSender() const { return m_Sender.Get(); }
    int32_t GetClassID() const { return m_ClassID; }
    int32_t GetType() const { return m_Type; }
    float GetTimerInterval() const { return m_TimerInterval; }
    cString GetTimeDomain() const { return m_TimeManager; }
    bool GetCorrectTime() const { return m_CorrectTime; }
    float GetNextTimerCall() const { return m_NextTimerCall; }

protected:
    // The firing step: runs the public with the cells while the record (or none) is the script's current
    // event. False when the script is gone: the caller then drops its registration.
    bool Fire(int32_t first, int32_t second, cRoutedMessage* record);
    // The sender's handle and the parameter's value (-1 without one).
    static void MessageCells(cRoutedMessage* record, int32_t& first, int32_t& second);
    // Joins the owner's list once its reference is resolved.
    void JoinOwner();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_FunctionID = 0;
    tObjectRef<> m_OwnerScript;
    cString m_Selector;
    tObjectRef<> m_Sender;
    int32_t m_ClassID = 0;
    int32_t m_Type = 0;
    float m_TimerInterval = 0.0f;
    cString m_TimeManager;
    bool m_CorrectTime = false;
    float m_NextTimerCall = 0.0f;
};

class cScriptEntityEvent : public cScriptEvent
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptEntityEvent)

    cScriptEntityEvent() = default;
    // Heard from the sender alone, or from any sender when it is null.
    cScriptEntityEvent(cGameScript* script, int32_t index, cReferencedObject* sender, int32_t classId, int32_t number);
    ~cScriptEntityEvent() override;

    virtual void OnMessage(cRoutedMessage* message);
    // Reading registers the listener again and joins the owner's list.
    void Serialize(cInfArchiveContext& context) override;

protected:
    void Listen();
};

class cScriptSelectorEvent : public cScriptEntityEvent
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSelectorEvent)

    cScriptSelectorEvent() = default;
    cScriptSelectorEvent(cGameScript* script, int32_t index, const cString& group, int32_t classId, int32_t number);
    // Only for a sender that belongs to the group (made empty when missing).
    void OnMessage(cRoutedMessage* message) override;
};

class cScriptUserEvent : public cScriptEvent
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptUserEvent)

    cScriptUserEvent() = default;
    cScriptUserEvent(cGameScript* script, int32_t index, int32_t number);
    ~cScriptUserEvent() override;

    void OnMessage(cRoutedMessage* message);
    void Serialize(cInfArchiveContext& context) override;

private:
    void Listen();
};

class cScriptTimerEvent : public cScriptEvent
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptTimerEvent)

    cScriptTimerEvent() = default;
    // Calls per second of the domain; exact timing runs in a timer group of its own.
    cScriptTimerEvent(cGameScript* script, int32_t index, float frequency, const cString& domain, bool exact);
    ~cScriptTimerEvent() override;

    void OnTimer(float elapsed);
    // Writing keeps the time left to the next call; reading registers the timer again with that time.
    void Serialize(cInfArchiveContext& context) override;

    // A timer calls at most once a frame of play (1/25 s of its domain), and a late frame pays off
    // at most this many of the calls it owes.
    static constexpr float kMostCallsPerSecond = 25.0f;
    static constexpr int32_t kMostCallsPerUpdate = 8;

private:
    void Register();

    // The domain's target of the update whose calls are counted.
    float m_CountedTarget = -1.0f;
    int32_t m_CallsInUpdate = 0;
};
