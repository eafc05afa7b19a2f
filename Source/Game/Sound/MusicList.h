// The music list file and the music of a level's description: which sections hold which music files.
// Readers of outside files: every lookup may find nothing, and nothing here throws.
#pragma once

#include <memory>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

namespace MusicList
{
// The file read whole, or null when it is missing or cannot be read (reported once per name).
std::unique_ptr<cInfFile> ReadTree(const cString& fileName);
// The top-level section of that name (letter case ignored), or null; a missing one is reported once.
cInfSection* FindMusicSection(cInfFile* tree, const cString& name);
// "Info" / "Music" of a level's description, or null.
cInfSection* FindLevelMusic(cInfFile* description);
// The level's description: its file name with the extension replaced by "desc".
cString DescriptionFileName(const cString& level);
// The first value of each entry, in entry order; entries without a text value are left out.
void CollectFiles(cInfSection* section, tStringArray& out);
// Forgets which names were reported (tests).
void ClearReports();
} // namespace MusicList
