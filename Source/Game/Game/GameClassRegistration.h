// The game library's class list: asks for its descriptors in a fixed order (after the engine's list).
#pragma once

void RegisterGameClasses();
