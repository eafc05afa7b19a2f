/*
 * Sends length-prefixed packets from reusable buffers that move between a pool, a caller and a
 * pending list. A caller takes a buffer, appends payload and passes it to one of the two send
 * calls, which both end in Queue. Queue fills in the prefix and tries the socket at once; what
 * does not go out entirely is normally kept as pending, and OnWrite later continues it through
 * ResumeSends. One lock guards both lists, and it is held during the socket calls too, so that
 * sends from different threads cannot overtake each other.
 */
#include "Libs/Net/PacketThread.h"

#include <cstring>

#include "Platform/System/LittleEndian.h"

namespace Network
{
void cPacketBuffer::Init(uint32_t capacity)
{
    Free();
    // At least 2 bytes are allocated, because the length starts at 2 to cover the prefix, which
    // Queue fills in only when the packet is sent.
    m_Storage = new uint8_t[capacity < 2 ? 2 : capacity];
    m_Capacity = capacity < 2 ? 2 : capacity;
    m_Length = 2;
}

void cPacketBuffer::Write(const void* bytes, uint32_t offset, uint32_t count)
{
    // The sum is made in 64 bits, so a large offset plus count cannot wrap and pass the capacity
    // test. With a capacity of 1024, 10 bytes at offset 1020 need 1032, and the storage grows to
    // 1032.
    const uint64_t needed = uint64_t(offset) + 2 + count;
    if (needed > m_Capacity)
    {
        auto* grown = new uint8_t[needed];
        if (m_Storage != nullptr)
            std::memcpy(grown, m_Storage, m_Length);
        delete[] m_Storage;
        m_Storage = grown;
        m_Capacity = uint32_t(needed);
    }
    if (count != 0)
        std::memcpy(m_Storage + 2 + offset, bytes, count);
    // Rewriting bytes inside the payload leaves the length alone; only a write past the end raises
    // it.
    if (needed > m_Length)
        m_Length = uint32_t(needed);
}

void cPacketBuffer::Free()
{
    delete[] m_Storage;
    m_Storage = nullptr;
    m_Capacity = 0;
    m_Length = 2;
}

cPacketThread::~cPacketThread()
{
    for (cPacketBuffer* buffer : m_Pool)
        delete buffer;
    for (cPacketBuffer* buffer : m_Pending)
        delete buffer;
}

void cPacketThread::OnPacket(const uint8_t*, const uint8_t*, int32_t) {}

cPacketBuffer* cPacketThread::TakeBuffer()
{
    {
        Platform::MutexLock hold(m_SendLock);
        if (!m_Pool.empty())
        {
            cPacketBuffer* buffer = m_Pool.back();
            m_Pool.pop_back();
            return buffer;
        }
    }
    // Allocated after the lock's scope has closed, so other senders do not wait for it.
    auto* buffer = new cPacketBuffer;
    buffer->Init(cPacketBuffer::kInitialCapacity);
    return buffer;
}

void cPacketThread::ReturnBuffer(cPacketBuffer* buffer)
{
    // The storage and its capacity are kept for the next user; only the length and socket are
    // reset.
    buffer->m_Length = 2;
    buffer->m_Socket = nullptr;
    Platform::MutexLock hold(m_SendLock);
    m_Pool.push_back(buffer);
}

bool cPacketThread::SendPacket(ISocket* socket, cPacketBuffer* buffer)
{
    return Queue(socket, buffer, nullptr);
}

bool cPacketThread::SendPacketTo(const cAddress& address, ISocket* socket, cPacketBuffer* buffer)
{
    return Queue(socket, buffer, &address);
}

// Called with m_SendLock held. m_Next counts from the prefix: for a 1000-byte payload (length
// 1002) of which the socket takes 600, the next call sends the 402 bytes from offset 600.
bool cPacketThread::SendRest(cPacketBuffer& buffer)
{
    const uint8_t* next = buffer.m_Storage + buffer.m_Next;
    const int32_t rest = int32_t(buffer.m_Length - buffer.m_Next);
    const int32_t taken = buffer.m_HasDestination ? buffer.m_Socket->SendTo(next, rest, buffer.m_Destination)
                                                  : buffer.m_Socket->Send(next, rest);
    buffer.m_Next += uint32_t(taken);
    return buffer.m_Next == buffer.m_Length;
}

bool cPacketThread::Queue(ISocket* socket, cPacketBuffer* buffer, const cAddress* destination)
{
    const bool datagram = GetSocketType() == Platform::Net::kDatagram;
    // A longer payload would be cut by its 16-bit prefix (or by the datagram's limit).
    if (buffer->GetPayloadLength() > (datagram ? kMaxDatagramPayload : kMaxPayload))
    {
        ReturnBuffer(buffer);
        return false;
    }
    Platform::StoreU16(buffer->m_Storage, uint16_t(buffer->GetPayloadLength()));
    buffer->m_Next = 0;
    buffer->m_Socket = socket;
    buffer->m_HasDestination = destination != nullptr;
    // The address is copied because the packet may wait long after the caller's own is gone.
    buffer->m_Destination = destination != nullptr ? *destination : cAddress{};
    {
        Platform::MutexLock hold(m_SendLock);
        // If an earlier packet for this socket is still pending, the new one is not even tried:
        // sending it now would put it ahead, or in the middle of a half-sent stream packet.
        bool waiting = false;
        for (const cPacketBuffer* pending : m_Pending)
            waiting = waiting || pending->m_Socket == socket;
        if (waiting || !SendRest(*buffer))
        {
            // A datagram refused for another reason than a full buffer would be refused again.
            if (datagram && buffer->m_Next == 0 && socket->GetSendError() != 0 &&
                socket->GetSendError() != Platform::Net::kErrorWouldBlock && !waiting)
            {
                buffer->m_Length = 2;
                m_Pool.push_back(buffer);
                // True means the buffer was taken over, not that its bytes were sent; here the
                // datagram is dropped.
                return true;
            }
            m_Pending.push_back(buffer);
            return true;
        }
        buffer->m_Length = 2;
        buffer->m_Socket = nullptr;
        m_Pool.push_back(buffer);
    }
    return true;
}

void cPacketThread::ResumeSends(ISocket* socket)
{
    Platform::MutexLock hold(m_SendLock);
    for (size_t i = 0; i < m_Pending.size();)
    {
        cPacketBuffer* buffer = m_Pending[i];
        if (buffer->m_Socket != socket)
        {
            ++i;
            continue;
        }
        // Stopping at the first unfinished packet keeps the order; it stays in its place with
        // m_Next advanced.
        if (!SendRest(*buffer))
            return;
        buffer->m_Length = 2;
        buffer->m_Socket = nullptr;
        m_Pool.push_back(buffer);
        // The erase moves the next entry to index i, so i is not advanced.
        m_Pending.erase(m_Pending.begin() + std::ptrdiff_t(i));
    }
}

void cPacketThread::OnWrite(Platform::Net::NetEvent*, ISocket* socket)
{
    ResumeSends(socket);
}

size_t cPacketThread::GetPendingCount()
{
    Platform::MutexLock hold(m_SendLock);
    return m_Pending.size();
}

size_t cPacketThread::GetPoolCount()
{
    Platform::MutexLock hold(m_SendLock);
    return m_Pool.size();
}
} // namespace Network
