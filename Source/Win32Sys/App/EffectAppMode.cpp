#include "Source/Win32Sys/App/EffectAppMode.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cEffectAppMode* g_EffectAppMode = nullptr;

void DestroyEffectAppMode()
{
    delete g_EffectAppMode;
    g_EffectAppMode = nullptr;
}
} // namespace

cEffectAppMode* cEffectAppMode::GetInstance()
{
    if (g_EffectAppMode == nullptr)
    {
        g_EffectAppMode = new cEffectAppMode();
        RegisterAtExit(&DestroyEffectAppMode);
    }
    return g_EffectAppMode;
}
