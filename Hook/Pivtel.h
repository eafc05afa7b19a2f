/* Pivtel: the mouse-hook library of a mouse driver. The driver's own process loads it and calls the
 * four exports below; the library then watches mouse, keyboard and window-activation events of every
 * process and reports to the driver's window through the shared block (HookSharedState.h) and the
 * posted messages listed here. The driver writes its window handle into the block before it turns any
 * switch on. The exports are for the driver's process alone and are not meant for several threads. */
#pragma once

#if defined(__GNUC__)
#define PIVTEL_EXPORT __attribute__((visibility("default")))
#else
#define PIVTEL_EXPORT
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    /* Installs the mouse and keyboard hooks that are not installed yet: 1 when both are in place, 0 when
     * either failed (then neither is). 0 also when the library could not map the shared block. */
    PIVTEL_EXPORT int InstallHookers(void);
    /* Removes the mouse, keyboard and activation hooks. */
    PIVTEL_EXPORT void UninstallHookers(void);
    /* Installs the activation hook when it is not installed yet; 1 whether or not that worked, 0 only
     * when the library could not map the shared block. */
    PIVTEL_EXPORT int SetSnapToButton(void);
    /* Removes the activation hook. */
    PIVTEL_EXPORT void CancelSnapToButton(void);

#ifdef __cplusplus
}

#include <cstdint>

namespace Pivtel
{
// Messages posted to the driver.
constexpr std::uint32_t kMessageActivation = 0x520; // lParam: the window being activated
constexpr std::uint32_t kMessageCtrlTap = 0x521;
constexpr std::uint32_t kMessageInputReport = 0x522;
constexpr std::uint32_t kMessageScrollBar = 0x523; // lParam 1: pointer entered, 0: left
constexpr std::uint32_t kMessageCommand = 0x111;   // wParam kCommandSnap
constexpr std::uintptr_t kCommandSnap = 50002;

// The activation report goes to the top-level window of this class.
constexpr const char* kDriverWindowClass = "NqWheelMouseTRV58";
} // namespace Pivtel
#endif
