/*
 * Holds entity templates by name, reads them from ".base" files on demand and writes changed ones
 * back. Names are folded to lower case for lookup, and a template counts as held only while the
 * index maps its name to it. GetBase and CreateBase look in the index first and then try the file;
 * CreateBase makes a new object if both fail. Checksums taken along the way tell SaveAll which
 * templates have changed. LoadAll matters for SaveAll too: only after it has run may files without
 * a template be deleted.
 */
#include "Libs/Engine/BaseHolder.h"

#include "Libs/Engine/Component.h"
#include "Libs/Engine/EntityBase.h"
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
} // namespace

void cBaseHolder::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitString<&cBaseHolder::GetEntityBasePathValue, &cBaseHolder::SetEntityBasePath>("EntityBasePath"));
}

QV_DEFINE_DESCRIPTOR(cBaseHolder, cObject, Creatable, &cBaseHolder::DescribeClass)

cBaseHolder::cBaseHolder() : m_PreviousCurrent(g_CurrentHolder)
{
    // The newest holder becomes the current one and remembers the one before it, so destroying an
    // inner holder brings the outer one back.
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
        // The iterator goes before the template does, since deleting the template changes the
        // index it walks. The key was copied for the same reason.
        iterator.reset();
        entityBase->Delete();
        // A template whose release left its name behind must not stop the loop.
        m_NameIndex.Remove(key, entityBase);
    }
    m_NameIndex.Clear();
    m_Checksums.Clear();
    m_UnreadFiles.Clear();
    if (g_CurrentHolder == this)
        g_CurrentHolder = m_PreviousCurrent;
}

cBaseHolder* cBaseHolder::GetCurrent()
{
    return g_CurrentHolder;
}

cString cBaseHolder::MakeFileName(const cString& name) const
{
    // The parts are simply joined, so the base path must bring its own trailing separator:
    // "Bases/" and "Tank" give "Bases/Tank.base".
    return m_EntityBasePath + name + kBaseExtension;
}

cEntityBase* cBaseHolder::FindBase(const cString& name) const
{
    return m_NameIndex.Find(ToLower(name));
}

bool cBaseHolder::EnterName(const cString& name, cEntityBase* entityBase)
{
    const cString key = ToLower(name);
    // The first template to take a name keeps it. Callers that set a name find out whether it was
    // accepted by comparing FindBase with their template.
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
    // The old entry is taken out first, so that a name has one checksum and SaveAll cannot compare
    // with an outdated one.
    const int32_t index = m_Checksums.FindInBucket(key, bucket);
    if (index >= 0)
        m_Checksums.RemoveAt(bucket, index);
    m_Checksums.Insert(key, entityBase->GetChecksum());
}

cEntityBase* cBaseHolder::LoadBaseFile(const cString& name)
{
    const cString path = MakeFileName(name);
    // A missing file is not an unread file: it returns here without a mark in m_UnreadFiles.
    if (!FileExists(path))
        return nullptr;
    cEntityBase* entityBase = nullptr;
    try
    {
        cInfFile file(path, true);
        cInfSection* section = file.GetRoot().GetNextSection();
        if (section != nullptr)
        {
            cInfArchive archive;
            cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
            cObject* object = archive.ReadRoot(context);
            entityBase = dynamic_cast<cEntityBase*>(object);
            if (entityBase == nullptr && object != nullptr)
            {
                Report(cString("cBaseHolder: ") + path + " holds no entity template\n");
                // The object has the wrong class and no owner, so it is deleted here.
                object->Delete();
            }
            archive.DeleteUnclaimedObjects();
        }
    }
    catch (cException* exception)
    {
        Report(cString("cBaseHolder: cannot read ") + path + ": " + exception->GetText() + "\n");
        // Exceptions are thrown as pointers, so the handler has to delete them.
        delete exception;
        entityBase = nullptr;
    }
    if (entityBase != nullptr)
    {
        // A file without a name is held under its file name.
        if (entityBase->GetStringID().IsEmpty())
            entityBase->SetStringID(name);
        if (FindBase(entityBase->GetStringID()) != entityBase)
        {
            // Its name is held by another template: nobody could reach or own this one.
            Report(cString("cBaseHolder: the template of ") + path + " has a name that is taken\n");
            entityBase->Delete();
            entityBase = nullptr;
        }
    }
    // A file that gave no template is remembered once, so that SaveAll never deletes it.
    const cString fileKey = ToLower(name + kBaseExtension);
    // Removing the mark first keeps it single after repeated failures, and clears it when a file
    // that failed before can now be read.
    m_UnreadFiles.Remove(fileKey, 1);
    if (entityBase == nullptr)
    {
        m_UnreadFiles.Insert(fileKey, 1);
        return nullptr;
    }
    // The components are told only now, when the template is completely read and its name is
    // accepted.
    for (cComponentBase* componentBase : entityBase->GetComponentBases())
    {
        if (componentBase != nullptr)
            componentBase->OnComponentBasesChanged();
    }
    return entityBase;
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
    // Taken straight after reading, so SaveAll leaves the file alone until the template changes.
    RecordChecksum(name, entityBase);
    return entityBase;
}

cEntityBase* cBaseHolder::CreateBase(const cString& name, const cString& className)
{
    if (cEntityBase* held = FindBase(name))
        return held;
    if (cEntityBase* read = LoadBaseFile(name))
        return read; // no checksum: the next SaveAll writes it
    cClassDescriptor* descriptor = cClassRegistry::FindClass(className);
    cObject* object = descriptor != nullptr ? descriptor->CreateInstance() : nullptr;
    auto* entityBase = dynamic_cast<cEntityBase*>(object);
    // This covers both an unknown class, where object is null, and a class that is no entity
    // template, where the object must be deleted.
    if (entityBase == nullptr)
    {
        if (object != nullptr)
            object->Delete();
        Report(cString("cBaseHolder: ") + className + " is no entity template class\n");
        return nullptr;
    }
    entityBase->SetStringID(name);
    // An empty name ends here too, because EnterName refuses it.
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
    // Set before the loop, so a nested call made while files are loading returns at once.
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

void cBaseHolder::SaveAll()
{
    // Maps the lower-case file name to its real spelling: the first is matched against template
    // names, the second is needed to delete the file.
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
    auto templates = m_NameIndex.CreateReadIterator();
    while (templates->NextEntry())
    {
        cEntityBase* entityBase = *templates->EntryValue();
        const cString key = ToLower(entityBase->GetStringID());
        int32_t bucket;
        const int32_t index = m_Checksums.FindInBucket(key, bucket);
        // A template without a recorded checksum counts as changed and is written.
        if (index < 0 || m_Checksums.GetEntry(bucket, index).value != entityBase->GetChecksum())
        {
            try
            {
                entityBase->Save();
            }
            catch (cException* exception)
            {
                Report(cString("cBaseHolder: cannot write ") + MakeFileName(entityBase->GetStringID()) + ": " +
                       exception->GetText() + "\n");
                delete exception;
            }
        }
        const cString fileKey = key + kBaseExtension;
        // The file is claimed even when writing failed, so a failed save never leads to its
        // deletion below. The loop is needed because files that differ only in case, such as
        // "Tank.base" and "tank.base", share one key.
        while (files.FindInBucket(fileKey, bucket) >= 0)
            files.Remove(fileKey, files.Find(fileKey));
    }
    // Without a full load, a leftover file may belong to a template that nobody has asked for yet.
    if (!m_AllLoaded)
        return;
    auto unclaimed = files.CreateReadIterator();
    while (unclaimed->NextEntry())
    {
        // A file that could not be read is no removed template: deleting it would lose its data.
        int32_t bucket;
        if (m_UnreadFiles.FindInBucket(unclaimed->EntryKey(), bucket) >= 0)
            continue;
        RemoveFile(m_EntityBasePath + *unclaimed->EntryValue());
    }
}
