/*
 * Keeps sent frames for resending and messages for later sending. A scan of the resend list starts
 * with BeginScan and goes on with Next until kEnd, both using one cursor stored in the list, so
 * only one scan can run at a time. The delayed queue owns a reference to each message it holds,
 * and uses GetMessageKey to turn away duplicates.
 */
#include "Libs/Net/ResendList.h"

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/Clock.h"

namespace Network
{
namespace
{
// True when the tick has reached the due time, read on a clock that wraps.
bool HasReached(uint32_t now, uint32_t due)
{
    // The signed difference survives the wrap: now 5 and due 0xFFFFFFFB give 10, so the time is
    // reached. It holds while the two are less than 2^31 ms apart, about 24 days.
    return int32_t(now - due) >= 0;
}
} // namespace

void cResendList::Add(uint8_t frameId, uint32_t length, const uint8_t* bytes, uint32_t intervalMs)
{
    tEntry entry;
    entry.FrameId = frameId;
    entry.Copy.assign(bytes, bytes + length);
    entry.Due = Platform::ReadTickMs() + intervalMs;
    m_Entries.push_back(std::move(entry));
}

cResendList::eVerdict cResendList::BeginScan(uint8_t& frameId, uint32_t& length, const uint8_t*& bytes,
                                             uint32_t intervalMs)
{
    m_Cursor = 0;
    return Next(frameId, length, bytes, intervalMs);
}

cResendList::eVerdict cResendList::Next(uint8_t& frameId, uint32_t& length, const uint8_t*& bytes, uint32_t intervalMs)
{
    if (m_Cursor >= m_Entries.size())
        return kEnd;
    // The cursor moves on whatever the verdict, so an entry is judged once per scan. The output
    // arguments are set only for kResend.
    tEntry& entry = m_Entries[m_Cursor++];
    const uint32_t now = Platform::ReadTickMs();
    if (!HasReached(now, entry.Due))
        return kNotDue;
    // Tries counts resends, not the first sending. With a 100 ms interval and prompt scans,
    // resends come at 100 to 1500 ms and kGivenUp at 1600. The entry stays listed, and gives the
    // same verdict in later scans, until it is removed.
    if (entry.Tries >= kMaxTries)
        return kGivenUp;
    frameId = entry.FrameId;
    length = uint32_t(entry.Copy.size());
    // The pointer is good until this entry is removed or the list is cleared.
    bytes = entry.Copy.data();
    ++entry.Tries;
    entry.Due = now + intervalMs;
    return kResend;
}

void cResendList::Remove(uint8_t frameId)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].FrameId == frameId)
        {
            m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(i));
            // A scan under way goes on with the entry that followed the removed one.
            if (m_Cursor > i)
                --m_Cursor;
            return;
        }
    }
}

void cResendList::Clear()
{
    m_Entries.clear();
    m_Cursor = 0;
}

// Walks the names in property order, so the order decides which int is the key. The key is left
// unchanged when false is returned.
bool GetMessageKey(cNetworkMessage& message, int32_t& key)
{
    cClassDescriptor* descriptor = message.GetDescriptor();
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        const cProperty* property = descriptor->FindProperty(names[i]);
        if (property != nullptr && property->GetKind() == kPropertyInt)
        {
            key = property->GetInt(&message);
            return true;
        }
    }
    return false;
}

cDelayedMessageQueue::~cDelayedMessageQueue()
{
    for (const tRecord& record : m_Records)
        record.Message->Release();
}

// Only keys are compared, not classes, so messages of two classes with equal keys count as
// duplicates. The queued message keeps its own due time and the new one is dropped.
void cDelayedMessageQueue::AddUnique(cNetworkMessage* message, uint32_t due)
{
    int32_t key = 0;
    if (GetMessageKey(*message, key))
    {
        for (const tRecord& record : m_Records)
        {
            int32_t queuedKey = 0;
            if (GetMessageKey(*record.Message, queuedKey) && queuedKey == key)
            {
                message->Release();
                return;
            }
        }
    }
    m_Records.push_back(tRecord{message, due});
}

// Ignores the due time; the queue's reference passes to the caller.
cNetworkMessage* cDelayedMessageQueue::PopFront()
{
    if (m_Records.empty())
        return nullptr;
    cNetworkMessage* message = m_Records.front().Message;
    m_Records.erase(m_Records.begin());
    return message;
}

cNetworkMessage* cDelayedMessageQueue::PopDue()
{
    const uint32_t now = Platform::ReadTickMs();
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        // The test is strict: a message due at exactly this tick waits for a later one, whereas
        // the resend list counts that tick as reached. Records are not sorted by due time, so one
        // that is not due does not hold back those behind it.
        if (int32_t(m_Records[i].Due - now) < 0)
        {
            cNetworkMessage* message = m_Records[i].Message;
            m_Records.erase(m_Records.begin() + std::ptrdiff_t(i));
            return message;
        }
    }
    return nullptr;
}
} // namespace Network
