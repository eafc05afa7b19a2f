// The artificial intelligence's class list: asks for its descriptors in a fixed order (after the weapons
// library's list, before the interface's).
#pragma once

void RegisterAIClasses();
