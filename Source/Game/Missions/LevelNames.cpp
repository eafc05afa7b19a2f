/*
 * Keeps the level table behind one pointer: Get fills it when null, and Forget nulls it so Get can
 * refill it.
 */
#include "Source/Game/Missions/LevelNames.h"

#include "Libs/Runtime/ExitList.h"

namespace
{
cLevelNames* g_LevelNames = nullptr;
} // namespace

cLevelNames& cLevelNames::Get()
{
    if (g_LevelNames == nullptr)
    {
        g_LevelNames = new cLevelNames();
        RegisterAtExit(&cLevelNames::Forget);
    }
    return *g_LevelNames;
}

void cLevelNames::Forget()
{
    delete g_LevelNames;
    g_LevelNames = nullptr;
}
