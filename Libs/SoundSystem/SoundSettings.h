// The settings of the sound system, declared once (Libs/Objects/SettingHandle.h). The sound system reads them
// in the section its Init is given ("Sound"); those it registers are Enabled and Latency.
#pragma once

#include "Libs/Objects/SettingHandle.h"

inline constexpr const char* kSoundSettingsSection = "Sound";

// 0 keeps sound off.
inline constexpr cNumberSettingHandle kSoundEnabledSetting{kSoundSettingsSection, "Enabled", 0.0f, eSettingView::User,
                                                           eSettingStorage::Local};
// Mixing-ahead time in milliseconds.
inline constexpr cNumberSettingHandle kSoundLatencySetting{kSoundSettingsSection, "Latency", 60.0f, eSettingView::User,
                                                           eSettingStorage::Local};
// The device back end by name; empty: the factory's own choice.
inline constexpr cTextSettingHandle kSoundDeviceSetting{kSoundSettingsSection, "Device", "", eSettingView::User,
                                                        eSettingStorage::Local, kStringSettingPlain};
// The preferred 3D provider by name.
inline constexpr cTextSettingHandle kSoundProviderSetting{kSoundSettingsSection, "Provider", "", eSettingView::User,
                                                          eSettingStorage::Local, kStringSettingPlain};
// The library's folder below the working directory.
inline constexpr cTextSettingHandle kSoundRedistSetting{kSoundSettingsSection, "Redist_Directory", "redist",
                                                        eSettingView::User, eSettingStorage::Local, kStringSettingDir};
inline constexpr cNumberSettingHandle kSoundFrequencySetting{kSoundSettingsSection, "Frequency", 44100.0f,
                                                             eSettingView::User, eSettingStorage::Local};
inline constexpr cNumberSettingHandle kSoundBitsSetting{kSoundSettingsSection, "Bits", 16.0f, eSettingView::User,
                                                        eSettingStorage::Local};
inline constexpr cNumberSettingHandle kSoundChannelsSetting{kSoundSettingsSection, "Channels", 2.0f,
                                                            eSettingView::User, eSettingStorage::Local};
// Most voices sounding on the device at once.
inline constexpr cNumberSettingHandle kSoundMaxActiveSetting{kSoundSettingsSection, "MaxActiveSounds", 16.0f,
                                                             eSettingView::User, eSettingStorage::Local};
