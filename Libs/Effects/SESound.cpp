/*
 * Plays one of a template's sound files as a positioned voice and keeps that voice in step with
 * the moving part. The template owns the file entries, each of which makes its sample when first
 * asked and holds on to it. In the live part, Reset only arms the next run: the first Update that
 * finds a camera chooses a file, creates the voice and starts it. That and each later Update then
 * copy position, velocity, radii, volume and loop count into the voice under the sound system's
 * lock. Reset and the destructor both end the voice through DropVoice.
 */
#include "Libs/Effects/SESound.h"

#include <algorithm>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/SoundSystem/SoundGroup.h"
#include "Libs/SoundSystem/SoundSystem.h"

namespace
{
// The sound system's groups in index order, each its own value and label.
class cSoundGroupChoices : public cEnumAttribute
{
public:
    // Builds the list anew on each call, so it shows the groups present at that moment. Groups
    // named Default and Music would give "#Default;Default|#Music;Music|"; the value stored is
    // thus the name, not the index.
    cString GetEnumText(cObject*) override
    {
        cString text;
        const int32_t count = cSoundSystem::GetInstance()->GetGroupCount();
        for (int32_t i = 0; i < count; ++i)
        {
            const cString name = FindSoundGroupName(i);
            text = text + "#" + name + ";" + name + "|";
        }
        return text;
    }
};

// Elements 12 to 14 hold the matrix's translation; turn and scale are of no use to a point source.
tVec3 Translation(const tMatrix4& world)
{
    return tVec3(world.m[12], world.m[13], world.m[14]);
}

bool Same(const tVec3& a, const tVec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

// cSEBSoundFile

void cSEBSoundFile::DescribeClass(cClassDescriptor& descriptor)
{
    using F = cSEBSoundFile;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("SoundFile"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("File"));
    descriptor.AddProperty(cProperty::InitString<&F::GetFile, &F::SetFile>("File"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("WAV Files (*.wav)|*.wav||"));
}

QV_DEFINE_DESCRIPTOR(cSEBSoundFile, cObject, Creatable, &cSEBSoundFile::DescribeClass)

void cSEBSoundFile::SetFile(cString file)
{
    m_File = file;
    // Without this GetSample would go on returning the sample of the old name. Setting the same
    // name again also drops it.
    m_Sample.Reset();
}

// Returns null while the name is empty, so callers must expect none. Later calls share the one
// sample until SetFile lets it go.
cSampleResource* cSEBSoundFile::GetSample()
{
    if (!m_Sample && !m_File.IsEmpty())
        m_Sample = new cSampleResource(m_File, false);
    return m_Sample.Get();
}

// cSEBSound

void cSEBSound::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSEBSound;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Sound"));
    // The live part takes only the place from its matrix and ignores the colour, so these two
    // inherited settings are hidden.
    for (const char* name : {"Rotate", "Color"})
        if (cProperty* hidden = descriptor.OverrideProperty(cString(name)))
            hidden->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitObjectPtrList<&S::GetFileCount, &S::GetFileObject, &S::InsertFile,
                                                        &S::RemoveFileAt, &S::SwapFiles>("Files"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBSoundFile"));
    descriptor.AddProperty(cProperty::InitString<&S::GetGroup, &S::SetGroup>("Group"))
        ->SetAttribute(kAttributeEnumeration, new cSoundGroupChoices);
    descriptor.AddProperty(cProperty::InitInt<&S::GetLoop, &S::SetLoop>("Loop"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&S::GetVolume>("Volume"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&S::GetRadiusInner>("RadiusInner"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&S::GetRadiusOuter>("RadiusOuter"));
}

QV_DEFINE_DESCRIPTOR(cSEBSound, cSubEffectBase, Creatable, &cSEBSound::DescribeClass)

cSEBSound::cSEBSound()
{
    SubEffects::SetDefaultKey(m_Volume, 1.0f, 0.0f, 1000.0f, 1.0f);
    SubEffects::SetDefaultKey(m_RadiusInner, 50.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_RadiusOuter, 100.0f, 0.0f, 1000000.0f, 100.0f);
}

cSEBSound::~cSEBSound()
{
    // Takes entries off the end until none is left, so no remaining entry has to move up.
    while (m_Files.GetCount() > 0)
        OwnedList::RemoveAt(m_Files, m_Files.GetCount() - 1);
}

bool cSEBSound::References(const cObject* object) const
{
    if (object == this)
        return true;
    for (cSEBSoundFile* file : m_Files)
        if (file == object)
            return true;
    return false;
}

cSubEffect* cSEBSound::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSESound(effect, this);
}

void cSEBSound::InsertFile(cObject* file, int32_t position)
{
    OwnedList::InsertAs<cSEBSoundFile>(m_Files, file, position, GetName(), "sound file");
}

void cSEBSound::RemoveFileAt(int32_t position)
{
    OwnedList::RemoveAt(m_Files, position);
}

// Hands the entry to the property list as a plain cObject; a position out of range gives null.
cObject* cSEBSound::GetFileObject(int32_t position) const
{
    return GetFile(position);
}

void cSEBSound::SwapFiles(int32_t first, int32_t second)
{
    OwnedList::Swap(m_Files, first, second);
}

// cSESound

cSESound::~cSESound()
{
    DropVoice();
}

// Stops the voice before letting go of the reference, and does nothing when there is none, so
// repeated calls do no harm.
void cSESound::DropVoice()
{
    if (!m_Voice)
        return;
    // At the program's end the sound system may have gone before the effects.
    if (cSoundSystem* sounds = cSoundSystem::GetIfMade())
        sounds->StopVoice(m_Voice.Get(), true);
    m_Voice.Reset();
}

void cSESound::Reset()
{
    // Makes the next Update choose a file again and take its position as the starting point, so a
    // jump between runs does not count as speed.
    m_FirstUpdate = true;
    m_PreviousPosition = tVec3();
    m_Movement = tVec3();
    DropVoice();
}

void cSESound::Update(float, float step, float t, float, const tMatrix4& world, uint32_t, float)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    // Leaves before m_FirstUpdate is touched, so without a camera the start is put off rather than
    // lost.
    if (system == nullptr || !system->GetCamera())
        return;
    cSEBSound& sound = Template();
    cSoundSystem* sounds = cSoundSystem::GetInstance();
    const tVec3 position = Translation(world);
    if (m_FirstUpdate)
    {
        m_FirstUpdate = false;
        m_PreviousPosition = position;
        m_Movement = tVec3();
        // With no group name or no files the run stays silent to its end, because the first-update
        // flag is already cleared.
        if (!sound.GetGroup().IsEmpty() && sound.GetFileCount() > 0)
        {
            if (!m_Voice)
            {
                const int32_t index = FindSoundGroupIndex(sound.GetGroup());
                // A name that matches no known group still yields a group, built from the name
                // instead of an index.
                const cSoundGroup group = index >= 0 ? cSoundGroup(index) : cSoundGroup(sound.GetGroup());
                const int32_t count = sound.GetFileCount();
                // With three files a draw of 0.5 gives 1.5, cut to index 1. The cap keeps a
                // product that reaches the count within the list.
                const int32_t chosen = std::min(int32_t(SubEffects::Uniform() * float(count)), count - 1);
                cSEBSoundFile* file = sound.GetFile(chosen);
                m_Voice = sounds->Create3DVoice(file->GetSample(), group);
            }
            if (m_Voice)
                sounds->StartVoice(m_Voice.Get(), false);
        }
    }
    else
    {
        // A speed: the way moved over the step's seconds (none without a step).
        const tVec3 moved(position.x - m_PreviousPosition.x, position.y - m_PreviousPosition.y,
                          position.z - m_PreviousPosition.z);
        // Moving 2 units in a step of 0.5 seconds gives a speed of 4; a step of zero would
        // otherwise divide by zero.
        m_Movement = step > 0.0f ? tVec3(moved.x / step, moved.y / step, moved.z / step) : tVec3();
        m_PreviousPosition = position;
    }
    if (!m_Voice)
        return;
    const float p = 100.0f * t;
    const float volume = EvaluateFloatCurve(sound.GetVolume().Keys, p);
    const float a = EvaluateFloatCurve(sound.GetRadiusInner().Keys, p);
    const float b = EvaluateFloatCurve(sound.GetRadiusOuter().Keys, p);
    // The two curves may cross, so the smaller value serves as the inner radius: 120 and 100
    // become 100 and 120.
    const float inner = std::min(a, b);
    const float outer = std::max(a, b);
    cSoundVoice3D& voice = *m_Voice;
    // Held to the end of the function, so the field writes and the changed flag are made under one
    // lock; the curves are evaluated before it is taken.
    cSoundSystem::cLock hold(*sounds);
    const float factor = *sounds->GetDistanceFactor();
    auto set = [&voice](auto& field, const auto& value) {
        if (!(field == value))
        {
            // The flag is only ever raised here, and an equal value leaves both field and flag
            // alone.
            field = value;
            voice.m_ParametersChanged = true;
        }
    };
    set(voice.m_MinDistance, factor != 0.0f ? inner / factor : inner);
    set(voice.m_MaxDistance, outer);
    // By now m_PreviousPosition holds this update's position, whichever branch ran above.
    if (!Same(voice.m_Position, m_PreviousPosition))
    {
        voice.m_Position = m_PreviousPosition;
        voice.m_ParametersChanged = true;
    }
    if (!Same(voice.m_Velocity, m_Movement))
    {
        voice.m_Velocity = m_Movement;
        voice.m_ParametersChanged = true;
    }
    set(voice.m_Volume, volume);
    set(voice.m_LoopCount, sound.GetLoop());
}
