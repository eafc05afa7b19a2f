// The sample level of our own: a 129 x 129-point terrain made from the value noise, with its tile,
// blend, vertex-colour, passability and fog-of-war maps, the map file with the alliance table, the
// map description "inf/TerrainMaps.inf", the tile data "gfx/terrain/tiledata.inf", four tile
// images and the level's picture from above for the minimap. Everything is computed, nothing is
// random: the same files come out on every machine, so the copies under data/ can be checked against
// what this code makes.
#pragma once

#include <string>
#include <vector>

#include "Source/Game/Terrain/LevelMapFile.h"

namespace SampleLevel
{
// Height-map points along each axis; the level is as many units wide.
constexpr int kPoints = 129;
// The tile list of the level, in the order the "TileMap" refers to it.
const std::vector<std::string>& GetTileFiles();
// The level's alliance table: the default, with the player's team 1 and team 2 allied (the two armies
// of the sample, teams 2 and 3, stay hostile).
tAllianceTable GetAlliances();
// Every file written, relative to the data folder, in writing order.
std::vector<std::string> GetFileNames();
// Writes every file under the folder, making the folders it needs. Throws cException* when a file
// cannot be written.
void Write(const std::string& folder);
} // namespace SampleLevel
