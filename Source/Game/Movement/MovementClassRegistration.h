// The movement library's class list: asks for its descriptors in a fixed order (after the commands
// library's list).
#pragma once

void RegisterMovementClasses();
