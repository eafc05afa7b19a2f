/*
 * Describes the player's saved selection to the object system as named properties, so that lists
 * of groups and their members can be read and filled by name. A cSavedSelections owns its records
 * and deletes them on removal, while a cSavedSelection holds its members through object references
 * and does not delete them itself. Inserting, removing and swapping check their indexes, but the
 * getters in the header do not.
 */
#include "Source/Game/Game/SavedSelection.h"

#include <utility>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Game/SaveGames.h"

void cSavedSelection::DescribeClass(cClassDescriptor& descriptor)
{
    using R = cSavedSelection;
    descriptor.AddProperty(cProperty::InitString<&R::GetSelectorName, &R::SetSelectorName>("SelectorName"));
    descriptor.AddProperty(cProperty::InitObjectRefList<&R::GetMemberCount, &R::GetMemberRefAt, &R::InsertMemberAt,
                                                        &R::RemoveMemberAt, &R::SwapMembers>("Members"));
}

cClassDescriptor* cSavedSelection::GetClassDescriptor()
{
    return tClassDescriptor<cSavedSelection, cReferencedObject, eClassCreation::Creatable>::Get(
        kSavedSelectionRecordClass, &cSavedSelection::DescribeClass);
}

void cSavedSelection::InsertMemberAt(cReferencedObject* object, int32_t index)
{
    // An index outside the list appends: with three members, 0 to 3 are kept, and -1 or 7 becomes
    // 3.
    if (index < 0 || index > m_Members.GetCount())
        index = m_Members.GetCount();
    m_Members.Insert(tObjectRef<>(object), index);
}

void cSavedSelection::RemoveMemberAt(int32_t index)
{
    if (index >= 0 && index < m_Members.GetCount())
        m_Members.RemoveAt(index);
}

void cSavedSelection::SwapMembers(int32_t i, int32_t j)
{
    if (i >= 0 && j >= 0 && i < m_Members.GetCount() && j < m_Members.GetCount())
        std::swap(m_Members[i], m_Members[j]);
}

void cSavedSelections::DescribeClass(cClassDescriptor& descriptor)
{
    using R = cSavedSelections;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&R::GetRecordCount, &R::GetRecordAt, &R::InsertRecord,
                                                  &R::RemoveRecordAt, &R::SwapRecords>("Selectons"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute(kSavedSelectionRecordClass));
}

cClassDescriptor* cSavedSelections::GetClassDescriptor()
{
    return tClassDescriptor<cSavedSelections, cObject, eClassCreation::Creatable>::Get(kSavedSelectionClass,
                                                                                       &cSavedSelections::DescribeClass);
}

void cSavedSelections::InsertRecord(cObject* record, int32_t index)
{
    if (record == nullptr)
        return;
    // The caller gives the record up with this call, so a refused one has to be deleted here or it
    // would leak.
    if (dynamic_cast<cSavedSelection*>(record) == nullptr)
    {
        record->Delete();
        return;
    }
    if (index < 0 || index > m_Records.GetCount())
        index = m_Records.GetCount();
    m_Records.Insert(record, index);
}

void cSavedSelections::RemoveRecordAt(int32_t index)
{
    if (index < 0 || index >= m_Records.GetCount())
        return;
    // The pointer is taken before its slot goes and the record is deleted last, so the list never
    // holds a deleted record.
    cObject* record = m_Records[index];
    m_Records.RemoveAt(index);
    record->Delete();
}

void cSavedSelections::SwapRecords(int32_t i, int32_t j)
{
    if (i >= 0 && j >= 0 && i < m_Records.GetCount() && j < m_Records.GetCount())
        std::swap(m_Records[i], m_Records[j]);
}

void cSavedSelections::Clear()
{
    // Each pass takes the last record, so no other record has to move up.
    while (m_Records.GetCount() > 0)
        RemoveRecordAt(m_Records.GetCount() - 1);
}
