// The controllers library's class list: asks for its descriptors in a fixed order (after the game
// entities' list), so that templates and levels can name them.
#pragma once

void RegisterControllersClasses();
