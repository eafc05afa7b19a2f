// Speech actors: the level editor's named voices. An actor holds named speeches, each a random sound set;
// the editor keeps every actor in SpeechActorList (Libs/Engine/Editor/SpeechActorList.h), makes new ones
// with its "New Actor" command and writes each to its own ".actor" file when it saves its tables
// (SaveSpeechActors). Nothing reads those files back or plays an actor; the game's speech sets read their
// own actor tables. An entity template names its speaker's actor with cCpSpeakerBase. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Sound/SoundSet.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cRoutedMessage;

class cSpeechActor : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSpeechActor)

    // One speech: a random sound set whose Name names it; the editor offers the names of its group-name
    // list (none without one).
    class cSpeechSet : public cRandomSoundSet
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSpeechSet)

        // Stored without a check of Name or of a group.
        virtual void SetGroupNameList(const cSoundGroupNameList* list) { m_GroupNames = list; }
        const cSoundGroupNameList* GetGroupNameList() const { return m_GroupNames; }
        const cString& GetName() const { return m_Name; }
        virtual void SetName(const cString& name) { m_Name = name; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        cString m_Name;
        const cSoundGroupNameList* m_GroupNames = nullptr;
    };

    // Listens for the editor's "element added" (cReferencedObject's message 3) to give its speeches the
    // speech group-name list.
    cSpeechActor();
    ~cSpeechActor() override;
    cSpeechActor(const cSpeechActor&) = delete;
    cSpeechActor& operator=(const cSpeechActor&) = delete;

    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    // "Speeches": a speech joins the name map under the Name it has now (an earlier speech of that name
    // stays entered too) and the list at index (-1 or outside: appended); anything else is destroyed.
    virtual void InsertSpeech(cObject* speech, int32_t index);
    // The speech leaves the map and the list and is destroyed; an index outside changes nothing.
    virtual void RemoveSpeech(int32_t index);
    int32_t GetSpeechCount() const { return m_Speeches.GetCount(); }
    cObject* GetSpeechObject(int32_t index) const;
    cSpeechSet* GetSpeech(int32_t index) const { return m_Speeches.IsValidIndex(index) ? m_Speeches[index] : nullptr; }
    void SwapSpeeches(int32_t first, int32_t second);

    // By the name a speech had when it was inserted: the first entered of that name, and all of them.
    cSpeechSet* FindSpeech(const cString& name) const;
    int32_t CountSpeechesNamed(const cString& name) const;

    void OnListChanged(cRoutedMessage* message);

    static constexpr int32_t kNameBuckets = 31;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    struct cNamed
    {
        cString Name;
        cSpeechSet* Speech;
    };
    std::vector<cNamed>& Bucket(const cString& name) const;

    cString m_Name;
    tArray<cSpeechSet*> m_Speeches{1};
    mutable std::vector<cNamed> m_Buckets[kNameBuckets];
};

// The names offered for a speech's Name: a process-wide list that nothing sets yet (null).
void SetSpeechGroupNameList(const cSoundGroupNameList* list);
const cSoundGroupNameList* GetSpeechGroupNameList();

// The folder the actor files go to, below the working directory: a folder of the editor's own, apart from
// "Sounds/Game/Speech/Actors/", whose tables the game's speech sets read.
inline constexpr const char* kSpeechActorFolder = "SpeechActors";
// An actor's Name becomes a file name: one that is empty or holds '/', '\', ':' or ".." names none.
bool IsSpeechActorFileName(const cString& name);
// Writes every actor of SpeechActorList, in list order, each through the object archive into a fresh text
// tree saved as folder "/" Name ".actor" (the folder made when missing). An actor whose Name names no file
// and a file that cannot be written are reported on the debugger output and skipped; the count written is
// returned.
int32_t SaveSpeechActors(const cString& folder = cString(kSpeechActorFolder));

// An entity template's speaker: the name of its speech actor, chosen in the editor among the actors' names
// (and kept when no actor has it).
class cCpSpeakerBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCpSpeakerBase)

    const cString& GetActorName() const { return m_ActorName; }
    virtual void SetActorName(const cString& name) { m_ActorName = name; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_ActorName;
};

// The live speaker: no behaviour of its own.
class cCpSpeaker : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cCpSpeaker)
};
