// Datagrams in memory for the tests: a hub makes sockets (Network::ISocket) that the socket threads
// serve like real ones, and carries their datagrams with the delay, loss, duplication and reordering it
// is told to, on a clock of its own that moves only when the test calls Advance. Addresses are
// 127.0.0.1 unless bound otherwise, ports are handed out from kFirstPort; a datagram to a port nobody
// holds comes back to its sender as a port-unreachable report (10054), as on a real network. The
// random choices come from the seed: a run repeats itself. Sockets may be used from any thread; the
// hub must outlive them.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "Libs/Net/Socket.h"

namespace Network
{
class cHubSocket;

// What the hub does to the datagrams it carries.
struct tHubConditions
{
    uint32_t MinDelayMs = 0;
    uint32_t MaxDelayMs = 0;
    uint32_t LossPercent = 0;
    uint32_t DuplicatePercent = 0;
    // The share of datagrams held back by up to ReorderDelayMs more, so later ones overtake them.
    uint32_t ReorderPercent = 0;
    uint32_t ReorderDelayMs = 30;
    uint32_t Seed = 1;
};

class cDatagramHub final : public ISocketFactory
{
public:
    static constexpr uint16_t kFirstPort = 40000;

    using tConditions = tHubConditions;

    struct tCounts
    {
        uint32_t Sent = 0;
        uint32_t Lost = 0;
        uint32_t Duplicated = 0;
        uint32_t Delivered = 0;
        uint32_t Refused = 0;
    };

    explicit cDatagramHub(const tConditions& conditions = tConditions());
    ~cDatagramHub() override;

    ISocket* MakeSocket() override;
    // Moves the hub's clock and hands every datagram that has become due to its receiver.
    void Advance(uint32_t ms);
    uint32_t GetNow();
    tCounts GetCounts();
    // Every datagram handed over has been received (for tests that step the hub's clock).
    bool AreInboxesEmpty();
    void SetConditions(const tConditions& conditions);

private:
    friend class cHubSocket;

    struct tDatagram
    {
        cAddress From;
        cAddress To;
        std::vector<uint8_t> Bytes;
        uint32_t Due = 0;
        uint64_t Order = 0;
        bool Refusal = false;
    };

    uint32_t Random(uint32_t range);
    void Route(const cAddress& from, const cAddress& to, const uint8_t* bytes, int32_t length);
    void Deliver(tDatagram&& datagram);
    cHubSocket* FindBound(const cAddress& address);
    bool Bind(cHubSocket* socket, cAddress& address);
    void Unbind(cHubSocket* socket);

    std::recursive_mutex m_Lock;
    tConditions m_Conditions;
    tCounts m_Counts;
    uint32_t m_RandomState;
    uint32_t m_Now = 0;
    uint64_t m_NextOrder = 0;
    uint16_t m_NextPort = kFirstPort;
    std::vector<cHubSocket*> m_Bound;
    std::vector<tDatagram> m_InFlight;
};

class cHubSocket final : public ISocket
{
public:
    explicit cHubSocket(cDatagramHub& hub) : m_Hub(hub) {}
    ~cHubSocket() override;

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
    void GetPeerName(cAddress& address) override { address = m_Peer; }
    void GetSockName(cAddress& address) override { address = m_Address; }
    void EnableBroadcast() override {}
    int32_t GetSendError() const override { return 0; }
    void Shutdown() override {}
    // Datagrams (and refusals) waiting to be received; for callers that poll from one thread.
    size_t GetPendingCount();

private:
    friend class cDatagramHub;

    cDatagramHub& m_Hub;
    cAddress m_Address;
    cAddress m_Peer;
    bool m_Bound = false;
    bool m_WriteReported = false;
    Platform::Net::NetEvent m_Event;
    std::deque<cDatagramHub::tDatagram> m_Inbox;
};
} // namespace Network
