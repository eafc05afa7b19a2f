// The weapons library's class list: asks for its descriptors in a fixed order (after the movement
// library's list).
#pragma once

void RegisterWeaponsClasses();
