// The nations units and players belong to, read from "inf/NationalityTable.inf": each item its key name,
// country, race number, flag picture file and the name shown to the player. The file is the table object
// as the object archive stores it; a tree of the earlier form (one section of entries per item, no object
// section) is still read. Entity templates offer the names as the choices of their "Nationality" and take
// the flag from the item. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TObject.h"

class cInfSection;

class cNationalityItem : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cNationalityItem)

    cNationalityItem() = default;

    // The property setters, in declaration order; each marks the item changed.
    virtual void SetName(cString name) { m_Name = name, m_Changed = true; }
    virtual void SetCountry(cString country) { m_Country = country, m_Changed = true; }
    virtual void SetRace(int32_t race) { m_Race = race, m_Changed = true; }
    virtual void SetFlag(cString file) { m_Flag = file, m_Changed = true; }
    virtual void SetDisplayedName(cString name) { m_DisplayedName = name, m_Changed = true; }
    virtual void SetChanged(bool changed) { m_Changed = changed; }
    virtual bool* GetChangedMark() { return &m_Changed; }

    // Reading or writing through the archive leaves the item unchanged.
    void Serialize(cInfArchiveContext& context) override;

    const cString& GetName() const { return m_Name; }
    const cString& GetCountry() const { return m_Country; }
    int32_t GetRace() const { return m_Race; }
    const cString& GetFlag() const { return m_Flag; }
    const cString& GetDisplayedName() const { return m_DisplayedName; }
    bool IsChanged() const { return m_Changed; }
    // The engine object the item keeps for its users (the flag's picture), none at first.
    const tRefPtr<cTObject>& GetEngineObject() const { return m_EngineObject; }
    void SetEngineObject(const tRefPtr<cTObject>& object) { m_EngineObject = object; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetNameValue() const { return m_Name; }
    cString GetCountryValue() const { return m_Country; }
    cString GetFlagValue() const { return m_Flag; }
    cString GetDisplayedNameValue() const { return m_DisplayedName; }

    cString m_Name;
    cString m_Country;
    int32_t m_Race = 0;
    cString m_Flag;
    cString m_DisplayedName;
    bool m_Changed = false;
    tRefPtr<cTObject> m_EngineObject;
};

class cNationalityTable : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cNationalityTable)

    cNationalityTable() = default;
    ~cNationalityTable() override;
    cNationalityTable(const cNationalityTable&) = delete;
    cNationalityTable& operator=(const cNationalityTable&) = delete;

    // "Nationalities": the table owns its items; -1 appends, an index outside the list changes nothing.
    virtual void InsertNationality(cNationalityItem* item, int32_t index);
    virtual void RemoveNationalityAt(int32_t index);

    // The tree's object section of this class (the first section whose name holds a ':') read through the
    // archive; without one, the earlier form: one item per child section from its entries "Name",
    // "Country", "Race", "Flag" and "DisplayedName". The items read replace the table's.
    void Read(cInfSection& root);
    // The first item of exactly that name (case matters), or null.
    const cNationalityItem* FindItem(const cString& name) const;
    // "#name;name" for every item, joined by "|"; empty for an empty table.
    cString GetEnumList() const;
    int32_t GetCount() const { return m_Items.GetCount(); }
    const cNationalityItem& GetItem(int32_t index) const { return *m_Items[index]; }
    cNationalityItem* GetItemAt(int32_t index) const { return m_Items.IsValidIndex(index) ? m_Items[index] : nullptr; }
    void SwapNationalities(int32_t i, int32_t j);
    void Clear();

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ReadEarlierForm(cInfSection& root);
    void TakeItems(cNationalityTable& other);

    tPtrArray<cNationalityItem*> m_Items{1};
};
