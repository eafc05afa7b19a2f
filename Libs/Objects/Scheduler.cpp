#include "Libs/Objects/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
// A real clock further ahead than this is a stall (a breakpoint, a load): the logic clock skips it.
constexpr float kMaxLag = 1.0f;
constexpr float kSmoothingStart = 0.001f;
// A shorter frame pulls the estimate down fast, a longer one pushes it up slowly.
constexpr float kShorterFrameWeight = 0.7f;
constexpr float kLongerFrameWeight = 0.1f;

cScheduler* g_Scheduler = nullptr;

void DeleteScheduler()
{
    delete g_Scheduler;
    g_Scheduler = nullptr;
}
} // namespace

cScheduler* GetTimeManager()
{
    if (g_Scheduler == nullptr)
    {
        g_Scheduler = new cScheduler;
        RegisterAtExit(&DeleteScheduler);
    }
    return g_Scheduler;
}

cScheduler::cScheduler()
    : m_PreviousRealTime(float(TimeSystem::GetTimeSeconds())), m_LogicClock(m_PreviousRealTime)
{
    struct BuiltInDomain
    {
        const char* name;
        bool pausedByReasons;
    };
    static constexpr BuiltInDomain kBuiltInDomains[] = {
        {kGameLogicDomain, true}, {kAnimLogicDomain, true}, {kGuiDomain, false}, {kMpLogicDomain, false}};
    static constexpr const char* kBuiltInReasons[] = {kPauseUser, kPauseMp, kPauseScreen, kPauseWorldStart};
    for (const BuiltInDomain& domain : kBuiltInDomains)
    {
        for (const char* reason : kBuiltInReasons)
            SetPauseReason(reason, domain.name, domain.pausedByReasons);
    }
}

cScheduler::~cScheduler()
{
    m_ObjectIndex.Clear();
    auto domains = m_Domains.CreateReadIterator();
    while (domains->NextEntry())
        delete *domains->EntryValue();
    m_Domains.Clear();
}

void cScheduler::Update()
{
    if (m_Updating)
        return;
    const float now = float(TimeSystem::GetTimeSeconds());
    // A clock that stepped back (started again after this scheduler read it) moves both clocks back with
    // it: the frame counts as no time, and the smoothing never sees it.
    const bool steppedBack = now < m_PreviousRealTime;
    if (steppedBack)
    {
        m_LogicClock -= m_PreviousRealTime - now;
        m_PreviousRealTime = now;
    }
    if (now - m_LogicClock > kMaxLag)
    {
        const float skipped = now - m_LogicClock - kMaxLag;
        m_PreviousRealTime += skipped;
        m_LogicClock += skipped;
    }
    const float frameTime = now - m_PreviousRealTime;
    if (!steppedBack)
    {
        if (m_SmoothedFrameTime <= kSmoothingStart)
            m_SmoothedFrameTime = frameTime;
        if (frameTime <= m_SmoothedFrameTime)
            m_SmoothedFrameTime = kShorterFrameWeight * frameTime + (1.0f - kShorterFrameWeight) * m_SmoothedFrameTime;
        else
            m_SmoothedFrameTime = kLongerFrameWeight * frameTime + (1.0f - kLongerFrameWeight) * m_SmoothedFrameTime;
    }

    float step;
    if (m_FixedRate > 0.0f)
        step = 1.0f / m_FixedRate;
    else if (steppedBack)
        step = 0.0f;
    else
    {
        // The bracket is the logic clock's lag at the previous frame: it catches up in proportion. A logic
        // clock more than a second ahead would make it negative: time never runs back.
        step = std::max(0.0f, m_SmoothedFrameTime + m_SmoothedFrameTime * (m_PreviousRealTime - m_LogicClock));
        m_LogicClock += step;
        m_PreviousRealTime = now;
    }

    if (m_LockStepSource != nullptr)
    {
        UpdateLockStepped(step);
        return;
    }
    m_Updating = true;
    // The walk reads the map anew at every step, so a domain made by a callback does not disturb it.
    auto domains = m_Domains.CreateReadIterator();
    while (domains->NextEntry())
    {
        cVirtualTimeManager* domain = *domains->EntryValue();
        domain->Update(step);
    }
    m_Updating = false;
}

void cScheduler::BeginLockStep(ILockStepSource* source)
{
    m_LockStepSource = source;
    // Every machine's game clock starts the lock-step at 0, so equal grants give equal times.
    auto domains = m_Domains.CreateReadIterator();
    while (source != nullptr && domains->NextEntry())
    {
        if (IsLockStepped(**domains->EntryValue()))
            (*domains->EntryValue())->Rebase();
    }
    m_LockStepBudget = 0.0f;
    m_SubStep = 0.0f;
    m_SubStepsLeft = 0;
}

void cScheduler::EndLockStep()
{
    m_LockStepSource = nullptr;
}

bool cScheduler::IsLockStepped(const cVirtualTimeManager& domain) const
{
    return domain.IsPausedBy(kPauseMp) || domain.GetName() == kGameLogicConstDomain;
}

int32_t cScheduler::LockStepSubSteps(float grant)
{
    constexpr float kSubStepSeconds = 0.040f;
    const float count = std::ceil(grant / kSubStepSeconds - 1e-4f);
    return count >= 1.0f ? (count < 1000.0f ? int32_t(count) : 1000) : 1;
}

void cScheduler::UpdateLockStepped(float step)
{
    // A grant's sub-steps per update are bounded, so a source granting without end cannot hang a frame.
    constexpr int32_t kMaxSubStepsPerUpdate = 1000;
    m_Updating = true;
    auto domains = m_Domains.CreateReadIterator();
    while (domains->NextEntry())
    {
        cVirtualTimeManager* domain = *domains->EntryValue();
        if (!IsLockStepped(*domain))
            domain->Update(step);
    }
    const cVirtualTimeManager* gameLogic = FindDomain(kGameLogicDomain);
    const float speed = gameLogic != nullptr ? gameLogic->GetSpeed() : 1.0f;
    m_LockStepBudget = std::fmin(m_LockStepBudget + step * speed, kMaxLag);
    for (int32_t taken = 0; taken < kMaxSubStepsPerUpdate && m_LockStepSource != nullptr; ++taken)
    {
        bool paused = false;
        domains = m_Domains.CreateReadIterator();
        while (domains->NextEntry())
            paused = paused || (IsLockStepped(**domains->EntryValue()) && (*domains->EntryValue())->GetPaused());
        if (paused)
        {
            // Held time is not owed: the game goes on at its pace, it does not race to catch up.
            m_LockStepBudget = 0.0f;
            break;
        }
        if (m_SubStepsLeft == 0)
        {
            const float grant = m_LockStepSource->TakeLockStep();
            if (m_LockStepSource == nullptr)
                break;
            if (!(grant > 0.0f))
            {
                m_LockStepBudget = 0.0f;
                break;
            }
            m_SubStepsLeft = LockStepSubSteps(grant);
            m_SubStep = grant / float(m_SubStepsLeft);
            continue;
        }
        if (m_LockStepBudget < m_SubStep)
            break;
        m_LockStepBudget -= m_SubStep;
        --m_SubStepsLeft;
        domains = m_Domains.CreateReadIterator();
        while (domains->NextEntry())
        {
            cVirtualTimeManager* domain = *domains->EntryValue();
            if (IsLockStepped(*domain))
                domain->UpdateLockStepped(m_SubStep);
        }
    }
    m_Updating = false;
}

void cScheduler::AddEntry(const cString& domainName, float frequency, int32_t mode, cTimerEntry* entry)
{
    if (entry == nullptr)
        return;
    cObject* object = entry->GetObject();
    FindOrCreateDomain(domainName)->AddEntry(frequency, mode, entry);
    m_ObjectIndex.Insert(KeyOf(object), entry);
}

void cScheduler::RemoveTimers(const cObject* object)
{
    WalkTimers(object, [](cTimerEntry& entry) {
        entry.SetRemoved(true);
        cTimerGroup::Bury(&entry);
        return true;
    });
}

void cScheduler::SetGroupTime(cTimerGroup& group, float time)
{
    cVirtualTimeManager* domain = group.GetDomain();
    group.SetNextTime(domain->GetTarget() + time);
    domain->PlaceGroup(&group);
}

void cScheduler::Pause(const cString& reason)
{
    auto domains = m_Domains.CreateReadIterator();
    while (domains->NextEntry())
        (*domains->EntryValue())->Pause(reason);
}

void cScheduler::Resume(const cString& reason)
{
    auto domains = m_Domains.CreateReadIterator();
    while (domains->NextEntry())
        (*domains->EntryValue())->Resume(reason);
}

void cScheduler::SetPauseReason(const cString& reason, const cString& domainName, bool pauses)
{
    FindOrCreateDomain(domainName)->SetPauseReason(reason, pauses);
}

bool cScheduler::IsPaused(const cString& domainName) const
{
    const cVirtualTimeManager* domain = FindDomain(domainName);
    return domain != nullptr && domain->GetPaused();
}

float cScheduler::GetTime(const cString& domainName) const
{
    const cVirtualTimeManager* domain = FindDomain(domainName);
    return domain != nullptr ? domain->GetNow() : 0.0f;
}

float cScheduler::GetDeltaTime(const cString& domainName) const
{
    const cVirtualTimeManager* domain = FindDomain(domainName);
    return domain != nullptr ? domain->GetNow() - domain->GetPrevious() : 0.0f;
}

float cScheduler::GetSpeed(const cString& domainName) const
{
    const cVirtualTimeManager* domain = FindDomain(domainName);
    return domain != nullptr ? domain->GetSpeed() : 0.0f;
}

void cScheduler::SetSpeed(const cString& domainName, float speed)
{
    FindOrCreateDomain(domainName)->SetSpeed(speed);
}

void cScheduler::SetRateScale(const cString& domainName, float rateScale)
{
    FindOrCreateDomain(domainName)->SetRateScale(rateScale);
}

void cScheduler::SetModeKind(const cString& domainName, int32_t mode, int32_t kind)
{
    FindOrCreateDomain(domainName)->SetModeKind(mode, kind);
}

void cScheduler::ResetModeKinds(const cString& domainName)
{
    FindOrCreateDomain(domainName)->ResetModeKinds();
}

void cScheduler::ResetDomain(const cString& domainName)
{
    cVirtualTimeManager* domain = FindOrCreateDomain(domainName);
    domain->ResetClock();
    // Inside the domain's own update a group may be firing: its entries are only marked then, and the
    // firings delete them, so no firing walks a deleted entry.
    const bool deferDeletion = domain->IsUpdating();
    for (cTimerGroup* group = domain->GetFirstGroup(); group != nullptr; group = group->GetNext())
    {
        for (const tArray<cTimerEntry*>* entries : {&group->GetActiveEntries(), &group->GetNewEntries()})
        {
            for (cTimerEntry* entry : *entries)
            {
                if (!entry->IsRemoved())
                    m_ObjectIndex.Remove(KeyOf(entry->GetObject()), entry);
            }
        }
        group->Reset(deferDeletion);
    }
}

void cScheduler::BeginAnew(const cString& domainName)
{
    // Removed entries are out of the index already, and only they are deleted.
    if (cVirtualTimeManager* domain = FindDomain(domainName))
        domain->BeginAnew();
}

cVirtualTimeManager* cScheduler::FindOrCreateDomain(const cString& domainName)
{
    cVirtualTimeManager* domain = m_Domains.Find(domainName);
    if (domain == nullptr)
    {
        domain = new cVirtualTimeManager(domainName);
        m_Domains.Insert(domainName, domain);
    }
    return domain;
}

cVirtualTimeManager* cScheduler::FindDomain(const cString& domainName) const
{
    return m_Domains.Find(domainName);
}

tStringArray cScheduler::GetDomainNames() const
{
    tStringArray names;
    auto domains = m_Domains.CreateReadIterator();
    while (domains->NextEntry())
        names.Add(domains->EntryKey());
    return names;
}
