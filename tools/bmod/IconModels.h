// The sample's support icons, shown over the soldier being healed and the vehicle being repaired: flat
// boards of the box skin standing upright, facing -y. Not part of the program.
#pragma once

#include "tools/bmod/BmodWriter.h"

namespace BmodWriter
{
// "red_cross.bmod": the cross "RedCross", a bar "RedCrossBar" across it (the box skin of "red_cross.tga").
tFile MakeRedCross(uint32_t version = 0x0001000D);
// "wrench.bmod": the handle "Wrench" leaning a quarter of a half turn, with its head and two jaws
// (the box skin of "wrench.tga").
tFile MakeWrench(uint32_t version = 0x0001000D);
} // namespace BmodWriter
