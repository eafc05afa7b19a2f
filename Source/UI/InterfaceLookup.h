// The screens and widgets the in-game interface finds by name. A name the layout lacks is reported once
// (to the debugger output) and the caller skips its step: a cut layout costs a feature, never the game.
// Main thread only.
#pragma once

#include "Libs/Runtime/String.h"

class cVitrelScreen;
class cVitrelWidget;

cVitrelScreen* FindInterfaceScreen(const cString& screen);
cVitrelWidget* FindInterfaceWidget(const cString& screen, const cString& widget);
// Activates or deactivates the screen when it exists.
void SetInterfaceScreenActive(const cString& screen, bool active);
// Forgets what was reported, so a new layout is reported afresh.
void ForgetInterfaceReports();
