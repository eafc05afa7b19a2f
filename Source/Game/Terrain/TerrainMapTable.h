// The terrain map table: the level's named terrain maps, one per top-level section of
// "inf/TerrainMaps.inf" in file order, sized for the level. It is the one place where code finds a
// map by name (FindMap; the pointer stays valid for the table's life, no map is ever removed), and it
// reads and writes the maps' part of the level's map file. The world owns the table.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Terrain/TerrainMap.h"

class cFile;
class cInfFile;

class cTerrainMapTable : public cObject
{
public:
    // The 11 characters that open the maps' part of the map file, without a terminating zero.
    static constexpr char kTag[] = "TerrainMaps";
    static constexpr int32_t kTagLength = 11;

    // Reads "inf/TerrainMaps.inf"; a file that cannot be opened throws its cFileException*.
    cTerrainMapTable(float sizeX, float sizeY);
    // The same from a description already read.
    cTerrainMapTable(cInfFile& description, float sizeX, float sizeY);
    ~cTerrainMapTable() override;
    cTerrainMapTable(const cTerrainMapTable&) = delete;
    cTerrainMapTable& operator=(const cTerrainMapTable&) = delete;
    using cObject::Serialize;

    // The first map of that exact name (case-sensitive), or null.
    cTerrainMap* FindMap(const cString& name) const;
    // Writes the tag and every transferred map's block, or reads 11 bytes and the blocks in table
    // order. A refused block throws its cFileException* out; the maps read before it keep what they read.
    void Serialize(cFile& file, eMapFileDirection direction);
    // Each map to trunc(size / trunc(BlockSize)) cells with the offset in cells; a map whose block
    // size truncates to 0 keeps its size (it cannot be divided into).
    void ResizeAll(float sizeX, float sizeY, float offsetX, float offsetY);

    int32_t GetMapCount() const { return m_Maps.GetCount(); }
    cTerrainMap* GetMap(int32_t index) const { return m_Maps[index]; }

private:
    void Build(cInfFile& description, float sizeX, float sizeY);

    tPtrArray<cTerrainMap*> m_Maps{1};
};
