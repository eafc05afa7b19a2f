// The world library's class list: asks for its descriptors in a fixed order (after the game library's list),
// and installs the game's maker of level worlds.
#pragma once

void RegisterQVWorldClasses();
