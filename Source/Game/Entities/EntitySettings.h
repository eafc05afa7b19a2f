// The settings of the game entities, declared once (Libs/Objects/SettingHandle.h).
#pragma once

#include "Libs/Objects/SettingHandle.h"

// Seconds of game time until a building that lost its mask is masked again.
inline constexpr cNumberSettingHandle kMasqueradingTimerSetting{"GameLogic", "MasqueradingTimer", 30.0f,
                                                                eSettingView::Developer, eSettingStorage::Global};
