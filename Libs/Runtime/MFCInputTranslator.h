// The message translator of the input system: an invisible child window of the application's main
// window, through which the render window hands on its messages that DirectInput does not give: mouse
// buttons (captured by the render window while held), double-clicks, the wheel, typed characters and
// the window size. Keys are read through DirectInput, so key messages are swallowed here. The
// DirectInput driver embeds one, registers it with the render window and lets it feed the cursor
// position in every poll.
#pragma once

#include <cstdint>

#include "Platform/Input/InputWindowHost.h"

class MFCInputTranslator
{
  public:
    // Creates the child window "MFCInputTranslator" of the main window, when there is one.
    MFCInputTranslator();
    // Leaves the main window's list and destroys the child window.
    ~MFCInputTranslator();
    MFCInputTranslator(const MFCInputTranslator&) = delete;
    MFCInputTranslator& operator=(const MFCInputTranslator&) = delete;

    // Enter or leave the render window's translator list; it is entered only while there is one.
    void Register();
    void Unregister();

    // Message handling. Positions are client coordinates of the render window; a press counts only
    // inside its client rectangle.
    void OnButtonDown(Platform::MouseButton button, int32_t x, int32_t y);
    // Ignored unless the button was captured by its own button-down.
    void OnButtonUp(Platform::MouseButton button);
    void OnDoubleClick(Platform::MouseButton button);
    // Returns true: the wheel counts as handled.
    bool OnWheel(int16_t delta);
    void OnCharacter(int32_t code);
    // Key down, key up and their system forms: returns true, the message is swallowed.
    bool OnKey() { return true; }
    void OnSize(int32_t width, int32_t height);

    // Moves the mouse record to the cursor position relative to the main window's top-left corner.
    void FeedCursor();

    bool IsCaptured(Platform::MouseButton button) const { return m_Captured[int(button)]; }
    uintptr_t GetWindow() const { return m_Window; }

  private:
    uintptr_t m_Window = 0;
    bool m_Captured[3] = {};
};
