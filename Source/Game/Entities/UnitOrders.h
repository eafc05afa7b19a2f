// The real unit behind the command executors' unit seam (`cUnitOrderSeam`) and the game's entities
// behind their owner seam (`cCommandOwnerSeam`): installed by the program after the class lists, so the
// executors' orders move, turn, arm and seat the game's units and reach the other entities' executors; and
// the mount points' orders behind their seam (`cMountOrderSeam`), so melee and stops reach the carriers.
#pragma once

void InstallUnitOrders();
// Puts the seams' defaults back (tests that installed the game's).
void UninstallUnitOrders();
