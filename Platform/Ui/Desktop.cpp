/*
 * Models a window system in memory: the window tree and stacking order, activation, focus, mouse
 * capture, a message queue, timers and key states. Input methods such as PressKey update the state
 * and post messages; GetMessage takes them from the queue and DispatchMessage hands them to the
 * window's procedure, or to DefaultProcedure when it has none. Changes to windows, focus and
 * activation send their messages at once, inside the call. A procedure may therefore destroy
 * windows in the middle of these methods, which is why they hold handles and look records up again
 * after sending.
 */
#include "Platform/Ui/Desktop.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Platform/System/AsciiText.h"
#include "Platform/System/Clock.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/Thread.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/UiText.h"

namespace Platform
{
namespace
{
// The fixed metrics of the desktop (the classic look of the original platform).
constexpr int32_t kDialogFrame = 3;
constexpr int32_t kCaptionHeight = 19;
constexpr int32_t kDoubleClickBox = 4;
constexpr uint32_t kDoubleClickTimeMs = 500;

// Handles above 32 bits on a 64-bit host, so that a handle squeezed into 32 bits is noticed at once.
constexpr WindowId kFirstHandle = WindowId(1) << (sizeof(WindowId) > 4 ? 32 : 16);
// Handles are handed out 16 apart: on a 64-bit host 0x100000000, then 0x100000010.
constexpr WindowId kHandleStep = 0x10;


// Never destroyed: static objects of the program close their windows at exit, possibly after this
// function's own statics would have gone.
DesktopBackEnd& DefaultBackEnd()
{
    // Raw storage with placement new runs the constructor once and no destructor, where a plain
    // static object would be destroyed at exit.
    alignas(DesktopBackEnd) static unsigned char storage[sizeof(DesktopBackEnd)];
    static DesktopBackEnd* const backEnd = new (storage) DesktopBackEnd;
    return *backEnd;
}

struct Insets
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

bool IsChildStyle(uint32_t style)
{
    return (style & kStyleChild) != 0;
}

// The whole caption mask must be set; a child, or a window with only part of the mask, has no
// frame. Otherwise the sides are 2 * 3 = 6 and the top 6 + 19 = 25, so an outer 200 x 100 leaves a
// client area of 188 x 69.
Insets FrameOf(uint32_t style)
{
    if (IsChildStyle(style) || (style & kStyleCaption) != kStyleCaption)
        return {};
    const int32_t border = 2 * kDialogFrame;
    return {border, border + kCaptionHeight, border, border};
}
} // namespace

// One window's record, owned by m_Windows. Records name each other by handle, since a pointer is
// dead once a procedure has destroyed the window.
struct Desktop::Window
{
    WindowId id = kNoWindow;
    std::string className;
    uint32_t classStyle = 0;
    std::string text;
    uint32_t style = 0;
    // Screen coordinates for a top-level window, the parent's client coordinates for a child.
    UiRect rect;
    // For a top-level window this is only an owner: the window stands in m_TopLevel, not among the
    // owner's children.
    WindowId parent = kNoWindow;
    int32_t childId = 0;
    WindowProcedure* procedure = nullptr;
    std::vector<WindowId> children; // front to back
    bool topMost = false;
    // Set by CollectTree before any message of the destruction goes out; from then on the window
    // takes no new children and cannot be destroyed a second time.
    bool destroying = false;
    // The focus inside this top-level window when it was last deactivated.
    WindowId lastFocus = kNoWindow;
    // The client origin and size last told to the procedure; ReportPlacement sends only what
    // differs. No real size is -1, so that value makes the next report send one.
    UiPoint reportedOrigin;
    int32_t reportedWidth = -1;
    int32_t reportedHeight = -1;
};

Desktop::Desktop() : m_NextHandle(kFirstHandle)
{
    Reset();
}

Desktop::~Desktop() = default;

Desktop& GetDesktop()
{
    // Never destroyed: static objects of the program (the application and its windows) may still
    // reach it while the run time destroys them.
    static Desktop* desktop = new Desktop;
    return *desktop;
}

// Drops the windows without sending them destroy messages. The back end stays, and m_NextHandle
// goes on counting, so a handle kept from before does not name a window made afterwards.
void Desktop::Reset()
{
    m_Windows.clear();
    m_TopLevel.clear();
    m_Classes.clear();
    m_Classes.push_back(WindowClass{kDefaultWindowClass, 0, nullptr});
    m_ScreenWidth = 1024;
    m_ScreenHeight = 768;
    m_Cursor = {};
    m_LastMousePoint = {};
    m_Focus = kNoWindow;
    m_Capture = kNoWindow;
    m_Active = kNoWindow;
    m_ApplicationActive = false;
    m_OtherForeground = false;
    std::fill(std::begin(m_KeysDown), std::end(m_KeysDown), false);
    std::fill(std::begin(m_KeysAtMessage), std::end(m_KeysAtMessage), false);
    m_OtherKeySinceAlt = false;
    m_LastClick = {};
    m_Queue.clear();
    m_Timers.clear();
    m_QuitRequested = false;
    m_QuitCode = 0;
}

DesktopBackEnd* Desktop::SetBackEnd(DesktopBackEnd* backEnd)
{
    DesktopBackEnd* previous = m_BackEnd;
    m_BackEnd = backEnd;
    return previous;
}

DesktopBackEnd& Desktop::BackEnd()
{
    return m_BackEnd ? *m_BackEnd : DefaultBackEnd();
}

void Desktop::SetScreenSize(int32_t width, int32_t height)
{
    m_ScreenWidth = std::max(width, 1);
    m_ScreenHeight = std::max(height, 1);
    m_Cursor.x = std::clamp(m_Cursor.x, 0, m_ScreenWidth - 1);
    m_Cursor.y = std::clamp(m_Cursor.y, 0, m_ScreenHeight - 1);
}

int32_t Desktop::GetSystemMetric(int32_t index) const
{
    switch (index)
    {
    case kMetricScreenWidth: return m_ScreenWidth;
    case kMetricScreenHeight: return m_ScreenHeight;
    case kMetricCaptionHeight: return kCaptionHeight;
    case kMetricDialogFrameWidth:
    case kMetricDialogFrameHeight: return kDialogFrame;
    case kMetricCursorWidth:
    case kMetricCursorHeight: return kSystemCursorSide;
    case kMetricDoubleClickWidth:
    case kMetricDoubleClickHeight: return kDoubleClickBox;
    default: return 0;
    }
}

// CreateWindow takes the first class whose name matches without regard to case, so a second one of
// that name would never be used and is refused.
bool Desktop::RegisterWindowClass(const WindowClass& windowClass)
{
    if (windowClass.name.empty() || IsWindowClassRegistered(windowClass.name))
        return false;
    m_Classes.push_back(windowClass);
    return true;
}

bool Desktop::IsWindowClassRegistered(std::string_view name) const
{
    return std::any_of(m_Classes.begin(), m_Classes.end(),
                       [name](const WindowClass& c) { return EqualNoCase(c.name, name); });
}

Desktop::Window* Desktop::Find(WindowId window)
{
    auto it = m_Windows.find(window);
    return it == m_Windows.end() ? nullptr : it->second.get();
}

const Desktop::Window* Desktop::Find(WindowId window) const
{
    auto it = m_Windows.find(window);
    return it == m_Windows.end() ? nullptr : it->second.get();
}

// Tells which list holds a window; a child whose parent is gone gets the top-level list. The
// reference points into the parent's record, so it must not be kept across a message that could
// destroy the parent.
std::vector<WindowId>& Desktop::SiblingsOf(const Window& window)
{
    if (IsChildStyle(window.style))
    {
        if (Window* parent = Find(window.parent))
            return parent->children;
    }
    return m_TopLevel;
}

// A real window system refuses what its messages cannot carry; so does this one.
UiRect Desktop::ClampedRect(int64_t x, int64_t y, int64_t width, int64_t height)
{
    // Position and size are clamped apart, so a window pushed far out keeps its size; a negative
    // size becomes 0. The 64-bit arguments let CreateWindow subtract 32-bit edges without
    // overflow.
    const int32_t left = int32_t(std::clamp<int64_t>(x, -kMaxWindowExtent, kMaxWindowExtent));
    const int32_t top = int32_t(std::clamp<int64_t>(y, -kMaxWindowExtent, kMaxWindowExtent));
    const int32_t w = int32_t(std::clamp<int64_t>(width, 0, kMaxWindowExtent));
    const int32_t h = int32_t(std::clamp<int64_t>(height, 0, kMaxWindowExtent));
    return {left, top, left + w, top + h};
}

// Climbs the parents: ClientArea calls this again for the parent, and the child's rectangle is
// shifted by that client corner. A child at 10, 10 in a framed window at 100, 100 starts at 100 +
// 6 + 10 = 116 and 100 + 25 + 10 = 135.
UiRect Desktop::OuterRect(const Window& window) const
{
    if (!IsChildStyle(window.style))
        return window.rect;
    const Window* parent = Find(window.parent);
    const UiRect origin = parent ? ClientArea(*parent) : UiRect{};
    return {origin.left + window.rect.left, origin.top + window.rect.top, origin.left + window.rect.right,
            origin.top + window.rect.bottom};
}

UiRect Desktop::ClientArea(const Window& window) const
{
    const UiRect outer = OuterRect(window);
    const Insets frame = FrameOf(window.style);
    UiRect client{outer.left + frame.left, outer.top + frame.top, outer.right - frame.right,
                  outer.bottom - frame.bottom};
    // A window smaller than its frame gets an empty client area, not a negative one: 10 wide gives
    // left 6 and right 4, which is raised to 6.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

void Desktop::NotifyChanged(WindowId window)
{
    BackEnd().WindowChanged(window);
}

// Enters the window in the records first, then sends create, size and move, then activates it if
// it is top-level and visible. A procedure may destroy the window at any of these steps, hence the
// look-up at the end: kNoWindow is answered if it is gone by then.
WindowId Desktop::CreateWindow(const WindowCreation& creation)
{
    auto windowClass = std::find_if(m_Classes.begin(), m_Classes.end(), [&](const WindowClass& c) {
        return EqualNoCase(c.name, creation.className);
    });
    if (windowClass == m_Classes.end())
        return kNoWindow;
    const bool child = IsChildStyle(creation.style);
    // A parent on its way out would leave the new window without one.
    if (const Window* parent = Find(creation.parent); creation.parent != kNoWindow && (!parent || parent->destroying))
        return kNoWindow;
    if (child && creation.parent == kNoWindow)
        return kNoWindow;

    auto record = std::make_unique<Window>();
    Window& window = *record;
    window.id = m_NextHandle;
    m_NextHandle += kHandleStep;
    window.className = windowClass->name;
    window.classStyle = windowClass->style;
    window.text = creation.text;
    window.style = creation.style;
    window.rect = ClampedRect(creation.rect.left, creation.rect.top, int64_t(creation.rect.right) - creation.rect.left,
                              int64_t(creation.rect.bottom) - creation.rect.top);
    window.parent = creation.parent;
    window.childId = creation.id;
    window.procedure = creation.procedure ? creation.procedure : windowClass->procedure;
    const WindowId id = window.id;
    m_Windows.emplace(id, std::move(record));
    SiblingsOf(window).push_back(id);
    PlaceInZOrder(window, kPlaceTop);
    NotifyChanged(id);

    // The window can already be found by its handle, so the procedure may call the desktop with
    // it. An answer of -1 refuses the creation.
    if (SendMessage(id, kMessageCreate, 0, 0) == -1)
    {
        DestroyWindow(id);
        return kNoWindow;
    }
    // Forced, because a window at 0, 0 has the same origin as a fresh record and would otherwise
    // get no move message.
    ReportPlacement(id, true);
    const Window* made = Find(id);
    if (made && !child && (made->style & kStyleVisible) != 0)
        ActivateShown(id);
    return Find(id) ? id : kNoWindow;
}

void Desktop::ReportPlacement(WindowId id, bool force)
{
    Window* window = Find(id);
    if (!window)
        return;
    const UiRect client = ClientArea(*window);
    UiPoint origin{client.left, client.top};
    if (IsChildStyle(window->style))
    {
        if (const Window* parent = Find(window->parent))
        {
            const UiRect parentClient = ClientArea(*parent);
            origin = {client.left - parentClient.left, client.top - parentClient.top};
        }
    }
    const bool sized = force || client.Width() != window->reportedWidth || client.Height() != window->reportedHeight;
    const bool moved = force || origin != window->reportedOrigin;
    // Stored before the messages go out, so that a handler which moves the window again is
    // compared with the placement it is being told.
    window->reportedOrigin = origin;
    window->reportedWidth = client.Width();
    window->reportedHeight = client.Height();
    if (sized)
        SendMessage(id, kMessageSize, kSizeRestored, MakeLParam(client.Width(), client.Height()));
    if (moved)
        SendMessage(id, kMessageMove, 0, MakeLParam(origin.x, origin.y));
}

// Marks and lists the window and its children at any depth, parents first: A with children B and
// C, and D inside B, gives A, B, D, C.
void Desktop::CollectTree(WindowId window, std::vector<WindowId>& order)
{
    Window* record = Find(window);
    if (!record || record->destroying)
        return;
    record->destroying = true;
    order.push_back(window);
    const std::vector<WindowId> children = record->children;
    for (WindowId child : children)
        CollectTree(child, order);
}

// Works in stages. Focus, capture and activation leave the tree while its windows still exist and
// can answer; then destroy goes from the top down; then each window gets its last message and is
// removed from the bottom up. So a procedure can still reach its children during destroy, and its
// parent until its own end.
bool Desktop::DestroyWindow(WindowId window)
{
    Window* record = Find(window);
    if (!record || record->destroying)
        return false;
    std::vector<WindowId> tree;
    CollectTree(window, tree);
    auto inTree = [&tree](WindowId id) { return std::find(tree.begin(), tree.end(), id) != tree.end(); };

    if (m_Focus != kNoWindow && inTree(m_Focus))
        ChangeFocus(kNoWindow);
    if (m_Capture != kNoWindow && inTree(m_Capture))
        ReleaseCapture();
    if (m_Active != kNoWindow && inTree(m_Active))
    {
        WindowId next = kNoWindow;
        for (WindowId candidate : m_TopLevel)
        {
            const Window* other = Find(candidate);
            if (other && !other->destroying && (other->style & kStyleVisible) != 0)
            {
                next = candidate;
                break;
            }
        }
        if (next != kNoWindow && m_ApplicationActive)
            Activate(next, kActivateActive);
        else
        {
            // Nothing is left to activate, or the program is not in front: the successor is only
            // noted, and the old window is told if the program is active.
            const WindowId old = m_Active;
            m_Active = next;
            if (m_ApplicationActive)
                SendMessage(old, kMessageActivate, kActivateInactive, intptr_t(next));
        }
    }

    for (WindowId id : tree)
        SendMessage(id, kMessageDestroy, 0, 0);
    // Backwards, so children go before their parent and SiblingsOf still finds the parent's list
    // to take them from.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
    {
        SendMessage(*it, kMessageNcDestroy, 0, 0);
        if (Window* gone = Find(*it))
        {
            std::vector<WindowId>& siblings = SiblingsOf(*gone);
            std::erase(siblings, *it);
            std::erase_if(m_Timers, [id = *it](const Timer& timer) { return timer.window == id; });
            m_Windows.erase(*it);
            BackEnd().WindowDestroyed(*it);
        }
    }
    if (m_Active != kNoWindow && !IsWindow(m_Active))
        m_Active = kNoWindow;
    return true;
}

bool Desktop::IsWindow(WindowId window) const
{
    return Find(window) != nullptr;
}

WindowProcedure* Desktop::GetWindowProcedure(WindowId window) const
{
    const Window* record = Find(window);
    return record ? record->procedure : nullptr;
}

WindowProcedure* Desktop::SetWindowProcedure(WindowId window, WindowProcedure* procedure)
{
    Window* record = Find(window);
    if (!record)
        return nullptr;
    WindowProcedure* previous = record->procedure;
    record->procedure = procedure;
    return previous;
}

std::string Desktop::GetClassName(WindowId window) const
{
    const Window* record = Find(window);
    return record ? record->className : std::string();
}

std::string Desktop::GetWindowText(WindowId window) const
{
    const Window* record = Find(window);
    return record ? record->text : std::string();
}

bool Desktop::SetWindowText(WindowId window, std::string_view text)
{
    Window* record = Find(window);
    if (!record)
        return false;
    record->text = text;
    NotifyChanged(window);
    return true;
}

uint32_t Desktop::GetStyle(WindowId window) const
{
    const Window* record = Find(window);
    return record ? record->style : 0;
}

uint32_t Desktop::SetStyle(WindowId window, uint32_t style)
{
    Window* record = Find(window);
    if (!record)
        return 0;
    const uint32_t previous = record->style;
    // Whether a window is a child is fixed when it is made: the sibling lists depend on it.
    record->style = (style & ~kStyleChild) | (previous & kStyleChild);
    NotifyChanged(window);
    return previous;
}

int32_t Desktop::GetChildId(WindowId window) const
{
    const Window* record = Find(window);
    return record ? record->childId : 0;
}

WindowId Desktop::GetParent(WindowId window) const
{
    const Window* record = Find(window);
    return record ? record->parent : kNoWindow;
}

// Climbs while the style says child. An owned window is therefore its own top level, although it
// has a parent.
WindowId Desktop::GetTopLevel(WindowId window) const
{
    const Window* record = Find(window);
    while (record && IsChildStyle(record->style))
    {
        const Window* parent = Find(record->parent);
        if (!parent)
            break;
        record = parent;
    }
    return record ? record->id : kNoWindow;
}

// Counts any depth but stops at the first window without the child style, so an owned window is
// not a child of its owner, and no window is its own child.
bool Desktop::IsChild(WindowId parent, WindowId window) const
{
    const Window* record = Find(window);
    while (record && IsChildStyle(record->style))
    {
        if (record->parent == parent)
            return true;
        record = Find(record->parent);
    }
    return false;
}

std::vector<WindowId> Desktop::GetChildren(WindowId parent) const
{
    if (parent == kNoWindow)
        return m_TopLevel;
    const Window* record = Find(parent);
    return record ? record->children : std::vector<WindowId>();
}

void Desktop::GetChildren(WindowId parent, std::vector<WindowId>& children) const
{
    children.clear();
    const Window* record = parent == kNoWindow ? nullptr : Find(parent);
    const std::vector<WindowId>* list = parent == kNoWindow ? &m_TopLevel : record ? &record->children : nullptr;
    if (list)
        children.insert(children.end(), list->begin(), list->end());
}

WindowId Desktop::GetChildWithId(WindowId parent, int32_t id) const
{
    const Window* record = Find(parent);
    if (!record)
        return kNoWindow;
    for (WindowId child : record->children)
    {
        if (GetChildId(child) == id)
            return child;
    }
    return kNoWindow;
}

// Moves a child to the front of another parent's list. A parent that is the window itself or lies
// below it is refused, since the tree would close into a ring and the climbs to the top would not
// end. The rectangle keeps its numbers, now counted from the new parent.
bool Desktop::SetParent(WindowId window, WindowId parent)
{
    Window* record = Find(window);
    Window* newParent = Find(parent);
    if (!record || !newParent || !IsChildStyle(record->style) || record->destroying || newParent->destroying ||
        window == parent || IsChild(window, parent))
        return false;
    if (record->parent == parent)
        return true;
    // Must come before the parent changes, because SiblingsOf finds the old list through it.
    std::erase(SiblingsOf(*record), window);
    record->parent = parent;
    newParent->children.insert(newParent->children.begin(), window);
    NotifyChanged(window);
    ReportPlacement(window, false);
    return true;
}

WindowId Desktop::FindWindow(const char* className, const char* text) const
{
    for (WindowId id : m_TopLevel)
    {
        const Window* record = Find(id);
        if (className && !EqualNoCase(record->className, className))
            continue;
        if (text && !EqualNoCase(record->text, text))
            continue;
        return id;
    }
    return kNoWindow;
}

bool Desktop::GetWindowRect(WindowId window, UiRect& rect) const
{
    const Window* record = Find(window);
    if (!record)
        return false;
    rect = OuterRect(*record);
    return true;
}

bool Desktop::GetClientRect(WindowId window, UiRect& rect) const
{
    const Window* record = Find(window);
    if (!record)
        return false;
    const UiRect client = ClientArea(*record);
    rect = {0, 0, client.Width(), client.Height()};
    return true;
}

UiPoint Desktop::ClientToScreen(WindowId window, UiPoint point) const
{
    const Window* record = Find(window);
    if (!record)
        return point;
    const UiRect client = ClientArea(*record);
    return {point.x + client.left, point.y + client.top};
}

UiPoint Desktop::ScreenToClient(WindowId window, UiPoint point) const
{
    const Window* record = Find(window);
    if (!record)
        return point;
    const UiRect client = ClientArea(*record);
    return {point.x - client.left, point.y - client.top};
}

// Takes the window out of its list and puts it back at the place asked for. A plain window put on
// top lands behind the leading top-most ones: with T1, T2, P in the list it goes between T2 and P.
// A handle asks for the place right behind that window; one not found among the siblings leaves
// the same place as kPlaceTop.
void Desktop::PlaceInZOrder(Window& window, WindowId insertAfter)
{
    std::vector<WindowId>& siblings = SiblingsOf(window);
    std::erase(siblings, window.id);
    if (insertAfter == kPlaceTopMost)
        window.topMost = true;
    else if (insertAfter == kPlaceNoTopMost)
        window.topMost = false;
    auto firstPlain = std::find_if(siblings.begin(), siblings.end(), [this](WindowId id) {
        const Window* other = Find(id);
        return !other || !other->topMost;
    });
    auto position = window.topMost ? siblings.begin() : firstPlain;
    if (insertAfter == kPlaceBottom)
        position = siblings.end();
    else if (insertAfter != kPlaceTop && insertAfter != kPlaceTopMost && insertAfter != kPlaceNoTopMost)
    {
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        if (after != siblings.end())
            position = after + 1;
    }
    siblings.insert(position, window.id);
}

// Parts switched off by a flag keep their old values. Showing or hiding here changes only the
// style bit: unlike ShowWindow, it sends no show message and activates nothing.
bool Desktop::SetWindowPosition(WindowId window, WindowId insertAfter, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint32_t flags)
{
    Window* record = Find(window);
    if (!record)
        return false;
    const UiRect old = record->rect;
    const bool move = (flags & kPlaceNoMove) == 0;
    const bool size = (flags & kPlaceNoSize) == 0;
    record->rect = ClampedRect(move ? x : old.left, move ? y : old.top, size ? width : old.Width(),
                               size ? height : old.Height());
    if ((flags & kPlaceNoZOrder) == 0)
        PlaceInZOrder(*record, insertAfter);
    if ((flags & kPlaceShowWindow) != 0)
        record->style |= kStyleVisible;
    if ((flags & kPlaceHideWindow) != 0)
        record->style &= ~kStyleVisible;
    NotifyChanged(window);
    // Spoils the remembered width, so that ReportPlacement sends a size message even when the
    // client area is as large as before.
    if ((flags & kPlaceFrameChanged) != 0)
        record->reportedWidth = -1;
    ReportPlacement(window, false);
    return true;
}

bool Desktop::MoveWindow(WindowId window, const UiRect& rect)
{
    return SetWindowPosition(window, kPlaceTop, rect.left, rect.top, rect.Width(), rect.Height(), kPlaceNoZOrder);
}

// Answers whether the window's own visible bit was set before. The show message goes out only on a
// change, but kShowShow and kShowNormal activate a top-level window even when it was visible
// already.
bool Desktop::ShowWindow(WindowId window, int32_t command)
{
    Window* record = Find(window);
    if (!record)
        return false;
    const bool wasVisible = (record->style & kStyleVisible) != 0;
    const bool show = command != kShowHide;
    if (show != wasVisible)
    {
        if (show)
            record->style |= kStyleVisible;
        else
            record->style &= ~kStyleVisible;
        NotifyChanged(window);
        SendMessage(window, kMessageShowWindow, show ? 1 : 0, 0);
    }
    record = Find(window);
    if (record && show && !IsChildStyle(record->style) && (command == kShowShow || command == kShowNormal))
        ActivateShown(window);
    return wasVisible;
}

// A child counts as visible only when its parents are too, up to and including the top-level
// window.
bool Desktop::IsVisible(WindowId window) const
{
    const Window* record = Find(window);
    while (record)
    {
        if ((record->style & kStyleVisible) == 0)
            return false;
        if (!IsChildStyle(record->style))
            return true;
        record = Find(record->parent);
    }
    return false;
}

bool Desktop::IsEnabled(WindowId window) const
{
    const Window* record = Find(window);
    return record && (record->style & kStyleDisabled) == 0;
}

// Walks the list front to back and enters the children only where the point is in the client area,
// so a hit on the frame answers the window itself. A hidden or disabled window is passed over with
// all its children, and the point falls to what lies behind.
WindowId Desktop::DeepestAt(const std::vector<WindowId>& windows, UiPoint point) const
{
    for (WindowId id : windows)
    {
        const Window* record = Find(id);
        if (!record || (record->style & kStyleVisible) == 0 || (record->style & kStyleDisabled) != 0)
            continue;
        if (!OuterRect(*record).Contains(point))
            continue;
        if (ClientArea(*record).Contains(point))
        {
            if (WindowId child = DeepestAt(record->children, point))
                return child;
        }
        return id;
    }
    return kNoWindow;
}

WindowId Desktop::WindowFromPoint(UiPoint point) const
{
    return DeepestAt(m_TopLevel, point);
}

void Desktop::ActivateShown(WindowId window)
{
    // Another application in front keeps the foreground: the window only becomes the one that is
    // activated when the program comes back.
    if (m_OtherForeground)
    {
        if (!IsWindow(m_Active))
            m_Active = window;
        return;
    }
    Activate(window, kActivateActive);
}

// Sends, in order: activate-app to the top-level windows if the program was not active, inactive
// to the old window, active to the new one. The focus is not given here but by DefaultProcedure on
// the active message, so a procedure that keeps that message to itself must see to the focus.
void Desktop::Activate(WindowId topLevel, uint32_t how)
{
    if (!IsWindow(topLevel))
        return;
    m_OtherForeground = false;
    // While the program is inactive, m_Active is only the window to come back to and does not
    // count as an old one.
    const WindowId old = m_ApplicationActive && IsWindow(m_Active) ? m_Active : kNoWindow;
    if (m_ApplicationActive && old == topLevel)
        return;
    if (!m_ApplicationActive)
    {
        m_ApplicationActive = true;
        // A copy, because the handlers may make or destroy windows and so change m_TopLevel.
        const std::vector<WindowId> windows = m_TopLevel;
        for (WindowId id : windows)
            SendMessage(id, kMessageActivateApp, 1, 0);
    }
    if (old != kNoWindow)
    {
        // Asked before the message, whose handler may move the focus. DefaultProcedure gives the
        // focus back to lastFocus when the window is activated again.
        const bool focusInside = m_Focus == old || IsChild(old, m_Focus);
        if (Window* record = Find(old); record && focusInside)
            record->lastFocus = m_Focus;
        SendMessage(old, kMessageActivate, kActivateInactive, intptr_t(topLevel));
        if (focusInside)
            ChangeFocus(kNoWindow);
    }
    Window* record = Find(topLevel);
    if (!record)
        return;
    m_Active = topLevel;
    PlaceInZOrder(*record, kPlaceTop);
    SendMessage(topLevel, kMessageActivate, how, intptr_t(old));
}

// m_Focus changes before either message, so the handlers see the new focus. If the kill-focus
// handler moves it elsewhere, the set-focus message is left out, as the window no longer has the
// focus.
void Desktop::ChangeFocus(WindowId window)
{
    const WindowId old = m_Focus;
    if (old == window)
        return;
    m_Focus = window;
    if (IsWindow(old))
        SendMessage(old, kMessageKillFocus, window, 0);
    if (window != kNoWindow && m_Focus == window)
        SendMessage(window, kMessageSetFocus, old, 0);
}

// Activates the surrounding top-level window first if needed. While another program is in front,
// it only notes the window for later and answers kNoWindow.
WindowId Desktop::SetFocus(WindowId window)
{
    const WindowId previous = m_Focus;
    if (window == kNoWindow)
    {
        ChangeFocus(kNoWindow);
        return previous;
    }
    if (!IsWindow(window))
        return kNoWindow;
    const WindowId top = GetTopLevel(window);
    if (m_OtherForeground)
    {
        Find(top)->lastFocus = window;
        return kNoWindow;
    }
    if (!m_ApplicationActive || m_Active != top)
        Activate(top, kActivateActive);
    // Activation may have destroyed the window, given it the focus already, or given the focus to
    // another one.
    if (IsWindow(window) && m_Focus != window)
        ChangeFocus(window);
    return previous;
}

WindowId Desktop::SetCapture(WindowId window)
{
    if (!IsWindow(window))
        return kNoWindow;
    const WindowId previous = m_Capture;
    m_Capture = window;
    if (previous != kNoWindow && previous != window)
        SendMessage(previous, kMessageCaptureChanged, 0, intptr_t(window));
    return previous;
}

// Cleared before the message, so a handler that calls this again finds no capture and no second
// message goes out.
bool Desktop::ReleaseCapture()
{
    const WindowId previous = m_Capture;
    m_Capture = kNoWindow;
    if (previous != kNoWindow)
        SendMessage(previous, kMessageCaptureChanged, 0, 0);
    return true;
}

WindowId Desktop::SetActiveWindow(WindowId window)
{
    const WindowId top = GetTopLevel(window);
    if (top == kNoWindow)
        return kNoWindow;
    const WindowId previous = GetActiveWindow();
    if (m_OtherForeground)
    {
        m_Active = top;
        return previous;
    }
    Activate(top, kActivateActive);
    return previous;
}

// m_Active is kept, so that ActivateApplication can return to it. Capture and focus are dropped
// last, after lastFocus has been noted.
void Desktop::ActivateOtherApplication()
{
    m_OtherForeground = true;
    if (!m_ApplicationActive)
        return;
    const WindowId old = m_Active;
    if (Window* record = Find(old))
    {
        if (m_Focus == old || IsChild(old, m_Focus))
            record->lastFocus = m_Focus;
        SendMessage(old, kMessageActivate, kActivateInactive, 0);
    }
    m_ApplicationActive = false;
    const std::vector<WindowId> windows = m_TopLevel;
    for (WindowId id : windows)
        SendMessage(id, kMessageActivateApp, 0, 0);
    ReleaseCapture();
    ChangeFocus(kNoWindow);
}

// Returns to the window that was active if it is still visible, or else to the front-most visible
// one. With none visible the program stays inactive, but the next window shown or focused can
// activate it.
void Desktop::ActivateApplication()
{
    if (m_ApplicationActive)
        return;
    WindowId target = IsVisible(m_Active) ? m_Active : kNoWindow;
    for (auto it = m_TopLevel.begin(); target == kNoWindow && it != m_TopLevel.end(); ++it)
    {
        if (IsVisible(*it))
            target = *it;
    }
    m_OtherForeground = false;
    if (target != kNoWindow)
        Activate(target, kActivateActive);
}

// Calls the procedure directly, past the queue. An unknown window answers 0, which lets callers
// send to a handle that may be gone.
intptr_t Desktop::SendMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    const Window* record = Find(window);
    if (!record)
        return 0;
    if (WindowProcedure* procedure = record->procedure)
        return procedure->HandleMessage(window, message, wParam, lParam);
    return DefaultProcedure(window, message, wParam, lParam);
}

// The tick and the cursor are those of the moment of posting, not of reading. A message for
// kNoWindow is accepted, though DispatchMessage passes it to nobody.
bool Desktop::PostMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (window != kNoWindow && !IsWindow(window))
        return false;
    m_Queue.push_back(QueuedMessage{window, message, wParam, lParam, ReadTickMs(), m_Cursor});
    return true;
}

void Desktop::PostQuitMessage(int32_t exitCode)
{
    // A failure asked for first is not undone by a plain quit after it (a run's last frame closing).
    if (!m_QuitRequested || m_QuitCode == 0)
        m_QuitCode = exitCode;
    m_QuitRequested = true;
}

// Queued messages come first, then quit, then a due timer, so a quit waits until the queue is
// empty and timers wait for both. With remove false the message found stays and is found again.
bool Desktop::PeekMessage(QueuedMessage& message, bool remove)
{
    BackEnd().PollInput();
    if (!m_Queue.empty())
    {
        message = m_Queue.front();
        if (remove)
        {
            m_Queue.pop_front();
            // m_KeysAtMessage follows the messages as they are taken, while m_KeysDown changes at
            // the press. If a key goes down and up before either message is read, taking the first
            // still shows it as down.
            const bool down = message.message == kMessageKeyDown || message.message == kMessageSysKeyDown;
            const bool up = message.message == kMessageKeyUp || message.message == kMessageSysKeyUp;
            if ((down || up) && message.wParam < 256)
                m_KeysAtMessage[message.wParam] = down;
        }
        return true;
    }
    if (m_QuitRequested)
    {
        message = QueuedMessage{kNoWindow, kMessageQuit, uintptr_t(intptr_t(m_QuitCode)), 0, ReadTickMs(), m_Cursor};
        if (remove)
            m_QuitRequested = false;
        return true;
    }
    return TakeDueTimer(message, remove);
}

// A timer of the same window and id is started afresh instead of added twice. Its next message is
// due a whole period from now.
bool Desktop::SetWindowTimer(WindowId window, uintptr_t timer, uint32_t periodMs)
{
    if (!IsWindow(window))
        return false;
    const uint32_t period = std::clamp<uint32_t>(periodMs, kMinTimerPeriodMs, 0x7FFFFFFFu);
    const uint32_t now = ReadTickMs();
    for (Timer& existing : m_Timers)
    {
        if (existing.window == window && existing.id == timer)
        {
            existing.periodMs = period;
            existing.startMs = now;
            return true;
        }
    }
    m_Timers.push_back(Timer{window, timer, period, now});
    return true;
}

bool Desktop::KillWindowTimer(WindowId window, uintptr_t timer)
{
    return std::erase_if(m_Timers, [&](const Timer& t) { return t.window == window && t.id == timer; }) > 0;
}

int64_t Desktop::GetNextTimerDelayMs() const
{
    const uint32_t now = ReadTickMs();
    int64_t best = -1;
    for (const Timer& timer : m_Timers)
    {
        // Unsigned differences: the tick wraps.
        const uint32_t waited = now - timer.startMs;
        // Started at tick 0xFFFFFFF0 and read at 0x10, a timer has waited 32; with a period of 50,
        // 18 are left.
        const int64_t left = waited >= timer.periodMs ? 0 : int64_t(timer.periodMs - waited);
        if (best < 0 || left < best)
            best = left;
    }
    return best;
}

// Picks the timer furthest past its time, so that one with a short period cannot crowd out the
// others: 20 ms late wins over 5 ms late.
bool Desktop::TakeDueTimer(QueuedMessage& message, bool remove)
{
    const uint32_t now = ReadTickMs();
    Timer* due = nullptr;
    uint32_t mostLate = 0;
    for (Timer& timer : m_Timers)
    {
        const uint32_t waited = now - timer.startMs;
        if (waited >= timer.periodMs && (!due || waited - timer.periodMs > mostLate))
        {
            due = &timer;
            mostLate = waited - timer.periodMs;
        }
    }
    if (!due)
        return false;
    message = QueuedMessage{due->window, kMessageTimer, due->id, 0, now, m_Cursor};
    // Counted from now, not from when it was due, so missed periods are dropped: a 100 ms timer
    // read after 350 ms gives one message and is next due at 450.
    if (remove)
        due->startMs = now;
    return true;
}

bool Desktop::GetMessage(QueuedMessage& message)
{
    for (;;)
    {
        if (PeekMessage(message, true))
            return message.message != kMessageQuit;
        // A timer to come: its message is the next one, even if no input ever comes.
        if (const int64_t delay = GetNextTimerDelayMs(); delay >= 0)
        {
            // Sleeps at most one shortest period at a time, because input is polled in PeekMessage
            // and would otherwise wait for the timer.
            SleepThreadMs(uint32_t(std::min<int64_t>(delay, kMinTimerPeriodMs)));
            continue;
        }
        // Without timers the back end does the waiting. When it answers false, one last look takes
        // what may have been queued meanwhile; after that the loop is ended with a quit message of
        // its own.
        if (BackEnd().WaitForInput())
            continue;
        if (PeekMessage(message, true))
            return message.message != kMessageQuit;
        DebugOutput("The desktop has no more input: the message loop ends.\n");
        message = QueuedMessage{kNoWindow, kMessageQuit, uintptr_t(kExitCodeInputEnded), 0, ReadTickMs(), m_Cursor};
        return false;
    }
}

intptr_t Desktop::DispatchMessage(const QueuedMessage& message)
{
    if (message.window == kNoWindow)
        return 0;
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

intptr_t Desktop::DefaultProcedure(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    const Window* record = Find(window);
    if (!record)
        return 0;
    const bool child = IsChildStyle(record->style);
    switch (message)
    {
    case kMessageClose:
        DestroyWindow(window);
        return 0;
    case kMessageSysCommand:
        if ((wParam & 0xFFF0u) == kSysCommandClose)
            SendMessage(window, kMessageClose, 0, 0);
        else if ((wParam & 0xFFF0u) == kSysCommandKeyMenu || (wParam & 0xFFF0u) == kSysCommandMouseMenu)
        {
            const UiPoint pressedAt{LowSigned(lParam), HighSigned(lParam)};
            // Only the mouse command carries a point in lParam; RunMenuLoop gets null for the
            // keyboard one. The chosen command is posted, not sent, and a result of 0 posts
            // nothing.
            const bool pressed = (wParam & 0xFFF0u) == kSysCommandMouseMenu;
            if (const int32_t command = RunMenuLoop(window, pressed ? &pressedAt : nullptr))
                PostMessage(window, kMessageCommand, MakeWParam(uint32_t(command), 0), 0);
        }
        return 0;
    case kMessageSysKeyDown:
        // Alt+F4 reaches the top-level window even from a child with the focus. It goes by way of
        // the close command, so the procedure can step in before the window is destroyed.
        if (wParam == kVirtualKeyF4 && (uint32_t(lParam) & kKeyFlagAltDown) != 0)
            SendMessage(GetTopLevel(window), kMessageSysCommand, kSysCommandClose, 0);
        return 0;
    case kMessageSysKeyUp:
        // F10, or Alt let go with no other key or click since its press, asks for the menu. After
        // Alt+F4 or an Alt drag the mark is set and nothing happens.
        if (wParam == kVirtualKeyF10 || (wParam == kVirtualKeyAlt && !m_OtherKeySinceAlt))
            SendMessage(GetTopLevel(window), kMessageSysCommand, kSysCommandKeyMenu, 0);
        return 0;
    case kMessageActivate:
        // The focus goes back to the child that had it, if that is still inside this window, or
        // else to the window itself. A focus already inside is left alone.
        if (LowWord(wParam) != kActivateInactive && m_Focus != window && !IsChild(window, m_Focus))
        {
            const WindowId restore = record->lastFocus;
            SetFocus(restore != kNoWindow && IsChild(window, restore) ? restore : window);
        }
        return 0;
    case kMessageSetCursor:
    case kMessageMouseWheel:
        // Handed up from parent to parent until a procedure deals with it or a top-level window
        // ends the climb.
        if (child)
            return SendMessage(record->parent, message, wParam, lParam);
        return 0;
    case kMessagePowerBroadcast: return 1;
    default: return 0;
    }
}

uintptr_t Desktop::MouseKeyState() const
{
    uintptr_t state = 0;
    if (m_KeysDown[kVirtualKeyLeftButton])
        state |= kMouseKeyLeft;
    if (m_KeysDown[kVirtualKeyRightButton])
        state |= kMouseKeyRight;
    if (m_KeysDown[kVirtualKeyMiddleButton])
        state |= kMouseKeyMiddle;
    if (m_KeysDown[kVirtualKeyShift])
        state |= kMouseKeyShift;
    if (m_KeysDown[kVirtualKeyControl])
        state |= kMouseKeyControl;
    return state;
}

WindowId Desktop::MouseTarget(bool& inClient, int32_t& hit)
{
    inClient = true;
    hit = kHitClient;
    if (IsWindow(m_Capture))
        return m_Capture;
    const WindowId target = WindowFromPoint(m_Cursor);
    const Window* record = Find(target);
    if (!record)
        return kNoWindow;
    if (!ClientArea(*record).Contains(m_Cursor))
    {
        inClient = false;
        const UiRect outer = OuterRect(*record);
        const Insets frame = FrameOf(record->style);
        // The caption is the 19 rows just above the client area: with the outer top at 100 the
        // client area starts at 125 and the caption takes 106 to 124. The rest of the frame is
        // border.
        const bool caption = m_Cursor.y >= outer.top + frame.top - kCaptionHeight && m_Cursor.y < outer.top + frame.top;
        hit = caption && frame.top > 0 ? kHitCaption : kHitBorder;
    }
    return target;
}

// Sends the cursor message at once, except to a window holding the capture, then posts the mouse
// message. Client messages carry the key state and a point from the client corner, frame messages
// the hit and a screen point.
void Desktop::PostMouse(WindowId target, bool inClient, int32_t hit, uint32_t clientMessage, uint32_t ncMessage)
{
    if (!IsWindow(target))
        return;
    if (target != m_Capture)
        SendMessage(target, kMessageSetCursor, target, MakeLParam(hit, int32_t(inClient ? clientMessage : ncMessage)));
    if (inClient)
    {
        const UiPoint point = ScreenToClient(target, m_Cursor);
        PostMessage(target, clientMessage, MouseKeyState(), MakeLParam(point.x, point.y));
    }
    else if (ncMessage != kMessageNull)
        PostMessage(target, ncMessage, uintptr_t(hit), MakeLParam(m_Cursor.x, m_Cursor.y));
}

void Desktop::SetCursorPosition(UiPoint point)
{
    point.x = std::clamp(point.x, 0, m_ScreenWidth - 1);
    point.y = std::clamp(point.y, 0, m_ScreenHeight - 1);
    if (point == m_Cursor)
        return;
    m_Cursor = point;
    bool inClient = true;
    int32_t hit = kHitClient;
    const WindowId target = MouseTarget(inClient, hit);
    PostMouse(target, inClient, hit, kMessageMouseMove, kMessageNcMouseMove);
}

namespace
{
struct ButtonMessages
{
    uint32_t down;
    uint32_t up;
    uint32_t doubleClick;
    uint32_t ncDown;
    uint32_t ncUp;
};

// False for other buttons, which also keeps PressMouseButton and ReleaseMouseButton from using an
// unknown value as an index into m_KeysDown.
bool GetButtonMessages(uint32_t button, ButtonMessages& messages)
{
    switch (button)
    {
    case kVirtualKeyLeftButton:
        messages = {kMessageLButtonDown, kMessageLButtonUp, kMessageLButtonDoubleClick, kMessageNcLButtonDown,
                    kMessageNcLButtonUp};
        return true;
    case kVirtualKeyRightButton:
        messages = {kMessageRButtonDown, kMessageRButtonUp, kMessageRButtonDoubleClick, kMessageNcRButtonDown,
                    kMessageNcRButtonUp};
        return true;
    case kVirtualKeyMiddleButton:
        messages = {kMessageMButtonDown, kMessageMButtonUp, kMessageMButtonDoubleClick, kMessageNcMButtonDown,
                    kMessageNcMButtonUp};
        return true;
    default: return false;
    }
}
} // namespace

void Desktop::PressMouseButton(uint32_t button)
{
    ButtonMessages messages;
    if (!GetButtonMessages(button, messages))
        return;
    m_KeysDown[button] = true;
    // Alt held for a click or a drag was not pressed to reach the menu.
    m_OtherKeySinceAlt = true;
    bool inClient = true;
    int32_t hit = kHitClient;
    const WindowId target = MouseTarget(inClient, hit);
    const Window* record = Find(target);
    if (!record)
        return;
    const WindowId top = GetTopLevel(target);
    if (!m_ApplicationActive || m_Active != top)
        Activate(top, kActivateClick);
    // Looked up again, because the activation above may have destroyed the window.
    record = Find(target);
    if (!record)
        return;
    uint32_t message = messages.down;
    const uint32_t now = ReadTickMs();
    if (inClient && (record->classStyle & kClassStyleDoubleClicks) != 0)
    {
        const Click& last = m_LastClick;
        const int32_t half = kDoubleClickBox / 2;
        // Same button and window, at most 500 ms and 2 pixels apart: a click at x 100 pairs with
        // one at 102 but not at 103. The unsigned time difference holds across the wrap of the
        // tick.
        if (last.button == button && last.window == target && now - last.timeMs <= kDoubleClickTimeMs &&
            std::abs(m_Cursor.x - last.point.x) <= half && std::abs(m_Cursor.y - last.point.y) <= half)
        {
            message = messages.doubleClick;
            // Forgotten, so that a third quick click counts as a first one again and not as
            // another double click.
            m_LastClick = {};
        }
        else
            m_LastClick = {button, target, m_Cursor, now};
    }
    PostMouse(target, inClient, hit, message, messages.ncDown);
}

// A release without a press is dropped. The target is found anew, so press and release may reach
// different windows unless one holds the capture.
void Desktop::ReleaseMouseButton(uint32_t button)
{
    ButtonMessages messages;
    if (!GetButtonMessages(button, messages) || !m_KeysDown[button])
        return;
    m_KeysDown[button] = false;
    bool inClient = true;
    int32_t hit = kHitClient;
    const WindowId target = MouseTarget(inClient, hit);
    PostMouse(target, inClient, hit, messages.up, messages.ncUp);
}

// Goes to the window with the focus, not the one under the cursor. The turn sits in the upper word
// as 16 signed bits: -120 becomes 65416.
void Desktop::TurnMouseWheel(int32_t delta)
{
    if (!m_ApplicationActive || !IsWindow(m_Focus))
        return;
    PostMessage(m_Focus, kMessageMouseWheel, MakeWParam(uint32_t(MouseKeyState()), uint32_t(uint16_t(int16_t(delta)))),
                MakeLParam(m_Cursor.x, m_Cursor.y));
}

void Desktop::PressKey(uint32_t key)
{
    if (key >= 256)
        return;
    const bool wasDown = m_KeysDown[key];
    m_KeysDown[key] = true;
    // A held Alt repeats, and only its first press clears the mark; a repeat after another key
    // must not make the release look like Alt alone.
    if (key == kVirtualKeyAlt && !wasDown)
        m_OtherKeySinceAlt = false;
    else if (key != kVirtualKeyAlt)
        m_OtherKeySinceAlt = true;
    // A key no window hears has no message to carry its state.
    if (!PostKey(key, true, wasDown))
        m_KeysAtMessage[key] = true;
}

void Desktop::ReleaseKey(uint32_t key)
{
    if (key >= 256 || !m_KeysDown[key])
        return;
    // Cleared before PostKey, which still treats Alt's own release as a system key because it also
    // compares the key itself.
    m_KeysDown[key] = false;
    if (!PostKey(key, false, true))
        m_KeysAtMessage[key] = false;
}

// Chooses window and message: a system message while Alt is held, for Alt and F10, and when no
// window has the focus, in which case the active one gets it. On false nothing was posted, and the
// callers update m_KeysAtMessage themselves.
bool Desktop::PostKey(uint32_t key, bool down, bool wasDown)
{
    if (!m_ApplicationActive)
        return false;
    const bool alt = m_KeysDown[kVirtualKeyAlt] || key == kVirtualKeyAlt;
    bool system = alt || key == kVirtualKeyF10;
    WindowId target = m_Focus;
    if (!IsWindow(target))
    {
        target = m_Active;
        system = true;
    }
    if (!IsWindow(target))
        return false;
    uint32_t flags = 1;
    // Alt's own release goes without the Alt flag, as the key is up by then.
    if (alt && (down || key != kVirtualKeyAlt))
        flags |= kKeyFlagAltDown;
    if (wasDown)
        flags |= kKeyFlagWasDown;
    if (!down)
        flags |= kKeyFlagReleased;
    const uint32_t message =
        system ? (down ? kMessageSysKeyDown : kMessageSysKeyUp) : (down ? kMessageKeyDown : kMessageKeyUp);
    return PostMessage(target, message, key, intptr_t(int32_t(flags)));
}

// PressKey posts no character, so whoever feeds the input has to call this as well for typed text.
void Desktop::TypeCharacter(uint32_t code)
{
    if (m_ApplicationActive && IsWindow(m_Focus))
        PostMessage(m_Focus, kMessageChar, code, 1);
}
} // namespace Platform
