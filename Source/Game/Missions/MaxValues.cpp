/*
 * Fills the shared bar scales on first request and hands out a reference that stays valid only
 * until ForgetMaxValues runs.
 */
#include "Source/Game/Missions/MaxValues.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cMaxValues* g_MaxValues = nullptr;
} // namespace

const cMaxValues& GetMaxValues()
{
    if (g_MaxValues == nullptr)
    {
        g_MaxValues = new cMaxValues();
        ReadMaxValues(*g_MaxValues);
        RegisterAtExit(&ForgetMaxValues);
    }
    return *g_MaxValues;
}

void ForgetMaxValues()
{
    delete g_MaxValues;
    g_MaxValues = nullptr;
}
