// Sound-effect sets: the numbered event slots of an entity's sounds. The template (cSoundEffectSetBase, part
// of an entity template) holds one description per slot (19, each a property): weighted samples, volume,
// group and maximum distance. The live component (cSoundEffectSet) plays a slot at the entity's position on
// request (PlayEvent: deaths, shots, towing, digging, ...), keeps one voice per slot and, from the game sound
// manager's periodic Update, runs the engine, turret and burn loops and keeps the voices where the entity is.
// Random choices draw on stream 0. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundVoice.h"
#include "Source/Game/Entities/GameObjectSeams.h"

class cFlammability;
class cMountPoint;
class cPlaneController;
class cRoutedMessage;
class cTurretController;
class cUnit;
class cUnitController;

// The engine's pitch at a speed: 1 + 0.15 x |speed| / top speed; 1 without a top speed.
float EngineRate(float speed, float topSpeed);

class cSoundEffectSetBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSoundEffectSetBase)

    class cProspect : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cProspect)
        virtual void SetFileName(cString name);
        virtual void SetChance(float chance) { m_Chance = chance; }
        cString GetFileName() const { return m_FileName; }
        float GetChance() const { return m_Chance; }
        // Made on first use (a memory sample); none for an empty name.
        cSampleResource* GetSample();

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        cString m_FileName;
        float m_Chance = 1.0f;
        tCountedRef<cSampleResource> m_Sample;
    };

    class cSoundEffectInfo : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSoundEffectInfo)
        cSoundEffectInfo() = default;
        cSoundEffectInfo(const cSoundEffectInfo&) = delete;
        cSoundEffectInfo& operator=(const cSoundEffectInfo&) = delete;
        ~cSoundEffectInfo() override;

        virtual void InsertSample(cObject* prospect, int32_t position);
        virtual void RemoveSample(int32_t position);
        virtual void SetVolume(float v) { m_Volume = v; }
        virtual void SetGroup(int32_t v) { m_Group = v; }
        virtual void SetMaxDistance(float v) { m_MaxDistance = v; }
        int32_t GetSampleCount() const { return m_Samples.GetCount(); }
        cObject* GetSampleObject(int32_t position) const;
        cProspect* GetProspect(int32_t position) const { return m_Samples.IsValidIndex(position) ? m_Samples[position] : nullptr; }
        void SwapSamples(int32_t i, int32_t j);
        float GetVolume() const { return m_Volume; }
        int32_t GetGroup() const { return m_Group; }
        float GetMaxDistance() const { return m_MaxDistance; }

        // A weighted choice among the prospects with a sample (a draw 0..999 of stream 0); none when the
        // chances of those sum to 0.
        cSampleResource* ChooseSample();

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        tPtrArray<cProspect*> m_Samples{1};
        float m_Volume = 1.0f;
        int32_t m_Group = 1;
        float m_MaxDistance = 100.0f;
    };

    static constexpr int32_t kSlotCount = kSoundEventCount;
    static const char* const kSlotNames[kSlotCount];

    cSoundEffectSetBase() = default;
    cSoundEffectSetBase(const cSoundEffectSetBase&) = delete;
    cSoundEffectSetBase& operator=(const cSoundEffectSetBase&) = delete;
    ~cSoundEffectSetBase() override;

    // Fills the empty slots with defaults and fixes the groups: Stand, Move and Turret play as engines
    // for vehicles, the shots as shots.
    void OnAttached() override;

    virtual void SetSlotInfo(int32_t slot, cObject* info);
    cSoundEffectInfo* GetSlotInfo(int32_t slot) const;
    template <int32_t Slot>
    cObject* GetSlot() const
    {
        return m_Slots[Slot];
    }
    template <int32_t Slot>
    void SetSlot(cObject* info)
    {
        SetSlotInfo(Slot, info);
    }

    // A voice of a chosen sample of the slot, asked to play; none when the slot has no description or
    // usable sample, or the sound system gives no voice.
    cSoundVoice3D* PlaySlot(int32_t slot, bool loop, float rate, const tVec3& position, const tVec3& velocity);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cSoundEffectInfo* m_Slots[kSlotCount] = {};
};

class cSoundEffectSet : public cComponent, public cSoundComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cSoundEffectSet)

    cSoundEffectSet() = default;
    ~cSoundEffectSet() override;

    eSoundComponent GetSoundKind() const override { return kSoundEffectSet; }
    // Joins one of the three sound-source groups (the smallest by the counts' rule) and listens for the
    // vehicle's lost tracks and turret.
    void SetOwner(cEntity* owner) override;
    // The entity stops running: every voice is asked to stop.
    void Stop() override;

    void PlayEvent(int32_t slot, int32_t loop, float rate) override;
    void StopEvent(int32_t slot) override;
    void Update();
    void StopAllEvents();
    void OnCaterpillarOff(cRoutedMessage* message);
    void OnTurretOff(cRoutedMessage* message);

    cSoundVoice* GetVoice(int32_t slot) const;
    int32_t GetGroupNumber() const { return m_GroupNumber; }
    // The group number the counts of the three groups give.
    static int32_t ChooseGroupNumber(int32_t c1, int32_t c2, int32_t c3);

private:
    cSoundEffectSetBase* Template() const;
    void CacheComponents();
    void DropVoice(int32_t slot);

    cUnit* m_Unit = nullptr;
    cUnitController* m_UnitController = nullptr;
    cPlaneController* m_PlaneController = nullptr;
    cMountPoint* m_MountPoint = nullptr;
    cTurretController* m_TurretController = nullptr;
    cFlammability* m_Flammability = nullptr;
    float m_LastTurretAngle = 0.0f;
    // The owner's GetComponentsChange() when the components above were found.
    bool m_Cached = false;
    uint32_t m_CachedChange = 0;
    int32_t m_GroupNumber = -1;
    tCountedRef<cSoundVoice3D> m_Voices[cSoundEffectSetBase::kSlotCount];
};
