// Finding hosted games on the local network. While a game is open, its host's announcer broadcasts
// the announcement text (its bytes and one zero, no prefix) on the finder port on every tick of its
// thread; a searching machine's finder keeps one entry per announcing IPv4 address and reports through
// its notices: 0 when an entry appears (its sender number), 3 (client id 0) then 0 when its text
// changes, 3 when it has been silent for more than 2000 ms and is forgotten. The texts come from
// peers: they are cut at kMaxTextBytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Net/Endpoints.h"
#include "Libs/Net/Session.h"

namespace Network
{
class cGameAnnouncer final : public INetListener
{
public:
    cGameAnnouncer() = default;
    ~cGameAnnouncer() override;
    // Broadcast address, port and local address in network byte order; false (nothing announced) when
    // the machine has no IPv4 address to announce from or the endpoint cannot start.
    bool Start(const std::string& text, uint16_t finderPort, uint32_t broadcastAddress, uint32_t localAddress,
               bool hasLocalAddress, ISocketFactory* factory = nullptr);
    void Stop();

    void OnTick() override;
    bool OnError(cNetworkException* exception, int32_t clientId) override;

private:
    std::vector<uint8_t> m_Datagram;
    std::unique_ptr<cBroadcastEndpoint> m_Endpoint;
};

class cGameFinder final : public cSessionBase, public INetListener
{
public:
    static constexpr uint32_t kSilentMs = 2000;
    static constexpr size_t kMaxTextBytes = 127;

    struct tGame
    {
        int32_t Number = 0;
        // "text(a.b.c.d)".
        std::string Description;
        // As stored in the socket address (network byte order).
        uint32_t Address = 0;
    };

    cGameFinder() = default;
    ~cGameFinder() override;
    // False when the finder port cannot be had.
    bool Start(uint16_t finderPort, uint32_t localAddress = 0, ISocketFactory* factory = nullptr);
    void Stop();
    // The bound finder port (network byte order), 0 when not started.
    uint16_t GetPort() { return m_Endpoint != nullptr ? m_Endpoint->GetLocalAddress().Port : 0; }
    std::vector<tGame> GetGames();

    void OnTick() override;
    bool OnError(cNetworkException* exception, int32_t clientId) override;
    void OnData(int32_t clientId, const uint8_t* payload, int32_t length) override;
    void OnPeerAdded(int32_t clientId, const cAddress& address) override;
    void OnPeerRemoved(int32_t) override {}

private:
    struct tEntry
    {
        int32_t Number = 0;
        std::string Text;
        cAddress Address;
        uint32_t HeardAt = 0;
    };
    void SendRaw(tSessionLink&, const uint8_t*, uint32_t) override {}

    std::vector<tEntry> m_Entries;
    std::unique_ptr<cFinderEndpoint> m_Endpoint;
};
// The game list's text of a found game: its address, a blank and the description up to its first
// "(" (the finder adds "(address)"), at most 127 bytes: "127.0.0.7 Desert Map".
std::string FormatGameListEntry(const cGameFinder::tGame& game);
} // namespace Network
