// A time domain: a clock of its own with speed, rate scale, a paused flag and a table of pause reasons,
// so that the game logic can be paused or slowed while the interface and the network run on. The
// scheduler (cScheduler) owns the domains and advances each once per frame; a domain fires its timer
// groups in the order of their next firing times and owns them. Callers may keep a domain's pointer for
// the scheduler's lifetime. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/TimerGroup.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cVirtualTimeManager
{
public:
    static constexpr int32_t kModeCount = 4;

    // Unpaused, clocks 0, speed and rate scale 1, mode table 0 to 3, no pause reasons, no groups.
    explicit cVirtualTimeManager(const cString& name);
    cVirtualTimeManager(const cVirtualTimeManager&) = delete;
    cVirtualTimeManager& operator=(const cVirtualTimeManager&) = delete;

    virtual bool GetPaused() const;
    // Effective from the next update.
    virtual void SetSpeed(float speed);
    virtual float GetSpeed() const;
    // Multiplies the frequency of every group of the domain.
    virtual void SetRateScale(float rateScale);
    virtual float GetRateScale() const;
    // Deletes every group and with them their entries.
    virtual ~cVirtualTimeManager();

    // Advances the clock by step × speed, firing every group that falls due on the way. A call from a
    // callback of this domain's own update does nothing.
    void Update(float step);
    // Advances the clock by exactly the step (the lock-step clock's sub-step): the speed is not applied
    // and timers of mode 1 count domain time, so every timer counts only granted time.
    void UpdateLockStepped(float step);
    // The speed by which timers of mode 1 scale their rate: 1 while lock-stepped.
    float GetTimerSpeed() const { return m_LockStepped ? 1.0f : GetSpeed(); }

    // Registers a timer (mode 3: in a group of its own); the entry belongs to its group.
    template <typename TObject, typename TClass>
        requires TimerOwner<TObject, TClass>
    cTimerEntry* AddTimer(float frequency, int32_t mode, TObject* object, void (TClass::*callback)(float))
    {
        return AddEntry(frequency, mode, MakeTimerEntry(object, callback));
    }
    // Takes an entry made by MakeTimerEntry; null is ignored and gives null.
    cTimerEntry* AddEntry(float frequency, int32_t mode, cTimerEntry* entry);

    // The group of that frequency (to the hundredth) and mode, made and placed in the list when missing.
    cTimerGroup* FindOrCreateGroup(float frequency, int32_t mode);
    // The shared group of that frequency and mode; null when there is none (and for mode 3).
    cTimerGroup* FindGroup(float frequency, int32_t mode) const;
    // A new group due now; entered in the group map unless its mode is 3. The caller places it.
    cTimerGroup* CreateGroup(float frequency, int32_t mode);

    // Pause sets the flag when the reason pauses this domain; Resume clears it for such a reason.
    void Pause(const cString& reason);
    void Resume(const cString& reason);
    // Replaces the reason's entry; the paused flag is not touched.
    void SetPauseReason(const cString& reason, bool pauses);
    bool IsPausedBy(const cString& reason) const { return m_PauseReasons.Find(reason); }

    // The kind with which groups of the mode fire; a mode outside the table fires as its own kind.
    int32_t GetModeKind(int32_t mode) const;
    // Ignored for a mode outside the table.
    void SetModeKind(int32_t mode, int32_t kind);
    void ResetModeKinds();
    const tArray<int32_t>& GetModeTable() const { return m_ModeTable; }

    // The clocks to 0 and every group's times with them, so each timer stays as far from due as it was.
    void Rebase();
    // As a domain nobody has used, for a new level: removed entries deleted, groups left without a live
    // entry deleted (the level's timers make theirs anew, in its order and due when made), then Rebase.
    // Speed, rate scale, pause, mode table and reasons stay. Does nothing during the domain's own update.
    void BeginAnew();
    // The clocks as a saved game had them; the groups are not touched.
    void SetClock(float now, float previous, float target);
    // Clocks to 0, speed and rate scale to 1; groups, paused flag, mode table and reasons stay.
    void ResetClock();
    // Puts a group whose next firing time changed back in time order.
    void PlaceGroup(cTimerGroup* group);

    const cString& GetName() const { return m_Name; }
    float GetNow() const { return m_Now; }
    float GetPrevious() const { return m_Previous; }
    float GetTarget() const { return m_Target; }
    // True while the update runs its groups (and so their callbacks).
    bool IsUpdating() const { return m_Updating; }
    // The earliest group; walk on with cTimerGroup::GetNext.
    cTimerGroup* GetFirstGroup() const { return m_FirstGroup; }
    int32_t GetGroupCount() const;

private:
    // Before the first group whose next firing time is later than the group's; at the end if none is.
    void InsertOrdered(cTimerGroup* group);
    void Unlink(cTimerGroup* group);
    void Advance(float advance);

    tArray<int32_t> m_ModeTable{1};
    bool m_Paused = false;
    bool m_Updating = false;
    bool m_LockStepped = false;
    cString m_Name;
    float m_Now = 0.0f;
    float m_Previous = 0.0f;
    float m_Target = 0.0f;
    float m_Speed = 1.0f;
    float m_RateScale = 1.0f;
    cTimerGroup* m_FirstGroup = nullptr;
    cTimerGroup* m_LastGroup = nullptr;
    tIntHashMap<int64_t, cTimerGroup*> m_GroupMap{251};
    tStringHashMap<bool> m_PauseReasons{31};
};
