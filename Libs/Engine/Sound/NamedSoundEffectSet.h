// Named sound-effect sets: an entity template's component that lists event sound sets (played once by
// name, "ShootPrimary") and state sound sets (one looping voice per set, switched by state: "Engine",
// "Turret"), found by their names; the live component keeps the state voices where the entity is. The
// names and groups the editor offers come from the game sound manager's event and state lists. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Sound/SoundSet.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SoundVoice.h"

class cRoutedMessage;

class cCpSoundEffectSetBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCpSoundEffectSetBase)

    cCpSoundEffectSetBase();
    cCpSoundEffectSetBase(const cCpSoundEffectSetBase&) = delete;
    cCpSoundEffectSetBase& operator=(const cCpSoundEffectSetBase&) = delete;
    ~cCpSoundEffectSetBase() override;

    virtual void InsertEventSet(cObject* set, int32_t position);
    virtual void RemoveEventSet(int32_t position);
    virtual void InsertStateSet(cObject* set, int32_t position);
    virtual void RemoveStateSet(int32_t position);
    int32_t GetEventSetCount() const { return m_EventSets.GetCount(); }
    int32_t GetStateSetCount() const { return m_StateSets.GetCount(); }
    cObject* GetEventSetObject(int32_t position) const;
    cObject* GetStateSetObject(int32_t position) const;
    void SwapEventSets(int32_t first, int32_t second);
    void SwapStateSets(int32_t first, int32_t second);

    // By the name a set had when it was inserted; of two with one name the first inserted.
    cEventSoundSet* FindEventSet(const cString& name) const;
    cStateSoundSet* FindStateSet(const cString& name) const;
    // The editor added to a list of this template: every set bound to its group-name list.
    void OnListChanged(cRoutedMessage* message);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    template <typename TSet>
    struct cNamed
    {
        cString Name;
        TSet* Set;
    };

    tArray<cEventSoundSet*> m_EventSets{1};
    std::vector<cNamed<cEventSoundSet>> m_EventNames;
    tArray<cStateSoundSet*> m_StateSets{1};
    std::vector<cNamed<cStateSoundSet>> m_StateNames;
};

class cCpSoundEffectSet : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cCpSoundEffectSet)

    cCpSoundEffectSet() = default;
    ~cCpSoundEffectSet() override;

    // Enters the entity in "SoundSourceEntities".
    void SetOwner(cEntity* owner) override;

    // Neither the play switch nor the entity's visibility is asked here.
    cSoundVoice3D* PlayEvent(const cString& name);
    cSoundVoice3D* PlayEventAt(const cString& name, const tVec3& position);
    // A running voice of the same state only takes the rate; otherwise the set's loop of that state starts
    // (none: the record goes).
    void SetStateSound(const cString& name, int32_t state, float rate);
    cSoundVoice3D* StartStateSound(const cString& name, int32_t state, float rate, const tVec3& position,
                                   const tVec3& velocity);
    // Keeps the state voices at the entity; nothing while the sound sources are suspended.
    void Update();

    struct cStateRecord
    {
        cString Name;
        tCountedRef<cSoundVoice3D> Voice;
        int32_t State = 0;
    };
    const cStateRecord* FindStateRecord(const cString& name) const;

private:
    cCpSoundEffectSetBase* Template() const;

    std::vector<cStateRecord> m_States;
};

// The lists the editor offers for the sets' names and groups (the game sound manager's); null before set.
void SetNamedSoundGroupLists(const cSoundGroupNameList* events, const cSoundGroupNameList* states);
// Set by the game sound manager while the game sounds are paused.
void SetSoundSourcesSuspended(bool suspended);
bool GetSoundSourcesSuspended();
