// Local ambient sounds: a place of the level (an entity) with candidate samples. Continuous candidates loop
// one at a time at the entity, chosen by weight and chosen again now and then; occasional ones start with a
// chance per second. The component enters its entity in "LocalAmbientSounds"; the game sound manager serves
// it five times a second (cQVSound::UpdateAmbientSounds) unless the entity has an ambient sound component,
// which then plays alone. cQVAmbientSound is an ambient sample record that levels and templates may hold;
// nothing plays it. Random draws come from stream 0. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundVoice.h"

class cQVLocalAmbientSoundBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cQVLocalAmbientSoundBase)
};

class cQVLocalAmbientSound : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cQVLocalAmbientSound)

    class cProspect : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cProspect)

        // Drops the sample; a voice already made plays its old sample on.
        virtual void SetFileName(cString name);
        virtual void SetVolume(float v) { m_Volume = v; }
        virtual void SetMaxDistance(float v) { m_MaxDistance = v; }
        virtual void SetChance(float v) { m_Chance = v; }
        virtual void SetContinuous(bool on) { m_Continuous = on; }
        cString GetFileName() const { return m_FileName; }
        float GetVolume() const { return m_Volume; }
        float GetMaxDistance() const { return m_MaxDistance; }
        float GetChance() const { return m_Chance; }
        bool GetContinuous() const { return m_Continuous; }

        // A new positioned voice of the sample in the group (the previous voice let go, not stopped), its
        // volume the prospect's; none for an empty name or with sound off.
        cSoundVoice3D* PrepareVoice(int32_t group);
        cSoundVoice3D* GetVoice() const { return m_Voice.Get(); }
        bool IsPlaying() const { return m_Voice && m_Voice->m_State == kVoicePlaying; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        cString m_FileName;
        float m_Volume = 1.0f;
        float m_MaxDistance = 100.0f;
        float m_Chance = 1.0f;
        bool m_Continuous = true;
        tCountedRef<cSampleResource> m_Sample;
        tCountedRef<cSoundVoice3D> m_Voice;
    };

    cQVLocalAmbientSound() = default;
    cQVLocalAmbientSound(const cQVLocalAmbientSound&) = delete;
    cQVLocalAmbientSound& operator=(const cQVLocalAmbientSound&) = delete;
    ~cQVLocalAmbientSound() override;

    // Enters the entity in "LocalAmbientSounds".
    void SetOwner(cEntity* owner) override;
    virtual void InsertSample(cObject* prospect, int32_t index);
    virtual void RemoveSample(int32_t index);
    void SwapSamples(int32_t i, int32_t j);
    int32_t GetSampleCount() const { return m_Samples.GetCount(); }
    cObject* GetSampleObject(int32_t index) const;
    cProspect* GetProspect(int32_t index) const { return m_Samples.IsValidIndex(index) ? m_Samples[index] : nullptr; }

    // One pass of the game sound manager: occasional starts, then maybe a new loop. Elapsed 0 starts no
    // occasional sound.
    void Serve(float elapsed);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void StartAtEntity(cSoundVoice3D& voice, bool loop) const;

    tPtrArray<cProspect*> m_Samples{1};
};

class cQVAmbientSound : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cQVAmbientSound)

    cQVAmbientSound() = default;
    cQVAmbientSound(const cQVAmbientSound&) = delete;
    cQVAmbientSound& operator=(const cQVAmbientSound&) = delete;
    ~cQVAmbientSound() override;

    // Asks the voice to stop and drops it and the sample.
    virtual void SetFileName(cString name);
    virtual void SetVolume(float v) { m_Volume = v; }
    virtual void SetChance(float v) { m_Chance = v; }
    virtual void SetContinuous(bool on) { m_Continuous = on; }
    virtual void SetOnGround(bool on) { m_OnGround = on; }
    cString GetFileName() const { return m_FileName; }
    float GetVolume() const { return m_Volume; }
    float GetChance() const { return m_Chance; }
    bool GetContinuous() const { return m_Continuous; }
    bool GetOnGround() const { return m_OnGround; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_FileName;
    float m_Volume = 1.0f;
    float m_Chance = 1.0f;
    bool m_Continuous = true;
    bool m_OnGround = false;
    tCountedRef<cSampleResource> m_Sample;
    tCountedRef<cSoundVoice3D> m_Voice;
};
