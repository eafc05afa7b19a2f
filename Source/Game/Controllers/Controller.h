// The base of every behaviour component of an entity (movement, effects, destruction, dig-in, towing,
// healing, repair) and of the state machine, with its template cControllerBase. It fixes the shape that
// every controller follows: the engine component's slots (OnStart once, Start on every activation, Stop
// on deactivation), then five of its own, then each controller's setters in member order, then its other
// operations. A controller that has periodic work overrides Start: the base Start, then BindToOwner,
// then cScheduler::AddTimer with itself as the object ("GameLogic" for logic, "AnimLogic" for looks);
// its Stop runs the base Stop and then cScheduler::RemoveTimers. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/KindCast.h"

class cControllerBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cControllerBase)

    cControllerBase() = default;
    ~cControllerBase() override;
};

class cController : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cController)

    cController() = default;
    ~cController() override;

    // Only the component's own Start: OnStart the first time.
    void Start() override;
    void Stop() override;

    // A word of the controller's user; no controller reads it.
    virtual void SetUserData(uint32_t value) { m_UserData = value; }
    // Back to the run-time state of construction; here the user word.
    virtual void Reset();
    // Takes from the owner what the controller works on (its model node, a sibling component).
    virtual void BindToOwner() {}
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void ControllerHookA() {}
    virtual void ControllerHookB() {}

    uint32_t GetUserData() const { return m_UserData; }

    // The template, seen as the controller's own template class; null when it is of another class. The
    // movement asks several times a tick, so through the descriptors where the class has its own.
    template <typename TBase>
    TBase* GetBaseAs() const
    {
        return KindOrDynamicCast<TBase>(GetBase());
    }

private:
    uint32_t m_UserData = 0;
};
