/*
 * Calls the static descriptor getter of each listed class and drops the result, so the sequence of
 * statements is itself the order of registration. Putting a new class between two others would
 * shift the ids of those after it. The alliance class has a function of its own, which lets the
 * caller run other lists between the two.
 */
#include "Source/Game/Terrain/TerrainClassRegistration.h"

#include "Source/Game/Terrain/Alliance.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TileServer.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/Terrain/Weather.h"
#include "Source/Game/Terrain/WheelTrackManager.h"

void RegisterTerrainClasses()
{
    cTerrainMap::GetClassDescriptor();
    cColorTerrainMap::GetClassDescriptor();
    cTileServer::GetClassDescriptor();
    cTileHolder::GetClassDescriptor();
    cWeather::GetClassDescriptor();
    cWater::GetClassDescriptor();
    cWheelTrackManager::GetClassDescriptor();
    cSightServer::GetClassDescriptor();
    cMapVisualization::GetClassDescriptor();
    // This is a class nested in cMapVisualization2; the outer class is not in the list.
    cMapVisualization2::cVisibilityUpdate::GetClassDescriptor();
    cFOWSectorMap::GetClassDescriptor();
    cFOWManager::GetClassDescriptor();
    cLOFManager::GetClassDescriptor();
}

void RegisterAllianceClasses()
{
    cAlliance::GetClassDescriptor();
}
