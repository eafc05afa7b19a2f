// What a running script-setup element decides on each message and tick, apart from the objects around it:
// the events by class id (31 buckets, so a message looks only at its class's events), which of them have
// fired, whether AND or OR holds, and the timer's count. Nothing here allocates once the events are in.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Libs/Runtime/String.h"

// The element's Condition values.
inline constexpr int32_t kScriptSetupAnd = 0;
inline constexpr int32_t kScriptSetupOr = 1;

class cScriptSetupEventTable
{
public:
    static constexpr int32_t kBuckets = 31;

    void Clear();
    // The next event in the element's order. An event whose class is unknown still counts for AND
    // but never fires.
    void AddEvent(int32_t classId, int32_t messageType, const cString& filter, const cString& senderStringId);
    void AddUnknownEvent();

    // Marks every event the message matches: same class and type, the text equal to the filter (an empty
    // filter takes only an empty text), and the sender's StringID equal to the event's when it names one.
    // Returns how many events fired anew.
    int32_t Match(int32_t classId, int32_t messageType, std::string_view text, std::string_view senderStringId);
    // AND: every event fired; OR: any; other values never hold. No events: AND holds, OR does not.
    bool Holds(int32_t condition) const;
    void ClearFired();

    int32_t GetEventCount() const { return static_cast<int32_t>(m_Events.size()); }
    // The indices of the events that a message of the class may match, in the element's order.
    const std::vector<int32_t>& GetBucket(int32_t classId) const { return m_Buckets[BucketOf(classId)]; }
    bool IsFired(int32_t index) const { return m_Events[size_t(index)].fired; }
    // Whether any event names a sender: only then does a message's sender need its StringID.
    bool NamesSenders() const { return m_SenderEvents > 0; }

private:
    struct tEvent
    {
        int32_t classId;
        int32_t messageType;
        cString filter;
        cString sender;
        bool known;
        bool fired;
    };
    static int32_t BucketOf(int32_t classId);

    std::vector<tEvent> m_Events;
    std::vector<int32_t> m_Buckets[kBuckets]; // indices into m_Events by class id
    int32_t m_FiredCount = 0;
    int32_t m_SenderEvents = 0;
};

// A timer element's count: the call comes on every (CallingTime + 1)-th tick after the start.
class cScriptSetupTickCounter
{
public:
    void Restart() { m_Ticks = 0; }
    // True when this tick calls the function.
    bool Tick(int32_t callingTime)
    {
        const int32_t ticks = m_Ticks++;
        if (ticks < callingTime)
            return false;
        m_Ticks = 0;
        return true;
    }

private:
    int32_t m_Ticks = 0;
};
