/*
 * Drives cDirectInputDriver through the InputSystem singleton, with headless devices and a
 * headless window host in place of real ones. A test changes the state of a device or calls the
 * window message translator directly, lets the driver Poll or the system Resync, and then looks at
 * the events that reached the cEvents listeners and at the device objects InputSystem holds. The
 * driver has to be started before the first Poll and shut down while the headless objects still
 * exist.
 */
#include "Libs/Runtime/DirectInputDriver.h"

#include <gtest/gtest.h>

#include <vector>

#include "Libs/Runtime/tests/InputHostTestSupport.h"
#include "Platform/Input/HeadlessInput.h"
#include "Platform/Input/InputWindowHost.h"

namespace
{
using Platform::HeadlessObject;
using Platform::InputObjectType;
using Platform::MouseButton;
using InputTest::cTestHost;

// Keeps a copy of each event it is handed, in order of arrival, so a test can still compare
// earlier events after the devices have moved on.
struct cEvents
{
    void OnKey(cKeyEvent* event) { keys.push_back(*event); }
    void OnMouse(cMouseEvent* event) { mice.push_back(*event); }
    void OnController(cControllerEvent* event) { controllers.push_back(*event); }
    std::vector<cKeyEvent> keys;
    std::vector<cMouseEvent> mice;
    std::vector<cControllerEvent> controllers;
};

// Sets up the headless service, window and host, and hooks the recorder to the input system before
// a driver exists. Starting the driver is left to the test, so that it can first arrange held
// keys, attached controllers or failures that matter during Init.
class DirectInputDriverTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The window's corner at (100, 50) is what turns screen positions into window positions: a
        // cursor at (130, 90) is (30, 40) inside. The client area of 800 by 600 decides which
        // presses count as inside.
        windows.windowRect = {100, 50, 900, 650};
        windows.clientRect = {0, 0, 800, 600};
        InputSystem* input = InputSystem::Get();
        input->AddKeyListener(kKeyEventDown, &events, &cEvents::OnKey);
        input->AddKeyListener(kKeyEventUp, &events, &cEvents::OnKey);
        input->AddListener(&events, &cEvents::OnMouse);
        input->AddControllerListener(&events, &cEvents::OnController);
    }
    // The driver's devices live in the headless service: it goes before they do.
    void TearDown() override { InputSystem::Get()->Shutdown(); }

    // Hands a new driver to InputSystem, which runs its Init. The test does not delete it:
    // InputSystem::Shutdown ends its life, at the latest in TearDown. The returned pointer must
    // not be used after that.
    cDirectInputDriver* Start()
    {
        auto* driver = new cDirectInputDriver;
        EXPECT_TRUE(InputSystem::Get()->SetDriver(driver));
        return driver;
    }
    void Poll() { InputSystem::Get()->GetDriver()->Poll(); }
    cKeyboardDevice& Keyboard() { return *InputSystem::Get()->GetKeyboard(); }

    // These outlive the driver because TearDown runs before the members of the fixture are
    // destroyed.
    Platform::HeadlessInput devices;
    Platform::HeadlessWindowHost windows;
    cTestHost host;
    cEvents events;
};

TEST_F(DirectInputDriverTest, InitOpensTheDevicesOnTheMainWindow)
{
    devices.Keyboard().SetKey(0x1E, true); // held before start: reported by the first resync
    cDirectInputDriver* driver = Start();

    Platform::HeadlessInputDevice& keyboard = devices.Keyboard();
    EXPECT_TRUE(keyboard.IsAcquired());
    EXPECT_EQ(keyboard.GetDataFormat(), Platform::InputDataFormat::Keyboard);
    EXPECT_EQ(keyboard.GetCooperation(), Platform::InputCooperation::NonExclusiveForeground);
    EXPECT_EQ(keyboard.GetCooperativeWindow(), host.mainWindow);
    EXPECT_EQ(keyboard.GetBufferSize(), 32u);
    EXPECT_TRUE(devices.Mouse().IsAcquired());
    EXPECT_EQ(devices.Mouse().GetDataFormat(), Platform::InputDataFormat::MouseRelative);
    EXPECT_TRUE(Keyboard().IsKeyDown(kKeyA));

    // The driver makes one child window under the main window for its translator, and enters that
    // translator in the host's list so the render window's messages can reach it.
    ASSERT_EQ(windows.children.size(), 1u);
    EXPECT_EQ(windows.children[0].name, "MFCInputTranslator");
    EXPECT_EQ(windows.children[0].parent, host.mainWindow);
    ASSERT_EQ(host.translators.GetCount(), 1);
    EXPECT_EQ(host.translators[0], &driver->Translator());

    // A second Init on a running driver is refused and must not enter the translator twice, or
    // each message would be handled twice.
    EXPECT_FALSE(driver->Init()); // open already
    EXPECT_EQ(host.translators.GetCount(), 1);

    InputSystem::Get()->Shutdown();
    EXPECT_FALSE(keyboard.IsOpen());
    EXPECT_FALSE(devices.IsOpen());
    EXPECT_EQ(host.translators.GetCount(), 0);
    EXPECT_TRUE(windows.children.empty());
}

TEST_F(DirectInputDriverTest, InitFailsWithoutAServiceOrAKeyboard)
{
    devices.failOpen = true;
    // A driver on the stack works here because a failed SetDriver does not keep it: GetDriver is
    // null afterwards, so the later Shutdown has nothing to release.
    cDirectInputDriver first;
    EXPECT_FALSE(InputSystem::Get()->SetDriver(&first));

    devices.failOpen = false;
    // The service opens this time and the keyboard does not. Init then has to undo what it did, so
    // the service is closed again and the mouse is not left open.
    devices.Keyboard().failOpen = true;
    cDirectInputDriver second;
    EXPECT_FALSE(InputSystem::Get()->SetDriver(&second));
    EXPECT_FALSE(devices.IsOpen());
    EXPECT_FALSE(devices.Mouse().IsOpen());
    EXPECT_EQ(InputSystem::Get()->GetDriver(), nullptr);
    // The translator still reaches the mouse record made before the failure.
    second.Translator().OnWheel(120);
    ASSERT_EQ(events.mice.size(), 1u);
    EXPECT_EQ(events.mice[0].wheelDelta, 120);
}

TEST_F(DirectInputDriverTest, DeviceKeyCodesBecomeProgramKeyCodes)
{
    struct Case
    {
        uint8_t deviceKey;
        int32_t keyCode;
    };
    // Device codes without a program key of their own, such as the four in the last row, translate
    // to 0 instead of failing.
    const Case kCases[] = {
        {0x01, kKeyEscape}, {0x0B, kKey0},        {0x1A, kKeyLeftBracket}, {0x9D, kKeyRightCtrl},
        {0xD4, 22},         {0xC5, kKeyPause},    {0x19, 49},              {0x26, 58},
        {0x32, 69},         {0x1C, kKeyReturn},   {0x44, 86},              {0x66, 91},
        {0x49, 96},         {0x53, 106},          {0x8D, 114},             {0xB5, kKeyNumPadDivide},
        {0x9C, 0},          {0xB7, 0},            {0xDB, 0},               {0xFF, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(cDirectInputDriver::TranslateKey(c.deviceKey), c.keyCode) << int(c.deviceKey);

    Start();
    devices.Keyboard().SetKey(0xDB, true); // a Windows key: no code of its own
    Poll();
    // The press is not thrown away: it is recorded under kKeyNone, so keys without a code share
    // that one entry.
    EXPECT_TRUE(Keyboard().IsKeyDown(kKeyNone));
}

TEST_F(DirectInputDriverTest, KeyChangesBetweenPollsArriveInOrder)
{
    Start();
    // Space goes down and up again before the driver looks. Comparing key states at the Poll would
    // miss it, since the key is up both times; only the buffered changes show the press, and in
    // its right place before Shift.
    devices.Keyboard().SetKey(0x39, true);
    devices.Keyboard().SetKey(0x39, false);
    devices.Keyboard().SetKey(0x2A, true);
    Poll();
    ASSERT_EQ(events.keys.size(), 3u);
    EXPECT_EQ(events.keys[0].kind, kKeyEventDown);
    EXPECT_EQ(events.keys[0].code, kKeySpace);
    EXPECT_EQ(events.keys[1].kind, kKeyEventUp);
    EXPECT_EQ(events.keys[1].code, kKeySpace);
    EXPECT_TRUE(Keyboard().IsKeyDown(kKeyShift));
}

TEST_F(DirectInputDriverTest, ABufferOverflowResynchronisesFromTheFullState)
{
    Start();
    // 40 changes: 32 are buffered, the rest dropped; the end state is Q held, W released.
    for (int32_t i = 0; i < 19; ++i)
    {
        devices.Keyboard().SetKey(0x10, true);
        devices.Keyboard().SetKey(0x10, false);
    }
    // The loop alone makes 38 changes, more than the 32 the buffer holds, so what happens from
    // here on can be learnt only from the full state.
    devices.Keyboard().SetKey(0x11, true);
    devices.Keyboard().SetKey(0x11, false);
    devices.Keyboard().SetKey(0x10, true);
    Poll();
    EXPECT_TRUE(Keyboard().IsKeyDown(kKeyQ));
    EXPECT_FALSE(Keyboard().IsKeyDown(kKeyQ + 1));
    // Replaying the buffer would report a long row of Q presses and releases. Comparing the full
    // state with the last known one, where no key was down, leaves a single event for Q.
    ASSERT_EQ(events.keys.size(), 1u); // only the difference to the known state
    // The buffer has to be empty afterwards, or the next Poll would apply old changes on top of
    // the newer state.
    EXPECT_EQ(devices.Keyboard().GetBufferedCount(), 0u);
}

TEST_F(DirectInputDriverTest, LostInputIsAcquiredAgainWithoutHanging)
{
    Start();
    // A loss of 3 is overcome within a single Poll, which ends with the keyboard acquired again.
    devices.Keyboard().LoseInput(3);
    devices.Keyboard().SetKey(0x39, true);
    Poll(); // the read fails and the keyboard is acquired again
    EXPECT_TRUE(devices.Keyboard().IsAcquired());
    // The Poll that wins the keyboard back does not report keys pressed during the loss. A Resync,
    // which reads the full state, is needed to learn that Space is down.
    EXPECT_FALSE(Keyboard().IsKeyDown(kKeySpace));
    InputSystem::Get()->Resync();
    EXPECT_TRUE(Keyboard().IsKeyDown(kKeySpace));

    // A loss this long cannot be waited out by trying again, so Poll and Resync have to give up
    // after a limited number of attempts and return.
    devices.Keyboard().LoseInput(1 << 30);
    devices.Mouse().LoseInput(1 << 30);
    Poll();
    InputSystem::Get()->Resync();
    EXPECT_FALSE(devices.Keyboard().IsAcquired());
    // When the state cannot be read, the last known one stays: Space is still down and is not
    // released by the failure.
    EXPECT_TRUE(Keyboard().IsKeyDown(kKeySpace));
}

TEST_F(DirectInputDriverTest, PollFeedsCursorAndRawMotionUnlessSuspended)
{
    Start();
    windows.cursor = {130, 90};
    devices.Mouse().MoveMouse(4, 7);
    // Suspended returns a reference, so it is set by assignment. While it is true a Poll sends no
    // mouse event, but it does not use up the motion either: the 4 and 7 from above arrive with
    // the first Poll after it is cleared.
    InputSystem::Get()->Suspended() = true;
    Poll();
    EXPECT_TRUE(events.mice.empty());
    InputSystem::Get()->Suspended() = false;
    Poll();
    ASSERT_EQ(events.mice.size(), 1u);
    EXPECT_EQ(events.mice[0].type, kMouseMove);
    // The position is the cursor less the window's corner: 130 - 100 = 30 and 90 - 50 = 40.
    EXPECT_FLOAT_EQ(InputSystem::Get()->GetMouse()->GetLastX(), 30.0f);
    EXPECT_FLOAT_EQ(InputSystem::Get()->GetMouse()->GetLastY(), 40.0f);
    EXPECT_EQ(events.mice[0].rawX, 4);
    // Raw vertical motion changes its sign on the way: 7 from the device arrives as -7. The
    // horizontal motion keeps its sign.
    EXPECT_EQ(events.mice[0].rawY, -7);
}

TEST_F(DirectInputDriverTest, ResyncReleasesMouseButtonsReleasedElsewhere)
{
    cDirectInputDriver* driver = Start();
    // This is the state the window host reports for the real buttons. The right one is held and
    // the left one is not, although the translator is told next that both went down, as if the
    // left release had gone to another window.
    windows.buttonsDown[int(MouseButton::Right)] = true;
    driver->Translator().OnButtonDown(MouseButton::Left, 10, 10);
    driver->Translator().OnButtonDown(MouseButton::Right, 10, 10);
    cMouseDevice& mouse = *InputSystem::Get()->GetMouse();
    ASSERT_TRUE(mouse.LeftButton());
    // Resync compares the buttons believed held with those the host reports. The left one differs,
    // so it is released with an ordinary kMouseLeftUp event and listeners need no special case;
    // the right one agrees and stays down.
    InputSystem::Get()->Resync();
    EXPECT_FALSE(mouse.LeftButton());
    EXPECT_TRUE(mouse.RightButton());
    EXPECT_EQ(events.mice.back().type, kMouseLeftUp);
}

TEST_F(DirectInputDriverTest, TranslatorHandlesButtonsWheelAndSize)
{
    cDirectInputDriver* driver = Start();
    MFCInputTranslator& translator = driver->Translator();
    // The client area is 800 wide, so x runs from 0 to 799 and 800 is just outside. The press at
    // (799, 599) further down is the last point inside.
    translator.OnButtonDown(MouseButton::Middle, 800, 10); // outside the client area
    translator.OnButtonUp(MouseButton::Middle);            // not captured
    EXPECT_TRUE(events.mice.empty());

    translator.OnButtonDown(MouseButton::Middle, 799, 599);
    EXPECT_TRUE(translator.IsCaptured(MouseButton::Middle));
    // A press inside captures the mouse for the render window, so that the release arrives even
    // when the cursor has left it. The release gives the capture back.
    EXPECT_EQ(windows.captureWindow, host.renderWindow);
    translator.OnButtonUp(MouseButton::Middle);
    EXPECT_EQ(windows.captureWindow, 0u);
    translator.OnDoubleClick(MouseButton::Right);
    EXPECT_TRUE(translator.OnWheel(int16_t(-120)));
    std::vector<int32_t> types;
    for (const cMouseEvent& event : events.mice)
        types.push_back(event.type);
    EXPECT_EQ(types, (std::vector<int32_t>{kMouseMiddleDown, kMouseMiddleUp, kMouseRightDoubleClick, kMouseWheel}));
    EXPECT_EQ(events.mice.back().wheelDelta, -120);
    EXPECT_TRUE(translator.OnKey());

    translator.OnSize(0, 384); // ignored
    // This size gives a scale of 2 on both axes, so a cursor 10 in from the window's corner is
    // reported at 20.
    translator.OnSize(512, 384);
    windows.cursor = {100 + 10, 50 + 10};
    translator.FeedCursor();
    EXPECT_EQ(events.mice.back().screenX, 20);
    EXPECT_EQ(events.mice.back().screenY, 20);
}

// The render window's messages as a person makes them: a press outside and the release inside, a drag
// out of the window, double clicks, and the size of a minimised window.
TEST_F(DirectInputDriverTest, TranslatorJudgesPressesByTheRenderWindowAndKeepsItsCapture)
{
    struct Step
    {
        char kind; // 'd' down, 'u' up, 'c' double click, 's' size
        MouseButton button;
        int32_t x;
        int32_t y;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<int32_t> events;
        // The capture window right after the first step: the render window if that step was a
        // press inside, otherwise 0.
        uintptr_t captureAfterFirst;
    };
    const uintptr_t view = host.renderWindow;
    // Whether a release counts depends on the capture its press took, not on where the release
    // happens. In the first row the press at x = 800 takes no capture, so the release inside is
    // dropped; in the second the release far outside is reported. A double click neither takes nor
    // ends a capture, so in the last row the held left button still gets its release event.
    const Case cases[] = {
        {"a press outside, the release inside: nothing",
         {{'d', MouseButton::Left, 800, 10}, {'u', MouseButton::Left, 10, 10}},
         {},
         0},
        {"a press inside dragged out: the release still counts",
         {{'d', MouseButton::Right, 10, 599}, {'u', MouseButton::Right, 2000, -40}},
         {kMouseRightDown, kMouseRightUp},
         view},
        {"double clicks without the inside test or the capture",
         {{'c', MouseButton::Left, 5000, 5000}, {'c', MouseButton::Middle, 0, 0}, {'c', MouseButton::Right, -1, -1}},
         {kMouseLeftDoubleClick, kMouseMiddleDoubleClick, kMouseRightDoubleClick},
         0},
        {"a double click leaves a held button held",
         {{'d', MouseButton::Left, 0, 0}, {'c', MouseButton::Left, 0, 0}, {'u', MouseButton::Left, 0, 0}},
         {kMouseLeftDown, kMouseLeftDoubleClick, kMouseLeftUp},
         view},
    };
    cDirectInputDriver* driver = Start();
    MFCInputTranslator& translator = driver->Translator();
    for (const Case& c : cases)
    {
        // The recorder, the capture and the translator are shared by the rows. Each row has to
        // start without events and end without a held button, or it would spoil the next one.
        events.mice.clear();
        windows.captureWindow = 0;
        bool first = true;
        for (const Step& step : c.steps)
        {
            if (step.kind == 'd')
                translator.OnButtonDown(step.button, step.x, step.y);
            else if (step.kind == 'u')
                translator.OnButtonUp(step.button);
            else
                translator.OnDoubleClick(step.button);
            if (first)
            {
                EXPECT_EQ(windows.captureWindow, c.captureAfterFirst) << c.name;
            }
            first = false;
        }
        std::vector<int32_t> types;
        for (const cMouseEvent& event : events.mice)
            types.push_back(event.type);
        EXPECT_EQ(types, c.events) << c.name;
        EXPECT_EQ(windows.captureWindow, 0u) << c.name << ": no capture is left";
        // The translator's own flags are checked besides the host's capture, since a flag left set
        // would let a later release through without a press.
        for (MouseButton button : {MouseButton::Left, MouseButton::Middle, MouseButton::Right})
            EXPECT_FALSE(translator.IsCaptured(button)) << c.name;
    }

    // Minimised: a size of 0 either way keeps the scale the last real size gave.
    translator.OnSize(512, 384);
    translator.OnSize(0, 384);
    translator.OnSize(512, 0);
    windows.cursor = {100 + 10, 50 + 10};
    translator.FeedCursor();
    EXPECT_EQ(events.mice.back().screenX, 20);
    EXPECT_EQ(events.mice.back().screenY, 20);
}

TEST_F(DirectInputDriverTest, TranslatorJoinsOnlyARenderWindowButLeavesWithoutOne)
{
    host.renderWindow = 0;
    cDirectInputDriver* driver = Start();
    EXPECT_EQ(host.translators.GetCount(), 0) << "no render window to listen to";
    driver->Translator().OnButtonDown(MouseButton::Left, 10, 10);
    EXPECT_TRUE(events.mice.empty() || events.mice.back().type == kMouseMove);

    host.renderWindow = 0x78;
    // The render window came into being after Init, so Activate has to make up for the entry in
    // the host's list that Init could not make.
    driver->Activate();
    ASSERT_EQ(host.translators.GetCount(), 1);
    // The window goes (a new frame is being made) and the driver stops: the list must not keep it.
    host.renderWindow = 0;
    // Leaving the list must not depend on the render window, or the host would keep a pointer to a
    // translator that goes away with its driver.
    driver->Deactivate();
    EXPECT_EQ(host.translators.GetCount(), 0);
}

TEST_F(DirectInputDriverTest, ControllersAreOpenedUpToSixAndScaled)
{
    // The last two numbers are the lowest and highest value an axis reports. The third axis has an
    // empty range on purpose, and the rotation runs from -100 to 100.
    const std::vector<HeadlessObject> objects = {
        {InputObjectType::XAxis, true, 0, 1000},    {InputObjectType::YAxis, true, 0, 1000},
        {InputObjectType::ZAxis, true, 500, 500},   {InputObjectType::XRotation, true, -100, 100},
        {InputObjectType::Hat, true, 0, 36000},     {InputObjectType::Button},
        {InputObjectType::Button},
    };
    for (int32_t i = 0; i < 8; ++i)
        devices.AttachController(objects);
    // With one of eight failing, devices 0 and 2 to 6 make up the six. A failed device takes no
    // place and is closed again, so the program's index 5 belongs to device 6.
    devices.Controller(1).failDataFormat = true;

    cDirectInputDriver* driver = Start();
    EXPECT_EQ(driver->GetControllerCount(), 6);
    EXPECT_EQ(InputSystem::Get()->GetControllerCount(), 6);
    EXPECT_FALSE(devices.Controller(1).IsOpen());
    EXPECT_TRUE(devices.Controller(6).IsOpen());
    EXPECT_FALSE(devices.Controller(7).IsOpen()); // a seventh is not opened
    EXPECT_EQ(devices.Controller(0).GetCooperation(), Platform::InputCooperation::ExclusiveForeground);
    cJoystickDevice* joystick = InputSystem::Get()->GetController(0);
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(joystick->HasAxes());
    EXPECT_TRUE(joystick->HasRotation());
    EXPECT_TRUE(joystick->HasHat());
    EXPECT_EQ(joystick->ButtonCount(), 2);
    EXPECT_EQ(InputSystem::Get()->GetController(5)->GetIndex(), 5);
    EXPECT_EQ(InputSystem::Get()->GetController(6), nullptr);
    EXPECT_EQ(InputSystem::Get()->GetController(-1), nullptr);

    Platform::ControllerState state;
    // Axes are scaled to -16384 to 16384. 750 of 1000 is three quarters of the way, -16384 + 0.75
    // * 32768 = 8192. 250 would be -8192, and the inversion of Y makes it 8192 too.
    state.axes[0] = 750;
    state.axes[1] = 250;
    state.axes[2] = 7;
    // A value beyond the range is held at its end, so this one gives 16384 instead of a number
    // outside the scale.
    state.rotation[0] = 1000000; // outside its range
    state.hats[0] = 22500;       // down and left
    state.buttons[0] = Platform::kInputPressed;
    devices.Controller(0).SetControllerState(state);
    Poll();
    // One Poll sends an event for each of the six controllers, in index order, whether or not its
    // state changed.
    ASSERT_EQ(events.controllers.size(), 6u);
    const cControllerEvent& event = events.controllers[0];
    EXPECT_EQ(event.axes[0], 8192);
    EXPECT_EQ(event.axes[1], 8192); // Y inverted
    EXPECT_EQ(event.axes[2], 0);    // empty range
    EXPECT_EQ(event.rotation[0], 16384);
    EXPECT_EQ(event.buttons[0], 16384);
    EXPECT_EQ(event.buttons[1], 0);
    // Buttons 32 to 35 stand for the hat's left, right, up and down. 22500 presses left and down
    // together.
    EXPECT_EQ(event.buttons[32], 16384);
    EXPECT_EQ(event.buttons[33], 0);
    EXPECT_EQ(event.buttons[34], 0);
    EXPECT_EQ(event.buttons[35], 16384);
    EXPECT_EQ(InputSystem::Get()->GetLastDeviceKind(), kInputController);

    // Shutting the driver down closes keyboard, mouse and service; the controllers go with the driver itself.
    driver->Shutdown();
    EXPECT_FALSE(devices.Keyboard().IsOpen());
    EXPECT_FALSE(devices.Mouse().IsOpen());
    EXPECT_FALSE(devices.IsOpen());
    EXPECT_TRUE(devices.Controller(0).IsOpen());
    EXPECT_TRUE(devices.Controller(0).IsAcquired());
    InputSystem::Get()->Shutdown();
    EXPECT_FALSE(devices.Controller(0).IsOpen());
}

TEST_F(DirectInputDriverTest, HatSectorsPressTheirDirections)
{
    devices.AttachController({{InputObjectType::Hat, true, 0, 36000}});
    Start();
    struct Case
    {
        uint32_t hat;
        int32_t left, right, up, down; // buttons 32 to 35
    };
    // Each sector is 4500 wide, and the odd ones press two directions: 31500 / 4500 = 7 is left
    // and up. The two values whose low 16 bits are 0xFFFF count as centred and release all four,
    // although the row before left two pressed.
    const Case kCases[] = {
        {0, 0, 0, 1, 0},         {4500, 0, 1, 1, 0},      {9000, 0, 1, 0, 0},  {13500, 0, 1, 0, 1},
        {18000, 0, 0, 0, 1},     {22500, 1, 0, 0, 1},     {27000, 1, 0, 0, 0}, {31500, 1, 0, 1, 0},
        {0xFFFFFFFF, 0, 0, 0, 0}, {0x0000FFFF, 0, 0, 0, 0},
    };
    Platform::ControllerState state;
    for (const Case& c : kCases)
    {
        state.hats[0] = c.hat;
        devices.Controller(0).SetControllerState(state);
        Poll();
        const cControllerEvent& event = InputSystem::Get()->GetController(0)->Event();
        EXPECT_EQ(event.buttons[32], c.left * 16384) << c.hat;
        EXPECT_EQ(event.buttons[33], c.right * 16384) << c.hat;
        EXPECT_EQ(event.buttons[34], c.up * 16384) << c.hat;
        EXPECT_EQ(event.buttons[35], c.down * 16384) << c.hat;
    }
    // A sector above 7 changes nothing.
    state.hats[0] = 4500;
    devices.Controller(0).SetControllerState(state);
    Poll();
    // 36000 / 4500 = 8 is one sector too many, so the hat buttons keep what 4500 gave them.
    state.hats[0] = 36000;
    devices.Controller(0).SetControllerState(state);
    Poll();
    const cControllerEvent& event = InputSystem::Get()->GetController(0)->Event();
    EXPECT_EQ(event.buttons[33], 16384);
    // The earlier value stays as well. Had this Poll moved the current hat buttons into the
    // previous ones, 16384 would stand here.
    EXPECT_EQ(event.previousButtons[33], 0);
}

TEST_F(DirectInputDriverTest, AControllerWithManyButtonsKeepsItsHat)
{
    // Forty buttons are more than the 32 places before the hat's. They are all pressed below, so
    // one written past place 31 would show up as a hat direction.
    std::vector<HeadlessObject> objects(40, HeadlessObject{InputObjectType::Button});
    objects.push_back({InputObjectType::Hat, true, 0, 36000});
    devices.AttachController(objects);
    Start();
    Platform::ControllerState state;
    for (uint8_t& button : state.buttons)
        button = Platform::kInputPressed;
    devices.Controller(0).SetControllerState(state);
    Poll();
    const cControllerEvent& event = InputSystem::Get()->GetController(0)->Event();
    // The count still tells how many buttons the device has, not how many are reported.
    EXPECT_EQ(InputSystem::Get()->GetController(0)->ButtonCount(), 40);
    EXPECT_EQ(event.buttons[31], 16384);
    for (int32_t i = 32; i < 36; ++i)
        EXPECT_EQ(event.buttons[i], 0) << i; // the hat is centred
}
} // namespace
