#include "Source/Game/Terrain/TerrainClassRegistration.h"

#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TileServer.h"

void RegisterTerrainClasses()
{
    cTerrainMap::GetClassDescriptor();
    cColorTerrainMap::GetClassDescriptor();
    cTileServer::GetClassDescriptor();
    cTileHolder::GetClassDescriptor();
    cSightServer::GetClassDescriptor();
}
