// The lock-step loop of a joined game on the scheduler's lock-step clock. At the end of every grant the
// clock asks for the next step: once the client has sent MaxCounter frames ahead, the next frame is
// taken and carried out (its messages in frame order), then the client sends its own next frame and
// the next interval (1 / SendFreq of the frame just taken, the same on every machine) is granted. A
// missing frame, or a peer's pause request, holds the game there: the "MP" reason pauses the game's
// domains until CheckResume lifts it. So frame n runs at the same game time on every machine.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Libs/Net/Session.h"
#include "Libs/Objects/Scheduler.h"

namespace Network
{
class cLockStepDriver final : public ILockStepSource
{
public:
    // A hold lasting longer than this is reported as waiting for frames.
    static constexpr uint32_t kWaitingMs = 600;

    explicit cLockStepDriver(cScheduler& scheduler) : m_Scheduler(scheduler) {}
    ~cLockStepDriver() override { Stop(); }
    cLockStepDriver(const cLockStepDriver&) = delete;
    cLockStepDriver& operator=(const cLockStepDriver&) = delete;

    // Clears the hold and begins the scheduler's lock-step with this driver.
    void Start(cSessionClient* client);
    // Ends the lock-step and lifts a hold.
    void Stop();
    bool IsRunning() const { return m_Client != nullptr; }

    // Held for a peer's pause request at the next step, unless already held then.
    void RequestPause();
    // Lifts a hold once the next frame has come, or a requested pause's interval has passed.
    void CheckResume();
    bool IsHeld() const { return m_Held; }
    bool IsPauseRequested() const { return m_PauseRequested; }
    // Held for more than kWaitingMs.
    bool IsWaitingForFrames() const;
    // Grants so far (the first MaxCounter carry no frame).
    int32_t GetStepCount() const { return m_Steps; }
    // Holds so far, for a missing frame or a pause request.
    int32_t GetHoldCount() const { return m_Holds; }
    // While a frame's message is carried out, the id of the client that sent it; -1 otherwise.
    int32_t GetExecutingSender() const { return m_ExecutingSender; }

    // Called before a taken frame is carried out, and for each of its messages in order.
    std::function<void()> BeforeFrame;
    std::function<void(cNetworkMessage& message)> ExecuteMessage;
    std::function<void(const cFrameRecord& frame)> AfterFrame;

    float TakeLockStep() override;

private:
    void Hold();
    void Lift();

    cScheduler& m_Scheduler;
    cSessionClient* m_Client = nullptr;
    bool m_Held = false;
    bool m_PauseRequested = false;
    uint32_t m_PauseEnd = 0;
    uint32_t m_HoldStart = 0;
    int32_t m_Steps = 0;
    int32_t m_Holds = 0;
    int32_t m_ExecutingSender = -1;
};
} // namespace Network
