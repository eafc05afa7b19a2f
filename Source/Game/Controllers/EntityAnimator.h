// Plays named sections of a non-human entity's model group ("FIRE", "FLYING", "TRANSPORT"), each with
// its rate and end mode, from a "GameLogic" timer (50, mode 0) that runs only while a section plays.
// Modes at a section's end: 0 stop, 1 loop, 2 go on, 3 show the last position at once, 4 play backwards
// from the end. A running game saves what plays and what each section last showed (hidden "Plays"), so a
// loaded entity's nodes take the same poses and play on in step. Main thread only.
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

// The position a section last handed to the model.
struct tSectionShown
{
    int32_t Section = -1;
    float Position = 0.0f;
};

class cEntityAnimator : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityAnimator)
    static void DescribeClass(cClassDescriptor& descriptor);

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
    const tArray<tSectionShown>& GetShown() const { return m_Shown; }

    // The hidden "Plays" of a running game: the clock, the playing sections and the positions last shown;
    // empty before the game starts or while nothing was ever shown.
    cString GetPlaysText() const;
    // Whole or not at all; what it takes replaces what plays, and the callers' plays at the loaded game's
    // start then change nothing.
    virtual void SetPlaysText(const cString& text);

private:
    // Binds the owner's group when none is bound; false without one.
    bool EnsureGroup();
    // The timer runs exactly while a section plays.
    void UpdateTimer();
    // Hands a section's position to the model and remembers it as the last shown.
    void Show(int32_t section, float position);
    // A loaded animator's start: its model takes the saved poses again; sections it lacks are dropped.
    void ResumeSaved();
    // A play of a caller while a loaded game starts, which the saved state already holds.
    bool IsReplayAtResume() const;

    tRefPtr<cTGroup> m_Group;
    bool m_TimerRegistered = false;
    float m_Clock = 0.0f;
    tArray<tSectionPlay> m_Plays{1};
    tArray<tSectionShown> m_Shown{1};
    // Set by saved text until the loaded game's entities are active.
    bool m_FromSave = false;
    bool m_SavedPosesShown = false;
};
