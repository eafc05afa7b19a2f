// What the world checksum reads of a unit besides its place: its hit points, whether it lives and the state
// number of its orders, so that two runs of a battle are compared by what the fight changed.
#pragma once

// Puts the reader in place for the world.
void InstallUnitChecksum();
