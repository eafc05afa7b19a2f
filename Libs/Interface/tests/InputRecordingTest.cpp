/*
 * Checks that a recording hears input only between its start and its stop. The fixture installs
 * one input state as both feed and query, and each test builds its recording on the stack, so it
 * is destroyed before TearDown takes that state away again.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/InputRecording.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/InputState.h"
#include "Platform/System/Clock.h"

namespace
{
class InputRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
    }
    void TearDown() override
    {
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
        RunAtExitFunctions();
    }
    Platform::FakeClock m_Clock;
    cInputState m_Input;
};

TEST_F(InputRecordingTest, AFreshRecordingIsEmptyAndNotRegistered)
{
    cInputRecording recording;
    EXPECT_EQ(recording.GetValues().GetCount(), 0);
    EXPECT_FALSE(recording.GetRegistered());
    EXPECT_FALSE(recording.GetSecondFlag());
    EXPECT_STREQ(recording.GetDescriptor()->GetName().GetText(), "cInputRecording");
}

TEST_F(InputRecordingTest, StopWithdrawsTheListenersOnceOnly)
{
    cInputRecording recording;
    recording.Start();
    EXPECT_TRUE(recording.GetRegistered());
    m_Input.MouseMove(3, 4);
    m_Input.KeyDown(65);
    m_Input.KeyUp(65);
    m_Input.Character(65);
    // Four input calls must give at least five notifications. The exact number is kept, since the
    // check after Stop needs equality and not just a minimum.
    const int64_t heard = recording.GetNotificationCount();
    EXPECT_GE(heard, 5);
    recording.Stop();
    EXPECT_FALSE(recording.GetRegistered());
    m_Input.MouseMove(5, 6);
    m_Input.KeyDown(66);
    m_Input.KeyUp(66);
    m_Input.Character(66);
    EXPECT_EQ(recording.GetNotificationCount(), heard);
    // Stopping a recording that has already stopped must leave it unregistered.
    recording.Stop();
    EXPECT_FALSE(recording.GetRegistered());
    // A recording that goes while it records is stopped first: the input state calls nothing dead.
    {
        cInputRecording dying;
        dying.Start();
    }
    m_Input.MouseMove(7, 8);
}
} // namespace
