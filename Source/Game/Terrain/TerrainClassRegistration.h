// The registration list of the terrain library: asks for the descriptor of every reflected class of
// Source/Game/Terrain in one fixed order, after the lists of the engine libraries. Running it again
// changes nothing; a new class is appended, which keeps the ids of those already listed.
#pragma once

void RegisterTerrainClasses();
// The alliance table's class: asked for last in the program, so that every earlier class keeps its id.
void RegisterAllianceClasses();
