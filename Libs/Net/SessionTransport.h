// The sessions' transport over the socket endpoints: a server session sends through a server
// endpoint (datagram or stream), a client session through a client endpoint. The endpoint's thread
// calls the session back (ticks, packets, peers); the session sends from any thread it runs on.
// The owner destroys the transport before the session: the endpoint's thread stops first.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Net/Endpoints.h"
#include "Libs/Net/Session.h"

namespace Network
{
class cServerTransport final : public ISessionServerTransport
{
public:
    // Transport type 0 is a stream, any other a datagram endpoint; a factory stands in for the sockets.
    cServerTransport(INetListener* session, int32_t transportType, ISocketFactory* factory = nullptr);
    ~cServerTransport() override;
    // False when the port cannot be had (in use, no such address).
    bool Open(uint16_t port, uint32_t localAddress = 0);
    // The port the system chose, network byte order.
    uint16_t GetPort();
    void SendTo(int32_t clientId, const uint8_t* payload, uint32_t length) override;
    void Disconnect(int32_t clientId) override;
    void SetAdmitting(bool admitting) override;

private:
    std::unique_ptr<cServerEndpoint> m_Endpoint;
};

class cClientTransport final : public ISessionClientTransport
{
public:
    cClientTransport(INetListener* session, int32_t transportType, ISocketFactory* factory = nullptr);
    ~cClientTransport() override;
    // False for an address text that is no IPv4 address or a thread that cannot start.
    bool Connect(const char* addressText, uint16_t port, uint32_t localAddress = 0);
    void Stop();
    // Says goodbye (once, unacknowledged), gives it 1000 ms to leave, then stops the thread.
    void Close(cSessionClient& session);
    void Send(const uint8_t* payload, uint32_t length) override;

private:
    std::unique_ptr<cClientEndpoint> m_Endpoint;
};
} // namespace Network
