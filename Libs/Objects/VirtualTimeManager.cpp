/*
 * Keeps a clock and a list of timer groups sorted by next firing time, and runs the groups as the
 * clock reaches them. Update and UpdateLockStepped both end in Advance, which sets the clock to
 * the head group's time, fires it, then sorts it in again or deletes it. Shared groups also stand
 * in m_GroupMap, so a group deleted while the domain lives on must leave both list and map.
 * m_Updating marks a running Advance and turns away nested updates and BeginAnew.
 */
#include "Libs/Objects/VirtualTimeManager.h"

namespace
{
// Groups of this mode hold a timer of their own and are kept out of m_GroupMap, so lookups never
// share them.
constexpr int32_t kOwnGroupMode = 3;
}

cVirtualTimeManager::cVirtualTimeManager(const cString& name) : m_Name(name)
{
    ResetModeKinds();
}

bool cVirtualTimeManager::GetPaused() const
{
    return m_Paused;
}

void cVirtualTimeManager::SetSpeed(float speed)
{
    m_Speed = speed;
}

float cVirtualTimeManager::GetSpeed() const
{
    return m_Speed;
}

void cVirtualTimeManager::SetRateScale(float rateScale)
{
    m_RateScale = rateScale;
}

float cVirtualTimeManager::GetRateScale() const
{
    return m_RateScale;
}

cVirtualTimeManager::~cVirtualTimeManager()
{
    while (m_FirstGroup != nullptr)
    {
        cTimerGroup* group = m_FirstGroup;
        // Unlinked before the delete, because Unlink reads the group's links and moves
        // m_FirstGroup on, which ends the loop.
        Unlink(group);
        delete group;
    }
}

void cVirtualTimeManager::Update(float step)
{
    if (m_Updating)
        return;
    Advance(step * GetSpeed());
}

void cVirtualTimeManager::UpdateLockStepped(float step)
{
    if (m_Updating)
        return;
    // Set only around Advance, so that callbacks asking GetTimerSpeed during it get 1.
    m_LockStepped = true;
    Advance(step);
    m_LockStepped = false;
}

void cVirtualTimeManager::Advance(float advance)
{
    // Computed even while paused, but the clock stays, so paused updates do not add up and no time
    // is caught up after Resume.
    m_Target = m_Now + advance;
    if (m_Paused)
        return;
    // A domain without groups keeps time too, so that its clock never depends on whether anybody
    // registered a timer.
    m_Previous = m_Now;
    m_Updating = true;
    while (m_FirstGroup != nullptr)
    {
        // The head is fetched anew each round, since a callback may have added or moved groups.
        cTimerGroup* group = m_FirstGroup;
        // A callback paused the domain: the clock stays at that firing's time.
        if (m_Paused)
        {
            m_Updating = false;
            return;
        }
        // Strictly earlier: a group due exactly at the target waits for the next update.
        if (!(group->GetNextTime() < m_Target))
            break;
        // Callbacks see the time their group was due, not the end of the step. From 1.0 to a
        // target of 1.1, a group due at 1.05 fires with the clock at 1.05.
        m_Now = group->GetNextTime();
        group->Fire();
        // Firing changes the next time, so the group has to leave its old place before it is
        // sorted in again.
        Unlink(group);
        if (group->IsEmpty())
        {
            // Taken out of the map before the delete, or FindGroup could hand out a dangling
            // pointer.
            if (group->GetMode() != kOwnGroupMode)
                m_GroupMap.Remove(group->GetKey(), group);
            delete group;
        }
        else
            InsertOrdered(group);
    }
    m_Updating = false;
    // The flag is tested again for a callback that paused the domain and whose group was the last
    // in the list; the loop then ends without reaching its own pause check.
    if (!m_Paused)
        m_Now = m_Target;
}

cTimerEntry* cVirtualTimeManager::AddEntry(float frequency, int32_t mode, cTimerEntry* entry)
{
    if (entry == nullptr)
        return nullptr;
    cTimerGroup* group;
    if (mode == kOwnGroupMode)
    {
        group = CreateGroup(frequency, mode);
        // Fired while empty, so that the first call comes one interval after registration.
        group->Fire();
        InsertOrdered(group);
    }
    else
        group = FindOrCreateGroup(frequency, mode);
    return group->AdoptEntry(entry);
}

cTimerGroup* cVirtualTimeManager::FindOrCreateGroup(float frequency, int32_t mode)
{
    const int64_t key = GetTimerGroupKey(frequency, mode);
    // A candidate under the key is accepted only if its mode matches as well.
    cTimerGroup* group = m_GroupMap.FindIf(key, [mode](cTimerGroup* candidate) { return candidate->GetMode() == mode; });
    if (group == nullptr)
    {
        group = CreateGroup(frequency, mode);
        InsertOrdered(group);
    }
    return group;
}

cTimerGroup* cVirtualTimeManager::FindGroup(float frequency, int32_t mode) const
{
    if (mode == kOwnGroupMode)
        return nullptr;
    return m_GroupMap.FindIf(GetTimerGroupKey(frequency, mode),
                             [mode](cTimerGroup* candidate) { return candidate->GetMode() == mode; });
}

cTimerGroup* cVirtualTimeManager::CreateGroup(float frequency, int32_t mode)
{
    auto* group = new cTimerGroup(this, mode, frequency);
    if (mode != kOwnGroupMode)
        m_GroupMap.Insert(group->GetKey(), group);
    return group;
}

void cVirtualTimeManager::Pause(const cString& reason)
{
    // The flag is not counted: after Pause with two pausing reasons, one Resume with either clears
    // it.
    if (!m_Paused && IsPausedBy(reason))
        m_Paused = true;
}

void cVirtualTimeManager::Resume(const cString& reason)
{
    if (m_Paused && IsPausedBy(reason))
        m_Paused = false;
}

void cVirtualTimeManager::SetPauseReason(const cString& reason, bool pauses)
{
    int32_t bucket;
    const int32_t index = m_PauseReasons.FindInBucket(reason, bucket);
    // The old entry goes first, so that the reason is left with a single one.
    if (index >= 0)
        m_PauseReasons.RemoveAt(bucket, index);
    m_PauseReasons.Insert(reason, pauses);
}

int32_t cVirtualTimeManager::GetModeKind(int32_t mode) const
{
    return m_ModeTable.IsValidIndex(mode) ? m_ModeTable[mode] : mode;
}

void cVirtualTimeManager::SetModeKind(int32_t mode, int32_t kind)
{
    if (m_ModeTable.IsValidIndex(mode))
        m_ModeTable[mode] = kind;
}

void cVirtualTimeManager::ResetModeKinds()
{
    m_ModeTable.SetCount(kModeCount);
    for (int32_t mode = 0; mode < kModeCount; ++mode)
        m_ModeTable[mode] = mode;
}

void cVirtualTimeManager::SetClock(float now, float previous, float target)
{
    m_Now = now;
    m_Previous = previous;
    m_Target = target;
}

void cVirtualTimeManager::ResetClock()
{
    m_Now = 0.0f;
    m_Previous = 0.0f;
    m_Target = 0.0f;
    m_Speed = 1.0f;
    m_RateScale = 1.0f;
}

void cVirtualTimeManager::Rebase()
{
    const float origin = m_Now;
    // The same shift for every group leaves the list order intact, so nothing is sorted again.
    // With the clock at 100, a group due at 100.5 becomes due at 0.5.
    for (cTimerGroup* group = m_FirstGroup; group != nullptr; group = group->m_Next)
        group->ShiftTimes(-origin);
    m_Now = 0.0f;
    m_Previous = 0.0f;
    m_Target = 0.0f;
}

void cVirtualTimeManager::BeginAnew()
{
    // During an update this could delete the very group whose callback is running.
    if (m_Updating)
        return;
    for (cTimerGroup* group = m_FirstGroup; group != nullptr;)
    {
        // Read before the group may be deleted.
        cTimerGroup* next = group->m_Next;
        group->DeleteRemovedEntries();
        if (group->IsEmpty())
        {
            Unlink(group);
            if (group->GetMode() != kOwnGroupMode)
                m_GroupMap.Remove(group->GetKey(), group);
            delete group;
        }
        group = next;
    }
    Rebase();
}

void cVirtualTimeManager::PlaceGroup(cTimerGroup* group)
{
    Unlink(group);
    InsertOrdered(group);
}

int32_t cVirtualTimeManager::GetGroupCount() const
{
    int32_t count = 0;
    for (const cTimerGroup* group = m_FirstGroup; group != nullptr; group = group->m_Next)
        ++count;
    return count;
}

void cVirtualTimeManager::InsertOrdered(cTimerGroup* group)
{
    cTimerGroup* later = m_FirstGroup;
    // Equal times are passed over, so groups due together keep the order in which they were
    // inserted: a new 2 in 1, 2, 3 goes before the 3.
    while (later != nullptr && !(later->GetNextTime() > group->GetNextTime()))
        later = later->m_Next;
    group->m_Next = later;
    group->m_Previous = later != nullptr ? later->m_Previous : m_LastGroup;
    if (group->m_Previous != nullptr)
        group->m_Previous->m_Next = group;
    else
        m_FirstGroup = group;
    if (later != nullptr)
        later->m_Previous = group;
    else
        m_LastGroup = group;
}

void cVirtualTimeManager::Unlink(cTimerGroup* group)
{
    if (group->m_Previous != nullptr)
        group->m_Previous->m_Next = group->m_Next;
    else if (m_FirstGroup == group)
        m_FirstGroup = group->m_Next;
    if (group->m_Next != nullptr)
        group->m_Next->m_Previous = group->m_Previous;
    else if (m_LastGroup == group)
        m_LastGroup = group->m_Previous;
    group->m_Previous = nullptr;
    group->m_Next = nullptr;
}
