/*
 * Models the desktop as a flat list of window records in creation order, linked to their parents
 * by handle. That order does double duty: walked backwards it is the stacking order for lookups by
 * point and class, walked forwards it meets parents before their children when destroying. The
 * public functions take the registry's mutex before touching it. The mutex is not recursive, so
 * Find and TopmostAt, which run under it, take no lock, and code holding it must not call the
 * public functions.
 */
#include "Platform/Hooks/Windows.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Platform
{
namespace
{
struct WindowRecord
{
    WindowHandle Handle = 0;
    std::string ClassName;
    std::uint32_t Style = 0;
    // 0 for a top-level window.
    WindowHandle Parent = 0;
    ScreenRect Rect;
};

// Handles start well above 0 and step by 2 like the original system's, so a stray small integer is
// never mistaken for a window.
constexpr WindowHandle kFirstHandle = 0x00010010;

struct Registry
{
    std::mutex Lock;
    std::vector<WindowRecord> Windows; // in order of creation: later ones lie on top
    WindowHandle NextHandle = kFirstHandle;
    ScreenPoint Cursor;

    // The caller must hold Lock. The result points into Windows, so it is good only until the list
    // changes or the lock is released. Handle 0 finds nothing.
    const WindowRecord* Find(WindowHandle handle) const
    {
        for (const WindowRecord& window : Windows)
            if (handle != 0 && window.Handle == handle)
                return &window;
        return nullptr;
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

bool Contains(const ScreenRect& rect, ScreenPoint point)
{
    // With Left 10 and Right 20, X from 10 to 19 is inside, so two windows sharing an edge never
    // both claim a point, and one of zero width contains none.
    return point.X >= rect.Left && point.X < rect.Right && point.Y >= rect.Top && point.Y < rect.Bottom;
}

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    const std::size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        // Folds only A to Z, whatever the locale; other bytes must match exactly.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The topmost child of `parent` (0: the top-level windows) containing the point.
WindowHandle TopmostAt(const Registry& registry, WindowHandle parent, ScreenPoint point)
{
    for (auto it = registry.Windows.rbegin(); it != registry.Windows.rend(); ++it)
    {
        if (it->Parent != parent || !Contains(it->Rect, point))
            continue;
        // Passing over a disabled child also hides its own children from the lookup, which
        // descends only through windows returned here. A disabled top-level window is still found.
        if (parent != 0 && (it->Style & kWindowStyleDisabled) != 0)
            continue;
        return it->Handle;
    }
    return 0;
}
} // namespace

bool IsWindow(WindowHandle window) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    return registry.Find(window) != nullptr;
}

WindowHandle GetParentWindow(WindowHandle window) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    const WindowRecord* record = registry.Find(window);
    return record ? record->Parent : 0;
}

std::uint32_t GetWindowStyle(WindowHandle window) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    const WindowRecord* record = registry.Find(window);
    return record ? record->Style : 0;
}

std::size_t GetWindowClassName(WindowHandle window, char* buffer, std::size_t capacity) noexcept
{
    if (buffer == nullptr || capacity == 0)
        return 0;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    const WindowRecord* record = registry.Find(window);
    // One byte is kept for the terminator: a six-letter name with capacity 4 gives three letters
    // and returns 3.
    const std::size_t length = record ? std::min(record->ClassName.size(), capacity - 1) : 0;
    if (length != 0)
        std::memcpy(buffer, record->ClassName.data(), length);
    buffer[length] = '\0';
    return length;
}

bool GetWindowScreenRect(WindowHandle window, ScreenRect& rect) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    const WindowRecord* record = registry.Find(window);
    if (record == nullptr)
        return false;
    rect = record->Rect;
    return true;
}

WindowHandle WindowFromPoint(ScreenPoint point) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    WindowHandle found = TopmostAt(registry, 0, point);
    if (found == 0)
        return 0;
    // Each round steps down to a child of the window found so far, so a child's part that sticks
    // out of its parent is not hit. The walk ends because children are made later than their
    // parents.
    for (WindowHandle child = TopmostAt(registry, found, point); child != 0; child = TopmostAt(registry, found, point))
        found = child;
    return found;
}

WindowHandle FindWindowByClass(const char* className) noexcept
{
    if (className == nullptr)
        return 0;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    for (auto it = registry.Windows.rbegin(); it != registry.Windows.rend(); ++it)
        if (it->Parent == 0 && EqualIgnoringCase(it->ClassName, className))
            return it->Handle;
    return 0;
}

bool GetCursorPosition(ScreenPoint& point) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    point = registry.Cursor;
    return true;
}

WindowHandle CreateWindow(const char* className, std::uint32_t style, WindowHandle parent, ScreenRect rect)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    // Requiring a living parent keeps parents ahead of their children in the list, which
    // DestroyWindow relies on.
    if (parent != 0 && registry.Find(parent) == nullptr)
        return 0;
    WindowRecord record;
    record.Handle = registry.NextHandle;
    // The first window gets 0x10010, the next 0x10012. ResetWindows does not rewind the counter,
    // so handles from before a reset stay unknown.
    registry.NextHandle += 2;
    record.ClassName = className ? className : "";
    record.Style = style;
    record.Parent = parent;
    record.Rect = rect;
    registry.Windows.push_back(std::move(record));
    return registry.Windows.back().Handle;
}

bool DestroyWindow(WindowHandle window) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    // This also turns away 0, which would otherwise match the Parent of every top-level window
    // below and destroy them all.
    if (registry.Find(window) == nullptr)
        return false;
    // Children are always made after their parents, so one pass in creation order finds every
    // descendant once its parent is marked.
    std::vector<WindowHandle> doomed{window};
    // For 0x10010 with child 0x10012 and grandchild 0x10014, the child is marked when reached, so
    // the grandchild then finds its parent marked.
    for (const WindowRecord& record : registry.Windows)
        if (std::find(doomed.begin(), doomed.end(), record.Parent) != doomed.end())
            doomed.push_back(record.Handle);
    // Erasing waits for a second pass because the loop above is still walking this list.
    std::erase_if(registry.Windows, [&](const WindowRecord& record) {
        return std::find(doomed.begin(), doomed.end(), record.Handle) != doomed.end();
    });
    return true;
}

void SetCursorPosition(ScreenPoint point) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    registry.Cursor = point;
}

void ResetWindows() noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.Lock);
    registry.Windows.clear();
    registry.Cursor = {};
}
} // namespace Platform
