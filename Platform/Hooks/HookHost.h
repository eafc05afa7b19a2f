// The hook host: system-wide chains of hook procedures for mouse, keyboard and window-activation
// events. A procedure installed last is called first; each procedure hands the event on with
// CallNextHook, naming its own hook. The driving side (tests, playing the system's input) delivers
// events through the chains, and can make installing fail.
//
// A procedure receives (code, wParam, lParam): a negative code is the host's own business and must be
// passed on untouched. For mouse events wParam is the mouse message and lParam points to a
// MouseEventRecord; for keyboard events wParam is the virtual-key code and lParam the keystroke flags;
// for activation events wParam is the window being activated and lParam points to an ActivationRecord.
#pragma once

#include "Platform/Hooks/Module.h"
#include "Platform/Hooks/Windows.h"

#include <cstddef>
#include <cstdint>

namespace Platform
{
enum class HookKind
{
    Keyboard,
    Mouse,
    Activation,
};

using HookHandle = std::uintptr_t; // 0: none
using HookProcedure = std::intptr_t (*)(int code, std::uintptr_t wParam, std::intptr_t lParam);

// Mouse messages.
constexpr std::uint32_t kMessageNonClientMouseMove = 0x00A0;
constexpr std::uint32_t kMessageNonClientLeftButtonUp = 0x00A2;
constexpr std::uint32_t kMessageMouseMove = 0x0200;
constexpr std::uint32_t kMessageLeftButtonUp = 0x0202;
// Hit-test codes of a mouse event.
constexpr std::int32_t kHitHorizontalScrollBar = 6;
constexpr std::int32_t kHitVerticalScrollBar = 7;
// Hook codes.
constexpr int kHookCodeAction = 0;
constexpr int kActivationCodeActivate = 5;
// Keystroke flags: set on a key release.
constexpr std::uint32_t kKeystrokeReleased = 0x80000000u;

struct MouseEventRecord
{
    ScreenPoint Point;
    WindowHandle Window = 0; // the window that gets the message
    std::int32_t HitTestCode = 0;
    std::uintptr_t ExtraInfo = 0;
};

struct ActivationRecord
{
    bool CausedByMouse = false;
    WindowHandle ActiveWindow = 0; // the window losing activation
};

// Makes the host now. A library calls it from its load-time code, so that the host outlives the
// library's unload-time code, which removes its hooks.
void PrepareHookHost() noexcept;

// A system-wide hook needs the module that holds its procedure; 0 when installing fails.
HookHandle InstallHook(HookKind kind, HookProcedure procedure, ModuleHandle module) noexcept;
bool RemoveHook(HookHandle hook) noexcept;
// Calls the procedure after `hook` in its chain; 0 at the end of the chain or for a hook that is gone.
std::intptr_t CallNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) noexcept;

// The driving side.
std::intptr_t DeliverHookEvent(HookKind kind, int code, std::uintptr_t wParam, std::intptr_t lParam) noexcept;
std::intptr_t DeliverMouseEvent(std::uint32_t message, const MouseEventRecord& record,
                                int code = kHookCodeAction) noexcept;
std::intptr_t DeliverKeyEvent(std::uint32_t virtualKey, bool released, int code = kHookCodeAction) noexcept;
std::intptr_t DeliverActivation(WindowHandle window, const ActivationRecord& record,
                                int code = kActivationCodeActivate) noexcept;
// While set, installing hooks of the kind fails.
void SetHookInstallFailure(HookKind kind, bool fail) noexcept;
std::size_t InstalledHookCount(HookKind kind) noexcept;
// Removes every hook and clears the failures.
void ResetHookHost() noexcept;
} // namespace Platform
