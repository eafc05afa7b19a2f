// The settings store: every configurable value of the program, found or made by section and key.
// Callers keep the setting object they get back and read the value through it. The store is loaded
// once at start-up, before any code registers a setting (settings registered earlier would leave the
// store), and saved at shut-down. It keeps its settings in two files: those of storage level "GLOBAL"
// in the file given (the application's "Settings.ini"), all others in the same name with "Local " in
// front ("Local Settings.ini"), both written in the binary form of the text format and read in either.
// Section paths may use "/" or "\" and any letter case. Main thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cInfArchive;
class cInfFile;
class cSettingSectionIterator;

class cSettings : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSettings)

    using tTable = tStringHashMap<cSetting*>;

    cSettings();
    cSettings(const cSettings&) = delete;
    cSettings& operator=(const cSettings&) = delete;
    // Destroys every setting it holds, and those that adders replaced.
    ~cSettings() override;

    // Null when no setting has the key.
    cSetting* FindSetting(const cString& section, const cString& key) const;

    // Find or make a setting: a new one takes the default, an existing one keeps its value; both
    // levels always become the caller's. A setting of another kind under the key leaves the table (it
    // stays alive until the store goes) and a new one of the asked kind takes its place.
    cSetting* AddNumberSetting(const cString& section, const cString& key, float defaultValue, int32_t viewState,
                               int32_t localState);
    // kind: kStringSettingPlain, kStringSettingFile or kStringSettingDir (any other value: a folder,
    // but a text setting of any kind found under the key is kept).
    cSetting* AddStringSetting(const cString& section, const cString& key, const cString& defaultValue,
                               int32_t viewState, int32_t localState, int32_t kind);
    cSetting* AddColorSetting(const cString& section, const cString& key, const uint32_t& defaultValue,
                              int32_t viewState, int32_t localState);

    // The adder, then the value.
    cSetting* SetNumber(const cString& section, const cString& key, float value, int32_t viewState, int32_t localState);
    cSetting* SetString(const cString& section, const cString& key, const cString& value, int32_t viewState,
                        int32_t localState, int32_t kind);

    // 0, an empty text or colour 0 when there is no setting of that kind; nothing is made.
    float GetNumber(const cString& section, const cString& key) const;
    cString GetString(const cString& section, const cString& key) const;
    uint32_t GetColor(const cString& section, const cString& key) const;

    // Destroys the settings of exactly that section; its sub-sections stay.
    void DeleteSection(const cString& section);

    // Walks every setting in table order (bucket by bucket, each oldest first).
    virtual std::unique_ptr<tTable::cIterator> CreateIterator();
    // Walks the settings of one section, or with prefix also those of its sub-sections.
    virtual std::unique_ptr<cSettingSectionIterator> CreateSectionIterator(const cString& section, bool prefix);

    // Reads the file and after it the local file; a missing file is no error. Settings registered
    // before (there should be none) leave the store but stay alive until it goes. Within a file and
    // between the two, the first setting read for a key wins. Each file is read on its own: when one
    // cannot be read, the settings read before the fault and those of the other file stay, the file is
    // marked kept (IsKept), and the first failure is thrown (cFileException*) after both.
    void Load(const cString& fileName);
    // Writes both files, replacing their content; an empty name keeps the remembered one. A kept file
    // is not written. Throws cFileException* when a file cannot be written.
    void Save(const cString& fileName);

    // The two files: kGlobalFile (the name given) and kLocalFile ("Local " in front).
    static constexpr int32_t kGlobalFile = 0;
    static constexpr int32_t kLocalFile = 1;
    // The last Load could not read that file, so Save leaves it as it is (until Save is given another name).
    bool IsKept(int32_t file) const;

    // The file that Load read or Save was last given.
    const cString& GetFileName() const { return m_FileName; }
    int32_t GetCount() const { return m_Table.GetCount(); }

    // The name of the local file: "Local " in front of the file name, in the same folder
    // (data\Settings.ini gives data\Local Settings.ini).
    static cString GetLocalFileName(const cString& fileName);

private:
    friend class cSetting;
    friend class cSettingSectionIterator;

    static constexpr uint32_t kBucketCount = 251;

    // The one store when it exists; never makes it.
    static cSettings* GetIfMade();
    // The setting is filed in the table again: it is no longer a retired one.
    void Unretire(cSetting* setting);
    // A setting is being destroyed: no trace of it may stay.
    void Forget(cSetting* setting);
    // The entries filed under the key.
    int32_t CountEntries(const cString& storeKey) const;
    // Takes the setting out of the table without destroying it; it lives until the store goes.
    void Retire(cSetting* setting);
    // Takes every setting out of the table and destroys it.
    void DestroyAll();
    void ReadFile(const cString& fileName);
    void ReadSections(cInfFile& file, cInfArchive& archive);
    template <typename TSetting, typename TValue>
    cSetting* AddValueSetting(const cString& section, const cString& key, const TValue& defaultValue,
                              int32_t viewState, int32_t localState);

    tTable m_Table{kBucketCount};
    tPtrArray<cSetting*> m_Retired{1};
    cString m_FileName;
    static constexpr int32_t kFileCount = 2;
    bool m_Unreadable[kFileCount] = {};
};

// A walk over the settings of one section. Made by cSettings::CreateSectionIterator or in place.
class cSettingSectionIterator
{
public:
    // Over the one store's table, or over the given store's.
    cSettingSectionIterator(const cString& section, bool prefix);
    cSettingSectionIterator(cSettings& settings, const cString& section, bool prefix);
    virtual ~cSettingSectionIterator() = default;

    // Moves to the next setting of the section; false when the table is exhausted.
    virtual bool Next();
    virtual cSetting* GetCurrent() const;
    // Remove the current setting from the table (not destroying it) and restart the walk from the
    // first entry: the bucket's last entry moves into its place, or the later ones move down.
    virtual void RemoveSwap();
    virtual void RemoveShift();

private:
    cSettings::tTable::cIterator m_Iterator;
    cString m_Path;
    bool m_Prefix;
    bool m_HasCurrent = false;
};

// The one store, made on first use; its deletion is in the exit list.
cSettings* GetSettings();
