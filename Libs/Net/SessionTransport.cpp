/*
 * Picks a datagram or stream endpoint once, at construction, and from then on passes each session
 * call to it through the base endpoint type. Traffic coming in bypasses these classes: the
 * endpoint is given the session as its listener. Network exceptions raised while opening or
 * connecting end here and become a false result.
 */
#include "Libs/Net/SessionTransport.h"

#include "Libs/Net/NetworkException.h"
#include "Platform/System/Thread.h"

namespace Network
{
namespace
{
constexpr uint32_t kCloseWaitMs = 1000;
}

cServerTransport::cServerTransport(INetListener* session, int32_t transportType, ISocketFactory* factory)
{
    if (transportType != 0)
        m_Endpoint = std::make_unique<cUDPServerEndpoint>(session);
    else
        m_Endpoint = std::make_unique<cTCPServerEndpoint>(session);
    if (factory != nullptr)
        m_Endpoint->SetSocketFactory(factory);
}

cServerTransport::~cServerTransport()
{
    m_Endpoint->Stop();
}

bool cServerTransport::Open(uint16_t port, uint32_t localAddress)
{
    try
    {
        m_Endpoint->Open(port, localAddress);
        return true;
    }
    catch (cNetworkException* exception)
    {
        // The exception is thrown as a pointer, so the handler owns it and must delete it or it
        // leaks.
        delete exception;
        return false;
    }
}

uint16_t cServerTransport::GetPort()
{
    return m_Endpoint->GetLocalAddress().Port;
}

void cServerTransport::SendTo(int32_t clientId, const uint8_t* payload, uint32_t length)
{
    cPacketBuffer* buffer = m_Endpoint->TakeBuffer();
    buffer->Append(payload, length);
    m_Endpoint->SendPacket(clientId, buffer);
}

void cServerTransport::Disconnect(int32_t clientId)
{
    m_Endpoint->DropPeer(clientId);
}

void cServerTransport::SetAdmitting(bool admitting)
{
    if (admitting)
        m_Endpoint->AdmitNewPeers();
    else
        m_Endpoint->RefuseNewPeers();
}

cClientTransport::cClientTransport(INetListener* session, int32_t transportType, ISocketFactory* factory)
{
    if (transportType != 0)
        m_Endpoint = std::make_unique<cUDPClientEndpoint>(session);
    else
        m_Endpoint = std::make_unique<cTCPClientEndpoint>(session);
    if (factory != nullptr)
        m_Endpoint->SetSocketFactory(factory);
}

cClientTransport::~cClientTransport()
{
    // After Close this is a second Stop on the same endpoint, so the endpoint has to accept
    // repeated stops.
    Stop();
}

void cClientTransport::Stop()
{
    m_Endpoint->Stop();
}

void cClientTransport::Close(cSessionClient& session)
{
    session.SendClose();
    // Blocks the calling thread for the full second; stopping first would end the endpoint before
    // the goodbye could leave.
    Platform::SleepThreadMs(kCloseWaitMs);
    Stop();
}

bool cClientTransport::Connect(const char* addressText, uint16_t port, uint32_t localAddress)
{
    try
    {
        // Failure arrives in two ways, as a false from the endpoint or as a thrown exception, and
        // callers see false for both.
        return m_Endpoint->Connect(addressText, port, localAddress);
    }
    catch (cNetworkException* exception)
    {
        delete exception;
        return false;
    }
}

void cClientTransport::Send(const uint8_t* payload, uint32_t length)
{
    cPacketBuffer* buffer = m_Endpoint->TakeBuffer();
    buffer->Append(payload, length);
    m_Endpoint->SendPacket(buffer);
}
} // namespace Network
