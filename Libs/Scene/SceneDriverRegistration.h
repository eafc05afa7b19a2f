// The driver list of the scene library: builds, once, the drivers "NOTHING", "DEFAULTENGINE",
// "PCLOADER", "DEFAULTRENDER" and "DEFAULTCOLLISION" in that order, in static storage, and enters
// their destruction (newest first) in the exit list. The program runs it after the class lists and
// before the driver lists of the renderer libraries, whose drivers therefore stand at the head of the
// driver list. Running it again while the drivers exist changes nothing; after the exit list has run
// it builds them afresh.
#pragma once

void RegisterSceneDrivers();
