/*
 * Turns mouse, keyboard and window-activation events into fields of the shared block and messages
 * posted to a driver window. Each hook procedure decodes its raw arguments, handles the event and
 * then passes it to the next hook. What the mouse and keyboard handlers remember between events,
 * such as a held Alt, lives in the shared block, so copies of the library in other processes see
 * it too. The process itself keeps only its module, hook handles and mapping. ProcessAttach has to
 * map the block before any hook can be installed, and ProcessDetach takes the hooks out before it
 * unmaps.
 */
#include "Hook/Library.h"
#include "Hook/Pivtel.h"

#include "Platform/Hooks/HookHost.h"
#include "Platform/Hooks/PostedMessages.h"
#include "Platform/Hooks/SharedMemory.h"
#include "Platform/Hooks/Windows.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Pivtel
{
namespace
{
using Platform::HookHandle;
using Platform::WindowHandle;

constexpr std::size_t kClassNameCapacity = 80;

// Looked up in this order, ignoring case.
constexpr const char* kScrollBarClasses[] = {"ScrollBar",         "SCROLLBAR",         "Lego.SCROLLBAR",
                                             "123WScrollBar",     "JSScrollBar",       "Js-SCROLL",
                                             "MSWorks3ScrollBar", "ThunderVScrollBar", "ThunderHScrollBar"};
constexpr const char* kDocumentPaneClasses[] = {"_WwG", "EXCEL7", "paneClassDC", "MSPPage"};

constexpr std::uint32_t kKeyShift = 0x10;
constexpr std::uint32_t kKeyControl = 0x11;
constexpr std::uint32_t kKeyAlt = 0x12;
// The arrow keys have consecutive codes, 0x25 to 0x28, so OnKey tests them as one range.
constexpr std::uint32_t kKeyFirstArrow = 0x25;
constexpr std::uint32_t kKeyLastArrow = 0x28;
constexpr std::uint32_t kKeyF11 = 0x7A;
constexpr std::uint32_t kKeyF12 = 0x7B;
// OnKey posts no input report for this key, though it still ends a Ctrl tap.
constexpr std::uint32_t kKeyInputMethod = 0xE5;

// Scroll-bar styles: vertical bar, size box; an "OpusRSB" bar counts as horizontal only while its
// bit 0x20 is clear.
constexpr std::uint32_t kScrollBarStyleVertical = 0x1;
constexpr std::uint32_t kScrollBarStyleSizeBox = 0x8;
constexpr std::uint32_t kOpusScrollBarStyleVertical = 0x20;

// The handles are atomic because hook procedures load them while install and uninstall calls
// change them. Module, Mapping and Shared are written only by attach and detach.
struct ProcessState
{
    Platform::ModuleHandle Module = 0;
    // Read by hook procedures on every input thread when they pass an event on.
    std::atomic<HookHandle> MouseHook{0};
    std::atomic<HookHandle> KeyboardHook{0};
    std::atomic<HookHandle> ActivationHook{0};
    Platform::SharedMemory Mapping;
    // A bare pointer into Mapping's memory, so it has to be emptied before Mapping is closed.
    HookSharedState Shared;
};

// Made by the first attach, so it outlives the library's unload-time code.
ProcessState& State()
{
    static ProcessState state;
    return state;
}

// Wraps the buffer because a function cannot return a plain array by value.
struct ClassName
{
    char Text[kClassNameCapacity];
};

// An unknown window reads as an empty class name, which matches nothing.
ClassName ClassOf(WindowHandle window)
{
    ClassName name;
    // The buffer starts uninitialised, and SameText reads up to the terminator, so this call has
    // to leave a terminated string even for an unknown window.
    Platform::GetWindowClassName(window, name.Text, sizeof name.Text);
    return name;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Byte-wise, independent of any locale.
bool SameText(const char* a, const char* b, bool ignoreCase)
{
    for (;; ++a, ++b)
    {
        const char x = ignoreCase ? LowerAscii(*a) : *a;
        const char y = ignoreCase ? LowerAscii(*b) : *b;
        // Testing for a difference first stops the loop at the end of the shorter string: "Scroll"
        // against "ScrollBar" fails at index 6, before either pointer runs past its terminator.
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

// Gives the 1-based position of the first match, or 0 for none. "EXCEL7" in the document pane
// table gives 2; "SCROLLBAR" gives 1, since "ScrollBar" already matches when case is ignored.
template <std::size_t N> int FindClassInTable(const char* const (&table)[N], const char* className)
{
    for (std::size_t i = 0; i < N; ++i)
        if (SameText(table[i], className, true))
            return static_cast<int>(i + 1);
    return 0;
}

std::uint32_t Field(SharedField field)
{
    return State().Shared.Load(field);
}

void SetField(SharedField field, std::uint32_t value)
{
    State().Shared.Store(field, value);
}

// With no driver window recorded there is nobody to tell; posting to "no window" would drop the
// message into the queue of whatever thread the hook runs on.
void PostToDriver(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    const WindowHandle driver = Field(SharedField::DriverWindow);
    if (driver != 0)
        Platform::PostWindowMessage(driver, message, wParam, lParam);
}

// Keeps the event's own window unless the cursor is over one of a few special classes. The two
// branches exclude each other: an "MsoCommandBar" yields to "OfficeDropdown" or "ScrollBar" but
// stays itself over a "JSScrollBar". These comparisons respect case, unlike the table lookups.
WindowHandle FindPointerWindow(WindowHandle window)
{
    const ClassName own = ClassOf(window);
    Platform::ScreenPoint cursor;
    if (!Platform::GetCursorPosition(cursor))
        return window;
    const WindowHandle under = Platform::WindowFromPoint(cursor);
    if (under == 0)
        return window;
    const ClassName underClass = ClassOf(under);
    if (SameText(own.Text, "MsoCommandBar", false))
    {
        if (SameText(underClass.Text, "OfficeDropdown", false) || SameText(underClass.Text, "ScrollBar", false))
            return under;
    }
    else if (SameText(underClass.Text, "JSScrollBar", false) || SameText(underClass.Text, "Js-SCROLL", false))
        return under;
    return window;
}

bool IsHorizontalScrollBar(WindowHandle window)
{
    const std::uint32_t style = Platform::GetWindowStyle(window);
    // This test comes before the class is known, so bits 0x1 and 0x8 rule out an "OpusRSB" window
    // as well, whatever its bit 0x20 says.
    if ((style & (Platform::kWindowStyleDisabled | kScrollBarStyleVertical | kScrollBarStyleSizeBox)) != 0)
        return false;
    const ClassName name = ClassOf(window);
    if (FindClassInTable(kScrollBarClasses, name.Text) != 0)
        return true;
    return SameText(name.Text, "OpusRSB", true) && (style & kOpusScrollBarStyleVertical) == 0;
}

// Probes the point one row above the middle of the bar's top edge. A bar at left 1000, top 300,
// right 1400 probes (1200, 299), which hits a document pane whose bottom edge is 300.
bool BordersDocumentPane(WindowHandle window)
{
    Platform::ScreenRect rect;
    if (!Platform::GetWindowScreenRect(window, rect))
        return false;
    // In 64 bits: the sum of two far-out edges, or the row above the topmost one, must not overflow.
    const std::int64_t x = (static_cast<std::int64_t>(rect.Left) + rect.Right) / 2;
    const std::int64_t y = static_cast<std::int64_t>(rect.Top) - 1;
    // A bar whose top is INT32_MIN has no row above it, and the cast below could not hold the
    // value. The mean in x always fits.
    if (y < INT32_MIN)
        return false;
    const WindowHandle above = Platform::WindowFromPoint({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    return above != 0 && FindClassInTable(kDocumentPaneClasses, ClassOf(above).Text) != 0;
}

void OnNonClientMouseMove(const Platform::MouseEventRecord& event)
{
    // Both fields are written before any switch is checked, so they stay current while reports are
    // turned off.
    SetField(SharedField::PointerWindow, event.Window);
    SetField(SharedField::InNonClientArea, 1);
    if ((Platform::GetWindowStyle(event.Window) & Platform::kWindowStyleDisabled) != 0)
        return;
    // A scroll bar in the window frame does not count as non-client area. A disabled window has
    // already returned, so there the field stays 1.
    if (event.HitTestCode == Platform::kHitHorizontalScrollBar || event.HitTestCode == Platform::kHitVerticalScrollBar)
        SetField(SharedField::InNonClientArea, 0);
    if (Field(SharedField::ScrollBarWatch) == 0)
        return;
    // Posts 1 on every such move, even when the bar is already entered. With Ctrl alone held, a
    // horizontal hit falls through to the second branch and reports leaving instead.
    if (event.HitTestCode == Platform::kHitHorizontalScrollBar && Field(SharedField::CtrlOnly) == 0)
        PostToDriver(kMessageScrollBar, 0, 1);
    else if (Field(SharedField::ScrollBarEntered) != 0)
        PostToDriver(kMessageScrollBar, 0, 0);
}

void OnMouseMove(const Platform::MouseEventRecord& event)
{
    SetField(SharedField::InNonClientArea, 0);
    const WindowHandle pointer = FindPointerWindow(event.Window);
    SetField(SharedField::PointerWindow, pointer);
    const bool watch = Field(SharedField::ScrollBarWatch) != 0;
    if (!watch && Field(SharedField::DocumentScrollBarWatch) == 0)
        return;
    if (IsHorizontalScrollBar(pointer))
    {
        // Nothing in these handlers writes ScrollBarEntered, so until the field changes, each
        // further move over the bar posts "entered" again.
        if (Field(SharedField::ScrollBarEntered) != 0 || Field(SharedField::CtrlOnly) != 0)
            return;
        // With only the document switch on, a bar counts just when it lies directly below a
        // document pane.
        if (!watch && !BordersDocumentPane(pointer))
            return;
        PostToDriver(kMessageScrollBar, 0, 1);
    }
    else if (Field(SharedField::ScrollBarEntered) != 0)
        PostToDriver(kMessageScrollBar, 0, 0);
}

void OnLeftButtonUp(const Platform::MouseEventRecord& event)
{
    if (Field(SharedField::InputReportMode) == 0)
        return;
    const WindowHandle driver = Field(SharedField::DriverWindow);
    const WindowHandle parent = Platform::GetParentWindow(event.Window);
    // Looks two levels up: a release on a child or grandchild of the driver's window is not
    // reported, one nested deeper is.
    if (parent != driver && Platform::GetParentWindow(parent) != driver)
        PostToDriver(kMessageInputReport, 0, 0);
}

// CtrlOnly marks a Ctrl press that no other key has joined. A press of Shift or Alt clears it, as
// does either event of an ordinary key; releasing Shift or Alt leaves it alone.
void OnKey(std::uint32_t key, bool released)
{
    const std::uint32_t reportMode = Field(SharedField::InputReportMode);
    switch (key)
    {
    case kKeyShift:
    case kKeyAlt: {
        const SharedField held = key == kKeyShift ? SharedField::ShiftHeld : SharedField::AltHeld;
        if (released)
        {
            SetField(held, 0);
            return;
        }
        SetField(SharedField::CtrlOnly, 0);
        SetField(held, 1);
        if (reportMode != 0)
            PostToDriver(kMessageInputReport, 0, 0);
        return;
    }
    case kKeyControl:
        if (!released)
        {
            SetField(SharedField::CtrlOnly, 1);
            // Moves with Ctrl held report no bar as entered, so pressing it over an entered bar
            // reports leaving at once.
            if (Field(SharedField::ScrollBarEntered) != 0)
                PostToDriver(kMessageScrollBar, 0, 0);
            return;
        }
        // CtrlOnly has to be read before it is cleared below; it is still 1 only if no other key
        // came in between.
        if (Field(SharedField::CtrlTapReport) != 0 && Field(SharedField::CtrlOnly) != 0 &&
            Field(SharedField::DriverWindow) != 0)
            PostToDriver(kMessageCtrlTap, 0, 0);
        SetField(SharedField::CtrlOnly, 0);
        return;
    default:
        break;
    }
    SetField(SharedField::CtrlOnly, 0);
    if (key >= kKeyFirstArrow && key <= kKeyLastArrow)
    {
        // Bit 0 of the mode keeps the arrow keys quiet.
        if (reportMode != 0 && (reportMode & 1) == 0)
            PostToDriver(kMessageInputReport, 0, 0);
        return;
    }
    if (reportMode != 0 && key != kKeyInputMethod)
        PostToDriver(kMessageInputReport, 0, 0);
    if ((key == kKeyF11 || key == kKeyF12) && !released && Field(SharedField::AltHeld) != 0 &&
        Field(SharedField::ShiftHeld) != 0)
    {
        PostToDriver(kMessageCommand, kCommandSnap, 0);
        // Clearing both flags makes the command fire once: a repeated F12 finds them 0 until new
        // Alt and Shift presses arrive.
        SetField(SharedField::AltHeld, 0);
        SetField(SharedField::ShiftHeld, 0);
    }
}

// Works without the shared block: the receiver is looked up by class for each activation, and with
// no such window the report is dropped. Activations by mouse are not reported.
std::intptr_t CbtHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (code == Platform::kActivationCodeActivate && lParam != 0)
    {
        const auto* activation = reinterpret_cast<const Platform::ActivationRecord*>(lParam);
        if (!activation->CausedByMouse)
            if (const WindowHandle receiver = Platform::FindWindowByClass(kDriverWindowClass))
                Platform::PostWindowMessage(receiver, kMessageActivation, 0, static_cast<std::intptr_t>(wParam));
    }
    return Platform::CallNextHook(State().ActivationHook.load(), code, wParam, lParam);
}

std::intptr_t KeyboardHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    // A negative code means the event must be passed on without being handled.
    if (code >= 0)
        OnKey(static_cast<std::uint32_t>(wParam),
              (static_cast<std::uint32_t>(lParam) & Platform::kKeystrokeReleased) != 0);
    return Platform::CallNextHook(State().KeyboardHook.load(), code, wParam, lParam);
}

std::intptr_t MouseHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (code >= 0 && lParam != 0)
    {
        const auto& event = *reinterpret_cast<const Platform::MouseEventRecord*>(lParam);
        switch (wParam)
        {
        case Platform::kMessageNonClientMouseMove:
            OnNonClientMouseMove(event);
            break;
        case Platform::kMessageMouseMove:
            OnMouseMove(event);
            break;
        case Platform::kMessageNonClientLeftButtonUp:
        case Platform::kMessageLeftButtonUp:
            OnLeftButtonUp(event);
            break;
        default:
            break;
        }
    }
    return Platform::CallNextHook(State().MouseHook.load(), code, wParam, lParam);
}

// The exchange hands the handle to one caller only, so a second call finds 0 and removes nothing.
void Unhook(std::atomic<HookHandle>& hook)
{
    if (const HookHandle installed = hook.exchange(0))
        Platform::RemoveHook(installed);
}

int Install()
{
    ProcessState& state = State();
    if (!state.Shared.IsMapped())
        return 0;
    if (state.MouseHook.load() == 0)
    {
        const HookHandle mouse = Platform::InstallHook(Platform::HookKind::Mouse, MouseHookProc, state.Module);
        if (mouse == 0)
            return 0;
        state.MouseHook.store(mouse);
    }
    if (state.KeyboardHook.load() == 0)
    {
        const HookHandle keyboard = Platform::InstallHook(Platform::HookKind::Keyboard, KeyboardHookProc, state.Module);
        if (keyboard == 0)
        {
            // Keeps the pair installed together or not at all.
            Unhook(state.MouseHook);
            return 0;
        }
        state.KeyboardHook.store(keyboard);
    }
    return 1;
}

void Uninstall()
{
    ProcessState& state = State();
    Unhook(state.MouseHook);
    Unhook(state.KeyboardHook);
    Unhook(state.ActivationHook);
}

int SetSnap()
{
    ProcessState& state = State();
    if (!state.Shared.IsMapped())
        return 0;
    // A failed install stores 0, so the next call tries again.
    if (state.ActivationHook.load() == 0)
        state.ActivationHook.store(Platform::InstallHook(Platform::HookKind::Activation, CbtHookProc, state.Module));
    return 1;
}

void CancelSnap()
{
    Unhook(State().ActivationHook);
}
} // namespace

bool ProcessAttach(Platform::ModuleHandle module) noexcept
{
    Platform::PrepareHookHost();
    ProcessState& state = State();
    state.Module = module;
    state.MouseHook.store(0);
    state.KeyboardHook.store(0);
    state.ActivationHook.store(0);
    // Emptied before the mapping is tried, so that after a failure Install and SetSnap see an
    // unmapped view and return 0.
    state.Shared = {};
    if (!state.Mapping.Open(kSharedBlockName, kSharedBlockSize))
        return false;
    state.Shared = HookSharedState(state.Mapping.Data());
    return true;
}

void ProcessDetach() noexcept
{
    ProcessState& state = State();
    // The hooks go first, since a hook procedure running later would use the block. After a failed
    // attach there is nothing to remove.
    Uninstall();
    state.Shared = {};
    state.Mapping.Close();
}

// Returns a copy of the view, which does not keep the mapping open, so it must not be used after
// ProcessDetach.
HookSharedState SharedState() noexcept
{
    return State().Shared;
}
} // namespace Pivtel

extern "C"
{
    PIVTEL_EXPORT int InstallHookers(void)
    {
        return Pivtel::Install();
    }

    PIVTEL_EXPORT void UninstallHookers(void)
    {
        Pivtel::Uninstall();
    }

    PIVTEL_EXPORT int SetSnapToButton(void)
    {
        return Pivtel::SetSnap();
    }

    PIVTEL_EXPORT void CancelSnapToButton(void)
    {
        Pivtel::CancelSnap();
    }
}
