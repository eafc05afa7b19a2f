// cBaseHolder: every entity template (cEntityBase) of the running program, found by name in any letter
// case. Each template lives in its own file EntityBasePath + name + ".base" ("EntityBases\" by default),
// read the first time the template is asked for. The editor loads them all (LoadAll) and writes the ones
// that changed (SaveAll), which also deletes the files of templates it removed - never a file that could
// not be read or that it did not read or write itself. The engine game mode (cGame) makes the one holder and owns it; templates and entities
// reach it through cBaseHolder::GetCurrent. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cEntityBase;

class cBaseHolder : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cBaseHolder)

    using tNameIndex = tStringHashMap<cEntityBase*>;

    // The newest holder becomes the current one.
    cBaseHolder();
    // Releases every template; the holder made before it becomes current again.
    ~cBaseHolder() override;
    cBaseHolder(const cBaseHolder&) = delete;
    cBaseHolder& operator=(const cBaseHolder&) = delete;

    // The holder of the game mode, or null when none exists.
    static cBaseHolder* GetCurrent();

    // The held template, else the one read from its file; null when there is none.
    cEntityBase* GetBase(const cString& name);
    bool HasBase(const cString& name) { return GetBase(name) != nullptr; }
    // The held template, else the one read from its file, else a new one of the class (null when the
    // class is not a registered template class).
    cEntityBase* CreateBase(const cString& name, const cString& className);
    // The first time only: reads every template file of the folder.
    void LoadAll();
    // Writes the templates that changed; after LoadAll also deletes the files that no held template
    // claims, of those this holder read into a template or wrote itself. False when a template could not
    // be written (its old file stays, and it is written again at the next save).
    bool SaveAll();

    // The name index, walked bucket by bucket.
    std::unique_ptr<tNameIndex::cReadIterator> GetIterator() const { return m_NameIndex.CreateReadIterator(); }
    int32_t GetCount() const { return m_NameIndex.GetCount(); }
    // The held template of the name in any case, or null; reads no file.
    cEntityBase* FindBase(const cString& name) const;

    virtual void SetEntityBasePath(cString path) { m_EntityBasePath = path; }
    const cString& GetEntityBasePath() const { return m_EntityBasePath; }
    bool IsAllLoaded() const { return m_AllLoaded; }

    // The template's file name: EntityBasePath + name + ".base".
    cString MakeFileName(const cString& name) const;

    // Kept by the templates themselves as their StringID changes; false when the key is taken.
    bool EnterName(const cString& name, cEntityBase* entityBase);
    void RemoveName(const cString& name, cEntityBase* entityBase);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetEntityBasePathValue() const { return m_EntityBasePath; }

    class cScopedCurrent;

    // The template of a file, or null when it cannot be opened or read into a held template.
    cEntityBase* LoadBaseFile(const cString& name);
    void RecordChecksum(const cString& name, cEntityBase* entityBase);
    void NoteOwnFile(const cString& fileKey);

    tNameIndex m_NameIndex{31};
    cString m_EntityBasePath{"EntityBases\\"};
    bool m_AllLoaded = false;
    tStringHashMap<uint32_t> m_Checksums{31};
    // Files this holder read into a template or wrote, by lower-cased file name: the only ones SaveAll
    // may delete.
    tStringHashMap<uint8_t> m_OwnFiles{31};
    cBaseHolder* m_PreviousCurrent = nullptr;
};
