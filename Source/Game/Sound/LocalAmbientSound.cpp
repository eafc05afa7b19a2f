/*
 * Turns each pass of the game sound manager into starts and stops of positioned voices at the
 * owning entity. Serve walks the samples twice: it rolls for each idle occasional one while adding
 * up the chances of the continuous ones, then, if no loop plays or the rechoice roll succeeds,
 * draws one continuous sample by weight. PrepareVoice has to make a voice before StartAtEntity can
 * place and start it. SetOwner puts the entity into the group through which the manager finds it,
 * and the destructor takes it out.
 */
#include "Source/Game/Sound/LocalAmbientSound.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Engine/Sound/SampleObject.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/Game/Sound/VoicePlacement.h"

namespace
{
constexpr int32_t kEffectsStream = 0;
constexpr int32_t kChanceDraws = 1000;
// 999 rather than 1000 keeps the weighted draw below the total: with a total of 4 the highest draw
// gives 3.996, so the walk still ends on a sample.
constexpr int32_t kPickDraws = 999;
// A playing loop is chosen again about once in five seconds.
constexpr float kLoopRechoicePerSecond = 0.2f;

const cString& LocalAmbientGroup()
{
    static const cString name("LocalAmbientSounds");
    return name;
}
} // namespace

// cQVLocalAmbientSoundBase

QV_DEFINE_DESCRIPTOR(cQVLocalAmbientSoundBase, cComponentBase, Creatable)

// cProspect

void cQVLocalAmbientSound::cProspect::DescribeClass(cClassDescriptor& descriptor)
{
    using P = cQVLocalAmbientSound::cProspect;
    descriptor.AddProperty(cProperty::InitString<&P::GetFileName, &P::SetFileName>("FileName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kSoundFileFilter));
    descriptor.AddProperty(cProperty::InitFloat<&P::GetVolume, &P::SetVolume>("Volume"));
    descriptor.AddProperty(cProperty::InitFloat<&P::GetMaxDistance, &P::SetMaxDistance>("MaxDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&P::GetChance, &P::SetChance>("Chance"));
    descriptor.AddProperty(cProperty::InitBool<&P::GetContinuous, &P::SetContinuous>("Continuous"));
}

QV_DEFINE_DESCRIPTOR(cQVLocalAmbientSound::cProspect, cObject, Creatable, &cQVLocalAmbientSound::cProspect::DescribeClass)

void cQVLocalAmbientSound::cProspect::SetFileName(cString name)
{
    m_FileName = name;
    m_Sample.Reset();
}

// The sample is built on first need and kept for later calls; only the voice is new each time.
// m_Voice owns the result, so the returned pointer is borrowed.
cSoundVoice3D* cQVLocalAmbientSound::cProspect::PrepareVoice(int32_t group)
{
    if (!m_Sample)
    {
        if (m_FileName.IsEmpty())
            return nullptr;
        m_Sample = new cSampleResource(m_FileName, false);
    }
    cSoundSystem* system = cSoundSystem::GetInstance();
    m_Voice = system->Create3DVoice(m_Sample.Get(), cSoundGroup(group));
    if (!m_Voice)
        return nullptr;
    cSoundSystem::cLock hold(*system);
    if (m_Voice->m_Volume != m_Volume)
    {
        m_Voice->m_Volume = m_Volume;
        m_Voice->m_ParametersChanged = true;
    }
    return m_Voice.Get();
}

// cQVLocalAmbientSound

void cQVLocalAmbientSound::DescribeClass(cClassDescriptor& descriptor)
{
    using L = cQVLocalAmbientSound;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&L::GetSampleCount, &L::GetSampleObject, &L::InsertSample,
                                                        &L::RemoveSample, &L::SwapSamples>("Samples"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cQVLocalAmbientSound::cProspect"));
}

QV_DEFINE_DESCRIPTOR(cQVLocalAmbientSound, cComponent, Creatable, &cQVLocalAmbientSound::DescribeClass)

cQVLocalAmbientSound::~cQVLocalAmbientSound()
{
    if (cEntity* entity = GetOwner())
        cObjectGroups::GetInstance()->Remove(LocalAmbientGroup(), entity);
    OwnedList::DestroyAll(m_Samples);
}

void cQVLocalAmbientSound::SetOwner(cEntity* owner)
{
    // The old entity must leave the group before the base class changes the owner, since GetOwner
    // gives the old one only until then.
    if (cEntity* previous = GetOwner(); previous != nullptr && previous != owner)
        cObjectGroups::GetInstance()->Remove(LocalAmbientGroup(), previous);
    cComponent::SetOwner(owner);
    if (owner != nullptr)
        cObjectGroups::GetInstance()->Add(LocalAmbientGroup(), owner);
}

// Takes the object over: one of another class is deleted at once, so the caller must not touch it
// afterwards.
void cQVLocalAmbientSound::InsertSample(cObject* object, int32_t index)
{
    auto* prospect = dynamic_cast<cProspect*>(object);
    if (prospect == nullptr && object != nullptr)
        object->Delete(); // only prospects belong here
    OwnedList::Insert(m_Samples, prospect, index);
}

void cQVLocalAmbientSound::RemoveSample(int32_t index)
{
    OwnedList::RemoveAt(m_Samples, index);
}

void cQVLocalAmbientSound::SwapSamples(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Samples, i, j);
}

cObject* cQVLocalAmbientSound::GetSampleObject(int32_t index) const
{
    return GetProspect(index);
}

// The voice is placed before it starts, so that its first sound already comes from the entity. A
// loop is marked by a loop count of 0. Needs an owner, which Serve checks.
void cQVLocalAmbientSound::StartAtEntity(cSoundVoice3D& voice, bool loop) const
{
    cSoundSystem* system = cSoundSystem::GetInstance();
    {
        cSoundSystem::cLock hold(*system);
        if (loop && voice.m_LoopCount != 0)
        {
            voice.m_LoopCount = 0;
            voice.m_ParametersChanged = true;
        }
        PlaceVoice(voice, GetOwner()->GetPosition());
    }
    system->StartVoice(&voice, false);
}

void cQVLocalAmbientSound::Serve(float elapsed)
{
    if (GetOwner() == nullptr)
        return;
    float total = 0.0f;
    cSoundVoice3D* loop = nullptr;
    for (cProspect* prospect : m_Samples)
    {
        if (prospect->GetContinuous())
        {
            total += prospect->GetChance();
            if (prospect->IsPlaying())
                loop = prospect->GetVoice();
            continue;
        }
        if (prospect->IsPlaying())
            continue;
        // The draw lies between 0 and 1, and dividing it by elapsed makes Chance a rate per
        // second. With elapsed 0.2 and a chance of 0.5 the draw must be below 0.1: about one pass
        // in ten, or at five passes a second one start in two seconds.
        const float r = float(GetRandomInt(kEffectsStream, 0, kChanceDraws)) * 0.001f;
        // Nothing starts in no time (and nothing divides by it).
        if (!(elapsed > 0.0f) || !(r / elapsed < prospect->GetChance()))
            continue;
        if (cSoundVoice3D* voice = prospect->PrepareVoice(kGroupAmbient))
            StartAtEntity(*voice, false);
    }
    // An elapsed of 0.2 gives 0.04, so a playing loop is kept in about 96 passes of 100.
    if (loop != nullptr && !(elapsed * kLoopRechoicePerSecond > float(GetRandomInt(kEffectsStream, 0, kChanceDraws)) * 0.001f))
        return;
    // Each continuous sample takes its own chance off x until one exceeds what is left. With
    // chances 1 and 3 a draw of 500 gives x = 2; the first does not exceed it, x becomes 1, and
    // the second is picked. If every chance is 0, nothing is picked.
    float x = float(GetRandomInt(kEffectsStream, 0, kPickDraws)) * total * 0.001f;
    cProspect* picked = nullptr;
    for (cProspect* prospect : m_Samples)
    {
        if (!prospect->GetContinuous())
            continue;
        if (prospect->GetChance() > x)
        {
            picked = prospect;
            break;
        }
        x -= prospect->GetChance();
    }
    if (picked == nullptr)
        return;
    if (loop != nullptr)
    {
        // The sample already playing was chosen again, so it goes on without a break.
        if (loop == picked->GetVoice())
            return;
        cSoundSystem::GetInstance()->StopVoice(loop, false);
    }
    if (cSoundVoice3D* voice = picked->PrepareVoice(kGroupAmbient))
        StartAtEntity(*voice, true);
}

// cQVAmbientSound

void cQVAmbientSound::DescribeClass(cClassDescriptor& descriptor)
{
    using A = cQVAmbientSound;
    descriptor.AddProperty(cProperty::InitString<&A::GetFileName, &A::SetFileName>("FileName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kSoundFileFilter));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetVolume, &A::SetVolume>("Volume"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetChance, &A::SetChance>("Chance"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetContinuous, &A::SetContinuous>("Continuous"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetOnGround, &A::SetOnGround>("OnGround"));
}

QV_DEFINE_DESCRIPTOR(cQVAmbientSound, cObject, Creatable, &cQVAmbientSound::DescribeClass)

cQVAmbientSound::~cQVAmbientSound()
{
    m_Voice.Reset();
}

void cQVAmbientSound::SetFileName(cString name)
{
    m_FileName = name;
    // The voice is stopped while m_Voice still holds it; after the Reset no pointer would be left
    // to stop it by.
    if (m_Voice)
        cSoundSystem::GetInstance()->StopVoice(m_Voice.Get(), false);
    m_Voice.Reset();
    m_Sample.Reset();
}
