#include "Source/Game/Movement/MovementDescriptor.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Movement/Actor.h"

QV_DEFINE_DESCRIPTOR(cMovementDescriptor, cReferencedObject, Creatable)

cMovementDescriptor::cMovementDescriptor() : m_CreationTime(GetTimeManager()->GetTime(kGameLogicDomain)) {}

cMovementDescriptor::~cMovementDescriptor()
{
    m_Actors.SetCount(0);
    m_Actors.Reserve(0);
}

void cMovementDescriptor::SetTargetObject(tObjectRef<cActor> target) { m_TargetObject = target.Get(); }

void cMovementDescriptor::AddActor(cUnitActor* actor) { m_Actors.Add(tObjectRef<cUnitActor>(actor)); }

void cMovementDescriptor::RemoveActor(cUnitActor* actor)
{
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (m_Actors[i].Get() == actor)
        {
            m_Actors.RemoveAtSwap(i);
            --m_ExpectedMemberCount;
            return;
        }
}

bool cMovementDescriptor::HoldsActor(const cUnitActor* actor) const
{
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (m_Actors[i].Get() == actor)
            return true;
    return false;
}

bool cMovementDescriptor::CanMerge(cMovementDescriptor& other)
{
    if (m_Points.GetCount() != other.m_Points.GetCount())
        return false;
    if (m_Actors.GetCount() == 0)
        return false;
    if (other.m_Actors.GetCount() == 0)
        return true;
    if (m_Actors[0].Get() == nullptr)
        return false;
    if (other.m_Actors[0].Get() == nullptr)
        return true;
    return m_Target.x == other.m_Target.x && m_Target.y == other.m_Target.y;
}

bool cMovementDescriptor::IsCollecting() const
{
    if (m_Actors.GetCount() == m_ExpectedMemberCount)
        return false;
    // A collecting window of one "GameLogic" second from the request's creation.
    return GetTimeManager()->GetTime(kGameLogicDomain) - m_CreationTime < 1.0f;
}
