// The game entities library's class list: asks for its descriptors in a fixed order (after the world
// library's list), so that level files and templates can name them.
#pragma once

void RegisterEntitiesClasses();
