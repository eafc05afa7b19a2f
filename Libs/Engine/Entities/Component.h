// Components and their templates. A cComponentBase is one part of an entity template (a controller, a
// weapon set, a sound set): owned by its cEntityBase, shared by every entity made from it. A cComponent
// is the live part made from it and owned by one entity (cEntity), which starts and stops it with itself.
// Runtime class and template class are paired by name: the component class is the template's class
// name less its last four characters ("cTurretControllerBase" makes a "cTurretController").
// A component that registers timers registers them with itself as the object: they go with it.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"

class cEntity;
class cEntityBase;

class cComponentBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cComponentBase)

    cComponentBase() = default;
    ~cComponentBase() override;

    int32_t GetSubID() const { return m_SubID; }
    cEntityBase* GetEntityBase() const { return m_EntityBase; }

    virtual void SetSubID(int32_t value) { m_SubID = value; }
    virtual void SetEntityBase(cEntityBase* entityBase) { m_EntityBase = entityBase; }
    // The owning template's component list changed, or its file was read.
    virtual void OnComponentBasesChanged() {}
    // True for a template that must go when the other one is removed.
    virtual bool DependsOn(cComponentBase* other);
    // False for a template that must not be part of that entity template; it is then deleted.
    virtual bool CanAttachTo(cEntityBase* entityBase);
    virtual void OnAttached() {}

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_SubID = 0;
    cEntityBase* m_EntityBase = nullptr;
};

class cComponent : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cComponent)

    cComponent() = default;
    // Takes every timer registered for the component out of the scheduler, however it is removed.
    ~cComponent() override;

    cComponentBase* GetBase() const { return m_Base.Get(); }
    cEntity* GetOwner() const { return m_Owner; }
    int32_t GetSubID() const { return m_SubID; }
    bool GetStarted() const { return m_Started; }

    virtual void SetSubID(int32_t value) { m_SubID = value; }
    virtual void SetStarted(bool value) { m_Started = value; }
    // Points at the template, copies its properties and its SubID.
    virtual void SetBase(cComponentBase* base);
    virtual void SetOwner(cEntity* owner) { m_Owner = owner; }
    // Runs once, at the first Start.
    virtual void OnStart() {}
    // OnStart the first time only. Overrides that register timers call this first.
    virtual void Start();
    // Called every time the owning entity stops running.
    virtual void Stop() {}
    virtual void ComponentHook() {}
    // Called by the owning entity when it takes its id.
    virtual void OnEntityInit() {}
    // Called by the owning entity's NotifyComponents.
    virtual void OnEntityNotify() {}

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<cComponentBase> m_Base;
    cEntity* m_Owner = nullptr;
    int32_t m_SubID = 0;
    bool m_Started = false;
};

// The component of a component template: the class named by the template's class name less its last
// four characters, given the template. Null (with a report on the debugger output) when no registered
// component class has that name.
cComponent* CreateComponent(cComponentBase* base);
