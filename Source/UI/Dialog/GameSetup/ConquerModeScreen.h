// cConquerModeScreen ("ConquerMode"): the host's chooser of the victory condition, opened over the setup
// screen. A choice sets the setup's condition and sends the state to everybody; a click beside the
// choices only closes it. Made once by the screen registry; main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/Dialog.h"

class cConquerModeScreen : public cDialog
{
public:
    explicit cConquerModeScreen(const cString& name);

    // The third and fourth choices' labels with the map's headquarters and time limits.
    void SetLimitTexts(int32_t hqLimit, int32_t timeLimit);
    // Choice 1-4 is the victory condition 0-3.
    void OnChoice(uint32_t choice);
    void OnBackground();

private:
    void SetChoiceLabel(const char* widget, const cString& text);
};
