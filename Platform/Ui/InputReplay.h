// Recorded input: the pointer's motion, mouse buttons, keys, the wheel and typed characters, each with the
// frame after which it reached the program (docs/formats/InputReplay.md). A run records what a person did
// in its window and replays it later at the same frames: into the window's own event queue under a real
// display, else straight into the desktop's input entry points, so both roads end in one place
// (InputEventFeed). A replay file is outside input: every line, number and frame is checked and bounded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Ui/Desktop.h"

namespace Platform
{
class HeadlessInput;

enum class InputEventKind : uint8_t
{
    Motion,
    Button,
    Key,
    Wheel,
    Text,
    // Not input: the replay holds until a screen shows, a screen's list has a number of rows, or one of a
    // screen's widgets shows. The events after it count their frames from the frame the wait ended, so two
    // programs' replays can meet.
    WaitScreen,
    WaitRows,
    WaitWidget,
};

enum class InputKeyState : uint8_t
{
    Up,
    Down,
    Repeat, // a held key typing again: no device change, the desktop hears another press
};

// Mouse buttons by the window's numbering.
constexpr uint32_t kReplayButtonLeft = 1;
constexpr uint32_t kReplayButtonMiddle = 2;
constexpr uint32_t kReplayButtonRight = 3;

struct InputEvent
{
    int32_t frame = 0; // the frames the program had run when the event came
    InputEventKind kind = InputEventKind::Motion;
    int32_t x = 0; // motion, button: client coordinates of the shown window
    int32_t y = 0;
    int32_t dx = 0; // motion: the move since the last; wheel: dy is the notches turned (up positive)
    int32_t dy = 0;
    uint32_t code = 0; // key: virtual-key code; button: kReplayButton...; text: the character (Latin-1)
    uint32_t scan = 0; // key: the keyboard device's scan code
    InputKeyState state = InputKeyState::Down; // key, button (never Repeat for a button)
    std::string screen; // waits: the screen's name
    std::string list;   // wait-rows: the list's name; code holds the rows waited for. wait-widget: the widget's
    int32_t line = 0;   // the file's line (for a wait's time-out); not part of the event's value

    bool operator==(const InputEvent& other) const
    {
        return frame == other.frame && kind == other.kind && x == other.x && y == other.y && dx == other.dx &&
               dy == other.dy && code == other.code && scan == other.scan && state == other.state &&
               screen == other.screen && list == other.list;
    }
};

// Bounds of a replay file.
constexpr int32_t kReplayMaxFrame = 1000000000;
constexpr size_t kReplayMaxLineBytes = 256;
constexpr size_t kReplayMaxEvents = 1000000;
constexpr int32_t kReplayMaxWheel = 100;
constexpr size_t kReplayMaxNameBytes = 64;
constexpr uint32_t kReplayMaxRows = 100000;
// A wait that has not ended after this long ends the run (the program's time-out handler).
constexpr int32_t kReplayWaitTimeoutMs = 60000;

// The events of a replay text, in order. False with "NAME:LINE: what" at the first bad line (or
// "NAME: what" for a file too large): nothing is kept then.
bool ParseInputReplay(std::string_view text, const std::string& name, std::vector<InputEvent>& events,
                      std::string& error);
// Reads the file and parses it; the file's name stands in the error.
bool ReadInputReplayFile(const std::string& path, std::vector<InputEvent>& events, std::string& error);
// One event as its line, without the line's end.
std::string FormatInputEvent(const InputEvent& event);

// Writes each event as its line the moment it comes, so a run that is killed keeps what came before.
class InputRecorder
{
  public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // False with the reason when the file cannot be made.
    bool Open(const std::string& path, std::string& error);
    void Record(const InputEvent& event);
    // False when a line could not be written whole.
    bool Close();

  private:
    FILE* m_File = nullptr;
    bool m_Failed = false;
};

// Hands events to the desktop's input entry points and the input devices, as a display back end does with
// what its window reports: keys by virtual-key code and scan code, the cursor, buttons, the wheel, typed
// characters. Each event handed on is told to the recorder (if any) stamped with the clock's frame.
class InputEventFeed
{
  public:
    // input may be null: then only the desktop hears the events.
    InputEventFeed(Desktop& desktop, HeadlessInput* input) : m_Desktop(&desktop), m_Input(input) {}

    // Each event handed on, as a line of text ("key 0x41 scan 0x1e down"), for runs that report their input.
    void SetReport(std::function<void(const std::string&)> report) { m_Report = std::move(report); }
    void SetRecorder(std::function<void(const InputEvent&)> recorder) { m_Recorder = std::move(recorder); }
    void SetFrameClock(std::function<int32_t()> clock) { m_Clock = std::move(clock); }

    // `shown`: the window whose client area the event's position is in (kNoWindow: the position is left).
    void Deliver(const InputEvent& event, WindowId shown);

  private:
    void Tell(const std::string& text) const;

    Desktop* m_Desktop;
    HeadlessInput* m_Input;
    std::function<void(const std::string&)> m_Report;
    std::function<void(const InputEvent&)> m_Recorder;
    std::function<int32_t()> m_Clock;
};

// The events of a replay handed out as the frames come: every event whose frame the clock has reached.
class InputReplay
{
  public:
    explicit InputReplay(std::vector<InputEvent> events, std::string name = std::string())
        : m_Events(std::move(events)), m_Name(std::move(name))
    {
    }

    // Whether a wait has ended (the program looks at its screens); without one every wait times out.
    void SetWaitCheck(std::function<bool(const InputEvent&)> check) { m_WaitCheck = std::move(check); }
    // Told "FILE:LINE: what" once when a wait outlasts its time; the replay then stays held.
    void SetWaitTimeout(int32_t ms, std::function<void(const std::string&)> expired)
    {
        m_WaitTimeoutMs = ms;
        m_Expired = std::move(expired);
    }

    // Hands on each due event in order; a hand that answers false keeps that event (and the rest) for the
    // next call. A wait holds the rest until it ends.
    template <typename Hand>
    void TakeDue(int32_t frame, Hand&& hand)
    {
        while (m_Next < m_Events.size() && int64_t(m_Events[m_Next].frame) + m_Offset <= frame)
        {
            if (IsWait(m_Events[m_Next]))
            {
                if (!EndWait(frame))
                    return;
                ++m_Next;
                continue;
            }
            if constexpr (std::is_same_v<decltype(hand(m_Events[m_Next])), bool>)
            {
                if (!hand(m_Events[m_Next]))
                    return;
            }
            else
                hand(m_Events[m_Next]);
            ++m_Next;
        }
    }
    bool IsDone() const { return m_Next >= m_Events.size(); }
    // The frame the next event is due at (its own frame shifted by the waits before it); -1 when done.
    int64_t NextDueFrame() const { return IsDone() ? -1 : int64_t(m_Events[m_Next].frame) + m_Offset; }
    static bool IsWait(const InputEvent& event)
    {
        return event.kind == InputEventKind::WaitScreen || event.kind == InputEventKind::WaitRows ||
               event.kind == InputEventKind::WaitWidget;
    }

  private:
    // True when the wait at m_Next has ended at this frame (the later frames shift by the time it took).
    bool EndWait(int32_t frame);

    std::vector<InputEvent> m_Events;
    std::string m_Name;
    size_t m_Next = 0;
    int64_t m_Offset = 0;
    std::function<bool(const InputEvent&)> m_WaitCheck;
    std::function<void(const std::string&)> m_Expired;
    int32_t m_WaitTimeoutMs = kReplayWaitTimeoutMs;
    int64_t m_WaitSinceMs = -1;
    bool m_ExpiredTold = false;
};

// The desktop's back end for a replay without a window: each poll hands the due events to the desktop's
// entry points, positions in the first visible top-level window's client area.
class ReplayDesktopBackEnd final : public DesktopBackEnd
{
  public:
    ReplayDesktopBackEnd(Desktop& desktop, InputReplay& replay, InputEventFeed& feed, std::function<int32_t()> clock)
        : m_Desktop(&desktop), m_Replay(&replay), m_Feed(&feed), m_Clock(std::move(clock))
    {
    }

    void PollInput() override;
    // True (after a short sleep) while events are still to come, so a loop that waits sees the frames pass.
    bool WaitForInput() override;

  private:
    Desktop* m_Desktop;
    InputReplay* m_Replay;
    InputEventFeed* m_Feed;
    std::function<int32_t()> m_Clock;
};

// The first visible top-level window: the one a display back end shows.
WindowId FirstShownWindow(const Desktop& desktop);
} // namespace Platform
