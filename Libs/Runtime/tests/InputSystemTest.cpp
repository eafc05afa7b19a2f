/*
 * Sends key and mouse input through device objects and checks what reaches the listeners
 * registered with the one shared InputSystem. The devices are never handed that system; they find
 * it themselves, so a listener added through InputSystem::Get() hears any device a test creates.
 * The last tests replace the device side with a driver that counts its calls and run Update
 * against a fake clock to pin down when polling happens. Since the system is shared, settings and
 * drivers left on it would carry into later tests.
 */
#include "Libs/Runtime/InputSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"

namespace
{
// Stores copies of the events, so they can be read after the dispatch is over. Each device has two
// callbacks with separate lists, which lets a test tell which registration was called.
struct cRecorder
{
    void OnKey(cKeyEvent* event) { keys.push_back(*event); }
    void OnOtherKey(cKeyEvent* event) { others.push_back(*event); }
    void OnMouse(cMouseEvent* event) { mice.push_back(*event); }
    void OnOtherMouse(cMouseEvent* event) { otherMice.push_back(*event); }

    std::vector<cKeyEvent> keys;
    std::vector<cKeyEvent> others;
    std::vector<cMouseEvent> mice;
    std::vector<cMouseEvent> otherMice;
};

// The counters belong to the test and are held by reference, so they can still be read after the
// input system has let go of the driver. The result given for Init decides whether SetDriver
// accepts it.
class cCountingDriver final : public cInputDriver
{
  public:
    cCountingDriver(bool initResult, int32_t& polls, int32_t& resyncs)
        : m_InitResult(initResult), m_Polls(polls), m_Resyncs(resyncs)
    {
    }
    bool Init() override { return m_InitResult; }
    void Poll() override { ++m_Polls; }
    void Resync() override { ++m_Resyncs; }

  private:
    bool m_InitResult;
    int32_t& m_Polls;
    int32_t& m_Resyncs;
};

TEST(InputSystem, ModifierPairsHoldTheCombinedCodeWhileEitherKeyIsHeld)
{
    struct Case
    {
        int32_t left;
        int32_t right;
        int32_t combined;
    };
    const Case kCases[] = {
        {kKeyLeftShift, kKeyRightShift, kKeyShift},
        {kKeyLeftCtrl, kKeyRightCtrl, kKeyCtrl},
        {kKeyLeftAlt, kKeyRightAlt, kKeyAlt},
    };
    for (const Case& c : kCases)
    {
        cKeyboardDevice keyboard;
        keyboard.KeyDown(c.left);
        keyboard.KeyDown(c.right);
        // The right key is still down here, so the combined code must stay set although the left
        // one has gone up. Only the release of the second key clears it.
        keyboard.KeyUp(c.left);
        EXPECT_TRUE(keyboard.IsKeyDown(c.combined)) << c.combined;
        EXPECT_TRUE(keyboard.IsKeyUp(c.left));
        keyboard.KeyUp(c.right);
        EXPECT_FALSE(keyboard.IsKeyDown(c.combined)) << c.combined;
    }
}

TEST(InputSystem, KeyEventsReachTheListOfTheirKindAndRepeatsDispatchAgain)
{
    cRecorder recorder;
    InputSystem* input = InputSystem::Get();
    input->AddKeyListener(kKeyEventDown, &recorder, &cRecorder::OnKey);
    input->AddKeyListener(kKeyEventUp, &recorder, &cRecorder::OnKey);
    input->AddKeyListener(kKeyEventCharacter, &recorder, &cRecorder::OnOtherKey);
    // Kind 7 has no list of its own; the single entry in others below comes from the character
    // registration.
    input->AddKeyListener(7, &recorder, &cRecorder::OnOtherKey);

    cKeyboardDevice keyboard;
    keyboard.KeyDown(kKeySpace);
    keyboard.KeyDown(kKeySpace);
    keyboard.KeyUp(kKeySpace);
    keyboard.Character('a');
    // Two key-downs and one key-up: the repeat is passed on here, whereas cInputState swallows it.
    ASSERT_EQ(recorder.keys.size(), 3u);
    EXPECT_EQ(recorder.keys[1].kind, kKeyEventDown);
    EXPECT_EQ(recorder.keys[2].kind, kKeyEventUp);
    EXPECT_EQ(recorder.keys[2].code, kKeySpace);
    ASSERT_EQ(recorder.others.size(), 1u);
    EXPECT_EQ(recorder.others[0].code, 'a');
    EXPECT_FALSE(keyboard.IsKeyDown(kKeySpace));
    EXPECT_EQ(input->GetLastDeviceKind(), kInputKeyboard);

    // Codes without a key byte neither change state nor reach listeners.
    for (int32_t code : {-1, kKeyStateCount, 100000})
    {
        keyboard.KeyDown(code);
        keyboard.KeyUp(code);
        EXPECT_FALSE(keyboard.IsKeyDown(code));
    }
    EXPECT_EQ(recorder.keys.size(), 3u);
}

TEST(InputSystem, RemovingListenersTakesEveryMatchingRecord)
{
    cRecorder a;
    cRecorder b;
    InputSystem* input = InputSystem::Get();
    input->AddKeyListener(kKeyEventDown, &a, &cRecorder::OnKey);
    input->AddKeyListener(kKeyEventDown, &b, &cRecorder::OnKey);
    input->AddKeyListener(kKeyEventDown, &a, &cRecorder::OnKey);
    input->AddKeyListener(kKeyEventUp, &a, &cRecorder::OnKey);
    // Takes both of a's key-down records and its key-up record in one call, and leaves b's record
    // between them working.
    input->RemoveKeyListeners(&a);
    cKeyboardDevice keyboard;
    keyboard.KeyDown(kKeyA);
    keyboard.KeyUp(kKeyA);
    EXPECT_TRUE(a.keys.empty());
    // b listened for key-downs only, so the key-up adds nothing.
    EXPECT_EQ(b.keys.size(), 1u);

    input->AddListener(&a, &cRecorder::OnMouse);
    input->AddListener(&a, &cRecorder::OnOtherMouse);
    input->AddListener(&a, &cRecorder::OnMouse);
    // Matches object and callback together: both OnMouse records go, while OnOtherMouse of the
    // same object stays.
    input->RemoveListenerCallback(&a, &cRecorder::OnMouse);
    cMouseDevice mouse;
    mouse.Button(kMouseLeftDown);
    EXPECT_TRUE(a.mice.empty());
    EXPECT_EQ(a.otherMice.size(), 1u);
    // Matches the object alone, whatever the callback, so the button-up below reaches nobody in a.
    input->RemoveListener(&a);
    mouse.Button(kMouseLeftUp);
    EXPECT_EQ(a.otherMice.size(), 1u);
}

TEST(InputSystem, AListenerAddedDuringADispatchIsCalledByIt)
{
    struct cAdder
    {
        void OnMouse(cMouseEvent*)
        {
            ++calls;
            // Adds the late listener once only; without the check every later event would add it
            // again.
            if (calls == 1)
                InputSystem::Get()->AddListener(&late, &cRecorder::OnMouse);
        }
        int32_t calls = 0;
        cRecorder late;
    } adder;
    InputSystem::Get()->AddListener(&adder, &cAdder::OnMouse);
    cMouseDevice mouse;
    mouse.Wheel(-120, 0);
    // The list grows while it is being walked, and the new entry still gets the current event. A
    // dispatch that fixed its end before the loop would leave this list empty.
    ASSERT_EQ(adder.late.mice.size(), 1u);
    EXPECT_EQ(adder.late.mice[0].type, kMouseWheel);
    EXPECT_EQ(adder.late.mice[0].wheelDelta, -120);
}

TEST(InputSystem, MouseMovesEdgesAndButtons)
{
    cRecorder recorder;
    InputSystem::Get()->AddListener(&recorder, &cRecorder::OnMouse);
    cMouseDevice mouse;
    // Nothing changed on a new record.
    mouse.Move(0, 0);
    mouse.SetEdge(0, 0);
    EXPECT_TRUE(recorder.mice.empty());

    mouse.SetScale(1.5f, 0.5f);
    mouse.Move(-3, 5);
    ASSERT_EQ(recorder.mice.size(), 1u);
    EXPECT_EQ(recorder.mice[0].type, kMouseMove);
    EXPECT_EQ(recorder.mice[0].screenX, -4); // -4.5 truncated toward zero
    // 5 * 0.5 = 2.5, truncated to 2.
    EXPECT_EQ(recorder.mice[0].screenY, 2);
    EXPECT_FLOAT_EQ(mouse.GetDeltaX(), -3.0f);
    EXPECT_EQ(InputSystem::Get()->GetLastDeviceKind(), kInputMouse);

    mouse.Move(-3, 5);
    EXPECT_EQ(recorder.mice.size(), 1u);
    // A move to the same position sends no event but does set the delta to zero, unlike
    // cInputState, which keeps the previous one.
    EXPECT_EQ(mouse.GetDeltaX(), 0.0f);
    EXPECT_EQ(mouse.GetDeltaY(), 0.0f);
    EXPECT_FLOAT_EQ(mouse.GetLastX(), -3.0f);

    mouse.SetEdge(1, -1);
    mouse.SetEdge(1, -1);
    // One move and one edge event; the repeated edge is dropped.
    EXPECT_EQ(recorder.mice.size(), 2u);
    EXPECT_EQ(recorder.mice[1].type, kMouseEdge);

    struct Case
    {
        int32_t type;
        bool left, middle, right;
    };
    // The rows run in order on one mouse, so each gives the buttons held after all the rows up to
    // it. Moving a row changes what the later ones should expect. The double click comes while
    // left is already down and leaves it down, and the move at the end touches no button.
    const Case kCases[] = {
        {kMouseLeftDown, true, false, false},  {kMouseMiddleDown, true, true, false},
        {kMouseRightDown, true, true, true},   {kMouseLeftDoubleClick, true, true, true},
        {kMouseLeftUp, false, true, true},     {kMouseRightUp, false, true, false},
        {kMouseMiddleUp, false, false, false}, {kMouseMove, false, false, false},
    };
    for (const Case& c : kCases)
    {
        mouse.Button(c.type);
        EXPECT_EQ(mouse.LeftButton(), c.left) << c.type;
        EXPECT_EQ(mouse.MiddleButton(), c.middle) << c.type;
        EXPECT_EQ(mouse.RightButton(), c.right) << c.type;
    }
    // Types 9 and above are not button events.
    EXPECT_EQ(recorder.mice.size(), 2u + 7u);
}

// The time system a second into a fake clock, and the input system started on a driver that counts.
InputSystem* StartCountingInput(Platform::FakeClock& clock, int32_t& polls, int32_t& resyncs)
{
    clock.tickStepPerRead = 11;
    TimeSystem::Get()->Init();
    clock.AdvanceMs(1000);
    InputSystem* input = InputSystem::Get();
    // Init has to come before SetDriver, because it puts a null driver in place and would throw
    // out the counting one.
    input->Init();
    EXPECT_TRUE(input->SetDriver(new cCountingDriver(true, polls, resyncs)));
    return input;
}

TEST(InputSystem, PollsTheDriverAtMostEveryPollInterval)
{
    Platform::FakeClock clock;
    int32_t polls = 0;
    int32_t resyncs = 0;
    InputSystem* input = StartCountingInput(clock, polls, resyncs);
    input->Update();
    clock.AdvanceMs(30);
    input->Update();
    // The first Update polls at once; the second comes 30 ms later and is too early. The next 20
    // ms bring the gap to 50 ms, which is enough for another poll.
    EXPECT_EQ(polls, 1);
    clock.AdvanceMs(20);
    input->Update();
    EXPECT_EQ(polls, 2);

    // A driver that fails to start is not used; the caller keeps it.
    int32_t otherPolls = 0;
    cCountingDriver failing(false, otherPolls, resyncs);
    EXPECT_FALSE(input->SetDriver(&failing));
    clock.AdvanceMs(50);
    input->Update();
    // The refused driver has not displaced the counting one, which takes this poll as well.
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(otherPolls, 0);

    // Starting again resynchronises the driver and then installs a null one.
    input->Init();
    EXPECT_EQ(resyncs, 1);
    clock.AdvanceMs(50);
    input->Update();
    // 50 ms have passed again, so a poll was due, but the counting driver is no longer installed.
    EXPECT_EQ(polls, 3);
    input->Shutdown();
    EXPECT_EQ(input->GetDriver(), nullptr);
}

// A run of set frames polls at every step however little time passed, and a new start keeps that.
TEST(InputSystem, PollsAtEveryStepWhenAskedThroughANewStart)
{
    Platform::FakeClock clock;
    int32_t polls = 0;
    int32_t resyncs = 0;
    // Set before StartCountingInput, whose call to Init must not reset it.
    InputSystem::Get()->SetPollEveryStep(true);
    InputSystem* input = StartCountingInput(clock, polls, resyncs);
    for (int32_t step = 0; step < 3; ++step)
        input->Update();
    EXPECT_EQ(polls, 3);
    // Also puts the shared system back to polling by the clock for whatever test runs next.
    input->SetPollEveryStep(false);
    input->Update();
    EXPECT_EQ(polls, 3) << "by the clock again: no time has passed";
    input->Shutdown();
}
} // namespace
