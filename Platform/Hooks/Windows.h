// The window registry: the desktop's windows as the hook library sees them (handle, class name,
// style, parent, screen rectangle) and the cursor position. The driving side (tests, playing the
// system) creates and destroys windows and moves the cursor; the library only asks.
//
// Window handles are 32-bit values. The driver process and every copy of the hook library exchange
// them through 32-bit fields of the shared block, whose layout is fixed, so a handle must fit there.
// Handle 0 is "no window". All functions may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform
{
using WindowHandle = std::uint32_t;

struct ScreenPoint
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// Left and top inside, right and bottom outside.
struct ScreenRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

// Style bit of a window that takes no input; the pointer's window lookup passes over such children.
constexpr std::uint32_t kWindowStyleDisabled = 0x08000000;

// Queries. An unknown handle gives 0, false or an empty name.
bool IsWindow(WindowHandle window) noexcept;
WindowHandle GetParentWindow(WindowHandle window) noexcept;
std::uint32_t GetWindowStyle(WindowHandle window) noexcept;
// Copies at most capacity - 1 characters of the class name and a terminating zero; returns the number
// of characters copied, 0 (with an empty text) for an unknown window.
std::size_t GetWindowClassName(WindowHandle window, char* buffer, std::size_t capacity) noexcept;
bool GetWindowScreenRect(WindowHandle window, ScreenRect& rect) noexcept;
// The deepest window containing the point: top-level windows from the most recently made one down,
// then their enabled children the same way.
WindowHandle WindowFromPoint(ScreenPoint point) noexcept;
// The most recently made top-level window whose class name equals `className` ignoring case.
WindowHandle FindWindowByClass(const char* className) noexcept;
bool GetCursorPosition(ScreenPoint& point) noexcept;

// The driving side.
WindowHandle CreateWindow(const char* className, std::uint32_t style, WindowHandle parent, ScreenRect rect);
// Destroys the window and its descendants.
bool DestroyWindow(WindowHandle window) noexcept;
void SetCursorPosition(ScreenPoint point) noexcept;
// Destroys every window and puts the cursor at (0, 0).
void ResetWindows() noexcept;
} // namespace Platform
