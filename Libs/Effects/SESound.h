// The sound part: one sample, chosen at random (stream 0) from its files at the first update of each run,
// played as a positioned voice that follows the part; its volume and its two radii follow keyed curves.
// A run lasts from one reset to the next; a reset or the part's end stops the voice at once. Only changed
// voice fields are written. The effect framework's one client of the sound system; main thread.
#pragma once

#include "Libs/Effects/SubEffect.h"
#include "Libs/Runtime/Array.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundVoice.h"

class cSEBSoundFile : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBSoundFile)

    cSEBSoundFile() = default;
    // A new name lets the sample go: the next play makes it from the new name.
    virtual void SetFile(cString file);
    cString GetFile() const { return m_File; }
    // Made on first use (a memory sample); none for an empty name.
    cSampleResource* GetSample();

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cString m_File;
    tCountedRef<cSampleResource> m_Sample;
};

class cSEBSound : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBSound)

    cSEBSound();
    ~cSEBSound() override;

    bool References(const cObject* object) const override;
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;
    virtual void InsertFile(cObject* file, int32_t position);
    virtual void RemoveFileAt(int32_t position);
    virtual void SetGroup(cString group) { m_Group = group; }
    virtual void SetLoop(int32_t loop) { m_Loop = loop; }

    int32_t GetFileCount() const { return m_Files.GetCount(); }
    cObject* GetFileObject(int32_t position) const;
    cSEBSoundFile* GetFile(int32_t position) const { return m_Files.IsValidIndex(position) ? m_Files[position] : nullptr; }
    void SwapFiles(int32_t first, int32_t second);
    cString GetGroup() const { return m_Group; }
    int32_t GetLoop() const { return m_Loop; }
    cKeyedFloat& GetVolume() { return m_Volume; }
    cKeyedFloat& GetRadiusInner() { return m_RadiusInner; }
    cKeyedFloat& GetRadiusOuter() { return m_RadiusOuter; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tArray<cSEBSoundFile*> m_Files{1};
    cString m_Group{"Default"};
    int32_t m_Loop = 1;
    cKeyedFloat m_Volume;
    cKeyedFloat m_RadiusInner;
    cKeyedFloat m_RadiusOuter;
};

class cSESound : public cSubEffect
{
public:
    cSESound(cEffectSystemEffect* effect, cSEBSound* sound) : cSubEffect(effect, sound) {}
    ~cSESound() override;

    void Reset() override;
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;

    cSoundVoice3D* GetVoice() const { return m_Voice.Get(); }
    const tVec3& GetMovement() const { return m_Movement; }

private:
    cSEBSound& Template() const { return *static_cast<cSEBSound*>(GetBase()); }
    void DropVoice();

    tCountedRef<cSoundVoice3D> m_Voice;
    bool m_FirstUpdate = true;
    tVec3 m_PreviousPosition;
    tVec3 m_Movement;
};
