// The orders that send a unit somewhere for a purpose: DefuseMine with the unit's mine detector, and the
// approach to an entity or a position to within a distance. Like the movement orders they read what they
// need of their order first and stop when a call into the unit ends the executor.
#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Entities/QVEntity.h"

namespace
{
// The approach is re-ordered only when its goal has moved this far (squared).
constexpr float kApproachReorderSquared = 1.0f;
constexpr int32_t kDefuseEvaluation = 3;
constexpr int32_t kMoveStateMoving = 1;
constexpr int32_t kMineStatusInactive = 0;

cMineDetectorBase* MineDetectorBaseOf(const cEntity* entity)
{
    const cEntityBase* base = entity != nullptr ? entity->GetEntityBase() : nullptr;
    return base != nullptr ? dynamic_cast<cMineDetectorBase*>(base->FindComponentBase(cMineDetectorBase::GetClassDescriptor()))
                           : nullptr;
}

// The order names its mine to the detector, whose own search then takes it up when it can.
void ClearDetectorTarget(cEntity* owner)
{
    if (auto* detector = owner != nullptr ? owner->GetComponent<cMineDetector>() : nullptr)
        detector->SetDesignatedTarget(nullptr);
}

// The point at distance d from p on the side of u; p itself when u stands on p.
tVec3 PointShortOf(const tVec3& p, const tVec3& u, float d)
{
    const tVec3 away = u - p;
    const float length = std::sqrt(away.LengthSquared());
    return length > 0.0f ? p + away * (d / length) : p;
}
} // namespace

int32_t cUnitCommandExecutor::OnDefuseMine(cCmdDefuseMine* command)
{
    cEntity* owner = GetOwner();
    const cMineDetectorBase* detectorBase = MineDetectorBaseOf(owner);
    if (command == nullptr || owner == nullptr || detectorBase == nullptr)
        return kResultDone;
    cEntity* mine = command->GetMine().Get();
    const float defuseTime = detectorBase->GetDefuseTime();
    tObjectRef<tStateMachine> alive(this);
    if (auto* detector = owner->GetComponent<cMineDetector>())
        detector->SetDesignatedTarget(mine);
    if (!alive)
        return kResultDone;
    auto* defuse = new cSTATE_DefuseMine;
    defuse->SetMine(mine);
    defuse->SetRemainingTime(defuseTime);
    SetNextState(defuse);
    return kResultNewState;
}

float cUnitCommandExecutor::UpdateDefuseMine(tStateBase& state, float)
{
    auto* defuse = dynamic_cast<cSTATE_DefuseMine*>(&state);
    cEntity* owner = GetOwner();
    if (defuse == nullptr || owner == nullptr)
        return 0.0f;
    tObjectRef<tStateMachine> alive(this);
    // A mine that is gone counts as defused.
    const auto* mine = dynamic_cast<const cMineStatusSource*>(defuse->GetMine().Get());
    if (mine == nullptr || mine->GetMineStatusValue() == kMineStatusInactive)
    {
        if (!RunQueue(kRunCommandEnded) && alive)
            SetNextState(new cSTATE_StandBy);
        if (!alive)
            return 0.0f;
        ClearDetectorTarget(owner);
        if (!alive)
            return 0.0f;
    }
    if (cUnitAISeam* ai = GetUnitAI())
    {
        cFlags evaluation(kDefuseEvaluation);
        ai->ExecuteActions(evaluation);
    }
    return 0.0f;
}

int32_t cUnitCommandExecutor::LeaveDefuseMine(tStateBase*)
{
    cEntity* owner = GetOwner();
    tObjectRef<tStateMachine> alive(this);
    ClearDetectorTarget(owner);
    if (alive && owner != nullptr)
        AnchorAIHere();
    return 0;
}

int32_t cUnitCommandExecutor::OnApproachEntity(cCmdApproachEntity* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    if (!GetUnitOrderSeam().CanMove(owner))
        return kResultNotTaken;
    cEntity* target = command->GetTarget().Get();
    if (dynamic_cast<cQVEntity*>(target) == nullptr)
        return kResultDone;
    auto* approach = new cSTATE_ApproachEntity;
    approach->SetTarget(target);
    approach->SetDistance(command->GetDistance());
    approach->SetGoal(tVec3{});
    approach->SetFlags(command->GetCmdFlags());
    SetNextState(approach);
    return kResultNewState;
}

float cUnitCommandExecutor::UpdateApproachEntity(tStateBase& state, float)
{
    auto* approach = dynamic_cast<cSTATE_ApproachEntity*>(&state);
    cEntity* owner = GetOwner();
    auto* target = approach != nullptr ? dynamic_cast<cQVEntity*>(approach->GetTarget().Get()) : nullptr;
    if (target == nullptr || owner == nullptr)
        return 0.0f;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const tVec3 t = target->GetCachedPosition();
    const tVec3 u = unit.GetPosition(owner);
    const float d = approach->GetDistance();
    const tVec3 apart = u - t;
    const float length = std::sqrt(apart.LengthSquared());
    if (length <= d)
        return 0.0f;
    const tVec3 goal = target->GetPosition() + apart * (d / length);
    if ((goal - approach->GetGoal()).LengthSquared() <= kApproachReorderSquared)
        return 0.0f;
    approach->SetGoal(goal);
    tObjectRef<tStateMachine> alive(this);
    unit.MoveToward(owner, goal.x, goal.y, unit.IsUnit(target) ? target : nullptr);
    if (!alive)
        return 0.0f;
    if (cUnitAISeam* ai = GetUnitAI())
        ai->SetAnchor(goal);
    return 0.0f;
}

int32_t cUnitCommandExecutor::OnApproachPos(cCmdApproachPos* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (!unit.CanMove(owner))
        return kResultDone;
    const tVec3 goal = PointShortOf(command->GetTarget(), unit.GetPosition(owner), command->GetDistance());
    tObjectRef<tStateMachine> alive(this);
    unit.MoveToward(owner, goal.x, goal.y, nullptr);
    if (!alive)
        return kResultDone;
    auto* move = new cSTATE_Move;
    move->SetState(kMoveStateMoving);
    move->SetPos(goal);
    move->SetMovementDescriptor(nullptr);
    move->SetFlags(0);
    SetNextState(move);
    return kResultNewState;
}
