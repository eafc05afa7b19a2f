/*
 * Mirrors one top-level window of the desktop in one SDL window, and feeds SDL's input back to it.
 * After Open, WindowChanged adopts the first visible top-level window, Show paints its pixels, and
 * WindowDestroyed frees the place for another. PollInput and WaitForInput first push due replay
 * events into SDL's queue, then read the queue through Handle, so recorded and live input take the
 * same path to the feed. Sizes met on the way are only noted, and applied once the queue is empty.
 * The key tables work in both directions for the same reason.
 */
#include "Platform/Ui/Sdl/SdlDesktop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
// The desktop is kept by pointer and must outlive this object.
SdlDesktop::SdlDesktop(Desktop& desktop, HeadlessInput* input) : Owner(&desktop), Feed(desktop, input) {}

void SdlDesktop::SetEventReport(std::function<void(const std::string&)> report)
{
    // Copied before the move below, because both this class and the feed report through it.
    Report = report;
    Feed.SetReport(std::move(report));
}

void SdlDesktop::SetRecorder(std::function<void(const InputEvent&)> recorder, std::function<int32_t()> clock)
{
    Feed.SetRecorder(std::move(recorder));
    Feed.SetFrameClock(std::move(clock));
}

// The replay is not owned and is used at each poll, so it must stay valid until another or null is
// set. Without a clock nothing is replayed.
void SdlDesktop::SetReplay(InputReplay* replay, std::function<int32_t()> clock)
{
    Replay = replay;
    ReplayClock = std::move(clock);
}

// Runs before the queue is read, so that events due now are handled in the same poll.
void SdlDesktop::PushDue()
{
    if (Replay != nullptr && ReplayClock)
        // A full queue keeps the rest for the next poll, once this one has read the queue empty.
        Replay->TakeDue(ReplayClock(), [this](const InputEvent& event) { return Push(event); });
}

// Builds the SDL event that Handle will turn back into the recorded one. False means the event was
// not queued: the display is not open, or SDL did not take it.
bool SdlDesktop::Push(const InputEvent& recorded)
{
    if (!Opened)
        return false;
    SDL_Event event;
    SDL_zero(event);
    // Zero stands for no window while none has been made yet.
    const Uint32 windowId = Window ? SDL_GetWindowID(static_cast<SDL_Window*>(Window)) : 0;
    switch (recorded.kind)
    {
    case InputEventKind::Motion:
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = recorded.x;
        event.motion.y = recorded.y;
        event.motion.xrel = recorded.dx;
        event.motion.yrel = recorded.dy;
        break;
    case InputEventKind::Button:
        event.type = recorded.state == InputKeyState::Up ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
        event.button.windowID = windowId;
        // A code that is neither left nor middle is sent as the right button.
        event.button.button = recorded.code == kReplayButtonLeft     ? SDL_BUTTON_LEFT
                              : recorded.code == kReplayButtonMiddle ? SDL_BUTTON_MIDDLE
                                                                     : SDL_BUTTON_RIGHT;
        event.button.state = recorded.state == InputKeyState::Up ? SDL_RELEASED : SDL_PRESSED;
        event.button.clicks = 1;
        event.button.x = recorded.x;
        event.button.y = recorded.y;
        break;
    case InputEventKind::Key:
        event.type = recorded.state == InputKeyState::Up ? SDL_KEYUP : SDL_KEYDOWN;
        event.key.windowID = windowId;
        event.key.state = recorded.state == InputKeyState::Up ? SDL_RELEASED : SDL_PRESSED;
        event.key.repeat = recorded.state == InputKeyState::Repeat ? 1 : 0;
        // Both codes are looked up backwards, so that VirtualKey and ScanCode in Handle give the
        // recorded values again. A code outside the tables becomes SDL's unknown key and reads
        // back as 0.
        event.key.keysym.sym = SdlKeyFor(recorded.code);
        event.key.keysym.scancode = SDL_Scancode(SdlScanCodeFor(uint8_t(recorded.scan)));
        break;
    case InputEventKind::Wheel:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = windowId;
        event.wheel.y = recorded.dy;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        break;
    case InputEventKind::Text:
    {
        event.type = SDL_TEXTINPUT;
        event.text.windowID = windowId;
        // Latin-1 as UTF-8: one byte below 0x80, else two.
        const uint32_t c = recorded.code & 0xFFu;
        if (c < 0x80)
            event.text.text[0] = char(c);
        else
        {
            event.text.text[0] = char(0xC0 | (c >> 6));
            event.text.text[1] = char(0x80 | (c & 0x3F));
        }
        break;
    }
    case InputEventKind::WaitScreen:
    case InputEventKind::WaitRows:
    case InputEventKind::WaitWidget:
        // The replay keeps its waits to itself.
        return true;
    }
    // SDL returns 1 for a queued event, 0 for one dropped by a filter and a negative number on
    // error, so only 1 counts.
    return SDL_PushEvent(&event) == 1;
}

// Goes from the inside out: the texture belongs to the renderer and the renderer to the window,
// and destroying an owner first would leave the next call a dead pointer. The subsystems are
// closed last, and only if Open started them.
SdlDesktop::~SdlDesktop()
{
    if (Picture)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(Picture));
    if (Renderer)
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(Renderer));
    if (Window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(Window));
    if (Opened)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Opening again is harmless and reports success. After a failure Opened stays false, so a later
// call tries afresh; the error text is written only on failure. The hints are set before SDL
// starts, since the one about signals is read during initialisation.
bool SdlDesktop::Open(std::string& error)
{
    if (Opened)
        return true;
    // The picture goes to the window by software: a GL context of SDL's own on this thread would take
    // the place of the drawing context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The program catches Ctrl+C and SIGTERM itself; SDL's handlers would turn them into a quit event
    // that only a window's pump reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    Opened = true;
    return true;
}

// Brings the SDL window in line with a desktop window, making it on the first call that qualifies.
// Child windows and hidden ones are ignored.
void SdlDesktop::WindowChanged(WindowId window)
{
    if (!Opened || Owner->GetParent(window) != kNoWindow || !Owner->IsVisible(window))
        return;
    // Only one window is mirrored at a time: another top-level window is passed over until
    // WindowDestroyed clears Shown.
    if (Shown != kNoWindow && Shown != window)
        return;
    UiRect client;
    if (!Owner->GetClientRect(window, client))
        return;
    // An empty client area still asks for one pixel each way, as a window cannot have a size of
    // zero.
    const int width = std::max(1, client.right - client.left);
    const int height = std::max(1, client.bottom - client.top);
    const std::string title = Owner->GetWindowText(window);
    // A window with a sizing frame can be resized by the person; a full-screen popup cannot.
    const bool resizable = (Owner->GetStyle(window) & kStyleThickFrame) != 0;
    if (!Window)
    {
        SDL_Window* made =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0));
        if (!made)
            return;
        Window = made;
        // Should the renderer fail, the window stays and takes input, and Show returns without
        // drawing.
        Renderer = SDL_CreateRenderer(made, -1, SDL_RENDERER_SOFTWARE);
        Shown = window;
        Tell("window " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    auto* shown = static_cast<SDL_Window*>(Window);
    SDL_SetWindowTitle(shown, title.c_str());
    SDL_SetWindowResizable(shown, resizable ? SDL_TRUE : SDL_FALSE);
    // The size the window reported itself is not asked for again: that would answer every step of a
    // person's drag with a resize of its own.
    int shownWidth = 0;
    int shownHeight = 0;
    SDL_GetWindowSize(shown, &shownWidth, &shownHeight);
    if (shownWidth != width || shownHeight != height)
        SDL_SetWindowSize(shown, width, height);
}

// Reads the size from SDL, which may be ahead of the desktop's while a resize is still pending.
// The outputs are left untouched when there is no window.
bool SdlDesktop::GetWindowSize(int32_t& width, int32_t& height, bool& resizable) const
{
    auto* shown = static_cast<SDL_Window*>(Window);
    if (!shown)
        return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(shown, &w, &h);
    width = w;
    height = h;
    resizable = (SDL_GetWindowFlags(shown) & SDL_WINDOW_RESIZABLE) != 0;
    return true;
}

// Lists the sizes of the first display in SDL's order. SDL counts modes that differ only in
// refresh rate or pixel format separately, so a size can appear more than once. On an error the
// count is negative and the list stays empty.
std::vector<std::pair<int32_t, int32_t>> SdlDesktop::GetDisplayModes() const
{
    std::vector<std::pair<int32_t, int32_t>> modes;
    if (!Opened)
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            modes.emplace_back(mode.w, mode.h);
    }
    return modes;
}

// Gives the desktop window the last size SDL reported. The pending size is cleared before anything
// else, so it is used at most once, even when one of the returns below drops it.
void SdlDesktop::ApplyPendingSize()
{
    const int32_t width = PendingWidth;
    const int32_t height = PendingHeight;
    PendingWidth = 0;
    PendingHeight = 0;
    if (width <= 0 || height <= 0 || Shown == kNoWindow)
        return;
    UiRect outer;
    UiRect client;
    if (!Owner->GetWindowRect(Shown, outer) || !Owner->GetClientRect(Shown, client))
        return;
    // This ends the round trip: a resize that WindowChanged itself asked of SDL comes back as an
    // event, finds the client area already that size and stops here.
    if (client.Width() == width && client.Height() == height)
        return;
    // The difference between new and old client size is added to the outer size. With an outer
    // 808x627 around a client of 800x600, a reported 1024x768 asks for an outer 1032x795.
    Tell("size " + std::to_string(width) + "x" + std::to_string(height));
    // The window shows the client area: the frame keeps its borders and caption around the new size.
    // The desktop sends the size message, so the frame lays out its panes and the picture follows.
    Owner->SetWindowPosition(Shown, kPlaceTop, 0, 0, outer.Width() + (width - client.Width()),
                             outer.Height() + (height - client.Height()),
                             kPlaceNoMove | kPlaceNoZOrder | kPlaceNoActivate);
}

// Takes down the SDL window when its desktop window goes; other windows are of no concern here.
// SDL itself stays open, so the next visible top-level window can be adopted by WindowChanged.
void SdlDesktop::WindowDestroyed(WindowId window)
{
    if (window != Shown || !Window)
        return;
    if (Picture)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(Picture));
    if (Renderer)
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(Renderer));
    SDL_DestroyWindow(static_cast<SDL_Window*>(Window));
    // The pointers are cleared because Show, WindowChanged and the destructor test them to learn
    // what still exists.
    Picture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
    Shown = kNoWindow;
}

// Copies one finished picture to the window; pitch is the length of a row in bytes and may exceed
// width times 4. The texture is kept between calls and remade only when the picture's size
// changes.
void SdlDesktop::Show(const uint8_t* pixels, uint32_t pitch, uint32_t width, uint32_t height)
{
    auto* renderer = static_cast<SDL_Renderer*>(Renderer);
    if (!renderer || !pixels || width == 0 || height == 0)
        return;
    if (!Picture || PictureWidth != width || PictureHeight != height)
    {
        if (Picture)
            SDL_DestroyTexture(static_cast<SDL_Texture*>(Picture));
        // Blue, green, red, alpha bytes are ARGB in a little-endian 32-bit word.
        Picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, int(width),
                                    int(height));
        // The size is noted even if the texture could not be made; the null Picture alone makes
        // the next call try again.
        PictureWidth = width;
        PictureHeight = height;
    }
    if (!Picture)
        return;
    SDL_UpdateTexture(static_cast<SDL_Texture*>(Picture), nullptr, pixels, int(pitch));
    SDL_RenderClear(renderer);
    // With no rectangles given, the picture is stretched over the whole window, so a picture of
    // the old size still fills it until one of the new size arrives.
    SDL_RenderCopy(renderer, static_cast<SDL_Texture*>(Picture), nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// Reads everything waiting and returns without blocking. The size is applied after the loop, so a
// drag that queued many sizes causes one layout, not one for each step.
void SdlDesktop::PollInput()
{
    if (!Opened)
        return;
    PushDue();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(&event);
    ApplyPendingSize();
}

// Sleeps until input comes or the time runs out. The result tells whether there is a display to
// wait on, not whether anything arrived: a timeout also gives true.
bool SdlDesktop::WaitForInput()
{
    if (!Opened)
        return false;
    PushDue();
    SDL_Event event;
    // The wait is limited to 100 milliseconds so that a caller in a loop regularly gets control
    // back, and PushDue runs again even when the person does nothing.
    if (SDL_WaitEventTimeout(&event, 100))
    {
        Handle(&event);
        // What came with it: a drag's sizes end as one.
        while (SDL_PollEvent(&event))
            Handle(&event);
        ApplyPendingSize();
    }
    return true;
}

// Posts a close message and leaves the SDL window alone; that one goes when WindowDestroyed is
// called. False tells the caller that there was no window to ask.
bool SdlDesktop::CloseForStopRequest()
{
    if (Shown == kNoWindow)
        return false;
    Tell("close");
    Owner->PostMessage(Shown, kMessageClose, 0, 0);
    return true;
}

void SdlDesktop::Tell(const std::string& text)
{
    if (Report)
        Report(text);
}

// Translates one SDL event; raw must point to an SDL_Event. Keys, text and mouse input go to the
// feed with the shown window as target, while window events act on the desktop directly. Other
// kinds are dropped.
void SdlDesktop::Handle(const void* raw)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    switch (event.type)
    {
    case SDL_QUIT:
        // The last window closed: the shown window is asked to close.
        CloseForStopRequest();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && Shown != kNoWindow)
        {
            Tell("close");
            Owner->PostMessage(Shown, kMessageClose, 0, 0);
        }
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
        {
            // Only noted here: a later size overwrites an earlier one, and ApplyPendingSize uses
            // what is left after the queue is read.
            PendingWidth = event.window.data1;
            PendingHeight = event.window.data2;
        }
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Owner->ActivateApplication();
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            Owner->ActivateOtherApplication();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        InputEvent key;
        key.kind = InputEventKind::Key;
        // A key that the tables do not know is still delivered, with 0 for the code that is
        // missing.
        key.code = VirtualKey(event.key.keysym.sym);
        key.scan = ScanCode(event.key.keysym.scancode);
        key.state = event.type == SDL_KEYUP ? InputKeyState::Up : event.key.repeat != 0 ? InputKeyState::Repeat
                                                                                         : InputKeyState::Down;
        Feed.Deliver(key, Shown);
        break;
    }
    case SDL_TEXTINPUT:
    {
        // One SDL text event can hold several characters, and each is delivered as an event of its
        // own.
        for (uint8_t c : TypedCharacters(event.text.text))
        {
            InputEvent text;
            text.kind = InputEventKind::Text;
            text.code = c;
            Feed.Deliver(text, Shown);
        }
        break;
    }
    case SDL_MOUSEMOTION:
    {
        InputEvent motion;
        motion.kind = InputEventKind::Motion;
        motion.x = event.motion.x;
        // The position and the relative movement are both passed on, since neither can be worked
        // out from the other once the pointer is stopped at an edge.
        motion.y = event.motion.y;
        motion.dx = event.motion.xrel;
        motion.dy = event.motion.yrel;
        Feed.Deliver(motion, Shown);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const uint8_t which = event.button.button;
        InputEvent button;
        button.kind = InputEventKind::Button;
        button.code = which == SDL_BUTTON_LEFT     ? kReplayButtonLeft
                      : which == SDL_BUTTON_RIGHT  ? kReplayButtonRight
                      : which == SDL_BUTTON_MIDDLE ? kReplayButtonMiddle
                                                   : 0;
        // Buttons beyond the three have no replay code and are dropped here.
        if (button.code == 0)
            break;
        button.state = event.type == SDL_MOUSEBUTTONDOWN ? InputKeyState::Down : InputKeyState::Up;
        button.x = event.button.x;
        button.y = event.button.y;
        Feed.Deliver(button, Shown);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        InputEvent wheel;
        wheel.kind = InputEventKind::Wheel;
        // The steps are limited to the range from -kReplayMaxWheel to kReplayMaxWheel before the
        // feed sees them.
        wheel.dy = std::clamp(int32_t(event.wheel.y), -kReplayMaxWheel, kReplayMaxWheel);
        Feed.Deliver(wheel, Shown);
        break;
    }
    default:
        break;
    }
}

// Decodes UTF-8 into Latin-1 bytes, one for each character kept. Characters outside printable
// Latin-1 vanish without a substitute, and a null pointer gives an empty list.
std::vector<uint8_t> SdlDesktop::TypedCharacters(const char* utf8)
{
    std::vector<uint8_t> typed;
    const auto* at = reinterpret_cast<const uint8_t*>(utf8);
    while (at != nullptr && *at != 0)
    {
        const uint8_t lead = *at++;
        // The top bits of the lead byte tell how many bytes follow: none for 0xxxxxxx, one for
        // 110xxxxx, two for 1110xxxx, three for 11110xxx; -1 marks a byte that cannot begin a
        // character.
        int32_t more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        if (more < 0)
            continue; // a stray continuation byte or no lead at all
        const int32_t length = more;
        // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three following
        // bytes. For 0xC3 0xA9 the lead gives 3, and 3 shifted by 6 with 0x29 added gives 0xE9.
        uint32_t code = more == 0 ? lead : lead & (0x3Fu >> more);
        bool whole = true;
        for (; more > 0; --more)
        {
            // The terminating null fails this test too, so a sequence cut off at the end of the
            // text never reads past it.
            if ((*at & 0xC0) != 0x80)
            {
                whole = false; // cut short: the next byte starts afresh
                break;
            }
            code = code << 6 | (*at++ & 0x3Fu);
        }
        // Printable Latin-1 in its shortest form only: a control character or a longer form of a byte is
        // nothing a person typed.
        const bool printable = length == 0 ? code >= 0x20 && code < 0x7F : length == 1 && code >= 0xA0 && code <= 0xFF;
        // The pair 0xC1 0x81 decodes to 0x41, yet it is refused because a two-byte form must reach
        // 0xA0; a three-byte character such as the euro sign is refused by its length.
        if (whole && printable)
            typed.push_back(uint8_t(code));
    }
    return typed;
}

// Maps an SDL keycode to the virtual-key code the desktop uses, or 0 when it has none. Letters,
// digits and function keys are consecutive in both numberings, so an offset is enough: SDLK_F5
// gives 0x70 + 4 = 0x74. A key added to the switch must also be added to kNamed in SdlKeyFor, or a
// replay cannot send it.
uint32_t SdlDesktop::VirtualKey(int32_t keycode) noexcept
{
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return uint32_t('A' + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return uint32_t('0' + (keycode - SDLK_0));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return 0x70u + uint32_t(keycode - SDLK_F1);
    // The keypad's digits, as the in-game camera keys name them.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return 0x61u + uint32_t(keycode - SDLK_KP_1);
    switch (keycode)
    {
    // SDL numbers the keypad's 0 after its 9, so it does not fit the run above, which starts at 1.
    case SDLK_KP_0:
        return 0x60;
    case SDLK_KP_PLUS:
        return 0x6B;
    case SDLK_KP_MINUS:
        return 0x6D;
    case SDLK_KP_PERIOD:
        return 0x6E;
    case SDLK_KP_DIVIDE:
        return 0x6F;
    case SDLK_EQUALS:
        return 0xBB;
    case SDLK_MINUS:
        return 0xBD;
    case SDLK_PERIOD:
        return 0xBE;
    case SDLK_SLASH:
        return 0xBF;
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    // Left and right modifiers share one code here; only ScanCode keeps them apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return kVirtualKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return kVirtualKeyControl;
    case SDLK_LALT:
    case SDLK_RALT:
        return kVirtualKeyAlt;
    case SDLK_PAUSE:
        return 0x13;
    case SDLK_KP_MULTIPLY: // the designers' key between the game and the level editor
        return 0x6A;
    case SDLK_ESCAPE:
        return kVirtualKeyEscape;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_END:
        return 0x23;
    case SDLK_HOME:
        return 0x24;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_INSERT:
        return 0x2D;
    case SDLK_DELETE:
        return 0x2E;
    default:
        return 0;
    }
}

// Inverts VirtualKey by trying candidates against it, so there is no second table of codes to keep
// in step. Where two keys share a code the earlier candidate wins, so a recorded Shift, Control or
// Alt is replayed as the left one.
int32_t SdlDesktop::SdlKeyFor(uint32_t virtualKey) noexcept
{
    if (virtualKey == 0)
        return SDLK_UNKNOWN;
    // Every key VirtualKey names, the first of two that share a code (Return before the keypad's Enter).
    static const int32_t kNamed[] = {SDLK_BACKSPACE, SDLK_TAB,   SDLK_RETURN, SDLK_LSHIFT,   SDLK_LCTRL,  SDLK_LALT,
                                     SDLK_PAUSE,     SDLK_ESCAPE, SDLK_SPACE, SDLK_PAGEUP,   SDLK_PAGEDOWN, SDLK_END,
                                     SDLK_HOME,      SDLK_LEFT,  SDLK_UP,     SDLK_RIGHT,    SDLK_DOWN,   SDLK_INSERT,
                                     SDLK_DELETE,    SDLK_KP_MULTIPLY, SDLK_KP_0,   SDLK_KP_1,     SDLK_KP_2,
                                     SDLK_KP_3,      SDLK_KP_4,  SDLK_KP_5,   SDLK_KP_6,     SDLK_KP_7,   SDLK_KP_8,
                                     SDLK_KP_9,      SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_KP_PERIOD, SDLK_KP_DIVIDE,
                                     SDLK_EQUALS,    SDLK_MINUS, SDLK_PERIOD, SDLK_SLASH};
    // These three runs need no list, as SDL's keycodes are consecutive within each.
    for (int32_t keycode = SDLK_a; keycode <= SDLK_z; ++keycode)
        if (VirtualKey(keycode) == virtualKey)
            return keycode;
    for (int32_t keycode = SDLK_0; keycode <= SDLK_9; ++keycode)
        if (VirtualKey(keycode) == virtualKey)
            return keycode;
    for (int32_t keycode = SDLK_F1; keycode <= SDLK_F12; ++keycode)
        if (VirtualKey(keycode) == virtualKey)
            return keycode;
    for (const int32_t keycode : kNamed)
        if (VirtualKey(keycode) == virtualKey)
            return keycode;
    return SDLK_UNKNOWN;
}

// Inverts ScanCode in the same way, by trying SDL's positions from the lowest up. A code that no
// position gives returns SDL's unknown, as does 0.
int32_t SdlDesktop::SdlScanCodeFor(uint8_t scan) noexcept
{
    if (scan == 0)
        return SDL_SCANCODE_UNKNOWN;
    for (int32_t code = 0; code < SDL_NUM_SCANCODES; ++code)
        if (ScanCode(code) == scan)
            return code;
    return SDL_SCANCODE_UNKNOWN;
}

uint8_t SdlDesktop::ScanCode(int32_t scancode) noexcept
{
    // The keyboard device's codes, by the position of the key on a US layout.
    static const char kLetters[] = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F"
                                   "\x14\x16\x2F\x11\x2D\x15\x2C";
    // The table is indexed by the distance from A, so its bytes must stay in alphabetical order.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return uint8_t(kLetters[scancode - SDL_SCANCODE_A]);
    // SDL places 0 after 9, so the ten digits form one run: 1 gives 0x02 and 0 gives 0x0B.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return uint8_t(0x02 + (scancode - SDL_SCANCODE_1));
    // The run ends at F10 with 0x44; F11 and F12 do not continue it and are listed in the switch.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return uint8_t(0x3B + (scancode - SDL_SCANCODE_F1));
    switch (scancode)
    {
    case SDL_SCANCODE_ESCAPE:
        return 0x01;
    case SDL_SCANCODE_BACKSPACE:
        return 0x0E;
    case SDL_SCANCODE_TAB:
        return 0x0F;
    case SDL_SCANCODE_RETURN:
        return 0x1C;
    case SDL_SCANCODE_LCTRL:
        return 0x1D;
    case SDL_SCANCODE_LSHIFT:
        return 0x2A;
    case SDL_SCANCODE_RSHIFT:
        return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x37;
    case SDL_SCANCODE_LALT:
        return 0x38;
    case SDL_SCANCODE_SPACE:
        return 0x39;
    case SDL_SCANCODE_F11:
        return 0x57;
    case SDL_SCANCODE_F12:
        return 0x58;
    // The right Control and Alt carry the left key's code plus 0x80: 0x1D becomes 0x9D and 0x38
    // becomes 0xB8.
    case SDL_SCANCODE_RCTRL:
        return 0x9D;
    case SDL_SCANCODE_RALT:
        return 0xB8;
    case SDL_SCANCODE_HOME:
        return 0xC7;
    case SDL_SCANCODE_UP:
        return 0xC8;
    case SDL_SCANCODE_PAGEUP:
        return 0xC9;
    case SDL_SCANCODE_LEFT:
        return 0xCB;
    case SDL_SCANCODE_RIGHT:
        return 0xCD;
    case SDL_SCANCODE_END:
        return 0xCF;
    case SDL_SCANCODE_DOWN:
        return 0xD0;
    case SDL_SCANCODE_PAGEDOWN:
        return 0xD1;
    case SDL_SCANCODE_INSERT:
        return 0xD2;
    case SDL_SCANCODE_DELETE:
        return 0xD3;
    // Positions without an entry give 0, which SdlScanCodeFor treats as no key.
    default:
        return 0;
    }
}
} // namespace Platform
