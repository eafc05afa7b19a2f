#include "Source/Game/Controllers/UnitController.h"

#include <cmath>

#include "Libs/Engine/Entity.h"
#include "Libs/Engine/OwnedObjectList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Matrix.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreesToRadians = kPi / 180.0f;

const std::initializer_list<std::pair<int32_t, const char*>> kUnitMessageTypes = {
    {kUnitMsgArrive, "Arrive"}, {kUnitMsgEnterArea, "Enter Area"}, {kUnitMsgExitArea, "Exit Area"},
    {kUnitMsgStop, "Stop"},     {kUnitMsgStart, "Start"},          {kUnitMsgStopped, "Stopped"},
};
} // namespace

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
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetWheelTrackMarkBaseCount, &C::GetWheelTrackMarkBaseAt,
                                                  &C::InsertWheelTrackMarkBase, &C::RemoveWheelTrackMarkBase,
                                                  &C::SwapWheelTrackMarkBases>("WheelTrackMarkBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cUnitMarkBase"));
}

QV_DEFINE_DESCRIPTOR(cUnitControllerBase, cControllerBase, Creatable, &cUnitControllerBase::DescribeClass)

cUnitControllerBase::~cUnitControllerBase()
{
    OwnedObjectList::DeleteAll(m_WheelTrackMarkBases);
}

void cUnitControllerBase::InsertWheelTrackMarkBase(cObject* markBase, int32_t index)
{
    OwnedObjectList::Insert(m_WheelTrackMarkBases, markBase, index);
}

void cUnitControllerBase::RemoveWheelTrackMarkBase(int32_t index)
{
    OwnedObjectList::RemoveAt(m_WheelTrackMarkBases, index);
}

void cUnitControllerBase::SwapWheelTrackMarkBases(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_WheelTrackMarkBases, i, j);
}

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
    OwnedObjectList::DeleteAll(m_Path);
    OwnedObjectList::DeleteAll(m_WheelMarks);
}

void cUnitController::ResetUnitState()
{
    m_Direction = m_Speed = m_RotationSpeed = m_Alpha = m_ActMaxSpeed = m_TargetSpeed = 0.0f;
    m_RealMovementStyle = kMovementRun;
    m_Overrun = m_Brake = m_BrakeRotation = m_Mounted = m_Reversing = m_ReversingApproach = false;
    m_Paused = m_QuickRotationMode = false;
    m_LastWheelTrackPos = tVec3();
    m_SpeedMultiplier = 1.0f;
    m_SpeedOverride = m_GroupSpeedOverride = m_PossibleMaxSpeed = 0.0f;
    m_Moving = m_Turning = m_NoRefresh = false;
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
    BindToOwner();
}

void cUnitController::Stop()
{
    cController::Stop();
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
    cController::BindToOwner();
}

void cUnitController::SetSpeedMultiplier(float value)
{
    m_SpeedMultiplier = value;
}

void cUnitController::SetSpeedOverride(float value)
{
    m_SpeedOverride = value;
}

void cUnitController::SetGroupSpeedOverride(float value)
{
    m_GroupSpeedOverride = value;
}

void cUnitController::SetTargetHeading(float value)
{
    if (value != m_TargetHeading)
        m_BrakeRotation = false;
    m_TargetHeading = value;
}

void cUnitController::SetMovementStyle(int32_t value)
{
    m_MovementStyle = value;
    m_RealMovementStyle = value;
}

void cUnitController::InsertWheelMark(cObject* mark, int32_t index)
{
    OwnedObjectList::Insert(m_WheelMarks, mark, index);
}

void cUnitController::RemoveWheelMark(int32_t index)
{
    OwnedObjectList::RemoveAt(m_WheelMarks, index);
}

void cUnitController::CheckTurnInPlace(float& /*targetSpeed*/) {}
void cUnitController::UpdateHeadingVector() {}
void cUnitController::UpdateSpeed(float /*elapsed*/) {}
void cUnitController::MoveStep(float /*elapsed*/) {}
void cUnitController::UpdateRotation(float /*elapsed*/) {}
void cUnitController::FollowPath() {}
void cUnitController::RotateBy(float /*angle*/) {}

void cUnitController::UpdateMaxSpeed()
{
    auto* base = GetBaseAs<cUnitControllerBase>();
    if (GetOwner() == nullptr || base == nullptr)
        return;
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
    tMessageParameter<float> parameter(m_PossibleMaxSpeed);
    GetMessageManager()->Dispatch(GetOwner(), int32_t(GetClassDescriptor()->GetClassId()), kUnitMsgMaxSpeed, cString(),
                                  &parameter);
}

void cUnitController::BuildWheelMarks() {}
void cUnitController::UpdateWheelTracks() {}

void cUnitController::InsertPathPoint(cObject* point, int32_t index)
{
    OwnedObjectList::Insert(m_Path, point, index);
}

void cUnitController::RemovePathPoint(int32_t index)
{
    OwnedObjectList::RemoveAt(m_Path, index);
}

cObject* cUnitController::GetPathAt(int32_t index) const
{
    return m_Path[index];
}

void cUnitController::SwapPathPoints(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_Path, i, j);
}

void cUnitController::Accelerate(float /*elapsed*/, float /*target*/, float& /*speed*/) {}
void cUnitController::Decelerate(float /*elapsed*/, float /*target*/, float& /*speed*/) {}

bool cUnitController::CheckArrived(bool /*silent*/)
{
    return false;
}

void cUnitController::UpdateReversing() {}

float cUnitController::GetTargetHeading()
{
    return m_TargetHeading;
}

float cUnitController::GetPassRadius()
{
    return 0.0f;
}

void cUnitController::SetupTrackTextureAnim() {}
void cUnitController::AnimateTrackTexture() {}

void cUnitController::Pause()
{
    m_Paused = true;
}

void cUnitController::Unpause()
{
    m_Paused = false;
}

void cUnitController::SetPathToPoint(const tVec3& /*point*/) {}

void cUnitController::SetPath(tArray<tVec3>* points, bool /*flag*/)
{
    // The array is the controller's to free, whatever becomes of its points.
    delete points;
}

void cUnitController::StopMovement() {}
void cUnitController::ForceStopped(bool /*arrived*/) {}

float cUnitController::HeadingTo(const tVec3& /*point*/)
{
    return 0.0f;
}

void cUnitController::TurnToPoint(const tVec3& /*point*/) {}
void cUnitController::TurnTo(float /*angle*/, bool /*absolute*/) {}

bool cUnitController::IsInShootAngle(const tVec3& /*point*/, cWeapon* /*weapon*/)
{
    return false;
}

float cUnitController::GetMaxRotationSpeed()
{
    auto* base = GetBaseAs<cUnitControllerBase>();
    if (base == nullptr)
        return 0.0f;
    switch (m_RealMovementStyle)
    {
    case kMovementRun: return base->GetMaxRotationSpeedRun() * kDegreesToRadians;
    case kMovementCrawl: return base->GetMaxRotationSpeedCrawl() * kDegreesToRadians;
    case kMovementWalk: return base->GetMaxRotationSpeedWalk() * kDegreesToRadians;
    default: return 0.0f;
    }
}

void cUnitController::SyncFromEntity() {}
void cUnitController::UpdateMovement(float /*elapsed*/) {}
void cUnitController::LogicUpdate(float /*elapsed*/) {}
void cUnitController::FrameUpdate(float /*elapsed*/) {}
void cUnitController::RefreshPoseNow() {}
void cUnitController::FollowGround() {}

int32_t cUnitController::GetMovementStyle() const
{
    return m_MovementStyle;
}

float SignedAngleXY(const tVec3& a, const tVec3& b)
{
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

float HeadingOfRotatedVector(const tQuat& /*rotation*/, const tVec3& /*v*/)
{
    return 0.0f;
}
