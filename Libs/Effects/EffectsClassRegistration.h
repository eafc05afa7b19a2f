// The registration list of the effect framework: asks for the descriptor of every reflected class of
// Libs/Effects in one fixed order, after the engine's list, so that class ids are the same in every run.
// InstallEffectSystem puts the framework in place of the engine's plain effect server: its server, and its
// template for the sections "name : cEffectBase". Running either again changes nothing.
#pragma once

// A new reflected class of this library is appended, which keeps the ids of those already listed.
void RegisterEffectsClasses();
// Registers the classes when not done yet, installs the template maker and a new framework server
// (destroying the server there was); the exit list destroys it.
void InstallEffectSystem();
