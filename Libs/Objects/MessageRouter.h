// The message router: the one process-wide dispatcher through which game objects announce what happens
// to them. A sender calls Dispatch with itself, a message type (the class id of the declaring class and
// that class's message number), an optional name and an optional parameter; the router calls at once
// every listener whose filter matches and returns when the last one has returned. There is no queue.
// Listeners are called pass by pass - sender and type, type, sender, then name when the message has
// one - and within a pass in the order of registration. A running listener is not entered again, a
// listener registered after a dispatch began is not called by it, and a listener dies with its
// receiver or with the sender it filters on. Reach the router only through GetMessageManager.
// Main thread only; callbacks may dispatch, register and withdraw listeners (their own included) and
// destroy senders and receivers.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cMessageParameter;
class cMessageListener;
class cMessageRouter;

// Both parts of a message type hold this when it is unset.
constexpr int32_t kUnsetMessageType = -666;
// Both parts of a withdrawal pattern's type hold this to match every type.
constexpr int32_t kAnyMessageType = -1;

// The message that listeners receive, built on the dispatcher's stack for one dispatch. Its target is
// the sender, so GetSender reads null once the sender has been destroyed during the delivery.
class cRoutedMessage : public tObjectRef<>
{
public:
    cRoutedMessage(cReferencedObject* sender, int32_t classId, int32_t messageNumber, const cString& name,
                   cMessageParameter* parameter);
    cRoutedMessage(const cRoutedMessage&) = delete;
    cRoutedMessage& operator=(const cRoutedMessage&) = delete;

    cReferencedObject* GetSender() const { return Get(); }
    int32_t GetClassId() const { return m_ClassId; }
    int32_t GetMessageNumber() const { return m_MessageNumber; }
    const cString& GetName() const { return m_Name; }
    cMessageParameter* GetParameter() const { return m_Parameter; }

private:
    int32_t m_ClassId;
    int32_t m_MessageNumber;
    cString m_Name;
    cMessageParameter* m_Parameter;
};

// A listener's callback: one member function of the receiver's class, taking the message. Made only by
// MessageCallback<&cClass::Function>(), so the receiver is always called as an object of its own class.
// Two callbacks are equal when they name the same member function.
class cMessageCallback
{
public:
    using Thunk = void (*)(cReferencedObject& receiver, cRoutedMessage& message);

    constexpr cMessageCallback() = default;

    explicit operator bool() const { return m_Thunk != nullptr; }
    bool operator==(const cMessageCallback& other) const = default;
    void Call(cReferencedObject& receiver, cRoutedMessage& message) const { m_Thunk(receiver, message); }

protected:
    constexpr explicit cMessageCallback(Thunk thunk) : m_Thunk(thunk) {}

private:
    Thunk m_Thunk = nullptr;
};

// A callback that belongs to receivers of class C.
template <typename C>
class tMessageCallback : public cMessageCallback
{
public:
    constexpr explicit tMessageCallback(Thunk thunk) : cMessageCallback(thunk) {}
};

namespace MessageDetail
{
template <auto Function>
void CallMember(cReferencedObject& receiver, cRoutedMessage& message)
{
    // The receiver was given as a ClassOf<Function> when the listener was made.
    std::invoke(Function, static_cast<PropertyDetail::ClassOf<Function>&>(receiver), &message);
}
} // namespace MessageDetail

template <auto Function>
constexpr tMessageCallback<PropertyDetail::ClassOf<Function>> MessageCallback()
{
    using C = PropertyDetail::ClassOf<Function>;
    static_assert(std::is_base_of_v<cReferencedObject, C>, "a receiver is a cReferencedObject");
    static_assert(std::is_invocable_v<decltype(Function), C&, cRoutedMessage*>,
                  "a listener's member function takes a cRoutedMessage pointer");
    return tMessageCallback<C>(&MessageDetail::CallMember<Function>);
}

// The sender link of a listener record: a dying sender takes every listener that filters on it along.
class cMsgHandlerLink : public tObjectRef<>
{
public:
    void OnTargetDying() override;
    virtual void SetHolder(cMessageListener* holder) { m_Holder = holder; }
    virtual cMessageListener** GetHolderAddress() { return &m_Holder; }
    cMessageListener* GetHolder() const { return m_Holder; }

private:
    cMessageListener* m_Holder = nullptr;
};

// The receiver link of a listener record; the record is dead once it reads null.
class cMsgHandlerLinkB : public tObjectRef<>
{
public:
    virtual void SetHolder(cMessageListener* holder) { m_Holder = holder; }
    virtual cMessageListener** GetHolderAddress() { return &m_Holder; }
    cMessageListener* GetHolder() const { return m_Holder; }

private:
    cMessageListener* m_Holder = nullptr;
};

// One registration: receiver, callback and filter. Filled by the listening code on the heap and handed
// to cMessageRouter::AddListener, which owns it from then on; also used unregistered, as the pattern of
// RemoveMatchingListeners.
class cMessageListener
{
public:
    // Filter flags: bit 0 matches the sender, bit 1 the message type; neither bit matches the name.
    static constexpr int32_t kFilterName = 0;
    static constexpr int32_t kFilterSender = 1;
    static constexpr int32_t kFilterType = 2;
    static constexpr int32_t kFilterSenderAndType = 3;

    cMessageListener();
    cMessageListener(const cMessageListener&) = delete;
    cMessageListener& operator=(const cMessageListener&) = delete;
    // Leaves the sender's and the receiver's referrer lists.
    virtual ~cMessageListener();

    template <typename C>
    void InitEventCallback(std::type_identity_t<C>* receiver, tMessageCallback<C> callback, int32_t filterFlags,
                           cReferencedObject* sender, int32_t classId, int32_t messageNumber, const cString& name)
    {
        Init(receiver, callback, filterFlags, sender, classId, messageNumber, name);
    }

    // A new record on the heap, ready for AddListener:
    //     cMessageListener::Make<&cUnit::OnArrive>(this, cMessageListener::kFilterSenderAndType, mover, id, 0)
    template <auto Function>
    static cMessageListener* Make(PropertyDetail::ClassOf<Function>* receiver, int32_t filterFlags,
                                  cReferencedObject* sender, int32_t classId, int32_t messageNumber,
                                  const cString& name = cString())
    {
        auto* listener = new cMessageListener;
        listener->InitEventCallback(receiver, MessageCallback<Function>(), filterFlags, sender, classId, messageNumber,
                                    name);
        return listener;
    }

    cReferencedObject* GetReceiver() const { return m_Receiver.Get(); }
    cMessageCallback GetCallback() const { return m_Callback; }
    int32_t GetFilterFlags() const { return m_FilterFlags; }
    cReferencedObject* GetSender() const { return m_Sender.Get(); }
    // The sender's address as registered (kept after the sender died).
    uintptr_t GetSenderKey() const { return m_SenderKey; }
    int32_t GetClassId() const { return m_ClassId; }
    int32_t GetMessageNumber() const { return m_MessageNumber; }
    const cString& GetName() const { return m_Name; }
    bool IsBusy() const { return m_Busy; }
    // Dead records are never called again; the router frees them later.
    bool IsDead() const { return m_Receiver.Get() == nullptr; }

private:
    friend class cMessageRouter;
    friend class cMsgHandlerLink;

    void Init(cReferencedObject* receiver, cMessageCallback callback, int32_t filterFlags, cReferencedObject* sender,
              int32_t classId, int32_t messageNumber, const cString& name);
    // Clears the receiver link: the record is dead from now on.
    void Kill() { m_Receiver.Assign(nullptr); }
    bool MatchesSender(uintptr_t senderKey) const { return m_SenderKey == senderKey; }
    bool MatchesType(int32_t classId, int32_t messageNumber) const
    {
        return m_ClassId == classId && m_MessageNumber == messageNumber;
    }

    uint64_t m_Stamp = 0;
    bool m_Busy = false;
    cMsgHandlerLinkB m_Receiver;
    cMessageCallback m_Callback;
    int32_t m_FilterFlags = kFilterName;
    cMsgHandlerLink m_Sender;
    // The sender's address, kept after the sender died so the record is still found under it.
    uintptr_t m_SenderKey = 0;
    int32_t m_ClassId = kUnsetMessageType;
    int32_t m_MessageNumber = kUnsetMessageType;
    cString m_Name;
    cMessageRouter* m_Router = nullptr; // set while registered
};

class cMessageRouter
{
public:
    cMessageRouter();
    cMessageRouter(const cMessageRouter&) = delete;
    cMessageRouter& operator=(const cMessageRouter&) = delete;
    // Frees every record, dead or alive.
    virtual ~cMessageRouter();

    // Takes ownership. No duplicate check: the same receiver, callback and filter twice are two
    // listeners. A record without receiver or callback is freed at once; a record already registered
    // is left as it is.
    void AddListener(cMessageListener* listener);
    // Kills every listener of the receiver and callback, whatever its filter.
    void RemoveListeners(cReferencedObject* receiver, const cMessageCallback& callback);
    // Kills the listeners of the pattern's receiver and callback that also match its type (both parts
    // kAnyMessageType match any), its sender (null matches any) and its name (empty matches any).
    void RemoveMatchingListeners(const cMessageListener& pattern);
    void Dispatch(cReferencedObject* sender, int32_t classId, int32_t messageNumber, const cString& name = cString(),
                  cMessageParameter* parameter = nullptr);
    // Frees every dead record and shrinks the tables. Asked for during a dispatch, it runs when the
    // outermost dispatch ends, so no walk in progress loses its place.
    void PurgeDeadListeners();

    // The number of dispatches ever begun.
    uint64_t GetDispatchCount() const { return m_DispatchCount; }
    // Records held, dead or alive.
    int32_t GetRecordCount() const;
    // The bucket of the type table that holds the listeners of a message type.
    static int32_t TypeBucketOf(int32_t classId, int32_t messageNumber);
    // How many buckets the sender-and-type table has now (it grows with its records).
    uint32_t GetSenderAndTypeBucketCount() const;

private:
    class cTable;

    template <typename TMatch>
    void Walk(cTable& table, uint64_t hash, const TMatch& matches, uint64_t dispatchNumber, cRoutedMessage& message);
    template <typename TMatch>
    void KillListenersOf(cReferencedObject* receiver, const cMessageCallback& callback, const TMatch& matches);
    cTable& TableFor(int32_t filterFlags);

    // One table per filter, each keyed by what its listeners filter on.
    cTable* m_NameTable;
    cTable* m_SenderTable;
    cTable* m_SenderAndTypeTable;
    cTable* m_TypeTable;
    uint64_t m_DispatchCount = 0;
    int32_t m_DispatchDepth = 0;
    bool m_PurgeRequested = false;
};

// The one router, made on first call; its destruction is entered in the exit list.
cMessageRouter* GetMessageManager();

// The enumeration of a sender class's "MessageType" property: its message numbers 0, 1, ... with their
// display names, as "#0;0 - Arrive|#1;1 - Enter Area|...".
class cMessageTypeAttribute : public cEnumAttribute
{
public:
    explicit cMessageTypeAttribute(std::initializer_list<const char*> names);
    cString GetEnumText(cObject* object) override { return m_Text; }

private:
    cString m_Text;
};
