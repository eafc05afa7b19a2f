/*
 * Drives the in-memory input service from both sides: through the InputDevice interface as a
 * driver would, and through the feeding methods that change keys, motion and lost input. Each test
 * builds its own HeadlessInput, which is what makes OpenInputService answer, and the device
 * pointers are valid only while that object lives.
 */
#include "Platform/Input/HeadlessInput.h"

#include <gtest/gtest.h>

namespace
{
using namespace Platform;

// Reaches the keyboard through the installed service, so a HeadlessInput must already exist.
// Format and buffer size come before Acquire because both are refused once the device is acquired.
InputDevice& OpenKeyboard(HeadlessInput& input, uint32_t bufferSize)
{
    InputDevice* keyboard = OpenInputService()->CreateSystemKeyboard();
    EXPECT_EQ(keyboard->SetDataFormat(InputDataFormat::Keyboard), InputResult::Ok);
    EXPECT_EQ(keyboard->SetBufferSize(bufferSize), InputResult::Ok);
    EXPECT_EQ(keyboard->Acquire(), InputResult::Ok);
    return *keyboard;
}

TEST(HeadlessInput, IsTheServiceOnlyWhileItLives)
{
    // Relies on no other service being installed when the test starts.
    EXPECT_EQ(OpenInputService(), nullptr);
    {
        HeadlessInput input;
        EXPECT_EQ(OpenInputService(), &input);
        EXPECT_TRUE(input.IsOpen());
    }
    EXPECT_EQ(OpenInputService(), nullptr);
}

TEST(HeadlessInput, BuffersKeyChangesAndReportsOverflowOnce)
{
    HeadlessInput input;
    InputDevice& keyboard = OpenKeyboard(input, 2);
    // The buffer holds two records, so keys 1 and 2 are queued and key 3 sets the overflow flag.
    for (uint8_t key : {1, 2, 3})
        input.Keyboard().SetKey(key, true);
    input.Keyboard().SetKey(3, true); // no change, no record

    KeyRecord records[4];
    uint32_t count = 4;
    EXPECT_EQ(keyboard.GetBufferedKeys(records, count), InputResult::BufferOverflow);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(records[0].offset, 1u);
    EXPECT_EQ(records[1].data, kInputPressed);
    // count is both input and output: the first read lowered it to 2, so the capacity has to be
    // set again.
    count = 4;
    EXPECT_EQ(keyboard.GetBufferedKeys(records, count), InputResult::Ok);
    EXPECT_EQ(count, 0u);

    uint8_t keys[kKeyboardKeyCount];
    EXPECT_EQ(keyboard.GetKeyboardState(keys), InputResult::Ok);
    // Key 3 lost its record to the overflow, but the immediate state still shows it as held.
    EXPECT_EQ(keys[3], kInputPressed);
}

TEST(HeadlessInput, LostInputAnswersUntilAcquiredAgain)
{
    HeadlessInput input;
    InputDevice& keyboard = OpenKeyboard(input, 8);
    input.Keyboard().SetKey(5, true);
    // Two scripted failures make the next two Acquire calls answer InputLost before the third one
    // succeeds.
    input.Keyboard().LoseInput(2);
    EXPECT_EQ(input.Keyboard().GetBufferedCount(), 0u);
    uint8_t keys[kKeyboardKeyCount];
    EXPECT_EQ(keyboard.GetKeyboardState(keys), InputResult::InputLost);
    EXPECT_EQ(keyboard.Acquire(), InputResult::InputLost);
    EXPECT_EQ(keyboard.Acquire(), InputResult::InputLost);
    EXPECT_EQ(keyboard.Acquire(), InputResult::Ok);
    EXPECT_EQ(keyboard.GetKeyboardState(keys), InputResult::Ok);
    EXPECT_EQ(keyboard.Unacquire(), InputResult::Ok);
    // The loss was cleared by the successful Acquire, so a plain Unacquire now gives NotAcquired.
    EXPECT_EQ(keyboard.GetKeyboardState(keys), InputResult::NotAcquired);
    // Formats are set while unacquired only, and a device reads only in its own format.
    EXPECT_EQ(keyboard.Acquire(), InputResult::Ok);
    EXPECT_EQ(keyboard.SetDataFormat(InputDataFormat::MouseRelative), InputResult::Failed);
    MouseState mouse;
    // The wrong format is tested before anything else, so this fails although the device is
    // acquired.
    EXPECT_EQ(keyboard.GetMouseState(mouse), InputResult::Failed);
}

TEST(HeadlessInput, MouseMotionIsReportedOnceAndObjectsHaveRanges)
{
    HeadlessInput input;
    InputDevice* mouse = OpenInputService()->CreateSystemMouse();
    ASSERT_EQ(mouse->SetDataFormat(InputDataFormat::MouseRelative), InputResult::Ok);
    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    input.Mouse().MoveMouse(3, -2, 120);
    MouseState state;
    ASSERT_EQ(mouse->GetMouseState(state), InputResult::Ok);
    EXPECT_EQ(state.y, -2);
    // No motion was fed since the last read, so the axes have gone back to zero.
    ASSERT_EQ(mouse->GetMouseState(state), InputResult::Ok);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.wheel, 0);

    // Object ids follow this order: 0 is the axis with range -5 to 5, and 1 is the button, which
    // has no range.
    input.AttachController({{InputObjectType::XAxis, true, -5, 5}, {InputObjectType::Button}});
    InputDevice* controller = input.CreateController(1);
    ASSERT_NE(controller, nullptr);
    // One controller is attached and numbering starts at 1, so 2 is past the end and 0 is never
    // valid.
    EXPECT_EQ(input.CreateController(2), nullptr);
    EXPECT_EQ(input.CreateController(0), nullptr);
    int32_t minimum = 0;
    int32_t maximum = 0;
    EXPECT_EQ(controller->GetObjectRange(0, minimum, maximum), InputResult::Ok);
    EXPECT_EQ(maximum, 5);
    EXPECT_EQ(controller->GetObjectRange(1, minimum, maximum), InputResult::Failed);
    EXPECT_EQ(controller->GetObjectRange(99, minimum, maximum), InputResult::Failed);
}
} // namespace
