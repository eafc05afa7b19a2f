// cLoadingScreen ("LoadingScreen"): shown around a level's or a save's blocking load. On showing it picks a
// tip from "Inf/Vitrel/LoadingScreens.inf" (effects stream 0, seeded from the tick, so the game's stream 1
// never moves), hides the pointer and listens to the world's progress messages: whole steps (cQVWorld 7, 8,
// 9, 0, 1) add 1 to its bar, counted phases (cWorld and cQVWorld 5, 12, 13, 14; cDialog and
// cReferencedObject 0, 1) add 1/n. It draws frames from inside the load: at each whole step, and in a counted
// phase once the bar has moved more than 0.02 since the last one. Left, it fills the bar, draws once more
// and shows the pointer again. Frames are drawn only while the application is active. While shown, the
// screens it covers (those drawn before it: the world's view, the menus) do not draw; their display flags
// are given back on leaving. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/HPBar.h"

class cRoutedMessage;

inline constexpr const char* kLoadingTipsFile = "Inf/Vitrel/LoadingScreens.inf";

// The "Text" of the top-level section drawn (0 .. sections - 1 from the effects stream): false, and no tip,
// for a file that cannot be read or holds no sections; a section without "Text" gives an empty tip.
bool PickLoadingTip(const cString& file, cString& tip);
// What seeds the effects stream for the tip: the tick by default. A run of set frames gives its frame count,
// so the looks of the battle behind the screen are the same every run. An empty function restores the tick.
void SetLoadingSeedClock(std::function<int32_t()> clock);

class cLoadingScreen : public cDialog
{
public:
    static constexpr float kBarMaximum = 11.0f;
    // A counted phase redraws once the bar moved more than this since the last drawn frame.
    static constexpr float kRedrawStep = 0.02f;

    explicit cLoadingScreen(const cString& name);

    void OnShow();
    void OnHide();
    void OnDrawScene();
    void OnWorldStep(cRoutedMessage* message);
    void OnLoadProgress(cRoutedMessage* message);

    const cHPBar2d& GetBar() const { return m_Bar; }
    float GetLastDrawnValue() const { return m_LastDrawn; }
    // What the screen heard and drew since it was made (the benchmark's counters).
    int64_t GetProgressMessages() const { return m_ProgressMessages; }
    int64_t GetFramesForced() const { return m_FramesForced; }

private:
    void ForceFrame();
    void StopListening();
    void CoverScreensBelow();
    void UncoverScreensBelow();

    cHPBar2d m_Bar;
    float m_LastDrawn = -1.0f;
    int64_t m_ProgressMessages = 0;
    int64_t m_FramesForced = 0;
    // The screens under this one that it keeps from drawing while shown, by name.
    std::vector<cString> m_Covered;
};
