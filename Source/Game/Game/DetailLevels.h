// The three detail levels of the graphics options (0 low, 1 medium, 2 high) turned into the values the
// renderer, the engine and the effect server use. The options screens call them with the values of the
// profile. They keep nothing themselves: the texture detail reaches the renderer, which reloads its file
// textures at the next frame start; the model detail's scale and bias come from the settings section
// "World", so a settings file can override the defaults. Main thread only.
#pragma once

#include <cstdint>

#include "Source/Game/Game/GameSettings.h"


// The renderer's texture-detail reduction := 2 - level, not clamped (a stored 3 gives -1). Without an
// engine or a renderer nothing changes.
void ApplyTextureDetail(int32_t level);
// Level 0 the low, 1 the medium, any other the high row of "World": the scale and bias settings are
// registered with their defaults and copied into the engine.
void ApplyModelDetail(int32_t level);
// The effect server's particle detail: 0.3, 0.65, or 1.0 for any other level.
void ApplyParticleDetail(int32_t level);
