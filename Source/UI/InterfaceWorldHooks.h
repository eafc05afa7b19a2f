// What the in-game interface does in the level's life: the selection cleared for a new level and at its end,
// the game's rings drawn in the frame's order, the selection and groups written with a save and rebuilt by
// its load, the level's range manager and the game's eleven rings made at its start. Main thread only.
#pragma once

class cIngameUI;
class cObject;

// The in-game interface the game's interface object holds when it is not one itself (the interface root
// owns it, one library above); none by default.
using tIngameUIOf = cIngameUI* (*)(cObject* userInterface);
void SetIngameUIOf(tIngameUIOf finder);

// Installs the world's interface hooks, the "RangeManager" level service and the game's ring loader; the
// program calls it once after the class lists.
void InstallInterfaceWorldHooks();
