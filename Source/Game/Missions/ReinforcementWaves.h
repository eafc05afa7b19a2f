// What the reinforcement waves show: the local player's count-down to his team's next wave in the widget
// "ReinforcementArrivalTime" of the screen "InGameUI2". The waves themselves are cReinforcementSystem's
// (Reinforcements.h). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

// The widget as the waves use it; the default finds it in the interface root when there is one (no root,
// screen or widget: nothing is shown or hidden).
class cWaveCountdownView
{
public:
    virtual ~cWaveCountdownView() = default;
    // False when there is no widget; the waves then run unseen.
    virtual bool Exists();
    virtual void Show(bool shown);
    virtual void SetText(const cString& text);
};
cWaveCountdownView& GetWaveCountdownView();
// Null restores the default; the caller keeps the view alive while installed.
void SetWaveCountdownView(cWaveCountdownView* view);

// "#iREINFORCEMENT#: mm:ss" for a count-down c >= 1 (c - 1 half-seconds remain).
cString FormatWaveCountdown(int32_t countdown);
