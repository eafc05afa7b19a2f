// cAlliance: how each of the level's eight teams regards every other: 1 allied, 0 neutral, -1 enemy. The
// world owns one, stores it in the level's map file right after the terrain maps (256 bytes: 8 x 8
// little-endian 32-bit entries, row = viewer, column = other) and lends it to sight, the fog of war and
// the scripts. Readers take an entry's low byte as a signed number, so a stored 255 is an enemy. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Libs/Objects/Object.h"

class cFile;

class cAlliance : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cAlliance)

    static constexpr int32_t kTeamCount = 8;
    static constexpr int32_t kByteSize = kTeamCount * kTeamCount * 4;

    // Every team allied with itself; teams 0 and 7 neutral to all and all to them; teams 1 to 6 enemies.
    cAlliance();

    // The entry's low byte, signed; 0 for a team outside 0 to 7.
    int32_t Get(int32_t viewer, int32_t other) const;
    // Nothing for a team outside 0 to 7.
    void Set(int32_t viewer, int32_t other, int32_t relation);

    // A file open for reading: nothing at its end, else the whole block or, when fewer bytes are left,
    // nothing (the table is never half read). Otherwise the block is written.
    void SerializeFile(cFile& file);
    void WriteFile(cFile& file) const;
    // The block from bytes; false (and the table as it was) for fewer than kByteSize bytes.
    bool ReadBlock(const uint8_t* bytes, size_t size);
    void WriteBlock(uint8_t (&bytes)[kByteSize]) const;

    // The interface's colour (alpha, red, green, blue from the high byte down) of the team as the player's
    // team sees it: red for an enemy, green for the player's own team, blue for an ally, black otherwise.
    uint32_t GetTeamRelationColor(int32_t team, int32_t playerTeam) const;

    bool operator==(const cAlliance& other) const;

    // The stored entries, row by row (viewer x 8 + other).
    int32_t Relations[kTeamCount * kTeamCount];
};
