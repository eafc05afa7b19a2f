/*
 * Describes nationality items and their table to the object system and fills a table from a tree
 * of sections. Read picks one of two stored forms; both are read into a temporary table, whose
 * item pointers TakeItems then moves over, so the old items stay until the new ones are complete.
 * The table owns its items and destroys them when it is cleared or deleted. Setters mark an item
 * changed, so both ways of reading clear the mark at the end.
 */
#include "Source/Game/Game/NationalityTable.h"

#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"

void cNationalityItem::DescribeClass(cClassDescriptor& descriptor)
{
    using I = cNationalityItem;
    descriptor.AddProperty(cProperty::InitString<&I::GetNameValue, &I::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitString<&I::GetCountryValue, &I::SetCountry>("Country"));
    descriptor.AddProperty(cProperty::InitInt<&I::GetRace, &I::SetRace>("Race"));
    descriptor.AddProperty(cProperty::InitString<&I::GetFlagValue, &I::SetFlag>("Flag"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitString<&I::GetDisplayedNameValue, &I::SetDisplayedName>("DisplayedName"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
}

QV_DEFINE_DESCRIPTOR(cNationalityItem, cObject, Creatable, &cNationalityItem::DescribeClass)

void cNationalityItem::Serialize(cInfArchiveContext& context)
{
    cObject::Serialize(context);
    // Has to follow the base call, since a setter run during it would set the mark again.
    SetChanged(false);
}

void cNationalityTable::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cNationalityTable;
    // The list is described by the table's own functions, so changes made through the property
    // keep the ownership rules of OwnedList.
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&T::GetCount, &T::GetItemAt, &T::InsertNationality,
                                                  &T::RemoveNationalityAt, &T::SwapNationalities>("Nationalities"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cNationalityItem"));
}

QV_DEFINE_DESCRIPTOR(cNationalityTable, cIdentifiedObject, Creatable, &cNationalityTable::DescribeClass)

cNationalityTable::~cNationalityTable() { Clear(); }

void cNationalityTable::InsertNationality(cNationalityItem* item, int32_t index)
{
    OwnedList::Insert(m_Items, item, index);
}

void cNationalityTable::RemoveNationalityAt(int32_t index) { OwnedList::RemoveAt(m_Items, index); }
void cNationalityTable::SwapNationalities(int32_t i, int32_t j) { OwnedList::Swap(m_Items, i, j); }
void cNationalityTable::Clear() { OwnedList::DestroyAll(m_Items); }

// The other table must not be this one: its list is read after this one's items have been
// destroyed.
void cNationalityTable::TakeItems(cNationalityTable& other)
{
    Clear();
    for (int32_t i = 0; i < other.m_Items.GetCount(); ++i)
        m_Items.Add(other.m_Items[i]);
    // Only the pointers are dropped. Clear would destroy the items that now belong here, and so
    // would the other table's destructor if it still found them in its list.
    other.m_Items.SetCount(0);
}

void cNationalityTable::Read(cInfSection& root)
{
    // The archive finds the classes by name; a program that registered them late (or not) has them now.
    cNationalityTable::GetClassDescriptor();
    cNationalityItem::GetClassDescriptor();
    cInfSection* objectSection = nullptr;
    // The loop ends at the first match, so later sections with a ':' are ignored; a ':' at the
    // very start counts, being position 0.
    for (int32_t i = 0; i < root.GetSectionCount() && objectSection == nullptr; ++i)
        if (root.GetSection(i)->Name.FindChar(':') >= 0)
            objectSection = root.GetSection(i);
    if (objectSection == nullptr)
    {
        // A root with no sections also comes this way and leaves the table empty.
        ReadEarlierForm(root);
        return;
    }
    // Read into a fresh table: the archive appends to the list it finds.
    cNationalityTable read;
    cInfArchive archive;
    cInfArchiveContext context{&archive, objectSection, cInfArchiveContext::kReading};
    archive.ReadObject(context, &read);
    // Forward references can be settled only after the whole object has been read, and the items
    // are taken over only when the archive has finished with them.
    archive.ResolveForwardReferences();
    archive.DeleteUnclaimedObjects();
    TakeItems(read);
}

void cNationalityTable::ReadEarlierForm(cInfSection& root)
{
    cNationalityTable read;
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        auto* item = new cNationalityItem();
        // Leaves the string as it is when the entry is missing or holds no value, so the item gets
        // an empty text there; a missing "Race" likewise leaves the default 0.
        const auto text = [section](const char* key, cString& out) {
            if (cInfEntry* entry = section->FindEntry(key))
                if (entry->GetValueCount() > 0)
                    out = entry->GetValue(0).Text;
        };
        cString name, country, flag, displayed;
        text("Name", name);
        text("Country", country);
        text("Flag", flag);
        text("DisplayedName", displayed);
        item->SetName(name);
        item->SetCountry(country);
        item->SetFlag(flag);
        item->SetDisplayedName(displayed);
        if (cInfEntry* entry = section->FindEntry("Race"))
            if (entry->GetValueCount() > 0)
                item->SetRace(entry->GetValueAsInt(0));
        // After the setters, each of which has just set the mark.
        item->SetChanged(false);
        // Appending keeps the order of the sections, and the temporary table owns the item from
        // here until TakeItems.
        read.InsertNationality(item, -1);
    }
    TakeItems(read);
}

// The item answered still belongs to the table: the pointer is good only until the item is removed
// or the table is cleared or read again.
const cNationalityItem* cNationalityTable::FindItem(const cString& name) const
{
    for (int32_t i = 0; i < m_Items.GetCount(); ++i)
        if (m_Items[i]->GetName() == name)
            return m_Items[i];
    return nullptr;
}

cString cNationalityTable::GetEnumList() const
{
    cString text;
    for (int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        cString piece;
        // The name goes in twice, once after the '#' and once after the ';'. Items A and B give
        // "#A;A|#B;B|", and cutting the last character below leaves "#A;A|#B;B".
        piece.Format("#%s;%s|", m_Items[i]->GetName().GetText(), m_Items[i]->GetName().GetText());
        text += piece;
    }
    // An empty table has no trailing "|" to cut, and the length passed to Left would be -1.
    if (!text.IsEmpty())
        text = text.Left(text.GetLength() - 1);
    return text;
}
