/*
 * Keeps an owned list of boxed unit names, filled both through the Units property and by
 * LearnOffered. Elements are freed on removal and in the destructor, and the name lookup passes
 * over null ones.
 */
#include "Source/Game/Missions/KnownUnits.h"

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

void cKnownUnits::DescribeClass(cClassDescriptor& descriptor)
{
    using K = cKnownUnits;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&K::GetUnitCount, &K::GetUnit, &K::InsertUnit,
                                                        &K::RemoveUnitAt, &K::SwapUnits>("Units"));
}

QV_DEFINE_DESCRIPTOR(cKnownUnits, cObject, Creatable, &cKnownUnits::DescribeClass)

cKnownUnits::~cKnownUnits()
{
    for (cStringo* unit : m_Units)
        delete unit;
}

void cKnownUnits::InsertUnit(cStringo* unit, int32_t index)
{
    // In a list of three, index 3 appends just as -1 does.
    if (index < 0 || index >= m_Units.GetCount())
        m_Units.Add(unit);
    else
        m_Units.Insert(unit, index);
}

void cKnownUnits::RemoveUnitAt(int32_t index)
{
    if (index < 0 || index >= m_Units.GetCount())
        return;
    // The element is freed here, so a pointer taken earlier from GetUnit must not be used
    // afterwards.
    delete m_Units[index];
    m_Units.RemoveAt(index);
}

bool cKnownUnits::IsKnown(const cString& name) const
{
    for (const cStringo* unit : m_Units)
        if (unit != nullptr && unit->GetValue() == name)
            return true;
    return false;
}

tArray<cString> cKnownUnits::LearnOffered(const tArray<cString>& offered)
{
    tArray<cString> learned{1};
    // Nothing is stored until the loop is done, so a new name offered twice is learned twice.
    for (const cString& name : offered)
        if (!IsKnown(name))
            learned.Add(name);
    for (const cString& name : learned)
        m_Units.Add(new cStringo(name));
    return learned;
}
