// A session server and its clients joined by an in-memory wire that the test pumps by hand, on a
// FakeClock: every packet can be looked at, held back or lost, and nothing runs on another thread.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Libs/Net/DatagramHub.h"
#include "Libs/Net/NetworkException.h"
#include "Libs/Net/Session.h"
#include "Libs/Net/SystemMessages.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Platform/System/Clock.h"

namespace QvNetTest
{
struct tWirePacket
{
    bool ToServer = false;
    // The client's index towards the server, its id from the server.
    int32_t Who = 0;
    // An empty payload towards the server is how a client without an id asks to be let in; see
    // Deliver.
    std::vector<uint8_t> Bytes;
};

// The server session sends through SendTo and each client session through its tClientEnd. Without
// a hub both append to one queue, and Pump hands the packets over in the order they were sent. On
// either route a packet then passes Handle, which records it, lets Drop lose it, and otherwise
// gives it to Deliver for the receiving session's OnData.
class cSessionWire : public Network::ISessionServerTransport
{
public:
    struct tClientEnd : Network::ISessionClientTransport
    {
        cSessionWire* Wire = nullptr;
        int32_t Index = 0;
        void Send(const uint8_t* payload, uint32_t length) override
        {
            // Set only on a wire with a hub, and before the session client exists, so even its
            // hello travels as a datagram.
            if (Socket != nullptr)
                Socket->SendTo(payload, int32_t(length), Wire->m_ServerAddress);
            else
                Wire->m_Queue.push_back(tWirePacket{true, Index, std::vector<uint8_t>(payload, payload + length)});
        }
        std::unique_ptr<Network::cHubSocket> Socket;
    };

    // With a hub, the packets travel as its datagrams (its delay, loss and reordering), its clock moved
    // with the wire's; still all on the test's thread.
    explicit cSessionWire(Network::cDatagramHub* hub = nullptr) : m_Hub(hub)
    {
        Clock.tickMs = 1000;
        if (m_Hub != nullptr)
            m_ServerSocket = MakeHubSocket(m_ServerAddress);
    }

    void SendTo(int32_t clientId, const uint8_t* payload, uint32_t length) override
    {
        if (m_Hub != nullptr)
        {
            // A lookup with operator[] would map an unknown id to index 0 and send the packet to
            // the first client; this way it is lost.
            auto index = IndexOfId.find(clientId);
            if (index != IndexOfId.end())
                m_ServerSocket->SendTo(payload, int32_t(length), m_ClientAddresses[size_t(index->second)]);
            return;
        }
        // The bytes are copied, so the packet does not depend on the sender's buffer while it
        // waits.
        m_Queue.push_back(tWirePacket{false, clientId, std::vector<uint8_t>(payload, payload + length)});
    }
    // Only notes the id. Deliver then ignores what that client sends, while packets towards it
    // still arrive.
    void Disconnect(int32_t clientId) override { Disconnected.push_back(clientId); }
    void SetAdmitting(bool admitting) override { Admitting = admitting; }

    // A new client says hello; answers its index.
    int32_t AddClient()
    {
        auto end = std::make_unique<tClientEnd>();
        end->Wire = this;
        // The count before the client is stored, so Clients, m_Ends and, with a hub,
        // m_ClientAddresses all share this index.
        end->Index = int32_t(Clients.size());
        if (m_Hub != nullptr)
        {
            m_ClientAddresses.emplace_back();
            end->Socket = MakeHubSocket(m_ClientAddresses.back());
        }
        Clients.push_back(std::make_unique<Network::cSessionClient>(end.get()));
        m_Ends.push_back(std::move(end));
        // Client and end must both be stored by now: the pump reaches them by index when the
        // server answers.
        Clients.back()->Hello();
        Pump();
        return int32_t(Clients.size()) - 1;
    }

    // Delivers until nothing is on the way; Drop may lose packets (true = lost).
    void Pump()
    {
        if (m_Hub != nullptr)
        {
            PumpHub();
            return;
        }
        while (!m_Queue.empty())
        {
            // Taken off before it is handled, because the receiver's answers join the same queue;
            // the loop delivers those too, so it ends only when both sides fall silent.
            tWirePacket packet = std::move(m_Queue.front());
            m_Queue.pop_front();
            Handle(std::move(packet));
        }
    }

    void Deliver(const tWirePacket& packet)
    {
        if (packet.ToServer)
        {
            auto known = IdOfIndex.find(packet.Who);
            if (known == IdOfIndex.end())
            {
                // From a client without an id only an empty packet counts, and only while
                // Admitting; anything else is lost.
                if (!packet.Bytes.empty() || !Admitting)
                    return;
                // Ids follow the order of admission, not the index: if client 0 is turned away and
                // client 1 is then admitted, client 1 gets id 0.
                const int32_t id = NextId++;
                IdOfIndex[packet.Who] = id;
                // Both maps are filled before OnPeerAdded, since a server that answers within that
                // call needs IndexOfId to reach the client over a hub.
                IndexOfId[id] = packet.Who;
                Server.OnPeerAdded(id, Network::cAddress());
                return;
            }
            if (IsDisconnected(known->second))
                return;
            Server.OnData(known->second, packet.Bytes.data(), int32_t(packet.Bytes.size()));
            return;
        }
        auto index = IndexOfId.find(packet.Who);
        if (index != IndexOfId.end())
            Clients[size_t(index->second)]->OnData(packet.Bytes.data(), int32_t(packet.Bytes.size()));
    }

    bool IsDisconnected(int32_t id) const
    {
        for (int32_t gone : Disconnected)
        {
            if (gone == id)
                return true;
        }
        return false;
    }

    // Time passes; every side ticks; the wire is pumped.
    void Tick(uint32_t ms)
    {
        // The time moves before the ticks so that every session sees the new time. What the ticks
        // send is delivered only by the pump at the end, so no side handles another's packets
        // halfway through the round.
        Clock.AdvanceMs(ms);
        if (m_Hub != nullptr)
            m_Hub->Advance(ms);
        Server.OnTick();
        for (auto& client : Clients)
            client->OnTick();
        Pump();
    }

    // The notice kinds a session queued, oldest first (taken off).
    static std::vector<int32_t> Notices(Network::cSessionBase& session, std::vector<int32_t>* values = nullptr)
    {
        // Values are appended without clearing the caller's vector, so values[i] belongs to
        // kinds[i] only if it came in empty.
        std::vector<int32_t> kinds;
        while (std::unique_ptr<Network::cSessionNotice> notice = session.PopNotice())
        {
            kinds.push_back(notice->Kind);
            if (values != nullptr)
                values->push_back(notice->Value);
        }
        return kinds;
    }

    // Declared first, so it is built before the sessions and destroyed after them.
    Platform::FakeClock Clock;
    Network::cSessionServer Server{this};
    std::vector<std::unique_ptr<Network::cSessionClient>> Clients;
    // The wire adds entries on admission and removes none, not even after Disconnect.
    std::map<int32_t, int32_t> IdOfIndex;
    std::map<int32_t, int32_t> IndexOfId;
    std::vector<int32_t> Disconnected;
    // Holds the packets that Drop then loses as well, since Handle records before it asks.
    std::vector<tWirePacket> Seen;
    std::function<bool(const tWirePacket&)> Drop;
    bool Admitting = true;
    // A long run keeps no record of its packets.
    bool KeepSeen = true;
    int32_t NextId = 0;

private:
    std::unique_ptr<Network::cHubSocket> MakeHubSocket(Network::cAddress& address)
    {
        std::unique_ptr<Network::cHubSocket> socket(static_cast<Network::cHubSocket*>(m_Hub->MakeSocket()));
        socket->Create(Platform::Net::kDatagram);
        Network::cAddress any;
        // All sockets share this host address, so the port read back by GetSockName is what tells
        // them apart.
        any.Address = Platform::Net::MakeIPv4(127, 0, 0, 1);
        socket->Bind(any);
        socket->GetSockName(address);
        return socket;
    }

    // One datagram from the socket, or false when none waits (a refusal is skipped).
    static bool ReceiveOne(Network::cHubSocket& socket, std::vector<uint8_t>& bytes, Network::cAddress& from)
    {
        while (socket.GetPendingCount() > 0)
        {
            // Room for the largest datagram; the vector is cut to the received length afterwards.
            // When the answer is false its content means nothing.
            bytes.resize(65536);
            try
            {
                bytes.resize(size_t(socket.ReceiveFrom(bytes.data(), int32_t(bytes.size()), from)));
                return true;
            }
            catch (Network::cNetworkException* refusal)
            {
                // Exceptions are thrown as pointers, so the catcher frees them. The loop relies on
                // the refusal having left the pending count.
                delete refusal;
            }
        }
        return false;
    }

    void PumpHub()
    {
        // Rounds repeat until one moves nothing, because an answer may arrive after its receiver
        // was already served. Advancing by 0 lets no time pass, so a datagram the hub still delays
        // waits for a later Tick.
        for (bool moved = true; moved;)
        {
            moved = false;
            m_Hub->Advance(0);
            std::vector<uint8_t> bytes;
            Network::cAddress from;
            while (ReceiveOne(*m_ServerSocket, bytes, from))
            {
                moved = true;
                for (size_t i = 0; i < m_ClientAddresses.size(); ++i)
                {
                    if (m_ClientAddresses[i].Port == from.Port)
                        Handle(tWirePacket{true, int32_t(i), bytes});
                }
            }
            for (size_t i = 0; i < m_Ends.size(); ++i)
            {
                while (ReceiveOne(*m_Ends[i]->Socket, bytes, from))
                {
                    moved = true;
                    // The packet carries the server's id, as on the queue, so Drop and Seen work
                    // alike on both routes; Deliver turns it back into the index.
                    auto id = IdOfIndex.find(int32_t(i));
                    if (id != IdOfIndex.end())
                        Handle(tWirePacket{false, id->second, bytes});
                }
            }
        }
    }

    void Handle(tWirePacket packet)
    {
        if (KeepSeen)
            Seen.push_back(packet);
        if (Drop && Drop(packet))
            return;
        Deliver(packet);
    }

    Network::cDatagramHub* m_Hub;
    std::unique_ptr<Network::cHubSocket> m_ServerSocket;
    Network::cAddress m_ServerAddress;
    std::vector<Network::cAddress> m_ClientAddresses;
    std::vector<std::unique_ptr<tClientEnd>> m_Ends;
    std::deque<tWirePacket> m_Queue;
};

// The class of a system packet's message, or 0.
inline uint32_t SystemClassOf(const std::vector<uint8_t>& bytes)
{
    // The class id sits in bytes 2 to 5, lowest byte first, behind a leading 0: 00 01 10 00 00 00
    // gives 16. Byte 1 is not looked at.
    if (bytes.size() < 6 || bytes[0] != 0)
        return 0;
    return uint32_t(bytes[2]) | uint32_t(bytes[3]) << 8 | uint32_t(bytes[4]) << 16 | uint32_t(bytes[5]) << 24;
}

template <typename T>
bool IsSystem(const tWirePacket& packet)
{
    return SystemClassOf(packet.Bytes) == T::GetClassDescriptor()->GetClassId();
}

// The caller owns the first reference and gives it up with Release.
inline cSamplePart* MakePart(int32_t value)
{
    auto* part = new cSamplePart;
    part->SetValue(value);
    return part;
}
} // namespace QvNetTest
