/*
 * Runs IPv4 sockets on the Linux calls and rebuilds one-shot network events on top of poll. A
 * socket carries a role, which says what readiness means for it, and a set of armed bits, which
 * says what may still be reported. WaitForNetEvents polls by role and armed bits, hands what it
 * finds to the socket, and the socket clears the bit and records it in its event. EnumEvents then
 * takes the recorded bits, and the next receive, accept or blocked send arms its bit again.
 * Failures pass through one error mapping into a per-thread last error.
 */
#include "Platform/Net/Sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/errqueue.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Platform::Net
{
namespace
{
// Success does not clear this value, so it means something only right after a call that failed on
// the same thread.
thread_local int32_t t_LastError = 0;

// The system error comes in as an argument, so a caller can save errno before other calls change
// it.
int32_t Fail(int systemError, bool datagram)
{
    t_LastError = MapSystemError(systemError, datagram);
    return t_LastError;
}

// Port and address are already in network byte order on both sides, so they are copied without
// conversion.
sockaddr_in ToSystem(const SocketAddress& address)
{
    sockaddr_in system{};
    system.sin_family = AF_INET;
    system.sin_port = address.Port;
    system.sin_addr.s_addr = address.Address;
    return system;
}

SocketAddress FromSystem(const sockaddr_in& system)
{
    SocketAddress address;
    address.Family = kFamilyIPv4;
    address.Port = system.sin_port;
    address.Address = system.sin_addr.s_addr;
    return address;
}

// Reading SO_ERROR also clears it, so a pending error can be fetched this way once. The result
// goes to the caller and not to the thread's last error.
int32_t ReadSocketError(int handle, bool datagram)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return MapSystemError(errno, datagram);
    return error == 0 ? 0 : MapSystemError(error, datagram);
}

// The address a refused datagram was sent to, from the socket's error queue; false when none is queued.
bool TakeRefusedAddress(int handle, SocketAddress& from)
{
    sockaddr_in offender{};
    char control[256];
    char data[1];
    // One byte is enough: the returned payload is not wanted, and the system cuts off what does
    // not fit.
    iovec part{data, sizeof data};
    msghdr message{};
    message.msg_name = &offender;
    message.msg_namelen = sizeof offender;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // Each successful read removes one report from the queue. For such a report the system fills
    // the name with the destination of the original datagram, not with a sender.
    if (recvmsg(handle, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
        return false;
    from = FromSystem(offender);
    return true;
}
} // namespace

uint16_t ToNetworkOrder16(uint16_t value)
{
    return htons(value);
}

uint16_t FromNetworkOrder16(uint16_t value)
{
    return ntohs(value);
}

uint32_t MakeIPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

SocketAddress MakeAddress(uint32_t address, uint16_t portInNetworkOrder)
{
    SocketAddress made;
    made.Family = kFamilyIPv4;
    made.Port = portInNetworkOrder;
    made.Address = address;
    return made;
}

int32_t MapSystemError(int systemError, bool datagram)
{
    switch (systemError)
    {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: case ENFILE: return 10024;
    // A connection still being made and a full or empty buffer share one code, which is what
    // Connect, Send and ReceiveFrom compare against.
    case EAGAIN: case EINPROGRESS: return kErrorWouldBlock;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return kErrorMessageSize;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return kErrorAddressInUse;
    case EADDRNOTAVAIL: return kErrorAddressNotAvailable;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: case EPIPE: return kErrorConnectionReset;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return kErrorNotConnected;
    case ESHUTDOWN: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    // The same system error splits by socket type: 10054 for a datagram, 10061 for a stream whose
    // connection was turned down.
    case ECONNREFUSED: return datagram ? kErrorConnectionReset : kErrorConnectionRefused;
    case ELOOP: return 10062;
    case ENAMETOOLONG: return 10063;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOTEMPTY: return 10066;
    case EUSERS: return 10068;
    case EDQUOT: return 10069;
    case ESTALE: return 10070;
    case EREMOTE: return 10071;
    case ENOMEM: return 8;
    default: return kErrorSystemCall;
    }
}

int32_t LastError()
{
    return t_LastError;
}

// The handle is non-blocking, so neither draining it in the wait nor writing to it in Wake can
// stall a thread.
NetEvent::NetEvent() : WakeHandle(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

// Clears the socket's pointer back to this event, so a socket that outlives its event does not
// reach into freed memory. Socket::Close does the same from the other side, so either may go
// first.
NetEvent::~NetEvent()
{
    if (Socket* socket = Selected.load())
        socket->Event.store(nullptr);
    if (WakeHandle >= 0)
        close(WakeHandle);
}

// The flag is stored before the wake-up is written. A waiter that drains the handle looks at the
// flags afterwards, so it cannot consume the wake-up and miss the flag.
void NetEvent::Set()
{
    SetByHand.store(true);
    Wake();
}

// Clears only the mark set by hand. Recorded network events stay until EnumEvents takes them, so
// the event can still be signalled after this.
void NetEvent::Reset()
{
    SetByHand.store(false);
}

bool NetEvent::IsSignalled() const
{
    return SetByHand.load() || Recorded.load() != 0;
}

void NetEvent::Wake()
{
    const uint64_t one = 1;
    if (WakeHandle >= 0)
    {
        // The result is ignored because a write refused by a full counter leaves the handle
        // readable, which wakes the waiter just as well.
        [[maybe_unused]] const ssize_t written = write(WakeHandle, &one, sizeof one);
    }
}

// The error is stored before the bit is published, so whoever sees the bit finds its error in
// place. The index must be the bit's position, since EnumEvents pairs them by shifting.
void NetEvent::Record(uint32_t bit, int index, int32_t error)
{
    Errors[index] = error;
    Recorded.fetch_or(bit);
}

Socket::Socket(int handle, int32_t type, eRole role) : Handle(handle), Type(type), Role(role) {}

Socket::~Socket()
{
    Close();
}

Socket* Socket::Open(int32_t type, int32_t& error)
{
    const bool datagram = type == kDatagram;
    const int handle = socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (handle < 0)
    {
        error = Fail(errno, datagram);
        return nullptr;
    }
    if (datagram)
    {
        // Port-unreachable reports reach an unconnected datagram socket only with this option.
        const int on = 1;
        setsockopt(handle, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    }
    error = 0;
    // A datagram socket needs no connection, so it starts as Connected and can be polled for
    // reading and writing at once. The caller owns the returned object.
    return new Socket(handle, type, datagram ? eRole::Connected : eRole::Unconnected);
}

// The receive size is set first. If the send size is then refused, the new receive size stays in
// force.
int32_t Socket::SetBufferSizes(int32_t bytes)
{
    const int value = bytes;
    if (setsockopt(Handle, SOL_SOCKET, SO_RCVBUF, &value, sizeof value) != 0 ||
        setsockopt(Handle, SOL_SOCKET, SO_SNDBUF, &value, sizeof value) != 0)
        return Fail(errno, Type == kDatagram);
    return 0;
}

// The halving undoes the system's doubling: a request for 65536 that was granted is held as 131072
// and given back as 65536.
int32_t Socket::GetBufferSizes(int32_t& receive, int32_t& send) const
{
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(Handle, SOL_SOCKET, SO_RCVBUF, &value, &length) != 0)
        return Fail(errno, Type == kDatagram);
    // The system reports twice what was asked for: it counts its own bookkeeping in.
    receive = value / 2;
    // The length is both input and output of getsockopt, so it is set again before the second
    // call.
    length = sizeof value;
    if (getsockopt(Handle, SOL_SOCKET, SO_SNDBUF, &value, &length) != 0)
        return Fail(errno, Type == kDatagram);
    send = value / 2;
    return 0;
}

int32_t Socket::SetNoDelay()
{
    const int on = 1;
    if (setsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        return Fail(errno, false);
    return 0;
}

// A failed query counts as false and leaves the last error alone.
bool Socket::HasNoDelay() const
{
    int value = 0;
    socklen_t length = sizeof value;
    return getsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &value, &length) == 0 && value != 0;
}

int32_t Socket::EnableBroadcast()
{
    const int on = 1;
    if (setsockopt(Handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        return Fail(errno, Type == kDatagram);
    return 0;
}

// Port 0 lets the system choose a port, which GetSockName then tells.
int32_t Socket::Bind(const SocketAddress& address)
{
    const sockaddr_in system = ToSystem(address);
    if (bind(Handle, reinterpret_cast<const sockaddr*>(&system), sizeof system) != 0)
        return Fail(errno, Type == kDatagram);
    return 0;
}

int32_t Socket::Listen(int32_t backlog)
{
    if (listen(Handle, backlog) != 0)
        return Fail(errno, false);
    // From here on readable means that a connection waits, so the poll interest follows the accept
    // bit instead of the read bit.
    Role.store(eRole::Listening);
    return 0;
}

int32_t Socket::Connect(const SocketAddress& address)
{
    const sockaddr_in system = ToSystem(address);
    const bool datagram = Type == kDatagram;
    if (!datagram)
        Role.store(eRole::Connecting);
    // For a stream, would-block leaves the role at Connecting and the wait settles it later.
    // Another failure makes it Finished, which keeps the socket out of polling. A datagram connect
    // only fixes the peer, so its role does not change.
    if (connect(Handle, reinterpret_cast<const sockaddr*>(&system), sizeof system) != 0)
    {
        const int32_t error = Fail(errno, datagram);
        if (error != kErrorWouldBlock && !datagram)
            Role.store(eRole::Finished);
        return error;
    }
    // A connection made at once still reports its connect event, as a pending one would.
    if (!datagram && Event.load() == nullptr)
        Role.store(eRole::Connected);
    return 0;
}

// The event must not be null. The socket stays non-blocking from here on, whatever bits are
// chosen.
int32_t Socket::Select(NetEvent* event, uint32_t bits)
{
    const int flags = fcntl(Handle, F_GETFL);
    if (flags < 0 || fcntl(Handle, F_SETFL, flags | O_NONBLOCK) != 0)
        return Fail(errno, Type == kDatagram);
    Chosen = bits;
    // Connect is left out because the Connecting role reports it, not an armed bit. Choosing 0x3B
    // therefore arms 0x2B: read, write, accept and close.
    Armed.store(bits & (kEventRead | kEventWrite | kEventAccept | kEventClose));
    Event.store(event);
    event->Selected.store(this);
    // A wait already in progress polls a list built before this call; the wake-up makes it build a
    // new one with this socket in it.
    event->Wake();
    return 0;
}

// Only the event the socket is tied to at present is accepted; another one, or null, gives 10022
// and leaves the output as it was.
int32_t Socket::EnumEvents(NetEvent* event, NetworkEvents& events)
{
    if (event == nullptr || event != Event.load())
    {
        t_LastError = kErrorInvalidArgument;
        return t_LastError;
    }
    // Taking and clearing is one atomic step, so a bit recorded just afterwards is kept for the
    // next call. With bits 0x21, errors 0 and 5 are copied and the other four read as 0.
    events.Bits = event->Recorded.exchange(0);
    for (int i = 0; i < 6; ++i)
        events.Errors[i] = (events.Bits & (1u << i)) != 0 ? event->Errors[i] : 0;
    event->SetByHand.store(false);
    return 0;
}

// Does nothing for a bit that was not chosen or is armed already. fetch_or gives the earlier
// value, so only the call that really turns the bit on wakes the waiter. The wake-up matters when
// Send runs on another thread: the poll in progress was not asking for that bit yet.
void Socket::Arm(uint32_t bit)
{
    if ((Chosen & bit) != 0 && (Armed.fetch_or(bit) & bit) == 0)
    {
        if (NetEvent* event = Event.load())
            event->Wake();
    }
}

int32_t Socket::Send(const void* bytes, int32_t length, int32_t& sent)
{
    sent = 0;
    // MSG_NOSIGNAL turns writing to a closed connection into an error, reported as 10054, instead
    // of a signal that would end the process by default.
    const ssize_t result = send(Handle, bytes, size_t(length), MSG_NOSIGNAL);
    if (result < 0)
    {
        const int32_t error = Fail(errno, Type == kDatagram);
        if (error == kErrorWouldBlock)
            Arm(kEventWrite);
        return error;
    }
    // A short send is still a success: with room for 600 of 1000 bytes, sent is 600 and the answer
    // 0. The caller keeps the other 400 for the write event.
    sent = int32_t(result);
    // A send cut short filled the buffer as one that would block does: the rest waits for room.
    if (sent < length)
        Arm(kEventWrite);
    return 0;
}

int32_t Socket::SendTo(const void* bytes, int32_t length, const SocketAddress& to, int32_t& sent)
{
    sent = 0;
    const sockaddr_in system = ToSystem(to);
    const auto attempt = [&] {
        return sendto(Handle, bytes, size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&system),
                      sizeof system);
    };
    ssize_t result = attempt();
    // A datagram socket's send answers a port-unreachable report that came for some earlier datagram
    // (perhaps to another peer); the report stays queued for the receive, and the send is made again.
    if (result < 0 && errno == ECONNREFUSED && Type == kDatagram)
        result = attempt();
    // Only would-block arms write here. A datagram goes out whole or not at all, so there is no
    // short send to check for.
    if (result < 0)
    {
        const int32_t error = Fail(errno, Type == kDatagram);
        if (error == kErrorWouldBlock)
            Arm(kEventWrite);
        return error;
    }
    sent = int32_t(result);
    return 0;
}

// On a stream, an answer of 0 with received at 0 for a non-zero length means that the peer has
// finished sending.
int32_t Socket::Receive(void* buffer, int32_t length, int32_t& received)
{
    received = 0;
    const ssize_t result = recv(Handle, buffer, size_t(length), 0);
    Arm(kEventRead);
    if (result < 0)
        return Fail(errno, Type == kDatagram);
    received = int32_t(result);
    return 0;
}

int32_t Socket::ReceiveFrom(void* buffer, int32_t length, SocketAddress& from, int32_t& received)
{
    received = 0;
    sockaddr_in system{};
    socklen_t size = sizeof system;
    const ssize_t result = recvfrom(Handle, buffer, size_t(length), 0, reinterpret_cast<sockaddr*>(&system), &size);
    // Saved before Arm, whose wake-up is itself a system call and may change errno.
    const int systemError = errno;
    Arm(kEventRead);
    if (result < 0)
    {
        // Both branches below take the report off the error queue, which gives the caller the
        // refused address. They also keep it from showing up as an error in later polls.
        int32_t error = Fail(systemError, Type == kDatagram);
        // A report whose error a send has taken already is still queued with its address.
        if (error == kErrorWouldBlock && Type == kDatagram && TakeRefusedAddress(Handle, from))
            error = t_LastError = kErrorConnectionReset;
        else if (error == kErrorConnectionReset)
            TakeRefusedAddress(Handle, from);
        return error;
    }
    from = FromSystem(system);
    received = int32_t(result);
    return 0;
}

// Accept is armed again whether or not a connection came, so others still in the queue are
// reported by the next wait. The new socket has no event and is blocking until Select is called on
// it. The caller owns it.
Socket* Socket::Accept(SocketAddress& from, int32_t& error)
{
    sockaddr_in system{};
    socklen_t size = sizeof system;
    const int handle = accept4(Handle, reinterpret_cast<sockaddr*>(&system), &size, SOCK_CLOEXEC);
    const int systemError = errno;
    Arm(kEventAccept);
    if (handle < 0)
    {
        error = Fail(systemError, false);
        return nullptr;
    }
    from = FromSystem(system);
    error = 0;
    return new Socket(handle, kStream, eRole::Connected);
}

// The handle and role are kept, so the wait can still see the hang-up and report the close.
void Socket::Shutdown()
{
    if (Handle >= 0)
        shutdown(Handle, SHUT_RDWR);
}

// The event is untied first, so that it no longer points at a socket without a handle. Setting the
// handle to -1 makes a second call harmless, as when the destructor follows an explicit Close.
void Socket::Close()
{
    if (NetEvent* event = Event.exchange(nullptr))
        event->Selected.store(nullptr);
    Role.store(eRole::Finished);
    if (Handle >= 0)
        close(Handle);
    Handle = -1;
}

int32_t Socket::GetPeerName(SocketAddress& address) const
{
    sockaddr_in system{};
    socklen_t size = sizeof system;
    if (getpeername(Handle, reinterpret_cast<sockaddr*>(&system), &size) != 0)
        return Fail(errno, Type == kDatagram);
    address = FromSystem(system);
    return 0;
}

int32_t Socket::GetSockName(SocketAddress& address) const
{
    sockaddr_in system{};
    socklen_t size = sizeof system;
    if (getsockname(Handle, reinterpret_cast<sockaddr*>(&system), &size) != 0)
        return Fail(errno, Type == kDatagram);
    address = FromSystem(system);
    return 0;
}

// Zero means that there is nothing to wait for, and the caller then leaves the handle out of the
// poll. A datagram socket armed for read and write gives POLLIN and POLLOUT; once its read is
// reported, only POLLOUT is left.
short Socket::GetInterest() const
{
    const uint32_t armed = Armed.load();
    short interest = 0;
    switch (Role.load())
    {
    case eRole::Connected:
        if ((armed & kEventRead) != 0)
            interest |= POLLIN;
        if ((armed & kEventWrite) != 0)
            interest |= POLLOUT;
        if (Type == kStream && (armed & kEventClose) != 0)
            interest |= POLLRDHUP;
        break;
    case eRole::Listening:
        if ((armed & kEventAccept) != 0)
            interest |= POLLIN;
        break;
    // Asked for regardless of the armed bits, since the role has to move on even when no connect
    // event was chosen. A socket turns writable when its connection succeeds and also when it
    // fails.
    case eRole::Connecting:
        interest |= POLLOUT;
        break;
    default:
        break;
    }
    return interest;
}

// Turns poll results into recorded events. fetch_and gives the bits as they were before clearing,
// so an event is recorded only if it was still armed, and clearing it is what makes the report
// happen once.
void Socket::TakeReadiness(short found, NetEvent& event)
{
    const bool datagram = Type == kDatagram;
    switch (Role.load())
    {
    case eRole::Connected:
        if ((found & POLLIN) != 0 && (Armed.fetch_and(~kEventRead) & kEventRead) != 0)
            event.Record(kEventRead, kEventReadBit, 0);
        // Poll reports POLLERR without being asked, so the read bit may already be clear here; the
        // event is recorded either way.
        if (datagram && (found & POLLERR) != 0)
        {
            // A port-unreachable report: the next receive gives it.
            Armed.fetch_and(~kEventRead);
            event.Record(kEventRead, kEventReadBit, 0);
        }
        if ((found & POLLOUT) != 0 && (Armed.fetch_and(~kEventWrite) & kEventWrite) != 0)
            event.Record(kEventWrite, kEventWriteBit, 0);
        if (!datagram && (found & (POLLRDHUP | POLLHUP | POLLERR)) != 0 &&
            (Armed.fetch_and(~kEventClose) & kEventClose) != 0)
        {
            // An orderly close carries error 0, a reset carries 10054.
            event.Record(kEventClose, kEventCloseBit, ReadSocketError(Handle, false));
            // Nothing more comes on a closed connection; keeping it out of the wait keeps the wait quiet.
            Role.store(eRole::Finished);
        }
        break;
    case eRole::Listening:
        if ((found & POLLIN) != 0 && (Armed.fetch_and(~kEventAccept) & kEventAccept) != 0)
            event.Record(kEventAccept, kEventAcceptBit, 0);
        break;
    case eRole::Connecting:
        if ((found & (POLLOUT | POLLERR | POLLHUP)) != 0)
        {
            // Writable alone does not tell success from failure; the pending error does. A refused
            // connection records connect with 10061 and ends as Finished. After a success the
            // write bit is still armed, so write is reported by a later wait.
            const int32_t error = ReadSocketError(Handle, false);
            Role.store(error == 0 ? eRole::Connected : eRole::Finished);
            if ((Chosen & kEventConnect) != 0)
                event.Record(kEventConnect, kEventConnectBit, error);
        }
        break;
    default:
        break;
    }
}

// Each pass looks for a signalled event, polls the wake-up handles and sockets, records what was
// found, and starts again. A wake-up that signals nothing, such as one from Arm or Select, only
// causes the poll list to be rebuilt.
int WaitForNetEvents(NetEvent* const* events, int count, uint32_t ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    // Kept per thread: a socket thread's steady waits allocate nothing.
    thread_local std::vector<pollfd> polled;
    // Gives the event index for each polled entry. Two events of which only the first has a socket
    // make three entries with owners 0, 0, 1.
    thread_local std::vector<int> owner;
    for (;;)
    {
        // Checked before polling, so an event that is already signalled is returned even with a
        // limit of 0, and the lowest index wins.
        for (int i = 0; i < count; ++i)
        {
            if (events[i]->IsSignalled())
                return i;
        }
        polled.clear();
        owner.clear();
        for (int i = 0; i < count; ++i)
        {
            polled.push_back(pollfd{events[i]->WakeHandle, POLLIN, 0});
            owner.push_back(i);
            if (Socket* socket = events[i]->Selected.load())
            {
                const short interest = socket->GetInterest();
                // A socket with nothing armed stays out: its pending error would end every wait at once.
                polled.push_back(pollfd{interest != 0 ? socket->Handle : -1, interest, 0});
                owner.push_back(i);
            }
        }
        int timeout = -1;
        if (ms != 0xFFFFFFFFu)
        {
            // Worked out anew on each pass, so wake-ups and interruptions do not stretch the
            // limit.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            timeout = left > 0 ? int(left) : 0;
        }
        const int ready = poll(polled.data(), nfds_t(polled.size()), timeout);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            Fail(errno, false);
            return kWaitFailed;
        }
        if (ready == 0)
            return kWaitTimedOut;
        // All results are handled before the events are checked again, so what one poll found for
        // several sockets is recorded together.
        for (size_t p = 0; p < polled.size(); ++p)
        {
            if (polled[p].revents == 0)
                continue;
            NetEvent& event = *events[owner[p]];
            if (polled[p].fd == event.WakeHandle)
            {
                // One read empties the counter however many wake-ups were written. Left full, it
                // would end each later poll at once. The signalled state is held in the flags, so
                // nothing is lost.
                uint64_t drained;
                [[maybe_unused]] const ssize_t read_ = read(event.WakeHandle, &drained, sizeof drained);
            }
            else if (Socket* socket = event.Selected.load())
                socket->TakeReadiness(polled[p].revents, event);
        }
    }
}

// The output is written only on success.
bool ParseIPv4(const char* text, uint32_t& address)
{
    in_addr parsed{};
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1)
        return false;
    address = parsed.s_addr;
    return true;
}

// An interface with several IPv4 addresses takes several places in the output, one for each
// address.
int ListInterfaceAddresses(InterfaceAddress* out, int room)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        Fail(errno, false);
        return -1;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < room; entry = entry->ifa_next)
    {
        // Entries may come without an address, so the pointer is tested before the family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        InterfaceAddress& found = out[count++];
        found.Address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        found.Up = (entry->ifa_flags & IFF_UP) != 0;
        found.Loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        found.PointToPoint = (entry->ifa_flags & IFF_POINTOPOINT) != 0;
    }
    freeifaddrs(list);
    return count;
}
} // namespace Platform::Net
