// One socket of the network layer behind the abstract ISocket, so that the socket threads serve real
// sockets (cSocket, over Platform/Net) and the in-memory datagrams of the tests (DatagramHub.h) alike.
// Failures throw cNetworkException pointers with the socket as context, except sends, which answer 0
// bytes for any error (the caller keeps the packet and tries again), and Receive, for which "would
// block" is 0 bytes. A socket belongs to the thread that made it; sends may come from its owner too.
// Closing is explicit (Close); the destructor frees the object only.
#pragma once

#include <cstdint>

#include "Platform/Net/Sockets.h"

namespace Network
{
using cAddress = Platform::Net::SocketAddress;

// The network events a socket thread asks for: read, write, accept, connect and close.
constexpr uint32_t kSelectedEvents = 0x3B;
constexpr int32_t kSocketBufferSize = 262144;
constexpr int32_t kListenBacklog = 5;

class ISocket
{
public:
    virtual int32_t Send(const void* bytes, int32_t length) = 0;
    virtual int32_t SendTo(const void* bytes, int32_t length, const cAddress& to) = 0;
    // 1 stream, 2 datagram.
    virtual void Create(int32_t type) = 0;
    virtual void Bind(const cAddress& address) = 0;
    // The event the socket's network events set; owned by the socket.
    virtual Platform::Net::NetEvent* SelectEvents() = 0;
    virtual void Listen() = 0;
    virtual void Connect(const cAddress& address) = 0;
    // The network event bits since the last call; the first error of read, write, connect, accept throws.
    virtual uint32_t EnumEvents() = 0;
    virtual int32_t Receive(void* buffer, int32_t length) = 0;
    // Every error throws; a port-unreachable report (10054) has from set to the closed address first.
    virtual int32_t ReceiveFrom(void* buffer, int32_t length, cAddress& from) = 0;
    virtual void Close() = 0;
    virtual ISocket* Accept(cAddress& from) = 0;
    virtual void GetPeerName(cAddress& address) = 0;
    virtual void GetSockName(cAddress& address) = 0;
    virtual void EnableBroadcast() = 0;
    virtual ~ISocket() = default;

    // The Winsock number of the last failed send (0 after a send that went out): a datagram that
    // fails for any reason but a full buffer is not worth keeping.
    virtual int32_t GetSendError() const = 0;
    // Ends a connection from any thread; its close event follows on the socket's own thread.
    virtual void Shutdown() = 0;
};

// Makes the sockets of a socket thread.
class ISocketFactory
{
public:
    virtual ~ISocketFactory() = default;
    virtual ISocket* MakeSocket() = 0;
};

class cSocket final : public ISocket
{
public:
    cSocket() = default;
    ~cSocket() override;

    int32_t Send(const void* bytes, int32_t length) override;
    int32_t SendTo(const void* bytes, int32_t length, const cAddress& to) override;
    void Create(int32_t type) override;
    void Bind(const cAddress& address) override;
    Platform::Net::NetEvent* SelectEvents() override;
    void Listen() override;
    void Connect(const cAddress& address) override;
    uint32_t EnumEvents() override;
    int32_t Receive(void* buffer, int32_t length) override;
    int32_t ReceiveFrom(void* buffer, int32_t length, cAddress& from) override;
    void Close() override;
    ISocket* Accept(cAddress& from) override;
    void GetPeerName(cAddress& address) override;
    void GetSockName(cAddress& address) override;
    void EnableBroadcast() override;
    int32_t GetSendError() const override { return m_SendError; }
    void Shutdown() override;

    // For the tests of the options a new socket gets.
    Platform::Net::Socket* GetPlatformSocket() const { return m_Socket; }

private:
    explicit cSocket(Platform::Net::Socket* accepted) : m_Socket(accepted) {}
    Platform::Net::Socket& Use();

    Platform::Net::Socket* m_Socket = nullptr;
    Platform::Net::NetEvent* m_Event = nullptr;
    int32_t m_SendError = 0;
};
} // namespace Network
