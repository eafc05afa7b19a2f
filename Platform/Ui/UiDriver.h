// The one way tests, and later recorded input, drive the desktop model as a person would: commands,
// keys, clicks, typing, menu choices, drags, resizes and the passing of time, each followed by the
// pump of every queued message (accelerators and the frames' pre-translation included) and the main
// frame's update pass, as the framework's idle time gives it. Dump prints the window tree with the
// frames' menus, bars, dock sites and status texts, one window a line, in z-order, without handles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Ui/Desktop.h"

namespace Platform
{
class FakeClock;
class FrameWindow;

class UiDriver
{
  public:
    // Time moves only through the clock given (tests); without one Advance only pumps.
    explicit UiDriver(Desktop& desktop = GetDesktop(), FakeClock* clock = nullptr);

    // The frame addressed by default: the current application's main window, else the front-most
    // top-level frame.
    FrameWindow* GetMainFrame() const;

    // kMessageCommand for the frame (or window), as a menu choice sends it; refused (false) when the
    // frame's update pass greys it.
    bool Command(uint32_t id, WindowId window = kNoWindow);
    // Presses the modifiers (kAccelerator... flags), presses and releases the key, lets go of them.
    void Key(uint32_t key, uint8_t modifiers = 0);
    // Moves the cursor to the screen point, presses and releases the button there.
    void Click(UiPoint screen, uint32_t button = kVirtualKeyLeftButton);
    // A point in a window's client area.
    void Click(WindowId window, UiPoint client, uint32_t button = kVirtualKeyLeftButton);
    // Each byte of the text typed as a character (the focus window gets them).
    void Type(std::string_view text);
    // Chooses a menu item of the frame's menu bar by its path of plain texts ("File/Save"): false for
    // an item that does not exist or is greyed once the update pass ran.
    bool Select(std::string_view path);
    // Presses at from, moves in steps to to, lets go there.
    void Drag(UiPoint from, UiPoint to, uint32_t button = kVirtualKeyLeftButton);
    // The frame's outer size, its place kept.
    void Resize(int32_t width, int32_t height);
    // Moves the clock by ms, stopping at every timer due on the way to hand it out.
    void Advance(uint32_t ms);
    // Dispatches every queued message (and each timer due) the way the framework's pump does.
    void Pump();

    std::string Dump() const;

  private:
    void DispatchOne(QueuedMessage& message);
    Desktop& m_Desktop;
    FakeClock* m_Clock;
};
} // namespace Platform
