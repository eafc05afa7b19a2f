// What an entity's effect controller shows, as a running game's save keeps it (the hidden "EffectState"):
// which smoke node its smoke rises from, its smoke and destruction clocks, and each looping effect's state
// (playing, still looping, shown, its duration, age, intensity and colour). Looks only: the loaded effects go
// on at their age instead of starting anew; nothing the game decides reads them. Read whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tSavedEffect
{
    // The controller's list: 'p' permanent, 's' smoke, 'd' dust, 'x' exhaust, 'f' flames; and the place in it.
    char List = 'p';
    int32_t Index = 0;
    bool Play = false;
    bool Loop = false;
    bool Visible = true;
    float Duration = 0.0f;
    // On the effect's clock; below 0 while a delayed start has not come.
    float Age = 0.0f;
    float Intensity = 1.0f;
    uint32_t Color = 0xFFFFFFFFu;
};

struct tSavedEffects
{
    // The smoke node's place among the model's "_SMOKE" nodes; -1 for the model's root.
    int32_t SmokeNode = -1;
    float SmokeTime = 0.0f;
    float DestructionTimer = 0.0f;
    std::vector<tSavedEffect> Effects;
};

// The words in lower-case hex (floats by their bits), separated by one blank.
std::string WriteSavedEffects(const tSavedEffects& saved);
// False, and `out` untouched, for text that does not read whole.
bool ReadSavedEffects(std::string_view text, tSavedEffects& out);
