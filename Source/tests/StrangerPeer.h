// A stranger on loopback, of our own: a datagram socket that says what it likes to a hosted game's port
// (the hello, garbage, floods) and reads nothing. Bounded by its callers; 127.0.0.1 only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Net/Sockets.h"

namespace QvStranger
{
class cStrangerPeer
{
public:
    // Bound to 127.0.0.1 on the own port given (0: the system's choice).
    explicit cStrangerPeer(uint16_t hostPort, uint16_t ownPort = 0)
    {
        namespace Net = Platform::Net;
        int32_t error = 0;
        m_Socket.reset(Net::Socket::Open(Net::kDatagram, error));
        m_Host = Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 1), Net::ToNetworkOrder16(hostPort));
        if (m_Socket != nullptr &&
            m_Socket->Bind(Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 1), Net::ToNetworkOrder16(ownPort))) != 0)
            m_Socket.reset();
    }
    bool IsOpen() const { return m_Socket != nullptr; }
    // The own port (host order), 0 when not bound.
    uint16_t GetLocalPort() const
    {
        Platform::Net::SocketAddress own;
        if (m_Socket == nullptr || m_Socket->GetSockName(own) != 0)
            return 0;
        return Platform::Net::FromNetworkOrder16(own.Port);
    }

    void Send(const std::vector<uint8_t>& bytes)
    {
        int32_t sent = 0;
        if (m_Socket != nullptr)
            m_Socket->SendTo(bytes.data(), int32_t(bytes.size()), m_Host, sent);
    }
    // The admission datagram of a client: the game then waits for this peer in every frame.
    void Hello() { Send({0, 0}); }
    // One framed packet of one byte of an unknown kind: it parses as nothing.
    void Trickle() { Send({1, 0, 7}); }
    // Datagrams whose length prefix lies, of varying sizes.
    void Flood(int32_t count)
    {
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; i < count; ++i)
        {
            bytes.assign(size_t(3 + i % 61), uint8_t(i));
            bytes[0] = 0xFF;
            Send(bytes);
        }
    }

private:
    std::unique_ptr<Platform::Net::Socket> m_Socket;
    Platform::Net::SocketAddress m_Host;
};
} // namespace QvStranger
