/*
 * Stores systems in arrival order and threads them by priority through next indices that start at
 * m_Head. Add only relinks, so no entry changes its array index. The three passes differ just in
 * the method they hand to CallAll, which walks the chain.
 */
#include "Libs/Runtime/SystemList.h"

namespace
{
cSystemList* g_SystemList = nullptr;
}

cSystemList::cSystemList() : m_Entries(1)
{
    m_Entries.Reserve(kInitialRoom);
}

void cSystemList::Add(cSystem* system)
{
    // Read once and stored, so a later change of priority does not move the system.
    const float priority = system->GetPriority();
    const int32_t added = m_Entries.GetCount();
    m_Entries.Add(Entry{priority, system, kNone});

    int32_t previous = kNone;
    int32_t current = m_Head;
    // Strictly less, so the walk stops before an equal: adding 2 to 1, 2 links the new 2 between
    // them.
    while (current != kNone && m_Entries[current].priority < priority)
    {
        previous = current;
        current = m_Entries[current].next;
    }
    m_Entries[added].next = current;
    if (previous == kNone)
        m_Head = added;
    else
        m_Entries[previous].next = added;
}

void cSystemList::CallAll(void (cSystem::*operation)())
{
    // The entry is looked up again at every step: a system may add another while it runs.
    for (int32_t current = m_Head; current != kNone; current = m_Entries[current].next)
        (m_Entries[current].system->*operation)();
}

void cSystemList::InitAll()
{
    CallAll(&cSystem::Init);
}

void cSystemList::ShutdownAll()
{
    CallAll(&cSystem::Shutdown);
}

void cSystemList::UpdateAll()
{
    CallAll(&cSystem::Update);
}

cSystemList* GetSystemList()
{
    if (g_SystemList == nullptr)
        g_SystemList = new cSystemList;
    return g_SystemList;
}

void DestroySystemList()
{
    delete g_SystemList;
    g_SystemList = nullptr;
}
