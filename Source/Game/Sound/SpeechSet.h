// Speech sets: units that answer in their actor's voice. An actor is a TAB-separated text file in
// "Sounds/Game/Speech/Actors/" listing, per category ("Select", "Move", "Attack", "Death", "General"), sample
// files of "Sounds/Game/Speech/" with a weight each. cSpeechSetBase (an entity template's component) names
// the actor and the speaker's Priority ("Inf/SpeechOrder.inf" ranks templates by name); cSpeechSet (the
// entity's) plays one answer at a time at its entity and enters it in "SpeakerEntities". The game sound
// manager picks who speaks (cQVSound::SpeakSelection, SpeakEntity). Picks draw on stream 0. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Runtime/String.h"
#include "Libs/SoundSystem/RefCounted.h"
#include "Libs/SoundSystem/SampleResource.h"
#include "Libs/SoundSystem/SoundVoice.h"

class cInfFile;

enum eSpeechCategory : int32_t
{
    kSpeechSelect = 0,
    kSpeechMove = 1,
    kSpeechAttack = 2,
    kSpeechDeath = 3,
    kSpeechGeneral = 4,
    kSpeechCategoryCount = 5,
};

inline constexpr const char* kSpeechActorFolder = "Sounds/Game/Speech/Actors/";
inline constexpr const char* kSpeechSampleFolder = "Sounds/Game/Speech/";
inline constexpr const char* kSpeechOrderFile = "Inf/SpeechOrder.inf";

// The weighted samples of one category.
struct cSpeechVariants
{
    struct cEntry
    {
        tCountedRef<cSampleResource> sample;
        float weight = 0.0f;
    };
    std::vector<cEntry> entries;

    // One entry: it, whatever its weight. More: x = r x total x 0.001 (r 0..999 of stream 0), the first
    // entry with x below its weight; none past the last.
    cSampleResource* Pick() const;
};

// An actor's categories, each possibly missing.
struct cActorSpeeches
{
    std::unique_ptr<cSpeechVariants> categories[kSpeechCategoryCount];

    // None for a missing category or one that picks nothing; category is 0..4.
    cSampleResource* PickSpeech(int32_t category) const;
};

namespace SpeechActors
{
// The category of an exact name ("Select" ... "General"), or -1.
int32_t FindCategory(const std::string& name);
// One actor file's text. Sample names with ".." or an absolute path are refused, weights that are negative
// or not finite count as 0; what was met is said in problems (once per kind).
std::unique_ptr<cActorSpeeches> ParseActorText(const std::string& text, std::string* problems);
// The positions of the top-level sections of "Inf/SpeechOrder.inf" by lower-cased name, from 1; a name seen
// again keeps its first position.
std::vector<std::pair<std::string, int32_t>> ParseSpeechOrder(cInfFile& file);

// The process-wide actor table: built from the folder with the first cSpeechSetBase, emptied with the last.
const cActorSpeeches* FindActor(const cString& name);
int32_t GetActorCount();
// The speech order (read once, at the first attachment of a speech set template); 0 for a name not in it.
int32_t FindSpeechOrder(const cString& name);
// Forgets the order table so that the next attachment reads the file again (tests).
void ResetSpeechOrder();
} // namespace SpeechActors

class cSpeechSetBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSpeechSetBase)

    cSpeechSetBase();
    cSpeechSetBase(const cSpeechSetBase&) = delete;
    cSpeechSetBase& operator=(const cSpeechSetBase&) = delete;
    ~cSpeechSetBase() override;

    // The template's Priority becomes its entity template's place in the speech order, when it has one.
    void OnAttached() override;
    virtual void SetActor(cString name);
    virtual void SetPriority(int32_t value) { m_Priority = value; }
    cString GetActor() const { return m_Actor; }
    int32_t GetPriority() const { return m_Priority; }
    // The actor's record; none when the name is no actor's.
    const cActorSpeeches* GetSpeeches() const { return m_Speeches; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Actor;
    int32_t m_Priority = 1000;
    const cActorSpeeches* m_Speeches = nullptr;
};

class cSpeechSet : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cSpeechSet)

    cSpeechSet() = default;
    cSpeechSet(const cSpeechSet&) = delete;
    cSpeechSet& operator=(const cSpeechSet&) = delete;
    // Stops its voices at once and leaves "SpeakerEntities".
    ~cSpeechSet() override;

    // Enters the entity in "SpeakerEntities".
    void SetOwner(cEntity* owner) override;
    cSpeechSetBase* Template() const;
    // One answer of the category at the entity, unless one of its answers still sounds or is paused.
    void Speak(int32_t category);
    // Ended answers leave their slots, the others follow the entity.
    void UpdateVoices();
    cSoundVoice3D* GetVoice(int32_t category) const;

private:
    tCountedRef<cSoundVoice3D> m_Voices[kSpeechCategoryCount];
};
