#include "Libs/Objects/TimerGroup.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/VirtualTimeManager.h"

namespace
{
constexpr int64_t kModeKeyStride = 100000;
// Far above any frequency a caller uses, far below what the key can hold.
constexpr double kMaxKeyHundredths = 1.0e12;
constexpr float kMaxSlices = 30.0f;
// Slicing aims a group at this many firings per second of its time base.
constexpr float kMinFiringsPerSecond = 10.0f;
constexpr float kMaxFiringsPerSecond = 30.0f;

// trunc(value) limited to 1 .. count; a value beyond what an int holds (a tiny rate) gives count.
int32_t SliceCountFrom(float value, int32_t count)
{
    if (!(value >= 1.0f))
        return 1;
    if (value >= float(count))
        return count;
    return int32_t(value);
}
} // namespace

int64_t GetTimerGroupKey(float frequency, int32_t mode)
{
    double hundredths = double(frequency) * 100.0 + 0.5;
    if (!(hundredths >= 0.0))
        hundredths = 0.0;
    if (hundredths > kMaxKeyHundredths)
        hundredths = kMaxKeyHundredths;
    return int64_t(hundredths) + int64_t(mode) * kModeKeyStride;
}

void cTimerEntry::SetRemoved(bool removed)
{
    m_Removed = removed;
}

bool cTimerEntry::IsRemoved() const
{
    return m_Removed;
}

cTimerEntry::~cTimerEntry() = default;

cTimerGroup::cTimerGroup(cVirtualTimeManager* domain, int32_t mode, float frequency)
    : m_Mode(mode), m_Frequency(frequency), m_NextTime(domain->GetNow()), m_Domain(domain)
{
}

void cTimerGroup::SetNextTime(float time)
{
    m_NextTime = time;
}

float cTimerGroup::GetNextTime() const
{
    return m_NextTime;
}

cTimerGroup::~cTimerGroup()
{
    for (cTimerEntry* entry : m_ActiveEntries)
        DeleteEntry(entry);
    for (cTimerEntry* entry : m_NewEntries)
        DeleteEntry(entry);
}

cTimerEntry* cTimerGroup::AdoptEntry(cTimerEntry* entry)
{
    if (entry == nullptr)
        return nullptr;
    entry->m_Group = this;
    entry->m_LastCall = m_Domain->GetNow();
    entry->m_Removed = false;
    entry->m_ClassName = entry->m_Object->GetDescriptor()->GetName();
    m_NewEntries.Add(entry);
    return entry;
}

namespace
{
class cRemovedTimerEntry final : public cTimerEntry
{
public:
    cRemovedTimerEntry() : cTimerEntry(nullptr) {}
    void Call(float) override {}
};
} // namespace

cTimerEntry* cTimerGroup::SharedRemovedEntry(const cString& className)
{
    // Never destroyed: groups may still end while the program's statics go. One a class: a few dozen.
    static auto* const shared = new std::vector<cTimerEntry*>;
    for (cTimerEntry* entry : *shared)
        if (entry->m_ClassName == className)
            return entry;
    cTimerEntry* entry = new cRemovedTimerEntry;
    entry->m_Removed = true;
    entry->m_Shared = true;
    entry->m_ClassName = className;
    shared->push_back(entry);
    return entry;
}

void cTimerGroup::Bury(cTimerEntry* entry)
{
    if (entry == nullptr || entry->m_Shared)
        return;
    if (cTimerGroup* group = entry->m_Group)
    {
        // The newest entries are the likeliest.
        for (tArray<cTimerEntry*>* entries : {&group->m_NewEntries, &group->m_ActiveEntries})
            for (int32_t i = entries->GetCount() - 1; i >= 0; --i)
                if ((*entries)[i] == entry)
                {
                    (*entries)[i] = SharedRemovedEntry(entry->m_ClassName);
                    delete entry;
                    return;
                }
    }
    delete entry;
}

cTimerEntry* cTimerGroup::MakeRemovedEntry()
{
    cTimerEntry* entry = new cRemovedTimerEntry;
    entry->m_Group = this;
    entry->m_Removed = true;
    entry->m_ClassName = "removed";
    return entry;
}

void cTimerGroup::ShiftTimes(float offset)
{
    m_NextTime += offset;
    for (cTimerEntry* entry : m_ActiveEntries)
        entry->m_LastCall += offset;
    for (cTimerEntry* entry : m_NewEntries)
        entry->m_LastCall += offset;
}

void cTimerGroup::SetSlicePlan(int32_t sliceStart, int32_t slicesDone, int32_t sliceCount)
{
    const bool holds = sliceStart >= 0 && slicesDone >= 0 && sliceCount >= 0 && slicesDone <= sliceCount;
    m_SliceStart = holds ? sliceStart : 0;
    m_SlicesDone = holds ? slicesDone : 0;
    m_SliceCount = holds ? sliceCount : 0;
}

void cTimerGroup::Reset(bool deferDeletion)
{
    if (deferDeletion)
    {
        for (cTimerEntry* entry : m_ActiveEntries)
            entry->SetRemoved(true);
        for (cTimerEntry* entry : m_NewEntries)
            entry->SetRemoved(true);
    }
    else
    {
        for (cTimerEntry* entry : m_ActiveEntries)
            DeleteEntry(entry);
        for (cTimerEntry* entry : m_NewEntries)
            DeleteEntry(entry);
        m_ActiveEntries.SetCount(0);
        m_NewEntries.SetCount(0);
    }
    m_NextTime = 0.0f;
    m_SliceStart = 0;
    m_SlicesDone = 0;
    m_SliceCount = 0;
}

void cTimerGroup::DeleteRemovedEntries()
{
    for (tArray<cTimerEntry*>* entries : {&m_ActiveEntries, &m_NewEntries})
    {
        int32_t kept = 0;
        for (cTimerEntry* entry : *entries)
        {
            if (entry->m_Removed)
                DeleteEntry(entry);
            else
                (*entries)[kept++] = entry;
        }
        entries->SetCount(kept);
    }
}

void cTimerGroup::PlanCycle(int32_t count, float rateScale)
{
    const float rate = rateScale * m_Frequency;
    int32_t slices = 1;
    // A frequency or rate scale of 0 (or below) plans one slice: every entry is called at the next
    // firing, which is the last (Advance).
    if (rate > 0.0f && std::isfinite(rate))
    {
        const float first = std::trunc(std::fmin(std::sqrt(float(count)) / m_Frequency, kMaxSlices));
        const float firingsPerSecond = first * rate;
        float planned = first;
        if (firingsPerSecond < kMinFiringsPerSecond)
            planned = std::trunc(kMinFiringsPerSecond / m_Frequency / rateScale);
        else if (firingsPerSecond > kMaxFiringsPerSecond)
            planned = std::trunc(kMaxFiringsPerSecond / m_Frequency / rateScale);
        slices = SliceCountFrom(planned, count);
    }
    m_SliceCount = slices;
    m_SlicesDone = 0;
    m_SliceStart = 0;
}

float cTimerGroup::Advance(float x) const
{
    // No rate (frequency or rate scale 0, or below): the group never fires again.
    if (!(x > 0.0f))
        return std::numeric_limits<float>::infinity();
    const float later = m_NextTime + 1.0f / x;
    if (later > m_NextTime)
        return later;
    // An interval too small to move the clock (an infinite rate at speed 0, or a clock so far on that
    // the step is lost in rounding) would fire the group forever within one update: wait for the next.
    const float target = m_Domain->GetTarget();
    return target > m_NextTime ? target : std::nextafter(m_NextTime, std::numeric_limits<float>::infinity());
}

void cTimerGroup::Fire()
{
    const int32_t kind = m_Domain->GetModeKind(m_Mode);
    for (cTimerEntry* entry : m_NewEntries)
        m_ActiveEntries.Add(entry);
    m_NewEntries.SetCount(0);

    const int32_t count = m_ActiveEntries.GetCount();
    const float now = m_Domain->GetNow();
    int32_t begin = 0;
    int32_t end = count;
    if (kind == 0)
        m_NextTime = m_Domain->GetTarget();
    else
    {
        const float rateScale = m_Domain->GetRateScale();
        if (count == 0)
        {
            m_SliceCount = 0;
            m_NextTime = Advance(rateScale * m_Frequency);
            return;
        }
        if (m_SliceCount == 0 || m_SlicesDone >= m_SliceCount)
            PlanCycle(count, rateScale);
        float x = rateScale * m_Frequency * float(m_SliceCount);
        if (kind == 1)
            x /= m_Domain->GetTimerSpeed();
        m_NextTime = Advance(x);

        // Deletions earlier in the cycle may have pulled the count below the slice start.
        begin = m_SliceStart < count ? m_SliceStart : count;
        end = begin + (count - begin) / (m_SliceCount - m_SlicesDone);
        m_SliceStart = end;
        ++m_SlicesDone;
    }

    for (int32_t i = begin; i < end;)
    {
        cTimerEntry* entry = m_ActiveEntries[i];
        if (entry->m_Removed)
        {
            DeleteEntry(entry);
            m_ActiveEntries.RemoveAtSwap(i);
            --end;
            continue;
        }
        const float elapsed = now - entry->m_LastCall;
        entry->m_LastCall = now;
        entry->Call(elapsed);
        ++i;
    }
}
