// The desktop: the screen, its windows, the cursor, the keyboard focus, mouse capture, the active
// window, and the one message queue of the program. Windows are records kept here (class, text, style,
// rectangle, parent, child identifier); each has a window procedure that receives its messages. The
// input entry points (cursor, buttons, keys, wheel, switching applications) are where a user, a test
// or a real display back end feeds events in; they post or send the messages the program would see.
//
// One desktop per process (GetDesktop), main thread only. No real display exists yet: the installed
// DesktopBackEnd is told of every window change and asked to wait for input; the default one has none.
// Every call that takes a window tolerates an unknown handle (0, false or empty), because handlers may
// destroy windows at any time: never keep a window's state across a message that was sent.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
class WindowProcedure
{
  public:
    virtual ~WindowProcedure() = default;
    virtual intptr_t HandleMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

struct WindowClass
{
    std::string name;
    uint32_t style = 0; // kClassStyle...
    // Procedure of windows that bring none of their own; null: the default procedure.
    WindowProcedure* procedure = nullptr;
};

// Always registered: the class of windows that need nothing of their own.
inline constexpr const char* kDefaultWindowClass = "Window";

struct WindowCreation
{
    std::string className = kDefaultWindowClass;
    std::string text;
    uint32_t style = 0;
    // Screen coordinates for a top-level window, the parent's client coordinates for a child.
    UiRect rect;
    WindowId parent = kNoWindow;
    int32_t id = 0;
    // Receives every message from the creation message on; null: the class's procedure.
    WindowProcedure* procedure = nullptr;
};

struct QueuedMessage
{
    WindowId window = kNoWindow; // kNoWindow: a message for the program itself
    uint32_t message = kMessageNull;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t timeMs = 0;
    UiPoint cursor;
};

// What a real display would do behind the desktop. The default does nothing and has no input.
class DesktopBackEnd
{
  public:
    virtual ~DesktopBackEnd() = default;
    // A window was made, moved, resized, restyled, shown, hidden or given a new text.
    virtual void WindowChanged(WindowId) {}
    virtual void WindowDestroyed(WindowId) {}
    // Hands waiting events to the desktop's input entry points without blocking.
    virtual void PollInput() {}
    // Blocks until at least one event has been handed on; false when no event can ever come.
    virtual bool WaitForInput() { return false; }
    // A request to end the run (Ctrl+C, SIGTERM): true when the back end asked its shown window to close.
    virtual bool CloseForStopRequest() { return false; }
};

// The largest coordinate and extent a window can have: messages carry them in 16 signed bits. Creation
// and placement clamp positions to -kMaxWindowExtent..kMaxWindowExtent and sizes to 0..kMaxWindowExtent.
constexpr int32_t kMaxWindowExtent = 32767;

constexpr uint32_t kMinTimerPeriodMs = 10;

// The exit code of a message loop that waited for input the back end can never give.
constexpr int32_t kExitCodeInputEnded = 1;

class Desktop
{
  public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Destroys every window without messages, empties the queue and puts every setting back as new.
    void Reset();
    // Null restores the default back end. Returns the previous one (null for the default).
    DesktopBackEnd* SetBackEnd(DesktopBackEnd* backEnd);
    // Offers a request to end the run to the back end; false when the caller is to close.
    bool CloseForStopRequest() { return BackEnd().CloseForStopRequest(); }

    // Screen and system metrics. The screen is 1024 x 768 until set; the metrics are fixed: dialog
    // frame 3 x 3, caption 19, double-click box 4 x 4, cursor 32 x 32 (Cursor.h). A captioned top-level window has a frame of two
    // dialog-frame widths on each side and the caption above, so a client size plus 4 dialog frames
    // across and the caption plus 4 dialog frames down is exactly its outer size.
    void SetScreenSize(int32_t width, int32_t height);
    int32_t GetSystemMetric(int32_t index) const;

    // Window classes; names ignore letter case. False when the name is empty or already taken.
    bool RegisterWindowClass(const WindowClass& windowClass);
    bool IsWindowClassRegistered(std::string_view name) const;

    // Creation sends kMessageCreate (an answer of -1 refuses it), then kMessageSize and kMessageMove;
    // a visible top-level window is then activated. The rectangle is clamped (kMaxWindowExtent). 0 for an
    // unknown class, an unknown parent (or one being destroyed), a child style without a parent, or a
    // refused creation.
    WindowId CreateWindow(const WindowCreation& creation);
    // Sends kMessageDestroy to the window, then its children; kMessageNcDestroy children first, after
    // which the records are gone. Focus, capture and activation leave the destroyed windows.
    bool DestroyWindow(WindowId window);
    bool IsWindow(WindowId window) const;
    WindowProcedure* GetWindowProcedure(WindowId window) const;
    WindowProcedure* SetWindowProcedure(WindowId window, WindowProcedure* procedure);

    std::string GetClassName(WindowId window) const;
    std::string GetWindowText(WindowId window) const;
    bool SetWindowText(WindowId window, std::string_view text);
    uint32_t GetStyle(WindowId window) const;
    // Answers the previous style. The frame follows the new style at once; kMessageSize comes with the
    // next placement that changes the client size or names kPlaceFrameChanged.
    uint32_t SetStyle(WindowId window, uint32_t style);
    int32_t GetChildId(WindowId window) const;
    WindowId GetParent(WindowId window) const;
    // The window itself when it is top-level.
    WindowId GetTopLevel(WindowId window) const;
    bool IsChild(WindowId parent, WindowId window) const;
    // Children front to back; kNoWindow lists the top-level windows.
    std::vector<WindowId> GetChildren(WindowId parent) const;
    // The same into a list the caller keeps, so a drawer asking every frame makes no new one.
    void GetChildren(WindowId parent, std::vector<WindowId>& children) const;
    WindowId GetChildWithId(WindowId parent, int32_t id) const;
    // Moves a child under another parent (a tool bar into its floating frame and back), keeping its
    // rectangle in the new parent's client coordinates; false unless both are windows and the window
    // is a child not above the new parent.
    bool SetParent(WindowId window, WindowId parent);
    // The front-most top-level window with that class and text (letter case ignored); null matches any.
    WindowId FindWindow(const char* className, const char* text) const;

    // Screen coordinates of the whole window.
    bool GetWindowRect(WindowId window, UiRect& rect) const;
    // Client coordinates: left and top are 0.
    bool GetClientRect(WindowId window, UiRect& rect) const;
    UiPoint ClientToScreen(WindowId window, UiPoint point) const;
    UiPoint ScreenToClient(WindowId window, UiPoint point) const;
    // Position and size in the coordinates of CreateWindow; kPlace... flags; insertAfter one of
    // kPlaceTop, kPlaceBottom, kPlaceTopMost, kPlaceNoTopMost or a sibling; position and size are clamped
    // (kMaxWindowExtent). Sends kMessageMove and kMessageSize when they changed.
    bool SetWindowPosition(WindowId window, WindowId insertAfter, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t flags);
    bool MoveWindow(WindowId window, const UiRect& rect);
    // kShow...; answers whether the window was visible before. Showing a top-level window with
    // kShowShow or kShowNormal activates it.
    bool ShowWindow(WindowId window, int32_t command);
    // The window and every parent visible.
    bool IsVisible(WindowId window) const;
    bool IsEnabled(WindowId window) const;
    // The deepest visible, enabled window at the point: top-level windows front to back, then their
    // children the same way.
    WindowId WindowFromPoint(UiPoint point) const;

    // Cursor, screen coordinates; set positions are kept on the screen.
    UiPoint GetCursorPosition() const { return m_Cursor; }

    // Focus. Giving the focus activates the window's top-level window and sends kMessageKillFocus and
    // kMessageSetFocus. While the program is not the active application the focus is none; a window
    // given the focus then gets it when the program is activated again. Answers the previous focus.
    WindowId GetFocus() const { return m_Focus; }
    WindowId SetFocus(WindowId window);
    // Mouse capture: mouse messages go to this window, wherever the cursor is. The window that loses
    // the capture gets kMessageCaptureChanged. Answers the previous capture.
    WindowId GetCapture() const { return m_Capture; }
    WindowId SetCapture(WindowId window);
    bool ReleaseCapture();
    // The active top-level window; none while another application is active.
    WindowId GetActiveWindow() const { return m_ApplicationActive ? m_Active : kNoWindow; }
    WindowId SetActiveWindow(WindowId window);
    bool IsApplicationActive() const { return m_ApplicationActive; }

    // Messages. Sending calls the window's procedure at once (0 for an unknown window); posting
    // queues. The queue is first in, first out; the quit request comes after every queued message.
    intptr_t SendMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool PostMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void PostQuitMessage(int32_t exitCode);
    // Takes (or only looks at) the next message; the quit message once requested. Polls the back end.
    bool PeekMessage(QueuedMessage& message, bool remove);
    // The next message, waiting through the back end while there is none. False with the quit message
    // (its wParam the exit code); kExitCodeInputEnded when the back end can give nothing more.
    bool GetMessage(QueuedMessage& message);
    // Calls the procedure of the message's window; messages for a window that is gone are dropped.
    intptr_t DispatchMessage(const QueuedMessage& message);
    size_t GetQueuedCount() const { return m_Queue.size(); }

    // Window timers on the desktop's clock (ReadTickMs): once a period has passed, the next look at an
    // otherwise empty queue gives kMessageTimer with the timer's identifier, once however many periods
    // went by; its next period counts from then. Periods are at least kMinTimerPeriodMs. Setting an
    // existing identifier again restarts it. Timers go with their window.
    bool SetWindowTimer(WindowId window, uintptr_t timer, uint32_t periodMs);
    bool KillWindowTimer(WindowId window, uintptr_t timer);
    // Milliseconds until the earliest timer is due (0 when one is due now), -1 without timers.
    int64_t GetNextTimerDelayMs() const;

    // The procedure of windows that handle a message themselves no further: closing destroys, a
    // system close request closes, Alt+F4 asks to close, F10 and Alt alone open the menu (a modal
    // request of kind Menu), activation gives the focus, a child's cursor and wheel questions go to
    // its parent; everything else answers 0.
    intptr_t DefaultProcedure(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Input, as the user makes it. Mouse messages go to the capture window, else to the window under
    // the cursor (non-client messages outside its client area); a press on an inactive window
    // activates it. A second press of a button within 500 ms and the double-click box, on a window
    // whose class asks for double clicks, gives the double-click message instead. Keys go to the focus
    // window (the system forms with Alt held, for F10 and for Alt itself, or to the active window when
    // nothing has the focus); none reach the program while it is not active.
    void SetCursorPosition(UiPoint point);
    void PressMouseButton(uint32_t button); // kVirtualKeyLeftButton, kVirtualKeyRightButton, kVirtualKeyMiddleButton
    void ReleaseMouseButton(uint32_t button);
    void TurnMouseWheel(int32_t delta);
    void PressKey(uint32_t key);
    void ReleaseKey(uint32_t key);
    void TypeCharacter(uint32_t code);
    // Key or mouse button (by virtual-key code) held now.
    bool IsKeyDown(uint32_t key) const { return key < 256 && m_KeysDown[key]; }
    // Key held as of the last key message taken from the queue: what the message being handled saw. A
    // burst of keys may all arrive before the first is handled; Ctrl+S must still find Ctrl held at S.
    bool IsKeyDownAtMessage(uint32_t key) const { return key < 256 && m_KeysAtMessage[key]; }
    // Another application takes the foreground; the program's windows are deactivated.
    void ActivateOtherApplication();
    // The program comes back: its last active window (or the front-most visible one) is activated.
    void ActivateApplication();

  private:
    struct Window;

    Window* Find(WindowId window);
    const Window* Find(WindowId window) const;
    DesktopBackEnd& BackEnd();
    std::vector<WindowId>& SiblingsOf(const Window& window);
    static UiRect ClampedRect(int64_t x, int64_t y, int64_t width, int64_t height);
    UiRect OuterRect(const Window& window) const; // screen
    UiRect ClientArea(const Window& window) const; // screen
    void NotifyChanged(WindowId window);
    void ReportPlacement(WindowId window, bool force);
    void CollectTree(WindowId window, std::vector<WindowId>& order);
    void PlaceInZOrder(Window& window, WindowId insertAfter);
    WindowId DeepestAt(const std::vector<WindowId>& windows, UiPoint point) const;
    void ActivateShown(WindowId window);
    void Activate(WindowId topLevel, uint32_t how);
    void ChangeFocus(WindowId window);
    WindowId MouseTarget(bool& inClient, int32_t& hit);
    void PostMouse(WindowId target, bool inClient, int32_t hit, uint32_t clientMessage, uint32_t ncMessage);
    uintptr_t MouseKeyState() const;
    // False when no window takes the key.
    bool PostKey(uint32_t key, bool down, bool wasDown);

    std::map<WindowId, std::unique_ptr<Window>> m_Windows;
    std::vector<WindowId> m_TopLevel; // front to back
    std::vector<WindowClass> m_Classes;
    WindowId m_NextHandle;

    int32_t m_ScreenWidth = 1024;
    int32_t m_ScreenHeight = 768;
    UiPoint m_Cursor;
    UiPoint m_LastMousePoint;
    WindowId m_Focus = kNoWindow;
    WindowId m_Capture = kNoWindow;
    WindowId m_Active = kNoWindow;
    bool m_ApplicationActive = false;
    // Another application has the foreground: showing or focusing a window does not take it back.
    bool m_OtherForeground = false;
    bool m_KeysDown[256] = {};
    bool m_KeysAtMessage[256] = {};
    bool m_OtherKeySinceAlt = false;

    struct Click
    {
        uint32_t button = 0;
        WindowId window = kNoWindow;
        UiPoint point;
        uint32_t timeMs = 0;
    };
    Click m_LastClick;

    std::deque<QueuedMessage> m_Queue;
    struct Timer
    {
        WindowId window = kNoWindow;
        uintptr_t id = 0;
        uint32_t periodMs = 0;
        uint32_t startMs = 0; // the period counts from here
    };
    // In the order they were set; the earliest due goes first, the first set among equals.
    std::vector<Timer> m_Timers;
    bool TakeDueTimer(QueuedMessage& message, bool remove);
    bool m_QuitRequested = false;
    int32_t m_QuitCode = 0;

    DesktopBackEnd* m_BackEnd = nullptr;
};

Desktop& GetDesktop();
} // namespace Platform
