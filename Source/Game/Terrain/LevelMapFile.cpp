#include "Source/Game/Terrain/LevelMapFile.h"

#include "Libs/Runtime/File.h"
#include "Platform/System/LittleEndian.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

tAllianceTable::tAllianceTable()
{
    for (int32_t a = 0; a < kTeamCount; ++a)
        for (int32_t b = 0; b < kTeamCount; ++b)
        {
            const bool neutral = a == 0 || b == 0 || a == kTeamCount - 1 || b == kTeamCount - 1;
            Relations[a * kTeamCount + b] = a == b ? 1 : neutral ? 0 : -1;
        }
}

cString GetLevelMapFileName(const cString& levelPath) { return ChangeExtension(levelPath, "maps"); }

void WriteLevelMapFile(const cString& fileName, cTerrainMapTable& table, const tAllianceTable& alliances)
{
    cFile file(fileName, cFile::kAccessWrite);
    table.Serialize(file, eMapFileDirection::Write);
    uint8_t bytes[tAllianceTable::kByteSize];
    for (int32_t i = 0; i < tAllianceTable::kTeamCount * tAllianceTable::kTeamCount; ++i)
        Platform::StoreU32(bytes + 4 * i, uint32_t(alliances.Relations[i]));
    file.Write(bytes, tAllianceTable::kByteSize);
    // Every write of the maps is buffered: the close tells whether the whole file reached the disk.
    if (!file.Close())
        throw new cFileException(fileName, "the map file could not be written");
}

void ReadLevelMapFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances)
{
    cFile file(fileName, cFile::kAccessRead);
    table.Serialize(file, eMapFileDirection::Read);
    if (file.IsEof())
        return;
    uint8_t bytes[tAllianceTable::kByteSize];
    if (file.Read(bytes, tAllianceTable::kByteSize) != tAllianceTable::kByteSize)
        return;
    for (int32_t i = 0; i < tAllianceTable::kTeamCount * tAllianceTable::kTeamCount; ++i)
        alliances.Relations[i] = int32_t(Platform::LoadU32(bytes + 4 * i));
}
