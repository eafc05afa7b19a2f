// Ambient sounds: the background of a level or of a place. A cAmbientSound holds its event sounds (played
// now and then, a cEventSoundSet) and continuous sounds (one loop at a time, exchanged at random intervals,
// a cStateSoundSet); cAmbientSoundPlayer plays one over time, unpositioned (the level's cWorldAmbientSound)
// or at a position (the component cCpAmbientSound, which enters its entity in "LocalAmbientSounds").
// All sets are bound to the ambient group-name list. Random draws come from stream 0. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Sound/SoundSet.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SoundVoice.h"

class cAmbientSound : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cAmbientSound)

    cAmbientSound() = default;
    cAmbientSound(const cAmbientSound&) = delete;
    cAmbientSound& operator=(const cAmbientSound&) = delete;
    ~cAmbientSound() override;

    virtual void SetEventSounds(cObject* sounds);
    virtual void SetContinuousSounds(cObject* sounds);
    virtual void SetMinContinuousTime(float seconds) { m_MinContinuousTime = seconds; }
    virtual void SetMaxContinuousTime(float seconds) { m_MaxContinuousTime = seconds; }
    cObject* GetEventSoundsObject() const { return m_EventSounds; }
    cObject* GetContinuousSoundsObject() const { return m_ContinuousSounds; }
    // The sets as their kinds; null when missing or of another class.
    cEventSoundSet* GetEventSounds() const;
    cStateSoundSet* GetContinuousSounds() const;
    float GetMinContinuousTime() const { return m_MinContinuousTime; }
    float GetMaxContinuousTime() const { return m_MaxContinuousTime; }

    // Anything held that is not exactly a cEventSoundSet / cStateSoundSet (a derived class too) gives way
    // to an empty set of that class.
    void EnsureSetTypes();
    // Both sets bound to the ambient group-name list (a Group it does not offer becomes "Ambient").
    void BindToAmbientGroups();
    // The voice that is to be the current continuous one: the current voice when the choice is its sample.
    cSoundVoice* PlayContinuous(cSoundVoice* current, bool positioned, const tVec3& position);
    // Now and then (about once a second of elapsed time) one event sound; nothing is kept.
    void PlayEvent(float elapsed, bool positioned, const tVec3& position);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cSoundVoice* StartVoice(cSampleResource* sample, const cString& group, float volume, float maxDistance,
                            bool loop, bool positioned, const tVec3& position);

    cObject* m_EventSounds = nullptr;
    cObject* m_ContinuousSounds = nullptr;
    float m_MinContinuousTime = 5.0f;
    float m_MaxContinuousTime = 10.0f;
};

class cAmbientSoundPlayer
{
public:
    explicit cAmbientSoundPlayer(cAmbientSound& owner) : m_Owner(owner) {}

    void Update(float elapsed);
    void Update(float elapsed, const tVec3& position);
    // Asks the current continuous voice to stop and lets it go.
    void Stop();
    // Lets the voice go without stopping it (a loop nobody holds ends at the next management pass).
    void Drop() { m_Voice.Reset(); }

    cSoundVoice* GetVoice() const { return m_Voice.Get(); }
    float GetTimer() const { return m_Timer; }

private:
    void Step(float elapsed, bool positioned, const tVec3& position);

    cAmbientSound& m_Owner;
    tCountedRef<cSoundVoice> m_Voice;
    float m_Timer = 0.0f;
};

class cWorldAmbientSound : public cAmbientSound
{
public:
    QV_DECLARE_DESCRIPTOR(cWorldAmbientSound)

    cWorldAmbientSound() : m_Player(*this) {}
    ~cWorldAmbientSound() override { m_Player.Drop(); }

    cAmbientSoundPlayer& GetPlayer() { return m_Player; }
    // Play start: the sets ensured, bound to the ambient groups and their Group made "Ambient".
    void PrepareForPlay();

private:
    cAmbientSoundPlayer m_Player;
};

class cCpAmbientSoundBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCpAmbientSoundBase)
};

class cCpAmbientSound : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cCpAmbientSound)

    cCpAmbientSound() : m_Player(m_AmbientSound) {}
    ~cCpAmbientSound() override;

    // Ensures and binds the sets, then enters the entity in "LocalAmbientSounds".
    void SetOwner(cEntity* owner) override;
    // The embedded ambient sound stays: the property fills it in place.
    virtual void SetAmbientSound(cObject*) {}
    cObject* GetAmbientSoundObject() { return &m_AmbientSound; }
    cAmbientSound& GetAmbientSound() { return m_AmbientSound; }

    // Five times a second from the game sound manager; nothing while the ambient sounds are suspended.
    void Update(float elapsed);
    bool IsPlaying() const { return m_Playing; }
    const cAmbientSoundPlayer& GetPlayer() const { return m_Player; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cAmbientSound m_AmbientSound;
    bool m_Playing = false;
    cAmbientSoundPlayer m_Player;
};

// The group names ambient sound sets may use ("Ambient", the default too).
const cSoundGroupNameList& GetAmbientGroupNameList();
// Set by the game sound manager while the game sounds are paused.
void SetAmbientSoundsSuspended(bool suspended);
bool GetAmbientSoundsSuspended();
