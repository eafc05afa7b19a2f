// The settings of the game modes, declared once (Libs/Objects/SettingHandle.h).
#pragma once

#include "Libs/Objects/SettingHandle.h"

// A multiplayer game's reinforcement level by mission points: below the first Low, below the second Medium,
// else High.
inline constexpr cNumberSettingHandle kMultiplayerLimit1Setting{"Multiplayer/", "MPLimit1", 50.0f,
                                                                eSettingView::Developer, eSettingStorage::Global};
inline constexpr cNumberSettingHandle kMultiplayerLimit2Setting{"Multiplayer/", "MPLimit2", 150.0f,
                                                                eSettingView::Developer, eSettingStorage::Global};
