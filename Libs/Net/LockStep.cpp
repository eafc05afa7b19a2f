/*
 * Decides at each lock step whether the game may go on. TakeLockStep either returns an interval in
 * seconds, after carrying out a due frame and stepping the client, or returns 0. A held driver
 * stays held until CheckResume, called from outside, finds the frame or the end of the requested
 * pause. Callbacks run inside TakeLockStep may call Stop, which nulls m_Client, so the client is
 * tested again after them.
 */
#include "Libs/Net/LockStep.h"

#include "Libs/Net/NetworkMessage.h"
#include "Platform/System/Clock.h"

namespace Network
{
void cLockStepDriver::Start(cSessionClient* client)
{
    // Stop comes first so that a hold still in force is lifted in the scheduler; clearing m_Held
    // alone would leave the pause standing.
    Stop();
    m_Client = client;
    m_Held = false;
    m_PauseRequested = false;
    m_Steps = 0;
    m_Scheduler.BeginLockStep(this);
}

void cLockStepDriver::Stop()
{
    if (m_Client == nullptr)
        return;
    m_Scheduler.EndLockStep();
    if (m_Held)
        Lift();
    m_PauseRequested = false;
    m_Client = nullptr;
}

void cLockStepDriver::RequestPause()
{
    if (!m_Held)
        m_PauseRequested = true;
}

bool cLockStepDriver::IsWaitingForFrames() const
{
    return m_Client != nullptr && m_Client->IsGameStarted() && m_Held &&
           Platform::ReadTickMs() - m_HoldStart > kWaitingMs;
}

void cLockStepDriver::Hold()
{
    m_Held = true;
    ++m_Holds;
    m_Client->NotePause();
    m_Scheduler.Pause(kPauseMp);
    m_HoldStart = Platform::ReadTickMs();
}

void cLockStepDriver::Lift()
{
    m_Held = false;
    m_Scheduler.Resume(kPauseMp);
    m_HoldStart = 0;
}

void cLockStepDriver::CheckResume()
{
    if (m_Client == nullptr || !m_Held || !m_Client->IsGameStarted())
        return;
    if (!m_PauseRequested)
    {
        if (m_Client->IsFrameReady())
            Lift();
        return;
    }
    // The signed difference stays right when the tick wraps: with m_PauseEnd at 0xFFFFFFF0 and the
    // tick at 5 it is 21, so the pause is over.
    if (int32_t(Platform::ReadTickMs() - m_PauseEnd) > 0)
    {
        m_PauseRequested = false;
        Lift();
    }
}

float cLockStepDriver::TakeLockStep()
{
    if (m_Client == nullptr || m_Held)
        return 0.0f;
    if (m_PauseRequested)
    {
        Hold();
        // One step in milliseconds, 200 at a rate of 5. The request flag stays set, so CheckResume
        // waits for this time and not for a frame.
        m_PauseEnd = Platform::ReadTickMs() + uint32_t(1000 / m_Client->GetSendFreq());
        return 0.0f;
    }
    if (!m_Client->IsGameStarted())
        return 0.0f;
    if (m_Client->GetCounter() >= m_Client->GetMaxCounter())
    {
        if (!m_Client->IsFrameReady())
        {
            Hold();
            return 0.0f;
        }
        std::unique_ptr<cFrameRecord> frame = m_Client->TakeNextFrame();
        if (BeforeFrame)
            BeforeFrame();
        // What the frame's callers do may end the game (a player leaving): the rest is not carried out.
        for (const cFrameContribution& contribution : frame->Contributions)
        {
            m_ExecutingSender = contribution.SenderId;
            for (size_t i = 0; i < contribution.Messages.size() && m_Client != nullptr; ++i)
            {
                if (ExecuteMessage)
                    ExecuteMessage(*contribution.Messages[i]);
            }
            m_ExecutingSender = -1;
        }
        if (AfterFrame && m_Client != nullptr)
            AfterFrame(*frame);
        if (m_Client == nullptr)
            return 0.0f;
    }
    m_Client->Step();
    ++m_Steps;
    // The rate the frame just taken set: every machine grants the same interval after frame n.
    return 1.0f / float(m_Client->GetSendFreq());
}
} // namespace Network
