// cGameOptionsMenu ("GameOptionsMenu"): the tool tips and their delay, the automatic hints, the weapon
// ranges and the game speed. The speed is the game's, not the profile's: in a multiplayer game Apply sends
// it to every player as a speed order (when the game's pause and speed rule lets this player change it),
// elsewhere it takes effect at once. Made at start-up, the page gives the interface root the stored tool
// tip options. Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/OptionPages.h"

class cGameOptionsMenu : public cOptionPage
{
public:
    static constexpr int32_t kSpeedButtonCount = 5;
    static const char* const kSpeedButtons[kSpeedButtonCount];
    // The speed factor of each button, slowest first.
    static const float kSpeedFactors[kSpeedButtonCount];

    explicit cGameOptionsMenu(const cString& name);

    void LoadOptions() override;
    void ApplyOptions() override;
    void ResetWidgets() override;

    // The button that shows the factor: the nearest by halves (below 0.375 the slowest, from 3 the fastest).
    static int32_t SpeedButtonFor(float factor);
    // In a multiplayer game: 0 only the host, 2 nobody, any other everybody may change the speed.
    static bool MaySetSpeed(int32_t pauseSpeedMode, bool hosting) { return pauseSpeedMode == 0 ? hosting : pauseSpeedMode != 2; }
    // Whether Apply sends the speed order: everybody's rule, or the host whatever the rule.
    static bool SendsSpeedOrder(int32_t pauseSpeedMode, bool hosting) { return pauseSpeedMode == 1 || hosting; }

private:
    bool SpeedButtonsEnabled() const;
};
