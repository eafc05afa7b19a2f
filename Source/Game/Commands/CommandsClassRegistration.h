// The commands library's class list: asks for its descriptors in a fixed order (after the controllers
// library's list).
#pragma once

void RegisterCommandsClasses();
