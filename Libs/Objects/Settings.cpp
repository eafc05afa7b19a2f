/*
 * Holds the program's settings in one table from store key to setting, made on first use and
 * deleted at exit. Adders return the setting filed under a key or make one that files itself
 * through its own setters; one of the wrong kind moves to a retired list, so pointers to it stay
 * valid until the store goes. Load reads a main file and a local file into the table and remembers
 * which could not be read; Save splits the table by storage level and leaves those files alone.
 * Load should come before settings are registered.
 */
#include "Libs/Objects/Settings.h"

#include <cstring>
#include <utility>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// Null until GetSettings makes the store, and null again as soon as its destructor starts.
cSettings* g_Settings = nullptr;

void DeleteSettings()
{
    // The destructor clears g_Settings itself, so no dangling pointer stays behind.
    delete g_Settings;
}

// Both texts must hold at least length bytes; callers compare the lengths first. The comparison is
// case-sensitive, which suits keys and paths that are already normalised.
bool SameBytes(const cString& text, const cString& prefix, int32_t length)
{
    return std::memcmp(text.GetText(), prefix.GetText(), size_t(length)) == 0;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cSettings, cObject, NotCreatable)

cSettings::cSettings() = default;

cSettings::~cSettings()
{
    // The settings destroyed below must not look for themselves in a store that is going.
    if (g_Settings == this)
        g_Settings = nullptr;
    // With g_Settings null, the destructors run from here on skip Forget, so neither the table nor
    // the retired list changes while it is being emptied.
    DestroyAll();
    tPtrArray<cSetting*> retired = std::move(m_Retired);
    for (cSetting* setting : retired)
        setting->Destroy();
}

cSettings* cSettings::GetIfMade()
{
    return g_Settings;
}

cSetting* cSettings::FindSetting(const cString& section, const cString& key) const
{
    // The key is built by the same rule settings are filed under, so the caller's letter case does
    // not matter.
    return m_Table.Find(cSetting::MakeStoreKey(section, key));
}

int32_t cSettings::CountEntries(const cString& storeKey) const
{
    // A negative result means the key is absent; otherwise bucket is the one to scan. Other keys
    // can share that bucket, hence the full comparison of each entry.
    int32_t bucket;
    if (m_Table.FindInBucket(storeKey, bucket) < 0)
        return 0;
    int32_t count = 0;
    for (const tTable::Entry& entry : m_Table.GetBuckets()[bucket])
    {
        if (entry.key.GetLength() == storeKey.GetLength() && SameBytes(entry.key, storeKey, storeKey.GetLength()))
            ++count;
    }
    return count;
}

// Takes the setting off its key without changing its StringID or value. If its key or section is
// set later, it files itself again and leaves the retired list through Unretire.
void cSettings::Retire(cSetting* setting)
{
    if (!setting->GetStringID().IsEmpty())
        m_Table.Remove(setting->GetStoreKey(), setting);
    // Whoever kept the pointer may still use it; the store deletes it when it goes.
    m_Retired.Add(setting);
}

// Does nothing when the setting is not in the list, which is normal: every filing calls this.
void cSettings::Unretire(cSetting* setting)
{
    for (int32_t i = 0; i < m_Retired.GetCount(); ++i)
    {
        if (m_Retired[i] == setting)
        {
            m_Retired.RemoveAtSwap(i);
            return;
        }
    }
}

// Drops the store's references to a setting that is being destroyed, without destroying it. The
// pointer is passed along with the key because the replacement of a retired setting may be filed
// under the same key.
void cSettings::Forget(cSetting* setting)
{
    if (!setting->GetStringID().IsEmpty())
        m_Table.Remove(setting->GetStoreKey(), setting);
    Unretire(setting);
}

void cSettings::DestroyAll()
{
    // Walks values taken out of the table, not the table itself, since a setting's destructor can
    // call back into Forget.
    for (cSetting* setting : m_Table.TakeValues())
        setting->Destroy();
}

template <typename TSetting, typename TValue>
cSetting* cSettings::AddValueSetting(const cString& section, const cString& key, const TValue& defaultValue,
                                     int32_t viewState, int32_t localState)
{
    // Three cases: a setting of the wanted kind keeps its value, none under the key makes a new
    // one with the default, and one of another kind is retired first. A number added over a color
    // setting therefore starts from the number's default.
    cSetting* found = FindSetting(section, key);
    auto* setting = dynamic_cast<TSetting*>(found);
    if (setting == nullptr)
    {
        if (found != nullptr)
            Retire(found);
        setting = new TSetting;
        // Section before key: with no key yet nothing is filed, so the setting enters the table
        // once, under its final key.
        setting->SetEditorHierarchyPath(section);
        setting->SetStringID(key);
        setting->SetValue(defaultValue);
    }
    // Levels are set on a found setting too, so those passed by the code replace those read from a
    // file.
    setting->SetViewState(viewState);
    setting->SetLocalState(localState);
    return setting;
}

cSetting* cSettings::AddNumberSetting(const cString& section, const cString& key, float defaultValue,
                                      int32_t viewState, int32_t localState)
{
    return AddValueSetting<cNumberSetting>(section, key, defaultValue, viewState, localState);
}

cSetting* cSettings::AddColorSetting(const cString& section, const cString& key, const uint32_t& defaultValue,
                                     int32_t viewState, int32_t localState)
{
    return AddValueSetting<cColorSetting>(section, key, defaultValue, viewState, localState);
}

cSetting* cSettings::AddStringSetting(const cString& section, const cString& key, const cString& defaultValue,
                                      int32_t viewState, int32_t localState, int32_t kind)
{
    cSetting* found = FindSetting(section, key);
    const cClassDescriptor* wanted = kind == kStringSettingFile  ? cStringSettingFile::GetClassDescriptor()
                                     : kind == kStringSettingDir ? cStringSettingDir::GetClassDescriptor()
                                                                 : cStringSetting::GetClassDescriptor();
    cSetting* setting = found;
    // IsKindOf also accepts derived classes: a file setting satisfies a request for plain text and
    // is kept. The reverse does not hold: a plain setting requested as a file is retired, and the
    // new one starts from defaultValue, not from the old text.
    if (found == nullptr || !found->GetDescriptor()->IsKindOf(wanted))
    {
        if (found != nullptr)
            Retire(found);
        cStringSetting* made = kind == kStringSettingPlain  ? new cStringSetting
                               : kind == kStringSettingFile ? static_cast<cStringSetting*>(new cStringSettingFile)
                                                            : new cStringSettingDir;
        made->SetEditorHierarchyPath(section);
        made->SetStringID(key);
        made->SetValue(defaultValue);
        setting = made;
    }
    setting->SetViewState(viewState);
    setting->SetLocalState(localState);
    return setting;
}

cSetting* cSettings::SetNumber(const cString& section, const cString& key, float value, int32_t viewState,
                               int32_t localState)
{
    cSetting* setting = AddNumberSetting(section, key, value, viewState, localState);
    // The adder uses value only for a new setting; this line also changes one that was found. The
    // cast holds because the adder returns a number setting.
    static_cast<cNumberSetting*>(setting)->SetValue(value);
    return setting;
}

cSetting* cSettings::SetString(const cString& section, const cString& key, const cString& value, int32_t viewState,
                               int32_t localState, int32_t kind)
{
    cSetting* setting = AddStringSetting(section, key, value, viewState, localState, kind);
    static_cast<cStringSetting*>(setting)->SetValue(value);
    return setting;
}

float cSettings::GetNumber(const cString& section, const cString& key) const
{
    // Zero stands for a missing setting and for one of another kind as well; a text setting
    // holding "5" is not converted.
    const auto* setting = dynamic_cast<const cNumberSetting*>(FindSetting(section, key));
    return setting != nullptr ? setting->GetValue() : 0.0f;
}

cString cSettings::GetString(const cString& section, const cString& key) const
{
    const cSetting* setting = FindSetting(section, key);
    // Works for every kind through GetValueText, so a number comes back rounded to a whole.
    return setting != nullptr ? setting->GetValueText() : cString();
}

uint32_t cSettings::GetColor(const cString& section, const cString& key) const
{
    const auto* setting = dynamic_cast<const cColorSetting*>(FindSetting(section, key));
    return setting != nullptr ? setting->GetValue() : 0u;
}

void cSettings::DeleteSection(const cString& section)
{
    // Exact match only: deleting "World" leaves the settings under "World\Sub" in place.
    cSettingSectionIterator walk(*this, section, false);
    while (walk.Next())
    {
        cSetting* setting = walk.GetCurrent();
        // The entry goes before the setting is destroyed, so the destructor's Forget has no entry
        // to remove under the running walk. Unlike Retire, this ends the setting's life, so
        // pointers kept to it become invalid.
        walk.RemoveSwap();
        setting->Destroy();
    }
}

std::unique_ptr<cSettings::tTable::cIterator> cSettings::CreateIterator()
{
    return std::make_unique<tTable::cIterator>(m_Table);
}

std::unique_ptr<cSettingSectionIterator> cSettings::CreateSectionIterator(const cString& section, bool prefix)
{
    return std::make_unique<cSettingSectionIterator>(*this, section, prefix);
}

cString cSettings::GetLocalFileName(const cString& fileName)
{
    const int32_t backslash = fileName.ReverseFind('\\');
    const int32_t slash = fileName.ReverseFind('/');
    // The name starts after the last separator of either sort. For "Data\Game.inf" the backslash
    // is at 4, the name starts at 5 and the result is "Data\Local Game.inf". With no separator
    // both searches give -1, so the name starts at 0.
    const int32_t nameStart = (backslash > slash ? backslash : slash) + 1;
    return fileName.Left(nameStart) + "Local " + fileName.Mid(nameStart);
}

void cSettings::Load(const cString& fileName)
{
    // Stored before anything can throw, so a later Save with an empty name goes to the same pair
    // of files.
    m_FileName = fileName;
    if (!m_Table.IsEmpty())
    {
        // Loading belongs before every registration. Settings made earlier leave the store but stay
        // alive until it goes, so that a pointer kept to one cannot dangle.
        cString text;
        text.Format("cSettings::Load(%s): %d settings registered before loading leave the store\n", fileName.GetText(),
                    m_Table.GetCount());
        Platform::DebugOutput(text.GetText());
        tTable::cIterator walk(m_Table);
        while (walk.NextEntry())
        {
            // The value must be read through the walk before its entry is removed.
            m_Retired.Add(*walk.EntryValue());
            walk.RemoveEntrySwap();
        }
    }
    // Each file on its own: a damaged one must not cost the other its settings. The first failure is
    // thrown once both have been read.
    const cString names[kFileCount] = {fileName, GetLocalFileName(fileName)};
    cException* failure = nullptr;
    // The index is shared by names and m_Unreadable, so the main file must stay at kGlobalFile and
    // the local one at kLocalFile. The main file is read first, and therefore wins when both hold
    // the same key.
    for (int32_t i = 0; i < kFileCount; ++i)
    {
        m_Unreadable[i] = false;
        try
        {
            ReadFile(names[i]);
        }
        catch (cException* error)
        {
            m_Unreadable[i] = true;
            if (failure == nullptr)
                failure = error;
            else
                delete error;
        }
    }
    // The caught object passes to the caller, who must delete it. Settings from a file that was
    // read are in the table by then.
    if (failure != nullptr)
        throw failure;
}

void cSettings::ReadFile(const cString& fileName)
{
    // A missing file is not a failure: it adds no settings and is not marked unreadable, so Save
    // will create it.
    if (!FileExists(fileName))
        return;
    cInfFile file(fileName, true);
    cInfArchive archive;
    try
    {
        ReadSections(file, archive);
    }
    catch (...)
    {
        archive.DeleteUnclaimedObjects();
        throw;
    }
    // Objects nested in a setting's section belong to nobody.
    archive.DeleteUnclaimedObjects();
}

void cSettings::ReadSections(cInfFile& file, cInfArchive& archive)
{
    // Each call gives the next section of the root, and null ends the loop.
    while (cInfSection* section = file.GetRoot().GetNextSection())
    {
        cInfArchiveContext context{&archive, section, cInfArchiveContext::kReading};
        cObject* object = archive.ReadRoot(context);
        if (object == nullptr)
            continue;
        auto* setting = dynamic_cast<cSetting*>(object);
        if (setting == nullptr)
        {
            object->Destroy();
            continue;
        }
        // Filed by its own setters while it was read; an earlier setting of the key wins.
        if (setting->GetStringID().IsEmpty())
            setting->Destroy();
        else if (CountEntries(setting->GetStoreKey()) > 1)
        {
            // Clearing the id withdraws this duplicate from the table while the earlier entry
            // stays. A count of 2 is what a second setting with the same key produces, as it filed
            // itself during the read.
            setting->SetStringID(cString());
            setting->Destroy();
        }
    }
}

bool cSettings::IsKept(int32_t file) const
{
    // The range test comes first, so a bad index gives false and never reaches the array.
    return file >= 0 && file < kFileCount && m_Unreadable[file];
}

void cSettings::Save(const cString& fileName)
{
    // An empty name means the file last loaded or saved.
    if (!fileName.IsEmpty() && fileName != m_FileName)
    {
        // Other files: nothing of theirs was read, so nothing to keep.
        m_FileName = fileName;
        m_Unreadable[kGlobalFile] = m_Unreadable[kLocalFile] = false;
    }
    cInfFile globalFile;
    cInfFile localFile;
    cInfArchive archive;
    cInfArchiveContext globalContext{&archive, &globalFile.GetRoot(), cInfArchiveContext::kWriting};
    cInfArchiveContext localContext{&archive, &localFile.GetRoot(), cInfArchiveContext::kWriting};
    tTable::cReadIterator walk(m_Table);
    while (walk.NextEntry())
    {
        cSetting* setting = *walk.EntryValue();
        // Every level other than kSettingGlobal goes to the local file.
        cInfArchiveContext& context = setting->GetLocalState() == kSettingGlobal ? globalContext : localContext;
        archive.WriteNamed(context, setting, cString());
    }
    // A file that could not be read keeps what it holds: writing it would replace the user's settings
    // with this run's defaults.
    if (!m_Unreadable[kGlobalFile])
        globalFile.WriteBinaryFile(m_FileName);
    if (!m_Unreadable[kLocalFile])
        localFile.WriteBinaryFile(GetLocalFileName(m_FileName));
}

cSettingSectionIterator::cSettingSectionIterator(const cString& section, bool prefix)
    : cSettingSectionIterator(*GetSettings(), section, prefix)
{
}

// The section is normalised just as each setting's own path is, so Next can compare bytes.
cSettingSectionIterator::cSettingSectionIterator(cSettings& settings, const cString& section, bool prefix)
    : m_Iterator(settings.m_Table), m_Path(NormalizeDirectory(section)), m_Prefix(prefix)
{
}

bool cSettingSectionIterator::Next()
{
    m_HasCurrent = false;
    // The closing separator is part of the length, so the prefix "world\" matches "world\" and
    // "world\sub\" but not "worldmap\". An empty section matches every setting as a prefix, and
    // only those without a section otherwise.
    const int32_t length = m_Path.GetLength();
    while (m_Iterator.NextEntry())
    {
        const cString& path = (*m_Iterator.EntryValue())->GetEditorHierarchyPath();
        const bool matches = m_Prefix ? path.GetLength() >= length && SameBytes(path, m_Path, length)
                                      : path.GetLength() == length && SameBytes(path, m_Path, length);
        if (matches)
        {
            m_HasCurrent = true;
            return true;
        }
    }
    return false;
}

cSetting* cSettingSectionIterator::GetCurrent() const
{
    // The cast is needed because EntryValue is not callable on a const iterator; the entry is only
    // read. Null after the walk has ended or the current entry was removed.
    return m_HasCurrent ? *const_cast<cSettings::tTable::cIterator&>(m_Iterator).EntryValue() : nullptr;
}

// Removes the table entry only. The setting lives on without an owner, so the caller must destroy
// it or file it again, and must fetch it with GetCurrent beforehand.
void cSettingSectionIterator::RemoveSwap()
{
    if (m_HasCurrent)
        m_Iterator.RemoveEntrySwap();
    m_HasCurrent = false;
}

void cSettingSectionIterator::RemoveShift()
{
    if (m_HasCurrent)
        m_Iterator.RemoveEntryShift();
    m_HasCurrent = false;
}

cSettings* GetSettings()
{
    // A call after the store was deleted would make a new, empty one; code that runs during
    // shutdown should ask GetIfMade instead.
    if (g_Settings == nullptr)
    {
        g_Settings = new cSettings;
        RegisterAtExit(&DeleteSettings);
    }
    return g_Settings;
}
