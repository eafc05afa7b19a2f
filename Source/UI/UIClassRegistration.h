// The in-game interface's class list: its reflected classes in their fixed order. The program runs it after
// the world's list.
#pragma once

void RegisterUIClasses();
// The pointers', the modes' and the gadget manager's classes: after every game list, so no game or network class id moved.
void RegisterInterfaceModeClasses();
