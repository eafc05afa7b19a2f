/*
 * Turns actor text files into weighted sample tables and plays a chosen sample as a voice at a
 * speaking entity. Two process-wide tables back this: the actors, which live as long as some
 * cSpeechSetBase does, and the order, read at the first lookup. A template keeps a plain pointer
 * into the actor table; its own count in that table keeps the pointer valid. Speak takes a sample
 * from the template's record, then creates, places and starts the voice. UpdateVoices has to be
 * called again and again afterwards, to move the voices and let go of ended ones. Voice fields are
 * read and written here under the sound system's lock.
 */
#include "Source/Game/Sound/SpeechSet.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/Game/Sound/VoicePlacement.h"

namespace
{
constexpr int32_t kEffectsStream = 0;
// The highest draw, not the number of draws: 999 x 0.001 stays below 1, so Pick's x stays below
// the total weight.
constexpr int32_t kPickDraws = 999;
// An answer sounds at the speech group's full volume out to this distance (the voice's minimum stays 0).
constexpr float kSpeechVolume = 1000.0f;
// Actor files are short tables; anything longer is not one.
constexpr int32_t kMaxActorFileBytes = 1 << 20;

// Indexed by eSpeechCategory: FindCategory returns the index as the category, so both must keep
// the same order.
const char* const kCategoryNames[kSpeechCategoryCount] = {"Select", "Move", "Attack", "Death", "General"};

const cString& SpeakerGroup()
{
    static const cString name("SpeakerEntities");
    return name;
}

std::string Lower(const cString& text)
{
    // Changes ASCII letters only, whatever the locale. Stored keys and looked-up names both pass
    // through here, which is what makes the lookups ignore case; folding one side differently
    // would lose entries.
    std::string out(text.GetText(), size_t(text.GetLength()));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The decimal number at the start of the field (blanks, sign, digits, point, exponent); 0 without one.
// Written here so that the process locale never decides; "inf" and "nan" read as not finite.
double LeadingNumber(const std::string& field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    double sign = 1.0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        sign = field[i++] == '-' ? -1.0 : 1.0;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "INF" matches too. Just
    // the start of the rest is compared: "info" also reads as infinite.
    auto word = [&](const char* w) {
        for (size_t k = 0; w[k] != 0; ++k)
            if (i + k >= field.size() || (field[i + k] | 0x20) != w[k])
                return false;
        return true;
    };
    if (word("inf"))
        return sign * HUGE_VAL;
    if (word("nan"))
        return std::nan("");
    double value = 0.0;
    bool digits = false;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9')
    {
        value = value * 10.0 + (field[i++] - '0');
        digits = true;
    }
    if (i < field.size() && field[i] == '.')
    {
        ++i;
        // Each digit after the point counts a tenth of the one before: "12.25" is 12 + 2 x 0.1 + 5
        // x 0.01.
        double scale = 0.1;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9')
        {
            value += (field[i++] - '0') * scale;
            scale *= 0.1;
            digits = true;
        }
    }
    // A sign, point or exponent without digits before it is no number: "-", "." and "e5" give 0.
    if (!digits)
        return 0.0;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E'))
    {
        // A second index reads ahead, because the exponent counts only when digits follow: "2e3"
        // is 2000, "2e" stays 2.
        size_t j = i + 1;
        int exponentSign = 1;
        if (j < field.size() && (field[j] == '+' || field[j] == '-'))
            exponentSign = field[j++] == '-' ? -1 : 1;
        int exponent = 0;
        bool exponentDigits = false;
        while (j < field.size() && field[j] >= '0' && field[j] <= '9')
        {
            // The cap keeps a long exponent from overflowing the int; at that size the power is
            // infinite or 0 anyway. A zero with such a positive exponent becomes NaN, which
            // ParseActorText counts as a bad weight.
            exponent = std::min(exponent * 10 + (field[j++] - '0'), 100000);
            exponentDigits = true;
        }
        if (exponentDigits)
            value *= std::pow(10.0, exponentSign * exponent);
    }
    return sign * value;
}

// A sample name that stays inside the speech folder: not absolute, no ".." part.
bool IsInsideName(const std::string& name)
{
    // A colon as second character means a drive letter, as in "C:a.wav".
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Whole parts are compared, so "a/../b.wav" is refused while "a..b.wav" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

struct cActorTable
{
    std::map<std::string, std::unique_ptr<cActorSpeeches>> actors;
    // The number of living cSpeechSetBase objects; it decides when the table is filled and
    // emptied.
    int32_t templates = 0;
};

cActorTable& Actors()
{
    static cActorTable table;
    return table;
}

struct cOrderTable
{
    bool read = false;
    std::map<std::string, int32_t> positions;
};

cOrderTable& Order()
{
    static cOrderTable table;
    return table;
}

bool ReadWholeFile(const cString& name, std::string& text)
{
    if (!FileExists(name))
        return false;
    try
    {
        cFile file(name, cFile::kAccessRead);
        // The size is checked before the buffer is made, so an oversized file costs no memory and
        // counts as unreadable.
        if (file.GetSize() > kMaxActorFileBytes)
            return false;
        text.resize(size_t(file.GetSize()));
        // Shrinks the text to what was really read, so a short read leaves no zero bytes at the
        // end.
        text.resize(size_t(file.Read(text.data(), int32_t(text.size()))));
        return true;
    }
    catch (cException* error)
    {
        // The exception is thrown by pointer, so the handler has to delete it.
        delete error;
        return false;
    }
}

void BuildActorTable()
{
    cDirIterator it(cString(kSpeechActorFolder), cString("*"));
    cString name;
    while (it.Next(name))
    {
        if (it.IsDirectory())
            continue;
        const cString path = cString(kSpeechActorFolder) + name;
        std::string text;
        // An unreadable file is passed over and gives no actor; the remaining files are still
        // read.
        if (!ReadWholeFile(path, text))
            continue;
        std::string problems;
        std::unique_ptr<cActorSpeeches> speeches = SpeechActors::ParseActorText(text, &problems);
        if (!problems.empty())
            Platform::DebugOutput(("Speech actor \"" + std::string(path.GetText()) + "\": " + problems + "\n").c_str());
        // Files whose titles differ only in case share a key, and the one listed later replaces
        // the earlier.
        Actors().actors[Lower(GetFileTitle(name))] = std::move(speeches);
    }
}

void ReadOrderTable()
{
    cOrderTable& order = Order();
    // Set before the file is opened, so a missing or failing file is not tried again at each
    // lookup; the table then stays empty and every name has position 0.
    order.read = true;
    const cString name(kSpeechOrderFile);
    if (!FileExists(name))
        return;
    try
    {
        cInfFile file(name);
        for (auto& [key, position] : SpeechActors::ParseSpeechOrder(file))
            order.positions.emplace(key, position);
    }
    catch (cException* error)
    {
        delete error;
    }
}
} // namespace

// cSpeechVariants, cActorSpeeches

cSampleResource* cSpeechVariants::Pick() const
{
    if (entries.empty())
        return nullptr;
    // A single entry uses no random number, so stream 0 does not advance.
    if (entries.size() == 1)
        return entries[0].sample.Get();
    float total = 0.0f;
    for (const cEntry& entry : entries)
        total += entry.weight;
    // With weights 1 and 3 the total is 4. A draw of 200 gives x = 0.8, below 1: the first entry.
    // A draw of 500 gives 2.0, which is not below 1; less 1 it is 1.0, below 3: the second.
    float x = float(GetRandomInt(kEffectsStream, 0, kPickDraws)) * total * 0.001f;
    for (const cEntry& entry : entries)
    {
        // The strict comparison keeps an entry of weight 0 from being chosen here, even at x = 0.
        // When all weights are 0 the loop runs out and nothing is picked.
        if (x < entry.weight)
            return entry.sample.Get();
        x -= entry.weight;
    }
    return nullptr;
}

cSampleResource* cActorSpeeches::PickSpeech(int32_t category) const
{
    // A category outside the range is answered with none instead of reading past the array.
    if (category < 0 || category >= kSpeechCategoryCount || !categories[category])
        return nullptr;
    return categories[category]->Pick();
}

// The readers

namespace SpeechActors
{
int32_t FindCategory(const std::string& name)
{
    // Case counts here, unlike in actor names: "select" gives -1.
    for (int32_t i = 0; i < kSpeechCategoryCount; ++i)
        if (name == kCategoryNames[i])
            return i;
    return -1;
}

std::unique_ptr<cActorSpeeches> ParseActorText(const std::string& text, std::string* problems)
{
    auto speeches = std::make_unique<cActorSpeeches>();
    bool refusedName = false;
    bool badWeight = false;
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Files with CR LF line ends would otherwise leave a CR in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        size_t fieldStart = 0;
        while (true)
        {
            const size_t tab = line.find('\t', fieldStart);
            // Empty fields are kept, so names and weights hold their odd and even places. Even an
            // empty line yields one field, which makes fields[0] valid below.
            fields.push_back(line.substr(fieldStart, tab == std::string::npos ? std::string::npos : tab - fieldStart));
            if (tab == std::string::npos)
                break;
            fieldStart = tab + 1;
        }
        const int32_t category = FindCategory(fields[0]);
        if (category < 0)
            continue;
        auto variants = std::make_unique<cSpeechVariants>();
        // Names sit at 1, 3, 5 and so on, each followed by its weight: "Select", "a.wav", "2",
        // "b.wav", "1" gives two entries of weights 2 and 1. The first empty name ends the line,
        // so trailing tabs do no harm.
        for (size_t f = 1; f < fields.size() && !fields[f].empty(); f += 2)
        {
            const std::string& sampleName = fields[f];
            // A name at the end of the line without a weight gets 0: it can be picked only as its
            // category's sole entry.
            double weight = f + 1 < fields.size() ? LeadingNumber(fields[f + 1]) : 0.0;
            // The upper bound also turns down finite doubles too large for the float they are
            // stored in.
            if (!std::isfinite(weight) || weight < 0.0 || float(weight) > 3.0e38f)
            {
                badWeight = true;
                weight = 0.0;
            }
            if (!IsInsideName(sampleName))
            {
                refusedName = true;
                // Skips this pair only; the loop still steps on to the next name.
                continue;
            }
            const cString path = cString(kSpeechSampleFolder) + cString(sampleName.c_str());
            variants->entries.push_back({tCountedRef<cSampleResource>(new cSampleResource(path, false)), float(weight)});
        }
        // A later line of the same category replaces the earlier one whole, it does not add to it.
        // A line without usable samples leaves an empty list, from which Pick returns none.
        speeches->categories[category] = std::move(variants);
    }
    if (problems != nullptr)
    {
        if (refusedName)
            *problems += "a sample name outside the speech folder is left out; ";
        if (badWeight)
            *problems += "a negative or not finite weight counts as 0; ";
    }
    return speeches;
}

std::vector<std::pair<std::string, int32_t>> ParseSpeechOrder(cInfFile& file)
{
    std::vector<std::pair<std::string, int32_t>> positions;
    cInfSection& root = file.GetRoot();
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        const cInfSection* section = root.GetSection(i);
        if (section == nullptr)
            continue;
        const std::string name = Lower(section->Name);
        bool seen = false;
        for (const auto& [known, position] : positions)
            seen = seen || known == name;
        // The position is the section's index plus 1, so a repeated name still uses up a number:
        // sections A, B, a, C give A 1, B 2, C 4. Starting from 1 leaves 0 free to mean "not
        // listed".
        if (!seen)
            positions.emplace_back(name, i + 1);
    }
    return positions;
}

const cActorSpeeches* FindActor(const cString& name)
{
    auto found = Actors().actors.find(Lower(name));
    return found != Actors().actors.end() ? found->second.get() : nullptr;
}

int32_t GetActorCount()
{
    return int32_t(Actors().actors.size());
}

int32_t FindSpeechOrder(const cString& name)
{
    if (!Order().read)
        ReadOrderTable();
    auto found = Order().positions.find(Lower(name));
    return found != Order().positions.end() ? found->second : 0;
}

void ResetSpeechOrder()
{
    Order().read = false;
    // Has to be emptied too, since the next reading uses emplace, which would keep old positions.
    Order().positions.clear();
}
} // namespace SpeechActors

// cSpeechSetBase

void cSpeechSetBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitString<&cSpeechSetBase::GetActor, &cSpeechSetBase::SetActor>("Actor"));
    descriptor.AddProperty(cProperty::InitInt<&cSpeechSetBase::GetPriority, &cSpeechSetBase::SetPriority>("Priority"));
}

QV_DEFINE_DESCRIPTOR(cSpeechSetBase, cComponentBase, Creatable, &cSpeechSetBase::DescribeClass)

cSpeechSetBase::cSpeechSetBase()
{
    // The count is raised before the folder is read, and only the first template reads it. Files
    // added later are not seen until all templates are gone and a new one is made.
    if (Actors().templates++ == 0)
        BuildActorTable();
}

cSpeechSetBase::~cSpeechSetBase()
{
    if (--Actors().templates == 0)
        Actors().actors.clear();
}

void cSpeechSetBase::SetActor(cString name)
{
    m_Actor = name;
    // An unknown name leaves a null record, and Speak then stays silent.
    m_Speeches = SpeechActors::FindActor(name);
}

void cSpeechSetBase::OnAttached()
{
    // A listed template loses whatever Priority it had before attachment; an unlisted one
    // (position 0) keeps it.
    if (cEntityBase* owner = GetEntityBase())
        if (const int32_t position = SpeechActors::FindSpeechOrder(owner->GetName()); position > 0)
            m_Priority = position;
}

// cSpeechSet

QV_DEFINE_DESCRIPTOR(cSpeechSet, cComponent, Creatable)

cSpeechSet::~cSpeechSet()
{
    // Without this the group would go on listing an entity that can no longer answer.
    if (cEntity* entity = GetOwner())
        cObjectGroups::GetInstance()->Remove(SpeakerGroup(), entity);
    for (tCountedRef<cSoundVoice3D>& voice : m_Voices)
        if (voice)
        {
            cSoundSystem::GetInstance()->StopVoice(voice.Get(), true);
            voice.Reset();
        }
}

void cSpeechSet::SetOwner(cEntity* owner)
{
    // Must come before the base call, after which GetOwner no longer gives the previous entity.
    if (cEntity* previous = GetOwner(); previous != nullptr && previous != owner)
        cObjectGroups::GetInstance()->Remove(SpeakerGroup(), previous);
    cComponent::SetOwner(owner);
    if (owner != nullptr)
        cObjectGroups::GetInstance()->Add(SpeakerGroup(), owner);
}

cSpeechSetBase* cSpeechSet::Template() const
{
    // Null when there is no base or it is of another class; Speak checks for this.
    return dynamic_cast<cSpeechSetBase*>(GetBase());
}

cSoundVoice3D* cSpeechSet::GetVoice(int32_t category) const
{
    return category >= 0 && category < kSpeechCategoryCount ? m_Voices[category].Get() : nullptr;
}

void cSpeechSet::Speak(int32_t category)
{
    const cSpeechSetBase* base = Template();
    cEntity* entity = GetOwner();
    if (base == nullptr || base->GetSpeeches() == nullptr || entity == nullptr || category < 0 || category >= kSpeechCategoryCount)
        return;
    cSoundSystem* system = cSoundSystem::GetInstance();
    {
        // The lock covers only this look at the states and is released before the sample is picked
        // and the voice created.
        cSoundSystem::cLock hold(*system);
        for (const tCountedRef<cSoundVoice3D>& voice : m_Voices)
            if (voice && voice->m_State != kVoiceStopped)
                return; // one answer at a time
    }
    cSampleResource* sample = base->GetSpeeches()->PickSpeech(category);
    if (sample == nullptr)
        return;
    // Group 0 is a valid setting; only a negative value falls back to kGroupSpeech.
    const int32_t group = GetSpeechSoundGroup() >= 0 ? GetSpeechSoundGroup() : kGroupSpeech;
    // Replaces the reference to an ended answer of this category that UpdateVoices has not yet
    // cleared.
    m_Voices[category] = system->Create3DVoice(sample, cSoundGroup(group));
    cSoundVoice3D* voice = m_Voices[category].Get();
    if (voice == nullptr)
        return;
    {
        // Place and volume are set before StartVoice, so the answer does not begin at a default
        // place or volume.
        cSoundSystem::cLock hold(*system);
        PlaceVoice(*voice, entity->GetPosition());
        if (voice->m_Volume != kSpeechVolume)
        {
            voice->m_Volume = kSpeechVolume;
            voice->m_ParametersChanged = true;
        }
    }
    system->StartVoice(voice, false);
}

void cSpeechSet::UpdateVoices()
{
    cEntity* entity = GetOwner();
    if (entity == nullptr)
        return;
    const tVec3 position = entity->GetPosition();
    // Held over the whole loop, as PlaceVoice requires.
    cSoundSystem::cLock hold(*cSoundSystem::GetInstance());
    for (tCountedRef<cSoundVoice3D>& voice : m_Voices)
    {
        if (!voice)
            continue;
        // A stopped voice with a request still pending keeps its slot, otherwise an answer just
        // asked to start could be dropped before it sounds.
        if (voice->m_State == kVoiceStopped && voice->m_Request == kVoiceRequestNone)
        {
            voice.Reset();
            continue;
        }
        PlaceVoice(*voice, position);
    }
}
