// The sample aircraft, tow truck and field gun: plain parts of the box skin with the tagged nodes the
// towing looks for. Each faces +y. Not part of the program.
#pragma once

#include "tools/bmod/BmodWriter.h"

namespace BmodWriter
{
// "Plane.bmod": a fuselage along y with wings, a tailplane and a fin.
tFile MakePlane(uint32_t version = 0x0001000D);
// "TowTruck.bmod": a bed and a cab, and the coupling dummy "TOW_HOOK" behind the bed.
tFile MakeTowTruck(uint32_t version = 0x0001000D);
// "FieldGun.bmod": a carriage on two wheels, a barrel to +y and a trail to -y ending in the dummy "TRAIL_BAR".
tFile MakeFieldGun(uint32_t version = 0x0001000D);
} // namespace BmodWriter
