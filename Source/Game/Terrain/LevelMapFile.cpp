#include "Source/Game/Terrain/LevelMapFile.h"

#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

cString GetLevelMapFileName(const cString& levelPath) { return ChangeExtension(levelPath, "maps"); }

void WriteLevelMapFile(const cString& fileName, cTerrainMapTable& table, const tAllianceTable& alliances)
{
    cFile file(fileName, cFile::kAccessWrite);
    table.Serialize(file, eMapFileDirection::Write);
    alliances.WriteFile(file);
    // Every write of the maps is buffered: the close tells whether the whole file reached the disk.
    if (!file.Close())
        throw new cFileException(fileName, "the map file could not be written");
}

void ReadLevelMapFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances)
{
    cFile file(fileName, cFile::kAccessRead);
    table.Serialize(file, eMapFileDirection::Read);
    alliances.SerializeFile(file);
}
