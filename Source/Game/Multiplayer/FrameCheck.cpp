/*
 * Compares this machine's frame checksums with those of other clients and reports the first
 * difference. OnFrameExecuted keeps the own sum and returns a message carrying it;
 * OnChecksumArrived compares at once if the own sum is kept, else holds the arrival until that
 * frame runs. Both end in Compare, which stays silent after one report until Reset.
 */
#include "Source/Game/Multiplayer/FrameCheck.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Multiplayer/SyncCheck.h"

void cFrameSyncCheck::Reset(int32_t interval, int32_t localId)
{
    // The interval is used as a divisor later, so zero and negative values are replaced here.
    m_Interval = interval > 0 ? interval : kDefaultInterval;
    m_LocalId = localId;
    m_Own.clear();
    m_Waiting.clear();
    m_Diverged = false;
    m_Report = tDesyncReport();
}

bool cFrameSyncCheck::FindOwn(int32_t frame, uint32_t& sum) const
{
    for (const auto& [kept, value] : m_Own)
        if (kept == frame)
        {
            sum = value;
            return true;
        }
    return false;
}

cSCRChecksum* cFrameSyncCheck::OnFrameExecuted(int32_t frame, uint32_t checksum)
{
    // With an interval of 50, frames 50 and 100 are check points, while 0 and 51 return null.
    if (frame <= 0 || frame % m_Interval != 0)
        return nullptr;
    m_Own.emplace_back(frame, checksum);
    if (m_Own.size() > kKept)
        m_Own.pop_front();
    // Sums that came before this frame ran are compared now.
    for (auto it = m_Waiting.begin(); it != m_Waiting.end();)
    {
        if (it->Frame == frame)
        {
            // Copied first, because erasing the entry would invalidate a reference to it.
            const tArrived other = *it;
            it = m_Waiting.erase(it);
            Compare(frame, checksum, other);
        }
        else
            ++it;
    }
    auto* message = new cSCRChecksum;
    message->SetFrameID(frame);
    message->SetClientID(m_LocalId);
    message->Checksum = checksum;
    return message;
}

void cFrameSyncCheck::OnChecksumArrived(const cSCRChecksum& message)
{
    const int32_t frame = message.GetFrameID();
    const tArrived arrived{frame, message.Checksum, message.GetClientID()};
    uint32_t own = 0;
    if (FindOwn(frame, own))
    {
        Compare(frame, own, arrived);
        return;
    }
    // Older than every kept sum, or not a check point: nothing to compare with, ever.
    if (frame <= 0 || frame % m_Interval != 0 || (!m_Own.empty() && frame < m_Own.front().first))
        return;
    m_Waiting.push_back(arrived);
    if (m_Waiting.size() > kKept)
        m_Waiting.pop_front();
}

void cFrameSyncCheck::Compare(int32_t frame, uint32_t own, const tArrived& other)
{
    if (own == other.Sum || m_Diverged)
        return;
    // Set before the dispatch, so a handler that leads back here cannot cause a second report.
    m_Diverged = true;
    m_Report = tDesyncReport{frame, m_LocalId, own, other.Sum, other.Sender};
    tMessageParameter<tDesyncReport> parameter(m_Report);
    GetMessageManager()->Dispatch(this, int32_t(cSyncChecker::GetClassDescriptor()->GetClassId()), 0, cString(),
                                  &parameter);
}
