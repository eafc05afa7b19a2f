// The level's map file: beside the level file, named after it with the extension "maps". It holds
// the terrain maps' part (cTerrainMapTable::Serialize) followed by the alliance table.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Terrain/Alliance.h"

class cFile;
class cTerrainMapTable;

// The block the map file carries is the level's alliance table.
using tAllianceTable = cAlliance;

// The level file's path with its extension replaced by "maps".
cString GetLevelMapFileName(const cString& levelPath);

// Throws cFileException* when the file cannot be opened or a map block is refused.
void WriteLevelMapFile(const cString& fileName, cTerrainMapTable& table, const tAllianceTable& alliances);
// The alliance table is read only when the file has not ended after the maps; a table cut short
// leaves the one given whole (cAlliance::SerializeFile).
void ReadLevelMapFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances);
