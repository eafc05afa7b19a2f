// The settings of the engine, declared once (Libs/Objects/SettingHandle.h): the application's start-up keys
// and window, the graphics switches, the form data files are saved in, debug drawing and the script set-ups'
// folder. The start-up keys are read only when present, so a value the program set before start-up stays.
#pragma once

#include "Libs/Objects/SettingHandle.h"
#include "Platform/Ui/Desktop.h"

inline constexpr const char* kScreenSizeSection = "Stub/ScreenSize";
inline constexpr const char* kSystemSection = "Stub/System";
inline constexpr const char* kGfxSection = "Stub/GFX";
inline constexpr const char* kGameEngineSection = "GameEngine";
inline constexpr const char* kBinaryInfFilesKey = "BinaryInfFiles";
inline constexpr const char* kScriptSetupSection = "Script\\Setup";
inline constexpr const char* kScriptSetupBinPathKey = "BinPath";

namespace EngineSettings
{
constexpr auto kDeveloper = eSettingView::Developer;
constexpr auto kLocal = eSettingStorage::Local;
constexpr auto kGlobal = eSettingStorage::Global;
// No window has a place or size beyond what its messages carry.
constexpr auto kExtent = float(Platform::kMaxWindowExtent);
} // namespace EngineSettings

// The main window's place and size.
inline constexpr cNumberSettingHandle kStartXSetting{kScreenSizeSection,        "StartX", 0.0f, EngineSettings::kDeveloper,
                                                     EngineSettings::kLocal,    "",       -EngineSettings::kExtent,
                                                     EngineSettings::kExtent};
inline constexpr cNumberSettingHandle kStartYSetting{kScreenSizeSection,        "StartY", 0.0f, EngineSettings::kDeveloper,
                                                     EngineSettings::kLocal,    "",       -EngineSettings::kExtent,
                                                     EngineSettings::kExtent};
inline constexpr cNumberSettingHandle kSizeXSetting{
    kScreenSizeSection, "SizeX", 800.0f, EngineSettings::kDeveloper, EngineSettings::kLocal, "", 0.0f,
    EngineSettings::kExtent};
inline constexpr cNumberSettingHandle kSizeYSetting{
    kScreenSizeSection, "SizeY", 600.0f, EngineSettings::kDeveloper, EngineSettings::kLocal, "", 0.0f,
    EngineSettings::kExtent};
// The virtual screen that the interface and mouse positions are laid out in.
inline constexpr cNumberSettingHandle kAspectXSetting{kScreenSizeSection, "AspectratioX", 1024.0f,
                                                      EngineSettings::kDeveloper, EngineSettings::kLocal};
inline constexpr cNumberSettingHandle kAspectYSetting{kScreenSizeSection, "AspectratioY", 768.0f,
                                                      EngineSettings::kDeveloper, EngineSettings::kLocal};
inline constexpr cNumberSettingHandle kStartAppModeSetting{kSystemSection, "StartAppMode", 1.0f,
                                                           EngineSettings::kDeveloper, EngineSettings::kLocal};
inline constexpr cTextSettingHandle kAppTitleSetting{kSystemSection, "AppTitle", "", EngineSettings::kDeveloper,
                                                     EngineSettings::kGlobal, kStringSettingPlain};
// The folder the engine's data paths start from.
inline constexpr cTextSettingHandle kSysPathSetting{kSystemSection, "SysPath", "INF", EngineSettings::kDeveloper,
                                                    EngineSettings::kLocal, kStringSettingDir};
// The folder a developer's tools start in; read only, never registered.
inline constexpr cTextSettingHandle kStartPathSetting{kSystemSection, "StartPath", "", EngineSettings::kDeveloper,
                                                      EngineSettings::kLocal, kStringSettingDir};
inline constexpr cNumberSettingHandle kThreadPrioritySetting{kSystemSection, "ThreadPriority", 0.0f,
                                                             EngineSettings::kDeveloper, EngineSettings::kGlobal};
inline constexpr cNumberSettingHandle kFullScreenSetting{kGfxSection, "FullScreen", 0.0f, EngineSettings::kDeveloper,
                                                         EngineSettings::kLocal};
inline constexpr cNumberSettingHandle kEnableGlowSetting{kGfxSection, "EnableGlow", 0.0f, EngineSettings::kDeveloper,
                                                         EngineSettings::kLocal};
inline constexpr cNumberSettingHandle kEnableShadowSetting{kGfxSection, "EnableShadow", 0.0f,
                                                           EngineSettings::kDeveloper, EngineSettings::kLocal};
inline constexpr cNumberSettingHandle kEnableBumpSetting{kGfxSection, "EnableBump", 1.0f, EngineSettings::kDeveloper,
                                                         EngineSettings::kLocal};

// 1 saves levels, templates and effects in the binary form of the text format; readers take either form.
inline constexpr cNumberSettingHandle kBinaryInfFilesSetting{kGameEngineSection, kBinaryInfFilesKey, 0.0f,
                                                             EngineSettings::kDeveloper, EngineSettings::kGlobal};
// Non-zero: the sector grid listens for the world's debug drawing.
inline constexpr cNumberSettingHandle kDrawSectorsSetting{"Debug", "DrawSectors", 0.0f, EngineSettings::kDeveloper,
                                                          EngineSettings::kLocal};
// The folder in front of a script set-up's compiled "<id>_SETUP.amx".
inline constexpr cTextSettingHandle kScriptSetupBinPathSetting{kScriptSetupSection, kScriptSetupBinPathKey, "Scripts\\Bins\\",
                                                               EngineSettings::kDeveloper, EngineSettings::kGlobal,
                                                               kStringSettingDir};
