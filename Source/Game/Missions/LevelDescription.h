// The description files beside levels and saves: the level's name with the extension "desc", whose section
// "Info" holds short facts about it (its shown name, its side, its Dororizire form, its default army). One
// reader of those values serves the game modes, the mission and the save game. Main thread only.
#pragma once

#include "Libs/Runtime/String.h"

// The first value of the entry key in "Info" (section and key in any letter case). With an entry "Id" the
// value is the text tag "#i" + Id + "_" + KEY + "#" (the key in capitals) when the text server knows that
// text, else empty, whatever plain entry the section holds. A missing or unreadable file, a missing section
// or entry: empty.
cString ReadDescValue(const cString& descriptionFile, const cString& key);
