// The few window-system services the input paths ask for: the cursor position, a window's outer and
// client rectangles, mouse capture, the invisible child window of a message translator and the
// asynchronous state of the mouse buttons. The window layer installs its implementation; without one
// GetInputWindowHost answers null and callers do without. HeadlessWindowHost is the stand-in tests set.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
struct WindowPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

struct WindowRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

enum class MouseButton
{
    Left,
    Middle,
    Right,
};

class InputWindowHost
{
  public:
    virtual ~InputWindowHost() = default;

    // Screen coordinates.
    virtual bool GetCursorPosition(WindowPoint& point) = 0;
    // Screen coordinates of the whole window.
    virtual bool GetWindowRect(uintptr_t window, WindowRect& rect) = 0;
    // Client coordinates: left and top are 0.
    virtual bool GetClientRect(uintptr_t window, WindowRect& rect) = 0;
    virtual void SetCapture(uintptr_t window) = 0;
    virtual void ReleaseCapture() = 0;
    // An invisible child window with an empty rectangle; 0 when it cannot be made.
    virtual uintptr_t CreateChildWindow(uintptr_t parent, const char* name) = 0;
    virtual void DestroyWindow(uintptr_t window) = 0;
    // The button's state now, not as the message queue has seen it.
    virtual bool IsMouseButtonDown(MouseButton button) = 0;
};

InputWindowHost* GetInputWindowHost() noexcept;
// Returns the previous host.
InputWindowHost* SetInputWindowHost(InputWindowHost* host) noexcept;

// One cursor, one rectangle pair for every window, settable buttons; records capture and child windows.
// Installs itself while it lives.
class HeadlessWindowHost final : public InputWindowHost
{
  public:
    HeadlessWindowHost() noexcept;
    ~HeadlessWindowHost() override;
    HeadlessWindowHost(const HeadlessWindowHost&) = delete;
    HeadlessWindowHost& operator=(const HeadlessWindowHost&) = delete;

    bool GetCursorPosition(WindowPoint& point) override;
    bool GetWindowRect(uintptr_t window, WindowRect& rect) override;
    bool GetClientRect(uintptr_t window, WindowRect& rect) override;
    void SetCapture(uintptr_t window) override { captureWindow = window; }
    void ReleaseCapture() override { captureWindow = 0; }
    uintptr_t CreateChildWindow(uintptr_t parent, const char* name) override;
    void DestroyWindow(uintptr_t window) override;
    bool IsMouseButtonDown(MouseButton button) override { return buttonsDown[int(button)]; }

    struct ChildWindow
    {
        uintptr_t handle;
        uintptr_t parent;
        std::string name;
    };

    WindowPoint cursor;
    WindowRect windowRect;
    WindowRect clientRect;
    bool buttonsDown[3] = {};
    uintptr_t captureWindow = 0;
    // Windows made and not yet destroyed.
    std::vector<ChildWindow> children;

  private:
    uintptr_t m_NextHandle = 0x1000;
    InputWindowHost* m_Previous;
};
} // namespace Platform
