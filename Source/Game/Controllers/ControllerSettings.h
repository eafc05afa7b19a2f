// The settings of the behaviour components, declared once (Libs/Objects/SettingHandle.h).
#pragma once

#include "Libs/Objects/SettingHandle.h"

// One key per movement-list type ("Rifleman", "Pistol" ...), each the movement names separated by "|".
inline constexpr const char* kHumanAnimatorSection = "GameLogic/HumanAnimator";

// The sample data's rifleman list: registered when the movement definitions are loaded, so a level without
// a settings file still animates its soldiers.
inline constexpr cTextSettingHandle kRiflemanListSetting{
    kHumanAnimatorSection,
    "Rifleman",
    "Idle0|StandIdle|WalkStart|Walk|RunStart|Run|WalkStop|CrawlDown|CrawlIdle|Crawl|CrawlStop|CrawlUp|Aim|AimHold|"
    "AimStop|Shoot|Death",
    eSettingView::NotVisible,
    eSettingStorage::Global,
    kStringSettingPlain};

// Mounted melee: read as they are, 0 when missing; a release time or interval of 0 or less takes the built-in
// value instead (MountMelee.cpp), as the mine detector's interval does.
inline constexpr const char* kMeleeSection = "gamelogic/weaponsystem/Melee";
inline constexpr cNumberSettingHandle kSurpriseReleaseTimeSetting{kMeleeSection, "SurpriseReleaseTime", 0.0f,
                                                                  eSettingView::Developer, eSettingStorage::Global};
inline constexpr cNumberSettingHandle kMaxSurpriseFactorSetting{kMeleeSection, "MaxSurpriseFactor", 0.0f,
                                                                eSettingView::Developer, eSettingStorage::Global};
inline constexpr cNumberSettingHandle kFirstMeleeDelaySetting{kMeleeSection, "FirstMeleeDelay", 0.0f,
                                                              eSettingView::Developer, eSettingStorage::Global};
inline constexpr cNumberSettingHandle kMeleeIntervalSetting{kMeleeSection, "Interval", 0.0f, eSettingView::Developer,
                                                            eSettingStorage::Global};
inline constexpr cNumberSettingHandle kTimeBetweenSurprisesSetting{kMeleeSection, "TimeBetweenSurprises", 0.0f,
                                                                   eSettingView::Developer, eSettingStorage::Global};
inline constexpr cNumberSettingHandle kMineDetectionIntervalSetting{"gamelogic/", "minedetectioninterval", 0.0f,
                                                                    eSettingView::Developer, eSettingStorage::Global};
