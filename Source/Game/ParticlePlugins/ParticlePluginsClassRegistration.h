// The game's particle kinds get their ids after the effect framework's (which the program registers after
// every other list), so that no earlier class id moves.
#pragma once

void RegisterParticlePluginsClasses();
