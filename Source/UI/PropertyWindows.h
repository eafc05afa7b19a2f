// The two debug actions over the editor's property windows: the timers window ("Timers", control id 2021), a
// fresh snapshot of the scheduler's domains, classes and timer groups at every press, shown at 100, 100,
// 300 x 300 when it is hidden; and a property window on the selection (one entity: a window on it; more: one
// multi-object editor; none: nothing). The hot keys call them. Main thread only.
#pragma once

#include <cstdint>

class cHeadlessPropertyWindow;

inline constexpr int32_t kTimersWindowId = 2021;

void ShowTimersWindow();
void OpenSelectionPropertyWindow();
// Null before the first ShowTimersWindow; kept, with its snapshot, until the exit list runs.
cHeadlessPropertyWindow* GetTimersWindow();
