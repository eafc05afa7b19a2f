/*
 * Flies an aircraft by steering a vertical speed of its own beside the unit controller's movement
 * along the path. MoveStep lets the base class move first; UpdateHeight then asks AttackDive for a
 * height goal, shifts m_ZSpeed towards it and brakes in time, and UpdateHeadingVector turns that
 * speed into the climb of the flight direction. Once the owner is no longer alive the same height
 * control makes it fall, and Crash sets m_Crashed, which stops MoveStep. Crash, bank and
 * view-range settings are read from the template, while flight uses the controller's own copy of
 * the heights and accelerations.
 */
#include "Source/Game/Controllers/PlaneController.h"

#include <bit>
#include <cmath>
#include <string>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr float kPlanePi = 3.14159265358979323846f;
constexpr int32_t kPlaneAnimationLoop = 1;
constexpr int32_t kPlaneRandomStream = 1;
// A dead aircraft falls towards this height.
constexpr float kFallGoal = -50.0f;
// The vertical speed the height control heads for while it is not braking.
constexpr float kZSpeedGoal = 1000.0f;
// What the crash damage is dealt with.
constexpr float kCrashNearRange = 20.0f;
constexpr float kCrashFarRange = 40.0f;
constexpr float kCrashDistance = 20.0f;

// Heights from files may be anything: bounded before they become whole numbers.
int32_t TruncatedHeight(float height)
{
    if (!std::isfinite(height))
        return 0;
    return int32_t(std::fmax(-1.0e6f, std::fmin(1.0e6f, height)));
}

tVec3 PlaneGroundDirection(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? tVec3{x / length, y / length, 0.0f} : tVec3();
}

float PlaneGroundHeight(const tVec3& at)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetHeightAt(tVec2(at.x, at.y), false) : 0.0f;
}
} // namespace

void cPlaneControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cPlaneControllerBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinHeight, &C::SetMinHeight>("MinHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxHeight, &C::SetMaxHeight>("MaxHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefaultHeight, &C::SetDefaultHeight>("DefaultHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZAcceleration, &C::SetZAcceleration>("ZAcceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAttackZAcceleration, &C::SetAttackZAcceleration>("AttackZAcceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPitchFactor, &C::SetPitchFactor>("PitchFactor"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinFOWModifier, &C::SetMinFOWModifier>("MinFOWModifier"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxFOWModifier, &C::SetMaxFOWModifier>("MaxFOWModifier"));
    descriptor.AddProperty(cProperty::InitString<&C::GetCrashEffectName, &C::SetCrashEffectName>("CrashEffectName"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetCrashDamage, &C::SetCrashDamage>("CrashDamage"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cPointDamage"));
}

QV_DEFINE_DESCRIPTOR(cPlaneControllerBase, cUnitControllerBase, Creatable, &cPlaneControllerBase::DescribeClass)

cPlaneControllerBase::~cPlaneControllerBase()
{
    // The template owns its damage object; passing null through the setter's own helper releases
    // it.
    ReplaceOwned(m_CrashDamage, static_cast<cObject*>(nullptr));
}

void cPlaneControllerBase::SetCrashDamage(cObject* damage)
{
    ReplaceOwned(m_CrashDamage, damage);
}

void cPlaneController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cPlaneController;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetNextHeight, &C::SetNextHeight>("NextHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZSpeed, &C::SetZSpeed>("ZSpeed"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetLastTargetPos, &C::SetLastTargetPos>("LastTargetPos"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetAttackMode, &C::SetAttackMode>("AttackMode"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetZBrake, &C::SetZBrake>("ZBrake"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinHeight, &C::SetMinHeight>("MinHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxHeight, &C::SetMaxHeight>("MaxHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefaultHeight, &C::SetDefaultHeight>("DefaultHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZAcceleration, &C::SetZAcceleration>("ZAcceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAttackZAcceleration, &C::SetAttackZAcceleration>("AttackZAcceleration"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetCrashed, &C::SetCrashed>("Crashed"));
    descriptor.AddProperty(cProperty::InitString<&C::GetBombOffsetText, &C::SetBombOffsetText>("BombOffset"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cPlaneController, cUnitController, Creatable, &cPlaneController::DescribeClass)

cPlaneController::cPlaneController()
{
    ResetPlaneState();
}

// Shared by the constructor and Reset, so a new and a reset aircraft start alike. The header's
// initialisers repeat these numbers and have to stay in step with them.
void cPlaneController::ResetPlaneState()
{
    m_MinHeight = 5.0f;
    m_MaxHeight = 15.0f;
    m_DefaultHeight = 10.0f;
    m_ZAcceleration = 3.0f;
    m_AttackZAcceleration = 10.0f;
    m_NextHeight = m_ZSpeed = 0.0f;
    m_LastTargetPos = tVec3();
    m_AttackMode = kAttackNone;
    m_ZBrake = m_Crashed = false;
    m_BombOffset = tVec3();
}

namespace
{
// Beyond this an offset is no throw of a bomb.
constexpr float kMaxSavedBombOffset = 1.0e7f;
} // namespace

cString cPlaneController::GetBombOffsetText() const
{
    // Only a running game's last aim decides anything: the next release test compares with it.
    const cEntity* owner = GetOwner();
    if (owner == nullptr || !owner->IsGameStarted() || m_BombOffset == tVec3())
        return cString();
    std::string text;
    // Writing the bits keeps the exact value, which decimal text could round; 1.0 travels as
    // 0x3f800000. The order x, y, z is the one SetBombOffsetText reads back.
    for (const float value : {m_BombOffset.x, m_BombOffset.y, m_BombOffset.z})
        AppendHexWord(text, std::bit_cast<uint32_t>(value));
    return cString(text.c_str());
}

void cPlaneController::SetBombOffsetText(const cString& text)
{
    const std::vector<std::string_view> words = SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    float values[3] = {0.0f, 0.0f, 0.0f};
    bool whole = words.size() == 3;
    for (size_t i = 0; whole && i < 3; ++i)
        whole = ParseHexFloat(words[i], kMaxSavedBombOffset, values[i]);
    // Whole or not at all: the aircraft then aims anew, as one of a new game.
    if (whole)
        m_BombOffset = tVec3(values[0], values[1], values[2]);
}

void cPlaneController::Reset()
{
    ResetPlaneState();
}

// A missing owner, or one that is no cQVEntity, counts as alive, so the fall in UpdateHeight needs
// a game entity whose Alive is false.
bool cPlaneController::IsAlive() const
{
    const auto* entity = dynamic_cast<const cQVEntity*>(GetOwner());
    return entity == nullptr || entity->Alive;
}

void cPlaneController::BindToOwner()
{
    cUnitController::BindToOwner();
    // A loaded battle's aircraft flies on to the height and point it was making for.
    if (!IsResumingSavedGame())
    {
        // Until a path point exists, GetTargetHeading steers for this position, so it starts at
        // the aircraft's own place and not at the world origin.
        if (GetOwner() != nullptr)
            m_LastTargetPos = GetOwner()->GetPos();
        m_NextHeight = m_DefaultHeight;
    }
    if (auto* animator = FindEntityComponent<cEntityAnimator>(GetOwner()))
        animator->PlayAnimation(cString("FLYING"), 1.0f, kPlaneAnimationLoop, false);
}

void cPlaneController::StartFalling()
{
    if (auto* animator = FindEntityComponent<cEntityAnimator>(GetOwner()))
        animator->PlayAnimation(cString("FALLING"), 1.0f, kPlaneAnimationLoop, false);
}

void cPlaneController::UpdateHeadingVector()
{
    const float speed = GetSpeed();
    // Written as a negated comparison so that NaN is caught along with zero; the last heading then
    // stays, and the division below never sees a zero speed.
    if (!(std::fabs(speed) > 0.0f))
        return;
    const float heading = GetPoseInterpolator().Heading;
    SetHeadingAngle(heading);
    // Height gained per unit of ground covered; the 3.6 brings speed into the units of m_ZSpeed.
    // Speed 180 is 50, so a vertical speed of 5 gives a climb of 0.1.
    const float climb = m_ZSpeed / speed * 3.6f;
    tVec3 direction{std::cos(heading), std::sin(heading), climb};
    const float length = direction.Length();
    if (length > 0.0f && std::isfinite(length))
        direction = direction * (1.0f / length);
    SetHeadingVector(direction);
}

void cPlaneController::MoveStep(float elapsed)
{
    if (m_Crashed)
        return;
    cPoseInterpolator& pose = GetPoseInterpolator();
    // Taken before the base class moves, to detect a crossing afterwards. With cruise height 10, a
    // step from 9.8 to 10.1 gives 0.2 * -0.1, which is negative, so the height snaps to 10.
    const float before = pose.TargetPos.z;
    cUnitController::MoveStep(elapsed);
    UpdateSpeed(elapsed);
    UpdateHeight(elapsed);
    if (m_Crashed)
        return;
    const float after = pose.TargetPos.z;
    // The cruise height was crossed in this step: the aircraft levels off on it.
    if ((m_NextHeight - before) * (m_NextHeight - after) < 0.0f && IsAlive())
    {
        pose.TargetPos.z = m_NextHeight;
        m_ZSpeed = 0.0f;
    }
}

void cPlaneController::UpdateHeight(float elapsed)
{
    if (m_Crashed)
        return;
    float acceleration = m_ZAcceleration;
    float goal = m_NextHeight;
    // Runs before the test for life, so that a dead aircraft's fall overrides whatever
    // acceleration and goal the attack run chose.
    AttackDive(acceleration, goal);
    cPoseInterpolator& pose = GetPoseInterpolator();
    const float z = pose.TargetPos.z;
    const bool alive = IsAlive();
    if (!alive)
    {
        if (PlaneGroundHeight(pose.TargetPos) > z)
        {
            Crash();
            return;
        }
        acceleration = m_AttackZAcceleration;
        goal = kFallGoal;
        // A brake onto the cruise height of live flight would hold the wreck in the air: the fall brakes
        // only for its own goal.
        m_ZBrake = false;
        // Without a vertical acceleration from the data it cannot fall: it comes down where it is.
        if (!(acceleration > 0.0f) || !std::isfinite(acceleration))
        {
            Crash();
            return;
        }
    }
    if (acceleration > 0.0f && std::isfinite(acceleration))
    {
        const float remaining = goal - z;
        // Distance needed to stop, v * v / (2a). A vertical speed of 3 with acceleration 3 needs
        // 1.5, so a climb to 10 starts braking at 8.5. The sign test below leaves out an aircraft
        // moving away from its goal.
        const float braking = m_ZSpeed * m_ZSpeed / acceleration * 0.5f;
        float wanted = 0.0f;
        if (braking >= std::fabs(remaining) && remaining * m_ZSpeed >= 0.0f)
        {
            m_ZBrake = true;
            wanted = 0.0f;
        }
        else if (goal > z)
            wanted = kZSpeedGoal;
        else if (goal < z)
            wanted = -kZSpeedGoal;
        // The brake stays latched until the speed is exactly zero. A stop within 0.5 of the cruise
        // height adopts the present height as the new one, which spares the aircraft from hunting
        // for the last bit. goal was copied earlier, so this counts from the next step.
        if (m_ZSpeed == 0.0f && m_ZBrake)
        {
            m_ZBrake = false;
            if (std::fabs(m_NextHeight - z) < 0.5f)
                m_NextHeight = z;
        }
        if (m_ZBrake)
            wanted = 0.0f;
        const float change = acceleration * elapsed;
        // The clamp ends exactly on wanted instead of overshooting: speed 0.2 less a change of 0.3
        // becomes 0 while braking. The test for a zero speed that releases the brake depends on
        // this.
        if (wanted > m_ZSpeed)
            m_ZSpeed = std::fmin(m_ZSpeed + change, wanted);
        else if (wanted < m_ZSpeed)
            m_ZSpeed = std::fmax(m_ZSpeed - change, wanted);
        // A fall that has come to rest above the ground ends there.
        if (!alive && wanted >= 0.0f && m_ZSpeed >= 0.0f)
        {
            Crash();
            return;
        }
    }
    UpdateFOWModifier();
}

void cPlaneController::Crash()
{
    m_Crashed = true;
    cEntity* owner = GetOwner();
    const auto* base = GetBaseAs<cPlaneControllerBase>();
    // Dealing damage and showing the wreck can lead to this controller's destruction. self tells
    // whether it still exists and has to be tested before members are touched again; the owner is
    // fetched anew for the same reason.
    tObjectRef<cPlaneController> self(this);
    if (base != nullptr && !base->GetCrashEffectName().IsEmpty() && owner != nullptr && owner->GetModel())
        GetRecordSet()->PlayEffectOnNode(base->GetCrashEffectName(), tRefPtr<cTNode>(owner->GetModel().Get()), false);
    if (base != nullptr)
        if (auto* damage = dynamic_cast<cPointDamage*>(base->GetCrashDamage()))
        {
            const tVec3 at = GetPoseInterpolator().TargetPos;
            damage->Apply(nullptr, at.x, at.y, at.z, nullptr, owner, kCrashNearRange, kCrashFarRange, kCrashDistance);
        }
    if (!self)
        return;
    owner = GetOwner();
    if (auto* looks = FindEntityComponent<cUnitDamageController>(owner))
        looks->ShowWreck();
    if (!self)
        return;
    if (auto* effects = FindEntityComponent<cEffectController>(GetOwner()))
        effects->OnOwnerDeath(nullptr);
}

// The run goes from approach through dive to pull-out and back to none, and this method makes
// those changes. Running out of path points ends it in any state. In the none state both arguments
// stay as UpdateHeight set them.
void cPlaneController::AttackDive(float& acceleration, float& goal)
{
    if (!HasPointLeft())
    {
        m_AttackMode = kAttackNone;
        return;
    }
    const cPoseInterpolator& pose = GetPoseInterpolator();
    const tVec3 point = GetPathPoint(GetPathIndex());
    const float dx = point.x - pose.TargetPos.x;
    const float dy = point.y - pose.TargetPos.y;
    const float z = pose.TargetPos.z;
    const bool usable = m_ZAcceleration > 0.0f && std::isfinite(m_ZAcceleration);
    switch (m_AttackMode)
    {
    case kAttackApproach:
    {
        goal = point.z + m_MaxHeight;
        const float height = z - point.z;
        // Splits the descent in two: accelerate down to middle, then cover the rest at the speed
        // reached. At height 15 with MinHeight 5, middle is 10 and excess 5. From level flight
        // with acceleration 3 that takes 1.83 and ends at 5.48; at speed 180, which is 50 here,
        // reach is 91.3 + 91.3, about 183. The dive starts once the point is that near on the
        // ground.
        const float middle = (height - m_MinHeight) * 0.5f + m_MinHeight;
        const float excess = height - middle;
        if (excess <= 0.0f)
            return;
        // Without a vertical acceleration there is no dive to time: the run is given up.
        if (!usable)
        {
            m_AttackMode = kAttackNone;
            return;
        }
        const float discriminant = m_ZSpeed * m_ZSpeed + 2.0f * m_ZAcceleration * excess;
        if (discriminant < 0.0f)
        {
            m_AttackMode = kAttackNone;
            return;
        }
        const float time = (std::sqrt(discriminant) - m_ZSpeed) / m_ZAcceleration;
        const float speed = GetSpeed() / 3.6f;
        const float pullOut = time * m_ZAcceleration + m_ZSpeed;
        const float reach = speed * time + (pullOut != 0.0f ? speed * middle / pullOut : 0.0f);
        if (dx * dx + dy * dy <= reach * reach)
        {
            goal = point.z + m_MinHeight;
            acceleration = m_ZAcceleration;
            m_AttackMode = kAttackDive;
        }
        return;
    }
    case kAttackDive:
        if (!usable)
        {
            m_AttackMode = kAttackNone;
            return;
        }
        acceleration = m_ZAcceleration;
        goal = point.z + m_MinHeight;
        // Pulls out when the height left above the floor is less than the stopping distance at the
        // normal acceleration. A sink of 6 with acceleration 3 needs 6; the attack acceleration of
        // 10 then stops it within 1.8.
        if (std::fabs(goal - z) < m_ZSpeed * m_ZSpeed / m_ZAcceleration * 0.5f)
        {
            goal = m_NextHeight;
            acceleration = m_AttackZAcceleration;
            m_AttackMode = kAttackPullOut;
        }
        return;
    case kAttackPullOut:
        goal = m_NextHeight;
        // The strong acceleration lasts while the aircraft sinks and through the lower half of the
        // climb. With cruise height 10 and a floor of 5 it ends above 7.5, where the run is over
        // and the normal acceleration returns.
        if (m_ZSpeed <= 0.0f || std::fabs(m_NextHeight - (point.z + m_MinHeight)) * 0.5f <= std::fabs(m_NextHeight - z))
            acceleration = m_AttackZAcceleration;
        else
            m_AttackMode = kAttackNone;
        return;
    default: return;
    }
}

void cPlaneController::UpdateFOWModifier()
{
    const auto* base = GetBaseAs<cPlaneControllerBase>();
    auto* actor = dynamic_cast<cActorEntity*>(GetOwner());
    if (base == nullptr || actor == nullptr)
        return;
    // Uses the template's heights, not the controller's own, which may have been set differently.
    // An empty or inverted band leaves the modifier alone and avoids a division by zero.
    const float band = base->GetMaxHeight() - base->GetMinHeight();
    if (!(band > 0.0f))
        return;
    const float z = GetPoseInterpolator().TargetPos.z;
    const float low = base->GetMinFOWModifier();
    const float high = base->GetMaxFOWModifier();
    // Linear between the two heights: with heights 5 and 15 and modifiers 1 and 2, a height of 10
    // gives 1.5. Of the limits that follow, the upper one comes last and wins, so a maximum of 0.8
    // gives 0.8 despite the floor of 1.
    float modifier = (high - low) * (z - base->GetMinHeight()) / band + low;
    if (modifier < 1.0f)
        modifier = 1.0f;
    if (modifier < low)
        modifier = low;
    if (modifier > high)
        modifier = high;
    actor->SetFOWRangeModifier(modifier);
}

bool cPlaneController::CanReleaseBomb(const tVec3& target, float /*spare*/, float gravity)
{
    if (gravity == 0.0f || GetOwner() == nullptr)
        return false;
    const float speed = GetSpeed() / 3.6f;
    const tVec3 velocity = GetHeadingVector() * speed;
    auto* unit = dynamic_cast<cQVEntity*>(GetOwner());
    const tVec3 from = unit != nullptr ? unit->GetCachedPosition() : GetOwner()->GetPos();
    // Solves the fall for the moment the bomb reaches the target's height; with negative gravity
    // the root taken below is the later one. In level flight 100 above the target with gravity
    // -9.81, this is 1962 and the time 4.52. At 50 per second the impact lies 226 ahead, and reach
    // is 271.
    const float discriminant = (target.z - from.z) * gravity * 2.0f + velocity.z * velocity.z;
    if (discriminant < 0.0f)
        return false;
    const float time = (-velocity.z - std::sqrt(discriminant)) / gravity;
    const float reach = time * speed * 1.2f;
    const tVec3 previous = m_BombOffset;
    // Impact point minus target, kept for the next test even if this one answers false. Projected
    // on the heading, -12 before and 3 now means the impact has just passed the target. A zero
    // offset, as after a reset, makes the product 0, so the first test cannot release.
    m_BombOffset = tVec3{from.x + velocity.x * time - target.x, from.y + velocity.y * time - target.y, 0.0f};
    const tVec3& heading = GetHeadingVector();
    const float was = previous.x * heading.x + previous.y * heading.y + previous.z * heading.z;
    const float now = m_BombOffset.x * heading.x + m_BombOffset.y * heading.y;
    if (!(was * now < 0.0f))
        return false;
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    return reach * reach > dx * dx + dy * dy;
}

void cPlaneController::UpdateRotation(float elapsed)
{
    if (IsAlive())
        cUnitController::UpdateRotation(elapsed);
}

void cPlaneController::FollowPath()
{
    // The base class's path following pauses during an attack run and resumes once AttackDive sets
    // the mode back to none.
    if (m_AttackMode == kAttackNone)
        cUnitController::FollowPath();
}

void cPlaneController::UpdateMaxSpeed()
{
    cUnitController::UpdateMaxSpeed();
    SetSpeed(GetActMaxSpeed());
}

void cPlaneController::Accelerate(float elapsed, float target, float& speed)
{
    cUnitController::Accelerate(elapsed, 10.0f * target, speed);
}

bool cPlaneController::CheckArrived(bool silent)
{
    const bool arrived = cUnitController::CheckArrived(silent);
    // Drawn on each call, whether or not the base class reports an arrival. The limits lose their
    // fractions, so 5.9 counts as 5. Releasing the brake lets the new height take effect without
    // first slowing to zero.
    m_NextHeight = float(GetRandomInt(kPlaneRandomStream, TruncatedHeight(m_MinHeight), TruncatedHeight(m_MaxHeight)));
    m_ZBrake = false;
    return arrived;
}

float cPlaneController::GetTargetHeading()
{
    tVec3 target = m_LastTargetPos;
    if (HasPointLeft())
    {
        target = GetPathPoint(GetPathIndex());
        // Remembered so that the aircraft keeps steering for the last point after the path has run
        // out.
        m_LastTargetPos = target;
    }
    const tVec3& position = GetPoseInterpolator().TargetPos;
    float dx = target.x - position.x;
    float dy = target.y - position.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f)
    {
        dx /= length;
        dy /= length;
    }
    else
        dx = dy = 0.0f;
    // acos covers 0 to pi, so the sign of dy picks the side: a target along negative y gives
    // -pi/2. The clamp keeps a rounded 1.0000001 from producing NaN. Exactly above the target dx
    // is 0 and the result is pi/2.
    const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, dx)));
    return dy < 0.0f ? -angle : angle;
}

float cPlaneController::GetPassRadius()
{
    const float turning = GetMaxRotationSpeed();
    const float speed = std::fabs(GetPoseInterpolator().CurSpeed) / 3.6f;
    // An eighth of the turning radius: speed 50 and rotation speed 0.5 give a radius of 100 and a
    // pass radius of 12.5. Without any turning it is 1.
    const float radius = turning != 0.0f ? speed / turning * 0.125f : 1.0f;
    if (!HasPointLeft() || turning == 0.0f)
        return radius;
    const tVec3& heading = GetHeadingVector();
    const tVec3 point = GetPathPoint(GetPathIndex());
    const tVec3& position = GetPoseInterpolator().TargetPos;
    const tVec3 along = PlaneGroundDirection(heading.x, heading.y);
    const tVec3 toward = PlaneGroundDirection(point.x - position.x, point.y - position.y);
    // Directly above the point, toward is the zero vector, so c is 0 and the angle pi/2, which
    // selects the larger radius.
    const float c = along.x * toward.x + along.y * toward.y;
    const float angle = c >= 1.0f ? 0.0f : (c <= -1.0f ? kPlanePi : std::acos(c));
    // A point far to the side is passed within the turning circle's diameter.
    return angle > kPlanePi / 3.0f ? 2.0f * speed / turning : radius;
}

void cPlaneController::SetPathPoints(const tArray<tVec3>& points, bool flag)
{
    cUnitController::SetPathPoints(points, flag);
    // A new path starts at the default height, and CheckArrived replaces it with a random one.
    m_NextHeight = m_DefaultHeight;
}

void cPlaneController::FollowGround()
{
    cPoseInterpolator& pose = GetPoseInterpolator();
    if (pose.TargetPos == GetGroundSamplePos())
        return;
    const auto* base = GetBaseAs<cPlaneControllerBase>();
    const float pitch = base != nullptr ? base->GetPitchFactor() : 0.2f;
    const tVec3& d = GetHeadingVector();
    const float r = pitch * GetRotationSpeed();
    // Points down despite its name, and is perpendicular to the flight direction for any r, so r
    // adds pure roll. Flying along x with r 0.1 gives (0, -0.1, -1), a slight tilt to the side;
    // without rotation r is 0 and the wings stay level.
    const tVec3 up{d.y * r + d.x * d.z, d.y * d.z - d.x * r, -(d.x * d.x + d.y * d.y)};
    pose.TargetRot = RotationBetweenDirections(up, pose.Heading + kPlanePi / 2.0f, tVec3{0.0f, 0.0f, 1.0f}, true);
}
