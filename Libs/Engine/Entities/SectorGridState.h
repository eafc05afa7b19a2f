// The entity grid of a saved game (the world's hidden "Sectors"): which cells list which entities in which
// order, and what each entity's record remembers of its last registration. A cell lists its members in the
// order of linking and a removal moves the last into the gap, so the order is the battle's history; and an
// entity registers again only once it has left its last registered place. Both decide the order in which
// the AI, weapons and sounds meet things, so a loaded game takes them back instead of the order its load
// made. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cSectorGrid;
class cWorldRegistry;

struct sSavedSectorCell
{
    int32_t Index = 0;
    // Entity ids in the cell's order.
    std::vector<uint32_t> Members;
};

struct sSavedSectorEntity
{
    uint32_t Id = 0;
    tVec3 LastSorted;
    bool InGrid = false;
    bool SingleCellMode = false;
    // The single cell of the last registration by one cell, -1 for none.
    int32_t SingleCell = -1;
    // The cell range of the last registration by a range; kept only while registered by one.
    int32_t Range[6] = {0, 0, 0, 0, 0, 0};
};

struct sSavedSectors
{
    std::vector<sSavedSectorCell> Cells;
    std::vector<sSavedSectorEntity> Entities;
};

// The text of the grid's state for the sectorized entities of the list that were ever registered.
cString WriteSavedSectors(cSectorGrid& grid, const tObjectRefArray<cEntity>& entities);
// Reads the text whole for a grid of `cellCount` cells; false, with `out` emptied, for text that does not
// read whole (see docs/formats/SaveGames.md).
bool ReadSavedSectors(std::string_view text, int32_t cellCount, sSavedSectors& out);
// Takes every saved entity the registry still holds out of the grid, links them again cell by cell in the
// saved order and gives their records and last registered places back. Entities the save did not name stay
// where they are.
void ApplySavedSectors(cSectorGrid& grid, const sSavedSectors& saved, const cWorldRegistry& registry);
