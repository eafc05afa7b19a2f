// The sample's crewed models: a truck, a field gun with its sandbag emplacement and a house, each with
// the seat dummies "POS_..." and entry dummies "..._ENTRY" the mount points build their seats from; and the
// truck's level skins as small DDS pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bmod/BmodWriter.h"

namespace BmodWriter
{
// Faces +y. "BODY_MAIN" carries the chassis, the cab, the bed "VANIM_BED" (material "BoxSkin[truck]" of
// "Truck.dds", the level skin's part), a driver's and three passengers' seats; the wheels "WHEEL_FRONT_LEFT",
// "WHEEL_FRONT_RIGHT", "WHEEL_LEFT", "WHEEL_RIGHT" and the entries "DOOR_ENTRY" and "TAIL_ENTRY" stay below it.
tFile MakeTruck(uint32_t version = 0x0001000D);
// Faces +y. "BODY_GUN" carries the trail and the shield; "TURRET_1" turns the barrel; the crew sit at
// "POS_CANNON_SHOOTER_LEFT", "POS_CANNON_SHOOTER_RIGHT" and "POS_CANNON_ADDON" behind it, entered from
// "GUN_ENTRY"; wheels "WHEEL_LEFT" and "WHEEL_RIGHT".
tFile MakeGun(uint32_t version = 0x0001000D);
// The gun's emplacement: the stages "SANDBAG_1" (a low wall in front) and "SANDBAG_2" (the sides).
tFile MakeSandbags(uint32_t version = 0x0001000D);
// A two-storey house: "normal" (the whole house), "destroyed" (its ruin), the floor pieces "floor_1b" (the
// ground floor, a base piece), "floor_1" and "floor_2" with the seats "POS_BUILDING01" ... under them, the
// entry "DOOR_ENTRY" and the hidden footprint "PF_FLOOR".
tFile MakeHouse(uint32_t version = 0x0001000D);
// A 16 x 16 R8G8B8 DDS picture of planks in the level's colour (0 plain, 1 and 2 the upgrades).
std::vector<uint8_t> MakeTruckSkin(int32_t level);
} // namespace BmodWriter
