/*
 * Finds event and state sound sets by name in an entity's template and plays them as positioned
 * voices. The template component owns the sets and keeps, beside each ordered list, a name table
 * filled at insertion. The live component looks a set up there, has a voice created and configured
 * under the sound system's lock, then starts it. Event voices are handed to the caller and not
 * tracked; state voices are held in one record per name, which Update moves along with the entity.
 * The group-name lists and the suspend flag are shared by all components.
 */
#include "Libs/Engine/Sound/NamedSoundEffectSet.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Editor/ListMessages.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/SoundSystem/SoundSystem.h"

namespace
{
constexpr const char* kNamedSourceGroup = "SoundSourceEntities";
// Both lists belong to whoever set them and are only pointed to here, so they must outlive their
// use by the sets.
const cSoundGroupNameList* g_EventLists = nullptr;
const cSoundGroupNameList* g_StateLists = nullptr;
bool g_SourcesSuspended = false;

bool SameVector(const tVec3& a, const tVec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Takes ownership of the object: one of the wrong class is deleted, null is ignored. The list
// follows the requested position while the name table follows insertion order, so the two indices
// need not match. With 3 sets, position 1 inserts before the second, while -1 or 4 appends.
template <typename TSet, typename TNamed>
void InsertNamed(tArray<TSet*>& list, std::vector<TNamed>& names, cObject* object, int32_t position)
{
    auto* set = dynamic_cast<TSet*>(object);
    if (set == nullptr)
    {
        if (object != nullptr)
            object->Delete();
        return;
    }
    names.push_back(TNamed{set->GetName(), set});
    if (position < 0 || position > list.GetCount())
        list.Add(set);
    else
        list.Insert(set, position);
}

// Found by the set itself, so a set renamed since its insertion leaves no entry behind.
template <typename TSet, typename TNamed>
void RemoveNamed(tArray<TSet*>& list, std::vector<TNamed>& names, int32_t position)
{
    if (!list.IsValidIndex(position))
        return;
    // The pointer is copied first because the list entry is gone by the time the set is deleted.
    // Table and list are both cleared of it before that, so neither is left pointing at a dead
    // set.
    TSet* set = list[position];
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].Set == set)
        {
            names.erase(names.begin() + std::ptrdiff_t(i));
            break;
        }
    list.RemoveAt(position);
    set->Delete();
}

// Searches the names stored at insertion, so renaming a set later does not change what it is found
// by. Null when no entry matches.
template <typename TSet, typename TNamed>
TSet* FindNamed(const std::vector<TNamed>& names, const cString& name)
{
    for (const TNamed& entry : names)
        if (entry.Name.GetLength() == name.GetLength() && entry.Name == name)
            return entry.Set;
    return nullptr;
}

// Raises the change flag only for a real difference. Callers hold the sound system's lock, as the
// voice's fields are shared with it; the same goes for PlaceVoice.
void SetIfDifferent(cSoundVoice3D& voice, float& field, float value)
{
    if (field != value)
    {
        field = value;
        voice.m_ParametersChanged = true;
    }
}

void PlaceVoice(cSoundVoice3D& voice, const tVec3& position, const tVec3& velocity)
{
    if (!SameVector(voice.m_Position, position))
    {
        voice.m_Position = position;
        voice.m_ParametersChanged = true;
    }
    if (!SameVector(voice.m_Velocity, velocity))
    {
        voice.m_Velocity = velocity;
        voice.m_ParametersChanged = true;
    }
}
// A positioned voice of the set's sample with the set's volume and range at the place, not yet started.
template <typename TSet>
cSoundVoice3D* NewSetVoice(const TSet& set, cSampleResource* sample, const tVec3& position, const tVec3& velocity)
{
    cSoundSystem* system = cSoundSystem::GetInstance();
    cSoundVoice3D* voice = system->Create3DVoice(sample, cSoundGroup(set.GetGroup()));
    if (voice == nullptr)
        return nullptr;
    // Held until the return, so the voice's volume, place and range are set as one step. The
    // caller starts the voice afterwards, with the lock released.
    cSoundSystem::cLock hold(*system);
    SetIfDifferent(*voice, voice->m_Volume, set.GetVolume());
    PlaceVoice(*voice, position, velocity);
    SetIfDifferent(*voice, voice->m_MaxDistance, set.GetMaxDistance());
    return voice;
}
} // namespace

void SetNamedSoundGroupLists(const cSoundGroupNameList* events, const cSoundGroupNameList* states)
{
    g_EventLists = events;
    g_StateLists = states;
}

void SetSoundSourcesSuspended(bool suspended)
{
    g_SourcesSuspended = suspended;
}

bool GetSoundSourcesSuspended()
{
    return g_SourcesSuspended;
}

// cCpSoundEffectSetBase

void cCpSoundEffectSetBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cCpSoundEffectSetBase;
    // The attributes below name these two classes by string only; their descriptors are requested
    // beforehand.
    cEventSoundSet::GetClassDescriptor();
    cStateSoundSet::GetClassDescriptor();
    descriptor.AddProperty(cProperty::InitObjectPtrList<&B::GetEventSetCount, &B::GetEventSetObject, &B::InsertEventSet,
                                                        &B::RemoveEventSet, &B::SwapEventSets>("EventSounds"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cEventSoundSet"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&B::GetStateSetCount, &B::GetStateSetObject, &B::InsertStateSet,
                                                        &B::RemoveStateSet, &B::SwapStateSets>("StateSounds"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cStateSoundSet"));
}

QV_DEFINE_DESCRIPTOR(cCpSoundEffectSetBase, cComponentBase, Creatable, &cCpSoundEffectSetBase::DescribeClass)

cCpSoundEffectSetBase::cCpSoundEffectSetBase()
{
    // The filter covers the general type cReferencedObject and not this one component, so
    // OnListChanged has to check for itself whose list was changed.
    GetMessageManager()->AddListener(cMessageListener::Make<&cCpSoundEffectSetBase::OnListChanged>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
        kListElementAddedMessage));
}

cCpSoundEffectSetBase::~cCpSoundEffectSetBase()
{
    // The listener goes first, so no message can reach the component while its lists are being
    // emptied.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cCpSoundEffectSetBase::OnListChanged>());
    // Emptying through the remove method clears the name entry and deletes the set as well.
    // Working from the end means no remaining element has to move. In a destructor the virtual
    // call runs this class's own version.
    while (m_EventSets.GetCount() > 0)
        RemoveEventSet(m_EventSets.GetCount() - 1);
    while (m_StateSets.GetCount() > 0)
        RemoveStateSet(m_StateSets.GetCount() - 1);
}

void cCpSoundEffectSetBase::InsertEventSet(cObject* set, int32_t position)
{
    InsertNamed(m_EventSets, m_EventNames, set, position);
}

void cCpSoundEffectSetBase::RemoveEventSet(int32_t position)
{
    RemoveNamed(m_EventSets, m_EventNames, position);
}

void cCpSoundEffectSetBase::InsertStateSet(cObject* set, int32_t position)
{
    InsertNamed(m_StateSets, m_StateNames, set, position);
}

void cCpSoundEffectSetBase::RemoveStateSet(int32_t position)
{
    RemoveNamed(m_StateSets, m_StateNames, position);
}

// An invalid position gives null.
cObject* cCpSoundEffectSetBase::GetEventSetObject(int32_t position) const
{
    return m_EventSets.IsValidIndex(position) ? m_EventSets[position] : nullptr;
}

cObject* cCpSoundEffectSetBase::GetStateSetObject(int32_t position) const
{
    return m_StateSets.IsValidIndex(position) ? m_StateSets[position] : nullptr;
}

// Only the list order changes. The name table stays as it is, so with two sets of one name the
// first inserted is still the one found.
void cCpSoundEffectSetBase::SwapEventSets(int32_t first, int32_t second)
{
    if (m_EventSets.IsValidIndex(first) && m_EventSets.IsValidIndex(second))
        m_EventSets.Swap(first, second);
}

void cCpSoundEffectSetBase::SwapStateSets(int32_t first, int32_t second)
{
    if (m_StateSets.IsValidIndex(first) && m_StateSets.IsValidIndex(second))
        m_StateSets.Swap(first, second);
}

cEventSoundSet* cCpSoundEffectSetBase::FindEventSet(const cString& name) const
{
    return FindNamed<cEventSoundSet>(m_EventNames, name);
}

cStateSoundSet* cCpSoundEffectSetBase::FindStateSet(const cString& name) const
{
    return FindNamed<cStateSoundSet>(m_StateNames, name);
}

void cCpSoundEffectSetBase::OnListChanged(cRoutedMessage* message)
{
    // A missing message or a parameter of another type leaves null, which the next test turns away
    // together with changes to other objects.
    auto* edited = message != nullptr ? dynamic_cast<tMessageParameter<cObject*>*>(message->GetParameter()) : nullptr;
    if (edited == nullptr || *edited->GetValueAddress() != this)
        return;
    // The message is not asked which list grew, so all sets of both lists are bound again; those
    // bound before simply get the same list once more.
    for (cEventSoundSet* set : m_EventSets)
        set->SetGroupNameList(g_EventLists);
    for (cStateSoundSet* set : m_StateSets)
        set->SetGroupNameList(g_StateLists);
}

// cCpSoundEffectSet

QV_DEFINE_DESCRIPTOR(cCpSoundEffectSet, cComponent, Creatable)

cCpSoundEffectSet::~cCpSoundEffectSet()
{
    // The records hold looping voices, so each is asked to stop before its reference is released.
    // GetIfMade avoids creating a sound system just for this.
    if (cSoundSystem* system = cSoundSystem::GetIfMade())
        for (cStateRecord& record : m_States)
            system->StopVoice(record.Voice.Get(), false);
    m_States.clear();
    if (cEntity* entity = GetOwner())
        cObjectGroups::GetInstance()->Remove(kNamedSourceGroup, entity);
}

// Null when there is no base or it is of another class; both play paths check for that.
cCpSoundEffectSetBase* cCpSoundEffectSet::Template() const
{
    return dynamic_cast<cCpSoundEffectSetBase*>(GetBase());
}

void cCpSoundEffectSet::SetOwner(cEntity* owner)
{
    cComponent::SetOwner(owner);
    if (owner != nullptr)
        cObjectGroups::GetInstance()->Add(kNamedSourceGroup, owner);
}

// Without an owner the event plays at a default-constructed position.
cSoundVoice3D* cCpSoundEffectSet::PlayEvent(const cString& name)
{
    cEntity* entity = GetOwner();
    return PlayEventAt(name, entity != nullptr ? entity->GetPosition() : tVec3());
}

// Null when the template, the named set, a sample or the voice is missing. The voice is not
// recorded, so Update does not move it: an event stays where it was started.
cSoundVoice3D* cCpSoundEffectSet::PlayEventAt(const cString& name, const tVec3& position)
{
    cCpSoundEffectSetBase* base = Template();
    cEventSoundSet* set = base != nullptr ? base->FindEventSet(name) : nullptr;
    cSampleResource* sample = set != nullptr ? set->ChooseSample(true) : nullptr;
    if (sample == nullptr)
        return nullptr;
    cSoundVoice3D* voice = NewSetVoice(*set, sample, position, tVec3());
    if (voice != nullptr)
        cSoundSystem::GetInstance()->StartVoice(voice, false);
    return voice;
}

// The pointer leads into the record vector and is valid only until a record is added or erased.
const cCpSoundEffectSet::cStateRecord* cCpSoundEffectSet::FindStateRecord(const cString& name) const
{
    for (const cStateRecord& record : m_States)
        if (record.Name.GetLength() == name.GetLength() && record.Name == name)
            return &record;
    return nullptr;
}

// Keeps one voice per name. For "Engine" going from state 0 to state 1, the old voice is asked to
// stop, the loop for state 1 starts, and the same record then holds the new voice and state.
// Repeating state 1 while that voice plays changes only its rate.
void cCpSoundEffectSet::SetStateSound(const cString& name, int32_t state, float rate)
{
    cSoundSystem* system = cSoundSystem::GetInstance();
    auto* record = const_cast<cStateRecord*>(FindStateRecord(name));
    if (record != nullptr && record->Voice && record->State == state)
    {
        cSoundSystem::cLock hold(*system);
        // A voice that has ended or has a request pending does not count as running, so the same
        // state then starts a fresh voice. State and request are read under the lock, which is
        // released before the stop and start below.
        if (record->Voice->m_State == kVoicePlaying && record->Voice->m_Request == kVoiceRequestNone)
        {
            SetIfDifferent(*record->Voice, record->Voice->m_RateFactor, rate);
            return;
        }
    }
    if (record != nullptr)
        system->StopVoice(record->Voice.Get(), false);
    cEntity* entity = GetOwner();
    cSoundVoice3D* voice = StartStateSound(name, state, rate, entity != nullptr ? entity->GetPosition() : tVec3(), tVec3());
    if (voice == nullptr)
    {
        // Subtracting the start of the vector turns the pointer into an index: the third record
        // gives 2. Dropping the record also releases the stopped voice.
        if (record != nullptr)
            m_States.erase(m_States.begin() + (record - m_States.data()));
        return;
    }
    if (record == nullptr)
    {
        m_States.push_back(cStateRecord{name, nullptr, state});
        // Taken after the push, because growing the vector may move its records.
        record = &m_States.back();
    }
    // The counted reference lets go of the previous voice and holds the new one.
    record->Voice = voice;
    record->State = state;
}

// The state is the index of the sample within the set. This method starts the loop but makes no
// record, so a direct caller has to hold the voice and move it; SetStateSound does so through its
// record.
cSoundVoice3D* cCpSoundEffectSet::StartStateSound(const cString& name, int32_t state, float rate, const tVec3& position,
                                                  const tVec3& velocity)
{
    cCpSoundEffectSetBase* base = Template();
    cStateSoundSet* set = base != nullptr ? base->FindStateSet(name) : nullptr;
    cSampleResource* sample = set != nullptr ? set->GetSample(state) : nullptr;
    if (sample == nullptr)
        return nullptr;
    cSoundVoice3D* voice = NewSetVoice(*set, sample, position, velocity);
    if (voice == nullptr)
        return nullptr;
    cSoundSystem* system = cSoundSystem::GetInstance();
    {
        // NewSetVoice gave up its lock on returning, so it is taken again for the rate and the
        // loop count, both set before the voice starts.
        cSoundSystem::cLock hold(*system);
        SetIfDifferent(*voice, voice->m_RateFactor, rate);
        if (voice->m_LoopCount != 0)
        {
            voice->m_LoopCount = 0;
            voice->m_ParametersChanged = true;
        }
    }
    system->StartVoice(voice, false);
    return voice;
}

void cCpSoundEffectSet::Update()
{
    cEntity* entity = GetOwner();
    if (g_SourcesSuspended || entity == nullptr)
        return;
    const tVec3 position = entity->GetPosition();
    // One lock covers the whole pass, so all state voices move to the new position together.
    // PlaceVoice leaves the change flag alone for an entity that has not moved.
    cSoundSystem::cLock hold(*cSoundSystem::GetInstance());
    for (cStateRecord& record : m_States)
        if (record.Voice)
            PlaceVoice(*record.Voice, position, tVec3());
}
