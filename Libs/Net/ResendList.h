// The two containers a session keeps per connection to make datagrams reliable. The resend list keeps
// a copy of each sent frame until it is acknowledged and, scanned on every tick, says which frames are
// due again (each at most kMaxTries times) and which have run out of tries. The delayed message queue
// holds messages to be sent later, at most one per key (the message's first int property: a frame
// acknowledgement's frame id). Times are Platform::ReadTickMs ticks, compared as wrapping u32 values.
// Neither has a lock: the session's lock guards them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class cNetworkMessage;

namespace Network
{
class cResendList
{
public:
    static constexpr int32_t kMaxTries = 15;

    enum eVerdict : int32_t { kNotDue = 0, kResend = 1, kGivenUp = 2, kEnd = 3 };

    cResendList() = default;
    ~cResendList() { Clear(); }
    cResendList(const cResendList&) = delete;
    cResendList& operator=(const cResendList&) = delete;

    // Keeps a copy of the bytes, due interval ms from now.
    void Add(uint8_t frameId, uint32_t length, const uint8_t* bytes, uint32_t intervalMs);
    eVerdict BeginScan(uint8_t& frameId, uint32_t& length, const uint8_t*& bytes, uint32_t intervalMs);
    // The verdict on the entry under the cursor; a resend hands out the list's own copy.
    eVerdict Next(uint8_t& frameId, uint32_t& length, const uint8_t*& bytes, uint32_t intervalMs);
    // The first entry of the frame id (its acknowledgement came); nothing when there is none.
    void Remove(uint8_t frameId);
    void Clear();
    int32_t GetCount() const { return int32_t(m_Entries.size()); }

private:
    struct tEntry
    {
        uint8_t FrameId = 0;
        std::vector<uint8_t> Copy;
        int32_t Tries = 0;
        uint32_t Due = 0;
    };

    std::vector<tEntry> m_Entries;
    size_t m_Cursor = 0;
};

class cDelayedMessageQueue
{
public:
    cDelayedMessageQueue() = default;
    // Releases every message still queued.
    ~cDelayedMessageQueue();
    cDelayedMessageQueue(const cDelayedMessageQueue&) = delete;
    cDelayedMessageQueue& operator=(const cDelayedMessageQueue&) = delete;

    // Takes the caller's reference; a message whose key is queued already is released instead. A
    // message without an int property has no key and is always queued.
    void AddUnique(cNetworkMessage* message, uint32_t due);
    // The first message (the caller owns it), or null.
    cNetworkMessage* PopFront();
    // The first message, in queue order, whose due time has passed (due < now), or null.
    cNetworkMessage* PopDue();
    int32_t GetCount() const { return int32_t(m_Records.size()); }

private:
    struct tRecord
    {
        cNetworkMessage* Message = nullptr;
        uint32_t Due = 0;
    };

    std::vector<tRecord> m_Records;
};

// The message's first int property in property order; false when it has none.
bool GetMessageKey(cNetworkMessage& message, int32_t& key);
} // namespace Network
