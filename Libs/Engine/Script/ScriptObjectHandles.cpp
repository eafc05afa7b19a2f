/*
 * Keeps two maps in step: m_Objects leads from a number to a reference that turns null when its
 * object dies, m_Handles from an object's address back to its number. A death only raises
 * m_DeadCount; the maps are cleaned at the next GetHandle, and until then Resolve finds the entry
 * but gets null from it.
 */
#include "Libs/Engine/Script/ScriptObjectHandles.h"

#include <limits>

#include "Libs/Runtime/ExitList.h"

namespace
{
cScriptObjectHandles* g_ScriptObjectHandles = nullptr;

void DestroyScriptObjectHandles()
{
    delete g_ScriptObjectHandles;
    g_ScriptObjectHandles = nullptr;
}
} // namespace

cScriptObjectHandles* cScriptObjectHandles::GetInstance()
{
    if (g_ScriptObjectHandles == nullptr)
    {
        g_ScriptObjectHandles = new cScriptObjectHandles;
        RegisterAtExit(&DestroyScriptObjectHandles);
    }
    return g_ScriptObjectHandles;
}

cScriptObjectHandles::~cScriptObjectHandles() = default;

cScriptObjectHandles::Handle cScriptObjectHandles::GetHandle(cReferencedObject* object)
{
    if (object == nullptr)
        return 0;
    // A new object may lie at the address of a dead one, so stale addresses must go before the
    // lookup.
    if (m_DeadCount > 0)
        SweepDeadEntries();
    const auto known = m_Handles.find(object);
    if (known != m_Handles.end())
    {
        const auto entry = m_Objects.find(known->second);
        if (entry != m_Objects.end() && entry->second->Get() == object)
            return known->second;
    }
    // Numbers are never given twice, so a handle kept by a script can never name a newer object.
    if (m_LastHandle == std::numeric_limits<Handle>::max())
        return 0;
    // m_LastHandle starts at 511, so the first handle given is 512.
    const Handle handle = ++m_LastHandle;
    m_Objects.emplace(handle, std::make_unique<cEntryRef>(object, *this));
    m_Handles[object] = handle;
    return handle;
}

cReferencedObject* cScriptObjectHandles::Resolve(Handle handle) const
{
    const auto entry = m_Objects.find(handle);
    return entry != m_Objects.end() ? entry->second->Get() : nullptr;
}

int32_t cScriptObjectHandles::GetLiveCount() const
{
    int32_t count = 0;
    for (const auto& [handle, entry] : m_Objects)
    {
        if (entry->Get() != nullptr)
            ++count;
    }
    return count;
}

void cScriptObjectHandles::SweepDeadEntries()
{
    // m_Objects goes first, since the second pass drops the addresses whose number is no longer in
    // it.
    std::erase_if(m_Objects, [](const auto& entry) { return entry.second->Get() == nullptr; });
    std::erase_if(m_Handles, [this](const auto& known) { return !m_Objects.contains(known.second); });
    m_DeadCount = 0;
}
