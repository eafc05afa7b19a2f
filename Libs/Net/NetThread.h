// The socket thread: every network endpoint (hosted session, joined session, game announcement, game
// search) is one thread of its own that owns the endpoint's sockets, waits on their network events and
// its own event, and calls the endpoint's handlers and its owner's callbacks (INetListener). Between
// events the owner gets OnTick at least every kTickMs. The owner makes the endpoint, opens it (which
// calls Start and blocks until the thread reports started or failed: cNetworkError), and at the end
// calls Stop, which asks the thread to end and joins it. Every callback runs on the socket thread:
// owners guard what they share with their other threads by their own lock, and never hold it while
// they call Stop.
#pragma once

#include <atomic>
#include <cstdint>

#include "Libs/Net/NetworkException.h"
#include "Libs/Net/Socket.h"
#include "Platform/System/Thread.h"

namespace Network
{
class INetListener
{
public:
    virtual ~INetListener() = default;
    virtual void OnTick() {}
    // True keeps the thread running, false parks it until Stop. Client id -1 when no client is concerned.
    virtual bool OnError(cNetworkException* exception, int32_t clientId) = 0;
    // One packet of a server's client, or one datagram of a finder's sender.
    virtual void OnData(int32_t clientId, const uint8_t* payload, int32_t length);
    // One packet from a client's server.
    virtual void OnData(const uint8_t* payload, int32_t length);
    virtual void OnPeerAdded(int32_t clientId, const cAddress& address);
    virtual void OnPeerRemoved(int32_t clientId);
    // A stream client's server closed the connection.
    virtual void OnPeerRemoved();
};

// Owns one lock for the state its subclass shares between threads.
class cMutexHolder
{
public:
    cMutexHolder() = default;
    cMutexHolder(const cMutexHolder&) = delete;
    cMutexHolder& operator=(const cMutexHolder&) = delete;

protected:
    Platform::RecursiveMutex m_Mutex;
};

class cNetThread : public cMutexHolder
{
public:
    static constexpr uint32_t kTickMs = 50;
    static constexpr int32_t kMaxWaitEntries = 100;
    static constexpr int32_t kReceiveBufferSize = 262144;
    // Stop waits this long for the thread to answer before it reports the wait.
    static constexpr uint32_t kStopAnswerMs = 1000;

    enum eState : int32_t { kCreated = 0, kRunning = 1, kStopping = 2, kStopped = 3 };

    explicit cNetThread(INetListener* owner);
    // Stops the thread if its owner did not: a concrete endpoint's destructor calls Stop first, so
    // no handler runs on a half-destroyed endpoint.
    virtual ~cNetThread();

    virtual int32_t GetSocketType() = 0;
    virtual void OnRead(Platform::Net::NetEvent* event, ISocket* socket);
    virtual void OnWrite(Platform::Net::NetEvent* event, ISocket* socket);
    virtual void OnClose(Platform::Net::NetEvent* event, ISocket* socket);
    virtual void OnConnect(Platform::Net::NetEvent* event, ISocket* socket);
    virtual void OnAccept(Platform::Net::NetEvent* event, ISocket* socket);
    // For an entry without socket (the thread's own event): resets the event.
    virtual void OnSignal(Platform::Net::NetEvent* event);
    virtual bool OnError(cNetworkException* exception, ISocket* context);
    // Runs on the new thread before its loop: endpoints open their sockets here.
    virtual void OnStart();

    // Throws cNetworkError when the thread could not start.
    void Start();
    // Safe to call twice, and after a failed start.
    void Stop();
    // The thread runs from its start; kept for the endpoints' start sequence.
    void Resume() {}
    // Sets the thread's own event: the thread wakes and its OnSignal runs (any thread).
    void Wake();

    // A new socket of GetSocketType bound to the address (null: any address, a port of the system's
    // choice), entered in the wait table. Throws when the table is full.
    ISocket* AddSocket(const cAddress* bindAddress);
    int32_t AddAcceptedSocket(ISocket* socket, Platform::Net::NetEvent* event, cNetThread* handler);
    void ListenSocket(ISocket* socket);
    // A connection still being made is no error.
    void ConnectSocket(ISocket* socket, const cAddress& address);

    // Sockets come from the factory (null: real sockets); set before Start.
    void SetSocketFactory(ISocketFactory* factory) { m_Factory = factory; }
    int32_t GetState() const { return m_State.load(); }
    int32_t GetWaitEntryCount() const { return m_Count; }
    INetListener* GetOwner() const { return m_Owner; }

protected:
    uint8_t* GetReceiveBuffer() const { return m_ReceiveBuffer; }

private:
    static void ThreadBody(void* self);
    void ThreadMain();
    void RunPass();
    void Park();
    void Append(Platform::Net::NetEvent* event, ISocket* socket, cNetThread* handler);
    void ReleaseEvents();

    INetListener* m_Owner;
    ISocketFactory* m_Factory = nullptr;
    Platform::Thread m_Thread;
    Platform::ManualResetEvent m_StopRequest;
    Platform::ManualResetEvent m_StopAcknowledged;
    Platform::ManualResetEvent m_Started;
    Platform::ManualResetEvent m_Failed;
    Platform::RecursiveMutex m_TableMutex;
    Platform::Net::NetEvent* m_Events[kMaxWaitEntries] = {};
    ISocket* m_Sockets[kMaxWaitEntries] = {};
    cNetThread* m_Handlers[kMaxWaitEntries] = {};
    int32_t m_Count = 0;
    std::atomic<Platform::Net::NetEvent*> m_OwnEvent{nullptr};
    uint8_t* m_ReceiveBuffer;
    std::atomic<int32_t> m_State{kCreated};
    uint32_t m_TickStart = 0;
};
} // namespace Network
