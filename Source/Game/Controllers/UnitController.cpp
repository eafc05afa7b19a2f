/*
 * Drives a ground unit along a path of points and keeps its working pose (place, heading, tilt,
 * speeds) in m_Pose. LogicUpdate runs ten times a second of "GameLogic" time: it sets the speed,
 * moves, turns, drops passed points, fits the unit to the ground, then takes a pose sample and
 * lays wheel marks. FrameUpdate runs fifty times a second and only interpolates the pose. Orders
 * such as SetPathPoints, StopMovement or TurnTo change the path, flags and target heading, which
 * the next tick acts on. Start must have bound the owner before either timer runs, and progress is
 * told to the owner through messages.
 */
#include "Source/Game/Controllers/UnitController.h"

#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Source/Game/Controllers/UnitMark.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/WheelTrackManager.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr float kUnitPi = 3.14159265358979323846f;
constexpr float kUnitTwoPi = 2.0f * kUnitPi;
constexpr float kUnitDegreesToRadians = kUnitPi / 180.0f;
// km/h to metres per second: the position step's single-precision factor and the one used elsewhere.
constexpr float kKmhStep = 0.27777779f;
constexpr double kKmh = 0.2777777777777778;
// The parameter of the messages that carry no value of their own.
constexpr float kNoValue = 666.666f;
// The state of approaching a unit to tow, which is driven backwards.
constexpr int32_t kStateApproachHauled = 12;
// Further than this a unit jumped: no marks across the gap.
constexpr float kWheelTrackJumpSquared = 100.0f;
// Upper bound for the search of numbered track frames in SetupTrackTextureAnim, which otherwise
// ends at the first number without a file.
constexpr int32_t kMaxTrackFrames = 1000;

// Squared, so callers compare it with a squared radius and save the root. Height is ignored, since
// path points and turning circles are judged on the ground plane.
float DistanceSquaredXY(const tVec3& a, const tVec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float DistanceSquared(const tVec3& a, const tVec3& b)
{
    const tVec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The heading of a ground-plane direction; 0 for none.
float HeadingOfXY(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    if (length == 0.0f)
        return 0.0f;
    // Rounding can push x / length slightly past 1, where acos gives NaN, hence the clamp. acos
    // covers only 0 to pi, so the sign of y picks the side: (0, -1) gives -pi/2 and (-1, 0) gives
    // pi.
    const float c = std::fmax(-1.0f, std::fmin(1.0f, x / length));
    const float angle = std::acos(c);
    return y < 0.0f ? -angle : angle;
}

// The entity's heading from the first row of its rotation.
float HeadingOfRotation(const tQuat& rotation, bool& valid)
{
    const tMatrix4 matrix = tMatrix4::FromQuat(rotation);
    const float a = matrix[0];
    const float b = matrix[1];
    valid = a * a + b * b != 0.0f;
    if (!valid)
        return 0.0f;
    // The unit's forward direction lies a quarter turn from the first matrix row, the same pi/2
    // that FollowGround adds when it builds the rotation. A row of (1, 0) gives pi/2; a row of
    // (-1, 0) gives 3pi/2, which wraps to -pi/2.
    float heading = HeadingOfXY(a, b) + kUnitPi / 2.0f;
    while (heading > kUnitPi)
        heading -= kUnitTwoPi;
    return heading;
}

// Headings read from files may be anything: bring far ones near before the step-wise wrap.
float WrapHeading(float heading)
{
    // An infinite heading would keep the loops below running forever, and NaN would pass through
    // them into the pose.
    if (!std::isfinite(heading))
        return 0.0f;
    // Far from zero a float can be too coarse for subtracting 2 pi to change it, so the loops
    // would never end. The remainder brings such a value into reach at once. The result lies above
    // -pi and at most pi: 3.5 becomes about -2.78.
    if (std::fabs(heading) > 64.0f)
        heading = std::remainder(heading, kUnitTwoPi);
    while (heading > kUnitPi)
        heading -= kUnitTwoPi;
    while (heading <= -kUnitPi)
        heading += kUnitTwoPi;
    return heading;
}

// One table for both the enumeration attribute of "MessageType" and MessageTypeText, so that the
// names shown and the numbers stored agree.
const std::initializer_list<std::pair<int32_t, const char*>> kUnitMessageTypes = {
    {kUnitMsgArrive, "Arrive"}, {kUnitMsgEnterArea, "Enter Area"}, {kUnitMsgExitArea, "Exit Area"},
    {kUnitMsgStop, "Stop"},     {kUnitMsgStart, "Start"},          {kUnitMsgStopped, "Stopped"},
};
} // namespace

// Ties each stored property name to its getter and setter. The strings are the keys under which
// data is found, so renaming one cuts it off from existing data.
void cUnitControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitControllerBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetReversingDistance, &C::SetReversingDistance>("ReversingDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxSpeedWalk, &C::SetMaxSpeedWalk>("MaxSpeedWalk"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxSpeedRun, &C::SetMaxSpeedRun>("MaxSpeedRun"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxSpeedCrawl, &C::SetMaxSpeedCrawl>("MaxSpeedCrawl"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAcceleration, &C::SetAcceleration>("Acceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDeceleration, &C::SetDeceleration>("Deceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxRotationSpeedWalk, &C::SetMaxRotationSpeedWalk>("MaxRotationSpeedWalk"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxRotationSpeedRun, &C::SetMaxRotationSpeedRun>("MaxRotationSpeedRun"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetMaxRotationSpeedCrawl, &C::SetMaxRotationSpeedCrawl>("MaxRotationSpeedCrawl"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRotationAcceleration, &C::SetRotationAcceleration>("RotationAcceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeStep, &C::SetTimeStep>("TimeStep"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinTurningAngle, &C::SetMinTurningAngle>("MinTurningAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxTurningAngle, &C::SetMaxTurningAngle>("MaxTurningAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetShootingAngle, &C::SetShootingAngle>("ShootingAngle"));
    descriptor.AddProperty(cProperty::InitString<&C::GetTextureAnimNode, &C::SetTextureAnimNode>("TextureAnimNode"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTextureAnimFactor, &C::SetTextureAnimFactor>("TextureAnimFactor"));
    // A list property works through five functions: count, read, insert, remove and swap. The
    // required-class attribute names cUnitMarkBase, which is also what BuildWheelMarks casts to;
    // it skips an entry of another class.
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetWheelTrackMarkBaseCount, &C::GetWheelTrackMarkBaseAt,
                                                  &C::InsertWheelTrackMarkBase, &C::RemoveWheelTrackMarkBase,
                                                  &C::SwapWheelTrackMarkBases>("WheelTrackMarkBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cUnitMarkBase"));
}

QV_DEFINE_DESCRIPTOR(cUnitControllerBase, cControllerBase, Creatable, &cUnitControllerBase::DescribeClass)

cUnitControllerBase::~cUnitControllerBase()
{
    OwnedList::DestroyAll(m_WheelTrackMarkBases);
}

void cUnitControllerBase::InsertWheelTrackMarkBase(cObject* markBase, int32_t index)
{
    OwnedList::Insert(m_WheelTrackMarkBases, markBase, index);
}

void cUnitControllerBase::RemoveWheelTrackMarkBase(int32_t index)
{
    OwnedList::RemoveAt(m_WheelTrackMarkBases, index);
}

void cUnitControllerBase::SwapWheelTrackMarkBases(int32_t i, int32_t j)
{
    OwnedList::Swap(m_WheelTrackMarkBases, i, j);
}

// Registers the running state as well as settings, so a controller can be stored in the middle of
// a drive and taken up again by Start.
void cUnitController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitController;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDirection, &C::SetDirection>("Direction"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeed, &C::SetSpeed>("Speed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRotationSpeed, &C::SetRotationSpeed>("RotationSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAlpha, &C::SetAlpha>("Alpha"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetActMaxSpeed, &C::SetActMaxSpeed>("ActMaxSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTargetSpeed, &C::SetTargetSpeed>("TargetSpeed"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetRealMovementStyle, &C::SetRealMovementStyle>("RealMovementStyle"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetOverrun, &C::SetOverrun>("Overrun"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetBrake, &C::SetBrake>("Brake"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetBrakeRotation, &C::SetBrakeRotation>("BrakeRotation"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetMounted, &C::SetMounted>("Mounted"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetReversing, &C::SetReversing>("Reversing"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetReversingApproach, &C::SetReversingApproach>("ReversingApproach"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetPaused, &C::SetPaused>("Paused"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetQuickRotationMode, &C::SetQuickRotationMode>("QuickRotationMode"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetLastWheelTrackPos, &C::SetLastWheelTrackPos>("LastWheelTrackPos"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeedMultiplier, &C::SetSpeedMultiplier>("SpeedMultiplier"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeedOverride, &C::SetSpeedOverride>("SpeedOverride"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetGroupSpeedOverride, &C::SetGroupSpeedOverride>("GroupSpeedOverride"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPossibleMaxSpeed, &C::SetPossibleMaxSpeed>("PossibleMaxSpeed"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetMoving, &C::SetMoving>("Moving"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetTurning, &C::SetTurning>("Turning"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetNoRefresh, &C::SetNoRefresh>("NoRefresh"));
    // Reads GetOwnMovementStyle rather than GetMovementStyle, because the latter returns the unit
    // AI's ordered style when there is one, and that would then be stored as the unit's own.
    descriptor.AddProperty(cProperty::InitInt<&C::GetOwnMovementStyle, &C::SetMovementStyle>("MovementStyle"))
        ->SetAttribute(kAttributeEnumeration,
                       new cNumberedEnumAttribute({{kMovementNone, "None"},
                                                   {kMovementCrawl, "Crawl"},
                                                   {kMovementWalk, "Walk"},
                                                   {kMovementRun, "Run"}}));
    descriptor.AddProperty(cProperty::InitInt<&C::GetMessageType, &C::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cNumberedEnumAttribute(kUnitMessageTypes));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTargetTime, &C::SetTargetTime>("TargetTime"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetActTime, &C::SetActTime>("ActTime"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetDead, &C::SetDead>("Dead"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetPathCount, &C::GetPathAt, &C::InsertPathPoint,
                                                        &C::RemovePathPoint, &C::SwapPathPoints>("Path"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetPathIndex, &C::SetPathIndex>("PathIndex"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetLastCheckedPos, &C::SetLastCheckedPos>("LastCheckedPos"));
    // Kept beside the stored properties, which have no place for it; a level without it starts the
    // controller from its entity's pose as a new game does.
    descriptor.AddProperty(cProperty::InitString<&C::GetSavedPoseText, &C::SetSavedPoseText>("PoseState"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cUnitController, cController, Creatable, &cUnitController::DescribeClass)

cString cUnitController::MessageTypeText()
{
    return cNumberedEnumAttribute::BuildText(kUnitMessageTypes);
}

cUnitController::cUnitController()
{
    ResetUnitState();
}

cUnitController::~cUnitController()
{
    OwnedList::DestroyAll(m_Path);
    OwnedList::DestroyAll(m_WheelMarks);
}

// Shared by the constructor and Reset. It writes the fields directly, past the setters, so no
// speed limit is recomputed and no message is sent. The path points and wheel marks stay in their
// lists; only the path index goes back to 0.
void cUnitController::ResetUnitState()
{
    m_Direction = m_Speed = m_RotationSpeed = m_Alpha = m_ActMaxSpeed = m_TargetSpeed = 0.0f;
    m_RealMovementStyle = kMovementRun;
    m_Overrun = m_Brake = m_BrakeRotation = m_Mounted = m_Reversing = m_ReversingApproach = false;
    m_Paused = m_QuickRotationMode = false;
    m_LastWheelTrackPos = tVec3();
    m_SpeedMultiplier = 1.0f;
    m_SpeedOverride = m_GroupSpeedOverride = m_PossibleMaxSpeed = 0.0f;
    m_Moving = m_Turning = m_NoRefresh = m_StopOwed = false;
    m_MovementStyle = kMovementRun;
    m_TargetTime = m_ActTime = 0.0f;
    m_Dead = false;
    m_PathIndex = 0;
    m_LastCheckedPos = tVec3();
    m_HeadingVector = tVec3{1.0f, 0.0f, 0.0f};
    m_HeadingAngle = -100.0f;
    m_TargetHeading = 0.0f;
    m_MultiplayerGame = false;
    m_PauseDisplayState = nullptr;
    m_ExtraFloat = -1.0f;
    m_ExtraValue1 = m_ExtraValue2 = 0;
    m_GroundPoseValid = false;
    // Together with the heading of -5, which lies outside the wrapped range of -pi to pi, this
    // matches no real sample, so the first FollowGround reads the ground.
    m_GroundSamplePos = tVec3{-1.0f, -1.0f, -1.0f};
    m_GroundSampleHeading = -5.0f;
    m_FrontHeight = m_SideHeight = 0.0f;
    m_TrackAnimPos = tVec3{-1.0f, -1.0f, -1.0f};
    m_TrackAnimHeading = 0.0f;
    m_TrackAnimFrame = 0;
    m_ArrivalReported = false;
    m_HeightMap = nullptr;
    m_GameLogicDomain = nullptr;
    m_TimeOffset = 0.0f;
}

void cUnitController::Start()
{
    cController::Start();
    const cQVGame* game = cQVGame::FindInstance();
    m_MultiplayerGame = game != nullptr && game->IsMultiplayer();
    // The in-game screen's pause display has no object here yet; without it the pose is not refreshed
    // on a weapon's demand.
    m_PauseDisplayState = nullptr;
    // The pose needs its entity before it can be captured or interpolated below, so binding comes
    // ahead of the timers and of both ways of setting the pose.
    BindToOwner();
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer("GameLogic", 10.0f, 2, this, &cUnitController::LogicUpdate);
    scheduler->AddTimer("GameLogic", 50.0f, 0, this, &cUnitController::FrameUpdate);
    m_GameLogicDomain = scheduler->FindDomain("GameLogic");
    // A saved index is checked now that the whole path is read.
    ClampPathIndex();
    if (m_HasSavedPose && IsResumingSavedGame())
    {
        // The entity holds the smoothed pose, not the working one the logic goes on from, and the saved
        // times were taken before the saved clock's last advance.
        const auto fields = SavedPoseFields(*this);
        // Both arrays follow the order of SavedPoseFields, so the copy needs no names. The time
        // offset is among them, which lets the unit's clock go on from where the saved samples
        // stand.
        for (size_t i = 0; i < kSavedPoseFloats; ++i)
            *fields[i] = m_SavedPose[i];
        m_GroundPoseValid = m_SavedGroundPoseValid;
    }
    else
    {
        m_ActTime = m_TargetTime;
        // The unit's time is the domain's clock plus this offset, so it runs on from the stored
        // time. With a stored time of 12 and a clock at 100 the offset is -88, and at clock 100.5
        // the unit's time is 12.5.
        if (m_GameLogicDomain != nullptr)
            m_TimeOffset = m_TargetTime - m_GameLogicDomain->GetNow();
        SyncFromEntity();
        m_Pose.CapturePose();
    }
    // A saved pose serves one start. Without this, a later Stop and Start would put the unit back
    // to where it was when the game was saved.
    m_HasSavedPose = false;
    UpdateHeadingVector();
    UpdateMaxSpeed();
    if (!IsOwnerAlive())
        m_Speed = m_RotationSpeed = 0.0f;
}

void cUnitController::Stop()
{
    cController::Stop();
    // Removes both timers by their receiver, so neither update can reach the controller once it is
    // stopped.
    GetTimeManager()->RemoveTimers(this);
    m_PauseDisplayState = nullptr;
}

void cUnitController::ComponentHook()
{
    AnimateTrackTexture();
}

void cUnitController::Reset()
{
    cController::Reset();
    ResetUnitState();
}

void cUnitController::BindToOwner()
{
    // May run more than once: BuildWheelMarks and SetupTrackTextureAnim return when their lists
    // are already filled, so binding again makes no second set.
    cController::BindToOwner();
    // The record is this controller's own, whatever the owner's component table says.
    m_Pose.Controller = this;
    m_Pose.Attach(GetOwner());
    UpdateMaxSpeed();
    BuildWheelMarks();
    SetupTrackTextureAnim();
}

void cUnitController::SetSpeedMultiplier(float value)
{
    // UpdateMaxSpeed sends a message with the new limit, so this and the two override setters call
    // it only on a real change. Before the start the value is just stored, and Start computes the
    // limit.
    const bool changed = value != m_SpeedMultiplier;
    m_SpeedMultiplier = value;
    if (changed && GetStarted())
        UpdateMaxSpeed();
}

void cUnitController::SetSpeedOverride(float value)
{
    const bool changed = value != m_SpeedOverride;
    m_SpeedOverride = value;
    if (changed && GetStarted())
        UpdateMaxSpeed();
}

void cUnitController::SetGroupSpeedOverride(float value)
{
    const bool changed = value != m_GroupSpeedOverride;
    m_GroupSpeedOverride = value;
    if (changed && GetStarted())
        UpdateMaxSpeed();
}

void cUnitController::SetTargetHeading(float value)
{
    // A new goal ends the rotation braking that StopMovement began. UpdateRotation calls this each
    // time with its current goal, so the comparison matters: without it the brake would be lifted
    // on the very next tick.
    if (value != m_TargetHeading)
        m_BrakeRotation = false;
    m_TargetHeading = value;
}

// Sets the wanted and the real style together; the speed and rotation limits are read from the
// real one. Before the start nothing is recomputed, as Start does it.
void cUnitController::SetMovementStyle(int32_t value)
{
    m_MovementStyle = value;
    m_RealMovementStyle = value;
    if (GetStarted())
        UpdateMaxSpeed();
}

void cUnitController::InsertWheelMark(cObject* mark, int32_t index)
{
    OwnedList::Insert(m_WheelMarks, mark, index);
}

void cUnitController::RemoveWheelMark(int32_t index)
{
    OwnedList::RemoveAt(m_WheelMarks, index);
}

cUnitMark* cUnitController::GetWheelMarkAt(int32_t index) const
{
    return dynamic_cast<cUnitMark*>(m_WheelMarks[index]);
}

// An owner that is missing or is no cQVEntity counts as alive, so a controller without a proper
// entity is not braked as a dead one.
bool cUnitController::IsOwnerAlive() const
{
    const auto* entity = KindCast<const cQVEntity>(GetOwner());
    return entity == nullptr || entity->Alive;
}

// The message family is the class id of cUnitController itself, so a derived controller posts
// under the same family and listeners need not know the subclass.
void cUnitController::Post(int32_t number)
{
    tMessageParameter<float> parameter(kNoValue);
    GetMessageManager()->Dispatch(GetOwner(), int32_t(GetClassDescriptor()->GetClassId()), number, cString(), &parameter);
}

tVec3 cUnitController::GetPathPoint(int32_t index) const
{
    // Path following reads every point left each tick: the descriptors' cast, not the run-time walk.
    const auto* point = KindCast<const cVec3o>(m_Path[index]);
    // An entry that is no cVec3o reads as the zero vector. The index must lie within the path;
    // callers check HasPointLeft or the count first.
    return point != nullptr ? point->GetValue() : tVec3();
}

// Leaves m_PathIndex as it is, so a caller that goes on to use the path sets it to 0 afterwards,
// as SetPathToPoint, StopMovement and ForceStopped do.
void cUnitController::DeletePath()
{
    // As OwnedList::DestroyAll (the list is emptied before a box goes), but both lists keep their
    // storage: a unit that stops and walks on makes no heap objects for its next path. A call from a dying
    // box finds the scratch taken and uses a list of its own.
    tPtrArray<cObject*> dying(std::move(m_DyingPath));
    dying.SetCount(0);
    for (cObject* box : m_Path)
        dying.Add(box);
    m_Path.SetCount(0);
    for (cObject* box : dying)
        if (box != nullptr)
            box->Delete();
    dying.SetCount(0);
    // The list is handed back only when the scratch place is still empty, so storage left there by
    // a nested call is kept and this list is dropped instead.
    if (m_DyingPath.GetCapacity() == 0)
        m_DyingPath = std::move(dying);
}

// ---- The movement step

void cUnitController::UpdateMovement(float elapsed)
{
    // The order matters: the move uses the heading of the last tick, passed points are judged at
    // the new place, and the ground is read last for the final place and heading. A dead unit
    // loses its path but still runs MoveStep, so it rolls to a stop. A mounted unit does not
    // drive, and turns only when no path point is left.
    const bool alive = IsOwnerAlive();
    if (!alive)
        DeletePath();
    if (!m_Mounted)
        MoveStep(elapsed);
    if (!(m_Mounted && HasPointLeft()))
        UpdateRotation(elapsed);
    if (!m_Mounted && alive)
        FollowPath();
    FollowGround();
}

// Must follow a change of the heading before the vector is used for driving or for the angle
// tests. The vector has length 1 and no height; FollowGround supplies the height.
void cUnitController::UpdateHeadingVector()
{
    m_HeadingAngle = m_Pose.Heading;
    m_HeadingVector = tVec3{std::cos(m_Pose.Heading), std::sin(m_Pose.Heading), 0.0f};
}

void cUnitController::MoveStep(float elapsed)
{
    const tVec3 position = m_Pose.TargetPos;
    UpdateHeadingVector();
    UpdateSpeed(elapsed);
    const float speed = m_Pose.CurSpeed;
    // Speed is in km/h and elapsed in seconds, so 36 km/h over 0.1 s moves the unit 36 * 0.1 *
    // 0.2778 = 1 metre. A negative speed moves it backwards against the heading.
    const tVec3 next{position.x + m_HeadingVector.x * speed * elapsed * kKmhStep,
                     position.y + m_HeadingVector.y * speed * elapsed * kKmhStep,
                     position.z + m_HeadingVector.z * speed * elapsed * kKmhStep};
    if (next == m_Pose.TargetPos)
        return;
    m_Pose.TargetPos = next;
    CheckAreasAfterMove(next);
}

void cUnitController::UpdateSpeed(float elapsed)
{
    const float before = m_Pose.CurSpeed;
    float speed = before;
    // The target starts at 0 and is raised only when a point is left and neither brake nor pause
    // holds. Braking, pausing and running out of path therefore all slow the unit in the same way,
    // through Decelerate or, when it drives backwards, Accelerate.
    m_TargetSpeed = 0.0f;
    if (!IsOwnerAlive())
        m_Brake = true;
    if (HasPointLeft())
    {
        if (!m_Brake && !m_Paused)
            m_TargetSpeed = m_ActMaxSpeed;
        // Runs even while the unit is braked or paused, since it also refreshes m_Alpha and
        // m_Turning, which FollowPath and the next tick read.
        CheckTurnInPlace(m_TargetSpeed);
    }
    // Exactly one of the two flags means driving backwards; both together cancel out. With a limit
    // of 40 the target becomes -40, and the speed passes through 0 on its way there.
    if (m_ReversingApproach != m_Reversing)
        m_TargetSpeed = -m_TargetSpeed;
    if (speed < m_TargetSpeed)
        Accelerate(elapsed, m_TargetSpeed, speed);
    else if (speed > m_TargetSpeed)
        Decelerate(elapsed, m_TargetSpeed, speed);
    // Through zero: one tick standing before the other direction.
    m_Pose.CurSpeed = before * speed < 0.0f ? 0.0f : speed;
}

void cUnitController::Accelerate(float elapsed, float target, float& speed)
{
    const auto* base = KindCast<cUnitControllerBase>(GetBase());
    if (base == nullptr)
        return;
    // Deceleration is used only for coming to a halt, here out of reverse; a change towards any
    // other speed uses Acceleration. Rates are km/h per second: a rate of 10 over 0.1 s adds 1
    // km/h. The clamp keeps the speed from passing its target and swinging around it.
    const float rate = target != 0.0f ? base->GetAcceleration() : base->GetDeceleration();
    speed += rate * elapsed;
    if (speed > target)
        speed = target;
}

void cUnitController::Decelerate(float elapsed, float target, float& speed)
{
    const auto* base = KindCast<cUnitControllerBase>(GetBase());
    if (base == nullptr)
        return;
    // Slowing from 30 to 20 km/h uses Acceleration, from 30 to 0 Deceleration. FollowPath computes
    // its stopping distance from Deceleration, which holds because braking sets the target to 0.
    const float rate = target != 0.0f ? base->GetAcceleration() : base->GetDeceleration();
    speed -= rate * elapsed;
    if (speed < target)
        speed = target;
}

void cUnitController::CheckTurnInPlace(float& targetSpeed)
{
    const auto* base = KindCast<cUnitControllerBase>(GetBase());
    if (base == nullptr || !HasPointLeft())
        return;
    const tVec3 target = GetPathPoint(m_PathIndex);
    const tVec3 position = m_Pose.TargetPos;
    // On top of the point there is no direction to measure, and the division by the length below
    // would be by zero.
    if (DistanceSquaredXY(position, target) == 0.0f)
        return;
    tVec3 travel = m_HeadingVector;
    const float speed = m_Pose.CurSpeed;
    // The angle is measured from the direction of travel, not from the front: a unit that rolls
    // back, or stands and is about to, has its point ahead when it lies behind the hull.
    if (speed < 0.0f || (speed == 0.0f && m_ReversingApproach != m_Reversing))
        travel = tVec3{-travel.x, -travel.y, -travel.z};
    float dx = target.x - position.x;
    float dy = target.y - position.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    dx /= length;
    dy /= length;
    const float c = travel.x * dx + travel.y * dy;
    // The angle between travel and the point, from 0 to pi without a side. The comparisons keep a
    // cosine that rounding pushed past 1 or -1 out of acos.
    m_Alpha = c >= 1.0f ? 0.0f : (c <= -1.0f ? kUnitPi : std::acos(c));

    const float w = GetMaxRotationSpeed();
    // The radius of the tightest circle at this speed: 36 km/h is 10 m/s, and with 1 rad/s of
    // rotation that makes 10 metres. At rest it is 0, and the circle test below then finds
    // nothing.
    const float radius = w != 0.0f ? float(std::fabs(speed) * kKmh / w) : 0.0f;
    const tVec3& h = m_HeadingVector;
    // The centres of the tightest right and left circles, one radius to each side of the hull. A
    // point inside either one cannot be reached at this speed, the unit would only circle it, so
    // it slows and turns first.
    const tVec3 right{position.x + h.y * radius, position.y - h.x * radius, 0.0f};
    const tVec3 left{position.x - h.y * radius, position.y + h.x * radius, 0.0f};
    const float radiusSquared = radius * radius;
    if (DistanceSquaredXY(target, right) < radiusSquared || DistanceSquaredXY(target, left) < radiusSquared)
    {
        targetSpeed = 0.0f;
        m_Turning = true;
    }
    // Two thresholds keep the unit from switching between driving and turning. With 60 and 10
    // degrees it halts to turn at 70, goes on turning at 30 and drives at 10. A flag raised by the
    // circle test may fall again here, but the target speed stays 0 for that tick.
    const float minAngle = base->GetMinTurningAngle() * kUnitPi * 0.005555555555555556f;
    const float maxAngle = base->GetMaxTurningAngle() * kUnitPi * 0.005555555555555556f;
    if (!m_Turning)
    {
        if (m_Alpha > maxAngle)
        {
            targetSpeed = 0.0f;
            m_Turning = true;
        }
    }
    else if (m_Alpha > minAngle)
        targetSpeed = 0.0f;
    else
        m_Turning = false;
}

float cUnitController::GetTargetHeading()
{
    if (!HasPointLeft())
        return m_TargetHeading;
    const tVec3 d = GetPathPoint(m_PathIndex) - m_Pose.TargetPos;
    // Closer than 0.1 the direction to the point swings wildly with small steps, so the last goal
    // is kept.
    if (d.x * d.x + d.y * d.y + d.z * d.z < 0.01f)
        return m_TargetHeading;
    // A point straight above or below has no ground direction: x is taken as 0, and arccos 0 is pi/2.
    float heading = d.x * d.x + d.y * d.y > 0.0f ? HeadingOfXY(d.x, d.y) : kUnitPi * 0.5f;
    if (m_ReversingApproach != m_Reversing)
    {
        // When driving backwards the tail must face the point, so the goal is turned by half a
        // circle. The heading was at most pi, so one subtraction is enough: 1.0 becomes 4.14 and
        // then about -2.14.
        heading += kUnitPi;
        if (heading > kUnitPi)
            heading -= kUnitTwoPi;
    }
    return heading;
}

void cUnitController::UpdateRotation(float elapsed)
{
    // A dead unit no longer turns, unless quick rotation asks for it.
    if (!IsOwnerAlive() && !m_QuickRotationMode)
        return;
    const float goal = GetTargetHeading();
    SetTargetHeading(goal);
    float limit = GetMaxRotationSpeed();
    float acceleration = 0.0f;
    if (const auto* base = KindCast<cUnitControllerBase>(GetBase()))
        acceleration = base->GetRotationAcceleration() * kUnitPi * 0.005555555555555556f;
    if (m_QuickRotationMode)
    {
        // With these values a 0.1 s tick covers 1000 * 0.1 * 0.1 = 10 radians, more than the half
        // turn that can be left, so outside a reversing approach the snap below finishes the turn
        // in one step.
        limit = 150.0f;
        acceleration = 1000.0f;
    }
    AdjustMaxRotationSpeed(limit);

    // Both headings lie within pi of zero, so one correction gives the shorter way round: from 3.0
    // to -3.0 the difference -6.0 becomes about 0.28.
    float delta = goal - m_Pose.Heading;
    if (delta < -kUnitPi)
        delta += kUnitTwoPi;
    if (delta > kUnitPi)
        delta -= kUnitTwoPi;

    // When one tick's acceleration covers the rest, the unit lands exactly on the goal; otherwise
    // it would swing around it. The next tick finds no difference and sets the rotation speed to
    // 0. The test also implies elapsed is above 0, so the division holds. This comes before the
    // rotation brake and the limit.
    if (!m_ReversingApproach && acceleration * elapsed * elapsed > std::fabs(delta))
    {
        m_Pose.CurRotSpeed = delta / elapsed;
        RotateBy(delta);
        return;
    }

    const float w = m_Pose.CurRotSpeed;
    // No acceleration from data: no braking angle (and no division by it).
    const float braking = acceleration > 0.0f ? w * w / (2.0f * acceleration) : 0.0f;
    // The braking angle above is the turn still made while slowing to rest: at 1 rad/s and 2
    // rad/s² it is 0.25 rad, so slowing begins once no more than that is left.
    const float change = acceleration * elapsed;
    float next = w;
    // Braking ignores the goal and runs the rotation down to 0 from either side. The flag falls
    // once the step would pass 0, and from then on the unit turns to its goal again.
    if (m_BrakeRotation)
    {
        if (w < 0.0f)
        {
            next = w + change;
            if (next > 0.0f)
            {
                next = 0.0f;
                m_BrakeRotation = false;
            }
        }
        else
        {
            next = w - change;
            if (next < 0.0f)
            {
                next = 0.0f;
                m_BrakeRotation = false;
            }
        }
    }
    else if (delta < 0.0f)
    {
        // Speeds up while the rest is longer than the braking angle, or when the unit stands or
        // turns the wrong way; otherwise it slows. The next line stops an overshoot: with -0.05
        // rad left and 0.1 s, the speed is held at -0.5 rad/s.
        next = (std::fabs(delta) > braking || w >= 0.0f) ? w - change : w + change;
        if (elapsed > 0.0f && next * elapsed < delta)
            next = delta / elapsed;
    }
    else
    {
        next = (std::fabs(delta) > braking || w <= 0.0f) ? w + change : w - change;
        if (elapsed > 0.0f && next * elapsed > delta)
            next = delta / elapsed;
    }
    next = std::fmax(-limit, std::fmin(limit, next));
    // A reversing approach turns at the full limit or not at all, without the ramp.
    if (m_ReversingApproach && next != 0.0f)
        next = next > 0.0f ? limit : -limit;
    m_Pose.CurRotSpeed = next;
    RotateBy(next * elapsed);
}

void cUnitController::RotateBy(float angle)
{
    if (angle == 0.0f)
        return;
    m_Pose.Heading = WrapHeading(m_Pose.Heading + angle);
}

void cUnitController::UpdateReversing()
{
    // Cleared first, so each early return leaves the unit driving forwards. It is decided anew
    // when a path is set and after a point is passed, since the next leg may need the other
    // direction.
    m_Reversing = false;
    if (auto* actor = dynamic_cast<cActorEntity*>(GetOwner()))
        if (auto* executor = actor->GetUnitCommandExecutor())
            if (const tStateBase* state = executor->GetState(); state != nullptr && state->GetStateNumber() == kStateApproachHauled)
            {
                m_Reversing = true;
                return;
            }
    const auto* base = KindCast<cUnitControllerBase>(GetBase());
    if (base == nullptr)
        return;
    const int32_t count = m_Path.GetCount();
    // Subclasses drive backwards only to a single near goal.
    const bool plain = GetDescriptor() == cUnitController::GetClassDescriptor();
    // Also keeps an empty or finished path away from the point reads below, where count - 1 could
    // be -1.
    if (plain ? !HasPointLeft() : (count != 1 || m_PathIndex != 0))
        return;
    const float reach = base->GetReversingDistance();
    auto isBehind = [&](const tVec3& point) {
        const float dx = point.x - m_Pose.TargetPos.x;
        const float dy = point.y - m_Pose.TargetPos.y;
        const float lengthSquared = dx * dx + dy * dy;
        if (!(lengthSquared < reach * reach) || lengthSquared == 0.0f)
            return false;
        const float length = std::sqrt(lengthSquared);
        // The cosine to the heading must be below -0.3, that is, the point lies more than about
        // 107 degrees off the front. A point at the unit's own place was refused above, as it has
        // no direction.
        return (dx / length) * m_HeadingVector.x + (dy / length) * m_HeadingVector.y < -0.3f;
    };
    // Both the next and the last point must be near and behind; a route that only begins behind
    // the unit and then leads away is driven forwards.
    if (isBehind(GetPathPoint(m_PathIndex)) && isBehind(GetPathPoint(count - 1)))
        m_Reversing = true;
}

// ---- Speed limits

void cUnitController::UpdateMaxSpeed()
{
    auto* base = KindCast<cUnitControllerBase>(GetBase());
    if (GetOwner() == nullptr || base == nullptr)
        return;
    // A single override beats everything and takes no multiplier. Next comes the group's speed,
    // which replaces only the speed driven, while the possible one still tells the unit's own
    // limit. Running at 40 with multiplier 0.5 and group speed 15 gives possible 20 and actual 15.
    if (m_SpeedOverride != 0.0f)
    {
        m_ActMaxSpeed = m_PossibleMaxSpeed = m_SpeedOverride;
    }
    else
    {
        m_ActMaxSpeed = m_GroupSpeedOverride;
        switch (m_RealMovementStyle)
        {
        case kMovementRun: m_PossibleMaxSpeed = base->GetMaxSpeedRun(); break;
        case kMovementCrawl: m_PossibleMaxSpeed = base->GetMaxSpeedCrawl(); break;
        case kMovementWalk: m_PossibleMaxSpeed = base->GetMaxSpeedWalk(); break;
        default: break;
        }
        m_PossibleMaxSpeed *= m_SpeedMultiplier;
        if (m_GroupSpeedOverride == 0.0f)
            m_ActMaxSpeed = m_PossibleMaxSpeed;
    }
    // Carries the possible speed, not the one driven, so a listener learns what the unit could do
    // outside its group's pace.
    tMessageParameter<float> parameter(m_PossibleMaxSpeed);
    GetMessageManager()->Dispatch(GetOwner(), int32_t(GetClassDescriptor()->GetClassId()), kUnitMsgMaxSpeed, cString(),
                                  &parameter);
}

float cUnitController::GetMaxRotationSpeed()
{
    auto* base = KindCast<cUnitControllerBase>(GetBase());
    if (base == nullptr)
        return 0.0f;
    // Data holds degrees per second, the logic uses radians. An unknown style gives 0, so callers
    // that divide by the result test it first.
    switch (m_RealMovementStyle)
    {
    case kMovementRun: return base->GetMaxRotationSpeedRun() * kUnitDegreesToRadians;
    case kMovementCrawl: return base->GetMaxRotationSpeedCrawl() * kUnitDegreesToRadians;
    case kMovementWalk: return base->GetMaxRotationSpeedWalk() * kUnitDegreesToRadians;
    default: return 0.0f;
    }
}

// ---- The path

void cUnitController::InsertPathPoint(cObject* point, int32_t index)
{
    OwnedList::Insert(m_Path, point, index);
}

void cUnitController::RemovePathPoint(int32_t index)
{
    OwnedList::RemoveAt(m_Path, index);
}

cObject* cUnitController::GetPathAt(int32_t index) const
{
    return m_Path[index];
}

void cUnitController::SwapPathPoints(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Path, i, j);
}

void cUnitController::ClampPathIndex()
{
    // An index equal to the count is valid and means the path is finished. With 5 points, 7
    // becomes 5, a finished path, and -2 becomes 0, its start.
    const int32_t count = m_Path.GetCount();
    if (m_PathIndex >= 0 && m_PathIndex <= count)
        return;
    LogPrintf(ProgLogChannel, "Unit controller: path index %d outside the path of %d points, clamped",
              int(m_PathIndex), int(count));
    m_PathIndex = m_PathIndex < 0 ? 0 : count;
}

bool cUnitController::CheckArrived(bool silent)
{
    if (HasPointLeft())
        return false;
    if (!silent)
    {
        // Remembered so that ReportMotion can send the "arrived and stopped" message once the unit
        // has come to rest; it is set before the post, so a listener that orders a new path can
        // clear it. A silent check leaves both out.
        m_ArrivalReported = true;
        Post(kUnitMsgArrive);
    }
    return true;
}

float cUnitController::GetPassRadius()
{
    const float speed = std::fabs(m_Pose.CurSpeed);
    float turning = 0.0f;
    // Only before the last point may the unit cut the corner, by half its turning circle; at the
    // end it has to come close.
    if (m_PathIndex != m_Path.GetCount() - 1)
    {
        const float w = GetMaxRotationSpeed();
        if (w != 0.0f)
            turning = float(speed * kKmh / w);
    }
    float radius = std::fmax(0.2f, turning / 2.0f);
    // The last factor is the distance covered in 0.1 s, one logic tick, so a fast unit does not
    // step over a point. At 36 km/h and 1 rad/s the radius is 5 metres on the way and 1 metre at
    // the last point.
    return std::fmax(radius, float(speed * 0.02777777777777778));
}

void cUnitController::FollowPath()
{
    if (!m_Paused && HasPointLeft())
    {
        float route = 0.0f;
        const float radius = GetPassRadius();
        const tVec3 position = m_Pose.TargetPos;
        tVec3 previous{position.x, position.y, 0.0f};
        int32_t end = m_Path.GetCount();
        // A reversing approach looks at its next point alone, so the route below ends there and
        // the unit brakes for it.
        if (m_ReversingApproach)
            end = std::min(m_PathIndex + 1, end);
        bool arrived = false;
        // The count is read again in each round because the arrival message may lead a listener to
        // change the path.
        for (int32_t i = m_PathIndex; i < end && i < m_Path.GetCount(); ++i)
        {
            tVec3 point = GetPathPoint(i);
            point.z = 0.0f;
            // The second case is a unit that faces the point but stands with no target speed, as
            // after braking a little short. It must count as passed, because the brake is lifted
            // only here or by a new path.
            const bool passed = DistanceSquaredXY(point, position) < radius * radius ||
                                (std::fabs(m_Alpha) < 0.01f && m_Pose.CurSpeed == 0.0f && m_TargetSpeed == 0.0f);
            if (passed)
            {
                ++m_PathIndex;
                m_ReversingApproach = false;
                m_Brake = false;
                if (CheckArrived(false))
                {
                    arrived = true;
                    break;
                }
                UpdateReversing();
            }
            else
            {
                // Adds up the route left, from the unit through the points not yet passed, all at
                // height 0, for the comparison with the stopping distance.
                route += std::sqrt(DistanceSquaredXY(previous, point));
                previous = point;
            }
        }
        if (arrived)
            return;
        const auto* base = GetBaseAs<cUnitControllerBase>();
        const double v = m_Pose.CurSpeed * kKmh;
        const double a = base != nullptr ? base->GetDeceleration() * kKmh : 0.0;
        // Without a deceleration there is no braking distance to keep.
        const double stopping = a > 0.0 ? v * v / (2.0 * a) : 0.0;
        // The distance is v² / 2a: 10 m/s with a deceleration of 5 m/s² needs 10 metres. Overrun
        // lets the unit keep its speed to the end of the path, except in a reversing approach.
        if (stopping > route && (!m_Overrun || m_ReversingApproach))
            m_Brake = true;
    }
    ReportMotion();
}

void cUnitController::ReportMotion()
{
    // Turning on the spot counts as motion too. Messages go out only when the state changes, so a
    // steady drive or rest posts nothing.
    const bool motion = m_Pose.CurRotSpeed != 0.0f || m_Pose.CurSpeed != 0.0f;
    if (motion && !m_Moving)
    {
        m_Moving = true;
        m_StopOwed = false;
        Post(kUnitMsgStart);
        return;
    }
    if (motion)
        return;
    const bool wasMoving = m_Moving;
    if (wasMoving)
    {
        m_Moving = false;
        Post(kUnitMsgStop);
    }
    // A halt with points still ahead, as when paused, ends with "Stop" alone. "Stopped" means that
    // nothing is left to drive.
    if (HasPointLeft() || (!wasMoving && !m_StopOwed))
        return;
    // A stop that found the unit standing (blocked, or arrived while still) ends here too.
    m_StopOwed = false;
    Post(kUnitMsgStopped);
    if (m_ArrivalReported)
        Post(kUnitMsgArrivedStopped);
}

void cUnitController::Pause()
{
    // Keeps the path: the target speed falls to 0 and the unit rolls out, while points are no
    // longer passed until Unpause or SetPathPoints.
    m_Paused = true;
}

void cUnitController::Unpause()
{
    m_Paused = false;
}

void cUnitController::SetPathToPoint(const tVec3& point)
{
    // Unlike SetPathPoints this does not lift a pause or end a reversing approach, so an order
    // given in those states keeps them.
    m_StopOwed = false;
    DeletePath();
    m_Path.Add(new cVec3o(point));
    m_PathIndex = 0;
    m_Brake = false;
    CheckArrived(false);
    UpdateReversing();
    m_ArrivalReported = false;
}

// Takes over the array and deletes it after copying the points, so the caller must not use it
// again. A null array is refused and the present path stays.
void cUnitController::SetPath(tArray<tVec3>* points, bool flag)
{
    if (points == nullptr)
    {
        LogPrintf(ProgLogChannel, "Unit controller: a path without points refused");
        return;
    }
    SetPathPoints(*points, flag);
    delete points;
}

void cUnitController::SetPathPoints(const tArray<tVec3>& points, bool /*flag*/)
{
    m_StopOwed = false;
    // The last path's boxes take the new points: a unit that searches again makes no heap objects for them.
    const int32_t count = points.GetCount();
    int32_t kept = 0;
    for (; kept < count && kept < m_Path.GetCount(); ++kept)
    {
        // Reuse stops at an entry that is no cVec3o; it and the rest are replaced. From 5 old
        // points to 3 new ones, three boxes are refilled and two deleted; from 3 to 5, two are
        // made.
        auto* box = KindCast<cVec3o>(m_Path[kept]);
        if (box == nullptr)
            break;
        box->SetValue(points[kept]);
    }
    while (m_Path.GetCount() > kept)
        OwnedList::RemoveAt(m_Path, m_Path.GetCount() - 1);
    // The list grows once to the path's length rather than step by step.
    if (count > m_Path.GetCapacity())
        m_Path.Reserve(count);
    for (int32_t i = kept; i < count; ++i)
        m_Path.Add(new cVec3o(points[i]));
    m_PathIndex = 0;
    Unpause();
    m_Brake = false;
    m_ReversingApproach = false;
    // An empty list has no point left, so arrival is posted at once.
    CheckArrived(false);
    // Needs the new points and index in place, as it looks at the next and the last point of the
    // path.
    UpdateReversing();
    m_ArrivalReported = false;
}

void cUnitController::StopMovement()
{
    // A unit still on the move tells "Stopped" as it comes to stand; one already standing is owed it.
    m_StopOwed = !m_Moving;
    // Nothing here touches the speed itself: with no point left the target speed is 0, and the
    // unit slows over the next ticks while its rotation is braked.
    m_BrakeRotation = true;
    const bool hadPoint = HasPointLeft();
    DeletePath();
    m_PathIndex = 0;
    if (hadPoint)
        CheckArrived(true);
}

void cUnitController::ForceStopped(bool arrived)
{
    // Tells the end of the drive at once instead of waiting for the unit to stand. The owed stop
    // is cleared so that ReportMotion does not send "Stopped" a second time on its account.
    m_StopOwed = false;
    DeletePath();
    m_PathIndex = 0;
    m_ArrivalReported = arrived;
    Post(kUnitMsgStopped);
    if (arrived)
    {
        Post(kUnitMsgArrive);
        Post(kUnitMsgArrivedStopped);
    }
}

// ---- Orders and queries

float cUnitController::HeadingTo(const tVec3& point)
{
    // Gives 0 when the point lies exactly on the unit's place in the ground plane.
    return HeadingOfXY(point.x - m_Pose.TargetPos.x, point.y - m_Pose.TargetPos.y);
}

void cUnitController::TurnToPoint(const tVec3& point)
{
    TurnTo(HeadingTo(point), true);
}

void cUnitController::TurnTo(float angle, bool absolute)
{
    // On a mounted unit a relative angle counts from m_Direction, less the heading the owner
    // already has: 1.0 + 0.5 - 0.7 gives 0.8. Unmounted or without an owner, the angle is taken as
    // a plain heading whatever the flag says.
    if (!absolute && m_Mounted && GetOwner() != nullptr)
    {
        bool valid = false;
        const float ownerHeading = HeadingOfRotation(GetOwner()->GetRot(), valid);
        SetTargetHeading(WrapAngle(m_Direction + angle - ownerHeading));
        return;
    }
    SetTargetHeading(angle);
}

bool cUnitController::IsInShootAngle(const tVec3& point, cWeapon* weapon)
{
    if (weapon == nullptr || weapon->GetTemplate() == nullptr)
        return false;
    // Uses the hull's heading and the shorter way round, so 3.0 against -3.0 counts as about 0.28
    // rad apart. The template's limit is compared in radians and must not be reached.
    float delta = HeadingTo(point) - m_Pose.Heading;
    if (delta < -kUnitPi)
        delta += kUnitTwoPi;
    else if (delta > kUnitPi)
        delta -= kUnitTwoPi;
    return std::fabs(delta) < weapon->GetTemplate()->GetShootAngle();
}

int32_t cUnitController::GetMovementStyle() const
{
    // A style ordered through the unit AI wins unless it is 0. The speed limits do not come
    // through here; they use m_RealMovementStyle.
    if (auto* actor = KindCast<cActorEntity>(GetOwner()))
        if (const cUnitAI* ai = actor->GetUnitAI())
            if (const int32_t ordered = ai->GetMovementStyle(); ordered != 0)
                return ordered;
    return m_MovementStyle;
}

// ---- The clock and the pose

void cUnitController::SyncFromEntity()
{
    m_Pose.CapturePose();
    bool valid = false;
    const float heading = HeadingOfRotation(m_Pose.TargetRot, valid);
    // A rotation without a usable first row leaves the old heading. Otherwise the goal is set to
    // the same heading, so that a fresh unit does not begin to turn.
    if (valid)
    {
        m_Pose.Heading = heading;
        SetTargetHeading(heading);
    }
    m_Pose.AdvanceSample(m_TargetTime);
    m_Pose.Interpolate(m_TargetTime, false);
}

void cUnitController::LogicUpdate(float elapsed)
{
    if (m_GameLogicDomain != nullptr)
        m_ActTime = m_GameLogicDomain->GetNow() + m_TimeOffset;
    // The move comes before the sample so that the sample holds this tick's result, and the wheel
    // marks come last because they follow the new place and heading.
    UpdateMovement(elapsed);
    m_Pose.AdvanceSample(m_ActTime);
    if (m_NoRefresh)
        m_Pose.AdvanceSample(m_ActTime);
    UpdateWheelTracks();
}

void cUnitController::FrameUpdate(float /*elapsed*/)
{
    if (m_GameLogicDomain != nullptr)
        m_TargetTime = m_GameLogicDomain->GetNow() + m_TimeOffset;
    // Runs five times for each logic tick and changes only the smoothed pose; the working pose
    // belongs to the logic step.
    if (!m_NoRefresh)
        m_Pose.Interpolate(m_TargetTime, false);
}

void cUnitController::RefreshPoseNow()
{
    if (m_NoRefresh || m_MultiplayerGame || m_PauseDisplayState == nullptr)
        return;
    // Uses the clock's present value without storing it, so m_TargetTime still changes only with
    // the frame timer.
    const float time = m_GameLogicDomain != nullptr ? m_GameLogicDomain->GetNow() + m_TimeOffset : m_TargetTime;
    m_Pose.Interpolate(time, false);
}

// ---- The saved pose

template <typename TSelf>
auto cUnitController::SavedPoseFields(TSelf& self) -> std::array<decltype(&self.m_TimeOffset), kSavedPoseFloats>
{
    // The order here is the order of the saved text, and SetSavedPoseText checks fields by index:
    // 1 and 2 are the times, and the rotations start at 9, 13 and 21. Moving or adding a field
    // breaks existing saves and those checks. As a template it serves both the const read and the
    // write.
    auto& pose = self.m_Pose;
    return {&self.m_TimeOffset,     &pose.PrevTime,      &pose.CurTime,         &pose.PrevPos.x,
            &pose.PrevPos.y,        &pose.PrevPos.z,     &pose.CurPos.x,        &pose.CurPos.y,
            &pose.CurPos.z,         &pose.PrevRot.x,     &pose.PrevRot.y,       &pose.PrevRot.z,
            &pose.PrevRot.w,        &pose.CurRot.x,      &pose.CurRot.y,        &pose.CurRot.z,
            &pose.CurRot.w,         &pose.TargetPos.x,   &pose.TargetPos.y,     &pose.TargetPos.z,
            &pose.Heading,          &pose.TargetRot.x,   &pose.TargetRot.y,     &pose.TargetRot.z,
            &pose.TargetRot.w,      &pose.CurSpeed,      &pose.CurRotSpeed,     &pose.Displacement.x,
            &pose.Displacement.y,   &pose.Displacement.z, &self.m_TargetHeading, &self.m_GroundSamplePos.x,
            &self.m_GroundSamplePos.y, &self.m_GroundSamplePos.z, &self.m_GroundSampleHeading, &self.m_FrontHeight,
            &self.m_SideHeight};
}

namespace
{
// Beyond this a saved pose value is no place, time or angle of a battle.
constexpr float kMaxSavedPoseValue = 1.0e7f;

bool ReadPoseFloat(std::string_view word, float& out)
{
    return ParseHexFloat(word, kMaxSavedPoseValue, out);
}

bool IsSavedUnitRotation(const float* xyzw)
{
    const float length = xyzw[0] * xyzw[0] + xyzw[1] * xyzw[1] + xyzw[2] * xyzw[2] + xyzw[3] * xyzw[3];
    // Tests the squared length with a little room for rounding: (0, 0, 0, 1) passes and an
    // all-zero rotation fails. NaN fails as well, since the comparison is then false.
    return std::fabs(length - 1.0f) <= 1.0e-3f;
}
} // namespace

cString cUnitController::GetSavedPoseText() const
{
    if (!GetStarted())
        return cString();
    std::string text;
    // Writes the bits of each float, not its decimal text, so that the values come back exactly
    // and the logic goes on from the same numbers.
    for (const float* field : SavedPoseFields(*this))
        AppendHexWord(text, std::bit_cast<uint32_t>(*field));
    text += m_GroundPoseValid ? " 1" : " 0";
    return cString(text.c_str());
}

void cUnitController::SetSavedPoseText(const cString& text)
{
    m_HasSavedPose = false;
    const std::string_view line(text.GetText(), size_t(text.GetLength()));
    // Read into a local array first, so text that fails half way leaves no mixed pose behind. On
    // each failure m_HasSavedPose stays false, and Start takes the entity's pose.
    std::array<float, kSavedPoseFloats> values{};
    size_t at = 0;
    for (float& value : values)
    {
        const size_t end = line.find(' ', at);
        // Every float must be followed by a space, because the ground flag comes after the last
        // one. Empty or shortened text fails here.
        if (end == std::string_view::npos || !ReadPoseFloat(line.substr(at, end - at), value))
            return;
        at = end + 1;
    }
    const std::string_view ground = line.substr(at);
    // The samples' times in order, and the three rotations (previous, newer, working) of unit length.
    if ((ground != "0" && ground != "1") || values[1] < 0.0f || values[2] < values[1] ||
        !IsSavedUnitRotation(&values[9]) || !IsSavedUnitRotation(&values[13]) || !IsSavedUnitRotation(&values[21]))
        return;
    m_SavedPose = values;
    m_SavedGroundPoseValid = ground == "1";
    m_HasSavedPose = true;
}

// ---- Areas

void cUnitController::CheckAreasAfterMove(const tVec3& position)
{
    // Checks only after more than 0.5 units, against the last checked place rather than the last
    // tick's, so slow steps add up: at 0.2 a tick the third one triggers the check.
    if (DistanceSquared(m_LastCheckedPos, position) <= 0.25f)
        return;
    const tVec3 from = m_LastCheckedPos;
    // Stored before the check, so a handler that leads back here compares with the new place and
    // does not report the same crossing again.
    m_LastCheckedPos = position;
    CheckAreaTransitions(from, position);
}

void cUnitController::CheckAreaTransitions(const tVec3& from, const tVec3& to)
{
    if (m_Pose.Entity == nullptr)
        return;
    cWorld* world = cWorld::GetCurrent();
    if (world == nullptr || world->GetRegistry() == nullptr)
        return;
    for (tClassSetIterator<cArea> it(world->GetRegistry()->GetAll(), cArea::GetClassDescriptor()); cArea* area = it.Next();)
    {
        if (!area->IsActive())
            continue;
        const bool wasIn = area->IsPointInside(from);
        const bool isIn = area->IsPointInside(to);
        // Only a change between the two end points counts; a step that stays inside or outside the
        // area sends nothing.
        if (wasIn == isIn)
            continue;
        const int32_t number = isIn ? kUnitMsgEnterArea : kUnitMsgExitArea;
        // Composite areas are brought up to date before the messages go out, so a handler that
        // asks them sees the state after the crossing.
        GetCompositeAreaRegistry().UpdateAll();
        tMessageParameter<cArea*> parameter(area);
        const int32_t family = int32_t(GetClassDescriptor()->GetClassId());
        GetMessageManager()->Dispatch(GetOwner(), family, number, cString(), &parameter);
        if (auto* hq = dynamic_cast<cHQ*>(area))
            hq->UpdateCapture();
        // Passengers cross with their carrier and get the same message. The loop goes by index and
        // reads the size each time, so a handler that changes the list leaves no stale iterator.
        if (auto* owner = dynamic_cast<cQVEntity*>(GetOwner()))
            for (size_t i = 0; i < owner->Passengers.size(); ++i)
                GetMessageManager()->Dispatch(owner->Passengers[i], family, number, cString(), &parameter);
    }
}

// ---- Ground

cTerrainMap* cUnitController::EnsureHeightMap()
{
    // Looked up on first need and then kept until ResetUnitState. While no world or map is found,
    // each call tries again.
    if (m_HeightMap == nullptr)
        if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
            m_HeightMap = world->FindMap("HeightMap");
    return m_HeightMap;
}

void cUnitController::FollowGround()
{
    if (GetOwner() == nullptr || GetOwner()->GetModel() == nullptr)
        return;
    tVec3 position = m_Pose.TargetPos;
    const float heading = m_Pose.Heading;
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    // Two extra ground points span the slope: one 3 units ahead and one 1 unit to the right. At
    // heading 0 they are (3, 0) and (0, -1) from the unit.
    tVec3 front{position.x + 3.0f * c, position.y + 3.0f * s, 0.0f};
    tVec3 side{position.x + s, position.y - c, 0.0f};
    // A unit that neither moved nor turned keeps its last tilt and skips the height reads. The
    // sample is stored with its height filled in, which also goes into TargetPos below, so a
    // standing unit compares equal on the next tick.
    const bool sample = !(position == m_GroundSamplePos && heading == m_GroundSampleHeading);
    float frontChange = 0.0f;
    float sideChange = 0.0f;
    if (sample)
    {
        EnsureHeightMap();
        cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        const bool inside = world != nullptr && world->IsInsideLevel(tVec2(position.x, position.y)) &&
                            world->IsInsideLevel(tVec2(front.x, front.y)) && world->IsInsideLevel(tVec2(side.x, side.y));
        if (inside)
        {
            position.z = world->GetHeightAt(tVec2(position.x, position.y), false);
            frontChange = world->GetHeightAt(tVec2(front.x, front.y), false) - m_FrontHeight;
            sideChange = world->GetHeightAt(tVec2(side.x, side.y), false) - m_SideHeight;
        }
        else
        {
            // Off the level, or with one of the points off it, the unit sits at height 0 and keeps
            // the front and side heights it had.
            position.z = 0.0f;
        }
        m_GroundSamplePos = position;
        m_GroundSampleHeading = heading;
    }
    else if (m_GroundPoseValid)
    {
        return;
    }
    // Limits each height to a change of 0.5 per step, so the hull tips over an edge gradually:
    // from 2.0 to ground at 3.2 a moving unit goes 2.5, 3.0, 3.2. The first pose takes the whole
    // change, since there is nothing to move on from.
    auto follow = [this](float change) {
        if (std::fabs(change) > 0.5f && m_GroundPoseValid)
            return change > 0.0f ? 0.5f : -0.5f;
        return change;
    };
    m_FrontHeight += follow(frontChange);
    m_SideHeight += follow(sideChange);
    front.z = m_FrontHeight;
    side.z = m_SideHeight;
    // The order of the operands fixes the sign: on flat ground at heading 0 this is (3, 0, 0) x
    // (0, -1, 0) = (0, 0, -3). Swapping them would turn the normal round.
    const tVec3 normal = (front - position).Cross(side - position);
    const tQuat rotation = RotationBetweenDirections(normal, heading + kUnitPi / 2.0f, tVec3{0.0f, 0.0f, 1.0f}, true);
    if (position != m_Pose.TargetPos)
    {
        m_Pose.TargetPos = position;
        CheckAreasAfterMove(position);
    }
    m_Pose.TargetRot = rotation;
    m_GroundPoseValid = true;
}

// ---- Wheel tracks

void cUnitController::BuildWheelMarks()
{
    const auto* base = KindCast<cUnitControllerBase>(GetBase());
    // The marks are built once; the test for an empty list keeps a second binding from doubling
    // them.
    if (base == nullptr || GetOwner() == nullptr || GetOwner()->GetModel() == nullptr || !m_WheelMarks.IsEmpty())
        return;
    const tRefPtr<cTNode> model(GetOwner()->GetModel().Get());
    for (int32_t i = 0; i < base->GetWheelTrackMarkBaseCount(); ++i)
    {
        auto* markBase = dynamic_cast<cUnitMarkBase*>(base->GetWheelTrackMarkBaseAt(i));
        if (markBase == nullptr)
            continue;
        tRefPtr<cTTexture> texture;
        if (!markBase->GetTextureName().IsEmpty())
            texture = cTTexture::FindOrLoad(RemoveExtension(markBase->GetTextureName()) + ".");
        auto addMark = [&](cTNode* dummy) {
            auto* mark = new cUnitMark();
            mark->Base = markBase;
            mark->Dummy = dummy;
            mark->Texture = texture;
            m_WheelMarks.Add(mark);
        };
        // Without a node name there is a single mark with no node, which UpdateWheelTracks lays at
        // the unit's own place. With a name, each node found gets a mark of its own, such as one
        // per wheel.
        if (markBase->GetDummyName().IsEmpty())
        {
            addMark(nullptr);
            continue;
        }
        tArray<tNodeRef<cTNode>> nodes{1};
        CollectNamedNodes(markBase->GetDummyName(), model, nodes, false);
        for (int32_t n = 0; n < nodes.GetCount(); ++n)
            addMark(nodes[n].Get());
    }
}

void cUnitController::UpdateWheelTracks()
{
    if (m_Pose.CurSpeed == 0.0f && m_Pose.CurRotSpeed == 0.0f)
        return;
    const tVec3 position = m_Pose.TargetPos;
    const bool turnsOnly = m_LastWheelTrackPos == position;
    const bool jumped = DistanceSquared(m_LastWheelTrackPos, position) > kWheelTrackJumpSquared;
    if (turnsOnly || jumped)
    {
        // Marks start afresh where the unit drives off, never across a gap.
        for (int32_t i = 0; i < m_WheelMarks.GetCount(); ++i)
            if (cUnitMark* mark = GetWheelMarkAt(i))
                mark->LastMark = tVec3();
        m_LastWheelTrackPos = position;
        return;
    }
    m_LastWheelTrackPos = position;
    if (GetOwner() == nullptr || !GetOwner()->IsVisible())
        return;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cWheelTrackManager* tracks = world != nullptr ? world->GetWheelTrackManager() : nullptr;
    for (int32_t i = 0; i < m_WheelMarks.GetCount(); ++i)
    {
        cUnitMark* mark = GetWheelMarkAt(i);
        if (mark == nullptr || mark->Base == nullptr || mark->Base->GetSize() == 0.0f)
            continue;
        const cUnitMarkBase& base = *mark->Base;
        const float spacing = base.GetSpacing();
        tVec3 emitter = position;
        tVec3 axis = m_HeadingVector;
        if (mark->Dummy != nullptr)
        {
            const tMatrix4& matrix = mark->Dummy->GetWorldMatrix();
            // Rows 0 to 2 of the matrix are its axes and elements 12 to 14 its place, so the clamp
            // keeps a wrong axis number from reading the place as a direction.
            const int32_t row = std::clamp(base.GetAxis(), 0, 2);
            emitter = tVec3{matrix[12], matrix[13], matrix[14]};
            axis = tVec3{matrix[4 * row], matrix[4 * row + 1], matrix[4 * row + 2]};
        }
        if (mark->LastMark == tVec3())
        {
            mark->LastMark = emitter;
            continue;
        }
        axis = axis * base.GetSize();
        const tVec3 gap = emitter - mark->LastMark;
        const float gapSquared = gap.x * gap.x + gap.y * gap.y + gap.z * gap.z;
        if (gapSquared <= 0.0001f || gapSquared <= spacing * spacing)
            continue;
        const float gapLength = std::sqrt(gapSquared);
        // Marks follow the straight line from the last one at even spacing. With a spacing of 0.5
        // and a gap of 1.6, marks go to 0, 0.5 and 1.0, and LastMark ends at 1.5, so the remaining
        // 0.1 counts towards the next tick.
        const tVec3 step = gap * (spacing / gapLength);
        // At most one mark per spacing of the gap, whatever the rounding.
        const int32_t limit = int32_t(gapLength / spacing) + 1;
        for (int32_t n = 0; n < limit; ++n)
        {
            if (tracks != nullptr)
                tracks->AddMark(mark->LastMark, axis, mark->Texture);
            mark->LastMark = mark->LastMark + step;
            if (DistanceSquared(mark->LastMark, emitter) <= spacing * spacing)
                break;
        }
    }
}

// ---- Track textures

void cUnitController::SetupTrackTextureAnim()
{
    const auto* base = KindCast<cUnitControllerBase>(GetBase());
    // Works only once for each controller: with models or textures already collected, a second run
    // would clone the materials again.
    if (base == nullptr || GetOwner() == nullptr || GetOwner()->GetModel() == nullptr ||
        base->GetTextureAnimNode().IsEmpty() || !m_TrackModels.IsEmpty() || !m_TrackTextures.IsEmpty())
        return;
    const tRefPtr<cTNode> root(GetOwner()->GetModel().Get());
    tArray<tNodeRef<cTNode>> nodes{1};
    CollectNamedNodes(base->GetTextureAnimNode(), root, nodes, false);
    tRefPtr<cTTexture> texture;
    cString name;
    for (int32_t n = 0; n < nodes.GetCount(); ++n)
    {
        auto* model = dynamic_cast<cTModel*>(nodes[n].Get());
        if (model == nullptr)
            continue;
        m_TrackModels.Add(tRefPtr<cTNode>(model));
        for (int32_t i = 0; i < model->m_Materials.GetCount(); ++i)
        {
            cTMaterial* material = model->m_Materials[i];
            if (material == nullptr)
                continue;
            // A copy of its own, so that this unit's tracks roll apart from others with the same model.
            tRefPtr<cTObject> copy = material->Clone();
            auto* own = dynamic_cast<cTMaterial*>(copy.Get());
            if (own == nullptr)
                continue;
            model->m_Materials.SetAt(i, own);
            // The last material copied decides the texture whose name the frames are derived from.
            texture = own->m_Textures[0];
            name = texture != nullptr ? texture->GetName() : cString();
        }
        model->RequestLoad(4096);
    }
    // Texture names here end in a dot in place of an extension; it has to go before "_T1." and so
    // on can be appended.
    if (name.GetLength() > 0 && name[name.GetLength() - 1] == '.')
        name = name.Left(name.GetLength() - 1);
    if (name.IsEmpty())
        return;
    // The model's own texture is frame 0, so the animation comes back to it after the last
    // numbered one.
    m_TrackTextures.Add(tRefPtr<cTObject>(texture.Get()));
    for (int32_t i = 1; i <= kMaxTrackFrames; ++i)
    {
        cString frame;
        frame.Format("%s_T%d.", name.GetText(), int(i));
        // Frames must be numbered from 1 without gaps, as TGA or DDS: for a texture named TRACK
        // the files are TRACK_T1, TRACK_T2 and so on, and the first missing number ends the list.
        if (!FileExists(frame + "TGA") && !FileExists(frame + "DDS"))
            break;
        m_TrackTextures.Add(tRefPtr<cTObject>(cTTexture::FindOrLoad(frame).Get()));
    }
}

void cUnitController::AnimateTrackTexture()
{
    const auto* base = KindCast<cUnitControllerBase>(GetBase());
    if (m_TrackTextures.GetCount() < 2 || base == nullptr || GetOwner() == nullptr)
        return;
    const tVec3 position = GetOwner()->GetPos();
    float travel = DistanceSquared(position, m_TrackAnimPos);
    const float turn = WrapAngle(m_Pose.Heading - m_TrackAnimHeading);
    // Turning on the spot must roll the tracks too, so the squared turn is weighted and the larger
    // value counts. With a factor of 0.5 the threshold is 0.25, passed by driving more than 0.5
    // units or turning more than about 0.16 rad.
    travel = std::fmax(travel, 10.0f * turn * turn);
    const float factor = base->GetTextureAnimFactor();
    if (!(travel > factor * factor))
        return;
    // At most one frame per call, however far the unit went, and back to 0 after the last.
    m_TrackAnimFrame = (m_TrackAnimFrame + 1) % m_TrackTextures.GetCount();
    cTTexture* texture = dynamic_cast<cTTexture*>(m_TrackTextures[m_TrackAnimFrame].Get());
    for (int32_t n = 0; n < m_TrackModels.GetCount(); ++n)
    {
        auto* model = dynamic_cast<cTModel*>(m_TrackModels[n].Get());
        if (model == nullptr)
            continue;
        for (int32_t i = 0; i < model->m_Materials.GetCount(); ++i)
            if (cTMaterial* material = model->m_Materials[i])
            {
                material->m_Textures[0] = texture;
                material->RequestLoad(1);
            }
    }
    // Updated only when a frame was shown, so movements below the threshold add up until they
    // reach it.
    m_TrackAnimPos = position;
    m_TrackAnimHeading = m_Pose.Heading;
}

// ---- Free functions

float SignedAngleXY(const tVec3& a, const tVec3& b)
{
    // The angle from b to a on the ground plane, positive counterclockwise: a = (0, 2) and b = (1,
    // 0) give pi/2, a = (0, -2) gives -pi/2. Only a is brought to length 1 here, so b must already
    // have that length. An a without ground direction gives 0.
    float x = a.x;
    float y = a.y;
    const float lengthSquared = x * x + y * y;
    if (lengthSquared == 0.0f)
        return 0.0f;
    const float length = std::sqrt(lengthSquared);
    x /= length;
    y /= length;
    const float dot = std::fmax(-1.0f, std::fmin(1.0f, x * b.x + y * b.y));
    const float angle = std::acos(dot);
    return b.x * y - b.y * x < 0.0f ? -angle : angle;
}

float HeadingOfRotatedVector(const tQuat& rotation, const tVec3& v)
{
    // The height of the turned vector is dropped, so one that ends up pointing straight up or down
    // gives heading 0.
    const tVec3 turned = tMatrix4::FromQuat(rotation).TransformVector(v);
    return HeadingOfXY(turned.x, turned.y);
}
