// The event part: each start of its effect schedules one event with the server, due Delay seconds after
// the effect's start; once due, the event goes out through the message router from the effect's owner
// (none when the owner is gone) with the author's type, two numbers and two texts. The listeners read it
// as a message parameter holding the event; the type of the message is the class id of cSEEventParam.
#pragma once

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/SubEffect.h"
#include "Libs/Objects/ObjectRef.h"

class cSEEventParam : public cObject, public cEffectEvent
{
public:
    QV_DECLARE_DESCRIPTOR(cSEEventParam)

    // The message: sender the owner (tracked, so none once it died), second key 0, no name.
    void Fire() override;

    float GetTime() const { return TriggerTime; }
    virtual void SetTime(float time) { TriggerTime = time; }
    cReferencedObject* GetOwnerObject() const { return m_OwnerObject.Get(); }
    virtual void SetOwnerObject(cReferencedObject* owner) { m_OwnerObject = owner; }
    const cString& GetType() const { return m_Type; }
    virtual void SetType(const cString& type) { m_Type = type; }
    float GetNumber1() const { return m_Number1; }
    virtual void SetNumber1(float number) { m_Number1 = number; }
    float GetNumber2() const { return m_Number2; }
    virtual void SetNumber2(float number) { m_Number2 = number; }
    const cString& GetString1() const { return m_String1; }
    virtual void SetString1(const cString& text) { m_String1 = text; }
    const cString& GetString2() const { return m_String2; }
    virtual void SetString2(const cString& text) { m_String2 = text; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tObjectRef<> m_OwnerObject;
    cString m_Type;
    float m_Number1 = 0.0f;
    float m_Number2 = 0.0f;
    cString m_String1;
    cString m_String2;
};

class cSEBEvent : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBEvent)

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    // Seconds from the effect's start to the event.
    float GetDelay() const { return m_Delay; }
    virtual void SetDelay(float delay) { m_Delay = delay; }
    const cString& GetType() const { return m_Type; }
    virtual void SetType(const cString& type) { m_Type = type; }
    float GetNumber1() const { return m_Number1; }
    virtual void SetNumber1(float number) { m_Number1 = number; }
    float GetNumber2() const { return m_Number2; }
    virtual void SetNumber2(float number) { m_Number2 = number; }
    const cString& GetString1() const { return m_String1; }
    virtual void SetString1(const cString& text) { m_String1 = text; }
    const cString& GetString2() const { return m_String2; }
    virtual void SetString2(const cString& text) { m_String2 = text; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    float m_Delay = 0.0f;
    cString m_Type;
    float m_Number1 = 0.0f;
    float m_Number2 = 0.0f;
    cString m_String1;
    cString m_String2;
};

class cSEEvent : public cSubEffect
{
public:
    cSEEvent(cEffectSystemEffect* effect, cSEBEvent* event) : cSubEffect(effect, event) {}

    // Every start schedules (a reset does not), also when the template is not Active.
    void Start() override;
};
