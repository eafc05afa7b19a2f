// The settings of the game class and a level's services, declared once (Libs/Objects/SettingHandle.h).
#pragma once

#include "Libs/Objects/SettingHandle.h"

inline constexpr const char* kRecyclerSection = "GameLogic/Recycler";
inline constexpr const char* kModelDetailSection = "World";

// Non-zero lets the terrain use its optimised patches.
inline constexpr cNumberSettingHandle kUseOptimizedSetting{"World", "UseOptimized", 1.0f, eSettingView::User,
                                                           eSettingStorage::Local};
// Exactly 1 shows blood and corpses' decals; a missing setting means none.
inline constexpr cNumberSettingHandle kBloodSetting{"GameLogic", "Blood", 0.0f, eSettingView::User,
                                                    eSettingStorage::Global};
// The first factor of the game-logic clocks' speed; registered by the world's initialisation as well.
inline constexpr cNumberSettingHandle kDefaultGameSpeedSetting{"GameLogic", "DefaultGameSpeed", 1.0f,
                                                               eSettingView::Developer, eSettingStorage::Global};

// The recycler's limits by kind: that many dead of a kind stay, the oldest go first.
inline constexpr cNumberSettingHandle kMaxCorpsesSetting{kRecyclerSection, "Max_Corpses", 60.0f,
                                                         eSettingView::Developer, eSettingStorage::Global};
inline constexpr cNumberSettingHandle kMaxWrecksSetting{kRecyclerSection, "Max_Wrecks", 40.0f,
                                                        eSettingView::Developer, eSettingStorage::Global};
inline constexpr cNumberSettingHandle kMaxDecalsSetting{kRecyclerSection, "Max_Decals", 100.0f,
                                                        eSettingView::Developer, eSettingStorage::Global};

// The engine's model detail scale and bias for each graphics detail level, low to high.
inline constexpr cNumberSettingHandle kModelDetailScaleSettings[] = {
    {kModelDetailSection, "ModelDetailLowScale", 0.008f, eSettingView::User, eSettingStorage::Global},
    {kModelDetailSection, "ModelDetailMediumScale", 0.004f, eSettingView::User, eSettingStorage::Global},
    {kModelDetailSection, "ModelDetailHighScale", 0.0f, eSettingView::User, eSettingStorage::Global},
};
inline constexpr cNumberSettingHandle kModelDetailBiasSettings[] = {
    {kModelDetailSection, "ModelDetailLowBias", 0.0f, eSettingView::User, eSettingStorage::Global},
    {kModelDetailSection, "ModelDetailMediumBias", 0.0f, eSettingView::User, eSettingStorage::Global},
    {kModelDetailSection, "ModelDetailHighBias", 0.0f, eSettingView::User, eSettingStorage::Global},
};
