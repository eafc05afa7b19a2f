/*
 * Plays a background made of one randomly exchanged loop and occasional one-shot events. The
 * player's Step drives both: when its timer runs out it asks the cAmbientSound for the next loop,
 * then on each step gives the events a chance. The sound object picks samples and starts voices
 * but keeps none; the player holds the loop's voice. Sets must be ensured before they are bound or
 * given a group, since binding passes over a set of the wrong kind. The suspend flag is shared by
 * all components and is tested only in the component's Update.
 */
#include "Libs/Engine/Sound/AmbientSound.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/SoundSystem/SoundSystem.h"

namespace
{
constexpr int32_t kAmbientStream = 0;
// Upper end of the draws from 0, which gives 1000 possible values; the event chance and the loop
// interval both scale by a thousandth to match.
constexpr int32_t kAmbientDraws = 999;
constexpr const char* kLocalAmbientGroup = "LocalAmbientSounds";
constexpr const char* kAmbientGroup = "Ambient";
bool g_AmbientSuspended = false;

const cSoundGroupNameList& AmbientList()
{
    // Built on first use and kept for the rest of the run, so the address handed to the sets stays
    // valid.
    static const cSoundGroupNameList list = [] {
        cSoundGroupNameList made;
        made.GroupNames.Add(cString(kAmbientGroup));
        made.DefaultGroup = kAmbientGroup;
        return made;
    }();
    return list;
}

// Takes the object when it differs from the one held, releasing that one.
void Replace(cObject*& held, cObject* object)
{
    // Without this test, setting the object already held would delete it and keep a dangling
    // pointer.
    if (held == object)
        return;
    if (held != nullptr)
        held->Delete();
    held = object;
}

// Compares the class name itself, so a derived class fails here although the dynamic_cast getters
// would accept it.
bool IsExactly(const cObject* object, const char* className)
{
    return object != nullptr && object->GetDescriptor()->GetName() == className;
}

bool Same(const tVec3& a, const tVec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

const cSoundGroupNameList& GetAmbientGroupNameList()
{
    return AmbientList();
}

void SetAmbientSoundsSuspended(bool suspended)
{
    g_AmbientSuspended = suspended;
}

bool GetAmbientSoundsSuspended()
{
    return g_AmbientSuspended;
}

// cAmbientSound

void cAmbientSound::DescribeClass(cClassDescriptor& descriptor)
{
    using A = cAmbientSound;
    descriptor.AddProperty(cProperty::InitObjectPtr<&A::GetEventSoundsObject, &A::SetEventSounds>("EventSounds"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&A::GetContinuousSoundsObject, &A::SetContinuousSounds>("ContinuousSounds"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetMinContinuousTime, &A::SetMinContinuousTime>("MinContinuousTime"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetMaxContinuousTime, &A::SetMaxContinuousTime>("MaxContinuousTime"));
}

QV_DEFINE_DESCRIPTOR(cAmbientSound, cObject, Creatable, &cAmbientSound::DescribeClass)

cAmbientSound::~cAmbientSound()
{
    // The sound object owns both sets; replacing them with null deletes them.
    Replace(m_EventSounds, nullptr);
    Replace(m_ContinuousSounds, nullptr);
}

void cAmbientSound::SetEventSounds(cObject* sounds)
{
    Replace(m_EventSounds, sounds);
}

void cAmbientSound::SetContinuousSounds(cObject* sounds)
{
    Replace(m_ContinuousSounds, sounds);
}

cEventSoundSet* cAmbientSound::GetEventSounds() const
{
    return dynamic_cast<cEventSoundSet*>(m_EventSounds);
}

cStateSoundSet* cAmbientSound::GetContinuousSounds() const
{
    return dynamic_cast<cStateSoundSet*>(m_ContinuousSounds);
}

// Afterwards both typed getters return non-null, which PrepareForPlay relies on when it uses them
// without a check.
void cAmbientSound::EnsureSetTypes()
{
    if (!IsExactly(m_EventSounds, "cEventSoundSet"))
        Replace(m_EventSounds, new cEventSoundSet());
    if (!IsExactly(m_ContinuousSounds, "cStateSoundSet"))
        Replace(m_ContinuousSounds, new cStateSoundSet());
}

void cAmbientSound::BindToAmbientGroups()
{
    if (cEventSoundSet* events = GetEventSounds())
        events->SetGroupNameList(&AmbientList());
    if (cStateSoundSet* loops = GetContinuousSounds())
        loops->SetGroupNameList(&AmbientList());
}

// Creates a voice, fills it in under the sound system's lock and only then starts it. Each setting
// is compared first, so m_ParametersChanged is raised only for a real difference. Returns null
// when no voice could be created. The range applies to positioned voices only.
cSoundVoice* cAmbientSound::StartVoice(cSampleResource* sample, const cString& group, float volume, float maxDistance,
                                       bool loop, bool positioned, const tVec3& position)
{
    cSoundSystem* system = cSoundSystem::GetInstance();
    cSoundVoice* voice = nullptr;
    if (positioned)
        voice = system->Create3DVoice(sample, cSoundGroup(group));
    else
        voice = system->CreateVoice(sample, cSoundGroup(group));
    if (voice == nullptr)
        return nullptr;
    {
        cSoundSystem::cLock hold(*system);
        if (positioned)
        {
            // The cast holds because a positioned voice came from Create3DVoice above.
            auto* placed = static_cast<cSoundVoice3D*>(voice);
            if (!Same(placed->m_Position, position))
            {
                placed->m_Position = position;
                placed->m_ParametersChanged = true;
            }
            if (placed->m_MaxDistance != maxDistance)
            {
                placed->m_MaxDistance = maxDistance;
                placed->m_ParametersChanged = true;
            }
        }
        // A loop count of 0 is what makes the voice loop; one-shot events keep the count the voice
        // was created with.
        if (loop && voice->m_LoopCount != 0)
        {
            voice->m_LoopCount = 0;
            voice->m_ParametersChanged = true;
        }
        if (voice->m_Volume != volume)
        {
            voice->m_Volume = volume;
            voice->m_ParametersChanged = true;
        }
    }
    system->StartVoice(voice, false);
    return voice;
}

// Null means that no loop should run: the set is missing or the draw gave no sample. Step then
// stops the current voice.
cSoundVoice* cAmbientSound::PlayContinuous(cSoundVoice* current, bool positioned, const tVec3& position)
{
    cStateSoundSet* loops = GetContinuousSounds();
    if (loops == nullptr)
        return nullptr;
    const int32_t index = GetRandomInt(kAmbientStream, 0, loops->GetSoundCount() - 1);
    cSampleResource* sample = loops->GetSample(index);
    if (sample == nullptr)
        return nullptr;
    // Drawing the sample that is already playing keeps its voice, so the loop runs on without a
    // restart.
    if (current != nullptr && current->m_Sample.Get() == sample)
        return current;
    return StartVoice(sample, loops->GetGroup(), loops->GetVolume(), loops->GetMaxDistance(), true, positioned, position);
}

void cAmbientSound::PlayEvent(float elapsed, bool positioned, const tVec3& position)
{
    // The chance grows with the elapsed time. With 0.2 seconds the limit is 200, so draws 0 to 200
    // play, about one in five; at five updates a second that makes about one event a second. From
    // 0.999 seconds on, every draw passes.
    const int32_t r = GetRandomInt(kAmbientStream, 0, kAmbientDraws);
    if (1000.0f * elapsed < float(r))
        return;
    cEventSoundSet* events = GetEventSounds();
    if (events == nullptr)
        return;
    cSampleResource* sample = events->ChooseSample(false);
    if (sample == nullptr)
        return;
    StartVoice(sample, events->GetGroup(), events->GetVolume(), events->GetMaxDistance(), false, positioned, position);
}

// cAmbientSoundPlayer

void cAmbientSoundPlayer::Update(float elapsed)
{
    Step(elapsed, false, tVec3());
}

void cAmbientSoundPlayer::Update(float elapsed, const tVec3& position)
{
    Step(elapsed, true, position);
}

void cAmbientSoundPlayer::Step(float elapsed, bool positioned, const tVec3& position)
{
    // The timer starts at 0, so the first update with a positive elapsed time picks a loop at
    // once.
    m_Timer -= elapsed;
    if (m_Timer < 0.0f)
    {
        cSoundVoice* chosen = m_Owner.PlayContinuous(m_Voice.Get(), positioned, position);
        // Equal pointers mean the same sample was drawn again, or that there was no loop and still
        // is none; the voice is then left alone.
        if (chosen != m_Voice.Get())
        {
            // A plain cut: the old loop's stop and the new one's start go to the same pass.
            Stop();
            m_Voice = chosen;
        }
        const float span = m_Owner.GetMaxContinuousTime() - m_Owner.GetMinContinuousTime();
        // With the default times of 5 and 10 seconds, a draw of 0 gives 5 seconds and a draw of
        // 999 gives 5 + 999 * 5 * 0.001 = 9.995. The new interval is set even when the loop was
        // kept.
        m_Timer = m_Owner.GetMinContinuousTime() + float(GetRandomInt(kAmbientStream, 0, kAmbientDraws)) * span * 0.001f;
    }
    m_Owner.PlayEvent(elapsed, positioned, position);
}

void cAmbientSoundPlayer::Stop()
{
    if (!m_Voice)
        return;
    // Asks only for a sound system that already exists, so stopping does not create one. The
    // reference is let go either way.
    if (cSoundSystem* system = cSoundSystem::GetIfMade())
        system->StopVoice(m_Voice.Get(), false);
    m_Voice.Reset();
}

// cWorldAmbientSound

QV_DEFINE_DESCRIPTOR(cWorldAmbientSound, cAmbientSound, Creatable)

void cWorldAmbientSound::PrepareForPlay()
{
    EnsureSetTypes();
    BindToAmbientGroups();
    // The getters are non-null here because EnsureSetTypes ran first.
    GetEventSounds()->SetGroup(kAmbientGroup);
    GetContinuousSounds()->SetGroup(kAmbientGroup);
}

// The component

QV_DEFINE_DESCRIPTOR(cCpAmbientSoundBase, cComponentBase, Creatable)

void cCpAmbientSound::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cCpAmbientSound;
    // SetAmbientSound ignores its argument, so the embedded object can take loaded values only by
    // being filled in place.
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetAmbientSoundObject, &C::SetAmbientSound>("AmbientSound"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cCpAmbientSound, cComponent, Creatable, &cCpAmbientSound::DescribeClass)

cCpAmbientSound::~cCpAmbientSound()
{
    if (m_Playing)
        m_Player.Stop();
    if (cEntity* entity = GetOwner())
        cObjectGroups::GetInstance()->Remove(kLocalAmbientGroup, entity);
    m_Player.Drop();
}

void cCpAmbientSound::SetOwner(cEntity* owner)
{
    // The sets are made and bound before the entity enters the group, so whoever finds it there
    // meets a component with usable sets.
    m_AmbientSound.EnsureSetTypes();
    m_AmbientSound.BindToAmbientGroups();
    cComponent::SetOwner(owner);
    if (owner != nullptr)
        cObjectGroups::GetInstance()->Add(kLocalAmbientGroup, owner);
}

void cCpAmbientSound::Update(float elapsed)
{
    // Suspension freezes the component: the timer does not advance, and a loop already running is
    // not stopped here.
    if (g_AmbientSuspended)
        return;
    cEntity* entity = GetOwner();
    if (entity != nullptr && entity->IsActive())
    {
        m_Player.Update(elapsed, entity->GetPosition());
        m_Playing = true;
    }
    else if (m_Playing)
    {
        // m_Playing remembers that the player ran, so an entity turning inactive stops its loop
        // once and not on every later update.
        m_Player.Stop();
        m_Playing = false;
    }
}
