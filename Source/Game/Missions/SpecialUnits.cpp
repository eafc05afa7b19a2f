/*
 * Keeps two separate things: a list of unit records that owns what it holds, and a table of
 * entries read from a settings file. The table is built on the first Get and deleted through the
 * exit list. Both use the same unit order within a side, and lookups outside the table end in one
 * shared empty entry.
 */
#include "Source/Game/Missions/SpecialUnits.h"

#include <cmath>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"

namespace
{
cSpecialUnitTable* g_SpecialUnitTable = nullptr;

void DestroySpecialUnitTable()
{
    delete g_SpecialUnitTable;
    // Cleared so that a Get after this builds and registers a new table instead of returning a
    // deleted one.
    g_SpecialUnitTable = nullptr;
}

const char* const kSpecialUnitSides[] = {"Axis", "Allied"};

cString FirstText(cInfSection* section, const char* key)
{
    cInfEntry* entry = section != nullptr ? section->FindEntry(key) : nullptr;
    return entry != nullptr ? entry->GetValue(0).Text : cString();
}

// The fraction dropped; what no integer holds gives 0.
int32_t TruncatedLimit(cInfSection* section)
{
    cInfEntry* entry = section != nullptr ? section->FindEntry("Limit") : nullptr;
    if (entry == nullptr || entry->GetValueCount() == 0)
        return 0;
    const float value = std::trunc(entry->GetNumber(0));
    // The range is tested before the cast because converting a float that int32_t cannot hold is
    // undefined. 2.9 gives 2 and -2.9 gives -2, while 3e9 gives 0, and so does NaN, which fails
    // both comparisons.
    return value >= -2147483648.0f && value < 2147483648.0f ? int32_t(value) : 0;
}
} // namespace

void cSpecialUnits::cSpecialUnit::DescribeClass(cClassDescriptor& descriptor)
{
    using U = cSpecialUnits::cSpecialUnit;
    descriptor.AddProperty(cProperty::InitBool<&U::GetAlive, &U::SetAlive>("Alive"));
    descriptor.AddProperty(cProperty::InitInt<&U::GetLevel, &U::SetLevel>("Level"));
}

QV_DEFINE_DESCRIPTOR(cSpecialUnits::cSpecialUnit, cObject, Creatable, &cSpecialUnits::cSpecialUnit::DescribeClass)

void cSpecialUnits::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSpecialUnits;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&S::GetUnitCount, &S::GetUnit, &S::InsertUnit,
                                                        &S::RemoveUnitAt, &S::SwapUnits>("Units"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSpecialUnits::cSpecialUnit"));
}

QV_DEFINE_DESCRIPTOR(cSpecialUnits, cObject, Creatable, &cSpecialUnits::DescribeClass)

cSpecialUnits::cSpecialUnits()
{
    for (int32_t i = 0; i < kSpecialUnitsPerSide; ++i)
        m_Units.Add(new cSpecialUnit);
}

cSpecialUnits::~cSpecialUnits() { ClearUnits(); }

void cSpecialUnits::ClearUnits()
{
    // The array holds plain pointers, so the records are deleted here before the count is reset.
    for (cSpecialUnit* unit : m_Units)
        delete unit;
    m_Units.SetCount(0);
}

void cSpecialUnits::InsertUnit(cSpecialUnit* unit, int32_t index)
{
    // An index equal to the count also appends: with four records, 4 and -1 both add at the end,
    // while 2 inserts before the third.
    if (index < 0 || index >= m_Units.GetCount())
        m_Units.Add(unit);
    else
        m_Units.Insert(unit, index);
}

void cSpecialUnits::RemoveUnitAt(int32_t index)
{
    if (index < 0 || index >= m_Units.GetCount())
        return;
    // The record is deleted while its slot still holds the pointer; an index out of range was
    // ignored above.
    delete m_Units[index];
    m_Units.RemoveAt(index);
}

cSpecialUnitTable& cSpecialUnitTable::Get()
{
    if (g_SpecialUnitTable == nullptr)
    {
        g_SpecialUnitTable = new cSpecialUnitTable(kSpecialUnitsFile);
        RegisterAtExit(&DestroySpecialUnitTable);
    }
    return *g_SpecialUnitTable;
}

cSpecialUnitTable::cSpecialUnitTable(const cString& fileName)
{
    if (!FileExists(fileName))
        return;
    try
    {
        cInfFile file(fileName);
        for (int32_t side = 0; side < 2; ++side)
        {
            cInfSection* sideSection = file.GetRoot().FindSection(kSpecialUnitSides[side]);
            for (int32_t unit = 0; unit < kSpecialUnitsPerSide; ++unit)
            {
                cString name;
                // Sections count from 1 and the array from 0: side 1, unit 2 reads "Unit3" under
                // "Allied" into entry 1 * 4 + 2 = 6.
                name.Format("Unit%d", int(unit + 1));
                cInfSection* section = sideSection != nullptr ? sideSection->FindSection(name) : nullptr;
                sSpecialUnitEntry& entry = m_Entries[side * kSpecialUnitsPerSide + unit];
                entry.Base = FirstText(section, "Base");
                entry.Limit = TruncatedLimit(section);
                entry.MissingPicture = FirstText(section, "MissingPicture");
            }
        }
    }
    catch (cException* error)
    {
        // Exceptions are thrown as pointers, so the catcher deletes them. Entries filled before
        // the error stay, the others keep their defaults.
        delete error;
    }
}

int32_t cSpecialUnitTable::IndexOf(int32_t side, int32_t unit)
{
    if (side < 0 || side > 1 || unit < 0 || unit >= kSpecialUnitsPerSide)
        return -1;
    return side * kSpecialUnitsPerSide + unit;
}

const sSpecialUnitEntry& cSpecialUnitTable::GetEntry(int32_t index) const
{
    // Static, because the caller gets a reference that must outlive the call. The -1 from IndexOf
    // ends here.
    static const sSpecialUnitEntry kNone;
    return index >= 0 && index < kEntryCount ? m_Entries[index] : kNone;
}
