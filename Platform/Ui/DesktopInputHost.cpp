/*
 * Answers the input code's questions about windows, cursor and mouse buttons by handing each to
 * the desktop and converting its UiPoint and UiRect values to WindowPoint and WindowRect.
 */
#include "Platform/Ui/DesktopInputHost.h"

#include "Platform/Ui/Desktop.h"

namespace Platform
{
namespace
{
WindowRect ToInputRect(const UiRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}
} // namespace

// Keeps the host that was installed before, so that the destructor can put it back.
DesktopInputHost::DesktopInputHost() noexcept : m_Previous(SetInputWindowHost(this)) {}

DesktopInputHost::~DesktopInputHost()
{
    // Hosts must go in the reverse order of their making, or this would reinstall one that is
    // already destroyed.
    SetInputWindowHost(m_Previous);
}

bool DesktopInputHost::GetCursorPosition(WindowPoint& point)
{
    const UiPoint cursor = GetDesktop().GetCursorPosition();
    point = {cursor.x, cursor.y};
    return true;
}

bool DesktopInputHost::GetWindowRect(uintptr_t window, WindowRect& rect)
{
    UiRect outer;
    // rect is written only on success, so the caller's value stands when the desktop gives no
    // answer.
    if (!GetDesktop().GetWindowRect(window, outer))
        return false;
    rect = ToInputRect(outer);
    return true;
}

bool DesktopInputHost::GetClientRect(uintptr_t window, WindowRect& rect)
{
    UiRect client;
    if (!GetDesktop().GetClientRect(window, client))
        return false;
    rect = ToInputRect(client);
    return true;
}

void DesktopInputHost::SetCapture(uintptr_t window)
{
    GetDesktop().SetCapture(window);
}

void DesktopInputHost::ReleaseCapture()
{
    GetDesktop().ReleaseCapture();
}

uintptr_t DesktopInputHost::CreateChildWindow(uintptr_t parent, const char* name)
{
    WindowCreation creation;
    // A null name gives an empty text.
    creation.text = name ? name : "";
    creation.style = kStyleChild;
    creation.parent = parent;
    return GetDesktop().CreateWindow(creation);
}

void DesktopInputHost::DestroyWindow(uintptr_t window)
{
    GetDesktop().DestroyWindow(window);
}

bool DesktopInputHost::IsMouseButtonDown(MouseButton button)
{
    switch (button)
    {
    case MouseButton::Left: return GetDesktop().IsKeyDown(kVirtualKeyLeftButton);
    case MouseButton::Middle: return GetDesktop().IsKeyDown(kVirtualKeyMiddleButton);
    case MouseButton::Right: return GetDesktop().IsKeyDown(kVirtualKeyRightButton);
    }
    // Reached for a value outside the three named buttons, which counts as not held.
    return false;
}
} // namespace Platform
