// The concrete socket threads. A hosted session listens through a server endpoint and a joined one
// talks through a client endpoint, each for datagrams (UDP, what the game uses) or a stream (TCP); the
// broadcast endpoint sends a host's announcement to the broadcast address on the finder port and the
// finder endpoint hears announcements there. Servers number their clients from 0 in admission order,
// never reusing a number, and deliver each packet with its client id; finders number senders by IPv4
// address alone from 1. Over UDP a client is admitted by its exact hello, the datagram 00 00; other
// datagrams of unknown senders are dropped. Nothing authenticates a peer beyond its address and port.
// SendPacket, GetPeerAddress, DropPeer and RemoveSender may be called by the owner from its thread.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Net/PacketThread.h"
#include "Platform/System/Mutex.h"

namespace Network
{
class cServerEndpoint : public cPacketThread
{
public:
    explicit cServerEndpoint(INetListener* owner) : cPacketThread(owner) {}
    ~cServerEndpoint() override;

    // Binds the port (network byte order; 0 lets the system choose) on the local address (network
    // byte order, 0 = any) and starts the thread; cNetworkError when the port cannot be had.
    void Open(uint16_t port, uint32_t localAddress = 0);
    void RefuseNewPeers() { m_Refusing.store(true); }
    void AdmitNewPeers() { m_Refusing.store(false); }
    // The bound address, with the port the system chose.
    cAddress GetLocalAddress();

    void OnPacket(const uint8_t* begin, const uint8_t* end, int32_t clientId) override;
    // Nothing is sent for an id that is not a peer; false then.
    virtual bool SendPacket(int32_t clientId, cPacketBuffer* buffer) = 0;
    virtual bool GetPeerAddress(int32_t clientId, cAddress& address);
    virtual void DropPeer(int32_t clientId) = 0;
    int32_t GetPeerCount();

protected:
    struct tPeer
    {
        int32_t ClientId = -1;
        ISocket* Socket = nullptr;
        cAddress Address;
        cPacketSplitter Splitter;
    };

    tPeer* FindPeerById(int32_t clientId);
    tPeer* FindPeerByAddress(const cAddress& address);
    tPeer* FindPeerBySocket(const ISocket* socket);
    // Enters a peer under the next client id and answers it.
    int32_t AdmitPeer(ISocket* socket, const cAddress& address);
    void RemovePeerRecord(int32_t clientId);

    cAddress m_BindAddress;
    ISocket* m_MainSocket = nullptr;
    std::atomic<bool> m_Refusing{false};
    Platform::Mutex m_PeerLock;
    std::vector<tPeer*> m_Peers;

private:
    int32_t m_NextClientId = 0;
};

class cUDPServerEndpoint final : public cServerEndpoint
{
public:
    explicit cUDPServerEndpoint(INetListener* owner) : cServerEndpoint(owner) {}
    ~cUDPServerEndpoint() override;

    int32_t GetSocketType() override { return Platform::Net::kDatagram; }
    void OnStart() override;
    void OnRead(Platform::Net::NetEvent* event, ISocket* socket) override;
    bool OnError(cNetworkException* exception, ISocket* context) override;
    bool SendPacket(int32_t clientId, cPacketBuffer* buffer) override;
    void DropPeer(int32_t clientId) override;
};

class cTCPServerEndpoint final : public cServerEndpoint
{
public:
    explicit cTCPServerEndpoint(INetListener* owner) : cServerEndpoint(owner) {}
    ~cTCPServerEndpoint() override;

    int32_t GetSocketType() override { return Platform::Net::kStream; }
    void OnStart() override;
    void OnAccept(Platform::Net::NetEvent* event, ISocket* socket) override;
    void OnRead(Platform::Net::NetEvent* event, ISocket* socket) override;
    void OnClose(Platform::Net::NetEvent* event, ISocket* socket) override;
    bool OnError(cNetworkException* exception, ISocket* context) override;
    bool SendPacket(int32_t clientId, cPacketBuffer* buffer) override;
    // Ends the connection; the peer is removed, and reported, when its close arrives.
    void DropPeer(int32_t clientId) override;

private:
    // Sockets of ended connections stay until the endpoint goes: the wait table still names them.
    std::vector<ISocket*> m_Ended;
};

class cClientEndpoint : public cPacketThread
{
public:
    explicit cClientEndpoint(INetListener* owner) : cPacketThread(owner) {}
    ~cClientEndpoint() override;

    // The server's dotted IPv4 text and port (network byte order); the client's own socket is bound
    // to the local address (network byte order, 0 = any). False, and no thread, for a text that is
    // no IPv4 address; cNetworkError when the thread cannot start.
    bool Connect(const char* addressText, uint16_t port, uint32_t localAddress = 0);
    void OnPacket(const uint8_t* begin, const uint8_t* end, int32_t clientId) override;
    virtual bool SendPacket(cPacketBuffer* buffer) = 0;
    cAddress GetLocalAddress();

protected:
    cAddress m_ServerAddress;
    cAddress m_LocalAddress;
    ISocket* m_Socket = nullptr;
    cPacketSplitter m_Splitter;
};

class cUDPClientEndpoint final : public cClientEndpoint
{
public:
    explicit cUDPClientEndpoint(INetListener* owner) : cClientEndpoint(owner) {}
    ~cUDPClientEndpoint() override;

    int32_t GetSocketType() override { return Platform::Net::kDatagram; }
    void OnStart() override;
    void OnRead(Platform::Net::NetEvent* event, ISocket* socket) override;
    bool OnError(cNetworkException* exception, ISocket* context) override;
    bool SendPacket(cPacketBuffer* buffer) override;
};

class cTCPClientEndpoint final : public cClientEndpoint
{
public:
    explicit cTCPClientEndpoint(INetListener* owner) : cClientEndpoint(owner) {}
    ~cTCPClientEndpoint() override;

    int32_t GetSocketType() override { return Platform::Net::kStream; }
    void OnStart() override;
    void OnRead(Platform::Net::NetEvent* event, ISocket* socket) override;
    void OnClose(Platform::Net::NetEvent* event, ISocket* socket) override;
    bool SendPacket(cPacketBuffer* buffer) override;
};

class cBroadcastEndpoint final : public cNetThread
{
public:
    explicit cBroadcastEndpoint(INetListener* owner) : cNetThread(owner) {}
    ~cBroadcastEndpoint() override;

    // The finder port and the broadcast address (both network byte order) come from the settings:
    // the limited broadcast 255.255.255.255 would leave every interface.
    void Start(uint16_t finderPort, uint32_t broadcastAddress, uint32_t localAddress = 0);
    // One datagram without prefix; failures are ignored.
    void Send(const void* bytes, int32_t length);

    int32_t GetSocketType() override { return Platform::Net::kDatagram; }
    void OnStart() override;
    void OnRead(Platform::Net::NetEvent* event, ISocket* socket) override;

private:
    using cNetThread::Start;

    ISocket* m_Socket = nullptr;
    uint16_t m_FinderPort = 0;
    uint32_t m_BroadcastAddress = 0;
    uint32_t m_LocalAddress = 0;
};

class cFinderEndpoint final : public cNetThread
{
public:
    // Further senders are not heard: the list is for the games of one local network.
    static constexpr int32_t kMaxSenders = 64;

    explicit cFinderEndpoint(INetListener* owner) : cNetThread(owner) {}
    ~cFinderEndpoint() override;

    // Binds the finder port (network byte order) on the local address (network byte order, 0 = any).
    void Start(uint16_t finderPort, uint32_t localAddress = 0);
    void RemoveSender(int32_t senderNumber);
    cAddress GetLocalAddress();

    int32_t GetSocketType() override { return Platform::Net::kDatagram; }
    void OnStart() override;
    void OnRead(Platform::Net::NetEvent* event, ISocket* socket) override;

private:
    using cNetThread::Start;

    struct tSender
    {
        cAddress Address;
        int32_t Number = 0;
    };

    ISocket* m_Socket = nullptr;
    uint16_t m_FinderPort = 0;
    uint32_t m_LocalAddress = 0;
    int32_t m_LastSenderNumber = 0;
    Platform::Mutex m_SenderLock;
    std::vector<tSender> m_Senders;
};
} // namespace Network
