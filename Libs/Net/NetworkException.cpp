/*
 * Builds and throws the network exceptions, starts the network once, formats addresses and writes
 * reports. The throwing functions feed each other: the last error gives a number, the number a
 * name, and ThrowNetworkException puts the name in the message. ReportDroppedPacket makes a line
 * and a sender key and passes both to ReportLimited, which holds back repeats with a small table
 * shared by the threads under one lock.
 */
#include "Libs/Net/NetworkException.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Platform/System/Clock.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/Thread.h"

namespace Network
{
namespace
{
struct tErrorName
{
    int32_t code;
    const char* name;
};

// Searched from the front by number, so the order of the rows does not matter.
constexpr tErrorName kErrorNames[] = {
    {6, "WSA_INVALID_HANDLE"}, {8, "WSA_NOT_ENOUGH_MEMORY"}, {87, "WSA_INVALID_PARAMETER"},
    {10004, "WSAEINTR"}, {10009, "WSAEBADF"}, {10013, "WSAEACCES"}, {10014, "WSAEFAULT"},
    {10022, "WSAEINVAL"}, {10024, "WSAEMFILE"}, {10035, "WSAEWOULDBLOCK"}, {10036, "WSAEINPROGRESS"},
    {10037, "WSAEALREADY"}, {10038, "WSAENOTSOCK"}, {10039, "WSAEDESTADDRREQ"}, {10040, "WSAEMSGSIZE"},
    {10041, "WSAEPROTOTYPE"}, {10042, "WSAENOPROTOOPT"}, {10043, "WSAEPROTONOSUPPORT"},
    {10044, "WSAESOCKTNOSUPPORT"}, {10045, "WSAEOPNOTSUPP"}, {10046, "WSAEPFNOSUPPORT"},
    {10047, "WSAEAFNOSUPPORT"}, {10048, "WSAEADDRINUSE"}, {10049, "WSAEADDRNOTAVAIL"},
    {10050, "WSAENETDOWN"}, {10051, "WSAENETUNREACH"}, {10052, "WSAENETRESET"}, {10053, "WSAECONNABORTED"},
    {10054, "WSAECONNRESET"}, {10055, "WSAENOBUFS"}, {10056, "WSAEISCONN"}, {10057, "WSAENOTCONN"},
    {10058, "WSAESHUTDOWN"}, {10059, "WSAETOOMANYREFS"}, {10060, "WSAETIMEDOUT"}, {10061, "WSAECONNREFUSED"},
    {10062, "WSAELOOP"}, {10063, "WSAENAMETOOLONG"}, {10064, "WSAEHOSTDOWN"}, {10065, "WSAEHOSTUNREACH"},
    {10066, "WSAENOTEMPTY"}, {10067, "WSAEPROCLIM"}, {10068, "WSAEUSERS"}, {10069, "WSAEDQUOT"},
    {10070, "WSAESTALE"}, {10071, "WSAEREMOTE"}, {10091, "WSASYSNOTREADY"}, {10092, "WSAVERNOTSUPPORTED"},
    {10093, "WSANOTINITIALISED"}, {10101, "WSAEDISCON"}, {10102, "WSAENOMORE"}, {10103, "WSAECANCELLED"},
    {10104, "WSAEINVALIDPROCTABLE"}, {10105, "WSAEINVALIDPROVIDER"}, {10106, "WSAEPROVIDERFAILEDINIT"},
    {10107, "WSASYSCALLFAILURE"}, {10108, "WSASERVICE_NOT_FOUND"}, {10109, "WSATYPE_NOT_FOUND"},
    {10110, "WSA_E_NO_MORE"}, {10111, "WSA_E_CANCELLED"}, {10112, "WSAEREFUSED"}, {11001, "WSAHOST_NOT_FOUND"},
    {11002, "WSATRY_AGAIN"}, {11003, "WSANO_RECOVERY"},
};

constexpr const char* kVersionNotSupported = "Requested version not supported.\nYou may need an updated network driver";

// Set until the first start was tried.
std::atomic<bool> g_StartPending{true};

bool StartSystemNetwork(uint8_t& major, uint8_t& minor)
{
    // The sockets of this system need no start; it grants the version asked for.
    major = 2;
    // InitWinsockWith accepts exactly 2.0; any other value here would make the start throw.
    minor = 0;
    return true;
}
} // namespace

cNetworkException::~cNetworkException()
{
    // Matches the new char[] in ThrowNetworkException; for a cNetworkError it is null, which
    // delete[] allows.
    delete[] Message;
}

const char* GetSocketErrorName(int32_t code)
{
    for (const tErrorName& entry : kErrorNames)
    {
        if (entry.code == code)
            return entry.name;
    }
    return "Unknown error!!!";
}

void ThrowNetworkException(const char* text, int32_t code, ISocket* context)
{
    // The exception takes over the buffer, and whoever catches the exception deletes it. A long
    // text is cut to 1999 characters plus the terminator.
    char* message = new char[kMessageBufferSize];
    std::snprintf(message, kMessageBufferSize, "The following error occured: %s", text);
    throw new cNetworkException(code, context, message);
}

void ThrowSocketError(int32_t code, ISocket* context)
{
    ThrowNetworkException(GetSocketErrorName(code), code, context);
}

void ThrowLastSocketError(ISocket* context)
{
    // Read before any other socket call can replace the error number.
    ThrowSocketError(Platform::Net::LastError(), context);
}

void InitWinsockWith(tNetworkStart start)
{
    // Cleared before the attempt: the start is tried at most once, also when it fails.
    if (!g_StartPending.exchange(false))
        return;
    uint8_t major = 0;
    uint8_t minor = 0;
    // A failed start and a wrong version give the same message with code 0. A granted 2.2 is
    // refused as well, since the minor version must be 0.
    if (!start(major, minor) || major != 2 || minor != 0)
        ThrowNetworkException(kVersionNotSupported, 0, nullptr);
}

void InitWinsock()
{
    InitWinsockWith(&StartSystemNetwork);
}

void ResetWinsockStart()
{
    g_StartPending.store(true);
}

cString FormatIPv4(uint32_t address)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    cString text;
    text.Format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

cString FormatIPv4(const Platform::Net::SocketAddress& address)
{
    return FormatIPv4(address.Address);
}

cString FormatEndpoint(const Platform::Net::SocketAddress& address)
{
    cString text;
    // The temporary string lives until the end of this statement, so its text stays valid during
    // Format.
    text.Format("%s:%d", FormatIPv4(address).GetText(), int(Platform::Net::FromNetworkOrder16(address.Port)));
    return text;
}

void ReportDroppedPacket(const char* why, const Platform::Net::SocketAddress& from)
{
    // Written without allocating: the sockets' threads report here.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&from.Address);
    char line[160];
    std::snprintf(line, sizeof line, "Network: dropped %s from %d.%d.%d.%d:%d\n", why, bytes[0], bytes[1], bytes[2],
                  bytes[3], int(Platform::Net::FromNetworkOrder16(from.Port)));
    // The address fills bits 0 to 31 and the port bits 32 to 47, so two ports of one address are
    // limited separately.
    ReportLimited(uint64_t(from.Address) | uint64_t(from.Port) << 32, line);
}

namespace
{
// What is remembered of one key: the tick of its last written line and how many reports were held
// since. Used tells a free slot from a key that is 0.
struct tReportSlot
{
    uint64_t Key = 0;
    uint32_t LastLine = 0;
    uint32_t Held = 0;
    bool Used = false;
};

// A flood from many senders takes over the slot silent longest: a few keys more cost a line each.
constexpr size_t kReportSlots = 64;
tReportSlot g_ReportSlots[kReportSlots];
Platform::RecursiveMutex g_ReportLock;
} // namespace

void ReportLimited(uint64_t key, const char* line)
{
    const uint32_t now = Platform::ReadTickMs();
    uint32_t held = 0;
    {
        // The lock covers the table only; the output is written after it is released, so other
        // threads do not wait for it.
        Platform::RecursiveMutexLock hold(g_ReportLock);
        tReportSlot* slot = nullptr;
        for (tReportSlot& candidate : g_ReportSlots)
            if (candidate.Used && candidate.Key == key)
                slot = &candidate;
        // Unsigned subtraction, so a wrapping tick counter does no harm. After a line at 5000, a
        // report at 5999 is held and one at 6000 is written. Held reports leave LastLine alone, so
        // a steady flood still gets its lines.
        if (slot != nullptr && now - slot->LastLine < kReportIntervalMs)
        {
            ++slot->Held;
            return;
        }
        if (slot == nullptr)
        {
            slot = &g_ReportSlots[0];
            // The first free slot wins; in a full table it is the one with the oldest line. The
            // key pushed out loses its count of held reports.
            for (tReportSlot& candidate : g_ReportSlots)
            {
                if (!candidate.Used)
                {
                    slot = &candidate;
                    break;
                }
                if (now - candidate.LastLine > now - slot->LastLine)
                    slot = &candidate;
            }
            *slot = tReportSlot{key, now, 0, true};
        }
        // Zero for a new slot, so a key's first line goes out unchanged.
        held = slot->Held;
        slot->Held = 0;
        slot->LastLine = now;
    }
    if (held == 0)
    {
        Platform::DebugOutput(line);
        return;
    }
    // The count goes on the line, before its end.
    int length = int(std::strlen(line));
    if (length > 0 && line[length - 1] == '\n')
        --length;
    char text[320];
    // The precision stops the copy before the line's own end, and the format adds a new one: with
    // 3 held, "x\n" becomes "x (and 3 more from this sender in the last second)\n".
    std::snprintf(text, sizeof text, "%.*s (and %u more from this sender in the last second)\n", length, line,
                  unsigned(held));
    Platform::DebugOutput(text);
}
} // namespace Network
