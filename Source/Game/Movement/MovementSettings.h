// The settings of movement, declared once (Libs/Objects/SettingHandle.h).
#pragma once

#include "Libs/Objects/SettingHandle.h"

// Pockets of at most this many cells that no actor stands in are blocked; truncated to an integer.
inline constexpr cNumberSettingHandle kMaxZoneTileCountSetting{"GameLogic", "MaxZoneTileCount", 100.0f,
                                                               eSettingView::Developer, eSettingStorage::Global};
