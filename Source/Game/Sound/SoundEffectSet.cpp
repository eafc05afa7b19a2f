/*
 * Chooses, starts and keeps up the positioned sounds of an entity. The template half holds one
 * description per slot, with weighted samples, a volume, a group and a range, and turns a slot
 * into a started voice. The component half sits on the entity, joins one of three source groups
 * when it first gets an owner, and keeps at most one voice per slot. Its update derives the
 * looping sounds from speed, crew, turret angle and fire, while one-shot sounds come in through
 * PlayEvent and two vehicle messages. Voice fields are shared with the sound system, so they are
 * written under its lock.
 */
#include "Source/Game/Sound/SoundEffectSet.h"

#include <cmath>
#include <cstdio>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Engine/Sound/SampleObject.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"

namespace
{
constexpr int32_t kEffectsStream = 0;
constexpr int32_t kChanceDraws = 999;
// These two are message types, not states: SetOwner pairs them with the vehicle class id to filter
// what its listeners receive.
constexpr int32_t kVehicleTracksLost = 3;
constexpr int32_t kVehicleTurretLost = 1;
// At or below this speed an entity that isn't turning counts as standing.
constexpr float kStandingSpeed = 0.01f;
constexpr float kMoveRateSpan = 0.15f;

// The Group property's choices: "#%d;%d - %s|" of (1, Default), (2, Engine), (3, Shot).
class cSlotGroupChoices : public cEnumAttribute
{
public:
    // The result is "#1;1 - Default|#2;2 - Engine|#3;3 - Shot|". The numbers have to agree with
    // the ones OnAttached writes, 2 for engine slots and 3 for shooting slots.
    cString GetEnumText(cObject*) override
    {
        cString text;
        const char* names[] = {"Default", "Engine", "Shot"};
        for (int32_t i = 0; i < 3; ++i)
        {
            char item[48];
            std::snprintf(item, sizeof(item), "#%d;%d - %s|", int(i + 1), int(i + 1), names[i]);
            text = text + item;
        }
        return text;
    }
};

// Number 2 gives "SoundSourceEntities2". Joining, counting and leaving all build the name here, so
// an entity is removed from the same group it was added to.
cString SourceGroupName(int32_t number)
{
    char name[32];
    std::snprintf(name, sizeof(name), "SoundSourceEntities%d", int(number));
    return cString(name);
}

bool SameVector(const tVec3& a, const tVec3& b)
{
    // The comparison is exact, so even the smallest movement counts as a change and is passed on
    // to the voice.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Whether the voice of the slot is sounding and nothing is asked of it.
bool IsPlaying(const cSoundVoice& voice)
{
    return voice.m_State == kVoicePlaying && voice.m_Request == kVoiceRequestNone;
}
} // namespace

// The pitch rises in proportion to speed: 5 of a top speed of 10 gives 1 + 0.15 x 0.5 = 1.075, and
// top speed gives 1.15. Reversing sounds like driving forward because the sign is dropped. Nothing
// clamps the result, so a speed above the top goes past 1.15.
float EngineRate(float speed, float topSpeed)
{
    // Without a top speed the engine keeps its own pitch.
    return topSpeed > 0.0f ? 1.0f + kMoveRateSpan * std::fabs(speed) / topSpeed : 1.0f;
}

// The position in this table is the slot number, and the text is the property name under which the
// slot is described. The order must therefore match the kSoundEvent constants, or a description
// would be read into the wrong slot.
const char* const cSoundEffectSetBase::kSlotNames[kSlotCount] = {
    "Stand",  "Move",   "Turret", "Burn",  "ShootPrimary",    "ShootSecondary",   "RunOver",
    "Haul",   "Unhaul", "DigIn",  "DigOut", "Repair",         "Heal",             "ChangeToAntiAir",
    "ChangeToAntiTank", "RemoveMine", "CaterpillarOff", "TurretOff", "Death",
};

// cProspect

void cSoundEffectSetBase::cProspect::DescribeClass(cClassDescriptor& descriptor)
{
    using P = cSoundEffectSetBase::cProspect;
    descriptor.AddProperty(cProperty::InitString<&P::GetFileName, &P::SetFileName>("FileName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kSoundFileFilter));
    descriptor.AddProperty(cProperty::InitFloat<&P::GetChance, &P::SetChance>("Chance"));
}

QV_DEFINE_DESCRIPTOR(cSoundEffectSetBase::cProspect, cObject, Creatable, &cSoundEffectSetBase::cProspect::DescribeClass)

void cSoundEffectSetBase::cProspect::SetFileName(cString name)
{
    m_FileName = name;
    // Without this, GetSample would go on returning the resource made for the previous name.
    m_Sample.Reset();
}

// The resource is made on the first request and kept until the file name changes. An empty name
// gives null, which ChooseSample takes as a prospect to pass over.
cSampleResource* cSoundEffectSetBase::cProspect::GetSample()
{
    if (!m_Sample && !m_FileName.IsEmpty())
        m_Sample = new cSampleResource(m_FileName, false);
    return m_Sample.Get();
}

// cSoundEffectInfo

void cSoundEffectSetBase::cSoundEffectInfo::DescribeClass(cClassDescriptor& descriptor)
{
    using I = cSoundEffectSetBase::cSoundEffectInfo;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&I::GetSampleCount, &I::GetSampleObject, &I::InsertSample,
                                                        &I::RemoveSample, &I::SwapSamples>("Samples"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSoundEffectSetBase::cProspect"));
    descriptor.AddProperty(cProperty::InitFloat<&I::GetVolume, &I::SetVolume>("Volume"));
    descriptor.AddProperty(cProperty::InitInt<&I::GetGroup, &I::SetGroup>("Group"))
        ->SetAttribute(kAttributeEnumeration, new cSlotGroupChoices)
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&I::GetMaxDistance, &I::SetMaxDistance>("MaxDistance"));
}

QV_DEFINE_DESCRIPTOR(cSoundEffectSetBase::cSoundEffectInfo, cObject, Creatable,
                     &cSoundEffectSetBase::cSoundEffectInfo::DescribeClass)

cSoundEffectSetBase::cSoundEffectInfo::~cSoundEffectInfo()
{
    OwnedList::DestroyAll(m_Samples);
}

void cSoundEffectSetBase::cSoundEffectInfo::InsertSample(cObject* object, int32_t position)
{
    auto* prospect = dynamic_cast<cProspect*>(object);
    if (prospect == nullptr && object != nullptr)
        object->Delete(); // only prospects belong here
    OwnedList::Insert(m_Samples, prospect, position);
}

void cSoundEffectSetBase::cSoundEffectInfo::RemoveSample(int32_t position)
{
    OwnedList::RemoveAt(m_Samples, position);
}

cObject* cSoundEffectSetBase::cSoundEffectInfo::GetSampleObject(int32_t position) const
{
    return GetProspect(position);
}

void cSoundEffectSetBase::cSoundEffectInfo::SwapSamples(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Samples, i, j);
}

// Weighted random choice. With chances 1 and 3 the total is 4; a draw of 250 gives a target of
// 1.0, the first chance isn't greater, the target drops to 0 and the second sample is taken. A
// draw of 249 gives 0.996 and the first is taken. Chances need not add up to any fixed sum, since
// the draw is scaled by their total.
cSampleResource* cSoundEffectSetBase::cSoundEffectInfo::ChooseSample()
{
    if (m_Samples.GetCount() == 0)
        return nullptr;
    float total = 0.0f;
    // Prospects without a sample are left out of the total as well as out of the walk below.
    // Counting them in one place alone would shift the odds or let the walk run off the end.
    for (cProspect* prospect : m_Samples)
        if (prospect->GetSample() != nullptr)
            total += prospect->GetChance();
    // A total of zero covers both a list where no prospect has a sample and one whose chances are
    // all zero; the slot then stays silent.
    if (total == 0.0f)
        return nullptr;
    float target = float(GetRandomInt(kEffectsStream, 0, kChanceDraws)) * total * 0.001f;
    for (cProspect* prospect : m_Samples)
    {
        cSampleResource* sample = prospect->GetSample();
        if (sample == nullptr)
            continue;
        // The comparison is strict, so a prospect with chance zero isn't picked even when the
        // target is exactly zero.
        if (prospect->GetChance() > target)
            return sample;
        target -= prospect->GetChance();
    }
    return nullptr;
}

// cSoundEffectSetBase

template <int32_t... Slots>
void DescribeSlots(cClassDescriptor& descriptor, std::integer_sequence<int32_t, Slots...>)
{
    using B = cSoundEffectSetBase;
    (descriptor.AddProperty(cProperty::InitObjectPtr<&B::GetSlot<Slots>, &B::SetSlot<Slots>>(B::kSlotNames[Slots]))
         ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSoundEffectSetBase::cSoundEffectInfo")),
     ...);
}

void cSoundEffectSetBase::DescribeClass(cClassDescriptor& descriptor)
{
    // Expands at compile time into one property per slot, each bound to its own GetSlot and
    // SetSlot instance, so a longer slot list needs no further code here.
    DescribeSlots(descriptor, std::make_integer_sequence<int32_t, kSlotCount>());
}

QV_DEFINE_DESCRIPTOR(cSoundEffectSetBase, cComponentBase, Creatable, &cSoundEffectSetBase::DescribeClass)

cSoundEffectSetBase::~cSoundEffectSetBase()
{
    for (cSoundEffectInfo*& info : m_Slots)
        if (info != nullptr)
        {
            info->Delete();
            info = nullptr;
        }
}

// A slot in range owns its description: the old one is deleted when another replaces it, but
// setting the same one again leaves it alive. Null clears the slot, and so does an object of
// another type, which is deleted first.
void cSoundEffectSetBase::SetSlotInfo(int32_t slot, cObject* object)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    auto* info = dynamic_cast<cSoundEffectInfo*>(object);
    if (info == nullptr && object != nullptr)
        object->Delete();
    if (m_Slots[slot] != nullptr && m_Slots[slot] != info)
        m_Slots[slot]->Delete();
    m_Slots[slot] = info;
}

cSoundEffectSetBase::cSoundEffectInfo* cSoundEffectSetBase::GetSlotInfo(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_Slots[slot] : nullptr;
}

// Fills the gaps with default descriptions first, because the group assignments below use the
// slots without a null check. The groups written here replace whatever the descriptions held:
// stand, move and turret go to the engine group on vehicles alone, the two shooting slots to the
// shot group on everything.
void cSoundEffectSetBase::OnAttached()
{
    for (cSoundEffectInfo*& info : m_Slots)
        if (info == nullptr)
            info = new cSoundEffectInfo();
    if (dynamic_cast<cVehicleBase*>(GetEntityBase()) != nullptr)
        for (int32_t slot : {kSoundEventStand, kSoundEventMove, kSoundEventTurret})
            m_Slots[slot]->SetGroup(2);
    m_Slots[kSoundEventShootPrimary]->SetGroup(3);
    m_Slots[kSoundEventShootSecondary]->SetGroup(3);
}

// Picks a sample, makes a voice in the description's group, sets it up and starts it. Null comes
// back when the slot has no description, no sample was chosen or no voice could be made. The
// caller has to hold the returned voice to be able to stop or move it later.
cSoundVoice3D* cSoundEffectSetBase::PlaySlot(int32_t slot, bool loop, float rate, const tVec3& position, const tVec3& velocity)
{
    cSoundEffectInfo* info = GetSlotInfo(slot);
    if (info == nullptr)
        return nullptr; // a description cleared in the editor plays nothing
    cSampleResource* sample = info->ChooseSample();
    if (sample == nullptr)
        return nullptr;
    cSoundSystem* system = cSoundSystem::GetInstance();
    cSoundVoice3D* voice = system->Create3DVoice(sample, cSoundGroup(info->GetGroup()));
    if (voice == nullptr)
        return nullptr;
    {
        cSoundSystem::cLock hold(*system);
        // Writes a field only when its value differs, so the change flag stays down if the voice
        // already has these settings.
        auto set = [voice](auto& field, const auto& value) {
            if (!(field == value))
            {
                field = value;
                voice->m_ParametersChanged = true;
            }
        };
        set(voice->m_Volume, info->GetVolume());
        set(voice->m_RateFactor, rate);
        if (!SameVector(voice->m_Position, position))
        {
            voice->m_Position = position;
            voice->m_ParametersChanged = true;
        }
        if (!SameVector(voice->m_Velocity, velocity))
        {
            voice->m_Velocity = velocity;
            voice->m_ParametersChanged = true;
        }
        set(voice->m_MaxDistance, info->GetMaxDistance());
        // Zero is the loop count that makes a voice repeat. For a one-shot sound the count is left
        // as the voice was created with.
        if (loop && voice->m_LoopCount != 0)
        {
            voice->m_LoopCount = 0;
            voice->m_ParametersChanged = true;
        }
    }
    // The voice is started after its volume, rate, position and range are in place, so it doesn't
    // begin with the settings it was created with.
    system->StartVoice(voice, false);
    return voice;
}

// cSoundEffectSet

QV_DEFINE_DESCRIPTOR(cSoundEffectSet, cComponent, Creatable)

cSoundEffectSet::~cSoundEffectSet()
{
    // A group number above zero means SetOwner has joined a group and added both listeners, so
    // this undoes exactly that. Listeners left behind would call into a destroyed object.
    if (cEntity* entity = GetOwner(); entity != nullptr && m_GroupNumber > 0)
    {
        cObjectGroups::GetInstance()->Remove(SourceGroupName(m_GroupNumber), entity);
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoundEffectSet::OnCaterpillarOff>());
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoundEffectSet::OnTurretOff>());
    }
    // Let go without stopping: voices nobody holds end by themselves.
    for (tCountedRef<cSoundVoice3D>& voice : m_Voices)
        voice.Reset();
}

cSoundEffectSetBase* cSoundEffectSet::Template() const
{
    return dynamic_cast<cSoundEffectSetBase*>(GetBase());
}

int32_t cSoundEffectSet::ChooseGroupNumber(int32_t c1, int32_t c2, int32_t c3)
{
    int32_t number = 1;
    if (c2 < c1)
        number = 2;
    if (c3 < c2)
        number = 3;
    return number;
}

// The first owner that isn't null puts the entity into a source group and adds the listeners. The
// group number then acts as a guard: a later call returns early instead of adding a second
// membership and second listeners.
void cSoundEffectSet::SetOwner(cEntity* owner)
{
    cComponent::SetOwner(owner);
    if (owner == nullptr || m_GroupNumber > 0)
        return;
    cObjectGroups* groups = cObjectGroups::GetInstance();
    m_GroupNumber = ChooseGroupNumber(groups->GetCount(SourceGroupName(1)), groups->GetCount(SourceGroupName(2)),
                                      groups->GetCount(SourceGroupName(3)));
    groups->Add(SourceGroupName(m_GroupNumber), owner);
    const int32_t vehicle = int32_t(cDRVehicle::GetClassDescriptor()->GetClassId());
    // Both listeners filter on the sender as well as the type, so losing a track or turret is
    // heard from this entity and not from other vehicles.
    GetMessageManager()->AddListener(cMessageListener::Make<&cSoundEffectSet::OnCaterpillarOff>(
        this, cMessageListener::kFilterSenderAndType, owner, vehicle, kVehicleTracksLost));
    GetMessageManager()->AddListener(cMessageListener::Make<&cSoundEffectSet::OnTurretOff>(
        this, cMessageListener::kFilterSenderAndType, owner, vehicle, kVehicleTurretLost));
}

void cSoundEffectSet::Stop()
{
    StopAllEvents();
}

cSoundVoice* cSoundEffectSet::GetVoice(int32_t slot) const
{
    return slot >= 0 && slot < cSoundEffectSetBase::kSlotCount ? m_Voices[slot].Get() : nullptr;
}

// Stops the voice before letting go of it, unlike the destructor. The slot isn't range-checked
// here: callers pass a constant or a number they have already checked. An empty slot is left
// alone.
void cSoundEffectSet::DropVoice(int32_t slot)
{
    if (m_Voices[slot])
    {
        cSoundSystem::GetInstance()->StopVoice(m_Voices[slot].Get(), false);
        m_Voices[slot].Reset();
    }
}

void cSoundEffectSet::StopEvent(int32_t slot)
{
    if (slot >= 0 && slot < cSoundEffectSetBase::kSlotCount)
        DropVoice(slot);
}

void cSoundEffectSet::StopAllEvents()
{
    for (int32_t slot = 0; slot < cSoundEffectSetBase::kSlotCount; ++slot)
        DropVoice(slot);
}

// A looping request can be repeated at every update: while its voice is sounding, only the rate is
// adjusted, so going from 1.0 to 1.075 bends the pitch without a restart. A one-shot request cuts
// off the slot's previous voice and starts afresh. If sounds are disabled or the entity isn't
// visible, the call does nothing, and a voice already in the slot plays on.
void cSoundEffectSet::PlayEvent(int32_t slot, int32_t loop, float rate)
{
    cEntity* entity = GetOwner();
    if (!GetGameSound()->GetEnabled() || entity == nullptr || !entity->IsVisible())
        return;
    if (slot < 0 || slot >= cSoundEffectSetBase::kSlotCount)
        return;
    if (cSoundVoice3D* voice = m_Voices[slot].Get(); loop != 0 && voice != nullptr)
    {
        cSoundSystem* system = cSoundSystem::GetInstance();
        cSoundSystem::cLock hold(*system);
        // A voice that has ended or has a request pending falls through and is replaced below. The
        // lock is released at the end of this block, before DropVoice and PlaySlot run.
        if (IsPlaying(*voice))
        {
            if (voice->m_RateFactor != rate)
            {
                voice->m_RateFactor = rate;
                voice->m_ParametersChanged = true;
            }
            return;
        }
    }
    DropVoice(slot);
    if (cSoundEffectSetBase* base = Template())
        m_Voices[slot] = base->PlaySlot(slot, loop != 0, rate, entity->GetPosition(), tVec3());
}

void cSoundEffectSet::OnCaterpillarOff(cRoutedMessage*)
{
    PlayEvent(kSoundEventCaterpillarOff, 0, 1.0f);
}

void cSoundEffectSet::OnTurretOff(cRoutedMessage*)
{
    PlayEvent(kSoundEventTurretOff, 0, 1.0f);
}

// Looks up the components once and keeps the pointers until the entity's components-change value
// differs from the one stored here. Update calls it before it touches any of them and has already
// ruled out a null owner.
void cSoundEffectSet::CacheComponents()
{
    cEntity* entity = GetOwner();
    m_Unit = dynamic_cast<cUnit*>(entity);
    m_UnitController = FindEntityComponent<cUnitController>(entity);
    m_PlaneController = FindEntityComponent<cPlaneController>(entity);
    m_MountPoint = FindEntityComponent<cMountPoint>(entity);
    m_Flammability = FindEntityComponent<cFlammability>(entity);
    // A turret found anew starts from where it stands; one kept through the change keeps its last angle.
    if (auto* turret = FindEntityComponent<cTurretController>(entity); turret != m_TurretController || !m_Cached)
    {
        m_TurretController = turret;
        if (turret != nullptr)
            m_LastTurretAngle = turret->GetTurretAngle();
    }
    m_CachedChange = entity->GetComponentsChange();
    m_Cached = true;
}

// Runs in two steps: it first decides which looping sounds should be on, then tidies all slots.
// The second step also runs for an entity that is inactive or hidden, so voices still sounding
// keep following it.
void cSoundEffectSet::Update()
{
    cEntity* entity = GetOwner();
    if (entity == nullptr)
        return;
    if (!m_Cached || m_CachedChange != entity->GetComponentsChange())
        CacheComponents();
    // Only the stand, move and turret loops end here. A burning sound or a one-shot already
    // playing isn't cut off.
    if (!entity->IsActive() || !entity->IsRunning() || !entity->IsVisible())
    {
        DropVoice(kSoundEventStand);
        DropVoice(kSoundEventMove);
        DropVoice(kSoundEventTurret);
    }
    else
    {
        if (m_UnitController != nullptr)
        {
            const bool mountPoint = m_MountPoint != nullptr;
            // With a mount point, at least one mounted crewman is needed; without one, having a
            // plane controller is enough. An entity with neither takes no branch below, so its
            // stand and move slots are neither started nor dropped.
            const bool manned = mountPoint ? m_MountPoint->GetMountedCount() > 0 : m_PlaneController != nullptr;
            if (mountPoint && !manned)
            {
                DropVoice(kSoundEventStand);
                DropVoice(kSoundEventMove);
            }
            else if (manned)
            {
                if (m_Unit != nullptr && !m_Unit->IsAlive())
                {
                    DropVoice(kSoundEventStand);
                    DropVoice(kSoundEventMove);
                }
                else
                {
                    const float speed = std::fabs(m_UnitController->GetSpeed());
                    // Turning on the spot counts as moving: at speed 0 with some rotation the move
                    // sound plays at rate 1.0. Each branch drops the other slot first, so standing
                    // and moving don't sound together.
                    if (m_UnitController->GetRotationSpeed() == 0.0f && speed <= kStandingSpeed)
                    {
                        DropVoice(kSoundEventMove);
                        PlayEvent(kSoundEventStand, 1, 1.0f);
                    }
                    else
                    {
                        DropVoice(kSoundEventStand);
                        PlayEvent(kSoundEventMove, 1, EngineRate(speed, m_UnitController->GetActMaxSpeed()));
                    }
                }
            }
        }
        if (m_TurretController != nullptr)
        {
            const float angle = m_TurretController->GetTurretAngle();
            // Turning is detected by comparing the angle with that of the previous update, so the
            // sound ends at the first update that finds the turret unmoved.
            if (angle == m_LastTurretAngle)
                DropVoice(kSoundEventTurret);
            else
                PlayEvent(kSoundEventTurret, 1, 1.0f);
            m_LastTurretAngle = angle;
        }
        if (m_Flammability != nullptr)
        {
            if (m_Flammability->GetState() == kFlammabilityBurning)
                PlayEvent(kSoundEventBurn, 1, 1.0f);
            else
                DropVoice(kSoundEventBurn);
        }
    }
    // Upkeep: ended voices leave their slots, the rest stay where the entity is.
    const tVec3 position = entity->GetPosition();
    cSoundSystem* system = cSoundSystem::GetInstance();
    // The lock is taken only now, after the PlayEvent and DropVoice calls, and is held for the
    // whole pass over the slots.
    cSoundSystem::cLock hold(*system);
    for (tCountedRef<cSoundVoice3D>& voice : m_Voices)
    {
        if (!voice)
            continue;
        // A stopped voice that still has a request pending isn't finished, so it keeps its slot.
        if (voice->m_State == kVoiceStopped && voice->m_Request == kVoiceRequestNone)
        {
            voice.Reset();
            continue;
        }
        if (!SameVector(voice->m_Position, position))
        {
            voice->m_Position = position;
            voice->m_ParametersChanged = true;
        }
        // Velocity is held at zero, as PlayEvent passes it, so the entity's movement reaches the
        // voice through its position alone.
        if (!SameVector(voice->m_Velocity, tVec3()))
        {
            voice->m_Velocity = tVec3();
            voice->m_ParametersChanged = true;
        }
    }
}
