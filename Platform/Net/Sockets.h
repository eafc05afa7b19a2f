// IPv4 sockets as the network layer uses them: opened, bound, connected, read and written, each
// failure given as its Winsock error number (10035 would block, 10054 reset or port unreachable, 10048
// address in use, ...). A socket may be tied to a NetEvent: the event is then set when one of the chosen
// network events happens, each event being reported once and armed again as Winsock does (read after
// every receive, accept after every accept, write once when the socket can first send and then only
// after a send that would have blocked or was cut short, connect and close once). WaitForNetEvents
// waits on many events, with a time limit. A socket and its event belong to one thread; Send and Set
// may come from others.
// Addresses are the 16-byte IPv4 form: family 2, port and address in network byte order, 8 zero bytes.
#pragma once

#include <atomic>
#include <cstdint>

namespace Platform::Net
{
struct SocketAddress
{
    uint16_t Family = 0;
    uint16_t Port = 0;    // network byte order
    uint32_t Address = 0; // network byte order: the first byte in memory is the first of the dotted text
    uint8_t Zero[8] = {};
};
static_assert(sizeof(SocketAddress) == 16, "the address is exchanged in its 16-byte form");

constexpr uint16_t kFamilyIPv4 = 2;
constexpr int32_t kStream = 1;
constexpr int32_t kDatagram = 2;

// Host order to network order and back, for ports.
uint16_t ToNetworkOrder16(uint16_t value);
uint16_t FromNetworkOrder16(uint16_t value);
// An address from its four parts, 127.0.0.1 being (127, 0, 0, 1).
uint32_t MakeIPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
SocketAddress MakeAddress(uint32_t address, uint16_t portInNetworkOrder);

// The Winsock numbers the layer reports.
constexpr int32_t kErrorInterrupted = 10004;
constexpr int32_t kErrorInvalidArgument = 10022;
constexpr int32_t kErrorWouldBlock = 10035;
constexpr int32_t kErrorMessageSize = 10040;
constexpr int32_t kErrorAddressInUse = 10048;
constexpr int32_t kErrorAddressNotAvailable = 10049;
constexpr int32_t kErrorConnectionReset = 10054;
constexpr int32_t kErrorNotConnected = 10057;
constexpr int32_t kErrorConnectionRefused = 10061;
constexpr int32_t kErrorSystemCall = 10107;

// The Winsock number of a system error; a refused datagram counts as a reset, as Winsock reports it.
int32_t MapSystemError(int systemError, bool datagram);

// Network event bits and the index of each one's error code.
constexpr uint32_t kEventRead = 0x01;
constexpr uint32_t kEventWrite = 0x02;
constexpr uint32_t kEventOutOfBand = 0x04;
constexpr uint32_t kEventAccept = 0x08;
constexpr uint32_t kEventConnect = 0x10;
constexpr uint32_t kEventClose = 0x20;
constexpr int kEventReadBit = 0;
constexpr int kEventWriteBit = 1;
constexpr int kEventAcceptBit = 3;
constexpr int kEventConnectBit = 4;
constexpr int kEventCloseBit = 5;

struct NetworkEvents
{
    uint32_t Bits = 0;
    int32_t Errors[6] = {};
};

class Socket;

// An event that a thread waits on: set by hand (Set) or by the network events of the socket tied to it.
class NetEvent
{
  public:
    NetEvent();
    ~NetEvent();
    NetEvent(const NetEvent&) = delete;
    NetEvent& operator=(const NetEvent&) = delete;

    // False when the system gave no wake-up handle; such an event is never waited on.
    bool IsValid() const { return WakeHandle >= 0; }
    void Set();
    void Reset();
    // Set by hand, or network events recorded and not yet taken.
    bool IsSignalled() const;

  private:
    friend class Socket;
    friend int WaitForNetEvents(NetEvent* const* events, int count, uint32_t ms);
    void Wake();
    void Record(uint32_t bit, int index, int32_t error);

    int WakeHandle = -1;
    std::atomic<bool> SetByHand{false};
    std::atomic<uint32_t> Recorded{0};
    int32_t Errors[6] = {};
    std::atomic<Socket*> Selected{nullptr};
};

constexpr int kWaitTimedOut = -1;
constexpr int kWaitFailed = -2;
// The index of the first signalled event (socket events found while waiting are recorded first),
// waiting up to ms (0xFFFFFFFF: no limit); kWaitTimedOut, or kWaitFailed with the system's error
// left for LastError.
int WaitForNetEvents(NetEvent* const* events, int count, uint32_t ms);

class Socket
{
  public:
    // A new socket of the type (kStream, kDatagram); null with the error when the system refuses.
    static Socket* Open(int32_t type, int32_t& error);
    // Closes the handle if Close did not.
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int32_t GetType() const { return Type; }
    // Every call answers 0 or the Winsock error number.
    int32_t SetBufferSizes(int32_t bytes);
    int32_t GetBufferSizes(int32_t& receive, int32_t& send) const;
    int32_t SetNoDelay();
    bool HasNoDelay() const;
    int32_t EnableBroadcast();
    int32_t Bind(const SocketAddress& address);
    int32_t Listen(int32_t backlog);
    // kErrorWouldBlock while a selected socket's connection is still being made.
    int32_t Connect(const SocketAddress& address);
    // Ties the socket to the event for the chosen bits and makes it non-blocking.
    int32_t Select(NetEvent* event, uint32_t bits);
    // The events recorded since the last call, with their error codes; the event is reset.
    int32_t EnumEvents(NetEvent* event, NetworkEvents& events);
    int32_t Send(const void* bytes, int32_t length, int32_t& sent);
    int32_t SendTo(const void* bytes, int32_t length, const SocketAddress& to, int32_t& sent);
    int32_t Receive(void* buffer, int32_t length, int32_t& received);
    // A port-unreachable report gives kErrorConnectionReset with from holding the closed address and port.
    int32_t ReceiveFrom(void* buffer, int32_t length, SocketAddress& from, int32_t& received);
    // The new connection, or null with the error.
    Socket* Accept(SocketAddress& from, int32_t& error);
    // Ends both directions; the connection's close event follows.
    void Shutdown();
    void Close();
    int32_t GetPeerName(SocketAddress& address) const;
    int32_t GetSockName(SocketAddress& address) const;

  private:
    friend class NetEvent;
    friend int WaitForNetEvents(NetEvent* const* events, int count, uint32_t ms);
    enum class eRole : uint8_t { Unconnected, Listening, Connecting, Connected, Finished };

    Socket(int handle, int32_t type, eRole role);
    void Arm(uint32_t bit);
    // Poll interest while waiting, and what the poll found.
    short GetInterest() const;
    void TakeReadiness(short found, NetEvent& event);

    int Handle = -1;
    int32_t Type = kStream;
    std::atomic<eRole> Role{eRole::Unconnected};
    std::atomic<uint32_t> Armed{0};
    uint32_t Chosen = 0;
    std::atomic<NetEvent*> Event{nullptr};
};

// The dotted IPv4 text as an address; false for anything else.
bool ParseIPv4(const char* text, uint32_t& address);

struct InterfaceAddress
{
    uint32_t Address = 0; // network byte order
    bool Up = false;
    bool Loopback = false;
    bool PointToPoint = false;
};
// The IPv4 addresses of the machine's interfaces, in the system's order, at most room of them;
// the count written, or -1 when the system cannot list them.
int ListInterfaceAddresses(InterfaceAddress* out, int room);

// The error of the last failing system call of this thread, as a Winsock number.
int32_t LastError();
} // namespace Platform::Net
