// The seat postures of the human controller: what a soldier looks like and may do in each seat.
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Soldier.h"

namespace
{
struct tSeatPosture
{
    const char* command;
    bool walking;
};

// Seats 1 to 10; a gun crew walks with its gun.
const tSeatPosture kSeatPostures[] = {
    {" MOTOR_DRIVER ", false},  {" MOTOR_PASSENGER ", false},    {" CAR_DRIVER ", false},
    {" CAR_PASSENGER ", false}, {" CANNONSHOOTERRIGHT ", true},  {" CANNONSHOOTERLEFT ", true},
    {" CANNONADDON ", true},    {" VEHICLESHOOT ", false},       {" VEHICLESITSHOOT ", false},
    {" STOP ", false},
};
constexpr int32_t kBuildingSeat = 10;
constexpr int32_t kSoldierMsgSeated = 0;
constexpr int32_t kSoldierMsgUnseated = 1;
constexpr float kSeatPi = 3.14159265358979323846f;

void DispatchSoldier(cEntity* soldier, int32_t number, cEntity* carrier)
{
    tMessageParameter<cEntity*> parameter(carrier);
    GetMessageManager()->Dispatch(soldier, int32_t(cSoldier::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &parameter);
}
} // namespace

void cHumanController::TakeSeat(int32_t seat, cEntity* carrier, cTNode* seatNode)
{
    if (carrier == nullptr || carrier->GetComponent<cMountPoint>() == nullptr)
        return;
    auto* soldier = dynamic_cast<cSoldier*>(GetOwner());
    const bool alive = soldier == nullptr || soldier->Alive;
    SetWalkingMountPosition(false);
    SetMountCommand(cString());
    SetHidden(false);
    if (seat >= 1 && seat <= kBuildingSeat)
    {
        SetMountCommand(kSeatPostures[seat - 1].command);
        SetWalkingMountPosition(kSeatPostures[seat - 1].walking);
    }
    else
    {
        SetHidden(true);
    }
    SetMountNodeName(seatNode != nullptr ? seatNode->GetName() : cString());
    if (alive && !GetMountCommand().IsEmpty() && GetAnimator() != nullptr)
        GetAnimator()->QueueCommand(GetMountCommand(), 1.0f, true, true, true, true, false);
    SetRotationAllowed(seat == kBuildingSeat);
    SetMountPosition(seat);
    SetMounted(true);
    if (soldier != nullptr)
    {
        DispatchSoldier(soldier, kSoldierMsgSeated, carrier);
        soldier->SetMountRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, kSeatPi));
        soldier->SetSavedFiringBehavior(soldier->GetFiringBehavior());
        soldier->SetSavedMovementBehavior(soldier->GetMovementBehavior());
        if (auto* actor = dynamic_cast<cActorEntity*>(carrier))
            soldier->SetFiringBehavior(actor->GetFiringBehavior());
        soldier->SetMovementBehavior(0);
    }
    SetMountPostureApplied(true);
}

void cHumanController::DieInSeat(cEntity* carrier, bool scatter)
{
    if (cHumanAnimator* animator = GetAnimator())
    {
        // A frozen animator plays again.
        animator->GetAnimatorStatus()->SetStopped(false);
        animator->QueueCommand(" DEATHNORMAL ", 1.0f, true, true, true, false, true);
    }
    if (!GetMounted() || carrier == nullptr)
        return;
    cEntity* owner = GetOwner();
    const tRefPtr<cTNode> exitNode(owner != nullptr && owner->GetModel() ? owner->GetModel()->GetParent() : nullptr);
    LeaveSeat(carrier, exitNode.Get(), true, scatter);
}

void cHumanController::LeaveSeat(cEntity* carrier, cTNode* /*exitNode*/, bool force, bool /*scatter*/)
{
    auto* soldier = dynamic_cast<cSoldier*>(GetOwner());
    const bool alive = soldier == nullptr || soldier->Alive;
    const bool diedInBuilding = GetMounted() && GetMountPosition() == kBuildingSeat && !alive;
    if (!alive && !force && !diedInBuilding)
        return;
    SetMountPosition(-1);
    if (!force && GetAnimator() != nullptr)
        GetAnimator()->QueueCommand(" IDLE ", 1.0f, true, true, true, true, false);
    SetMounted(false);
    if (soldier != nullptr)
    {
        DispatchSoldier(soldier, kSoldierMsgUnseated, carrier);
        soldier->SetFiringBehavior(soldier->GetSavedFiringBehavior());
        soldier->SetMovementBehavior(soldier->GetSavedMovementBehavior());
    }
    if (GetHidden() && !force && !diedInBuilding)
        SetHidden(false);
}
