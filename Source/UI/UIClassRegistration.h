// The in-game interface's class list: its reflected classes in their fixed order. The program runs it after
// the world's list.
#pragma once

void RegisterUIClasses();
// The pointers', the modes' and the gadget manager's classes: after every game list, so no game or network class id moved.
void RegisterInterfaceModeClasses();
// The selection manager, its save records and the rings on the ground: a list of its own after every game
// list, so that no class of a list between moved its id (saved games and the network's class numbers keep them).
void RegisterIngameInterfaceClasses();
