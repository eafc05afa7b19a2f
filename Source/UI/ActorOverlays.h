// The interface's overlays of an actor (its hit-point bar and its row of state icons), made for the game
// entities through their seam. Main thread only.
#pragma once

// Installs the maker; the program calls it once after the class lists.
void InstallActorOverlays();
