/*
 * Runs a thread that waits on a table of events and passes what happened to handlers. Start
 * launches ThreadMain and blocks until it signals started or failed. ThreadMain enters its own
 * event, lets OnStart open the sockets, then repeats RunPass until a stop is requested. Each table
 * entry joins an event, its socket and the object whose handlers are called. Network exceptions
 * end up in ThreadMain, where OnError decides whether the loop goes on or the thread parks until
 * Stop joins it.
 */
#include "Libs/Net/NetThread.h"

#include <cstdio>

#include "Platform/System/Clock.h"
#include "Platform/System/DebugOutput.h"

namespace Network
{
namespace Net = Platform::Net;

void INetListener::OnData(int32_t, const uint8_t*, int32_t) {}
void INetListener::OnData(const uint8_t*, int32_t) {}
void INetListener::OnPeerAdded(int32_t, const cAddress&) {}
void INetListener::OnPeerRemoved(int32_t) {}
void INetListener::OnPeerRemoved() {}

cNetThread::cNetThread(INetListener* owner) : m_Owner(owner), m_ReceiveBuffer(new uint8_t[kReceiveBufferSize])
{
    InitWinsock();
}

cNetThread::~cNetThread()
{
    // The thread must be joined before the receive buffer goes, since its handlers may still be
    // using it.
    Stop();
    delete[] m_ReceiveBuffer;
}

void cNetThread::OnRead(Net::NetEvent*, ISocket*) {}
void cNetThread::OnWrite(Net::NetEvent*, ISocket*) {}
void cNetThread::OnClose(Net::NetEvent*, ISocket*) {}
void cNetThread::OnConnect(Net::NetEvent*, ISocket*) {}
void cNetThread::OnAccept(Net::NetEvent*, ISocket*) {}

void cNetThread::OnSignal(Net::NetEvent* event)
{
    // Left set, the event would end the next wait at once.
    event->Reset();
}

bool cNetThread::OnError(cNetworkException* exception, ISocket*)
{
    return m_Owner->OnError(exception, -1);
}

void cNetThread::OnStart() {}

void cNetThread::Start()
{
    m_StopRequest.Reset();
    m_StopAcknowledged.Reset();
    m_Started.Reset();
    m_Failed.Reset();
    if (!m_Thread.Start(&cNetThread::ThreadBody, this))
        throw new cNetworkError;
    Platform::ManualResetEvent* outcome[2] = {&m_Started, &m_Failed};
    // The result is the index in outcome: 0 is m_Started, anything else counts as failure. A
    // thread that failed is parked, not ended, so Stop is still needed to join it.
    if (Platform::WaitForAnyEvent(outcome, 2, Platform::kWaitForever) != 0)
        throw new cNetworkError;
}

void cNetThread::Stop()
{
    int32_t state = m_State.load();
    if (state == kStopping || state == kStopped)
        return;
    // Only one caller gets past this exchange and does the stopping.
    if (!m_State.compare_exchange_strong(state, kStopping))
        return;
    if (m_Thread.IsStarted())
    {
        // Set before the wake: RunPass looks at the request right after its wait. The other way
        // round, the thread could wake, find nothing and go back to waiting.
        m_StopRequest.Set();
        Wake();
        if (!m_StopAcknowledged.Wait(kStopAnswerMs))
            Platform::DebugOutput("Network: a socket thread did not answer its stop request within 1000 ms\n");
        // The thread ends on its own: it may hold its owner's lock, so it is never cut off.
        m_Thread.Join();
    }
    // Only after the join, because the thread waits on this event until it ends.
    ReleaseEvents();
    m_State.store(kStopped);
}

void cNetThread::Wake()
{
    // Null before the thread has made its event and after Stop has released it; the wake then does
    // nothing.
    if (Net::NetEvent* event = m_OwnEvent.load())
        event->Set();
}

ISocket* cNetThread::AddSocket(const cAddress* bindAddress)
{
    if (m_Count >= kMaxWaitEntries)
        ThrowNetworkException("the wait table is full", 0, nullptr);
    ISocket* socket = m_Factory != nullptr ? m_Factory->MakeSocket() : new cSocket;
    try
    {
        socket->Create(GetSocketType());
        const cAddress any = Net::MakeAddress(0, 0);
        socket->Bind(bindAddress != nullptr ? *bindAddress : any);
        Net::NetEvent* event = socket->SelectEvents();
        Append(event, socket, this);
    }
    catch (cNetworkException*)
    {
        // Until Append the socket belongs to this function, so a failure closes and deletes it
        // here. The exception itself travels on for an outer catch to delete.
        socket->Close();
        delete socket;
        throw;
    }
    return socket;
}

int32_t cNetThread::AddAcceptedSocket(ISocket* socket, Net::NetEvent* event, cNetThread* handler)
{
    if (m_Count >= kMaxWaitEntries)
        ThrowNetworkException("the wait table is full", 0, socket);
    Append(event, socket, handler);
    return m_Count - 1;
}

void cNetThread::ListenSocket(ISocket* socket)
{
    socket->Listen();
}

void cNetThread::ConnectSocket(ISocket* socket, const cAddress& address)
{
    try
    {
        socket->Connect(address);
    }
    catch (cNetworkException* exception)
    {
        // A socket that does not block reports this code while the connection is being made; the
        // outcome arrives later as a network event. Any other code is a real failure.
        if (exception->Code != Net::kErrorWouldBlock)
            throw;
        delete exception;
    }
}

void cNetThread::Append(Net::NetEvent* event, ISocket* socket, cNetThread* handler)
{
    Platform::RecursiveMutexLock hold(m_TableMutex);
    m_Events[m_Count] = event;
    m_Sockets[m_Count] = socket;
    m_Handlers[m_Count] = handler;
    ++m_Count;
}

void cNetThread::ReleaseEvents()
{
    delete m_OwnEvent.exchange(nullptr);
}

void cNetThread::ThreadBody(void* self)
{
    static_cast<cNetThread*>(self)->ThreadMain();
}

void cNetThread::Park()
{
    // Acknowledged in advance, so a later Stop does not wait for an answer. Setting m_Failed
    // releases a Start that is still waiting.
    m_StopAcknowledged.Set();
    m_Failed.Set();
    m_StopRequest.Wait(Platform::kWaitForever);
}

void cNetThread::ThreadMain()
{
    try
    {
        auto* own = new Net::NetEvent;
        if (!own->IsValid())
        {
            delete own;
            ThrowSocketError(10024, nullptr);
        }
        own->Reset();
        m_OwnEvent.store(own);
        // The null socket marks this entry as a plain signal, which RunPass sends to OnSignal.
        Append(own, nullptr, this);
        OnStart();
        m_TickStart = Platform::ReadTickMs();
        // Running before started is signalled, so the caller of Start sees it so.
        int32_t created = kCreated;
        // An exchange rather than a store: if Stop has already set kStopping, that state must
        // stay.
        m_State.compare_exchange_strong(created, kRunning);
        m_Started.Set();
    }
    catch (cNetworkException* exception)
    {
        // The answer is ignored here: a failure during the start parks the thread either way.
        OnError(exception, exception->Context);
        delete exception;
        Park();
        return;
    }
    for (;;)
    {
        try
        {
            RunPass();
        }
        catch (cNetworkException* exception)
        {
            const bool goOn = OnError(exception, exception->Context);
            delete exception;
            if (!goOn)
            {
                Park();
                return;
            }
        }
        if (m_StopRequest.IsSet())
        {
            m_StopAcknowledged.Set();
            return;
        }
    }
}

void cNetThread::RunPass()
{
    // The difference stays right when the tick counter wraps: a start at 0xFFFFFFF0 and a present
    // tick of 0x10 leave 18 ms. With no time left the wait is skipped and the tick runs, so steady
    // traffic cannot hold OnTick back.
    const int32_t remaining = int32_t(m_TickStart + kTickMs - Platform::ReadTickMs());
    const int result = remaining > 0 ? Net::WaitForNetEvents(m_Events, m_Count, uint32_t(remaining)) : Net::kWaitTimedOut;
    if (m_StopRequest.IsSet())
        return;
    if (result == Net::kWaitTimedOut)
    {
        m_Owner->OnTick();
        // Counted from the end of OnTick, so a slow tick is not followed by a burst of late ones.
        m_TickStart = Platform::ReadTickMs();
        return;
    }
    if (result == Net::kWaitFailed)
        ThrowLastSocketError(nullptr);
    if (result < 0 || result >= m_Count)
        ThrowNetworkException("WSAWaitForMultipleEvents returned invalid value", 0, nullptr);
    Net::NetEvent* event = m_Events[result];
    ISocket* socket = m_Sockets[result];
    cNetThread* handler = m_Handlers[result];
    if (socket == nullptr)
    {
        handler->OnSignal(event);
        return;
    }
    const uint32_t bits = socket->EnumEvents();
    // One wake can carry several bits. Read comes before close, so data that arrived along with
    // the close is handled first.
    if ((bits & Net::kEventRead) != 0)
        handler->OnRead(event, socket);
    if ((bits & Net::kEventWrite) != 0)
        handler->OnWrite(event, socket);
    if ((bits & Net::kEventConnect) != 0)
        handler->OnConnect(event, socket);
    if ((bits & Net::kEventClose) != 0)
        handler->OnClose(event, socket);
    if ((bits & Net::kEventAccept) != 0)
        handler->OnAccept(event, socket);
}
} // namespace Network
