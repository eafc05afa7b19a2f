/*
 * Translates between sound group names and indexes through one table for the process, made at the
 * first entry and freed by the exit list. Lookups before that answer -1 or an empty name without
 * making it.
 */
#include "Libs/SoundSystem/SoundGroup.h"

#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/StringHashMap.h"

namespace
{
constexpr uint32_t kGroupNameBuckets = 31;
tStringHashMap<int32_t>* g_GroupNames = nullptr;

void FreeGroupNames()
{
    delete g_GroupNames;
    g_GroupNames = nullptr;
}

tStringHashMap<int32_t>& GroupNames()
{
    if (g_GroupNames == nullptr)
    {
        g_GroupNames = new tStringHashMap<int32_t>(kGroupNameBuckets);
        RegisterAtExit(&FreeGroupNames);
    }
    return *g_GroupNames;
}
} // namespace

cSoundGroup& cSoundGroup::operator=(const cSoundGroup& other)
{
    // A source with an index leaves this name as it was; otherwise the index is reset, so the next
    // Resolve looks up the copied name.
    if (other.m_Index >= 0)
        m_Index = other.m_Index;
    else
    {
        m_Index = -1;
        m_Name = other.m_Name;
    }
    return *this;
}

int32_t cSoundGroup::Resolve()
{
    if (m_Index >= 0)
        return m_Index;
    m_Index = FindSoundGroupIndex(m_Name);
    return m_Index;
}

void EnterSoundGroupName(const cString& name, int32_t index)
{
    // No duplicate check: a second entry of a name is found after the first.
    GroupNames().Insert(name, index + 1);
}

void ClearSoundGroupNames()
{
    if (g_GroupNames != nullptr)
        g_GroupNames->Clear();
}

int32_t FindSoundGroupIndex(const cString& name)
{
    if (g_GroupNames == nullptr)
        return -1;
    // An absent name gives 0 - 1 = -1, while group 0 is stored as 1 and gives 0.
    return g_GroupNames->Find(name) - 1;
}

cString FindSoundGroupName(int32_t index)
{
    if (g_GroupNames == nullptr)
        return cString();
    auto it = g_GroupNames->CreateReadIterator();
    while (it->NextEntry())
        if (*it->EntryValue() == index + 1)
            return it->EntryKey();
    return cString();
}
