/*
 * Holds an aim as a stored type plus the fields that type selects, and tells listeners when it
 * changes. Assignment, SetType and SetEntity finish with Announce, while CopyQuietly and the
 * setters for the other properties stay silent. The stored type is not corrected when an entity
 * dies; GetType and GetNodePosition check the reference instead. Command targets sit in one global
 * list that deletes them, and a target deleted elsewhere takes itself out of it in its destructor.
 */
#include "Source/Game/Weapons/AttackTarget.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/Weapons/PlainMessage.h"

void cAttackTarget::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cAttackTarget;
    // This reads the raw type through GetTypeValue, so an entity target whose entity is gone still
    // shows 1 here, where GetType gives 0.
    descriptor.AddProperty(cProperty::InitInt<&T::GetTypeValue, &T::SetType>("Type"));
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetEntityRef, &T::SetEntityRef>("Entity_"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetSquadRef, &T::SetSquad>("Squad"));
    descriptor.AddProperty(cProperty::InitObjectRefList<&T::GetEntityCount, &T::GetEntityAt, &T::InsertEntity,
                                                        &T::RemoveEntity, &T::SwapEntities>("Entities"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetLocation, &T::SetLocation>("Location"));
}

QV_DEFINE_DESCRIPTOR(cAttackTarget, cReferencedObject, Creatable, &cAttackTarget::DescribeClass)

cAttackTarget::cAttackTarget(cEntity* entity, int32_t location) : m_Location(location)
{
    if (entity != nullptr)
    {
        m_Type = kAttackTargetEntity;
        m_Entity = entity;
    }
}

cAttackTarget::cAttackTarget(const tVec3& position) : m_Type(kAttackTargetPosition), m_Position(position) {}

namespace
{
void ForgetCommandTarget(cAttackTarget* target);
} // namespace

cAttackTarget::~cAttackTarget()
{
    // A target deleted by the command that aimed at it leaves the list, which would delete it again.
    ForgetCommandTarget(this);
    m_Entities.SetCount(0);
    m_Entities.Reserve(0);
}

cAttackTarget& cAttackTarget::operator=(const cAttackTarget& other)
{
    // Equality looks at neither squad, entity list nor location, so a source that differs only in
    // those is not copied. Two none targets are unequal, so assigning one to the other copies and
    // announces.
    if (this == &other || *this == other)
        return *this;
    CopyQuietly(other);
    Announce();
    return *this;
}

void cAttackTarget::CopyQuietly(const cAttackTarget& other)
{
    // Without this check the list would be emptied below before being read from itself.
    if (this == &other)
        return;
    m_Type = other.m_Type;
    m_Entity = other.m_Entity.Get();
    m_Position = other.m_Position;
    m_Squad = other.m_Squad.Get();
    m_Entities.SetCount(0);
    for (const tObjectRef<cEntity>& entity : other.m_Entities)
        m_Entities.Add(tObjectRef<cEntity>(entity.Get()));
    m_Location = other.m_Location;
}

int32_t cAttackTarget::GetType() const
{
    if (m_Type == kAttackTargetEntity && m_Entity.Get() == nullptr)
        return kAttackTargetNone;
    return m_Type;
}

void cAttackTarget::SetType(int32_t type)
{
    m_Type = type;
    Announce();
}

void cAttackTarget::SetEntity(cEntity* entity)
{
    m_Type = entity != nullptr ? kAttackTargetEntity : kAttackTargetNone;
    m_Entity = entity;
    Announce();
}

tVec3 cAttackTarget::GetTargetPosition() const
{
    // The game entity's kept position arrives with the game entity; until then the node's.
    return GetNodePosition();
}

tVec3 cAttackTarget::GetNodePosition() const
{
    // The reference is tested too because the stored type stays 1 after the entity dies; the
    // result is then the zero vector.
    if (m_Type == kAttackTargetEntity && m_Entity.Get() != nullptr)
        return m_Entity->GetPosition();
    if (m_Type == kAttackTargetPosition)
        return m_Position;
    return tVec3();
}

bool cAttackTarget::operator==(const cAttackTarget& other) const
{
    if (m_Type != other.m_Type)
        return false;
    // Two entity targets whose entities are both gone compare equal, as both references give null.
    if (m_Type == kAttackTargetEntity)
        return m_Entity.Get() == other.m_Entity.Get();
    if (m_Type == kAttackTargetPosition)
        return m_Position.x == other.m_Position.x && m_Position.y == other.m_Position.y &&
               m_Position.z == other.m_Position.z;
    return false;
}

void cAttackTarget::InsertEntity(cEntity* entity, int32_t index)
{
    // An index outside 0 to the count appends: with two entries, -1 and 5 both become 2.
    if (index < 0 || index > m_Entities.GetCount())
        index = m_Entities.GetCount();
    m_Entities.Insert(tObjectRef<cEntity>(entity), index);
}

void cAttackTarget::RemoveEntity(int32_t index)
{
    if (m_Entities.IsValidIndex(index))
        m_Entities.RemoveAt(index);
}

void cAttackTarget::Announce() { DispatchPlainMessage(this, GetClassDescriptor()->GetClassId(), 0); }

namespace
{
tArray<cAttackTarget*>* g_CommandTargetList = nullptr;

// Out of the list without deleting it.
void ForgetCommandTarget(cAttackTarget* target)
{
    if (g_CommandTargetList == nullptr)
        return;
    // Walks from the end so that RemoveAt shifts only entries already checked.
    for (int32_t i = g_CommandTargetList->GetCount() - 1; i >= 0; --i)
        if ((*g_CommandTargetList)[i] == target)
            g_CommandTargetList->RemoveAt(i);
}

void ReleaseCommandTargetList()
{
    // The array holds plain pointers, so deleting it alone would leave the targets alive. With the
    // global null afterwards, ForgetCommandTarget returns at once for a target that dies later.
    ClearCommandTargetList();
    delete g_CommandTargetList;
    g_CommandTargetList = nullptr;
}
} // namespace

tArray<cAttackTarget*>& GetCommandTargetList()
{
    if (g_CommandTargetList == nullptr)
    {
        g_CommandTargetList = new tArray<cAttackTarget*>(1);
        RegisterAtExit(&ReleaseCommandTargetList);
    }
    return *g_CommandTargetList;
}

void ClearCommandTargetList()
{
    if (g_CommandTargetList == nullptr)
        return;
    // Taken out of the list first, so a target's death cannot reach a half-emptied list.
    tArray<cAttackTarget*> members = *g_CommandTargetList;
    g_CommandTargetList->SetCount(0);
    for (cAttackTarget* target : members)
        delete target;
}
