/*
 * Keeps the installed world in a file-local pointer and falls back to a default world built on
 * first use.
 */
#include "Source/Game/Terrain/EnvironmentWorld.h"

namespace
{
cEnvironmentWorld* g_World = nullptr;
} // namespace

cTerrainMap* cEnvironmentWorld::FindMap(const cString&) const { return nullptr; }

cEnvironmentWorld& GetEnvironmentWorld()
{
    static cEnvironmentWorld defaultWorld;
    return g_World != nullptr ? *g_World : defaultWorld;
}

void SetEnvironmentWorld(cEnvironmentWorld* world) { g_World = world; }
