// The one framing of session traffic, on stream and datagram sockets alike: every packet is a u16
// little-endian payload length followed by that many payload bytes. cPacketThread is the socket thread
// that sends packets from pooled buffers (steady traffic allocates nothing) and cuts received bytes
// into packets: a stream through cPacketSplitter (a packet split over several reads is delivered once,
// whole; packets in arrival order), a datagram alone (its prefix must equal its size, or it is dropped).
// A packet that cannot be sent at once waits on the pending list and goes out on the socket's next
// write event; later packets for that socket queue behind it, so a stream keeps its byte order and a
// peer sees datagrams in sending order. Sends may come from the owner's thread: the pool and the
// pending list have a lock of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Libs/Net/NetThread.h"
#include "Platform/System/Mutex.h"

namespace Network
{
constexpr uint32_t kMaxPayload = 65535;
// What one datagram can carry of a packet's payload (IPv4's datagram limit less the prefix).
constexpr uint32_t kMaxDatagramPayload = 65505;

// An outgoing packet: the 2-byte prefix, then the payload.
class cPacketBuffer
{
public:
    static constexpr uint32_t kInitialCapacity = 1024;

    cPacketBuffer() = default;
    ~cPacketBuffer() { Free(); }
    cPacketBuffer(const cPacketBuffer&) = delete;
    cPacketBuffer& operator=(const cPacketBuffer&) = delete;

    void Init(uint32_t capacity);
    // Copies count bytes to payload offset, growing the storage to exactly the size needed.
    void Write(const void* bytes, uint32_t offset, uint32_t count);
    void Append(const void* bytes, uint32_t count) { Write(bytes, m_Length - 2, count); }
    bool IsEmpty() const { return m_Length == 2; }
    uint32_t GetPayloadLength() const { return m_Length - 2; }
    uint8_t* GetPayload() { return m_Storage + 2; }
    const uint8_t* GetBytes() const { return m_Storage; }
    uint32_t GetLength() const { return m_Length; }
    uint32_t GetCapacity() const { return m_Capacity; }
    void Clear() { m_Length = 2; }
    void Free();

private:
    friend class cPacketThread;

    uint8_t* m_Storage = nullptr;
    uint32_t m_Length = 2;
    uint32_t m_Capacity = 0;
    // While pending: the next byte to send, the socket, and the destination (none for a connected socket).
    uint32_t m_Next = 0;
    ISocket* m_Socket = nullptr;
    cAddress m_Destination;
    bool m_HasDestination = false;
};

// Cuts a byte stream into packets. Packets that arrive whole are handed out in place; only a packet
// split between reads is gathered in the splitter's own buffer.
class cPacketSplitter
{
public:
    // Calls deliver(payload begin, payload end) for every packet completed by the bytes.
    template <typename TDeliver>
    void Feed(const uint8_t* bytes, size_t count, TDeliver&& deliver);
    // Bytes kept of an unfinished packet.
    size_t GetKeptCount() const { return m_Kept.size(); }
    void Clear() { m_Kept.clear(); }

private:
    // The kept bytes' packet length including its prefix, 0 while the prefix is incomplete.
    size_t KeptPacketSize() const;

    std::vector<uint8_t> m_Kept;
};

// Hands out the payload of a datagram that is exactly one packet; false (nothing delivered) otherwise.
template <typename TDeliver>
bool SplitDatagram(const uint8_t* bytes, size_t count, TDeliver&& deliver);

class cPacketThread : public cNetThread
{
public:
    explicit cPacketThread(INetListener* owner) : cNetThread(owner) {}
    ~cPacketThread() override;

    // A packet of an endpoint's peer (client id), in place in the receive buffer.
    virtual void OnPacket(const uint8_t* begin, const uint8_t* end, int32_t clientId);

    cPacketBuffer* TakeBuffer();
    void ReturnBuffer(cPacketBuffer* buffer);
    // Both take the buffer: it returns to the pool when sent, or waits on the pending list. False,
    // and nothing sent, for a payload longer than a packet can carry.
    bool SendPacket(ISocket* socket, cPacketBuffer* buffer);
    bool SendPacketTo(const cAddress& address, ISocket* socket, cPacketBuffer* buffer);
    // The packet thread's write handler: the socket's pending packets in order, until one is cut short.
    void ResumeSends(ISocket* socket);
    void OnWrite(Platform::Net::NetEvent* event, ISocket* socket) override;

    size_t GetPendingCount();
    size_t GetPoolCount();

private:
    bool Queue(ISocket* socket, cPacketBuffer* buffer, const cAddress* destination);
    // Sends what is left of the buffer; true when all of it went.
    static bool SendRest(cPacketBuffer& buffer);

    Platform::Mutex m_SendLock;
    std::vector<cPacketBuffer*> m_Pool;
    std::vector<cPacketBuffer*> m_Pending;
};

inline size_t cPacketSplitter::KeptPacketSize() const
{
    if (m_Kept.size() < 2)
        return 0;
    return 2 + (size_t(m_Kept[0]) | size_t(m_Kept[1]) << 8);
}

template <typename TDeliver>
void cPacketSplitter::Feed(const uint8_t* bytes, size_t count, TDeliver&& deliver)
{
    // First finish the packet kept from earlier reads.
    while (!m_Kept.empty())
    {
        const size_t wanted = m_Kept.size() < 2 ? 2 : KeptPacketSize();
        const size_t take = wanted - m_Kept.size() < count ? wanted - m_Kept.size() : count;
        m_Kept.insert(m_Kept.end(), bytes, bytes + take);
        bytes += take;
        count -= take;
        if (m_Kept.size() >= 2 && m_Kept.size() == KeptPacketSize())
        {
            deliver(m_Kept.data() + 2, m_Kept.data() + m_Kept.size());
            m_Kept.clear();
        }
        else if (count == 0)
            return;
    }
    while (count >= 2)
    {
        const size_t size = 2 + (size_t(bytes[0]) | size_t(bytes[1]) << 8);
        if (count < size)
            break;
        deliver(bytes + 2, bytes + size);
        bytes += size;
        count -= size;
    }
    m_Kept.assign(bytes, bytes + count);
}

template <typename TDeliver>
bool SplitDatagram(const uint8_t* bytes, size_t count, TDeliver&& deliver)
{
    if (count < 2 || (size_t(bytes[0]) | size_t(bytes[1]) << 8) != count - 2)
        return false;
    deliver(bytes + 2, bytes + count);
    return true;
}
} // namespace Network
