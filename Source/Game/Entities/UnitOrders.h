// The real unit behind the command executors' unit seam (`cUnitOrderSeam`) and the game's entities
// behind their owner seam (`cCommandOwnerSeam`): installed by the program after the class lists, so the
// executors' orders move, turn, arm and seat the game's units and reach the other entities' executors.
#pragma once

void InstallUnitOrders();
