// The window layer's basic values: pointer-sized window handles, points and rectangles, the packing of
// message parameters, and the message numbers, key codes, styles and flags the program uses. Numbers
// keep their Windows values: stored key bindings, recorded messages and the program's own arithmetic
// on parameters rely on them.
#pragma once

#include <cstdint>

namespace Platform
{
// Opaque, pointer-sized, never reused while the process lives; 0 is "no window".
using WindowId = uintptr_t;
constexpr WindowId kNoWindow = 0;

// Special places in the z-order for SetWindowPosition.
constexpr WindowId kPlaceTop = 0;
constexpr WindowId kPlaceBottom = 1;
constexpr WindowId kPlaceTopMost = WindowId(-1);
constexpr WindowId kPlaceNoTopMost = WindowId(-2);

struct UiPoint
{
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const UiPoint&, const UiPoint&) = default;
};

// Left and top inside, right and bottom outside.
struct UiRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(UiPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Message parameters: wParam is unsigned and lParam signed, both pointer-sized.
struct MessageParams
{
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

constexpr intptr_t MakeLParam(int32_t low, int32_t high)
{
    return intptr_t(int32_t(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16)));
}
constexpr uintptr_t MakeWParam(uint32_t low, uint32_t high)
{
    return uintptr_t((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr uint16_t LowWord(uintptr_t value) { return uint16_t(value & 0xFFFFu); }
constexpr uint16_t HighWord(uintptr_t value) { return uint16_t((value >> 16) & 0xFFFFu); }
// Coordinates packed in lParam are signed 16-bit: a captured mouse outside the window goes negative.
constexpr int32_t LowSigned(intptr_t value) { return int16_t(uint16_t(uintptr_t(value) & 0xFFFFu)); }
constexpr int32_t HighSigned(intptr_t value) { return int16_t(uint16_t((uintptr_t(value) >> 16) & 0xFFFFu)); }

// Window messages.
constexpr uint32_t kMessageNull = 0x0000;
constexpr uint32_t kMessageCreate = 0x0001;
constexpr uint32_t kMessageDestroy = 0x0002;
constexpr uint32_t kMessageMove = 0x0003;
constexpr uint32_t kMessageSize = 0x0005;
constexpr uint32_t kMessageActivate = 0x0006;
constexpr uint32_t kMessageSetFocus = 0x0007;
constexpr uint32_t kMessageKillFocus = 0x0008;
constexpr uint32_t kMessageClose = 0x0010;
constexpr uint32_t kMessageQuit = 0x0012;
constexpr uint32_t kMessageShowWindow = 0x0018;
constexpr uint32_t kMessageActivateApp = 0x001C;
constexpr uint32_t kMessageSetCursor = 0x0020;
constexpr uint32_t kMessageNcDestroy = 0x0082;
constexpr uint32_t kMessageNcMouseMove = 0x00A0;
constexpr uint32_t kMessageNcLButtonDown = 0x00A1;
constexpr uint32_t kMessageNcLButtonUp = 0x00A2;
constexpr uint32_t kMessageNcRButtonDown = 0x00A4;
constexpr uint32_t kMessageNcRButtonUp = 0x00A5;
constexpr uint32_t kMessageNcMButtonDown = 0x00A7;
constexpr uint32_t kMessageNcMButtonUp = 0x00A8;
constexpr uint32_t kMessageKeyDown = 0x0100;
constexpr uint32_t kMessageKeyUp = 0x0101;
constexpr uint32_t kMessageChar = 0x0102;
constexpr uint32_t kMessageSysKeyDown = 0x0104;
constexpr uint32_t kMessageSysKeyUp = 0x0105;
constexpr uint32_t kMessageCommand = 0x0111;
constexpr uint32_t kMessageSysCommand = 0x0112;
constexpr uint32_t kMessageTimer = 0x0113; // wParam: the timer's identifier
constexpr uint32_t kMessageMouseMove = 0x0200;
constexpr uint32_t kMessageLButtonDown = 0x0201;
constexpr uint32_t kMessageLButtonUp = 0x0202;
constexpr uint32_t kMessageLButtonDoubleClick = 0x0203;
constexpr uint32_t kMessageRButtonDown = 0x0204;
constexpr uint32_t kMessageRButtonUp = 0x0205;
constexpr uint32_t kMessageRButtonDoubleClick = 0x0206;
constexpr uint32_t kMessageMButtonDown = 0x0207;
constexpr uint32_t kMessageMButtonUp = 0x0208;
constexpr uint32_t kMessageMButtonDoubleClick = 0x0209;
constexpr uint32_t kMessageMouseWheel = 0x020A;
constexpr uint32_t kMessageCaptureChanged = 0x0215;
constexpr uint32_t kMessagePowerBroadcast = 0x0218;
// The first number free for a program's own messages.
constexpr uint32_t kMessageUser = 0x0400;

// kMessageActivate: low word of wParam.
constexpr uint32_t kActivateInactive = 0;
constexpr uint32_t kActivateActive = 1;
constexpr uint32_t kActivateClick = 2;

// kMessageSize: wParam.
constexpr uint32_t kSizeRestored = 0;

// kMessageSysCommand: wParam.
constexpr uint32_t kSysCommandClose = 0xF060;
constexpr uint32_t kSysCommandKeyMenu = 0xF100;
// The menu loop opened by a press on the menu bar; lParam the screen point.
constexpr uint32_t kSysCommandMouseMenu = 0xF090;

// kMessageSetCursor: low word of lParam, the hit-test code.
constexpr int32_t kHitNowhere = 0;
constexpr int32_t kHitClient = 1;
constexpr int32_t kHitCaption = 2;
constexpr int32_t kHitBorder = 18;

// kMessagePowerBroadcast: the answer that refuses a suspend request.
constexpr intptr_t kPowerBroadcastQueryDeny = 0x424D5144;

// kMessageCommand: notification codes in the high word of wParam.
constexpr int32_t kCommandNotify = 0;
// The framework's update pass over commands (menu items, tool buttons): who enables, checks, renames.
constexpr int32_t kCommandUpdate = -1;

// Mouse-message wParam: buttons and keys held.
constexpr uint32_t kMouseKeyLeft = 0x0001;
constexpr uint32_t kMouseKeyRight = 0x0002;
constexpr uint32_t kMouseKeyShift = 0x0004;
constexpr uint32_t kMouseKeyControl = 0x0008;
constexpr uint32_t kMouseKeyMiddle = 0x0010;

// One notch of the wheel.
constexpr int32_t kWheelDelta = 120;

// Virtual-key codes.
constexpr uint32_t kVirtualKeyLeftButton = 0x01;
constexpr uint32_t kVirtualKeyRightButton = 0x02;
constexpr uint32_t kVirtualKeyMiddleButton = 0x04;
constexpr uint32_t kVirtualKeyShift = 0x10;
constexpr uint32_t kVirtualKeyControl = 0x11;
constexpr uint32_t kVirtualKeyAlt = 0x12; // "menu" key
constexpr uint32_t kVirtualKeyEscape = 0x1B;
constexpr uint32_t kVirtualKeyF4 = 0x73;
constexpr uint32_t kVirtualKeyF10 = 0x79;

// Key-message lParam bits (the repeat count is the low word).
constexpr uint32_t kKeyFlagAltDown = 1u << 29;
constexpr uint32_t kKeyFlagWasDown = 1u << 30;
constexpr uint32_t kKeyFlagReleased = 1u << 31;

// Window styles.
constexpr uint32_t kStyleOverlapped = 0x00000000;
constexpr uint32_t kStylePopup = 0x80000000;
constexpr uint32_t kStyleChild = 0x40000000;
constexpr uint32_t kStyleVisible = 0x10000000;
constexpr uint32_t kStyleDisabled = 0x08000000;
constexpr uint32_t kStyleCaption = 0x00C00000;
constexpr uint32_t kStyleSystemMenu = 0x00080000;
constexpr uint32_t kStyleThickFrame = 0x00040000;
constexpr uint32_t kStyleMinimizeBox = 0x00020000;
constexpr uint32_t kStyleMaximizeBox = 0x00010000;
constexpr uint32_t kStyleOverlappedWindow =
    kStyleOverlapped | kStyleCaption | kStyleSystemMenu | kStyleThickFrame | kStyleMinimizeBox | kStyleMaximizeBox;

// Window-class styles.
constexpr uint32_t kClassStyleDoubleClicks = 0x0008;

// Show commands.
constexpr int32_t kShowHide = 0;
constexpr int32_t kShowNormal = 1;
constexpr int32_t kShowShow = 5;
constexpr int32_t kShowNoActivate = 8; // shown, activation unchanged

// SetWindowPosition flags.
constexpr uint32_t kPlaceNoSize = 0x0001;
constexpr uint32_t kPlaceNoMove = 0x0002;
constexpr uint32_t kPlaceNoZOrder = 0x0004;
constexpr uint32_t kPlaceNoActivate = 0x0010;
constexpr uint32_t kPlaceFrameChanged = 0x0020;
constexpr uint32_t kPlaceShowWindow = 0x0040;
constexpr uint32_t kPlaceHideWindow = 0x0080;

// GetSystemMetric indices.
constexpr int32_t kMetricScreenWidth = 0;
constexpr int32_t kMetricScreenHeight = 1;
constexpr int32_t kMetricCaptionHeight = 4;
constexpr int32_t kMetricDialogFrameWidth = 7;
constexpr int32_t kMetricDialogFrameHeight = 8;
constexpr int32_t kMetricCursorWidth = 13;
constexpr int32_t kMetricCursorHeight = 14;
constexpr int32_t kMetricDoubleClickWidth = 36;
constexpr int32_t kMetricDoubleClickHeight = 37;

// The child identifier of a frame's main pane, which the frame's layout stretches over its client area.
constexpr int32_t kFirstPaneId = 0xE900;
} // namespace Platform
