// The registration list of the interface library: asks for the descriptor of every reflected class of
// Libs/Interface in one fixed order, run after the engine's list so that class ids are the same in every
// run. Running it again changes nothing.
#pragma once

void RegisterInterfaceClasses();
