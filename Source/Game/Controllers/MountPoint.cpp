#include "Source/Game/Controllers/MountPoint.h"

#include "Libs/Engine/OwnedObjectList.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

void cMountPointBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPointBase;
    descriptor.AddProperty(cProperty::InitInt<&C::GetRoom, &C::SetRoom>("Room"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetShootAngle, &C::SetShootAngle>("ShootAngle"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetUseEntrypoints, &C::SetUseEntrypoints>("UseEntrypoints"));
    descriptor.AddProperty(cProperty::InitString<&C::GetBodyNode, &C::SetBodyNode>("BodyNode"))
        ->SetAttribute(kAttributeEnumeration, new cModelNodeAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetNDrivers, &C::SetNDrivers>("NDrivers"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNCrewMembers, &C::SetNCrewMembers>("NCrewMembers"));
}

QV_DEFINE_DESCRIPTOR(cMountPointBase, cComponentBase, Creatable, &cMountPointBase::DescribeClass)

void cMountPosition::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPosition;
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetSeatType, &C::SetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetMounted, &C::SetMounted>("Mounted"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetDead, &C::SetDead>("Dead"));
    descriptor.AddProperty(cProperty::InitString<&C::GetDummyName, &C::SetDummyName>("DummyName"));
    descriptor.AddProperty(cProperty::InitString<&C::GetEntryDummyName, &C::SetEntryDummyName>("EntryDummyName"));
}

QV_DEFINE_DESCRIPTOR(cMountPosition, cObject, Creatable, &cMountPosition::DescribeClass)

void cMountPosition::GetPosition(tVec3& point) const
{
    point = tVec3();
}

float cMountPosition::GetHeading() const
{
    return 0.0f;
}

void cMountPoint::cMounted::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPoint::cMounted;
    descriptor.AddProperty(cProperty::InitInt<&C::GetIndex, &C::SetIndex>("Index"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetSoldierRef, &C::SetSoldier>("Soldier"));
}

QV_DEFINE_DESCRIPTOR(cMountPoint::cMounted, cObject, Creatable, &cMountPoint::cMounted::DescribeClass)

void cMountPoint::cMountedAttacker::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPoint::cMountedAttacker;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetSoldierRef, &C::SetSoldier>("Soldier"));
}

QV_DEFINE_DESCRIPTOR(cMountPoint::cMountedAttacker, cObject, Creatable, &cMountPoint::cMountedAttacker::DescribeClass)

void cMountPoint::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPoint;
    descriptor.AddProperty(cProperty::InitInt<&C::GetRoom, &C::SetRoom>("Room"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetMountedCount, &C::GetMountedRecord, &C::InsertMounted,
                                                        &C::RemoveMounted, &C::SwapMounted>("Mounted"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetMountPositionCount, &C::GetMountPosition,
                                                        &C::InsertMountPosition, &C::RemoveMountPosition,
                                                        &C::SwapMountPositions>("MountPositions"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetFreeAttackerPoints, &C::SetFreeAttackerPoints>("FreeAttackerPoints"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetMountedAttackerCount, &C::GetMountedAttacker,
                                                        &C::InsertMountedAttacker, &C::RemoveMountedAttacker,
                                                        &C::SwapMountedAttackers>("MountedAttackers"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetLastAttackerMeleeTime, &C::SetLastAttackerMeleeTime>("LastAttackerMeleeTime"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetMeleeDelay, &C::SetMeleeDelay>("MeleeDelay"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetMeleeInProgress, &C::SetMeleeInProgress>("MeleeInProgress"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetLastMeleeWeight, &C::SetLastMeleeWeight>("LastMeleeWeight"));
}

QV_DEFINE_DESCRIPTOR(cMountPoint, cComponent, Creatable, &cMountPoint::DescribeClass)

cString cMountPoint::MessageTypeText()
{
    return cNumberedEnumAttribute::BuildText({{kMountMsgMount, "Mount"},
                                              {kMountMsgUnmount, "Unmount"},
                                              {kMountMsgMeleeBegin, "Melee Begin"},
                                              {kMountMsgMeleeEnd, "Melee End"}});
}

cMountPoint::~cMountPoint()
{
    OwnedObjectList::DeleteAll(m_Mounted);
    OwnedObjectList::DeleteAll(m_MountPositions);
    OwnedObjectList::DeleteAll(m_MountedAttackers);
}

void cMountPoint::SetOwner(cEntity* owner)
{
    cComponent::SetOwner(owner);
}

void cMountPoint::Start()
{
    cComponent::Start();
}

void cMountPoint::Stop()
{
    GetTimeManager()->RemoveTimers(this);
}

void cMountPoint::InsertMounted(cObject* record, int32_t index)
{
    InsertTyped(m_Mounted, record, index);
}

void cMountPoint::RemoveMounted(int32_t index)
{
    OwnedObjectList::RemoveAt(m_Mounted, index);
}

void cMountPoint::InsertMountPosition(cObject* seat, int32_t index)
{
    if (auto* position = dynamic_cast<cMountPosition*>(seat))
        position->SetMountPoint(this);
    InsertTyped(m_MountPositions, seat, index);
}

void cMountPoint::RemoveMountPosition(int32_t index)
{
    OwnedObjectList::RemoveAt(m_MountPositions, index);
}

void cMountPoint::InsertMountedAttacker(cObject* record, int32_t index)
{
    InsertTyped(m_MountedAttackers, record, index);
}

void cMountPoint::RemoveMountedAttacker(int32_t index)
{
    OwnedObjectList::RemoveAt(m_MountedAttackers, index);
}

void cMountPoint::SwapMounted(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_Mounted, i, j);
}

void cMountPoint::SwapMountPositions(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_MountPositions, i, j);
}

void cMountPoint::SwapMountedAttackers(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_MountedAttackers, i, j);
}

int32_t cMountPoint::FindFreePosition(tVec3* point)
{
    for (int32_t i = 0; i < m_MountPositions.GetCount(); ++i)
    {
        if (m_MountPositions[i] != nullptr && m_MountPositions[i]->IsFree())
        {
            if (point != nullptr)
                m_MountPositions[i]->GetPosition(*point);
            return i;
        }
    }
    return -1;
}

int32_t cMountPoint::CountFreePositions() const
{
    int32_t count = 0;
    for (const cMountPosition* seat : m_MountPositions)
        count += seat != nullptr && seat->IsFree() ? 1 : 0;
    return count;
}

int32_t cMountPoint::CountActivePositions() const
{
    int32_t count = 0;
    for (const cMountPosition* seat : m_MountPositions)
        count += seat != nullptr && seat->GetActive() ? 1 : 0;
    return count;
}

int32_t cMountPoint::CountPositionsWithNode() const
{
    int32_t count = 0;
    for (const cMountPosition* seat : m_MountPositions)
        count += seat != nullptr && seat->GetSeatNode() ? 1 : 0;
    return count;
}

cMountPoint::cMounted* cMountPoint::GetMountedAt(int32_t seat) const
{
    for (cMounted* record : m_Mounted)
    {
        if (record != nullptr && record->GetIndex() == seat)
            return record;
    }
    return nullptr;
}
