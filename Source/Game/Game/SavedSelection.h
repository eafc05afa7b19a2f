// What a saved game keeps of the player's selection: one record per group (the selection, then
// "SelectionGroup0".."SelectionGroup9") with the group's name and its entities, all in one object written as the
// level's section "Selection" (SaveGames.h). Their class names are those of the interface's selection manager,
// spelt as the save files are ("cSelectionManager::cSelectonsForSave"); here, below the interface, so that the
// check of a save before its load knows them. The interface fills and reads them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

// A referenced object, so that the archive fills in members whose sections come later in the file.
class cSavedSelection : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSavedSelection)

    const cString& GetSelectorName() const { return m_SelectorName; }
    virtual void SetSelectorName(cString name) { m_SelectorName = name; }
    int32_t GetMemberCount() const { return m_Members.GetCount(); }
    tObjectRef<>& GetMemberRefAt(int32_t index) { return m_Members[index]; }
    virtual void InsertMemberAt(cReferencedObject* member, int32_t index);
    virtual void RemoveMemberAt(int32_t index);
    void SwapMembers(int32_t i, int32_t j);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_SelectorName;
    tArray<tObjectRef<>> m_Members;
};

class cSavedSelections : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSavedSelections)

    cSavedSelections() = default;
    cSavedSelections(const cSavedSelections&) = delete;
    cSavedSelections& operator=(const cSavedSelections&) = delete;
    ~cSavedSelections() override { Clear(); }

    int32_t GetRecordCount() const { return m_Records.GetCount(); }
    cObject* GetRecordAt(int32_t index) const { return m_Records[index]; }
    // Owned; anything but a group record is refused and deleted.
    virtual void InsertRecord(cObject* record, int32_t index);
    virtual void RemoveRecordAt(int32_t index);
    void SwapRecords(int32_t i, int32_t j);
    void Clear();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tArray<cObject*> m_Records;
};
