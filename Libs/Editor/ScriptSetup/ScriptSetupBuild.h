// Turning a script setup into its program: the setup's source is the shared header "script.inc" followed by
// one include line per distinct script of its elements, written to SourcePath + id + "_SETUP.sma", and the
// configured compiler ("Script\Setup"/"Compiler") turns a source into SourcePath + name + ".amx", which then
// replaces BinPath + name + ".amx". The compiler runs as a child of its own in the source folder, with its
// output going to a file: the process's folder and output are never touched, and output of any length
// cannot stall it. Failures are told through the setup messages (a dialog window can take them over).
// Main thread only: compiling blocks until the compiler ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Libs/Objects/SettingHandle.h"
#include "Libs/Runtime/String.h"

class cLogChannel;

inline constexpr const char* kScriptSourceSection = "Script";
inline constexpr const char* kScriptSetupCompilerSection = "Script\\Setup";

// The folder of the Small sources, "script.inc" and "userevent.inc".
inline constexpr cTextSettingHandle kScriptSourcePathSetting{
    kScriptSourceSection, "SourcePath", "", eSettingView::User, eSettingStorage::Local, kStringSettingDir};
// The compiler's program: a bare name is found in the source folder, a path is taken from the working folder.
inline constexpr cTextSettingHandle kScriptCompilerSetting{
    kScriptSetupCompilerSection, "Compiler",         "sc.exe", eSettingView::User,
    eSettingStorage::Global,     kStringSettingPlain};

// Where a setup's failures are shown: message boxes by default.
class IScriptSetupMessages
{
public:
    virtual ~IScriptSetupMessages() = default;
    virtual void Show(const cString& text, const cString& caption) = 0;
};
// Null restores the message boxes; returns the one installed before (null for the default).
IScriptSetupMessages* SetScriptSetupMessages(IScriptSetupMessages* messages);
// Also written to the setups' log channel ("ProgLog\ScriptLog", the holder's) while one exists.
void ShowScriptSetupMessage(const cString& text, const cString& caption);
// The channel the holder owns; null restores none. Returns the one set before.
cLogChannel* SetScriptSetupLog(cLogChannel* channel);
cLogChannel* GetScriptSetupLog();

// The whole file; false when it cannot be read.
bool ReadScriptSetupFile(const std::string& path, std::string& text);
// Writes the whole text; false when the file cannot be written or closed.
bool WriteScriptSetupFileWhole(const std::string& path, const cString& text);

// A name that stays inside its folder when a folder and an extension are put around it: not empty, no "/",
// "\", ":", quotes, wildcards or control characters, and neither "." nor "..".
bool IsPlainScriptName(std::string_view name);

// The text of a setup's source: the header's lines (a piece without a line end, at most 1023 bytes, gets
// "\n"), then `#include "name"` for every distinct non-empty name in order of first appearance.
cString MakeSetupSource(std::string_view header, const std::vector<cString>& scriptNames);

// Checks the setup, writes its source and compiles it; false after telling why.
bool BuildSetupProgram(const cString& stringId, const std::vector<cString>& scriptNames);

// Compiles SourcePath + name + ".sma" into BinPath + name + ".amx". Exit codes 0 and 1 are success; any
// other shows the compiler's output. The older program is replaced only by a whole new one.
bool CompileScript(const cString& name);
