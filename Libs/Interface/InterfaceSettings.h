// The settings of the texts and their renderer, declared once (Libs/Objects/SettingHandle.h).
#pragma once

#include "Libs/Objects/SettingHandle.h"

// The language folder the texts come from; an empty one is replaced by the default.
inline constexpr cTextSettingHandle kLanguageSetting{"Localisation", "Language",          "Local/English",
                                                     eSettingView::User, eSettingStorage::Local, kStringSettingPlain};
// Shown in front of a text id that has no text.
inline constexpr cTextSettingHandle kItemNotFoundTextSetting{"Localisation",     "ItemNotFoundText",
                                                             "Text not found! - ", eSettingView::User,
                                                             eSettingStorage::Local, kStringSettingPlain};
// Texts that no tag localised are drawn in random colours and places.
inline constexpr cNumberSettingHandle kI18nDebugSetting{"Debug", "I18nDebug", 0.0f, eSettingView::User,
                                                        eSettingStorage::Local};
