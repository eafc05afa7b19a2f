// cControlsMenu ("ControlsMenu"): the camera's rotation and scroll speeds and the inverted vertical mouse
// axis. The profile keeps the speeds from 50 up ("RollSpeed", "ScrollSpeed", default 100; a stored value
// below 50 shows as 100), the sliders show them less 50. Apply stores the three keys and, with a level
// loaded, gives its camera controls the new values. Main thread only.
#pragma once

#include "Source/UI/Dialog/OptionPages.h"

class cControlsMenu : public cOptionPage
{
public:
    // Stored speed = slider step + this.
    static constexpr int32_t kSpeedOffset = 50;

    explicit cControlsMenu(const cString& name);

    void LoadOptions() override;
    void ApplyOptions() override;
    void ResetWidgets() override;
};
