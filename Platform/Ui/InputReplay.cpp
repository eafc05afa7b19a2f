#include "Platform/Ui/InputReplay.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>

#include "Platform/Input/HeadlessInput.h"
#include "Platform/System/Thread.h"
#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
namespace
{
// Larger than any honest recording of hours of play; a bigger file is refused before it is read.
constexpr size_t kReplayMaxFileBytes = 64u << 20;

std::string ReplayHex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

// A whole number in decimal (a sign allowed) or "0x" hexadecimal, within low..high.
bool ReplayNumber(std::string_view word, int64_t low, int64_t high, int64_t& out)
{
    int64_t value = 0;
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    {
        begin += 2;
        base = 16;
    }
    // from_chars takes no "+" and, for hexadecimal, no sign at all.
    if (begin == end || *begin == '+' || (base == 16 && *begin == '-'))
        return false;
    const auto [last, status] = std::from_chars(begin, end, value, base);
    if (status != std::errc() || last != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

std::vector<std::string_view> ReplayWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

const char* ButtonName(uint32_t button)
{
    return button == kReplayButtonLeft ? "left" : button == kReplayButtonMiddle ? "middle" : "right";
}

// One line's event; the reason when it is not one.
bool ParseReplayLine(const std::vector<std::string_view>& words, InputEvent& event, std::string& what)
{
    int64_t number = 0;
    if (!ReplayNumber(words[0], 0, kReplayMaxFrame, number))
    {
        what = "the frame must be a whole number from 0 to " + std::to_string(kReplayMaxFrame);
        return false;
    }
    event = InputEvent{};
    event.frame = int32_t(number);
    if (words.size() < 2)
    {
        what = "an event kind must follow the frame";
        return false;
    }
    const std::string_view kind = words[1];
    const auto count = [&](size_t expected, const char* form) {
        if (words.size() == expected)
            return true;
        what = std::string("\"") + std::string(kind) + "\" takes " + form;
        return false;
    };
    const auto coordinate = [&](size_t index, int32_t& out, const char* name) {
        if (!ReplayNumber(words[index], -kMaxWindowExtent, kMaxWindowExtent, number))
        {
            what = std::string(name) + " must be a whole number from " + std::to_string(-kMaxWindowExtent) + " to " +
                   std::to_string(kMaxWindowExtent);
            return false;
        }
        out = int32_t(number);
        return true;
    };
    if (kind == "motion")
    {
        event.kind = InputEventKind::Motion;
        return count(6, "X Y DX DY") && coordinate(2, event.x, "X") && coordinate(3, event.y, "Y") &&
               coordinate(4, event.dx, "DX") && coordinate(5, event.dy, "DY");
    }
    if (kind == "button")
    {
        event.kind = InputEventKind::Button;
        if (!count(6, "left|middle|right down|up X Y"))
            return false;
        const std::string_view button = words[2];
        event.code = button == "left" ? kReplayButtonLeft : button == "middle" ? kReplayButtonMiddle
                     : button == "right"                   ? kReplayButtonRight
                                                           : 0;
        if (event.code == 0)
        {
            what = "the button must be left, middle or right";
            return false;
        }
        if (words[3] != "down" && words[3] != "up")
        {
            what = "a button goes down or up";
            return false;
        }
        event.state = words[3] == "down" ? InputKeyState::Down : InputKeyState::Up;
        return coordinate(4, event.x, "X") && coordinate(5, event.y, "Y");
    }
    if (kind == "key")
    {
        event.kind = InputEventKind::Key;
        if (!count(5, "VK SCAN down|up|repeat"))
            return false;
        if (!ReplayNumber(words[2], 0, 255, number))
        {
            what = "the virtual-key code must be from 0 to 255";
            return false;
        }
        event.code = uint32_t(number);
        if (!ReplayNumber(words[3], 0, 255, number))
        {
            what = "the scan code must be from 0 to 255";
            return false;
        }
        event.scan = uint32_t(number);
        const std::string_view state = words[4];
        if (state != "down" && state != "up" && state != "repeat")
        {
            what = "a key goes down, up or repeat";
            return false;
        }
        event.state = state == "down" ? InputKeyState::Down : state == "up" ? InputKeyState::Up : InputKeyState::Repeat;
        return true;
    }
    if (kind == "wheel")
    {
        event.kind = InputEventKind::Wheel;
        if (!count(3, "NOTCHES"))
            return false;
        if (!ReplayNumber(words[2], -kReplayMaxWheel, kReplayMaxWheel, number))
        {
            what = "the wheel turns from " + std::to_string(-kReplayMaxWheel) + " to " + std::to_string(kReplayMaxWheel) +
                   " notches";
            return false;
        }
        event.dy = int32_t(number);
        return true;
    }
    if (kind == "text")
    {
        event.kind = InputEventKind::Text;
        if (!count(3, "CHARACTER"))
            return false;
        // The characters the program's one-byte texts hold and a person types: printable Latin-1.
        if (!ReplayNumber(words[2], 0x20, 0xFF, number) || (number >= 0x7F && number < 0xA0))
        {
            what = "the character must be printable Latin-1 (0x20 to 0x7e, 0xa0 to 0xff)";
            return false;
        }
        event.code = uint32_t(number);
        return true;
    }
    const auto takeName = [&](size_t index, std::string& out) {
        if (words[index].size() > kReplayMaxNameBytes)
        {
            what = "a name longer than " + std::to_string(kReplayMaxNameBytes) + " bytes";
            return false;
        }
        out = std::string(words[index]);
        return true;
    };
    if (kind == "wait-screen")
    {
        event.kind = InputEventKind::WaitScreen;
        return count(3, "a screen's name") && takeName(2, event.screen);
    }
    if (kind == "wait-rows")
    {
        event.kind = InputEventKind::WaitRows;
        if (!count(5, "a screen's name, a list's name and a number of rows") || !takeName(2, event.screen) ||
            !takeName(3, event.list))
            return false;
        if (!ReplayNumber(words[4], 0, kReplayMaxRows, number))
        {
            what = "a number of rows from 0 to " + std::to_string(kReplayMaxRows) + ", not \"" +
                   std::string(words[4].substr(0, 20)) + "\"";
            return false;
        }
        event.code = uint32_t(number);
        return true;
    }
    if (kind == "wait-widget")
    {
        event.kind = InputEventKind::WaitWidget;
        return count(4, "a screen's name and a widget's name") && takeName(2, event.screen) && takeName(3, event.list);
    }
    what = "unknown event \"" + std::string(kind.substr(0, 20)) +
           "\" (motion, button, key, wheel, text, wait-screen, wait-rows or wait-widget)";
    return false;
}
} // namespace

bool ParseInputReplay(std::string_view text, const std::string& name, std::vector<InputEvent>& events,
                      std::string& error)
{
    std::vector<InputEvent> read;
    if (text.size() > kReplayMaxFileBytes)
    {
        error = name + ": larger than " + std::to_string(kReplayMaxFileBytes >> 20) + " MiB";
        return false;
    }
    size_t at = 0;
    int64_t lineNumber = 0;
    while (at < text.size())
    {
        ++lineNumber;
        const size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        const auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kReplayMaxLineBytes)
            return fail("longer than " + std::to_string(kReplayMaxLineBytes) + " bytes");
        for (const char c : line)
            if ((uint8_t(c) < 0x20 && c != '\t') || uint8_t(c) >= 0x7F)
                return fail("a character that is not printable ASCII");
        const std::vector<std::string_view> words = ReplayWords(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        if (read.size() >= kReplayMaxEvents)
            return fail("more than " + std::to_string(kReplayMaxEvents) + " events");
        InputEvent event;
        std::string what;
        if (!ParseReplayLine(words, event, what))
            return fail(what);
        event.line = int32_t(lineNumber);
        if (!read.empty() && event.frame < read.back().frame)
            return fail("frame " + std::to_string(event.frame) + " comes after frame " +
                        std::to_string(read.back().frame) + ": the frames must not go back");
        read.push_back(event);
    }
    events = std::move(read);
    return true;
}

bool ReadInputReplayFile(const std::string& path, std::vector<InputEvent>& events, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = path + ": cannot be opened";
        return false;
    }
    std::string text;
    char block[65536];
    while (file.read(block, sizeof block) || file.gcount() > 0)
    {
        text.append(block, size_t(file.gcount()));
        if (text.size() > kReplayMaxFileBytes)
            break;
    }
    if (file.bad())
    {
        error = path + ": cannot be read";
        return false;
    }
    return ParseInputReplay(text, path, events, error);
}

std::string FormatInputEvent(const InputEvent& event)
{
    const std::string frame = std::to_string(event.frame);
    switch (event.kind)
    {
    case InputEventKind::Motion:
        return frame + " motion " + std::to_string(event.x) + " " + std::to_string(event.y) + " " +
               std::to_string(event.dx) + " " + std::to_string(event.dy);
    case InputEventKind::Button:
        return frame + " button " + ButtonName(event.code) + (event.state == InputKeyState::Up ? " up " : " down ") +
               std::to_string(event.x) + " " + std::to_string(event.y);
    case InputEventKind::Key:
        return frame + " key " + ReplayHex(event.code) + " " + ReplayHex(event.scan) +
               (event.state == InputKeyState::Up ? " up" : event.state == InputKeyState::Down ? " down" : " repeat");
    case InputEventKind::Wheel:
        return frame + " wheel " + std::to_string(event.dy);
    case InputEventKind::Text:
        return frame + " text " + ReplayHex(event.code);
    case InputEventKind::WaitScreen:
        return frame + " wait-screen " + event.screen;
    case InputEventKind::WaitRows:
        return frame + " wait-rows " + event.screen + " " + event.list + " " + std::to_string(event.code);
    case InputEventKind::WaitWidget:
        return frame + " wait-widget " + event.screen + " " + event.list;
    }
    return frame;
}

InputRecorder::~InputRecorder()
{
    Close();
}

bool InputRecorder::Open(const std::string& path, std::string& error)
{
    Close();
    m_Failed = false;
    m_File = std::fopen(path.c_str(), "w");
    if (m_File == nullptr)
    {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

void InputRecorder::Record(const InputEvent& event)
{
    if (m_File == nullptr)
        return;
    const std::string line = FormatInputEvent(event) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), m_File) != line.size() || std::fflush(m_File) != 0)
        m_Failed = true;
}

bool InputRecorder::Close()
{
    if (m_File != nullptr)
    {
        m_Failed = std::fclose(m_File) != 0 || m_Failed;
        m_File = nullptr;
    }
    return !m_Failed;
}

void InputEventFeed::Tell(const std::string& text) const
{
    if (m_Report)
        m_Report(text);
}

void InputEventFeed::Deliver(const InputEvent& event, WindowId shown)
{
    if (m_Recorder)
    {
        InputEvent stamped = event;
        stamped.frame = m_Clock ? m_Clock() : event.frame;
        m_Recorder(stamped);
    }
    Desktop& desktop = *m_Desktop;
    const auto place = [&] {
        if (shown != kNoWindow)
            desktop.SetCursorPosition(desktop.ClientToScreen(shown, UiPoint{event.x, event.y}));
    };
    switch (event.kind)
    {
    case InputEventKind::Motion:
        place();
        if (m_Input)
            m_Input->Mouse().MoveMouse(event.dx, event.dy);
        break;
    case InputEventKind::Button:
    {
        const bool down = event.state != InputKeyState::Up;
        const uint32_t key = event.code == kReplayButtonLeft    ? kVirtualKeyLeftButton
                             : event.code == kReplayButtonRight ? kVirtualKeyRightButton
                             : event.code == kReplayButtonMiddle ? kVirtualKeyMiddleButton
                                                                 : 0;
        if (key == 0)
            break;
        place();
        if (down)
            desktop.PressMouseButton(key);
        else
            desktop.ReleaseMouseButton(key);
        if (m_Input)
            m_Input->Mouse().SetMouseButton(key == kVirtualKeyLeftButton ? 0 : key == kVirtualKeyRightButton ? 1 : 2, down);
        Tell("button " + std::to_string(event.code) + (down ? " down" : " up") + " at " + std::to_string(event.x) + "," +
             std::to_string(event.y));
        break;
    }
    case InputEventKind::Key:
    {
        const bool down = event.state != InputKeyState::Up;
        const bool repeat = event.state == InputKeyState::Repeat;
        const uint32_t key = event.code;
        if (key != 0)
        {
            if (down)
                desktop.PressKey(key);
            else
                desktop.ReleaseKey(key);
        }
        // These keys type a character of their own (as they do on Windows), repeats included: text
        // input never carries them.
        if (down && (key == 0x08 || key == 0x09 || key == 0x0D || key == kVirtualKeyEscape))
        {
            desktop.TypeCharacter(key);
            Tell("char " + ReplayHex(key));
        }
        if (m_Input && event.scan != 0 && !repeat)
            m_Input->Keyboard().SetKey(uint8_t(event.scan), down);
        if (!repeat)
            Tell("key " + ReplayHex(key) + " scan " + ReplayHex(event.scan) + (down ? " down" : " up"));
        break;
    }
    case InputEventKind::Wheel:
        desktop.TurnMouseWheel(event.dy * 120);
        if (m_Input)
            m_Input->Mouse().MoveMouse(0, 0, event.dy * 120);
        break;
    case InputEventKind::Text:
        desktop.TypeCharacter(event.code);
        Tell("char " + ReplayHex(event.code));
        break;
    case InputEventKind::WaitScreen:
    case InputEventKind::WaitRows:
    case InputEventKind::WaitWidget:
        break;
    }
}

bool InputReplay::EndWait(int32_t frame)
{
    const InputEvent& wait = m_Events[m_Next];
    if (m_WaitCheck && m_WaitCheck(wait))
    {
        // The events after the wait keep their distance to it.
        m_Offset = std::max<int64_t>(m_Offset, int64_t(frame) - wait.frame);
        m_WaitSinceMs = -1;
        return true;
    }
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    if (m_WaitSinceMs < 0)
        m_WaitSinceMs = now;
    if (now - m_WaitSinceMs >= m_WaitTimeoutMs && !m_ExpiredTold)
    {
        m_ExpiredTold = true;
        const std::string what =
            wait.kind == InputEventKind::WaitScreen ? "the screen " + wait.screen + " did not show"
            : wait.kind == InputEventKind::WaitWidget
                ? "the widget " + wait.list + " of " + wait.screen + " did not show"
                : "the list " + wait.list + " of " + wait.screen + " did not reach " + std::to_string(wait.code) + " rows";
        if (m_Expired)
            m_Expired(m_Name + ":" + std::to_string(wait.line) + ": " + what + " within " +
                      std::to_string(m_WaitTimeoutMs / 1000) + " s");
    }
    return false;
}

WindowId FirstShownWindow(const Desktop& desktop)
{
    for (const WindowId window : desktop.GetChildren(kNoWindow))
        if (desktop.IsVisible(window))
            return window;
    return kNoWindow;
}

void ReplayDesktopBackEnd::PollInput()
{
    const WindowId shown = FirstShownWindow(*m_Desktop);
    m_Replay->TakeDue(m_Clock(), [&](const InputEvent& event) { m_Feed->Deliver(event, shown); });
}

bool ReplayDesktopBackEnd::WaitForInput()
{
    if (m_Replay->IsDone())
        return false;
    SleepThreadMs(10);
    PollInput();
    return true;
}
} // namespace Platform
