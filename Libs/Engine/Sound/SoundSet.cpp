/*
 * Implements two kinds of owned sound list, one read by position and one by weighted draw, and a
 * template that adds the same playing values to either. Edits arrive through the property
 * callbacks and go to the OwnedList helpers, which change the entry array. The weighted pick needs
 * GetChanceTotal and the choosing loop to pass over the same entries. The editor's choices are
 * built from the list a set is bound to, so they stay empty until SetGroupNameList has been given
 * one.
 */
#include "Libs/Engine/Sound/SoundSet.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"

namespace
{
constexpr int32_t kEffectsStream = 0;
// The highest draw. Scaled by 0.001 it gives 0.999 of the total, so the scaled draw stays short of
// the full sum.
constexpr int32_t kChanceDraws = 999;

// The two named kinds are separate instances of the template and share no named base, so both are
// tried. A null object, another class or a set without a list gives null.
const cSoundGroupNameList* GroupNameListOf(cObject* object)
{
    if (auto* state = dynamic_cast<cStateSoundSet*>(object))
        return state->GetGroupNameList();
    if (auto* event = dynamic_cast<cEventSoundSet*>(object))
        return event->GetGroupNameList();
    return nullptr;
}

// The editor's choices for Name (the list's names) or Group (its sound groups).
class cNamedSetChoices : public cEnumAttribute
{
public:
    explicit cNamedSetChoices(bool groups) : m_Groups(groups) {}
    cString GetEnumText(cObject* object) override
    {
        const cSoundGroupNameList* list = GroupNameListOf(object);
        if (list == nullptr)
            return cString();
        return MakeSoundChoiceText(m_Groups ? list->GroupNames : list->Names);
    }

private:
    bool m_Groups;
};

// The entries of a set are owned, of one class (OwnedList.h); a copy copies them.
template <typename TEntry>
void CopyEntries(tArray<TEntry*>& to, const tArray<TEntry*>& from)
{
    // Each entry is allocated anew, so both sets can destroy their own entries in their
    // destructors.
    for (TEntry* entry : from)
        to.Add(new TEntry(*entry));
}
} // namespace

cString MakeSoundChoiceText(const tArray<cString>& strings)
{
    // "Wind" and "Rain" give "#Wind;Wind|#Rain;Rain|"; an empty list gives an empty text.
    cString text;
    for (const cString& item : strings)
        text = text + "#" + item + ";" + item + "|";
    return text;
}

// cSoundSet

QV_DEFINE_DESCRIPTOR(cSoundSet::cSound, cSampleObject, Creatable)

void cSoundSet::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitObjectPtrList<&cSoundSet::GetSoundCount, &cSoundSet::GetSoundObject,
                                                        &cSoundSet::InsertSound, &cSoundSet::RemoveSound,
                                                        &cSoundSet::SwapSounds>("Sounds"));
}

QV_DEFINE_DESCRIPTOR(cSoundSet, cObject, Creatable, &cSoundSet::DescribeClass)

cSoundSet::cSoundSet(const cSoundSet& other) : cObject(other)
{
    CopyEntries(m_Sounds, other.m_Sounds);
}

cSoundSet::~cSoundSet()
{
    OwnedList::DestroyAll(m_Sounds);
}

void cSoundSet::InsertSound(cObject* sound, int32_t position)
{
    OwnedList::InsertAs<cSound>(m_Sounds, sound, position, "cSoundSet", "cSound");
}

void cSoundSet::RemoveSound(int32_t position)
{
    OwnedList::RemoveAt(m_Sounds, position);
}

cObject* cSoundSet::GetSoundObject(int32_t position) const
{
    return m_Sounds.IsValidIndex(position) ? m_Sounds[position] : nullptr;
}

void cSoundSet::SwapSounds(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Sounds, i, j);
}

cSampleResource* cSoundSet::GetSample(int32_t position) const
{
    return m_Sounds.IsValidIndex(position) ? m_Sounds[position]->GetSample() : nullptr;
}

// cRandomSoundSet

void cRandomSoundSet::cRandomSound::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cRandomSoundSet::cRandomSound;
    descriptor.AddProperty(cProperty::InitFloat<&S::GetChance, &S::SetChance>("Chance"));
}

QV_DEFINE_DESCRIPTOR(cRandomSoundSet::cRandomSound, cSampleObject, Creatable,
                     &cRandomSoundSet::cRandomSound::DescribeClass)

void cRandomSoundSet::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cRandomSoundSet;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&S::GetSoundCount, &S::GetSoundObject, &S::InsertSound,
                                                        &S::RemoveSound, &S::SwapSounds>("Sounds"));
}

QV_DEFINE_DESCRIPTOR(cRandomSoundSet, cObject, Creatable, &cRandomSoundSet::DescribeClass)

cRandomSoundSet::cRandomSoundSet(const cRandomSoundSet& other) : cObject(other)
{
    CopyEntries(m_Sounds, other.m_Sounds);
}

cRandomSoundSet::~cRandomSoundSet()
{
    OwnedList::DestroyAll(m_Sounds);
}

void cRandomSoundSet::InsertSound(cObject* sound, int32_t position)
{
    OwnedList::InsertAs<cRandomSound>(m_Sounds, sound, position, "cRandomSoundSet", "cRandomSound");
}

void cRandomSoundSet::RemoveSound(int32_t position)
{
    OwnedList::RemoveAt(m_Sounds, position);
}

cObject* cRandomSoundSet::GetSoundObject(int32_t position) const
{
    return GetSound(position);
}

void cRandomSoundSet::SwapSounds(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Sounds, i, j);
}

float cRandomSoundSet::GetChanceTotal() const
{
    float total = 0.0f;
    // Asking for the sample makes the resource on first use, so summing the chances can already
    // create resources for the entries.
    for (cRandomSound* sound : m_Sounds)
        if (sound->GetSample() != nullptr)
            total += sound->GetChance();
    return total;
}

cSampleResource* cRandomSoundSet::ChooseSample(bool always)
{
    // A set with nothing to choose draws nothing: the looks stream stays where it was.
    if (GetChanceTotal() == 0.0f)
        return nullptr;
    return ChooseSampleForDraw(always, GetRandomInt(kEffectsStream, 0, kChanceDraws));
}

// Walks the entries, taking each chance off the scaled draw until one covers what is left. With
// chances 0.2 and 0.3 and always false, the total is raised to 1: draw 100 gives r = 0.1 and the
// first entry, draw 400 leaves 0.2 and gives the second, draw 700 leaves 0.5 and then 0.2, which
// is silence. With always true the total stays 0.5, so draw 700 gives r = 0.35, leaves 0.15 and
// picks the second.
cSampleResource* cRandomSoundSet::ChooseSampleForDraw(bool always, int32_t draw)
{
    float total = GetChanceTotal();
    if (total == 0.0f)
        return nullptr;
    if (!always && total < 1.0f)
        total = 1.0f;
    float r = float(draw) * total * 0.001f;
    for (cRandomSound* sound : m_Sounds)
    {
        cSampleResource* sample = sound->GetSample();
        if (sample == nullptr)
            continue;
        // The comparison is strict so that an entry of chance 0 is passed over even when r is 0.
        if (sound->GetChance() > r)
            return sample;
        r -= sound->GetChance();
    }
    return nullptr;
}

// The named sets

template <typename TBase>
void tNamedSoundSet<TBase>::SetGroupNameList(const cSoundGroupNameList* list)
{
    // Binding the same list again changes nothing, even if its contents have changed since.
    if (list == m_GroupNames)
        return;
    // The pointer is borrowed, so the list must live as long as a set is bound to it. Unbinding
    // with null leaves Group as it was.
    m_GroupNames = list;
    if (list == nullptr)
        return;
    for (const cString& group : list->GroupNames)
        if (group.GetLength() == m_Group.GetLength() && group == m_Group)
            return;
    m_Group = list->DefaultGroup;
}

template <typename TBase>
void tNamedSoundSet<TBase>::DescribeNamed(cClassDescriptor& descriptor)
{
    using S = tNamedSoundSet<TBase>;
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    // The choices are worked out from the object being edited, so two sets bound to different
    // lists offer different names.
    descriptor.AddProperty(cProperty::InitString<&S::GetName, &S::SetName>("Name"))
        ->SetAttribute(kAttributeEnumeration, new cNamedSetChoices(false));
    descriptor.AddProperty(cProperty::InitString<&S::GetGroup, &S::SetGroup>("Group"))
        ->SetAttribute(kAttributeEnumeration, new cNamedSetChoices(true));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetVolume, &S::SetVolume>("Volume"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetMaxDistance, &S::SetMaxDistance>("MaxDistance"));
}

// The template's longer bodies live in this source file, so they are instantiated here for users
// that see just the header. A named set on another base needs its own line.
template class tNamedSoundSet<cSoundSet>;
template class tNamedSoundSet<cRandomSoundSet>;

QV_DEFINE_DESCRIPTOR(cStateSoundSet, cSoundSet, Creatable, &cStateSoundSet::DescribeClass)
QV_DEFINE_DESCRIPTOR(cEventSoundSet, cRandomSoundSet, Creatable, &cEventSoundSet::DescribeClass)
