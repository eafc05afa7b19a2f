#include "Libs/Engine/Entities/BaseHolder.h"

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/DirectoryIterator.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr const char* kBaseExtension = ".base";

cBaseHolder* g_CurrentHolder = nullptr;

void Report(const cString& text)
{
    Platform::DebugOutput(text.GetText());
}

// The name a template file gives its template; empty when it gives none.
cString NameInFile(cInfSection& section)
{
    cInfEntry* entry = section.FindEntry("StringID");
    return entry != nullptr && entry->GetValueCount() > 0 ? entry->GetValue(0).Text : cString();
}
} // namespace

// Templates enter the current holder's name index as they take their names: while a holder reads or
// makes one, it is the current one.
class cBaseHolder::cScopedCurrent
{
public:
    explicit cScopedCurrent(cBaseHolder* holder) : m_Previous(g_CurrentHolder) { g_CurrentHolder = holder; }
    ~cScopedCurrent() { g_CurrentHolder = m_Previous; }
    cScopedCurrent(const cScopedCurrent&) = delete;
    cScopedCurrent& operator=(const cScopedCurrent&) = delete;

private:
    cBaseHolder* m_Previous;
};

void cBaseHolder::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitString<&cBaseHolder::GetEntityBasePathValue, &cBaseHolder::SetEntityBasePath>("EntityBasePath"));
}

QV_DEFINE_DESCRIPTOR(cBaseHolder, cObject, Creatable, &cBaseHolder::DescribeClass)

cBaseHolder::cBaseHolder() : m_PreviousCurrent(g_CurrentHolder)
{
    g_CurrentHolder = this;
}

cBaseHolder::~cBaseHolder()
{
    // Each release takes the template out of the index, so the first entry is a new one every time.
    for (;;)
    {
        auto iterator = m_NameIndex.CreateReadIterator();
        if (!iterator->NextEntry())
            break;
        cEntityBase* entityBase = *iterator->EntryValue();
        const cString key = iterator->EntryKey();
        iterator.reset();
        entityBase->Delete();
        // A template whose release left its name behind must not stop the loop.
        m_NameIndex.Remove(key, entityBase);
    }
    m_NameIndex.Clear();
    m_Checksums.Clear();
    m_OwnFiles.Clear();
    // Holders may die in any order: take this one out of the chain wherever it is.
    if (g_CurrentHolder == this)
        g_CurrentHolder = m_PreviousCurrent;
    for (cBaseHolder* holder = g_CurrentHolder; holder != nullptr; holder = holder->m_PreviousCurrent)
    {
        if (holder->m_PreviousCurrent == this)
        {
            holder->m_PreviousCurrent = m_PreviousCurrent;
            break;
        }
    }
}

cBaseHolder* cBaseHolder::GetCurrent()
{
    return g_CurrentHolder;
}

cString cBaseHolder::MakeFileName(const cString& name) const
{
    return m_EntityBasePath + name + kBaseExtension;
}

cEntityBase* cBaseHolder::FindBase(const cString& name) const
{
    return m_NameIndex.Find(ToLower(name));
}

bool cBaseHolder::EnterName(const cString& name, cEntityBase* entityBase)
{
    const cString key = ToLower(name);
    if (key.IsEmpty() || entityBase == nullptr || m_NameIndex.Find(key) != nullptr)
        return false;
    m_NameIndex.Insert(key, entityBase);
    return true;
}

void cBaseHolder::RemoveName(const cString& name, cEntityBase* entityBase)
{
    m_NameIndex.Remove(ToLower(name), entityBase);
}

void cBaseHolder::RecordChecksum(const cString& name, cEntityBase* entityBase)
{
    const cString key = ToLower(name);
    int32_t bucket;
    const int32_t index = m_Checksums.FindInBucket(key, bucket);
    if (index >= 0)
        m_Checksums.RemoveAt(bucket, index);
    m_Checksums.Insert(key, entityBase->GetChecksum());
}

cEntityBase* cBaseHolder::LoadBaseFile(const cString& name)
{
    const cString path = MakeFileName(name);
    if (!FileExists(path))
        return nullptr;
    cScopedCurrent current(this);
    cEntityBase* entityBase = nullptr;
    cString nameInFile;
    try
    {
        cInfFile file(path, true);
        cInfSection* section = file.GetRoot().GetNextSection();
        if (section != nullptr)
        {
            nameInFile = NameInFile(*section);
            cInfArchive archive;
            cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
            cObject* object = archive.ReadRoot(context);
            entityBase = dynamic_cast<cEntityBase*>(object);
            if (entityBase == nullptr && object != nullptr)
            {
                Report(cString("cBaseHolder: ") + path + " holds no entity template\n");
                object->Delete();
            }
            archive.DeleteUnclaimedObjects();
        }
    }
    catch (cException* exception)
    {
        Report(cString("cBaseHolder: cannot read ") + path + ": " + exception->GetText() + "\n");
        delete exception;
        entityBase = nullptr;
    }
    if (entityBase != nullptr)
    {
        // Only a file without a name is held under its file name; one whose name another template
        // holds ("Foo.base" holding "Bar" while Bar is held) gives nothing, or every GetBase of the file
        // name would make one more template.
        if (nameInFile.IsEmpty() && entityBase->GetStringID().IsEmpty())
            entityBase->SetStringID(name);
        if (entityBase->GetStringID().IsEmpty() || FindBase(entityBase->GetStringID()) != entityBase)
        {
            Report(cString("cBaseHolder: the template of ") + path + " has a name that is taken: " + nameInFile +
                   "\n");
            entityBase->Delete();
            entityBase = nullptr;
        }
    }
    if (entityBase == nullptr)
        return nullptr;
    NoteOwnFile(ToLower(name + kBaseExtension));
    for (cComponentBase* componentBase : entityBase->GetComponentBases())
    {
        if (componentBase != nullptr)
            componentBase->OnComponentBasesChanged();
    }
    return entityBase;
}

void cBaseHolder::NoteOwnFile(const cString& fileKey)
{
    int32_t bucket;
    if (m_OwnFiles.FindInBucket(fileKey, bucket) < 0)
        m_OwnFiles.Insert(fileKey, 1);
}

cEntityBase* cBaseHolder::GetBase(const cString& name)
{
    if (name.IsEmpty())
        return nullptr;
    if (cEntityBase* held = FindBase(name))
        return held;
    cEntityBase* entityBase = LoadBaseFile(name);
    if (entityBase == nullptr)
        return nullptr;
    entityBase->AssignId();
    RecordChecksum(name, entityBase);
    return entityBase;
}

cEntityBase* cBaseHolder::CreateBase(const cString& name, const cString& className)
{
    if (cEntityBase* held = FindBase(name))
        return held;
    if (cEntityBase* read = LoadBaseFile(name))
        return read; // no checksum: the next SaveAll writes it
    cScopedCurrent current(this);
    cClassDescriptor* descriptor = cClassRegistry::FindClass(className);
    cObject* object = descriptor != nullptr ? descriptor->CreateInstance() : nullptr;
    auto* entityBase = dynamic_cast<cEntityBase*>(object);
    if (entityBase == nullptr)
    {
        if (object != nullptr)
            object->Delete();
        Report(cString("cBaseHolder: ") + className + " is no entity template class\n");
        return nullptr;
    }
    entityBase->SetStringID(name);
    if (FindBase(name) != entityBase)
    {
        entityBase->Delete();
        return nullptr;
    }
    entityBase->AssignId();
    RecordChecksum(name, entityBase);
    return entityBase;
}

void cBaseHolder::LoadAll()
{
    if (m_AllLoaded)
        return;
    m_AllLoaded = true;
    cDirIterator files(m_EntityBasePath, cString("*") + kBaseExtension);
    cString fileName;
    while (files.Next(fileName))
    {
        if (files.IsDirectory())
            continue;
        cString name = fileName;
        name.Replace(kBaseExtension, "");
        // Files are matched without regard to case: "Tank.BASE" is the template Tank.
        if (name == fileName && fileName.GetLength() >= 5)
            name = fileName.Left(fileName.GetLength() - 5);
        GetBase(name);
    }
}

bool cBaseHolder::SaveAll()
{
    tStringHashMap<cString> files{31};
    {
        cDirIterator found(m_EntityBasePath, cString("*") + kBaseExtension);
        cString fileName;
        while (found.Next(fileName))
        {
            if (!found.IsDirectory())
                files.Insert(ToLower(fileName), fileName);
        }
    }
    bool allWritten = true;
    auto templates = m_NameIndex.CreateReadIterator();
    while (templates->NextEntry())
    {
        cEntityBase* entityBase = *templates->EntryValue();
        const cString key = ToLower(entityBase->GetStringID());
        int32_t bucket;
        const int32_t index = m_Checksums.FindInBucket(key, bucket);
        if (index < 0 || m_Checksums.GetEntry(bucket, index).value != entityBase->GetChecksum())
        {
            try
            {
                entityBase->Save();
                NoteOwnFile(key + kBaseExtension);
            }
            catch (cException* exception)
            {
                Report(cString("cBaseHolder: cannot write ") + MakeFileName(entityBase->GetStringID()) + ": " +
                       exception->GetText() + "\n");
                delete exception;
                allWritten = false;
            }
        }
        const cString fileKey = key + kBaseExtension;
        while (files.FindInBucket(fileKey, bucket) >= 0)
            files.Remove(fileKey, files.Find(fileKey));
    }
    // A template whose file could not be written may still live only in the file it came from.
    if (!m_AllLoaded || !allWritten)
        return allWritten;
    auto unclaimed = files.CreateReadIterator();
    while (unclaimed->NextEntry())
    {
        // Only a file this holder read into a template, or wrote, is a removed template's: a file that
        // could not be read, or one added to the folder since, would lose its data.
        int32_t bucket;
        if (m_OwnFiles.FindInBucket(unclaimed->EntryKey(), bucket) < 0)
            continue;
        RemoveFile(m_EntityBasePath + *unclaimed->EntryValue());
        m_OwnFiles.Remove(unclaimed->EntryKey(), 1);
    }
    return true;
}
