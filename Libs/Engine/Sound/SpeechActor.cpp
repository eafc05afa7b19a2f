/*
 * Keeps an actor's speeches in two structures that must change together: an ordered list, which
 * the editor edits, and a hash table of names for lookup. InsertSpeech and RemoveSpeech update
 * both, while SwapSpeeches touches the list alone because the table holds no positions. A
 * process-wide group-name pointer reaches the speeches through the element-added message. Saving
 * walks the shared actor list and turns one actor's failure into a report, so the others are still
 * written.
 */
#include "Libs/Engine/Sound/SpeechActor.h"

#include "Libs/Engine/Editor/ListMessages.h"
#include "Libs/Engine/Editor/SpeechActorList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileSystem.h"

namespace
{
// Borrowed, not copied: whoever sets it must keep the list alive while speeches hold the pointer.
const cSoundGroupNameList* g_SpeechGroupNames = nullptr;

class cSpeechNameEnum : public cEnumAttribute
{
public:
    cString GetEnumText(cObject* object) override
    {
        auto* speech = dynamic_cast<cSpeechActor::cSpeechSet*>(object);
        const cSoundGroupNameList* list = speech != nullptr ? speech->GetGroupNameList() : nullptr;
        return list != nullptr ? MakeSoundChoiceText(list->Names) : cString();
    }
};

class cActorNameEnum : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        // Gathered afresh at each request, so actors added or renamed since the last one appear.
        // The edited object plays no part, as all speakers choose from the same actors.
        tArray<cString> names{1};
        const tSpeechActorList& actors = SpeechActorList();
        for (int32_t i = 0; i < actors.GetCount(); ++i)
            names.Add(GetSpeechActorName(actors[i]));
        return MakeSoundChoiceText(names);
    }
};

bool SameName(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && a == b;
}

void Report(const cString& text)
{
    Platform::DebugOutput((cString("SaveSpeechActors: ") + text + "\n").GetText());
}
} // namespace

// cSpeechActor::cSpeechSet

void cSpeechActor::cSpeechSet::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSpeechActor::cSpeechSet;
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.AddProperty(cProperty::InitString<&S::GetName, &S::SetName>("Name"))
        ->SetAttribute(kAttributeEnumeration, new cSpeechNameEnum);
}

QV_DEFINE_DESCRIPTOR(cSpeechActor::cSpeechSet, cRandomSoundSet, Creatable, &cSpeechActor::cSpeechSet::DescribeClass)

// cSpeechActor

void cSpeechActor::DescribeClass(cClassDescriptor& descriptor)
{
    using A = cSpeechActor;
    // The attribute below names the entry class by text alone, so its descriptor is asked for
    // first.
    cSpeechSet::GetClassDescriptor();
    descriptor.AddProperty(cProperty::InitString<&A::GetName, &A::SetName>("Name"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&A::GetSpeechCount, &A::GetSpeechObject, &A::InsertSpeech,
                                                  &A::RemoveSpeech, &A::SwapSpeeches>("Speeches"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSpeechActor::cSpeechSet"));
}

QV_DEFINE_DESCRIPTOR(cSpeechActor, cReferencedObject, Creatable, &cSpeechActor::DescribeClass)

cSpeechActor::cSpeechActor()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cSpeechActor::OnListChanged>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
        kListElementAddedMessage));
}

cSpeechActor::~cSpeechActor()
{
    // The listener goes first, so no message can reach an actor whose speeches are being
    // destroyed. RemoveSpeech is virtual, but called from a destructor it runs this class's own
    // version.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSpeechActor::OnListChanged>());
    while (m_Speeches.GetCount() > 0)
        RemoveSpeech(m_Speeches.GetCount() - 1);
}

std::vector<cSpeechActor::cNamed>& cSpeechActor::Bucket(const cString& name) const
{
    // The hash is reduced as an unsigned number, so the index stays within 0 to 30.
    return m_Buckets[name.GetHash() % uint32_t(kNameBuckets)];
}

void cSpeechActor::InsertSpeech(cObject* speech, int32_t index)
{
    auto* set = dynamic_cast<cSpeechSet*>(speech);
    if (set == nullptr)
    {
        // A null speech also fails the cast and has nothing to destroy.
        if (speech != nullptr)
            speech->Destroy();
        return;
    }
    // The table stores its own copy of the name. A later SetName on the speech does not move or
    // rename this entry, so lookups go on using the old name.
    Bucket(set->GetName()).push_back(cNamed{set->GetName(), set});
    if (index < 0 || index > m_Speeches.GetCount())
        m_Speeches.Add(set);
    else
        m_Speeches.Insert(set, index);
}

void cSpeechActor::RemoveSpeech(int32_t index)
{
    if (!m_Speeches.IsValidIndex(index))
        return;
    cSpeechSet* set = m_Speeches[index];
    // Found by the speech itself: one renamed since, or one of two of a name, leaves no wrong entry.
    for (std::vector<cNamed>& bucket : m_Buckets)
        for (size_t i = 0; i < bucket.size(); ++i)
            if (bucket[i].Speech == set)
            {
                bucket.erase(bucket.begin() + std::ptrdiff_t(i));
                // Leaves the inner loop alone, since erasing has shifted the bucket; the remaining
                // buckets are still searched.
                break;
            }
    m_Speeches.RemoveAt(index);
    // Destroyed last, once neither the table nor the list points to it.
    set->Destroy();
}

cObject* cSpeechActor::GetSpeechObject(int32_t index) const
{
    return GetSpeech(index);
}

void cSpeechActor::SwapSpeeches(int32_t first, int32_t second)
{
    if (m_Speeches.IsValidIndex(first) && m_Speeches.IsValidIndex(second))
        m_Speeches.Swap(first, second);
}

cSpeechActor::cSpeechSet* cSpeechActor::FindSpeech(const cString& name) const
{
    // Different names can share a bucket, so the stored name is compared as well. Entries are in
    // insertion order, and when the first of a name is removed the next one is found.
    for (const cNamed& entry : Bucket(name))
        if (SameName(entry.Name, name))
            return entry.Speech;
    return nullptr;
}

int32_t cSpeechActor::CountSpeechesNamed(const cString& name) const
{
    int32_t count = 0;
    for (const cNamed& entry : Bucket(name))
        count += SameName(entry.Name, name) ? 1 : 0;
    return count;
}

void cSpeechActor::OnListChanged(cRoutedMessage* message)
{
    auto* edited = message != nullptr ? dynamic_cast<tMessageParameter<cObject*>*>(message->GetParameter()) : nullptr;
    // Each actor listens for itself and hears of other elements too, so it acts just when the
    // message carries this very object.
    if (edited == nullptr || *edited->GetValueAddress() != this)
        return;
    for (cSpeechSet* set : m_Speeches)
        set->SetGroupNameList(g_SpeechGroupNames);
}

void SetSpeechGroupNameList(const cSoundGroupNameList* list)
{
    // Stores the pointer and no more: speeches already bound keep the former list until their
    // actor's next element-added message.
    g_SpeechGroupNames = list;
}

const cSoundGroupNameList* GetSpeechGroupNameList()
{
    return g_SpeechGroupNames;
}

bool IsSpeechActorFileName(const cString& name)
{
    // A separator or ".." could lead the path out of the chosen folder. Single dots are allowed:
    // "Old.Man" becomes "Old.Man.actor", while "a..b" is refused.
    return !name.IsEmpty() && name.FindOneOf("/\\:") < 0 && name.Find("..") < 0;
}

int32_t SaveSpeechActors(const cString& folder)
{
    const tSpeechActorList& actors = SpeechActorList();
    // With no actors, not even the folder is made.
    if (actors.IsEmpty())
        return 0;
    // An empty folder name means the working directory, so there is nothing to create and the path
    // below gets no leading "/".
    if (!folder.IsEmpty() && !Platform::PathExists(folder.GetText()) && !Platform::CreateDirectory(folder.GetText()))
    {
        Report(cString("the folder \"") + folder + "\" cannot be made; no actor is saved");
        return 0;
    }
    int32_t written = 0;
    for (int32_t i = 0; i < actors.GetCount(); ++i)
    {
        const cString name = GetSpeechActorName(actors[i]);
        if (!IsSpeechActorFileName(name))
        {
            Report(cString("the actor \"") + name + "\" is not saved: its name makes no file name");
            continue;
        }
        const cString path = (folder.IsEmpty() ? cString() : folder + "/") + name + ".actor";
        try
        {
            actors[i]->SaveToFile(path);
            // Reached when SaveToFile has returned without throwing, so failed actors are not
            // counted.
            ++written;
        }
        catch (cException* error)
        {
            Report(error->GetText());
            // The exception is thrown as a pointer, so the handler frees it, after its text has
            // been reported.
            delete error;
        }
    }
    return written;
}

// The speaker component

void cCpSpeakerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cCpSpeakerBase;
    descriptor.AddProperty(cProperty::InitString<&B::GetActorName, &B::SetActorName>("ActorName"))
        ->SetAttribute(kAttributeEnumeration, new cActorNameEnum);
}

QV_DEFINE_DESCRIPTOR(cCpSpeakerBase, cComponentBase, Creatable, &cCpSpeakerBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cCpSpeaker, cComponent, Creatable)
