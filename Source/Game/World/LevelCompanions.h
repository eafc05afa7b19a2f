// The companion files that only the game world writes and reads beside a level file: the map-layer file
// (extension "maps": the terrain maps' blocks and the alliance table) and the input record (extension
// "inp": a 32-bit count and as many 32-bit entries, little-endian). Both are untrusted input: a file that
// does not hold what it says is refused with a cFileException* and nothing it would have filled changes.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cTerrainMapTable;
class cAlliance;
using tAllianceTable = cAlliance;

// Writes the count and the entries; throws when the file cannot be written.
void WriteInputRecordFile(const cString& fileName, const tArray<uint32_t>& entries);
// Replaces the entries by the file's (none for a file shorter than its count); throws (entries unchanged)
// when the file cannot be opened or its count promises more entries than the file holds.
void ReadInputRecordFile(const cString& fileName, tArray<uint32_t>& entries);

// Reads the map-layer file into a fresh table of the same description and size first, and only when every
// block was accepted copies the cells into the maps of table (announcing each map as changed) and takes the
// alliance table (when the file holds one). Throws what the reading throws; table and alliances are then
// unchanged. makeScratch builds the fresh table (the world's own description, read again).
using tMakeScratchTable = cTerrainMapTable* (*)(void* context);
void ReadMapLayerFile(const cString& fileName, cTerrainMapTable& table, tAllianceTable& alliances,
                      tMakeScratchTable makeScratch, void* context);
