/*
 * Carries datagrams between sockets in memory. A send goes through Route, which draws loss, copies
 * and delay and queues the result in m_InFlight; Advance takes out what is due, sorts it and lets
 * Deliver fill the receivers' inboxes. Receivers are looked up in m_Bound, so a socket must be
 * bound before it can send or be reached. The hub's lock guards the inboxes too; Random, Deliver
 * and FindBound do not take it themselves and rely on their callers holding it.
 */
#include "Libs/Net/DatagramHub.h"

#include <algorithm>
#include <cstring>

#include "Libs/Net/NetworkException.h"

namespace Network
{
namespace Net = Platform::Net;

namespace
{
bool IsBroadcast(uint32_t address)
{
    return (reinterpret_cast<const uint8_t*>(&address)[3]) == 255;
}
} // namespace

// A state of 0 would stay 0 through every xor and shift, so seed 0 is replaced by 1.
cDatagramHub::cDatagramHub(const tConditions& conditions)
    : m_Conditions(conditions), m_RandomState(conditions.Seed != 0 ? conditions.Seed : 1)
{
}

cDatagramHub::~cDatagramHub()
{
    // With the mark gone, a later Close skips Unbind and SendTo returns 0 without reaching the
    // hub.
    for (cHubSocket* socket : m_Bound)
        socket->m_Bound = false;
}

ISocket* cDatagramHub::MakeSocket()
{
    return new cHubSocket(*this);
}

void cDatagramHub::SetConditions(const tConditions& conditions)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    // Datagrams already in flight keep their due times, and a new Seed has no effect here, since
    // the random state is set only in the constructor.
    m_Conditions = conditions;
}

uint32_t cDatagramHub::GetNow()
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    return m_Now;
}

cDatagramHub::tCounts cDatagramHub::GetCounts()
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    return m_Counts;
}

bool cDatagramHub::AreInboxesEmpty()
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    // Looks at bound sockets only; datagrams still in flight do not count.
    return std::all_of(m_Bound.begin(), m_Bound.end(), [](const cHubSocket* socket) { return socket->m_Inbox.empty(); });
}

uint32_t cDatagramHub::Random(uint32_t range)
{
    // xorshift32: small, and the same sequence on every machine.
    m_RandomState ^= m_RandomState << 13;
    m_RandomState ^= m_RandomState >> 17;
    m_RandomState ^= m_RandomState << 5;
    // The state has moved on even for range 0, so the number of calls alone decides the place in
    // the sequence.
    return range == 0 ? 0 : m_RandomState % range;
}

void cDatagramHub::Route(const cAddress& from, const cAddress& to, const uint8_t* bytes, int32_t length)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    ++m_Counts.Sent;
    // The draw is 0 to 99, so 0 percent never loses a datagram and 100 percent always does.
    if (Random(100) < m_Conditions.LossPercent)
    {
        ++m_Counts.Lost;
        return;
    }
    const int copies = Random(100) < m_Conditions.DuplicatePercent ? 2 : 1;
    m_Counts.Duplicated += uint32_t(copies - 1);
    for (int copy = 0; copy < copies; ++copy)
    {
        tDatagram datagram;
        datagram.From = from;
        datagram.To = to;
        datagram.Bytes.assign(bytes, bytes + length);
        // Both limits are included: 20 to 50 ms gives a spread of 31 and a draw of 0 to 30. If the
        // maximum is not above the minimum, the delay is exactly the minimum. Each copy draws its
        // own.
        const uint32_t spread = m_Conditions.MaxDelayMs > m_Conditions.MinDelayMs
                                    ? m_Conditions.MaxDelayMs - m_Conditions.MinDelayMs + 1
                                    : 1;
        datagram.Due = m_Now + m_Conditions.MinDelayMs + Random(spread);
        if (Random(100) < m_Conditions.ReorderPercent)
            datagram.Due += 1 + Random(m_Conditions.ReorderDelayMs);
        datagram.Order = m_NextOrder++;
        m_InFlight.push_back(std::move(datagram));
    }
}

void cDatagramHub::Advance(uint32_t ms)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    m_Now += ms;
    std::vector<tDatagram> due;
    for (size_t i = 0; i < m_InFlight.size();)
    {
        // The signed difference stays right when the clock wraps: now 5 and due 0xFFFFFFFE give 7,
        // so the datagram is due.
        if (int32_t(m_Now - m_InFlight[i].Due) >= 0)
        {
            due.push_back(std::move(m_InFlight[i]));
            m_InFlight.erase(m_InFlight.begin() + std::ptrdiff_t(i));
        }
        else
            ++i;
    }
    // One large step must deliver as many small ones would: by due time, then by order of sending
    // for equal times.
    std::sort(due.begin(), due.end(), [](const tDatagram& a, const tDatagram& b) {
        return a.Due != b.Due ? int32_t(a.Due - b.Due) < 0 : a.Order < b.Order;
    });
    for (tDatagram& datagram : due)
        Deliver(std::move(datagram));
}

void cDatagramHub::Deliver(tDatagram&& datagram)
{
    std::vector<cHubSocket*> receivers;
    if (IsBroadcast(datagram.To.Address))
    {
        // A broadcast reaches every socket on the port, the sender's own included.
        for (cHubSocket* socket : m_Bound)
        {
            if (socket->m_Address.Port == datagram.To.Port)
                receivers.push_back(socket);
        }
    }
    else if (cHubSocket* socket = FindBound(datagram.To))
        receivers.push_back(socket);
    if (receivers.empty())
    {
        // Nobody holds the port: the sender hears of it, as from a real network.
        if (cHubSocket* sender = FindBound(datagram.From); sender != nullptr && !IsBroadcast(datagram.To.Address))
        {
            // The refusal goes straight into the inbox without delay and names the address that
            // was tried. A sender closed in the meantime gets none, and it is not counted.
            ++m_Counts.Refused;
            tDatagram refusal;
            refusal.From = datagram.To;
            refusal.Refusal = true;
            sender->m_Inbox.push_back(std::move(refusal));
            sender->m_Event.Set();
        }
        return;
    }
    for (cHubSocket* socket : receivers)
    {
        ++m_Counts.Delivered;
        // Copied and not moved, since a broadcast may have more receivers to serve.
        socket->m_Inbox.push_back(datagram);
        socket->m_Event.Set();
    }
}

cHubSocket* cDatagramHub::FindBound(const cAddress& address)
{
    for (cHubSocket* socket : m_Bound)
    {
        if (socket->m_Address.Port == address.Port &&
            (socket->m_Address.Address == address.Address || socket->m_Address.Address == 0))
            return socket;
    }
    return nullptr;
}

// Fills the missing parts of the address in place, so the caller learns the port it was given. An
// address already held gives false and leaves the socket unlisted.
bool cDatagramHub::Bind(cHubSocket* socket, cAddress& address)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    if (address.Address == 0)
        address.Address = Net::MakeIPv4(127, 0, 0, 1);
    if (address.Port == 0)
        address.Port = Net::ToNetworkOrder16(m_NextPort++);
    if (FindBound(address) != nullptr)
        return false;
    m_Bound.push_back(socket);
    return true;
}

void cDatagramHub::Unbind(cHubSocket* socket)
{
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    m_Bound.erase(std::remove(m_Bound.begin(), m_Bound.end(), socket), m_Bound.end());
}

cHubSocket::~cHubSocket()
{
    Close();
}

int32_t cHubSocket::Send(const void* bytes, int32_t length)
{
    return SendTo(bytes, length, m_Peer);
}

int32_t cHubSocket::SendTo(const void* bytes, int32_t length, const cAddress& to)
{
    if (!m_Bound)
        return 0;
    m_Hub.Route(m_Address, to, static_cast<const uint8_t*>(bytes), length);
    // The full length is returned even if Route dropped the datagram, so the sender cannot tell a
    // loss.
    return length;
}

void cHubSocket::Create(int32_t type)
{
    if (type != Net::kDatagram)
        ThrowSocketError(10044, this);
}

void cHubSocket::Bind(const cAddress& address)
{
    // The hub completes this copy, and GetSockName later reports the completed address.
    cAddress bound = address;
    bound.Family = Net::kFamilyIPv4;
    if (!m_Hub.Bind(this, bound))
        ThrowSocketError(Net::kErrorAddressInUse, this);
    m_Address = bound;
    m_Bound = true;
}

Net::NetEvent* cHubSocket::SelectEvents()
{
    // The first write event, as a new datagram socket gives.
    m_Event.Set();
    return &m_Event;
}

void cHubSocket::Listen()
{
    ThrowSocketError(10045, this);
}

void cHubSocket::Connect(const cAddress& address)
{
    m_Peer = address;
}

uint32_t cHubSocket::EnumEvents()
{
    // Deliver runs under the same lock, so no datagram can slip in between the reset and the look
    // at the inbox and lose its signal.
    std::lock_guard<std::recursive_mutex> hold(m_Hub.m_Lock);
    m_Event.Reset();
    uint32_t bits = m_Inbox.empty() ? 0 : Net::kEventRead;
    if (!m_WriteReported)
    {
        m_WriteReported = true;
        bits |= Net::kEventWrite;
    }
    return bits;
}

int32_t cHubSocket::Receive(void* buffer, int32_t length)
{
    cAddress from;
    try
    {
        return ReceiveFrom(buffer, length, from);
    }
    catch (cNetworkException* exception)
    {
        // An empty inbox becomes a plain 0, and the exception, thrown as a pointer, is deleted
        // here. Others, such as a refusal, go on to the caller.
        if (exception->Code != Net::kErrorWouldBlock)
            throw;
        delete exception;
        return 0;
    }
}

int32_t cHubSocket::ReceiveFrom(void* buffer, int32_t length, cAddress& from)
{
    std::lock_guard<std::recursive_mutex> hold(m_Hub.m_Lock);
    if (m_Inbox.empty())
        ThrowSocketError(Net::kErrorWouldBlock, this);
    cDatagramHub::tDatagram datagram = std::move(m_Inbox.front());
    m_Inbox.pop_front();
    // Another datagram waiting is reported after this receive, as a real socket does.
    if (!m_Inbox.empty())
        m_Event.Set();
    // Set before the refusal is thrown, so the caller of ReceiveFrom can still see which address
    // refused.
    from = datagram.From;
    if (datagram.Refusal)
        ThrowSocketError(Net::kErrorConnectionReset, this);
    // The datagram has already left the inbox, so whatever does not fit the buffer is lost: 100
    // bytes into a buffer of 60 lose 40.
    const int32_t count = std::min(length, int32_t(datagram.Bytes.size()));
    if (count > 0)
        std::memcpy(buffer, datagram.Bytes.data(), size_t(count));
    return count;
}

size_t cHubSocket::GetPendingCount()
{
    std::lock_guard<std::recursive_mutex> hold(m_Hub.m_Lock);
    return m_Inbox.size();
}

void cHubSocket::Close()
{
    // The mark makes a second call do nothing, as when the destructor follows an explicit Close.
    if (m_Bound)
    {
        m_Hub.Unbind(this);
        m_Bound = false;
    }
}

ISocket* cHubSocket::Accept(cAddress&)
{
    ThrowSocketError(10045, this);
}
} // namespace Network
