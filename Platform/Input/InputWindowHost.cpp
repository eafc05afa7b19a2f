/*
 * Keeps the one installed window host and implements the in-memory host that answers from its
 * public fields. HeadlessWindowHost installs itself on construction and puts the previous host
 * back on destruction, so nested hosts must be destroyed in reverse order.
 */
#include "Platform/Input/InputWindowHost.h"

namespace Platform
{
namespace
{
InputWindowHost* InstalledHost = nullptr;
}

InputWindowHost* GetInputWindowHost() noexcept
{
    return InstalledHost;
}

InputWindowHost* SetInputWindowHost(InputWindowHost* host) noexcept
{
    InputWindowHost* previous = InstalledHost;
    InstalledHost = host;
    return previous;
}

HeadlessWindowHost::HeadlessWindowHost() noexcept : m_Previous(SetInputWindowHost(this)) {}

HeadlessWindowHost::~HeadlessWindowHost()
{
    SetInputWindowHost(m_Previous);
}

bool HeadlessWindowHost::GetCursorPosition(WindowPoint& point)
{
    point = cursor;
    return true;
}

bool HeadlessWindowHost::GetWindowRect(uintptr_t window, WindowRect& rect)
{
    // Zero is the only handle refused; any other gets the shared rectangle, even if no such window
    // was created.
    if (window == 0)
        return false;
    rect = windowRect;
    return true;
}

bool HeadlessWindowHost::GetClientRect(uintptr_t window, WindowRect& rect)
{
    if (window == 0)
        return false;
    rect = clientRect;
    return true;
}

uintptr_t HeadlessWindowHost::CreateChildWindow(uintptr_t parent, const char* name)
{
    if (parent == 0)
        return 0;
    // Handles count up and are not reused after DestroyWindow, so a stale handle cannot match a
    // newer child.
    const uintptr_t handle = m_NextHandle++;
    children.push_back(ChildWindow{handle, parent, name});
    return handle;
}

void HeadlessWindowHost::DestroyWindow(uintptr_t window)
{
    std::erase_if(children, [window](const ChildWindow& child) { return child.handle == window; });
}
} // namespace Platform
