// A level saved whole or not at all: the world writes the level and its companions (".maps", ".inp",
// ".res") under temporary names beside it, and only when every one of them was written are they moved
// over the old files. A write that fails (a full disk, a folder that cannot be written) leaves the old
// files as they were and no temporary one behind. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "Libs/Runtime/String.h"

// The temporary name the level itself is written under; its companions follow from it as from the level.
cString TemporaryLevelName(const cString& path);

// write(temporaryLevelPath) writes the level and its companions, throwing a cException* when a write fails.
// True when the level is in place; otherwise false with the reason in failure.
bool WriteLevelFilesWhole(const cString& path, const std::function<void(const cString&)>& write, std::string& failure);
