// The mission's default army: the units its level's description file (the level's name with the extension
// "desc") lists in "Info"/"DefaultUnits", made for one side and placed on the level's start locations.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cEntity;

class cEntityBase;

// A unit of the template for the team, a vehicle at the level given (0 the first); null for a template that
// makes no game entity.
cEntity* MakeArmyUnit(cEntityBase& base, int32_t team, int32_t level);
// Whether the soldier sits in one of the carrier's seats.
bool IsSeatedInUnit(cEntity* soldier, cEntity* carrier);

// Orders the soldier into a seat of the unit at once (the crews' order), seen or hidden as the unit is.
void OrderToMountAtOnce(cEntity& soldier, cEntity& unit);

// The description file of a level: its name with the extension replaced by "desc" (or added).
cString LevelDescriptionFileName(const cString& levelFileName);

// Makes the default units of the level's description for the team and places them (cStartLocation): the
// amounts of each template, each with its default crew (its seats' drivers and crew members, of the team's
// default soldier), and each "Instance" with its "Mounted" crew seated in it. The count of units
// made, crews included. A missing file or section places none; a file that cannot be read is reported.
int32_t PlaceDefaultArmy(const cString& levelFileName, int32_t team);
