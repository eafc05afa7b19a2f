/*
 * Keeps one lazily created list of clean-up functions and empties it from the back at exit.
 */
#include "Libs/Runtime/ExitList.h"

#include <new>

namespace
{
tAtExitList* g_AtExitList = nullptr;
}

tAtExitList* GetAtExitList()
{
    if (g_AtExitList == nullptr)
    {
        void* block = CustomAllocate(sizeof(tAtExitList));
        if (block == nullptr)
            throw std::bad_alloc();
        g_AtExitList = ::new (block) tAtExitList(1);
    }
    return g_AtExitList;
}

void RegisterAtExit(tAtExitFunction function)
{
    GetAtExitList()->Add(function);
}

void RunAtExitFunctions()
{
    tAtExitList* list = GetAtExitList();
    // The count is read again after every call: functions may register more while they run.
    while (list->GetCount() > 0)
    {
        const int32_t last = list->GetCount() - 1;
        const tAtExitFunction function = (*list)[last];
        // Removed before the call: shrinking the list afterwards would drop whatever the function
        // had just registered.
        list->SetCount(last);
        function();
    }
    list->~tAtExitList();
    CustomFree(list);
    // Cleared so that a later GetAtExitList builds a new list.
    g_AtExitList = nullptr;
}
