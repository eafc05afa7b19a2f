// The seat postures of the human controller: what a soldier looks like and may do in each seat.
#include <cmath>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// One row for each seat number: the animation command a seated soldier is given, and whether he
// walks along when the carrier moves. Row 0 belongs to seat 1.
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
// The last row of the table and the one seat treated as a place in a building: it allows turning,
// keeps the texture and takes the shooting angle as its limit.
constexpr int32_t kBuildingSeat = 10;
constexpr int32_t kSoldierMsgSeated = 0;
constexpr int32_t kSoldierMsgUnseated = 1;
constexpr float kSeatPi = 3.14159265358979323846f;
// 200 degrees each way: turning is free.
constexpr float kFreeTurn = 3.4906585f;
constexpr int32_t kCarrierStartMessage = 3;
constexpr int32_t kSeatDecisionStream = 1;
constexpr int32_t kScatterSteps = 32;
constexpr int32_t kCarrierStopMessage = 4;

// False without a world, without a sight server or with an inactive one; LeaveSeat then shows the
// soldier itself.
bool IsSightServerRunning()
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cSightServer* server = world != nullptr ? world->GetSightServer() : nullptr;
    return server != nullptr && server->GetActive();
}

// A soldier in a building shows to the local player when his side is shown, or when the building is seen
// and not camouflaged.
// The local player's side sees him, or every side does in the reveal-all mode.
bool IsSideShown(const cSoldier& soldier)
{
    const cQVGame* game = cQVGame::FindInstance();
    return TeamRelation(soldier.GetTeam(), LocalPlayerTeam()) == 1 || (game != nullptr && game->GetEmperorMode());
}

bool IsShownInBuilding(cSoldier& soldier, cBuilding& building)
{
    if (IsSideShown(soldier))
        return true;
    return building.IsVisible() && !building.GetMasquaraded() && building.GetDetectionState()->GetVisible() > 0;
}

void DispatchSoldier(cEntity* soldier, int32_t number, cEntity* carrier)
{
    tMessageParameter<cEntity*> parameter(carrier);
    GetMessageManager()->Dispatch(soldier, int32_t(cSoldier::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &parameter);
}
} // namespace

// Seats the owner: resets the seat state, picks the posture from the table, ties the soldier to
// the seat node, then aligns headings, limits, behaviours and visibility to the carrier. A carrier
// that is null or lacks a mount point changes nothing. LeaveSeat undoes the lasting parts and
// needs the behaviours saved here.
void cHumanController::TakeSeat(int32_t seat, cEntity* carrier, cTNode* seatNode)
{
    if (carrier == nullptr || carrier->GetComponent<cMountPoint>() == nullptr)
        return;
    auto* soldier = dynamic_cast<cSoldier*>(GetOwner());
    const bool alive = soldier == nullptr || soldier->Alive;
    LoadMovementList();
    DropPath();
    GetPoseInterpolator().CapturePose();
    GetPoseInterpolator().CurSpeed = 0.0f;
    SetWalkingMountPosition(false);
    SetMountCommand(cString());
    SetHidden(false);
    // The range test guards the index: seat 5 reads row 4, " CANNONSHOOTERRIGHT " with walking
    // set. Seat 0 or 11 has no row, so the command stays empty and the soldier is hidden.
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
    ListenToCarrier(carrier);
    SetMounted(true);
    if (seat != kBuildingSeat)
        ApplyTextureStatus(1);
    AttachToMountNode(seatNode);
    FollowGround();
    RestartPose(true);
    if (soldier != nullptr)
    {
        DispatchSoldier(soldier, kSoldierMsgSeated, carrier);
        soldier->SetSelectable(false);
        soldier->SetMountRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, kSeatPi));
        soldier->FollowSeatNode();
        // The heading is read after FollowSeatNode, then given to the target, the direction and
        // the interpolator alike; left unequal, they would disagree about where he faces. The pose
        // restarts once more to take it in.
        const float seatedHeading = soldier->GetHeading();
        SetTargetHeading(seatedHeading);
        SetDirection(seatedHeading);
        GetPoseInterpolator().Heading = seatedHeading;
        RestartPose(false);
        // Within the building's shooting angle; in a vehicle's seat no heading lies within the limits.
        const cMountPoint* mountPoint = carrier->GetComponent<cMountPoint>();
        const auto* mountBase = dynamic_cast<const cMountPointBase*>(mountPoint->GetBase());
        // Heading 1.0 with a shooting angle of 0.5 gives 0.5 to 1.5. Outside a building the limit
        // is 0, which leaves just the heading itself.
        const float limit = seat == kBuildingSeat && mountBase != nullptr ? mountBase->GetShootAngle() : 0.0f;
        const int32_t index = soldier->GetMountPosIndex();
        const bool hasSeatNode = index >= 0 && index < mountPoint->GetMountPositionCount() &&
                              mountPoint->GetMountPosition(index)->GetSeatNode();
        const float heading = HeadingOfOwner();
        // Without a seat node the minimum is pi and the maximum -pi, a range that holds nothing.
        soldier->SetMinTurnAngle(hasSeatNode ? heading - limit : kSeatPi);
        soldier->SetMaxTurnAngle(hasSeatNode ? heading + limit : -kSeatPi);
        // Saved before they are overwritten below; LeaveSeat puts them back. Seating him again
        // without leaving first would save the seated values instead.
        soldier->SetSavedFiringBehavior(soldier->GetFiringBehavior());
        soldier->SetSavedMovementBehavior(soldier->GetMovementBehavior());
        if (auto* actor = dynamic_cast<cActorEntity*>(carrier))
            soldier->SetFiringBehavior(actor->GetFiringBehavior());
        soldier->SetMovementBehavior(0);
        // A seated soldier does not look out himself.
        soldier->GetDetectionState()->SetCanLook(false);
        // In a building visibility is decided both ways; on another carrier a hidden seat hides
        // him and a posture seat leaves his visibility as it was. The cUnit:: prefix calls that
        // class's version, not an override.
        if (auto* building = dynamic_cast<cBuilding*>(carrier))
            soldier->cUnit::SetVisible(!GetHidden() && IsShownInBuilding(*soldier, *building));
        else if (GetHidden())
            soldier->cUnit::SetVisible(false);
    }
    cUnitController::SetMovementStyle(kMovementRun);
    UpdateMaxSpeed();
    SetMountPostureApplied(true);
}

// Plays the death animation, seated or not, and then takes a mounted soldier out of his seat by a
// forced LeaveSeat, which skips the idle posture and does not make him selectable or let him look
// out again.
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

namespace
{
// Free ground around the carrier: from a random start on the game stream, 32 steps of a sixteenth
// turn on a circle just outside the carrier's sphere; the last one tried when none is free.
tVec3 ScatterPlace(cEntity& carrier)
{
    cTGroup& model = *carrier.GetModel();
    // Refreshed before it is read. Without a valid box the radius stays 0 and the circle's radius
    // comes to 1.
    model.UpdateBoundingBox();
    tVec3 centre;
    float radius = 0.0f;
    if (const tBoundingBox* box = model.GetLocalBoundingBox(); box != nullptr && box->valid != 0)
    {
        centre = (box->min + box->max) * 0.5f;
        // Half the box's diagonal is the radius of the sphere around it: half sides 3, 4 and 0
        // give 5, and at scale 1 the circle's radius r is 6.
        const tVec3 half = box->max - centre;
        radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    }
    const tMatrix4& world = model.GetWorldMatrix();
    // The box is in the model's space, so its centre goes through the world matrix, whose
    // translation sits in elements 12 to 14.
    const tVec3 at(centre.x * world[0] + centre.y * world[4] + centre.z * world[8] + world[12],
                   centre.x * world[1] + centre.y * world[5] + centre.z * world[9] + world[13],
                   centre.x * world[2] + centre.y * world[6] + centre.z * world[10] + world[14]);
    const float r = model.GetMaxScale() * radius + 1.0f;
    // 0 to 100 spans a full turn in steps of a fiftieth of pi; 50 gives pi.
    float angle = float(GetRandomInt(kSeatDecisionStream, 0, 100)) * kSeatPi * 0.02f;
    cMovementGrid* grid = nullptr;
    if (cQVWorld* qvWorld = cQVWorld::GetCurrentQVWorld())
        if (auto* manager = dynamic_cast<cMovementManager*>(qvWorld->GetMovementManager()))
            grid = manager->GetMovementMap().GetGridForSizeClass(1);
    tVec3 place = at;
    // The first try uses the random angle itself, the next 31 add pi/16 each, so the tries go once
    // round the circle. Without a grid the first place is taken.
    for (int32_t i = 0; i < kScatterSteps; ++i)
    {
        if (i > 0)
            angle += kSeatPi / 16.0f;
        place = tVec3(at.x + r * std::cos(angle), at.y + r * std::sin(angle), at.z);
        // One cell per world unit.
        if (grid == nullptr || grid->GetCell(int32_t(place.x), int32_t(place.y)) <= 0)
            break;
    }
    return place;
}
} // namespace

// Undoes TakeSeat and puts the owner on the ground. force is DieInSeat's way out: it lets a dead
// soldier through and leaves out the steps that make a living one idle, selectable and looking
// out. scatter picks a place around the carrier instead of where he is.
void cHumanController::LeaveSeat(cEntity* carrier, cTNode* exitNode, bool force, bool scatter)
{
    auto* soldier = dynamic_cast<cSoldier*>(GetOwner());
    const bool alive = soldier == nullptr || soldier->Alive;
    // Read before the mount position is reset to -1 below, since the later steps still need to
    // know it.
    const bool diedInBuilding = GetMounted() && GetMountPosition() == kBuildingSeat && !alive;
    if (!alive && !force && !diedInBuilding)
        return;
    SetMountPosition(-1);
    if (!force && GetAnimator() != nullptr)
        GetAnimator()->QueueCommand(" IDLE ", 1.0f, true, true, true, true, false);
    SetMounted(false);
    StopListeningToCarrier();
    ApplyTextureStatus(0);
    if (soldier != nullptr)
    {
        DispatchSoldier(soldier, kSoldierMsgUnseated, carrier);
        if (!force)
            soldier->SetSelectable(true);
        soldier->SetMinTurnAngle(-kFreeTurn);
        soldier->SetMaxTurnAngle(kFreeTurn);
        soldier->SetFiringBehavior(soldier->GetSavedFiringBehavior());
        soldier->SetMovementBehavior(soldier->GetSavedMovementBehavior());
    }
    const auto* building = dynamic_cast<const cBuilding*>(carrier);
    const bool masked = building != nullptr && building->GetMasquaraded();
    if ((GetHidden() || masked) && !force && !diedInBuilding)
    {
        SetHidden(false);
        if (soldier != nullptr)
        {
            // With the sight server running, a soldier whose side is not shown keeps his
            // visibility as it is; his detection state is reset either way.
            if (IsSideShown(*soldier) || !IsSightServerRunning())
                soldier->cUnit::SetVisible(true);
            // His detection starts afresh.
            soldier->GetDetectionState()->SetVisible(-1);
            soldier->GetDetectionState()->SetSpotState(0);
        }
    }
    // A soldier who died in a building disappears with it.
    if (diedInBuilding && soldier != nullptr)
    {
        soldier->SetVisible(false);
        soldier->SetInvisible(true);
    }
    if (soldier != nullptr)
    {
        soldier->SetRelativeZ(0.0f);
        if (!force)
            soldier->GetDetectionState()->SetCanLook(true);
    }
    DetachFromMountNode(exitNode);
    cPoseInterpolator& pose = GetPoseInterpolator();
    tVec3 place = GetOwner() != nullptr ? GetOwner()->GetPos() : pose.TargetPos;
    if (scatter && carrier != nullptr && carrier->GetModel())
        place = ScatterPlace(*carrier);
    if (cQVWorld* qvWorld = cQVWorld::GetCurrentQVWorld(); qvWorld != nullptr && qvWorld->IsInsideLevel(tVec2(place.x, place.y)))
        place.z = qvWorld->GetHeightAt(tVec2(place.x, place.y), false);
    // Must come before FollowGround and RestartPose, so that the pose starts again from the new
    // place.
    pose.TargetPos = place;
    FollowGround();
    RestartPose(true);
    DropPath();
}

// Makes the interpolator begin again at the target time, so the owner takes his new pose at once
// instead of gliding into it. advance first moves the sample on to that time; TakeSeat's second
// call leaves it out because the first has done it.
void cHumanController::RestartPose(bool advance)
{
    cPoseInterpolator& pose = GetPoseInterpolator();
    if (advance)
        pose.AdvanceSample(GetTargetTime());
    pose.Reset(GetTargetTime());
    pose.Interpolate(GetTargetTime(), true);
}

void cHumanController::UpdateSeatedLooks()
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->GetModel())
        return;
    // Vertex animations are updated on both sides of the animator's step; the second pass takes up
    // what the animator has just changed.
    owner->GetModel()->UpdateExtensionsOfClass(cTVertexanimExtension::GetClassDescriptor());
    if (GetAnimator() != nullptr)
        GetAnimator()->Update(GetTargetTime(), 1.0f); // posed whether the local player sees him or not
    owner->GetModel()->UpdateExtensionsOfClass(cTVertexanimExtension::GetClassDescriptor());
}

void cHumanController::AttachToMountNode(cTNode* node)
{
    auto* soldier = dynamic_cast<cSoldier*>(GetOwner());
    if (soldier == nullptr || !soldier->GetModel() || node == nullptr)
        return;
    // The seat follows the carrier's rocking body when it has one under the seat.
    tArray<tNodeRef<cTNode>> bodies;
    CollectNamedNodes(cString("BODY_"), tRefPtr<cTNode>(node), bodies, false);
    soldier->SetSeatNode(bodies.IsEmpty() ? node : bodies[0].Get());
    UpdateSeatedLooks();
}

void cHumanController::DetachFromMountNode(cTNode* /*node*/)
{
    if (auto* soldier = dynamic_cast<cSoldier*>(GetOwner()))
        soldier->SetSeatNode(nullptr);
    UpdateSeatedLooks();
}

// Earlier listeners go first, so a soldier who is seated again hears one carrier and hears it
// once.
void cHumanController::ListenToCarrier(cEntity* carrier)
{
    StopListeningToCarrier();
    const int32_t unitClass = int32_t(cUnitController::GetClassDescriptor()->GetClassId());
    GetMessageManager()->AddListener(cMessageListener::Make<&cHumanController::OnCarrierStartMessage>(
        this, cMessageListener::kFilterSenderAndType, carrier, unitClass, kCarrierStartMessage));
    GetMessageManager()->AddListener(cMessageListener::Make<&cHumanController::OnCarrierStopMessage>(
        this, cMessageListener::kFilterSenderAndType, carrier, unitClass, kCarrierStopMessage));
}

void cHumanController::StopListeningToCarrier()
{
    // Removed by object and callback, so the carrier need not be known here.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHumanController::OnCarrierStartMessage>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHumanController::OnCarrierStopMessage>());
}

void cHumanController::OnCarrierStartMessage(cRoutedMessage* /*message*/)
{
    OnCarrierStarted();
}

void cHumanController::OnCarrierStopMessage(cRoutedMessage* /*message*/)
{
    OnCarrierStopped();
}

void cHumanController::OnCarrierStarted()
{
    if (!GetWalkingMountPosition() || !IsOwnerAlive())
        return;
    GetAnimator()->QueueCommand(" WALKSTART ", 1.0f, true, true, true, true, false);
    GetAnimator()->QueueCommand(" WALK ", 1.0f, false, false, false, true, false);
}

void cHumanController::OnCarrierStopped()
{
    if (!GetWalkingMountPosition() || !IsOwnerAlive())
        return;
    GetAnimator()->QueueCommand(" STOP ", 1.0f, false, true, false, true, false);
    SetStopping(true);
}

float cHumanController::HeadingOfOwner() const
{
    if (GetOwner() == nullptr)
        return 0.0f;
    // The rotated x axis lies a quarter turn ahead of the heading. Taking it off can pass below
    // -pi: -3/4 pi becomes -5/4 pi, which is brought back to 3/4 pi.
    float heading = HeadingOfRotatedVector(GetOwner()->GetRot(), tVec3(1.0f, 0.0f, 0.0f)) - kSeatPi / 2.0f;
    if (heading <= -kSeatPi)
        heading += 2.0f * kSeatPi;
    return heading;
}

// Swaps the first material's texture for the variant with the given number; TakeSeat asks for 1
// and LeaveSeat for 0, the plain one. The status is kept even when the model has no texture to
// swap.
void cHumanController::ApplyTextureStatus(int32_t status)
{
    m_TextureStatus = status;
    cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->GetModel() || owner->GetModel()->GetChildren().IsEmpty())
        return;
    auto* model = dynamic_cast<cTModel*>(owner->GetModel()->GetChildren()[0]);
    if (model == nullptr || model->m_Materials.IsEmpty() || model->m_Materials[0] == nullptr)
        return;
    cTMaterial* material = model->m_Materials[0];
    const cTTexture* texture = material->m_Textures[0].Get();
    if (texture == nullptr)
        return;
    // "<base>_<digit>." is a numbered variant of "<base>.".
    const cString name = texture->GetName();
    // "coat_1." and "coat." both give "coat": the first loses its last three characters, the
    // second its last. Status 1 then asks for "coat_1." and status 0 for "coat.".
    const int32_t length = name.GetLength();
    cString base;
    if (length >= 3 && name.GetText()[length - 3] == '_')
        base = name.Left(length - 3);
    else if (length >= 1)
        base = name.Left(length - 1);
    cString wanted;
    if (status == 0)
        wanted = base + ".";
    else
        wanted.Format("%s_%d.", base.GetText(), status);
    const tRefPtr<cTTexture> variant = cTTexture::FindOrLoad(wanted);
    // Until the variant is loaded, the material keeps its texture.
    if (variant && variant->GetWidth() > 2)
        material->m_Textures[0] = variant;
}

void cHumanController::OnLevelStartedMessage(cRoutedMessage* /*message*/)
{
    ApplyDeferredMount();
}

// Completes a mount that is recorded but not yet applied, once the level has started: finds the
// seat node by its stored name, or falls back to the model's root, and runs TakeSeat with the
// stored seat.
void cHumanController::ApplyDeferredMount()
{
    auto* soldier = dynamic_cast<cSoldier*>(GetOwner());
    auto* carrier = soldier != nullptr ? dynamic_cast<cEntity*>(soldier->GetMount().Get()) : nullptr;
    if (GetMounted() && carrier != nullptr && !GetMountNodeName().IsEmpty() && !m_MountPostureApplied)
    {
        tRefPtr<cTNode> node;
        if (carrier->GetModel())
        {
            tArray<tNodeRef<cTNode>> found;
            CollectNamedNodes(GetMountNodeName(), tRefPtr<cTNode>(carrier->GetModel().Get()), found, false);
            if (!found.IsEmpty())
                node = tRefPtr<cTNode>(found[0].Get());
            else
                node = tRefPtr<cTNode>(carrier->GetModel().Get());
        }
        if (node)
        {
            const tMatrix4& world = node->GetWorldMatrix();
            soldier->SetPosition(tVec3(world[12], world[13], world[14]));
        }
        TakeSeat(GetMountPosition(), carrier, node.Get());
        // TakeSeat returns early for a carrier without a mount point, so the flag is set here as
        // well.
        SetMountPostureApplied(true);
    }
    // At most once.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHumanController::OnLevelStartedMessage>());
}
