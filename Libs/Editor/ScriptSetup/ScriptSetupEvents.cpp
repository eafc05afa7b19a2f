/*
 * Keeps the awaited events in one list and, beside it, buckets of indices into that list, so a
 * message is compared only with events whose class id falls in its bucket. Match sets the fired
 * marks and a running count, and Holds decides AND and OR from that count without walking the
 * events. Marks and count must change together, or Holds would answer for a state the events are
 * not in.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetupEvents.h"

namespace
{
bool SameSetupText(const cString& text, std::string_view other)
{
    return static_cast<size_t>(text.GetLength()) == other.size() &&
           std::string_view(text.GetText(), other.size()) == other;
}
} // namespace

int32_t cScriptSetupEventTable::BucketOf(int32_t classId)
{
    // The remainder of a negative number is negative in C++, so it is lifted first: -1 gives -1,
    // then 30, and bucket 30; 40 gives 9, then 40, and bucket 9.
    return ((classId % kBuckets) + kBuckets) % kBuckets;
}

void cScriptSetupEventTable::Clear()
{
    m_Events.clear();
    // The buckets hold indices into the list just emptied, so they have to go with it.
    for (auto& bucket : m_Buckets)
        bucket.clear();
    m_FiredCount = 0;
    m_SenderEvents = 0;
}

void cScriptSetupEventTable::AddEvent(int32_t classId, int32_t messageType, const cString& filter,
                                      const cString& senderStringId)
{
    // The count before the append is the index the new event is about to get; after the append it
    // would be one too high.
    m_Buckets[BucketOf(classId)].push_back(GetEventCount());
    m_Events.push_back({classId, messageType, filter, senderStringId, true, false});
    if (!senderStringId.IsEmpty())
        ++m_SenderEvents;
}

void cScriptSetupEventTable::AddUnknownEvent()
{
    // The event enters no bucket, so Match cannot reach it. The fired count then stays below the
    // event count, and AND cannot hold until Clear.
    m_Events.push_back({0, 0, cString(), cString(), false, false});
}

int32_t cScriptSetupEventTable::Match(int32_t classId, int32_t messageType, std::string_view text,
                                      std::string_view senderStringId)
{
    // Events that fired on an earlier message are already in the count, so the difference holds
    // just the new ones.
    const int32_t before = m_FiredCount;
    for (const int32_t index : m_Buckets[BucketOf(classId)])
    {
        tEvent& event = m_Events[size_t(index)];
        if (event.fired || event.classId != classId || event.messageType != messageType ||
            !SameSetupText(event.filter, text))
            continue;
        if (!event.sender.IsEmpty() && !SameSetupText(event.sender, senderStringId))
            continue;
        event.fired = true;
        ++m_FiredCount;
    }
    return m_FiredCount - before;
}

bool cScriptSetupEventTable::Holds(int32_t condition) const
{
    if (condition == kScriptSetupAnd)
        return m_FiredCount == GetEventCount();
    if (condition == kScriptSetupOr)
        return m_FiredCount > 0;
    return false;
}

void cScriptSetupEventTable::ClearFired()
{
    for (tEvent& event : m_Events)
        event.fired = false;
    m_FiredCount = 0;
}
