// Local events: an object that raises events (a widget, a screen, a terrain map) owns a
// cEventListenerList; each entry binds an event id, and optionally a sub-id, to a callback object that
// calls one member function of one target. Firing calls the matching entries at once, in list order.
// Withdrawn entries are only marked; they are deleted when no firing of the list is in progress, so a
// callback may add and withdraw entries of the list that is calling it, fire it again, or destroy the
// list's owner. A callback's target is a plain pointer: withdraw or destroy the entries before the
// target dies. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cEvent
{
public:
    // A member function of a target class taking A..., kept as a call that checks the target's class
    // at every call and does nothing for a target of another class. Made by Function<&cClass::Member>().
    template <typename... A>
    class tFunction
    {
    public:
        using Thunk = void (*)(cObject& target, A... arguments);

        constexpr tFunction() = default;
        constexpr explicit tFunction(Thunk thunk) : m_Thunk(thunk) {}

        explicit operator bool() const { return m_Thunk != nullptr; }
        bool operator==(const tFunction& other) const = default;
        void Call(cObject* target, A... arguments) const
        {
            if (m_Thunk != nullptr && target != nullptr)
                m_Thunk(*target, arguments...);
        }

    private:
        Thunk m_Thunk = nullptr;
    };

    using VoidFunction = tFunction<>;
    using DWordFunction = tFunction<uint32_t>;
    using ObjectFunction = tFunction<cObject*>;

    // The function kind follows from the member function: no argument, one 32-bit integer, or one
    // pointer to a cObject class (an object of another class is not passed: the call is skipped).
    template <auto Member>
    static constexpr auto Function();

    class cCallBack;
    class cCallBackVoid;
    class cCallBackDWord;
    class cCallBackRoot;
    class cCallBackObject;

private:
    template <typename TFunction>
    class tCallBackWith;
    class cValueCallBack;

    template <auto Member>
    static void CallVoid(cObject& target);
    template <auto Member>
    static void CallDWord(cObject& target, uint32_t value);
    template <auto Member>
    static void CallObject(cObject& target, cObject* object);
};

// The base: a target and a name; calls nothing.
class cEvent::cCallBack : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCallBack)

    explicit cCallBack(cObject* target = nullptr) : m_Target(target) {}
    cCallBack(const cCallBack&) = delete;
    cCallBack& operator=(const cCallBack&) = delete;

    virtual void Invoke() {}

    cObject* GetTarget() const { return m_Target; }
    void SetTarget(cObject* target) { m_Target = target; }
    const cString& GetName() const { return m_Name; }
    void SetName(const cString& name) { m_Name = name; }

private:
    cString m_Name;
    cObject* m_Target;
};

template <typename TFunction>
class cEvent::tCallBackWith : public cEvent::cCallBack
{
public:
    explicit tCallBackWith(cObject* target = nullptr, TFunction function = TFunction())
        : cCallBack(target), m_Function(function)
    {
    }

    virtual TFunction GetFunction() const { return m_Function; }
    virtual void SetFunction(TFunction function) { m_Function = function; }

protected:
    TFunction m_Function;
};

// Calls the function with no argument.
class cEvent::cCallBackVoid : public cEvent::tCallBackWith<cEvent::VoidFunction>
{
public:
    QV_DECLARE_DESCRIPTOR(cCallBackVoid)

    explicit cCallBackVoid(cObject* target = nullptr, VoidFunction function = VoidFunction())
        : tCallBackWith(target, function)
    {
    }
    void Invoke() override { m_Function.Call(GetTarget()); }
};

// Calls the function with the stored 32-bit value; shared by cCallBackDWord and cCallBackRoot.
class cEvent::cValueCallBack : public cEvent::tCallBackWith<cEvent::DWordFunction>
{
public:
    explicit cValueCallBack(cObject* target = nullptr, DWordFunction function = DWordFunction(), uint32_t value = 0)
        : tCallBackWith(target, function), m_Value(value)
    {
    }
    void Invoke() override { m_Function.Call(GetTarget(), m_Value); }

    uint32_t GetValue() const { return m_Value; }
    void SetValue(uint32_t value) { m_Value = value; }

private:
    uint32_t m_Value;
};

class cEvent::cCallBackDWord : public cEvent::cValueCallBack
{
public:
    QV_DECLARE_DESCRIPTOR(cCallBackDWord)
    using cValueCallBack::cValueCallBack;
};

class cEvent::cCallBackRoot : public cEvent::cValueCallBack
{
public:
    QV_DECLARE_DESCRIPTOR(cCallBackRoot)
    using cValueCallBack::cValueCallBack;
};

// Invoke passes a null object; InvokeWithObject passes the one given.
class cEvent::cCallBackObject : public cEvent::tCallBackWith<cEvent::ObjectFunction>
{
public:
    QV_DECLARE_DESCRIPTOR(cCallBackObject)

    explicit cCallBackObject(cObject* target = nullptr, ObjectFunction function = ObjectFunction())
        : tCallBackWith(target, function)
    {
    }
    void Invoke() override { m_Function.Call(GetTarget(), nullptr); }
    virtual void InvokeWithObject(cObject* object) { m_Function.Call(GetTarget(), object); }
};

template <auto Member>
void cEvent::CallVoid(cObject& target)
{
    if (auto* typed = dynamic_cast<PropertyDetail::ClassOf<Member>*>(&target))
        std::invoke(Member, *typed);
}

template <auto Member>
void cEvent::CallDWord(cObject& target, uint32_t value)
{
    if (auto* typed = dynamic_cast<PropertyDetail::ClassOf<Member>*>(&target))
        std::invoke(Member, *typed, static_cast<PropertyDetail::ArgOf<Member, 0>>(value));
}

template <auto Member>
void cEvent::CallObject(cObject& target, cObject* object)
{
    using P = PropertyDetail::ArgOf<Member, 0>;
    auto* typed = dynamic_cast<PropertyDetail::ClassOf<Member>*>(&target);
    P cast = dynamic_cast<P>(object);
    if (typed != nullptr && (cast != nullptr || object == nullptr))
        std::invoke(Member, *typed, cast);
}

template <auto Member>
constexpr auto cEvent::Function()
{
    namespace D = PropertyDetail;
    using C = D::ClassOf<Member>;
    static_assert(std::is_base_of_v<cObject, C>, "a callback's target is a cObject");
    if constexpr (D::kArity<Member> == 0)
        return VoidFunction(&CallVoid<Member>);
    else
    {
        static_assert(D::kArity<Member> == 1, "a callback's member function takes at most one argument");
        using P = D::ArgOf<Member, 0>;
        if constexpr (std::is_pointer_v<P>)
        {
            static_assert(std::is_base_of_v<cObject, std::remove_pointer_t<P>>, "the argument points to a cObject");
            return ObjectFunction(&CallObject<Member>);
        }
        else
        {
            static_assert(std::is_integral_v<P> && sizeof(P) == 4, "the argument is a 32-bit integer");
            return DWordFunction(&CallDWord<Member>);
        }
    }
}

// One entry of a listener list; owns its callback.
class cEventListener
{
public:
    // Sub-id -1 (any negative) listens to every sub-id of the event.
    static constexpr int32_t kAnySubId = -1;

    cEventListener(int32_t eventId, int32_t subId, cEvent::cCallBack* callback)
        : m_SubId(subId), m_EventId(eventId), m_Callback(callback)
    {
    }
    cEventListener(const cEventListener&) = delete;
    cEventListener& operator=(const cEventListener&) = delete;
    virtual ~cEventListener();

    // Never called again; deleted by the list once no firing is in progress.
    void Remove() { m_Removed = true; }
    bool IsRemoved() const { return m_Removed; }
    bool IsPending() const { return m_Pending; }
    int32_t GetEventId() const { return m_EventId; }
    int32_t GetSubId() const { return m_SubId; }
    cEvent::cCallBack* GetCallback() const { return m_Callback; }

private:
    friend class cEventListenerList;

    bool m_Removed = false;
    // Not called by a firing that was already in progress when the entry was made.
    bool m_Pending = true;
    int32_t m_SubId;
    int32_t m_EventId;
    cEvent::cCallBack* m_Callback;
};

class cEventListenerList
{
public:
    cEventListenerList() = default;
    cEventListenerList(const cEventListenerList&) = delete;
    cEventListenerList& operator=(const cEventListenerList&) = delete;
    // Deletes every entry and its callback. Destroyed by a callback of its own firing, it leaves the
    // entries to the outermost firing, which deletes them once every callback has returned.
    virtual ~cEventListenerList();

    // Appends an entry that owns the callback, then purges. Null, and nothing added, without a callback.
    cEventListener* AddListener(int32_t eventId, int32_t subId, cEvent::cCallBack* callback);
    // For sources with one handler per event: withdraws the entries of the event id, then adds.
    cEventListener* SetListener(int32_t eventId, int32_t subId, cEvent::cCallBack* callback);
    // Withdraws every entry of the event id.
    void RemoveListeners(int32_t eventId);

    // Calls the entries of the event id whose sub-id matches: a negative sub-id on either side matches
    // any.
    void FireEventToListeners(int32_t eventId, int32_t subId = cEventListener::kAnySubId);
    // Deletes withdrawn entries (the last entry moves into each gap); nothing while firing.
    void PurgeRemovedEntries();

    int32_t GetCount() const { return m_Entries.GetCount(); }
    cEventListener* GetAt(int32_t index) const { return m_Entries[index]; }
    int32_t GetFiringDepth() const { return m_FiringDepth; }

private:
    struct cFiring
    {
        explicit cFiring(cFiring* enclosing) : outer(enclosing) {}

        cFiring* outer;
        bool listGone = false;
        tPtrArray<cEventListener*> orphans; // the entries of a list destroyed during the firing
    };

    tPtrArray<cEventListener*> m_Entries{1};
    int32_t m_FiringDepth = 0;
    cFiring* m_Firing = nullptr; // innermost firing in progress
};
