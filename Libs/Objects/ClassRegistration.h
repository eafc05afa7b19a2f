// The registration list of the object library: asks for the descriptor of every reflected class of
// Libs/Objects in one fixed order, so that class ids are the same in every run and every build and
// no class is left out by the linker. The program runs the lists of all libraries, in library order,
// before anything else asks for a descriptor; test programs whose tests depend on class ids run it
// from a global test environment. Running a list again changes nothing.
#pragma once

// Gives cObject class id 0. A new reflected class of this library goes into the list and into the
// table of class ids in the library's tests; appending keeps the ids of the classes already there.
void RegisterObjectsClasses();
