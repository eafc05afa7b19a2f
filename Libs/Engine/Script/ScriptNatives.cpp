#include "Libs/Engine/Script/ScriptNatives.h"

#include <cstring>
#include <string>

#include "Libs/Runtime/ExitList.h"

namespace
{
NativeTableList* g_NativeTableList = nullptr;

void DestroyNativeTableList()
{
    delete g_NativeTableList;
    g_NativeTableList = nullptr;
}
} // namespace

NativeTableList* NativeTableList::GetInstance()
{
    if (g_NativeTableList == nullptr)
    {
        g_NativeTableList = new NativeTableList;
        RegisterAtExit(&DestroyNativeTableList);
    }
    return g_NativeTableList;
}

void NativeTableList::Add(const Platform::Amx::NativeEntry* table)
{
    if (table == nullptr)
        return;
    for (const Platform::Amx::NativeEntry* held : m_Tables)
    {
        if (held == table)
            return;
    }
    m_Tables.Add(table);
}

Platform::Amx::NativeFunction NativeTableList::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const Platform::Amx::NativeEntry* table : m_Tables)
    {
        for (const Platform::Amx::NativeEntry* entry = table; entry->name != nullptr || entry->function != nullptr; ++entry)
        {
            if (entry->name != nullptr && std::strcmp(entry->name, name) == 0)
                return entry->function;
        }
    }
    return nullptr;
}

cString SFLB_cScript_GetStringParam(Platform::Amx::Machine& machine, Platform::Amx::Cell address)
{
    std::string text;
    if (!machine.GetString(address, text))
        return cString();
    return cString(text.c_str(), int32_t(text.size()));
}
