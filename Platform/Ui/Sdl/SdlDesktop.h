// The desktop on a real display: one SDL2 window shows the program's first visible top-level window,
// and its events become the desktop's input (keys by virtual-key code, typed characters, the cursor,
// buttons, the wheel, activation) and the input devices' states (keys by scan code, mouse motion and
// buttons). A person (or the window manager) resizing the window resizes the shown window's client area
// to match, so its size message runs the program's own resize path; the sizes of one poll come as one
// change, the last. Closing the window, or Ctrl+C in the terminal, asks that window to close, so the
// program ends the way it ends when a person closes it. Pictures come in through Show. A replay's events
// go into SDL's own queue as their frames come and take the road a person's events take from there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/InputReplay.h"

namespace Platform
{
class HeadlessInput;

class SdlDesktop final : public DesktopBackEnd
{
  public:
    // input may be null: then only the desktop hears the events.
    SdlDesktop(Desktop& desktop, HeadlessInput* input);
    ~SdlDesktop() override;
    SdlDesktop(const SdlDesktop&) = delete;
    SdlDesktop& operator=(const SdlDesktop&) = delete;

    // False with SDL's reason when there is no display to open a window on.
    bool Open(std::string& error);
    bool HasWindow() const noexcept { return Window != nullptr; }
    uintptr_t ShownWindow() const noexcept { return Shown; }
    // The SDL window's size and whether the person may resize it; false without a window.
    bool GetWindowSize(int32_t& width, int32_t& height, bool& resizable) const;
    // The first display's modes as SDL lists them (largest first, a size once per refresh rate and pixel
    // format); empty before Open or without a display.
    std::vector<std::pair<int32_t, int32_t>> GetDisplayModes() const;

    // A picture of 32-bit pixels (blue, green, red, alpha bytes), rows top first, pitch bytes apart.
    void Show(const uint8_t* pixels, uint32_t pitch, uint32_t width, uint32_t height);
    // Each event handed on, as a line of text ("key 0x41 down"), for runs that report their input.
    void SetEventReport(std::function<void(const std::string&)> report);
    // Every input event handed on, stamped with the clock's frame.
    void SetRecorder(std::function<void(const InputEvent&)> recorder, std::function<int32_t()> clock);
    // Before each poll the replay's events due by the clock's frame are pushed into SDL's queue; those its
    // full queue refuses wait for the next poll.
    void SetReplay(InputReplay* replay, std::function<int32_t()> clock);
    // Pushes one recorded event into SDL's queue as the window would report it; false when SDL refuses it.
    bool Push(const InputEvent& event);

    void WindowChanged(WindowId window) override;
    void WindowDestroyed(WindowId window) override;
    void PollInput() override;
    bool WaitForInput() override;
    bool CloseForStopRequest() override;

    // The virtual-key code and the scan code of an SDL key (0 for keys the program has no code for).
    static uint32_t VirtualKey(int32_t keycode) noexcept;
    static uint8_t ScanCode(int32_t scancode) noexcept;
    // The characters of a text input (UTF-8) the program's one-byte texts can hold: printable code points
    // up to 255; wider ones, controls and broken sequences are left out.
    static std::vector<uint8_t> TypedCharacters(const char* utf8);
    // The SDL key and scan code a virtual-key code and a device scan code come from (0: none).
    static int32_t SdlKeyFor(uint32_t virtualKey) noexcept;
    static int32_t SdlScanCodeFor(uint8_t scan) noexcept;

  private:
    void Handle(const void* event);
    void ApplyPendingSize();
    void Tell(const std::string& text);
    void PushDue();

    Desktop* Owner;
    bool Opened = false;
    void* Window = nullptr;   // SDL_Window
    void* Renderer = nullptr; // SDL_Renderer
    void* Picture = nullptr;  // SDL_Texture
    uint32_t PictureWidth = 0;
    uint32_t PictureHeight = 0;
    WindowId Shown = kNoWindow;
    // The last client size the window reported in this poll; 0 x 0 when none.
    int32_t PendingWidth = 0;
    int32_t PendingHeight = 0;
    std::function<void(const std::string&)> Report;
    InputEventFeed Feed;
    InputReplay* Replay = nullptr;
    std::function<int32_t()> ReplayClock;
};
} // namespace Platform
