// cMFCInputTranslator: turns the render window's own window messages into events of the input state's feed. It
// is a hidden child of the main window ("MFCInputTranslator") listed among the render window's listeners, so it
// sees every queued message for the render window before the render window handles it. A button press counts
// only when it starts inside the render window's client area (the mouse is then captured, so the release is
// seen wherever it happens); buttons are fed as keys 1 left, 2 right, 4 middle; double clicks as records 1 left,
// 2 middle, 3 right; the wheel as record 0. Once per frame the cursor position is polled. The program's start-up
// installs it, its shut-down uninstalls it. Not the DirectInput driver's translator (Libs/Runtime). Main thread.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Platform/Ui/Framework.h"

inline constexpr const char* kInputTranslatorName = "MFCInputTranslator";
// The time domain of the cursor poll: its own, so that pausing the game never freezes the cursor.
inline constexpr const char* kMouseMoveDomain = "MouseMove";

class cMFCInputTranslator : public cReferencedObject, public Platform::WindowObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMFCInputTranslator)

    cMFCInputTranslator() = default;
    // Uninstalls first when it is the installed translator.
    ~cMFCInputTranslator() override;

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Makes the translator on first use (deleted by the exit list) with its window under the main window, lists
    // it with the render window and registers the poll (domain "MouseMove", 30, once per frame).
    static void Install();
    // Leaves the render window's list (when there is a render window) and removes the poll.
    static void Uninstall();
    static bool IsInstalled();
    // Null before the first Install.
    static cMFCInputTranslator* GetInstance();

    // The cursor relative to the back buffer's top-left corner (the main frame's client area, of which the
    // render window is the pane beside the bars), as mouse position.
    void PollMouse(float elapsed);

    bool IsLeftHeld() const { return m_Held[0]; }
    bool IsMiddleHeld() const { return m_Held[1]; }
    bool IsRightHeld() const { return m_Held[2]; }

private:
    bool MakeWindow();
    void OnButtonDown(int32_t button, int32_t x, int32_t y);
    void OnButtonUp(int32_t button, int32_t x, int32_t y);
    static void DoUninstall();

    // Left, middle, right.
    bool m_Held[3] = {};
};
