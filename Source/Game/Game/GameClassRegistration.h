// The game library's class list: asks for its descriptors in a fixed order (after the engine's list).
#pragma once

void RegisterGameClasses();
// The nationality table's classes: asked for last in the program (and by the table's reader
// when a program has not), so that every earlier class keeps its id.
void RegisterGameTableClasses();
