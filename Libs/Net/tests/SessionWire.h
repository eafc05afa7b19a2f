// A session server and its clients joined by an in-memory wire that the test pumps by hand, on a
// FakeClock: every packet can be looked at, held back or lost, and nothing runs on another thread.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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
    std::vector<uint8_t> Bytes;
};

class cSessionWire : public Network::ISessionServerTransport
{
public:
    struct tClientEnd : Network::ISessionClientTransport
    {
        cSessionWire* Wire = nullptr;
        int32_t Index = 0;
        void Send(const uint8_t* payload, uint32_t length) override
        {
            Wire->m_Queue.push_back(tWirePacket{true, Index, std::vector<uint8_t>(payload, payload + length)});
        }
    };

    cSessionWire() { Clock.tickMs = 1000; }

    void SendTo(int32_t clientId, const uint8_t* payload, uint32_t length) override
    {
        m_Queue.push_back(tWirePacket{false, clientId, std::vector<uint8_t>(payload, payload + length)});
    }
    void Disconnect(int32_t clientId) override { Disconnected.push_back(clientId); }
    void SetAdmitting(bool admitting) override { Admitting = admitting; }

    // A new client says hello; answers its index.
    int32_t AddClient()
    {
        auto end = std::make_unique<tClientEnd>();
        end->Wire = this;
        end->Index = int32_t(Clients.size());
        Clients.push_back(std::make_unique<Network::cSessionClient>(end.get()));
        m_Ends.push_back(std::move(end));
        Clients.back()->Hello();
        Pump();
        return int32_t(Clients.size()) - 1;
    }

    // Delivers until nothing is on the way; Drop may lose packets (true = lost).
    void Pump()
    {
        while (!m_Queue.empty())
        {
            tWirePacket packet = std::move(m_Queue.front());
            m_Queue.pop_front();
            Seen.push_back(packet);
            if (Drop && Drop(packet))
                continue;
            Deliver(packet);
        }
    }

    void Deliver(const tWirePacket& packet)
    {
        if (packet.ToServer)
        {
            auto known = IdOfIndex.find(packet.Who);
            if (known == IdOfIndex.end())
            {
                if (!packet.Bytes.empty() || !Admitting)
                    return;
                const int32_t id = NextId++;
                IdOfIndex[packet.Who] = id;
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
        Clock.AdvanceMs(ms);
        Server.OnTick();
        for (auto& client : Clients)
            client->OnTick();
        Pump();
    }

    // The notice kinds a session queued, oldest first (taken off).
    static std::vector<int32_t> Notices(Network::cSessionBase& session, std::vector<int32_t>* values = nullptr)
    {
        std::vector<int32_t> kinds;
        while (std::unique_ptr<Network::cSessionNotice> notice = session.PopNotice())
        {
            kinds.push_back(notice->Kind);
            if (values != nullptr)
                values->push_back(notice->Value);
        }
        return kinds;
    }

    Platform::FakeClock Clock;
    Network::cSessionServer Server{this};
    std::vector<std::unique_ptr<Network::cSessionClient>> Clients;
    std::map<int32_t, int32_t> IdOfIndex;
    std::map<int32_t, int32_t> IndexOfId;
    std::vector<int32_t> Disconnected;
    std::vector<tWirePacket> Seen;
    std::function<bool(const tWirePacket&)> Drop;
    bool Admitting = true;
    int32_t NextId = 0;

private:
    std::vector<std::unique_ptr<tClientEnd>> m_Ends;
    std::deque<tWirePacket> m_Queue;
};

// The class of a system packet's message, or 0.
inline uint32_t SystemClassOf(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 6 || bytes[0] != 0)
        return 0;
    return uint32_t(bytes[2]) | uint32_t(bytes[3]) << 8 | uint32_t(bytes[4]) << 16 | uint32_t(bytes[5]) << 24;
}

template <typename T>
bool IsSystem(const tWirePacket& packet)
{
    return SystemClassOf(packet.Bytes) == T::GetClassDescriptor()->GetClassId();
}

inline cSamplePart* MakePart(int32_t value)
{
    auto* part = new cSamplePart;
    part->SetValue(value);
    return part;
}
} // namespace QvNetTest
