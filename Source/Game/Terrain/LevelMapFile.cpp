/*
 * Writes and reads the level's map file, the terrain maps first and the alliance table right after
 * them; both directions must keep this order. A whole read adds two checks around the maps: the
 * tag before they are read, and their stored sizes and the bytes left over once they are.
 */
#include "Source/Game/Terrain/LevelMapFile.h"

#include <cstring>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/TerrainMap.h"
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

namespace
{
void CheckLevelMapFileWhole(cFile& file, const cString& fileName, cTerrainMapTable& table)
{
    cString detail;
    // The loop ends at the first map with something wrong, so the message names that one.
    for (int32_t i = 0; i < table.GetMapCount() && detail.IsEmpty(); ++i)
    {
        const cTerrainMap& map = *table.GetMap(i);
        // Maps with a transfer of 0 are left out of the check.
        if (map.GetTransfer() == 0)
            continue;
        // A negative stored width marks a map for which no block was found. It is tested before
        // the sizes, which would differ too and give a misleading message.
        if (map.GetStoredWidth() < 0)
            detail.Format("Terrain map \"%s\": the file holds no block of it in its place", map.GetName().GetText());
        else if (map.GetStoredWidth() != map.GetWidth() || map.GetStoredHeight() != map.GetHeight())
            detail.Format("Terrain map \"%s\": its block holds %lld x %lld cells, not the level's %d x %d",
                          map.GetName().GetText(), static_cast<long long>(map.GetStoredWidth()),
                          static_cast<long long>(map.GetStoredHeight()), map.GetWidth(), map.GetHeight());
    }
    // Counts from the current position, so this must run after the maps are read and before the
    // alliance table is. Extra bytes are refused just as missing ones are.
    const int64_t left = int64_t(file.GetSize()) - file.GetPosition();
    if (detail.IsEmpty() && left != tAllianceTable::kByteSize)
        detail.Format("the alliance table after the maps has %lld bytes, not %d", static_cast<long long>(left),
                      tAllianceTable::kByteSize);
    if (!detail.IsEmpty())
        throw new cFileException(fileName, detail);
}
} // namespace

void ReadLevelMapFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances, eLevelMapRead read)
{
    cFile file(fileName, cFile::kAccessRead);
    if (read == eLevelMapRead::Whole)
    {
        char tag[cTerrainMapTable::kTagLength] = {};
        if (file.Read(tag, cTerrainMapTable::kTagLength) != cTerrainMapTable::kTagLength ||
            std::memcmp(tag, cTerrainMapTable::kTag, size_t(cTerrainMapTable::kTagLength)) != 0)
            throw new cFileException(fileName, "it does not begin with \"TerrainMaps\"");
        // The tag was only looked at; the table's own read starts again from the first byte.
        file.Seek(0, cFile::kSeekStart);
    }
    table.Serialize(file, eMapFileDirection::Read);
    // The maps are already read into the table when this throws, while the alliance table has not
    // been touched.
    if (read == eLevelMapRead::Whole)
        CheckLevelMapFileWhole(file, fileName, table);
    alliances.SerializeFile(file);
}
