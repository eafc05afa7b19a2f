// The settings of the script debugger and its window, declared once (Libs/Objects/SettingHandle.h). All but
// the title and the source folder are the user's and local; the window writes its place and column widths
// back whenever its layout changes.
#pragma once

#include "Libs/Objects/SettingHandle.h"

inline constexpr const char* kScriptDebuggerSection = "Script/Debugger";
inline constexpr const char* kDebuggerWindowSection = "Script/Debugger/Window";
inline constexpr const char* kDebuggerColumnSections[3] = {
    "Script/Debugger/Columns/Tree", "Script/Debugger/Columns/Source", "Script/Debugger/Columns/CallStack"};

namespace DebuggerSettings
{
constexpr auto kUser = eSettingView::User;
constexpr auto kLocal = eSettingStorage::Local;
constexpr cNumberSettingHandle User(const char* section, const char* key, float value)
{
    return {section, key, value, kUser, kLocal};
}
} // namespace DebuggerSettings

// Non-zero: every script registers with the debugger and the machines call back into it.
inline constexpr auto kDebuggerEnabledSetting = DebuggerSettings::User(kScriptDebuggerSection, "Enabled", 0.0f);
inline constexpr auto kDebuggerVisibleSetting = DebuggerSettings::User(kScriptDebuggerSection, "Visible", 0.0f);
inline constexpr auto kDebuggerSortedTreeSetting = DebuggerSettings::User(kScriptDebuggerSection, "SortedTree", 0.0f);
// Non-zero: the tree names a source by its full path, else as the machine gives it.
inline constexpr auto kDebuggerShowFullPathSetting =
    DebuggerSettings::User(kScriptDebuggerSection, "ShowFullPath", 1.0f);
inline constexpr cTextSettingHandle kDebuggerTitleSetting{kScriptDebuggerSection,    "Title",
                                                          "Zelmor Script Debugger v2.0", eSettingView::Developer,
                                                          eSettingStorage::Local,    kStringSettingPlain};
inline constexpr const char* kScriptDebuggerTitle = kDebuggerTitleSetting.GetDefault();
// The folder in front of a source file name that has no drive; made from "Stub/System" "StartPath" when missing.
inline constexpr cTextSettingHandle kScriptSourcePathSetting{"Script", "SourcePath", "", eSettingView::Developer,
                                                             eSettingStorage::Local, kStringSettingDir};

// Made with its default only when missing: a found setting keeps the levels its file gave it.
inline float ProvidedNumber(const cNumberSettingHandle& handle)
{
    handle.Provide();
    return handle.Get();
}

// The panes' rectangle below the toolbar, in screen coordinates; the window takes it only when all four exist.
inline constexpr cNumberSettingHandle kDebuggerWindowSides[4] = {
    DebuggerSettings::User(kDebuggerWindowSection, "Bottom", 0.0f),
    DebuggerSettings::User(kDebuggerWindowSection, "Top", 0.0f),
    DebuggerSettings::User(kDebuggerWindowSection, "Left", 0.0f),
    DebuggerSettings::User(kDebuggerWindowSection, "Right", 0.0f),
};
// The tree, source and call-stack panes' widths.
inline constexpr cNumberSettingHandle kDebuggerColumnMinWidths[3] = {
    DebuggerSettings::User(kDebuggerColumnSections[0], "MinWidth", 100.0f),
    DebuggerSettings::User(kDebuggerColumnSections[1], "MinWidth", 50.0f),
    DebuggerSettings::User(kDebuggerColumnSections[2], "MinWidth", 100.0f),
};
inline constexpr cNumberSettingHandle kDebuggerColumnWidths[3] = {
    DebuggerSettings::User(kDebuggerColumnSections[0], "ActWidth", 150.0f),
    DebuggerSettings::User(kDebuggerColumnSections[1], "ActWidth", 300.0f),
    DebuggerSettings::User(kDebuggerColumnSections[2], "ActWidth", 150.0f),
};
