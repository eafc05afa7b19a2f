/*
 * Wraps one platform socket and turns its error numbers into thrown exceptions or a quiet 0.
 * Create or Accept supplies the platform socket. Calls that cannot go on without one reach it
 * through Use, which throws when there is none; sends record the error instead, and closing,
 * shutdown, the name queries and the broadcast option do nothing. SelectEvents makes the event on
 * first use and ties it to the socket, and EnumEvents passes that same event on, so SelectEvents
 * has to come first.
 */
#include "Libs/Net/Socket.h"

#include "Libs/Net/NetworkException.h"

namespace Network
{
namespace Net = Platform::Net;

cSocket::~cSocket()
{
    // The handle is closed by Close; a socket that never had it closed lets the system close it here.
    delete m_Socket;
    delete m_Event;
}

Net::Socket& cSocket::Use()
{
    // 10038 is Winsock's "not a socket" number, so a call before Create fails with an ordinary
    // socket error rather than on a null pointer.
    if (m_Socket == nullptr)
        ThrowSocketError(10038, this);
    return *m_Socket;
}

int32_t cSocket::Send(const void* bytes, int32_t length)
{
    int32_t sent = 0;
    // Stored on each call, so a send that goes out also clears the number of an earlier failure.
    m_SendError = m_Socket == nullptr ? 10038 : m_Socket->Send(bytes, length, sent);
    return m_SendError == 0 ? sent : 0;
}

int32_t cSocket::SendTo(const void* bytes, int32_t length, const cAddress& to)
{
    int32_t sent = 0;
    m_SendError = m_Socket == nullptr ? 10038 : m_Socket->SendTo(bytes, length, to, sent);
    return m_SendError == 0 ? sent : 0;
}

void cSocket::Create(int32_t type)
{
    int32_t error = 0;
    m_Socket = Net::Socket::Open(type, error);
    if (m_Socket == nullptr)
        throw new cNetworkException(0, nullptr, nullptr);
    if (type == Net::kDatagram)
        m_Socket->SetBufferSizes(kSocketBufferSize);
    else
        m_Socket->SetNoDelay();
}

void cSocket::Bind(const cAddress& address)
{
    if (const int32_t error = Use().Bind(address); error != 0)
        ThrowSocketError(error, this);
}

Net::NetEvent* cSocket::SelectEvents()
{
    if (m_Event == nullptr)
    {
        m_Event = new Net::NetEvent;
        if (!m_Event->IsValid())
            ThrowSocketError(10024, this);
    }
    if (const int32_t error = Use().Select(m_Event, kSelectedEvents); error != 0)
        ThrowSocketError(error, this);
    return m_Event;
}

void cSocket::Listen()
{
    if (const int32_t error = Use().Listen(kListenBacklog); error != 0)
        ThrowSocketError(error, this);
}

void cSocket::Connect(const cAddress& address)
{
    const int32_t error = Use().Connect(address);
    // "Would block" is the usual answer of a connect that is still under way; its outcome comes
    // later, as the connect bit and error in EnumEvents.
    if (error != 0 && error != Net::kErrorWouldBlock)
        ThrowSocketError(error, this);
}

uint32_t cSocket::EnumEvents()
{
    Net::NetworkEvents events;
    if (const int32_t error = Use().EnumEvents(m_Event, events); error != 0)
        ThrowSocketError(error, this);
    // The error of a close event is not looked at.
    for (const int bit : {Net::kEventReadBit, Net::kEventWriteBit, Net::kEventConnectBit, Net::kEventAcceptBit})
    {
        // The constants are bit positions that serve twice: position 3 tests mask 8 and reads
        // Errors[3]. With several failures at once, the order of the list above decides which one
        // is thrown.
        if ((events.Bits & (1u << bit)) != 0 && events.Errors[bit] != 0)
            ThrowSocketError(events.Errors[bit], nullptr);
    }
    return events.Bits;
}

int32_t cSocket::Receive(void* buffer, int32_t length)
{
    int32_t received = 0;
    const int32_t error = Use().Receive(buffer, length, received);
    if (error == Net::kErrorWouldBlock)
        return 0;
    if (error != 0)
        ThrowSocketError(error, this);
    return received;
}

int32_t cSocket::ReceiveFrom(void* buffer, int32_t length, cAddress& from)
{
    int32_t received = 0;
    if (const int32_t error = Use().ReceiveFrom(buffer, length, from, received); error != 0)
        ThrowSocketError(error, this);
    return received;
}

void cSocket::Close()
{
    // The platform object stays allocated after closing, so m_Socket is not null and later calls
    // still reach it; the destructor deletes it.
    if (m_Socket != nullptr)
        m_Socket->Close();
}

ISocket* cSocket::Accept(cAddress& from)
{
    int32_t error = 0;
    Net::Socket* accepted = Use().Accept(from, error);
    if (accepted == nullptr)
        ThrowSocketError(error, this);
    // The new object takes over the accepted platform socket and has no event until its own
    // SelectEvents is called.
    return new cSocket(accepted);
}

void cSocket::GetPeerName(cAddress& address)
{
    if (m_Socket != nullptr)
        m_Socket->GetPeerName(address);
}

void cSocket::GetSockName(cAddress& address)
{
    if (m_Socket != nullptr)
        m_Socket->GetSockName(address);
}

void cSocket::EnableBroadcast()
{
    if (m_Socket != nullptr)
        m_Socket->EnableBroadcast();
}

void cSocket::Shutdown()
{
    if (m_Socket != nullptr)
        m_Socket->Shutdown();
}
} // namespace Network
