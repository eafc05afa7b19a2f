// The real unit behind the command executors' unit seam (`cUnitOrderSeam`): installed by the program
// after the class lists, so the executors' orders move, turn and arm the game's units.
#pragma once

void InstallUnitOrders();
