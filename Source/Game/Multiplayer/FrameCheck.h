// The running check that every machine still plays the same game. Every SyncInterval-th executed frame
// each peer sends its world checksum of just after that frame (cSCRChecksum, reliably, so every peer
// hears every other), keeps its own last kKept sums and compares each arriving sum with its own of that
// frame; a sum that arrives before the own frame is executed waits (at most kKept of them). A mismatch
// is announced once through the message router as a message of type cSyncChecker (sender the check,
// parameter a tDesyncReport), for whoever listens (the multiplayer manager's desync handler).
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>

#include "Libs/Objects/ReferencedObject.h"

class cSCRChecksum;

struct tDesyncReport
{
    int32_t Frame = 0;
    int32_t LocalId = -1;
    uint32_t LocalChecksum = 0;
    uint32_t OtherChecksum = 0;
    // The client whose sum differed, as its message names it; -1 unknown.
    int32_t OtherId = -1;
};

class cFrameSyncCheck : public cReferencedObject
{
public:
    static constexpr size_t kKept = 64;
    static constexpr int32_t kDefaultInterval = 5;

    void Reset(int32_t interval, int32_t localId);
    int32_t GetInterval() const { return m_Interval; }
    // The executed frame count and the world's checksum after it. A message to send reliably when the
    // frame is a check point (the caller owns it), else null.
    cSCRChecksum* OnFrameExecuted(int32_t frame, uint32_t checksum);
    // A peer's check (the own one comes back too and agrees).
    void OnChecksumArrived(const cSCRChecksum& message);
    bool HasDiverged() const { return m_Diverged; }
    const tDesyncReport& GetReport() const { return m_Report; }

private:
    struct tArrived
    {
        int32_t Frame = 0;
        uint32_t Sum = 0;
        int32_t Sender = -1;
    };
    void Compare(int32_t frame, uint32_t own, const tArrived& other);
    bool FindOwn(int32_t frame, uint32_t& sum) const;

    int32_t m_Interval = kDefaultInterval;
    int32_t m_LocalId = -1;
    std::deque<std::pair<int32_t, uint32_t>> m_Own;
    std::deque<tArrived> m_Waiting;
    bool m_Diverged = false;
    tDesyncReport m_Report;
};
