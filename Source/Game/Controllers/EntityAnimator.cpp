#include "Source/Game/Controllers/EntityAnimator.h"

#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"

QV_DEFINE_DESCRIPTOR(cEntityAnimatorBase, cControllerBase, Creatable)
QV_DEFINE_DESCRIPTOR(cEntityAnimator, cController, Creatable)

namespace
{
// Section positions in ticks; a frame is 320 of them.
constexpr float kTicksPerFrame = 320.0f;
// The speed asked for is in sections a tick of 1/4000 second.
constexpr float kRatePerSpeed = 4000.0f;
constexpr int32_t kSampleRefresh = cTNode::kQueueAndUpdate;

int32_t FindSection(const cTGroup& group, const cString& name)
{
    const tArray<tAnimSection>& sections = group.GetAnimSections();
    for (int32_t i = 0; i < sections.GetCount(); ++i)
    {
        if (sections[i].name == name)
            return i;
    }
    return -1;
}
} // namespace

void cEntityAnimator::Start()
{
    cController::Start();
    BindToOwner();
}

void cEntityAnimator::Stop()
{
    GetTimeManager()->RemoveTimers(this);
    m_TimerRegistered = false;
}

void cEntityAnimator::BindToOwner()
{
    cEntity* owner = GetOwner();
    m_Group = owner != nullptr ? owner->GetModel() : tRefPtr<cTGroup>();
}

bool cEntityAnimator::EnsureGroup()
{
    if (!m_Group)
        BindToOwner();
    return bool(m_Group);
}

void cEntityAnimator::UpdateTimer()
{
    if (m_Plays.GetCount() > 0 && !m_TimerRegistered)
    {
        GetTimeManager()->AddTimer(kGameLogicDomain, 50.0f, 0, this, &cEntityAnimator::Update);
        m_TimerRegistered = true;
    }
    else if (m_Plays.GetCount() == 0 && m_TimerRegistered)
    {
        GetTimeManager()->RemoveTimers(this);
        m_TimerRegistered = false;
    }
}

void cEntityAnimator::Update(float elapsed)
{
    if (!m_Group)
        return;
    m_Clock += elapsed;
    for (int32_t i = m_Plays.GetCount() - 1; i >= 0; --i)
    {
        tSectionPlay& play = m_Plays[i];
        float t = (m_Clock - play.Start) * play.Rate;
        const bool negative = t < 0.0f;
        if (negative)
            t = -t;
        if (t > play.Length && play.Rate != 0.0f)
        {
            const float period = play.Length / play.Rate;
            if (play.Mode == 0)
            {
                m_Plays.RemoveAtSwap(i);
                UpdateTimer();
                continue;
            }
            if (play.Mode == 1)
            {
                // Whole lengths only, so that a loop never drifts from the clock.
                if (period != 0.0f)
                    play.Start += std::trunc((m_Clock - play.Start) / period) * period;
                t = std::fabs((m_Clock - play.Start) * play.Rate);
            }
            else if (play.Mode == 2)
            {
                play.Start += negative ? -period : period;
            }
        }
        if (play.Mode == 4)
            t = play.Length - t;
        float position = t;
        if (play.Ticks)
            position = play.Length != 0.0f ? std::fmod(t, play.Length) / kTicksPerFrame : 0.0f;
        m_Group->QueueAnimationRequestOnMembers(0, play.Section, position, 1.0f, kSampleRefresh);
    }
}

void cEntityAnimator::ApplyEndFrame(tSectionPlay& record)
{
    if (record.Mode == 0 && m_Group)
        m_Group->QueueAnimationRequestOnMembers(0, record.Section, record.Length, 1.0f, kSampleRefresh);
}

void cEntityAnimator::StopAnimation(const cString& name)
{
    if (!m_Group)
        return;
    StopTrack(FindSection(*m_Group, name));
}

void cEntityAnimator::StopTrack(int32_t section)
{
    for (int32_t i = m_Plays.GetCount() - 1; i >= 0; --i)
    {
        if (m_Plays[i].Section == section)
            m_Plays.RemoveAtSwap(i);
    }
    UpdateTimer();
}

void cEntityAnimator::PlayAnimation(const cString& name, float speed, int32_t mode, bool ticks)
{
    if (!EnsureGroup())
        return;
    PlayTrack(FindSection(*m_Group, name), speed, mode, ticks);
}

void cEntityAnimator::PlayTrack(int32_t section, float speed, int32_t mode, bool ticks)
{
    if (section < 0 || !EnsureGroup())
        return;
    const tAnimSection* info = m_Group->GetAnimSection(section);
    if (info == nullptr)
        return;
    const float length = info->length;
    // A section without length has nothing to show and nothing to wrap by.
    if (!(length > 0.0f))
        return;
    if (mode == 3)
    {
        m_Group->QueueAnimationRequestOnMembers(0, section, ticks ? length / kTicksPerFrame : length, 1.0f,
                                                kSampleRefresh);
        return;
    }
    tSectionPlay play;
    play.Section = section;
    play.Start = m_Clock;
    play.Length = length;
    play.Rate = speed * kRatePerSpeed;
    play.Mode = mode;
    play.Ticks = ticks;
    for (int32_t i = m_Plays.GetCount() - 1; i >= 0; --i)
    {
        if (m_Plays[i].Section != section)
            continue;
        ApplyEndFrame(m_Plays[i]);
        m_Plays.RemoveAtSwap(i);
    }
    m_Plays.Add(play);
    UpdateTimer();
}
