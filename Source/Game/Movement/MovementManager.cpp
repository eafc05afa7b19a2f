#include "Source/Game/Movement/MovementManager.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementDescriptor.h"

// Made by the world with the level's size, never by class name.
QV_DEFINE_DESCRIPTOR(cMovementManager, cObject, NotCreatable)

cMovementManager::cMovementManager(float mapWidth, float mapHeight, int32_t sizeClassCount)
    : m_SizeClassCount(sizeClassCount), m_LastReportTime(GetTimeManager()->GetTime(kGameLogicDomain)),
      m_MapWidth(mapWidth), m_MapHeight(mapHeight), m_Map(sizeClassCount, mapWidth, mapHeight, this)
{
}

cMovementManager::~cMovementManager()
{
    GetTimeManager()->RemoveTimers(this);
    for (cMovementDescriptor* request : m_PendingRequests)
        delete request;
    m_PendingRequests.SetCount(0);
    m_Actors.SetCount(0);
}

void cMovementManager::AddActor(cActor* actor)
{
    for (const tObjectRef<cActor>& entry : m_Actors)
        if (entry.Get() == actor)
            return;
    m_Actors.Add(tObjectRef<cActor>(actor));
    actor->SetManagerLink(this);
}

void cMovementManager::RemoveActor(cActor* actor)
{
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (m_Actors[i].Get() == actor)
        {
            m_Actors.RemoveAt(i);
            return;
        }
}

void cMovementManager::SubmitRequest(cMovementDescriptor* request)
{
    if (request != nullptr)
        m_PendingRequests.Add(request);
}

void cMovementManager::ReleaseActorMovement(cActor*, bool) {}

tVec2 cMovementManager::GetCurrentTarget(cActor*) const { return tVec2{-1000.0f, -1000.0f}; }
