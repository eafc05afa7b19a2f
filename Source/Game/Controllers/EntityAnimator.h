// Plays named sections of a non-human entity's model group ("FIRE", "FLYING", "TRANSPORT"), each with
// its rate and end mode, from a "GameLogic" timer (50, mode 0) that runs only while a section plays.
// Modes at a section's end: 0 stop, 1 loop, 2 go on, 3 show the last position at once, 4 play backwards
// from the end. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Controllers/Controller.h"

class cEntityAnimatorBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityAnimatorBase)
};

// One playing section.
struct tSectionPlay
{
    int32_t Section = -1;
    float Start = 0.0f;
    float Length = 0.0f;
    // Position units a second: the speed asked for times 4000.
    float Rate = 1.0f;
    int32_t Mode = 0;
    // The position handed on is a frame number (ticks / 320).
    bool Ticks = false;
};

class cEntityAnimator : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityAnimator)

    // The controller's start, then BindToOwner.
    void Start() override;
    // Removes the timer.
    void Stop() override;
    // Takes the owner's model group.
    void BindToOwner() override;

    virtual void SetTimerRegistered(bool value) { m_TimerRegistered = value; }
    virtual void SetClock(float value) { m_Clock = value; }
    virtual void Update(float elapsed);
    virtual void ApplyEndFrame(tSectionPlay& record);
    virtual void StopAnimation(const cString& name);
    virtual void StopTrack(int32_t section);
    virtual void PlayAnimation(const cString& name, float speed, int32_t mode, bool ticks);
    virtual void PlayTrack(int32_t section, float speed, int32_t mode, bool ticks);

    bool GetTimerRegistered() const { return m_TimerRegistered; }
    float GetClock() const { return m_Clock; }

    const tArray<tSectionPlay>& GetPlays() const { return m_Plays; }

private:
    // Binds the owner's group when none is bound; false without one.
    bool EnsureGroup();
    // The timer runs exactly while a section plays.
    void UpdateTimer();

    tRefPtr<cTGroup> m_Group;
    bool m_TimerRegistered = false;
    float m_Clock = 0.0f;
    tArray<tSectionPlay> m_Plays{1};
};
