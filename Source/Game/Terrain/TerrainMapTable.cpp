/*
 * Turns each accepted section of the description into a heap-allocated map, which the table owns
 * and the destructor deletes. The array those maps sit in drives all later work: lookup by name,
 * transfer to and from the map file, and resizing each walk it from front to back. A map file
 * therefore has to be read by a table whose maps stand in the order they were written in.
 */
#include "Source/Game/Terrain/TerrainMapTable.h"

#include <cmath>
#include <limits>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// trunc(value / divisor) as a cell count or offset, saturated to the 32-bit range.
int32_t TruncatedCells(float value, int32_t divisor)
{
    const double cells = std::trunc(double(value) / double(divisor));
    // Written as a negated "greater than" so that NaN, which fails every comparison, lands here
    // too instead of reaching the integer cast.
    if (!(cells > double(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    if (cells >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    // Truncation goes toward zero for offsets as well: -7.5 with a divisor of 2 is -3.75 and gives
    // -3, not -4.
    return int32_t(cells);
}

int32_t TruncatedBlock(float block)
{
    // 2147483648 is the first float too large for the cast. A block of 2.9 gives 2, while 0.5, NaN
    // and infinity give 0, which ResizeAll takes as "skip this map".
    return std::isfinite(block) && block >= 1.0f && block < 2147483648.0f ? int32_t(block) : 0;
}
} // namespace

cTerrainMapTable::cTerrainMapTable(float sizeX, float sizeY)
{
    cInfFile description("inf/TerrainMaps.inf");
    Build(description, sizeX, sizeY);
}

cTerrainMapTable::cTerrainMapTable(cInfFile& description, float sizeX, float sizeY)
{
    Build(description, sizeX, sizeY);
}

cTerrainMapTable::~cTerrainMapTable()
{
    for (cTerrainMap* map : m_Maps)
        delete map;
}

void cTerrainMapTable::Build(cInfFile& description, float sizeX, float sizeY)
{
    cInfSection& root = description.GetRoot();
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection& section = *root.GetSection(i);
        cInfEntry* type = section.FindEntry("type");
        if (type == nullptr)
            continue;
        // The type words are compared exactly: "bytemap" makes no map.
        const cString& kind = type->GetValue(0).Text;
        const bool known = kind == "ByteMap" || kind == "WordMap" || kind == "ColorMap";
        cString reason;
        if (!known)
            reason.Format("Terrain map \"%s\" has the type \"%s\", none of ByteMap, WordMap and ColorMap: no map is made",
                          section.Name.GetText(), kind.GetText());
        if (!known || !cTerrainMap::CheckSection(section, sizeX, sizeY, &reason))
        {
            // A level's run names the description's fault; the map file then holds a block no map takes.
            Platform::DebugOutput((reason + "\n").GetText());
            cInfProblemLog::Report(description.GetName(), section.GetLine(), reason);
            continue;
        }
        if (kind == "ByteMap")
            m_Maps.Add(new cByteTerrainMap(section, sizeX, sizeY));
        else if (kind == "WordMap")
            m_Maps.Add(new cWordTerrainMap(section, sizeX, sizeY));
        else
            m_Maps.Add(new cColorTerrainMap(section, sizeX, sizeY));
    }
}

cTerrainMap* cTerrainMapTable::FindMap(const cString& name) const
{
    for (cTerrainMap* map : m_Maps)
        if (map->GetName() == name)
            return map;
    return nullptr;
}

void cTerrainMapTable::Serialize(cFile& file, eMapFileDirection direction)
{
    if (direction == eMapFileDirection::Write)
        file.Write(kTag, kTagLength);
    else
    {
        char tag[kTagLength];
        // The read only moves the file position past the tag, so that the first map starts at its
        // own block.
        file.Read(tag, kTagLength); // read and ignored
    }
    for (cTerrainMap* map : m_Maps)
        map->Serialize(file, direction);
}

void cTerrainMapTable::ResizeAll(float sizeX, float sizeY, float offsetX, float offsetY)
{
    for (cTerrainMap* map : m_Maps)
    {
        const int32_t bx = TruncatedBlock(map->GetBlockSize().x);
        const int32_t by = TruncatedBlock(map->GetBlockSize().y);
        if (bx == 0 || by == 0)
            continue;
        // The divisors are non-zero here. A level size of 256 with blocks of 4.5 gives 256 / 4 =
        // 64 cells.
        map->Resize(TruncatedCells(sizeX, bx), TruncatedCells(sizeY, by), TruncatedCells(offsetX, bx),
                    TruncatedCells(offsetY, by));
    }
}
