// Recorded input: the text form read and written, the bad lines a replay file can hold, and the road an
// event takes from the feed into the desktop's windows and the input devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Input/HeadlessInput.h"
#include "Platform/Ui/InputReplay.h"
#include "Platform/Ui/tests/UiTestSupport.h"

using namespace Platform;
using UiTest::Recorder;

namespace
{
// The builders fill only the fields their kind of event uses and leave the rest at the defaults,
// because the parsed events are compared with them as a whole. Here x and y are the position and
// dx and dy the steps of the mouse.
InputEvent Motion(int32_t frame, int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    InputEvent e;
    e.frame = frame;
    e.kind = InputEventKind::Motion;
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    return e;
}

// The button's number goes into code, the same field that holds the key for a key event and the
// character for a text event.
InputEvent Button(int32_t frame, uint32_t button, InputKeyState state, int32_t x, int32_t y)
{
    InputEvent e;
    e.frame = frame;
    e.kind = InputEventKind::Button;
    e.code = button;
    e.state = state;
    e.x = x;
    e.y = y;
    return e;
}

// A key carries two numbers: the virtual key in code, which the window's messages use, and the
// scan code, by which the keyboard device is read.
InputEvent Key(int32_t frame, uint32_t key, uint32_t scan, InputKeyState state)
{
    InputEvent e;
    e.frame = frame;
    e.kind = InputEventKind::Key;
    e.code = key;
    e.scan = scan;
    e.state = state;
    return e;
}

// The notches travel in dy, so a wheel event shares that field with the vertical step of a motion.
// The wait test below reads them back from there.
InputEvent Wheel(int32_t frame, int32_t notches)
{
    InputEvent e;
    e.frame = frame;
    e.kind = InputEventKind::Wheel;
    e.dy = notches;
    return e;
}

InputEvent Text(int32_t frame, uint32_t character)
{
    InputEvent e;
    e.frame = frame;
    e.kind = InputEventKind::Text;
    e.code = character;
    return e;
}
} // namespace

// A file as a person would write it from the format's description: comments, blank lines, CRLF ends,
// tabs, decimal and hexadecimal numbers; written again it comes out in the canonical form.
TEST(InputReplayText, AHandWrittenFileReadsAsItsEventsAndWritesBackCanonically)
{
    // Eleven lines make nine events, since the comment and the blank line give none. The last line
    // has no line end and must still be read.
    const std::string file = "# clicks and a key\r\n"
                             "\r\n"
                             "0 motion 10 20 -3 4\r\n"
                             "  5\tbutton left down 10 20\n"
                             "5 button right up -5 32767\n"
                             "7 key 0x6A 55 down\n"
                             "7 key 106 0x37 repeat\n"
                             "8 key 0x6a 0x37 up\n"
                             "9 wheel -3\n"
                             "9 text 0xe9\n"
                             "12 text 65";
    // The same key is written as 0x6A and as 106, and its scan code as 55 and as 0x37; both
    // spellings have to give equal events.
    const std::vector<InputEvent> expected = {
        Motion(0, 10, 20, -3, 4),
        Button(5, kReplayButtonLeft, InputKeyState::Down, 10, 20),
        Button(5, kReplayButtonRight, InputKeyState::Up, -5, 32767),
        Key(7, 0x6A, 0x37, InputKeyState::Down),
        Key(7, 0x6A, 0x37, InputKeyState::Repeat),
        Key(8, 0x6A, 0x37, InputKeyState::Up),
        Wheel(9, -3),
        Text(9, 0xE9),
        Text(12, 'A'),
    };
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputReplay(file, "replay.txt", events, error)) << error;
    EXPECT_EQ(events, expected);

    // In the canonical form frames, positions and notches are decimal, while key, scan and
    // character codes are lower-case hexadecimal: 65 comes back as 0x41.
    const char* const kCanonical[] = {"0 motion 10 20 -3 4",    "5 button left down 10 20", "5 button right up -5 32767",
                                      "7 key 0x6a 0x37 down",   "7 key 0x6a 0x37 repeat",   "8 key 0x6a 0x37 up",
                                      "9 wheel -3",             "9 text 0xe9",              "12 text 0x41"};
    std::string written;
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(FormatInputEvent(events[i]), kCanonical[i]);
        // FormatInputEvent gives the line without its end, so the caller has to add it.
        written += FormatInputEvent(events[i]) + "\n";
    }
    std::vector<InputEvent> again;
    // Reading the written text again shows that nothing is lost on the way, not only that the text
    // looks right.
    ASSERT_TRUE(ParseInputReplay(written, "again.txt", again, error)) << error;
    EXPECT_EQ(again, expected);
}

// Every bad line names the file and its line, says what is wrong, and nothing of the file is kept.
TEST(InputReplayText, ABadLineIsReportedByFileAndLineAndNothingIsKept)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 motion 1 2 3 4\nx motion 1 2 3 4", "r.txt:2: the frame must be a whole number from 0 to 1000000000"},
        {"-1 wheel 1", "r.txt:1: the frame must be a whole number from 0 to 1000000000"},
        {"+1 wheel 1", "r.txt:1: the frame must be a whole number from 0 to 1000000000"},
        {"1000000001 wheel 1", "r.txt:1: the frame must be a whole number from 0 to 1000000000"},
        {"99999999999999999999 wheel 1", "r.txt:1: the frame must be a whole number from 0 to 1000000000"},
        {"5 wheel 1\n# between\n4 wheel 1", "r.txt:3: frame 4 comes after frame 5: the frames must not go back"},
        {"3", "r.txt:1: an event kind must follow the frame"},
        {"3 jump 1", "r.txt:1: unknown event \"jump\" (motion, button, key, wheel, text, wait-screen, wait-rows or wait-widget)"},
        {"3 motion 1 2 3", "r.txt:1: \"motion\" takes X Y DX DY"},
        {"3 motion 1 2 3 4 5", "r.txt:1: \"motion\" takes X Y DX DY"},
        {"3 motion 40000 2 3 4", "r.txt:1: X must be a whole number from -32767 to 32767"},
        {"3 motion 1 2 3 -32768", "r.txt:1: DY must be a whole number from -32767 to 32767"},
        {"3 button side down 1 2", "r.txt:1: the button must be left, middle or right"},
        {"3 button left repeat 1 2", "r.txt:1: a button goes down or up"},
        {"3 button left down 1", "r.txt:1: \"button\" takes left|middle|right down|up X Y"},
        {"3 key 0x100 0x1e down", "r.txt:1: the virtual-key code must be from 0 to 255"},
        {"3 key 0x41 -1 down", "r.txt:1: the scan code must be from 0 to 255"},
        {"3 key 0x41 0x-1 down", "r.txt:1: the scan code must be from 0 to 255"},
        {"3 key 0x41 0x1e held", "r.txt:1: a key goes down, up or repeat"},
        {"3 wheel 101", "r.txt:1: the wheel turns from -100 to 100 notches"},
        {"3 wheel", "r.txt:1: \"wheel\" takes NOTCHES"},
        {"3 text 0x7f", "r.txt:1: the character must be printable Latin-1 (0x20 to 0x7e, 0xa0 to 0xff)"},
        {"3 text 0x1b", "r.txt:1: the character must be printable Latin-1 (0x20 to 0x7e, 0xa0 to 0xff)"},
        {"3 text 0x100", "r.txt:1: the character must be printable Latin-1 (0x20 to 0x7e, 0xa0 to 0xff)"},
        {"3 text a", "r.txt:1: the character must be printable Latin-1 (0x20 to 0x7e, 0xa0 to 0xff)"},
        {"3 wheel 1\n3 wheel\x01 1", "r.txt:2: a character that is not printable ASCII"},
        {"3 text \xc3\xa9", "r.txt:1: a character that is not printable ASCII"},
        {"3 wait-screen", "r.txt:1: \"wait-screen\" takes a screen's name"},
        {"3 wait-screen A B", "r.txt:1: \"wait-screen\" takes a screen's name"},
        {"3 wait-rows JoinGameDialog GameList", "r.txt:1: \"wait-rows\" takes a screen's name, a list's name and a number of rows"},
        {"3 wait-rows JoinGameDialog GameList -1", "r.txt:1: a number of rows from 0 to 100000, not \"-1\""},
        {"3 wait-rows JoinGameDialog GameList 100001", "r.txt:1: a number of rows from 0 to 100000, not \"100001\""},
        {"3 wait-widget GameSetupDialog", "r.txt:1: \"wait-widget\" takes a screen's name and a widget's name"},
        {"3 wait-widget GameSetupDialog SetupArmy 1", "r.txt:1: \"wait-widget\" takes a screen's name and a widget's name"},
        {"3 wait-screen SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS", "r.txt:1: a name longer than 64 bytes"},
    };
    for (const auto& c : cases)
    {
        // The list starts with one event to show that a failed read leaves the caller's list as it
        // was; it is neither emptied nor added to.
        std::vector<InputEvent> events = {Wheel(1, 1)};
        std::string error;
        EXPECT_FALSE(ParseInputReplay(c.text, "r.txt", events, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(events.size(), 1u) << "kept from before: " << c.text;
    }
    // Nine characters and kReplayMaxLineBytes blanks: the length counts the whole line, so blanks
    // at the end can make it too long even though the event itself is short.
    const std::string longLine = "3 wheel 1" + std::string(kReplayMaxLineBytes, ' ');
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputReplay("1 wheel 1\n" + longLine, "r.txt", events, error));
    EXPECT_EQ(error, "r.txt:2: longer than 256 bytes");
    // Equal frames are many events of one frame; the largest frame is still one.
    EXPECT_TRUE(ParseInputReplay("0 wheel 1\n0 wheel 2\n1000000000 wheel 3", "r.txt", events, error)) << error;
    // The failed read above left the list empty, and the good one fills it with its three events.
    EXPECT_EQ(events.size(), 3u);
}

// A wait stops everything behind it until its condition holds. The later events then move by the
// delay, so that they keep their recorded distance to the wait instead of all coming at once.
TEST(InputReplayWaits, AWaitHoldsTheRestWhichThenKeepsItsDistanceToIt)
{
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputReplay("2 wheel 1\n5 wait-rows JoinGameDialog GameList 1\n# then\n7 wheel 2\n7 wait-screen "
                                 "GameSetupDialog\n8 wheel 3\n",
                                 "join.txt", events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(FormatInputEvent(events[1]), "5 wait-rows JoinGameDialog GameList 1");
    EXPECT_EQ(FormatInputEvent(events[3]), "7 wait-screen GameSetupDialog");
    // The line is the one in the file, with the comment line counted, so that a report about this
    // wait can point to it.
    EXPECT_EQ(events[3].line, 5);
    InputReplay replay(events, "join.txt");
    bool rows = false;
    bool shown = false;
    // The replay does not know the screens itself: it asks this check whether the awaited thing is
    // there. For a wait for rows, code holds the number of rows.
    replay.SetWaitCheck([&](const InputEvent& wait) {
        return wait.kind == InputEventKind::WaitRows ? rows && wait.screen == "JoinGameDialog" && wait.list == "GameList" &&
                                                           wait.code == 1
                                                     : shown && wait.screen == "GameSetupDialog";
    });
    std::vector<std::pair<int32_t, int32_t>> handed; // (frame, wheel notches)
    // Notes the frame at which an event was handed out, not the one written in the file, because
    // the shift between the two is what the test is about.
    const auto take = [&](int32_t frame) { replay.TakeDue(frame, [&](const InputEvent& e) { handed.push_back({frame, e.dy}); }); };
    for (int32_t frame = 0; frame <= 20; ++frame)
        take(frame);
    // The wheel of frame 2 came on time. From frame 5 on the first wait holds, and the wheel of
    // frame 7 has not come even at frame 20.
    EXPECT_EQ(handed, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
    // The wait of frame 5 ends at 21, a shift of 16, so the wheel of frame 7 is due at 23. The
    // second wait, also of frame 7, begins there too and holds the last wheel.
    rows = true;
    take(21); // the wait ends at 21: the wheel two frames after it comes at 23
    take(22);
    take(23);
    take(24);
    // The wait of frame 7 ends at 30, which makes the shift 23 and brings the wheel of frame 8 at
    // 31.
    shown = true;
    take(30); // the second wait ends at 30, its wheel one frame later
    take(31);
    // Only the wheels are in the list: waits are used up inside the replay and are not handed to
    // the caller.
    EXPECT_EQ(handed, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {23, 2}, {31, 3}}));
    EXPECT_TRUE(replay.IsDone());
}

// Running out of time is reported but does not end the wait. The events behind it stay held, and
// the replay does not count as done.
TEST(InputReplayWaits, AWaitThatOutlastsItsTimeIsToldOnceByFileAndLine)
{
    const struct
    {
        const char* wait;
        const char* told;
    } cases[] = {
        {"1 wait-screen GameSetupDialog", "bob.txt:2: the screen GameSetupDialog did not show within 0 s"},
        {"1 wait-widget GameSetupDialog SetupArmy", "bob.txt:2: the widget SetupArmy of GameSetupDialog did not show within 0 s"},
    };
    for (const auto& c : cases)
    {
        std::vector<InputEvent> events;
        std::string error;
        ASSERT_TRUE(ParseInputReplay(std::string("# wait for the host\n") + c.wait + "\n2 wheel 1\n", "bob.txt", events, error));
        EXPECT_EQ(FormatInputEvent(events[0]), c.wait);
        InputReplay replay(events, "bob.txt");
        std::vector<std::string> told;
        // No wait check is set, so nothing can fulfil the wait, and a time of 0 lets it run out
        // within the few frames below.
        replay.SetWaitTimeout(0, [&](const std::string& what) { told.push_back(what); });
        int32_t handed = 0;
        // Several frames pass after the time has run out, to show that the report comes once and
        // is not repeated at each call.
        for (int32_t frame = 0; frame < 5; ++frame)
            replay.TakeDue(frame, [&](const InputEvent&) { ++handed; });
        EXPECT_EQ(handed, 0) << c.wait;
        EXPECT_EQ(told, (std::vector<std::string>{c.told}));
        EXPECT_FALSE(replay.IsDone());
    }
}

TEST(InputReplayText, TooManyEventsAreRefusedAtTheFirstOneOver)
{
    std::string text;
    // The loop runs to kReplayMaxEvents inclusive, which makes one line more than is allowed.
    for (size_t i = 0; i <= kReplayMaxEvents; ++i)
        text += "1 wheel 1\n";
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputReplay(text, "r.txt", events, error));
    EXPECT_EQ(error, "r.txt:1000001: more than 1000000 events");
    // A million good events came before the one too many, and still none of them reaches the
    // caller.
    EXPECT_TRUE(events.empty());
}

namespace
{
// Gives the feed both of its targets: a window whose messages are recorded, and a keyboard and a
// mouse device whose state can be read. A test can then compare what the same event does on either
// side.
class InputFeedTest : public UiTest::DesktopTest
{
  protected:
    void SetUp() override
    {
        UiTest::DesktopTest::SetUp();
        window = MakeWindow(frame, kStyleOverlappedWindow | kStyleVisible, {100, 50, 420, 290});
        // The window gets the focus so that keys have somewhere to go; keyboard messages go to the
        // focused window.
        desktop.ActivateApplication();
        desktop.SetFocus(window);
        ASSERT_TRUE(input.Open());
        keyboard = input.CreateSystemKeyboard();
        mouse = input.CreateSystemMouse();
        ASSERT_NE(keyboard, nullptr);
        ASSERT_NE(mouse, nullptr);
        // Each device gets its data format before it is acquired. The mouse is set to relative
        // data, so it reports steps and not a position.
        keyboard->SetDataFormat(InputDataFormat::Keyboard);
        keyboard->Acquire();
        mouse->SetDataFormat(InputDataFormat::MouseRelative);
        mouse->Acquire();
        // Creating, activating and focusing the window sends messages of its own; they are dropped
        // here so that a test sees only those its events cause.
        frame.received.clear();
    }

    // The window's message recorder, not a frame number, although the events have a field of the
    // same name.
    Recorder frame;
    WindowId window = kNoWindow;
    HeadlessInput input;
    // The devices come from input, and the fixture does not delete them.
    InputDevice* keyboard = nullptr;
    InputDevice* mouse = nullptr;
};
} // namespace

// Each kind of event reaches the window as the message a person's input makes and the input devices as
// their state; the recorder hears each one stamped with the clock's frame.
TEST_F(InputFeedTest, EachEventReachesTheWindowTheDevicesAndTheRecorder)
{
    std::vector<InputEvent> recorded;
    std::vector<std::string> told;
    // The clock starts away from 0, the frame written in the events, so that a stamp copied from
    // the event would not pass for the clock's.
    int32_t now = 41;
    InputEventFeed feed(desktop, &input);
    feed.SetRecorder([&](const InputEvent& e) { recorded.push_back(e); });
    // The clock reads the variable by reference, so the loop moves time on just by raising it.
    feed.SetFrameClock([&] { return now; });
    feed.SetReport([&](const std::string& line) { told.push_back(line); });

    const UiPoint origin = desktop.ClientToScreen(window, UiPoint{0, 0});
    // The steps build on each other and run in this order. The A key is pressed and released,
    // while Escape and the right button are left down for the device checks after the loop.
    const struct
    {
        const char* what;
        InputEvent event;
        uint32_t message; // the message the window gets, 0: none
        uintptr_t wParam;
        // Null where the test makes no claim about the report, as for a repeated key or the wheel.
        const char* told; // the report's line, or null
    } cases[] = {
        {"a key goes down", Key(0, 'A', 0x1E, InputKeyState::Down), kMessageKeyDown, 'A', "key 0x41 scan 0x1e down"},
        {"held, it presses again", Key(0, 'A', 0x1E, InputKeyState::Repeat), kMessageKeyDown, 'A', nullptr},
        {"and comes up", Key(0, 'A', 0x1E, InputKeyState::Up), kMessageKeyUp, 'A', "key 0x41 scan 0x1e up"},
        {"Escape types its character", Key(0, kVirtualKeyEscape, 0x01, InputKeyState::Down), kMessageChar, 27,
         "char 0x1b"},
        {"typed text", Text(0, 0xE9), kMessageChar, 0xE9, "char 0xe9"},
        {"the right button", Button(0, kReplayButtonRight, InputKeyState::Down, 30, 40), kMessageRButtonDown, 0,
         "button 3 down at 30,40"},
        {"the wheel", Wheel(0, -2), kMessageMouseWheel, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        frame.received.clear();
        told.clear();
        feed.Deliver(c.event, window);
        // Messages may wait in the queue, so they are pumped through before the recorder is looked
        // at.
        Pump();
        const auto messages = frame.Only({c.message});
        ASSERT_FALSE(messages.empty());
        // For the wheel and the right button wParam holds the turn or the keys and buttons held,
        // not a key code, so the table has no value for it.
        if (c.message != kMessageMouseWheel && c.message != kMessageRButtonDown)
        {
            EXPECT_EQ(messages.back().wParam, c.wParam);
        }
        if (c.told != nullptr)
        {
            // One event may report more than one line, so the expected line only has to be among
            // them.
            EXPECT_NE(std::find(told.begin(), told.end(), c.told), told.end());
        }
        ASSERT_FALSE(recorded.empty());
        // The recorder gets the event unchanged except for the frame, which is the clock's: the
        // first case is recorded at 41, the next at 42.
        InputEvent stamped = c.event;
        stamped.frame = now;
        EXPECT_EQ(recorded.back(), stamped);
        ++now;
    }
    // The position in an event is relative to the window's client area, so 30,40 lands at that
    // distance from the client origin on the screen.
    EXPECT_EQ(desktop.GetCursorPosition(), (UiPoint{origin.x + 30, origin.y + 40})) << "the button placed the cursor";
    uint8_t keys[kKeyboardKeyCount] = {};
    ASSERT_EQ(keyboard->GetKeyboardState(keys), InputResult::Ok);
    // The keyboard device is indexed by scan code: 0x1E is the entry for A, whose virtual key is
    // 0x41.
    EXPECT_EQ(keys[0x1E], 0) << "the A key is up again";
    EXPECT_NE(keys[0x01], 0) << "Escape is held on the keyboard device";
    MouseState state;
    ASSERT_EQ(mouse->GetMouseState(state), InputResult::Ok);
    EXPECT_NE(state.buttons[1], 0) << "the right button is held on the mouse device";

    // A move places the cursor in the window's client area and moves the mouse device by its steps.
    feed.Deliver(Motion(0, 7, 9, 5, -6), window);
    EXPECT_EQ(desktop.GetCursorPosition(), (UiPoint{origin.x + 7, origin.y + 9}));
    ASSERT_EQ(mouse->GetMouseState(state), InputResult::Ok);
    EXPECT_EQ(state.x, 5);
    EXPECT_EQ(state.y, -6);
}

// Without a window the replay's back end hands the events out at the desktop's polls as their frames come,
// into the first shown window; it waits no more once the last is out.
TEST_F(InputFeedTest, TheReplayBackEndHandsEventsOutAsTheirFramesCome)
{
    int32_t now = 0;
    // Two keys share frame 2 and must come out together and in this order; the click at frame 5 is
    // the last event.
    InputReplay replay({Key(0, 'A', 0x1E, InputKeyState::Down), Key(2, 'B', 0x30, InputKeyState::Down),
                        Key(2, 'C', 0x2E, InputKeyState::Down), Button(5, kReplayButtonLeft, InputKeyState::Down, 3, 4)});
    InputEventFeed feed(desktop, &input);
    ReplayDesktopBackEnd backEnd(desktop, replay, feed, [&] { return now; });
    // The desktop is given the address of a local object, so the former back end is kept and put
    // back before the test ends.
    DesktopBackEnd* previous = desktop.SetBackEnd(&backEnd);
    // Moves the clock to a frame, lets the desktop poll, and answers what the window received in
    // that call alone. Pumping again after the peek brings in messages of events that were handed
    // out during it.
    const auto keysAt = [&](int32_t frameNow) {
        now = frameNow;
        frame.received.clear();
        Pump();
        QueuedMessage message;
        desktop.PeekMessage(message, false);
        Pump();
        std::vector<uintptr_t> keys;
        // A left click is noted as 1, which cannot be mistaken for one of the letter keys, so a
        // single list shows both and their order.
        for (const auto& r : frame.Only({kMessageKeyDown, kMessageLButtonDown}))
            keys.push_back(r.message == kMessageLButtonDown ? 1 : r.wParam);
        return keys;
    };
    EXPECT_EQ(keysAt(0), (std::vector<uintptr_t>{'A'}));
    EXPECT_EQ(keysAt(1), (std::vector<uintptr_t>{}));
    // Frame 2 was never polled. Its events are late but not lost: the next poll hands out
    // everything that is due by then.
    EXPECT_EQ(keysAt(3), (std::vector<uintptr_t>{'B', 'C'}));
    EXPECT_FALSE(replay.IsDone());
    EXPECT_TRUE(backEnd.WaitForInput()) << "a click is still to come";
    EXPECT_EQ(keysAt(9), (std::vector<uintptr_t>{1}));
    // The replayed click also moves the cursor to its place in the window.
    EXPECT_EQ(desktop.GetCursorPosition(), desktop.ClientToScreen(window, UiPoint{3, 4}));
    EXPECT_TRUE(replay.IsDone());
    // With nothing left to hand out there is no input to wait for, so the answer changes from true
    // to false.
    EXPECT_FALSE(backEnd.WaitForInput());
    desktop.SetBackEnd(previous);
}
