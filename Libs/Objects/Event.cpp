/*
 * Runs listener callbacks while allowing them to change or destroy the list that calls them. Each
 * firing keeps a record on its own stack, linked to the firing around it; the destructor marks
 * these records, so a firing can tell that its list is gone without touching it. Removal only
 * marks entries, and PurgeRemovedEntries deletes them when the firing depth is zero.
 */
#include "Libs/Objects/Event.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cEvent::cCallBack, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cEvent::cCallBackVoid, cEvent::cCallBack, Creatable)
QV_DEFINE_DESCRIPTOR(cEvent::cCallBackDWord, cEvent::cCallBack, Creatable)
QV_DEFINE_DESCRIPTOR(cEvent::cCallBackRoot, cEvent::cCallBack, Creatable)
QV_DEFINE_DESCRIPTOR(cEvent::cCallBackObject, cEvent::cCallBack, Creatable)

cEventListener::~cEventListener()
{
    if (m_Callback != nullptr)
        m_Callback->Destroy();
}

namespace
{
void DeleteEntries(tPtrArray<cEventListener*>& entries)
{
    for (cEventListener* entry : entries)
        delete entry;
    entries.Reserve(0);
}
} // namespace

cEventListenerList::~cEventListenerList()
{
    if (m_Firing == nullptr)
    {
        DeleteEntries(m_Entries);
        return;
    }
    // Entries go to the outermost firing because callbacks of the enclosing firings are still
    // running; an inner firing would delete them too early.
    cFiring* outermost = m_Firing;
    for (cFiring* firing = m_Firing; firing != nullptr; firing = firing->outer)
    {
        firing->listGone = true;
        outermost = firing;
    }
    outermost->orphans = std::move(m_Entries);
}

cEventListener* cEventListenerList::AddListener(int32_t eventId, int32_t subId, cEvent::cCallBack* callback)
{
    if (callback == nullptr)
        return nullptr;
    cEventListener* entry = new cEventListener(eventId, subId, callback);
    m_Entries.Add(entry);
    // During a firing this does nothing and the new entry stays pending; otherwise it also clears
    // the entry's pending mark.
    PurgeRemovedEntries();
    return entry;
}

cEventListener* cEventListenerList::SetListener(int32_t eventId, int32_t subId, cEvent::cCallBack* callback)
{
    RemoveListeners(eventId);
    return AddListener(eventId, subId, callback);
}

void cEventListenerList::RemoveListeners(int32_t eventId)
{
    for (cEventListener* entry : m_Entries)
    {
        if (entry->m_EventId == eventId)
            entry->Remove();
    }
}

void cEventListenerList::FireEventToListeners(int32_t eventId, int32_t subId)
{
    cFiring firing(m_Firing);
    m_Firing = &firing;
    ++m_FiringDepth;
    for (cEventListener* entry : m_Entries)
        entry->m_Pending = false;
    // The count is read at every step: callbacks may append entries, which stay pending here.
    for (int32_t i = 0; i < m_Entries.GetCount(); ++i)
    {
        cEventListener* entry = m_Entries[i];
        if (entry->m_Removed || entry->m_EventId != eventId || entry->m_Pending)
            continue;
        // Firing sub-id 3 calls entries with 3 or -1 and skips 5.
        if (subId >= 0 && entry->m_SubId >= 0 && entry->m_SubId != subId)
            continue;
        entry->m_Callback->Invoke();
        // The callback may have destroyed the list, so only the local record may be read before
        // this test.
        if (firing.listGone)
            break;
    }
    if (firing.listGone)
    {
        // The list is gone; only the outermost firing holds what it left.
        DeleteEntries(firing.orphans);
        return;
    }
    // The depth must drop before the purge, which returns at once while it is above zero.
    m_Firing = firing.outer;
    --m_FiringDepth;
    PurgeRemovedEntries();
}

void cEventListenerList::PurgeRemovedEntries()
{
    if (m_FiringDepth > 0)
        return;
    for (int32_t i = 0; i < m_Entries.GetCount();)
    {
        cEventListener* entry = m_Entries[i];
        if (entry->m_Removed)
        {
            // The last entry now sits at i, so i stays put to have it checked as well.
            m_Entries.RemoveAtSwap(i);
            delete entry;
            continue;
        }
        entry->m_Pending = false;
        ++i;
    }
}
