/*
 * Gives the sample classes their reflected properties and the tank its ownership of turret and
 * wheels. A describe function binds a property name to a getter and a setter, and the order of the
 * AddProperty calls is the order an unsorted grid shows. The tank frees what its setters and list
 * functions were given, so objects passed in must come from new and belong to no one else.
 */
#include "Libs/Editor/tests/PropertyGridSamples.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"

namespace EditorTest
{
// The empty sample passes no describe function, which is what leaves it without properties of its
// own.
QV_DEFINE_DESCRIPTOR(cGridSampleTurret, cObject, Creatable, &cGridSampleTurret::DescribeClass)
QV_DEFINE_DESCRIPTOR(cGridSampleWheel, cObject, Creatable, &cGridSampleWheel::DescribeClass)
QV_DEFINE_DESCRIPTOR(cGridSampleTank, cReferencedObject, Creatable, &cGridSampleTank::DescribeClass)
QV_DEFINE_DESCRIPTOR(cGridSampleEmpty, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cGridSampleNames, cObject, Creatable, &cGridSampleNames::DescribeClass)

void cGridSampleTurret::DescribeClass(cClassDescriptor& d)
{
    using T = cGridSampleTurret;
    d.AddProperty(cProperty::InitFloat<&T::GetAngle, &T::SetAngle>("Angle"));
    d.AddProperty(cProperty::InitInt<&T::GetAmmo, &T::SetAmmo>("Ammo"));
}

void cGridSampleWheel::DescribeClass(cClassDescriptor& d)
{
    using T = cGridSampleWheel;
    d.AddProperty(cProperty::InitFloat<&T::GetRadius, &T::SetRadius>("Radius"));
}

void cGridSampleTank::DescribeClass(cClassDescriptor& d)
{
    using T = cGridSampleTank;
    d.AddProperty(cProperty::InitString<&T::GetStringID, &T::SetStringID>("StringID"));
    d.AddProperty(cProperty::InitInt<&T::GetHealth, &T::SetHealth>("Health"));
    d.AddProperty(cProperty::InitFloat<&T::GetSpeed, &T::SetSpeed>("Speed"));
    d.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
    d.AddProperty(cProperty::InitColor<&T::GetPaint, &T::SetPaint>("Paint"));
    d.AddProperty(cProperty::InitBool<&T::GetVisible, &T::SetVisible>("Visible"));
    d.AddProperty(cProperty::InitQuat<&T::GetFacing, &T::SetFacing>("Facing"));
    d.AddProperty(cProperty::InitObjectPtr<&T::GetTurret, &T::SetTurret>("Turret"));
    // The list is reached through five functions, so the grid can count, read, insert, remove and
    // swap elements without knowing how they are stored.
    d.AddProperty(cProperty::InitObjectPtrList<&T::GetWheelCount, &T::GetWheel, &T::InsertWheel, &T::RemoveWheel,
                                               &T::SwapWheels>("Wheels"));
    d.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
    // A list of references: only its kind counts here.
    d.AddProperty(cProperty::Init("Targets", kPropertyObjectRefList));
    // AddProperty returns the property, so the mark can be hung on it at once. A hidden property
    // gets no row.
    d.AddProperty(cProperty::InitInt<&T::GetSecret, &T::SetSecret>("Secret"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    // Unlike a hidden property, this one keeps its row and shows its value, but its cell refuses
    // an edit.
    d.AddProperty(cProperty::InitInt<&T::GetSerial, &T::SetSerial>("Serial"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute);
}

// The second wheel gets another radius so that the two otherwise equal elements can be told apart
// in the rows.
cGridSampleTank::cGridSampleTank()
{
    m_Turret = new cGridSampleTurret;
    m_Wheels.push_back(new cGridSampleWheel);
    m_Wheels.push_back(new cGridSampleWheel);
    m_Wheels.back()->m_Radius = 0.75f;
}

cGridSampleTank::~cGridSampleTank()
{
    delete m_Turret;
    for (cGridSampleWheel* wheel : m_Wheels)
        delete wheel;
}

void cGridSampleTank::SetTurret(cGridSampleTurret* turret)
{
    // Setting the turret that is already there must not delete it. A null pointer is allowed and
    // leaves the tank without a turret.
    if (turret != m_Turret)
        delete m_Turret;
    m_Turret = turret;
}

void cGridSampleTank::InsertWheel(cGridSampleWheel* wheel, int32_t index)
{
    // An index outside the list means append: with two wheels, -1 and 5 both become 2, the end
    // position.
    if (index < 0 || index > GetWheelCount())
        index = GetWheelCount();
    m_Wheels.insert(m_Wheels.begin() + index, wheel);
}

void cGridSampleTank::RemoveWheel(int32_t index)
{
    // The wheel is freed before its slot is erased, since afterwards the index would name the next
    // wheel. The index must lie within the list.
    delete m_Wheels[size_t(index)];
    m_Wheels.erase(m_Wheels.begin() + index);
}

void cGridSampleNames::DescribeClass(cClassDescriptor& d)
{
    using T = cGridSampleNames;
    // The three properties share one value, so just their names and order differ. The mixed case
    // shows whether sorting compares bytes or letters.
    for (const char* name : {"Zeta", "beta", "Alpha"})
        d.AddProperty(cProperty::InitInt<&T::GetValue, &T::SetValue>(name));
}
} // namespace EditorTest
