// The sample rifleman: a figure "Body" and one file per movement whose vertex-animation frames pose
// it (standing, walking, running, getting down, lying, crawling, aiming, shooting, dying). The human
// animator appends the movement files' tracks to the figure. Not part of the program.
#pragma once

#include <string>
#include <vector>

#include "tools/bmod/BmodWriter.h"

namespace BmodWriter
{
// "Rifleman.bmod": the figure at rest.
tFile MakeRifleman(uint32_t version = 0x0001000D);
// The movement files' names ("Rifleman_Walk" ...), without the extension.
std::vector<std::string> RiflemanMovementFiles();
// One movement file by its name; an unknown name gives an empty file (no nodes).
tFile MakeRiflemanMovement(const std::string& name, uint32_t version = 0x0001000D);
} // namespace BmodWriter
