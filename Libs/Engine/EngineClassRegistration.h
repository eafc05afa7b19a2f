// The registration list of the engine shell library: asks for the descriptor of every reflected class of
// Libs/Engine in one fixed order, after the lists of the object and scene libraries, so that class ids are the
// same in every run and no class is left out by the linker. Running it again changes nothing.
#pragma once

// A new reflected class of this library is appended, which keeps the ids of those already listed.
void RegisterEngineClasses();
