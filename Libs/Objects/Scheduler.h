// The scheduler: all periodic work of the game runs as its timers. A caller registers a timer as
// (time-domain name, frequency, mode, object, member callback taking the elapsed domain seconds); the
// application's frame step calls Update once per frame, which advances every time domain by one smoothed
// step of the real clock and calls each due callback. The mode says how the frequency is read: 0 once
// per domain update, 1 per second of scheduler step, 2 per domain second, 3 like 2 in a group of its
// own (each domain can remap modes).
// Rules for callers: an object removes its timers (RemoveTimers) before it is destroyed, also when it
// dies inside a callback; registering and removing are allowed at any time, also from callbacks. The
// scheduler exists once (GetTimeManager) and needs the clock (TimeSystem) initialised. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "Libs/Objects/TimerGroup.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

// The built-in time domains.
inline constexpr const char* kGameLogicDomain = "GameLogic";
inline constexpr const char* kAnimLogicDomain = "AnimLogic";
inline constexpr const char* kGuiDomain = "GUI";
inline constexpr const char* kMpLogicDomain = "MPLogic";
// The game's constant-speed logic domain; the game makes it.
inline constexpr const char* kGameLogicConstDomain = "GameLogicConst";
// The built-in pause reasons; each pauses "GameLogic" and "AnimLogic" only.
inline constexpr const char* kPauseUser = "User";
inline constexpr const char* kPauseMp = "MP";
inline constexpr const char* kPauseScreen = "Screen";
inline constexpr const char* kPauseWorldStart = "WorldStart";

// The lock-step clock's source: a multiplayer game's frame step. Called when the granted time is used up
// (and once at the start); it answers the next grant in domain seconds, or 0 to hold the game there.
class ILockStepSource
{
public:
    virtual ~ILockStepSource() = default;
    virtual float TakeLockStep() = 0;
};

class cScheduler
{
public:
    // Reads the clock and makes the four built-in domains with their pause reasons.
    cScheduler();
    cScheduler(const cScheduler&) = delete;
    cScheduler& operator=(const cScheduler&) = delete;
    // Deletes every domain, group and timer entry.
    ~cScheduler();

    // One frame step. A call from inside a callback does nothing.
    void Update();

    // Registers a timer; the domain is made if missing. A null object or callback registers nothing.
    template <typename TObject, typename TClass>
        requires TimerOwner<TObject, TClass>
    void AddTimer(const cString& domainName, float frequency, int32_t mode, TObject* object,
                  void (TClass::*callback)(float))
    {
        AddEntry(domainName, frequency, mode, MakeTimerEntry(object, callback));
    }
    template <typename TObject, typename TClass>
        requires TimerOwner<TObject, TClass>
    void AddTimer(const char* domainName, float frequency, int32_t mode, TObject* object,
                  void (TClass::*callback)(float))
    {
        AddEntry(domainName, frequency, mode, MakeTimerEntry(object, callback));
    }
    // Takes an entry made by MakeTimerEntry; null is ignored.
    void AddEntry(const cString& domainName, float frequency, int32_t mode, cTimerEntry* entry);
    void AddEntry(const char* domainName, float frequency, int32_t mode, cTimerEntry* entry)
    {
        const cString* name = BuiltInName(domainName);
        AddEntry(name != nullptr ? *name : cString(domainName), frequency, mode, entry);
    }

    // Unregisters every timer of the object with that callback, in every domain.
    template <typename TObject, typename TClass>
        requires TimerOwner<TObject, TClass>
    void RemoveTimer(TObject* object, void (TClass::*callback)(float))
    {
        WalkTimers(object, [callback](cTimerEntry& entry) {
            if (!HasTimerCallback(entry, callback))
                return false;
            entry.SetRemoved(true);
            cTimerGroup::Bury(&entry);
            return true;
        });
    }
    // Unregisters every timer of the object. A removed timer is never called again.
    void RemoveTimers(const cObject* object);

    // The time from the end of the current update to the group's next firing, for the object's timers
    // with that callback (the last registered decides); 0 when there is none.
    template <typename TObject, typename TClass>
        requires TimerOwner<TObject, TClass>
    float GetTimeToNextCall(TObject* object, void (TClass::*callback)(float))
    {
        float time = 0.0f;
        WalkTimers(object, [callback, &time](cTimerEntry& entry) {
            if (HasTimerCallback(entry, callback))
                time = entry.GetGroup()->GetNextTime() - entry.GetGroup()->GetDomain()->GetTarget();
            return false;
        });
        return time;
    }
    // Moves the next firing of the group of every such timer (and so of all its timers) to that time
    // after the end of the current update. A time that is not a number is ignored.
    template <typename TObject, typename TClass>
        requires TimerOwner<TObject, TClass>
    void SetTimeToNextCall(TObject* object, void (TClass::*callback)(float), float time)
    {
        if (time != time)
            return;
        WalkTimers(object, [callback, time](cTimerEntry& entry) {
            if (HasTimerCallback(entry, callback))
                SetGroupTime(*entry.GetGroup(), time);
            return false;
        });
    }

    void Pause(const cString& reason);
    void Resume(const cString& reason);
    // The domain is made if missing; replaces the reason's entry; the paused flag is not touched.
    void SetPauseReason(const cString& reason, const cString& domainName, bool pauses);

    // Queries of a name without a domain give false or 0 and make nothing.
    bool IsPaused(const cString& domainName) const;
    float GetTime(const cString& domainName) const;
    float GetDeltaTime(const cString& domainName) const;
    // The same for a name given as text: the built-in domains' names are made once, so the queries every
    // tick makes by the constants above make no string.
    bool IsPaused(const char* domainName) const
    {
        const cString* name = BuiltInName(domainName);
        return name != nullptr ? IsPaused(*name) : IsPaused(cString(domainName));
    }
    float GetTime(const char* domainName) const
    {
        const cString* name = BuiltInName(domainName);
        return name != nullptr ? GetTime(*name) : GetTime(cString(domainName));
    }
    float GetDeltaTime(const char* domainName) const
    {
        const cString* name = BuiltInName(domainName);
        return name != nullptr ? GetDeltaTime(*name) : GetDeltaTime(cString(domainName));
    }
    float GetSpeed(const cString& domainName) const;

    // These make the domain if missing.
    void SetSpeed(const cString& domainName, float speed);
    void SetRateScale(const cString& domainName, float rateScale);
    void SetModeKind(const cString& domainName, int32_t mode, int32_t kind);
    void ResetModeKinds(const cString& domainName);
    // Clocks to 0, speed and rate scale to 1, every timer of the domain dropped; the empty groups are
    // deleted at their next firing. Safe from a callback of that domain (the timers are then only
    // marked removed).
    void ResetDomain(const cString& domainName);

    // The domain as nobody has used it (cVirtualTimeManager::BeginAnew); a missing domain is left missing.
    void BeginAnew(const cString& domainName);

    cVirtualTimeManager* FindOrCreateDomain(const cString& domainName);
    // Null when no domain has the name.
    cVirtualTimeManager* FindDomain(const cString& domainName) const;
    // In the order in which Update advances them.
    tStringArray GetDomainNames() const;

    // 0 (the start value) follows the clock; above 0 every update steps by 1 / rate.
    void SetFixedRate(float rate) { m_FixedRate = rate; }
    float GetFixedRate() const { return m_FixedRate; }

    // While a multiplayer game runs, the domains the "MP" reason pauses and "GameLogicConst" advance only
    // by the time the source grants: each grant in LockStepSubSteps(grant) equal sub-steps, each taken
    // once the real clock (times the "GameLogic" speed) has paid for it, every timer mode counting them.
    // The source is asked again exactly at the grant's end, so its steps fall at the same domain time on
    // every machine however the frames fell. The locked domains move together: none while one is paused.
    // Beginning sets their clocks to 0 (each timer as far from due as it was).
    void BeginLockStep(ILockStepSource* source);
    void EndLockStep();
    bool IsLockStepping() const { return m_LockStepSource != nullptr; }
    bool IsLockStepped(const cVirtualTimeManager& domain) const;
    // ceil(grant / 40 ms), at least 1.
    static int32_t LockStepSubSteps(float grant);

    // Index entries, one per registered timer; for tests and tools.
    int32_t GetTimerCount() const { return m_ObjectIndex.GetCount(); }

private:
    // The index holds the object's address at full pointer width.
    using tObjectKey = uintptr_t;

    static tObjectKey KeyOf(const cObject* object) { return reinterpret_cast<tObjectKey>(object); }
    // The built-in domain's name made once, or null for any other text.
    const cString* BuiltInName(const char* text) const
    {
        for (const cString& name : m_BuiltInNames)
            if (text != nullptr && std::strcmp(text, name.GetText()) == 0)
                return &name;
        return nullptr;
    }
    static void SetGroupTime(cTimerGroup& group, float time);
    void UpdateLockStepped(float step);

    // Calls visit(entry) for the object's timers in registration order; an entry for which it answers
    // true leaves the index.
    template <typename TVisit>
    void WalkTimers(const cObject* object, TVisit&& visit)
    {
        const tObjectKey key = KeyOf(object);
        auto* bucket = m_ObjectIndex.FindBucket(key);
        for (int32_t i = 0; bucket != nullptr && i < bucket->GetCount();)
        {
            if ((*bucket)[i].key == key && visit(*(*bucket)[i].value))
                m_ObjectIndex.RemoveAt(*bucket, i);
            else
                ++i;
        }
    }

    float m_FixedRate = 0.0f;
    float m_PreviousRealTime;
    float m_LogicClock;
    float m_SmoothedFrameTime = 0.0f;
    bool m_Updating = false;
    ILockStepSource* m_LockStepSource = nullptr;
    float m_LockStepBudget = 0.0f;
    float m_SubStep = 0.0f;
    int32_t m_SubStepsLeft = 0;
    tStringHashMap<cVirtualTimeManager*> m_Domains{31};
    const cString m_BuiltInNames[5] = {cString(kGameLogicDomain), cString(kAnimLogicDomain), cString(kGuiDomain),
                                       cString(kMpLogicDomain), cString(kGameLogicConstDomain)};
    tIntHashMap<tObjectKey, cTimerEntry*> m_ObjectIndex{5701};
};

// The scheduler; the first call makes it and enters its destruction in the exit list.
cScheduler* GetTimeManager();
