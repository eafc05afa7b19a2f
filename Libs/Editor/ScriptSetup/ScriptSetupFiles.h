// Script setups on disk: one bracketed-text file per setup in the base folder ("Script\Setup"/"BasePath"),
// named StringID + ".inf", whose first top-level section is the cScriptSetup written under an empty name.
// Files come from outside: one that does not parse or holds no setup is reported ("Qv: FILE:LINE: what")
// and skipped, and the others still load. Files are taken in name order, so the holder's order is the
// same on every machine. A file is written beside its place and renamed over it, so a failed save leaves
// the old file whole. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Objects/SettingHandle.h"
#include "Libs/Runtime/String.h"

class cScriptSetup;
class cScriptSetupHolder;

// The folder of the setup files; the stored text ends in a separator, names are appended to it.
inline constexpr cTextSettingHandle kScriptSetupBasePathSetting{kScriptSetupCompilerSection, "BasePath",
                                                                "GameLogic\\ScriptSetups\\", eSettingView::User,
                                                                eSettingStorage::Global,     kStringSettingDir};

// The setup of one file's text, owned by the caller. Null when the text does not parse or its first
// top-level section is no cScriptSetup; each reason ("FILE:LINE: what") is appended to problems.
cScriptSetup* ReadScriptSetupText(const cString& file, const cString& content, std::vector<cString>& problems);

// The text of the setup's file; false (with the reason in problem) when the tree cannot be written.
bool WriteScriptSetupText(cScriptSetup& setup, cString& text, cString& problem);

// Replaces the holder's setups by those of the base folder's "*.inf" files, in name order, then loads each
// setup's program (cScriptSetup::Load: built when missing). A setup whose StringID is empty or taken already
// is reported and dropped (the holder finds setups by name). Every problem of a file is printed as
// "Qv: FILE:LINE: what". Returns the number of setups loaded.
int32_t LoadScriptSetups(cScriptSetupHolder& holder);

// Writes every setup to base folder + StringID + ".inf". A StringID that is no plain file name is
// refused with a message and writes nothing. False when any setup was not written.
bool SaveScriptSetups(const cScriptSetupHolder& holder);
