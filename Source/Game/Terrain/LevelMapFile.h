// The level's map file: beside the level file, named after it with the extension "maps". It holds
// the terrain maps' part (cTerrainMapTable::Serialize) followed by the alliance table. The alliance
// table is the missions subsystem's; until it comes, tAllianceTable holds what the file carries.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cFile;
class cTerrainMapTable;

// 8 teams, 32-bit signed entries row by row (row a, column b at a x 8 + b): 1 allied, 0 neutral,
// -1 hostile.
struct tAllianceTable
{
    static constexpr int32_t kTeamCount = 8;
    static constexpr int32_t kByteSize = kTeamCount * kTeamCount * 4;

    // Each team allied to itself, teams 0 and 7 neutral to all others, every other pair hostile.
    tAllianceTable();

    int32_t Get(int32_t a, int32_t b) const { return Relations[a * kTeamCount + b]; }
    bool operator==(const tAllianceTable& other) const = default;

    int32_t Relations[kTeamCount * kTeamCount];
};

// The level file's path with its extension replaced by "maps".
cString GetLevelMapFileName(const cString& levelPath);

// Throws cFileException* when the file cannot be opened or a map block is refused.
void WriteLevelMapFile(const cString& fileName, cTerrainMapTable& table, const tAllianceTable& alliances);
// The alliance table is read only when the file has not ended after the maps; a table cut short
// leaves the one given as it was.
void ReadLevelMapFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances);
