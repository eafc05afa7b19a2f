// The world library's class list: asks for its descriptors in a fixed order (after the game library's list).
#pragma once

void RegisterQVWorldClasses();
