// SDL's dummy video driver gives a real SDL window without a display; events are injected with
// SDL's own event queue, as a display would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Input/HeadlessInput.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/Sdl/SdlCursors.h"
#include "Platform/Ui/Sdl/SdlDesktop.h"
#include "Platform/Ui/tests/UiTestSupport.h"

using namespace Platform;
using UiTest::Recorder;

namespace
{
// Checks SdlDesktop in both directions: windows made and placed on the desktop must open and size
// the SDL window, and events pushed into SDL's queue must come out as desktop messages, key
// states, characters and recorded events. The usual path is a push, then PeekMessage without
// removal, which makes the desktop poll its back end, then Pump, which hands the queued messages
// to the frame's Recorder. Size messages skip the last step and are there once the peek returns.
// The SdlKeys tests need no window and check the code tables alone, while the cursor test borrows
// the fixture's open video driver for a cursor service of its own.
constexpr uint32_t kFrameStyle = kStyleOverlappedWindow | kStyleVisible;

// Puts an SdlDesktop under the base fixture's desktop for the length of one test. The member order
// matters: sdl is built with the address of input, so input is declared first and destroyed after
// it.
class SdlDesktopTest : public UiTest::DesktopTest
{
  protected:
    // The driver is named in the environment before Open, because SDL reads the variable when its
    // video part starts; set later, it would have no effect on this run.
    void SetUp() override
    {
        UiTest::DesktopTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        // GTEST_SKIP returns from SetUp, so neither the back end nor the report is attached and
        // the test body does not run.
        if (!sdl.Open(error))
            GTEST_SKIP() << "SDL cannot open its dummy video driver: " << error;
        // Attached before a test makes its first window, since the back end opens the SDL window
        // when it hears of a visible one. The back end it replaces is kept for TearDown.
        previous = desktop.SetBackEnd(&sdl);
        sdl.SetEventReport([this](const std::string& line) { reported.push_back(line); });
    }

    void TearDown() override
    {
        // The desktop comes from the base and outlives sdl, so it has to let go of the pointer
        // before this class's members are destroyed.
        desktop.SetBackEnd(previous);
        UiTest::DesktopTest::TearDown();
    }

    // SDL_PushEvent copies the event, so passing it by value is enough; it returns 1 when queued,
    // 0 when a filter drops it and a negative number on error. A failed ASSERT here leaves only
    // this helper: the test is marked failed but runs on.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // Fills both codes because they go separate ways: the key symbol becomes the desktop's virtual
    // key, the scan code the keyboard device's index. The event starts zeroed, so repeat is 0 and
    // a key down counts as a first press.
    static SDL_Event Key(bool down, SDL_Keycode key, SDL_Scancode scan)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scan;
        return event;
    }

    HeadlessInput input;
    SdlDesktop sdl{desktop, &input};
    DesktopBackEnd* previous = nullptr;
    // Collects lines over the whole test, so the tests search it for a line instead of comparing
    // all of it.
    std::vector<std::string> reported;
};

TEST_F(SdlDesktopTest, TheFirstVisibleFrameGetsTheWindowAndItsKeysReachTheDesktopAndTheKeyboard)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    ASSERT_TRUE(sdl.HasWindow());
    EXPECT_EQ(sdl.ShownWindow(), window);
    // Key messages go to the focused window of the active application, so both are set before a
    // key is pushed.
    desktop.ActivateApplication();
    desktop.SetFocus(window);
    // The keyboard as the input driver opens it.
    ASSERT_TRUE(input.Open());
    InputDevice* keyboard = input.CreateSystemKeyboard();
    ASSERT_NE(keyboard, nullptr);
    // The device needs its data format and then Acquire before it gives any state; without them
    // GetKeyboardState would not return Ok.
    keyboard->SetDataFormat(InputDataFormat::Keyboard);
    keyboard->Acquire();
    // Drops what creation, activation and focus have sent, so that the counts below cover the
    // pushed key alone.
    frame.received.clear();

    Push(Key(true, SDLK_a, SDL_SCANCODE_A));
    QueuedMessage message;
    // The poll inside the peek already updates the key states, while the key message stays queued
    // for Pump below.
    desktop.PeekMessage(message, false);
    EXPECT_TRUE(desktop.IsKeyDown('A'));
    uint8_t keys[kKeyboardKeyCount] = {};
    ASSERT_EQ(keyboard->GetKeyboardState(keys), InputResult::Ok);
    EXPECT_NE(keys[0x1E], 0) << "the keyboard device holds the A key by its scan code";
    Pump();
    const auto downs = frame.Only({kMessageKeyDown});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, uintptr_t('A'));

    Push(Key(false, SDLK_a, SDL_SCANCODE_A));
    desktop.PeekMessage(message, false);
    EXPECT_FALSE(desktop.IsKeyDown('A'));
    // The line carries both translated codes: SDLK_a is 0x61, reported as virtual key 0x41, and
    // its place on the keyboard as scan code 0x1e.
    EXPECT_NE(std::find(reported.begin(), reported.end(), "key 0x41 scan 0x1e down"), reported.end());
}

TEST_F(SdlDesktopTest, AClickLandsAtItsPlaceInTheClientArea)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    ASSERT_TRUE(sdl.HasWindow());
    desktop.ActivateApplication();
    frame.received.clear();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 40;
    press.button.y = 30;
    Push(press);
    QueuedMessage message;
    desktop.PeekMessage(message, false);
    Pump();
    const auto buttons = frame.Only({kMessageLButtonDown});
    ASSERT_EQ(buttons.size(), 1u);
    // The SDL window shows the client area alone, so SDL's 40, 30 are client coordinates already
    // and pass on without the frame's borders being taken off. Packed with x in the low word they
    // are 0x001E0028.
    EXPECT_EQ(buttons[0].lParam, MakeLParam(40, 30));
    // A mouse button is also held as a virtual key, so the key state must follow the press.
    EXPECT_TRUE(desktop.IsKeyDown(kVirtualKeyLeftButton));
    (void)window;
}

// Neither activation nor focus is set up here: the close request goes to the shown window itself,
// and exactly once.
TEST_F(SdlDesktopTest, QuittingAsksTheShownWindowToClose)
{
    Recorder frame;
    MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    frame.received.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    QueuedMessage message;
    desktop.PeekMessage(message, false);
    Pump();
    EXPECT_EQ(frame.Only({kMessageClose}).size(), 1u);
}

// Builds a size event as SDL does, with the width in data1 and the height in data2. windowID stays
// 0, so the tests rely on the back end taking a size event with that id.
SDL_Event WindowSize(uint8_t kind, int32_t width, int32_t height)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = width;
    event.window.data2 = height;
    return event;
}

TEST_F(SdlDesktopTest, AResizedWindowResizesTheShownWindowsClientAreaAndItHearsTheSize)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    ASSERT_TRUE(sdl.HasWindow());
    UiRect before;
    ASSERT_TRUE(desktop.GetWindowRect(window, before));
    frame.received.clear();

    Push(WindowSize(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480));
    QueuedMessage message;
    desktop.PeekMessage(message, false);
    // No Pump comes before this: the size message reaches the window during the poll, not through
    // the queue.
    const auto sizes = frame.Only({kMessageSize});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, kSizeRestored);
    EXPECT_EQ(sizes[0].lParam, MakeLParam(640, 480));
    UiRect client;
    ASSERT_TRUE(desktop.GetClientRect(window, client));
    EXPECT_EQ(client.Width(), 640);
    EXPECT_EQ(client.Height(), 480);
    // The frame keeps its place and its borders.
    UiRect after;
    ASSERT_TRUE(desktop.GetWindowRect(window, after));
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The sizing border takes two dialog frame widths on each side, four in all. With a metric of
    // 3, a client area 640 wide needs a frame 652 wide.
    EXPECT_EQ(after.Width() - client.Width(), 4 * desktop.GetSystemMetric(kMetricDialogFrameWidth));
    EXPECT_NE(std::find(reported.begin(), reported.end(), "size 640x480"), reported.end());
    int32_t width = 0;
    int32_t height = 0;
    bool resizable = false;
    ASSERT_TRUE(sdl.GetWindowSize(width, height, resizable));
    EXPECT_TRUE(resizable) << "a frame with a sizing border can be resized by the person";
}

// SDL can report one resize as both SIZE_CHANGED and RESIZED, so three events here stand for two
// sizes. Only 520 x 410, the last, may reach the window; 500 x 400 must leave no message.
TEST_F(SdlDesktopTest, TheSizesOfOneDragArriveAsTheLastOneAndAnUnchangedSizeSendsNothing)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    ASSERT_TRUE(sdl.HasWindow());
    frame.received.clear();
    Push(WindowSize(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400));
    Push(WindowSize(SDL_WINDOWEVENT_SIZE_CHANGED, 520, 410));
    Push(WindowSize(SDL_WINDOWEVENT_RESIZED, 520, 410));
    QueuedMessage message;
    desktop.PeekMessage(message, false);
    auto sizes = frame.Only({kMessageSize});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MakeLParam(520, 410));

    frame.received.clear();
    // The client area is 520 x 410 already, so this report must end without a message. Otherwise
    // the echo of the program's own resizing would run its resize path again.
    Push(WindowSize(SDL_WINDOWEVENT_SIZE_CHANGED, 520, 410));
    desktop.PeekMessage(message, false);
    EXPECT_TRUE(frame.Only({kMessageSize}).empty());
    (void)window;
}

TEST_F(SdlDesktopTest, TheProgramsOwnPlacementSizesTheWindowToTheClientArea)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    ASSERT_TRUE(sdl.HasWindow());
    // 412 x 331 is the outer size with borders and title, so the SDL window must come out at the
    // smaller client size, which is why the checks compare with the client rectangle and not with
    // these numbers.
    ASSERT_TRUE(desktop.SetWindowPosition(window, kPlaceTop, 0, 0, 412, 331, kPlaceNoMove | kPlaceNoZOrder));
    UiRect client;
    ASSERT_TRUE(desktop.GetClientRect(window, client));
    int32_t width = 0;
    int32_t height = 0;
    bool resizable = false;
    ASSERT_TRUE(sdl.GetWindowSize(width, height, resizable));
    EXPECT_EQ(width, client.Width());
    EXPECT_EQ(height, client.Height());

    // The full-screen placement: a popup fills the screen.
    desktop.SetStyle(window, kStylePopup | kStyleVisible);
    // A popup has no borders, so the client area equals the outer 800 x 600. kPlaceFrameChanged
    // has the client area worked out again under the style just set.
    ASSERT_TRUE(desktop.SetWindowPosition(window, kPlaceTop, 0, 0, 800, 600, kPlaceFrameChanged));
    ASSERT_TRUE(sdl.GetWindowSize(width, height, resizable));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // SDL reports the sizes it was asked for; they are the desktop's already and change nothing.
    frame.received.clear();
    QueuedMessage message;
    // This is the test's first peek, so reports of earlier sizes may still wait in SDL's queue
    // ahead of 800 x 600. If one of them were applied, the window would shrink back.
    desktop.PeekMessage(message, false);
    EXPECT_TRUE(frame.Only({kMessageSize}).empty());
    ASSERT_TRUE(desktop.GetClientRect(window, client));
    EXPECT_EQ(client.Width(), 800);
}

// The dummy driver makes no cursor pictures, but SDL keeps whether its cursor shows.
TEST_F(SdlDesktopTest, SdlShowsACursorExactlyWhenTheServiceShowsOne)
{
    Cursors cursors;
    SdlCursors shown;
    cursors.SetBackEnd(&shown);
    CursorImage image;
    image.width = 2;
    image.height = 1;
    // Two pixels in one row at four bytes each make 8 bytes.
    image.pixels.assign(8, 0xff);
    const CursorId picture = cursors.Create(image);
    ASSERT_NE(picture, kNoCursor);
    struct Step
    {
        const char* name;
        CursorId set;
        bool show;
        int expected;
    };
    // The cursor shows only when one is set and showing is on, so either condition alone must hide
    // it. The steps build on one another: three shows come before the single hide, which must
    // still hide, so Show is a switch and not a count like Win32's ShowCursor.
    const Step steps[] = {
        {"the arrow", cursors.Arrow(), true, SDL_ENABLE},   {"none", kNoCursor, true, SDL_DISABLE},
        {"a picture", picture, true, SDL_ENABLE},          {"hidden", picture, false, SDL_DISABLE},
        {"shown again", picture, true, SDL_ENABLE},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        cursors.Set(step.set);
        cursors.Show(step.show);
        // SDL_QUERY returns the present state without changing it.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), step.expected);
    }
    // The last step left this picture set and showing, so the release alone must turn SDL's cursor
    // off.
    cursors.Release(picture);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the released current picture leaves none";
    // shown is declared after cursors and destroyed first, so the service must drop its pointer to
    // it here.
    cursors.SetBackEnd(nullptr);
}

TEST(SdlKeys, LettersDigitsAndTheKeysTheGameUsesHaveTheirCodes)
{
    // Letters change case on the way: SDLK_z is the lower-case 0x7A, the virtual key the
    // upper-case 0x5A.
    EXPECT_EQ(SdlDesktop::VirtualKey(SDLK_z), uint32_t('Z'));
    EXPECT_EQ(SdlDesktop::VirtualKey(SDLK_7), uint32_t('7'));
    EXPECT_EQ(SdlDesktop::VirtualKey(SDLK_F4), kVirtualKeyF4);
    EXPECT_EQ(SdlDesktop::VirtualKey(SDLK_ESCAPE), kVirtualKeyEscape);
    EXPECT_EQ(SdlDesktop::VirtualKey(SDLK_LCTRL), kVirtualKeyControl);
    // A key without a code gives 0, which callers must read as none and not as a key.
    EXPECT_EQ(SdlDesktop::VirtualKey(SDLK_CAPSLOCK), 0u);
    EXPECT_EQ(SdlDesktop::ScanCode(SDL_SCANCODE_Q), 0x10);
    EXPECT_EQ(SdlDesktop::ScanCode(SDL_SCANCODE_M), 0x32);
    EXPECT_EQ(SdlDesktop::ScanCode(SDL_SCANCODE_0), 0x0B);
    // The arrows are extended keys, whose device codes have the high bit set: 0x50 with 0x80 added
    // is 0xD0.
    EXPECT_EQ(SdlDesktop::ScanCode(SDL_SCANCODE_DOWN), 0xD0);
    // The keypad's multiply takes the designers from the game into the level editor.
    EXPECT_EQ(SdlDesktop::VirtualKey(SDLK_KP_MULTIPLY), 0x6Au);
    EXPECT_EQ(SdlDesktop::ScanCode(SDL_SCANCODE_KP_MULTIPLY), 0x37);
    // The in-game keys: the keypad's digits turn and tilt the camera, plus and minus (or = and -) change the
    // speed, the period and the slash end the developers' spawn keys.
    const struct
    {
        int32_t sdl;
        uint32_t vk;
    } kKeys[] = {{SDLK_KP_0, 0x60}, {SDLK_KP_4, 0x64}, {SDLK_KP_9, 0x69},     {SDLK_KP_PLUS, 0x6B},
                 {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F}, {SDLK_EQUALS, 0xBB},
                 {SDLK_MINUS, 0xBD}, {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF}};
    // Checked both ways, because a keypad key and its twin on the main block must stay apart:
    // keypad plus is 0x6B and the equals key 0xBB, and neither may come back as the other.
    for (const auto& key : kKeys)
    {
        EXPECT_EQ(SdlDesktop::VirtualKey(key.sdl), key.vk) << key.vk;
        EXPECT_EQ(SdlDesktop::SdlKeyFor(key.vk), key.sdl) << key.vk;
    }
}
} // namespace

// What a person types reaches the focused window as character messages: Backspace, Tab, Enter and
// Escape from their keys (held ones repeating), text input as Latin-1 bytes.
TEST_F(SdlDesktopTest, TypedTextAndTheEditingKeysArriveAsCharacters)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    desktop.ActivateApplication();
    desktop.SetFocus(window);
    // SDL's text field is a small fixed array; snprintf cuts longer text to fit and always ends it
    // with a zero.
    const auto text = [](const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
        return event;
    };
    const auto repeated = [](SDL_Event event) {
        event.key.repeat = 1;
        return event;
    };
    // Two-byte sequences join their low bits: C3 BC is 0xC0 plus 0x3C, so 0xFC. E2 82 AC is
    // U+20AC, past 255, and is dropped; a lone C3 is dropped without taking the c after it. C1 81
    // would decode to 0x41 but is an overlong form and gives nothing. A letter's key alone types
    // nothing, because its character comes as text input and would otherwise arrive twice. Some
    // literals are split so that the next character is not read as part of the hex escape.
    const struct
    {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<uintptr_t> characters;
    } cases[] = {
        {"plain and accented letters", {text("1\xC3\xBC\xC3\xA9" "2")}, {'1', 0xFC, 0xE9, '2'}},
        {"a character past 255 and a broken sequence", {text("a\xE2\x82\xAC" "b\xC3" "c")}, {'a', 'b', 'c'}},
        {"a longer form of a letter", {text("\xC1\x81!")}, {'!'}},
        {"Backspace, held", {Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
                             repeated(Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)),
                             Key(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)}, {8, 8}},
        {"Tab, Enter, keypad Enter and Escape", {Key(true, SDLK_TAB, SDL_SCANCODE_TAB), Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN),
                                                 Key(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER),
                                                 Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}, {9, 13, 13, 27}},
        {"a letter's key alone", {Key(true, SDLK_a, SDL_SCANCODE_A)}, {}},
    };
    for (const auto& c : cases)
    {
        frame.received.clear();
        for (const SDL_Event& event : c.events)
            Push(event);
        QueuedMessage message;
        desktop.PeekMessage(message, false);
        Pump();
        std::vector<uintptr_t> characters;
        // Key messages arrive beside the characters, so only the character messages are compared.
        for (const auto& r : frame.Only({kMessageChar}))
            characters.push_back(r.wParam);
        EXPECT_EQ(characters, c.characters) << c.what;
    }
}

// A recorded event pushed into SDL's queue comes out of the window's poll as the same event, heard by the
// recorder with the frame of the poll: a replayed session records as it was recorded.
TEST_F(SdlDesktopTest, AReplayedEventComesBackFromSdlsQueueAsTheSameEventAtItsFrame)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    ASSERT_TRUE(sdl.HasWindow());
    desktop.ActivateApplication();
    desktop.SetFocus(window);
    const auto event = [](InputEventKind kind, int32_t frameAt) {
        InputEvent e;
        e.kind = kind;
        e.frame = frameAt;
        return e;
    };
    std::vector<InputEvent> events;
    // The position and the movement are unrelated numbers here, so neither can be worked out from
    // the other and both have to survive the trip.
    InputEvent motion = event(InputEventKind::Motion, 0);
    motion.x = 12;
    motion.y = 34;
    motion.dx = -3;
    motion.dy = 5;
    events.push_back(motion);
    for (const uint32_t button : {kReplayButtonLeft, kReplayButtonMiddle, kReplayButtonRight})
    {
        InputEvent click = event(InputEventKind::Button, 1);
        click.code = button;
        click.x = 100;
        click.y = 7;
        events.push_back(click);
        // push_back has copied the press, so the same object can be turned into its release.
        click.state = InputKeyState::Up;
        events.push_back(click);
    }
    // Every key the window names, with the scan code of its place.
    const struct
    {
        uint32_t key;
        uint32_t scan;
    } keys[] = {{'A', 0x1E}, {'Z', 0x2C}, {'0', 0x0B}, {0x70, 0x3B}, {0x7B, 0x58}, {0x0D, 0x1C},
                {kVirtualKeyEscape, 0x01}, {kVirtualKeyShift, 0x2A}, {kVirtualKeyControl, 0x1D},
                {0x28, 0xD0}, {0x2E, 0xD3}, {0x6A, 0x37}, {0, 0}};
    // Each key goes down, repeats and comes up, so the repeat mark must survive too. Return and
    // Escape also type characters, but the count check below allows no extra recorded event for
    // them. The last row has neither code and must still be recorded.
    for (const auto& k : keys)
        for (const InputKeyState state : {InputKeyState::Down, InputKeyState::Repeat, InputKeyState::Up})
        {
            InputEvent key = event(InputEventKind::Key, 2);
            key.code = k.key;
            key.scan = k.scan;
            key.state = state;
            events.push_back(key);
        }
    // One notch up and four down check both the sign and the amount.
    for (const int32_t notches : {1, -4})
    {
        InputEvent wheel = event(InputEventKind::Wheel, 3);
        wheel.dy = notches;
        events.push_back(wheel);
    }
    // Space and 0xA0 open the two printable ranges and 0xFF closes the second. From 0xA0 on a
    // character takes two bytes in UTF-8, so these also test the encoding on the way in.
    for (const uint32_t character : {uint32_t('a'), uint32_t(' '), 0xA0u, 0xE9u, 0xFFu})
    {
        InputEvent text = event(InputEventKind::Text, 4);
        text.code = character;
        events.push_back(text);
    }

    int32_t now = 0;
    std::vector<InputEvent> recorded;
    // The recorder and the replay below read the same counter by reference, so an event pushed and
    // polled in one pass is stamped with the frame it was due at.
    sdl.SetRecorder([&](const InputEvent& e) { recorded.push_back(e); }, [&] { return now; });
    // SdlDesktop keeps only a pointer to the replay, so it must live as long as polls run.
    InputReplay replay(events);
    sdl.SetReplay(&replay, [&] { return now; });
    // One peek per frame: events of a later frame must stay back until the counter reaches them,
    // or their recorded frame would differ.
    for (now = 0; now <= 4; ++now)
    {
        QueuedMessage message;
        desktop.PeekMessage(message, false);
        Pump();
    }
    EXPECT_TRUE(replay.IsDone());
    // An ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(recorded.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(FormatInputEvent(recorded[i]), FormatInputEvent(events[i])) << i;
    EXPECT_FALSE(frame.Only({kMessageMButtonDown}).empty()) << "the middle button reached the window";
}

// Starts from the program's codes, since several SDL keys may share one: both Enter keys give
// 0x0D, but only one can be named in return. Codes without an SDL key are passed over, so this
// proves agreement between the tables and not that they are complete.
TEST(SdlKeys, EveryNamedVirtualKeyAndScanCodeHasAnSdlKeyThatGivesItBack)
{
    for (uint32_t key = 1; key < 256; ++key)
    {
        const int32_t sdlKey = SdlDesktop::SdlKeyFor(key);
        if (sdlKey != SDLK_UNKNOWN)
        {
            EXPECT_EQ(SdlDesktop::VirtualKey(sdlKey), key) << key;
        }
    }
    for (uint32_t scan = 1; scan < 256; ++scan)
    {
        const int32_t sdlScan = SdlDesktop::SdlScanCodeFor(uint8_t(scan));
        if (sdlScan != SDL_SCANCODE_UNKNOWN)
        {
            EXPECT_EQ(SdlDesktop::ScanCode(sdlScan), scan) << scan;
        }
    }
    // Return before the keypad's Enter; the keypad's multiply, the designers' key, has its own.
    EXPECT_EQ(SdlDesktop::SdlKeyFor(0x0D), SDLK_RETURN);
    EXPECT_EQ(SdlDesktop::SdlKeyFor(0x6A), SDLK_KP_MULTIPLY);
    EXPECT_EQ(SdlDesktop::SdlScanCodeFor(0x37), SDL_SCANCODE_KP_MULTIPLY);
    EXPECT_EQ(SdlDesktop::SdlKeyFor(0xFF), SDLK_UNKNOWN);
}

// More events in one frame than SDL's queue holds: what it refuses waits for the next poll, none is lost.
TEST_F(SdlDesktopTest, AFrameOfMoreEventsThanSdlsQueueHoldsComesWholeOverTheNextPolls)
{
    Recorder frame;
    MakeWindow(frame, kFrameStyle, {0, 0, 320, 240});
    ASSERT_TRUE(sdl.HasWindow());
    constexpr size_t kEvents = 70000; // SDL's queue holds 65535
    std::vector<InputEvent> events(kEvents);
    for (size_t i = 0; i < kEvents; ++i)
    {
        events[i].kind = InputEventKind::Wheel;
        // Up and down alternate, 35000 of each, so the wheel's movement adds up to zero.
        events[i].dy = i % 2 == 0 ? 1 : -1;
    }
    size_t recorded = 0;
    sdl.SetRecorder([&](const InputEvent&) { ++recorded; }, [] { return 0; });
    InputReplay replay(std::move(events));
    sdl.SetReplay(&replay, [] { return 0; });
    // A full queue takes at most 65535 events, which leaves 4465 or more for a second poll. The
    // limit of four leaves some slack and ends the loop if the replay gets stuck.
    for (int32_t poll = 0; poll < 4 && !replay.IsDone(); ++poll)
        sdl.PollInput();
    EXPECT_TRUE(replay.IsDone());
    // The exact count shows that a refused event is neither lost nor pushed twice.
    EXPECT_EQ(recorded, kEvents);
}

namespace
{
// The dummy driver's display has one mode of 1024 x 768: the options offer it.
TEST_F(SdlDesktopTest, TheDisplaysModesAreListedWithTheirSizes)
{
    // Needs only the Open in SetUp: the modes belong to the display, so no window is made.
    const std::vector<std::pair<int32_t, int32_t>> modes = sdl.GetDisplayModes();
    ASSERT_FALSE(modes.empty());
    EXPECT_NE(std::find(modes.begin(), modes.end(), std::make_pair(1024, 768)), modes.end());
    for (const auto& [width, height] : modes)
    {
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
    }
}
} // namespace
