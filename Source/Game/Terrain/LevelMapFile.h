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
// How much of the map file a read needs. Lenient: the alliance table is read only when the file has not
// ended after the maps, a table cut short leaves the one given whole (cAlliance::SerializeFile), and a
// map without a block of its size keeps its cells. Whole (a level or a save): the file begins with its
// tag, holds a block of every stored map's own size and ends with the whole alliance table, or it is
// refused (cFileException*) naming what is wrong.
enum class eLevelMapRead
{
    Lenient,
    Whole,
};
void ReadLevelMapFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances,
                      eLevelMapRead read = eLevelMapRead::Lenient);
