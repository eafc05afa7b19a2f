/*
 * Makes movement requests stamped with the current game-logic time and holding references to their
 * actors and target. The time manager must exist first, as the constructor reads its clock.
 */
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
