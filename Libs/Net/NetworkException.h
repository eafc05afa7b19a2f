// How socket failures travel: as pointers to cNetworkException objects made with new, caught and
// deleted by the socket thread or by the callers of its public operations. The code is the Winsock
// error number (0 where none applies) and the message "The following error occured: <name>" with the
// number's name from one table ("Unknown error!!!" outside it). cNetworkError, a kind of it with all
// fields empty, tells the caller of a thread's Start that the thread could not start. Neither is a
// kind of the file and parser exceptions.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Platform/Net/Sockets.h"

namespace Network
{
class ISocket;

class cNetworkException
{
public:
    // Takes the message buffer (null allowed); deleting the exception frees it.
    cNetworkException(int32_t code, ISocket* context, char* message) : Code(code), Context(context), Message(message) {}
    virtual ~cNetworkException();
    cNetworkException(const cNetworkException&) = delete;
    cNetworkException& operator=(const cNetworkException&) = delete;

    int32_t Code;
    ISocket* Context;
    char* Message; // kMessageBufferSize bytes, or null
};

class cNetworkError : public cNetworkException
{
public:
    cNetworkError() : cNetworkException(0, nullptr, nullptr) {}
};

constexpr int32_t kMessageBufferSize = 2000;

// The name of a Winsock error number, "Unknown error!!!" for a number outside the table.
const char* GetSocketErrorName(int32_t code);
[[noreturn]] void ThrowNetworkException(const char* text, int32_t code, ISocket* context);
[[noreturn]] void ThrowSocketError(int32_t code, ISocket* context);
[[noreturn]] void ThrowLastSocketError(ISocket* context);

// Starts the network once per process: later calls do nothing, also after a failed start, which
// throws "Requested version not supported.\nYou may need an updated network driver".
void InitWinsock();
// The start with a stand-in for the system's (granted version as major and minor byte; false when
// the start failed), and a fresh once-flag: for the tests of the start's failures.
using tNetworkStart = bool (*)(uint8_t& major, uint8_t& minor);
void InitWinsockWith(tNetworkStart start);
void ResetWinsockStart();

// "%d.%d.%d.%d", the address's bytes in memory order.
cString FormatIPv4(uint32_t address);
cString FormatIPv4(const Platform::Net::SocketAddress& address);
// "a.b.c.d:port", for reports.
cString FormatEndpoint(const Platform::Net::SocketAddress& address);

// A packet or datagram that was refused, with its sender, on the debugger output (any thread).
void ReportDroppedPacket(const char* why, const Platform::Net::SocketAddress& from);

// A report a sender can repeat at will (a flood): at most one line a second per key on the debugger
// output, the next one telling how many were held back meanwhile; any thread, without allocating.
// Keys name a sender: an address and port, a client id.
void ReportLimited(uint64_t key, const char* line);
constexpr uint32_t kReportIntervalMs = 1000;
} // namespace Network
