// The settings of the terrain, declared once (Libs/Objects/SettingHandle.h).
#pragma once

#include "Libs/Objects/SettingHandle.h"

// Non-zero: the terrain's patches take the shadow render flags as well.
inline constexpr cNumberSettingHandle kTerrainShadowSetting{"stub/gfx/", "TerrainShadow", 0.0f, eSettingView::User,
                                                            eSettingStorage::Global};
