// The desktop as the input paths' window host: cursor, window rectangles, capture, the translator's
// hidden child window and the mouse buttons held, all answered by the desktop. The program makes one
// after the desktop exists; it installs itself as the input window host while it lives.
#pragma once

#include "Platform/Input/InputWindowHost.h"

namespace Platform
{
class DesktopInputHost final : public InputWindowHost
{
  public:
    DesktopInputHost() noexcept;
    ~DesktopInputHost() override;
    DesktopInputHost(const DesktopInputHost&) = delete;
    DesktopInputHost& operator=(const DesktopInputHost&) = delete;

    bool GetCursorPosition(WindowPoint& point) override;
    bool GetWindowRect(uintptr_t window, WindowRect& rect) override;
    bool GetClientRect(uintptr_t window, WindowRect& rect) override;
    void SetCapture(uintptr_t window) override;
    void ReleaseCapture() override;
    uintptr_t CreateChildWindow(uintptr_t parent, const char* name) override;
    void DestroyWindow(uintptr_t window) override;
    bool IsMouseButtonDown(MouseButton button) override;

  private:
    InputWindowHost* m_Previous;
};
} // namespace Platform
