// How the human controller binds its movement list and turns walking, running, crawling, getting down
// and up, aiming and shooting into animation commands; the per-frame tick and the gates by which the
// animation holds the soldier on his path.
#include <cmath>

#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Quat.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/ControllerSettings.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr float kSpotTurn = 0.0001f;

// A missing list of a type is said once per process.
void ReportMissingList(int32_t type)
{
    static bool reported[8] = {};
    const int32_t slot = type >= 0 && type < 7 ? type : 7;
    if (reported[slot])
        return;
    reported[slot] = true;
    Platform::DebugOutput((cString("cHumanController: no setting ") + kHumanAnimatorSection + " \"" +
                           MovementListTypeName(type) + "\"; the template's movement list stays\n")
                              .GetText());
}
} // namespace

// ---- Binding

bool cHumanController::IsOwnerAlive() const
{
    const auto* entity = KindCast<const cQVEntity>(GetOwner());
    return entity == nullptr || entity->Alive;
}

void cHumanController::OnEntityInit()
{
    Initialize();
}

void cHumanController::Initialize()
{
    LoadMovementList();
    m_DefaultNode = m_Animator->GetNodeId("DEFAULT");
    m_RunLoopNode = m_Animator->GetNodeId("RUNLOOP");
    m_WalkLoopNode = m_Animator->GetNodeId("WALKLOOP");
    m_CrawlLoopNode = m_Animator->GetNodeId("CRAWLLOOP");
    m_CrawlNode = m_Animator->GetNodeId("CRAWL");
    m_CrawlAimNode = m_Animator->GetNodeId("CRAWLAIM");
    m_AimNode = m_Animator->GetNodeId("AIM");
    m_DeadNode = m_Animator->GetNodeId("DEAD");
}

void cHumanController::LoadMovementList()
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->GetModel() || m_Animator->GetMovementCount() != 0)
        return;
    if (!GetPoseInterpolator().IsAttached())
        GetPoseInterpolator().Attach(owner);
    m_Animator->ClearMovements();
    if (auto* base = GetBaseAs<cHumanControllerBase>())
    {
        const int32_t type = base->GetMovementListType();
        if (const cSetting* setting = GetSettings()->FindSetting(kHumanAnimatorSection, MovementListTypeName(type)))
            base->SetMovementList(setting->GetValueText());
        else
            ReportMissingList(type);
    }
    ResolveMovementList();
    m_Animator->Init(owner->GetModel().Get());
}

void cHumanController::ResolveMovementList()
{
    const auto* base = GetBaseAs<cHumanControllerBase>();
    if (base == nullptr || base->GetMovementList().IsEmpty())
        return;
    const cString list = base->GetMovementList();
    int32_t from = 0;
    while (from <= list.GetLength())
    {
        int32_t bar = list.Find("|", from);
        if (bar < 0)
            bar = list.GetLength();
        if (bar > from)
        {
            cString name = list.Mid(from, bar - from);
            name.MakeLower();
            if (cBaseHumanMovement* definition = FindMovementDefinition(name))
                m_Animator->AddMovementFromDefinition(definition);
        }
        from = bar + 1;
    }
}

void cHumanController::OnStart()
{
    if (m_Animator->GetAnimatorStatus()->GetLastCommand().IsEmpty())
        Queue(" IDLE0 ", true, true, true, true);
}

void cHumanController::OnEntityNotify()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHumanController::OnLevelStartedMessage>());
    GetMessageManager()->AddListener(cMessageListener::Make<&cHumanController::OnLevelStartedMessage>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()),
        kQVWorldMsgLevelStarted));
    // Placed entities start once play has begun, after the level's start was announced: a soldier
    // stored seated takes his seat now.
    if (const cWorld* world = cWorld::GetCurrent(); world != nullptr && world->IsGameStarted())
        ApplyDeferredMount();
    if (IsOwnerAlive())
        return;
    // A loaded battle's fallen soldier keeps the state his animation was saved in.
    if (!IsResumingSavedGame())
        m_Animator->GetAnimatorStatus()->SetNoMoreSetFrame(true);
    if (m_Hidden && GetOwner() != nullptr)
        GetOwner()->SetVisible(false);
}

// ---- The tick and the gates

bool cHumanController::BothNodesAre(int32_t node) const
{
    cAnimatorStatus* status = m_Animator->GetAnimatorStatus();
    return status->GetCurrentNode() == node && status->GetNextNode() == node;
}

bool cHumanController::IsRestingInStance()
{
    return (BothNodesAre(m_DefaultNode) || BothNodesAre(m_CrawlNode)) &&
           m_Animator->GetAnimatorStatus()->GetCommandCount() == 0;
}

bool cHumanController::IsAiming()
{
    return BothNodesAre(m_CrawlAimNode) || BothNodesAre(m_AimNode);
}

bool cHumanController::IsRestingAiming()
{
    return IsAiming() && m_Animator->GetAnimatorStatus()->GetCommandCount() == 0;
}

void cHumanController::AnimationTick(float /*elapsed*/)
{
    if (m_Animator == nullptr)
        return;
    // Posed also out of the local player's sight: lines of fire and muzzles read the pose, and a copy
    // whose fog hides the soldier would play on from another one.
    m_Animator->Update(GetTargetTime(), 1.0f);
    cEntity* owner = GetOwner();
    cAnimatorStatus* status = m_Animator->GetAnimatorStatus();
    const int32_t current = status->GetCurrentNode();
    const int32_t next = status->GetNextNode();
    auto* soldier = KindCast<cSoldier>(owner);
    if (current != m_LastCurrentNode || next != m_LastNextNode)
    {
        SetLastCurrentNode(current);
        SetLastNextNode(next);
        if (soldier != nullptr)
            soldier->OnAnimationEvent(current, next);
    }
    if (IsRestingInStance())
    {
        if (soldier != nullptr)
            soldier->UpdateShotRequest();
        if (m_WalkingMountPosition && IsOwnerAlive() && m_Stopping && GetMounted())
        {
            m_Animator->QueueCommand(m_MountCommand, 1.0f, true, true, true, true, false);
            SetStopping(false);
        }
    }
    const auto isLoop = [this](int32_t node) {
        return node == m_RunLoopNode || node == m_WalkLoopNode || node == m_CrawlLoopNode;
    };
    // Without a graph nothing plays that could hold the soldier.
    SetMovementAllowed(m_Animator->GetNodeCount() == 0 || isLoop(current) || isLoop(next) || IsRestingInStance());
}

void cHumanController::SyncFromEntity()
{
    if (GetMounted() && !m_RotationAllowed)
        return;
    cPoseInterpolator& pose = GetPoseInterpolator();
    pose.CapturePose();
    // The human models face the other way along their local axes: a quarter turn less than a vehicle.
    float heading = HeadingOfRotatedVector(pose.TargetRot, tVec3(1.0f, 0.0f, 0.0f)) - float(kPi) / 2.0f;
    if (heading <= -float(kPi))
        heading += 2.0f * float(kPi);
    pose.Heading = heading;
    SetTargetHeading(heading);
    pose.AdvanceSample(GetTargetTime());
    pose.Interpolate(GetTargetTime(), false);
}

void cHumanController::FollowGround()
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->GetModel())
        return;
    cPoseInterpolator& pose = GetPoseInterpolator();
    tVec3 position = pose.TargetPos;
    const float heading = pose.Heading;
    if (GetGroundPoseValid() && position == GetGroundSamplePos() && heading == GetGroundSampleHeading())
        return;
    EnsureHeightMap();
    if (!GetMounted())
    {
        cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        if (world != nullptr && world->IsInsideLevel(tVec2(position.x, position.y)))
            position.z = world->GetHeightAt(tVec2(position.x, position.y), false);
    }
    // Kept after the height, so that an unmoved soldier is not sampled again.
    SetGroundSamplePos(position);
    SetGroundSampleHeading(heading);
    SetGroundPoseValid(true);
    pose.TargetPos = position;
    // Upright, the model's X axis a quarter turn ahead of the heading, so that it faces the heading
    // (the engine's turn about Z by a takes X to -a).
    pose.TargetRot = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, -(heading + float(kPi) / 2.0f));
}

// ---- Movement, stance and combat

void cHumanController::Queue(const char* command, bool force, bool interruptMovement, bool instantMovement,
                             bool interruptable)
{
    m_Animator->QueueCommand(command, 1.0f, force, interruptMovement, instantMovement, interruptable, false);
}

void cHumanController::QueueStyleCommand()
{
    switch (GetRealMovementStyle())
    {
    case kMovementRun:
        Queue(" RUN ", false, true, false, true);
        break;
    case kMovementCrawl:
        Queue(" CRAWL ", false, true, false, true);
        break;
    case kMovementWalk:
        Queue(" WALK ", false, true, false, true);
        break;
    default:
        break;
    }
}

void cHumanController::DropPath()
{
    while (GetPathCount() > 0)
        RemovePathPoint(GetPathCount() - 1);
}

void cHumanController::Accelerate(float elapsed, float target, float& speed)
{
    cUnitController::Accelerate(elapsed, target, speed);
    QueueStyleCommand();
    SetAnimating(true);
}

void cHumanController::RotateBy(float angle)
{
    if (angle == 0.0f)
        return;
    cUnitController::RotateBy(angle);
    if (std::fabs(angle) >= kSpotTurn && GetPoseInterpolator().CurSpeed == 0.0f)
    {
        QueueStyleCommand();
        SetAnimating(true);
    }
}

void cHumanController::UpdateAnimating(float elapsed)
{
    if (m_SustainTimer >= 0.0f)
    {
        const float before = m_SustainTimer;
        SetSustainTimer(m_SustainTimer - elapsed);
        if (before * m_SustainTimer < 0.0f && IsAiming())
        {
            Queue(" STOP ", false, true, false, true);
            SetAnimating(false);
        }
    }
    const bool pathDone = GetPathCount() <= GetPathIndex() || GetPaused();
    if (pathDone && GetPoseInterpolator().CurRotSpeed == 0.0f)
    {
        if (m_Animating)
        {
            Queue(" STOP ", false, true, false, true);
            SetAnimating(false);
        }
    }
    else
    {
        SetAnimating(true);
    }
}

void cHumanController::UpdateStance()
{
    const int32_t style = GetMovementStyle();
    if (m_Animator == nullptr || style == GetRealMovementStyle())
        return;
    if (!IsRestingInStance() && !IsAiming())
        return;
    if (style == kMovementCrawl)
    {
        Queue(" CRAWLDOWN ", false, true, false, false);
        Queue(" CRAWLIDLE ", true, false, false, true);
    }
    else if (style == kMovementWalk || style == kMovementRun)
    {
        Queue(" CRAWLUP ", false, true, false, false);
        Queue(" STANDIDLE ", true, false, false, true);
    }
    SetRealMovementStyle(style);
    UpdateMaxSpeed();
}

void cHumanController::SetMovementStyle(int32_t value)
{
    if (GetMounted() || value == GetOwnMovementStyle())
        return;
    // Only the style ordered changes here; the style in force follows in UpdateStance.
    const int32_t inForce = GetRealMovementStyle();
    cUnitController::SetMovementStyle(value);
    SetRealMovementStyle(inForce);
    DropPath();
    UpdateStance();
}

void cHumanController::StopMoving()
{
    DropPath();
    Queue(" STOP ", false, true, false, true);
}

void cHumanController::PlayCrewStop()
{
    Queue(" STOP ", false, true, false, true);
}

void cHumanController::PlayCrewShoot()
{
    if (auto* soldier = dynamic_cast<cSoldier*>(GetOwner()); soldier != nullptr && GetMounted())
    {
        // Of a vehicle's seats only the three gun-crew seats animate a shot.
        const bool inVehicle = dynamic_cast<cVehicle*>(soldier->GetMount().Get()) != nullptr;
        if (inVehicle && (m_MountPosition < 5 || m_MountPosition > 7))
            return;
    }
    bool interrupt = true;
    if (m_WalkingMountPosition && IsOwnerAlive() && m_Stopping && GetMounted())
    {
        // The crew takes its seat posture again first, and the shot does not cut it.
        m_Animator->QueueCommand(m_MountCommand, 1.0f, true, true, true, true, false);
        SetStopping(false);
        interrupt = false;
    }
    DropPath();
    Queue(" SHOOT ", true, interrupt, false, true);
    Queue(" AIM ", false, false, false, true);
    if (const auto* base = GetBaseAs<cHumanControllerBase>())
        SetSustainTimer(base->GetAimSustainTime());
}

void cHumanController::AimAt(const tVec3& /*target*/)
{
    Queue(" AIM ", false, true, false, true);
    if (const auto* base = GetBaseAs<cHumanControllerBase>())
        SetSustainTimer(base->GetAimSustainTime());
}

void cHumanController::GetMuzzleOffset(tVec3& offset)
{
    const auto* base = GetBaseAs<cHumanControllerBase>();
    offset = tVec3();
    if (base == nullptr)
        return;
    if (GetRealMovementStyle() == kMovementRun || GetRealMovementStyle() == kMovementWalk)
        offset = base->GetMuzzlePosStand();
    else if (GetRealMovementStyle() == kMovementCrawl)
        offset = base->GetMuzzlePosCrawl();
}
