// The registration list of the interface library: asks for the descriptor of every reflected class of
// Libs/Interface (and the named groups' classes of the engine library) in one fixed order, run after the
// game's lists so that the ids of the classes before it stay as they were. Running it again changes nothing.
#pragma once

void RegisterInterfaceClasses();
