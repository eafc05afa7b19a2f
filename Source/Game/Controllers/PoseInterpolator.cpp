/*
 * Smooths a unit's motion by showing its entity one sample interval late, between two stored
 * poses. Logic changes the working pose, AdvanceSample makes it the newer sample and moves the
 * former one back, and Interpolate places the entity from the two. Attach fills only the working
 * pose, so Reset has to seed both samples before the first Interpolate.
 */
#include "Source/Game/Controllers/PoseInterpolator.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"

namespace
{
cUnitController* FindUnitController(cPoseInterpolator& pose)
{
    // Cached once found; while the entity has no unit controller, each call searches again.
    if (pose.Controller == nullptr && pose.Entity != nullptr)
        pose.Controller = dynamic_cast<cUnitController*>(pose.Entity->GetComponent(cUnitController::GetClassDescriptor()));
    return pose.Controller;
}
} // namespace

void cPoseInterpolator::Attach(cEntity* entity)
{
    SetEntity(entity);
    CapturePose();
}

void cPoseInterpolator::CapturePose()
{
    if (Entity == nullptr)
        return;
    TargetPos = Entity->GetPos();
    TargetRot = Entity->GetRot();
    if (cUnitController* controller = FindUnitController(*this))
    {
        CurSpeed = controller->GetSpeed();
        CurRotSpeed = controller->GetRotationSpeed();
        Heading = controller->GetDirection();
    }
}

void cPoseInterpolator::SetTargetPosition(const tVec3& position)
{
    if (position == TargetPos)
        return;
    TargetPos = position;
    if (Controller != nullptr)
        Controller->CheckAreasAfterMove(position);
}

void cPoseInterpolator::AdvanceSample(float time)
{
    if (Entity == nullptr)
        return;
    // Measured from where the entity is shown, which can lag behind the samples.
    Displacement = TargetPos - Entity->GetPos();
    if (cUnitController* controller = FindUnitController(*this))
    {
        controller->SetDirection(Heading);
        controller->SetSpeed(CurSpeed);
        controller->SetRotationSpeed(CurRotSpeed);
    }
    PrevTime = CurTime;
    CurTime = time;
    PrevPos = CurPos;
    PrevRot = CurRot;
    CurPos = TargetPos;
    CurRot = TargetRot;
}

void cPoseInterpolator::Reset(float time)
{
    if (Entity == nullptr)
        return;
    CurPos = PrevPos = TargetPos;
    CurRot = PrevRot = TargetRot;
    if (time != 0.0f)
    {
        PrevTime = CurTime = time;
        return;
    }
    if (cUnitController* controller = FindUnitController(*this))
        if (const cVirtualTimeManager* domain = controller->GetGameLogicDomain())
            PrevTime = domain->GetNow();
    // Equal times make the interval zero, so Interpolate places the entity right on the sample,
    // even when no clock was found.
    CurTime = PrevTime;
}

void cPoseInterpolator::Interpolate(float time, bool force)
{
    if (Entity == nullptr)
        return;
    if (!force && Entity->GetPos() == CurPos && Entity->GetRot() == CurRot)
        return;
    const float interval = CurTime - PrevTime;
    if (interval == 0.0f)
    {
        Entity->SetTransform(CurPos, CurRot);
    }
    else
    {
        // Unclamped: a late frame goes on along the last interval.
        const float u = (time - PrevTime) / interval - 1.0f;
        // With samples at 1.0 and 1.1, time 1.1 gives u = 0 (the older pose), 1.15 gives 0.5, 1.2
        // gives 1 and 1.25 gives 1.5.
        const tVec3 position = PrevPos + (CurPos - PrevPos) * u;
        const tQuat rotation = PrevRot == CurRot ? PrevRot : QuatSlerp(PrevRot, CurRot, u);
        Entity->SetTransform(position, rotation);
    }
    // Must follow SetTransform, since the soldiers are snapped to the unit's new place.
    if (auto* actor = KindCast<cActorEntity>(Entity))
        if (cMountPoint* mountPoint = actor->GetMountPoint())
            mountPoint->SnapSeatedSoldiers(nullptr);
}
