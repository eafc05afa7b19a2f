// How the victory rules and a departed player's hand-over judge a unit: by the army-management type of its
// template, or, for a soldier riding in a vehicle, of the vehicle's. Main thread only.
#pragma once

#include <cstdint>

class cEntity;

// 0 an ordinary unit; 1 air strike, 2 artillery, 3 reconnaissance (support units).
int32_t JudgedSupportType(cEntity& entity);
// Makes the world's victory rules count the level's headquarters and units.
void InstallConquerFacts();
