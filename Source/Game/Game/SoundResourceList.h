// The sounds of a level's resource list: the section "Sounds" of the list beside the level file (its base name
// with ".res") names sample files that are read whole into the process-wide resource cache before the level
// loads, under "Sample|" and the path as written, so that the sound system later plays them from memory. A sample
// already in the cache is not read again. Progress goes out as the world's message 5 (int 100) for every further
// whole percent. The samples are the sound system's memory samples (Libs/SoundSystem/SampleResource.h) in the
// resource cache's default pool. A missing list, a list without "Sounds", missing sample files and samples
// larger than the pool are passed over; a list that cannot be read raises the file exception to the level
// load. Main thread only, before sound plays the level.
#pragma once

#include "Libs/Runtime/String.h"
#include "Libs/SoundSystem/SampleResource.h"

class cWorld;

inline constexpr const char* kSoundsSection = "Sounds";
// Preloads the "Sounds" of the level's resource list; world receives the progress messages (none without one).
void PreloadLevelSounds(const cString& levelFileName, cWorld* world);
