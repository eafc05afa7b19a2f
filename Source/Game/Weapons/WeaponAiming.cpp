// Where a weapon fires from, where it points, whether a point lies in its firing arc, and its tracer.
#include <cmath>
#include <cstdlib>

#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/Weapon.h"

namespace
{
// The tracer draws its random numbers from this stream, while the weapon kinds draw scatter and
// accuracy from stream 1.
constexpr int32_t kLookStream = 0;
constexpr float kQuarterTurn = 1.5707964f;

// kCurrentAngle is a marker, not an angle, so it is compared exactly and has to arrive here
// without any wrapping or arithmetic.
bool IsCurrent(float angle) { return angle == kCurrentAngle; }

// Null both for a missing turret and for a base of another kind, so callers need a single test.
const cTurretControllerBase* TurretBaseOf(cTurretController* turret)
{
    return turret != nullptr ? dynamic_cast<const cTurretControllerBase*>(turret->GetBase()) : nullptr;
}
} // namespace

// An entity of another kind yields 0, which is also a real heading along +x, so a caller cannot
// tell the two apart.
float GetEntityHeading(cEntity* entity)
{
    // The entity's own heading: a soldier's model faces against its forward axis.
    auto* qv = KindCast<cQVEntity>(entity);
    return qv != nullptr ? qv->GetHeading() : 0.0f;
}

// Returns the first match for the text in upper case, or null. The references in found end with
// the call, so the pointer is good for as long as the model itself keeps the node.
cTNode* FindModelNodeNamed(cEntity* entity, const cString& text)
{
    if (entity == nullptr || !entity->GetModel() || text.IsEmpty())
        return nullptr;
    cString tag = text;
    tag.MakeUpper();
    tArray<tNodeRef<cTNode>> found;
    CollectNamedNodes(tag, tRefPtr<cTNode>(static_cast<cTNode*>(entity->GetModel().Get())), found, false);
    return found.GetCount() > 0 ? found[0].Get() : nullptr;
}

tVec3 cWeapon::GetShooterPosition() const { return GetKeptPosition(GetOwnerEntity()); }

// 1.0 is the neutral factor: it is used off a vehicle, without a template, and for types other
// than primary and secondary. Artillery multiplies its scatter by the result, the tank gun its
// distance accuracy.
float cWeapon::GetVehicleAccuracy() const
{
    auto* vehicle = dynamic_cast<cVehicle*>(GetOwnerEntity());
    if (vehicle == nullptr || m_Template == nullptr)
        return 1.0f;
    const cMountModifier& modifier = vehicle->GetCombinedModifier();
    switch (m_Template->GetType())
    {
    case kWeaponPrimary:
        return modifier.GetAccuracy1();
    case kWeaponSecondary:
        return modifier.GetAccuracy2();
    default:
        return 1.0f;
    }
}

// Tries three places in turn: the muzzle node, the centre of a unit's model box, and last the
// shooter position, so out is filled in each case.
tVec3& cWeapon::GetFirePosition(tVec3& out)
{
    cEntity* owner = GetOwnerEntity();
    if (cTNode* muzzle = m_MuzzleNode.Get())
    {
        const tMatrix4& world = muzzle->GetWorldMatrix();
        // Elements 12 to 14 of the matrix hold its translation, which is the node's place in the
        // world.
        out = tVec3(world[12], world[13], world[14]);
        return out;
    }
    if (dynamic_cast<cUnit*>(owner) != nullptr && owner->GetModel())
    {
        // The centre of the unit's model in the world.
        cTGroup* model = owner->GetModel().Get();
        if (const tBoundingBox* box = model->GetLocalBoundingBox())
        {
            out = model->GetWorldMatrix().TransformPoint((box->min + box->max) * 0.5f);
            return out;
        }
    }
    out = GetShooterPosition();
    return out;
}

// Answers where the shot would start if the owner stood at position with the given heading,
// without moving the owner. IsInFiringArc uses it to test a place or heading other than the
// present one.
tVec3& cWeapon::GetOriginAt(tVec3& out, const tVec3& position, float heading)
{
    cEntity* owner = GetOwnerEntity();
    tVec3 fire;
    GetFirePosition(fire);
    // The fire position in the entity's own frame, carried to the given place and heading.
    tVec3 local = fire - GetShooterPosition();
    if (auto* qv = dynamic_cast<cQVEntity*>(owner))
    {
        tMatrix4 inverse = qv->GetWorldMatrix();
        // If the matrix cannot be inverted, local keeps the plain world offset from above.
        if (inverse.InvertAffine())
            local = inverse.TransformPoint(fire);
    }
    // The entity faces along its second axis, so a heading h turns the model by h - pi/2: at its own place
    // and heading the origin is the fire position itself.
    const float turn = heading - kQuarterTurn;
    // For a heading of pi/2, turn is 0, both directions are (1, 0, 0) and local is not rotated.
    const tMatrix4 placed = tMatrix4::FromQuat(RotationBetweenDirections(
        tVec3(std::cos(turn), std::sin(turn), 0.0f), 0.0f, tVec3(1.0f, 0.0f, 0.0f), true));
    out = placed.TransformVector(local) + position;
    return out;
}

float cWeapon::GetAimAngle()
{
    if (m_Template != nullptr && m_Template->GetOnTurret())
    {
        // The turret is looked up on first use and kept; while none is found, each call searches
        // again and the entity's own heading is returned.
        if (m_TurretRef.Get() == nullptr)
            m_TurretRef = FindTurret();
        if (auto* turret = dynamic_cast<cTurretController*>(m_TurretRef.Get()))
            return turret->GetTurretHeading();
    }
    return GetEntityHeading(GetOwnerEntity());
}

// The reach to either side of the heading. The turret limits come from the entity's template, so
// no live turret is needed here.
float cWeapon::GetShootAngle()
{
    const float angle = m_Template != nullptr ? m_Template->GetShootAngle() : 0.0f;
    if (m_Template == nullptr || !m_Template->GetOnTurret())
        return angle;
    cEntity* owner = GetOwnerEntity();
    const cEntityBase* entityBase = owner != nullptr ? owner->GetEntityBase() : nullptr;
    const auto* turret = entityBase != nullptr ? dynamic_cast<const cTurretControllerBase*>(entityBase->FindComponentBase(
                                                     cTurretControllerBase::GetClassDescriptor()))
                                               : nullptr;
    if (turret == nullptr)
        return angle;
    const float low = std::fabs(std::trunc(turret->GetMinTurretAngle()));
    const float high = std::fabs(std::trunc(turret->GetMaxTurretAngle()));
    // The smaller limit is the turn the turret can make to both sides: limits of -3.1 and 2.2
    // become 3 and 2, and 2 is added.
    return angle + (low < high ? low : high);
}

bool cWeapon::IsEntityInFiringArc(cEntity* entity, int32_t flags, float sourceX, float sourceY, float sourceZ,
                                  float heading, float arcMin, float arcMax)
{
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    if (qv == nullptr)
        return false;
    // The current heading stays the current one: wrapped, 10.0 would read as a real heading.
    if (!IsCurrent(heading))
        heading = WrapAngle(heading);
    return IsInFiringArc(qv->GetPosition(), flags, tVec3(sourceX, sourceY, sourceZ), heading, arcMin, arcMax);
}

// Two markers select the owner's present state: a negative source.x for its place and
// kCurrentAngle for its heading. With both, the real fire position is the origin; otherwise
// GetOriginAt works it out for the place and heading asked about.
bool cWeapon::IsInFiringArc(const tVec3& target, int32_t flags, const tVec3& source, float heading, float arcMin,
                            float arcMax)
{
    tVec3 origin;
    if (source.x < 0.0f && IsCurrent(heading))
        GetFirePosition(origin);
    else
    {
        const float h = IsCurrent(heading) ? GetEntityHeading(GetOwnerEntity()) : heading;
        const tVec3 position = source.x < 0.0f ? GetShooterPosition() : source;
        GetOriginAt(origin, position, h);
    }
    // The angle is taken in the ground plane against +x, so height has no part in the test.
    const float angle = WrapAngle(GetSignedAngle2D(target - origin, tVec3(1.0f, 0.0f, 0.0f)));
    return IsAngleInArc(angle, flags, heading, arcMin, arcMax);
}

// Builds an interval from low to high round the heading, then widens it by the template's shoot
// angle on both sides. With heading 1.0, flags 1, turret limits of -0.5 and 0.5 and a shoot angle
// of 0.1, angles from 0.4 to 1.6 pass.
bool cWeapon::IsAngleInArc(float angle, int32_t flags, float heading, float arcMin, float arcMax)
{
    cEntity* owner = GetOwnerEntity();
    const float h = WrapAngle(IsCurrent(heading) ? GetEntityHeading(owner) : heading);
    float low = h;
    float high = h;
    if ((flags & 3) == 3)
    {
        auto* actor = dynamic_cast<cActorEntity*>(owner);
        // These limits replace the heading instead of being added to it; an owner that is not an
        // actor falls back to the heading itself.
        low = IsCurrent(arcMin) ? (actor != nullptr ? actor->GetMinTurnAngle() : h) : arcMin;
        high = IsCurrent(arcMax) ? (actor != nullptr ? actor->GetMaxTurnAngle() : h) : arcMax;
    }
    if (m_Template != nullptr && m_Template->GetOnTurret())
    {
        if ((flags & 1) != 0)
        {
            // A weapon whose turret is missing keeps the limits as they are.
            if (const cTurretControllerBase* turret = TurretBaseOf(FindTurret()))
            {
                low += turret->GetMinTurretAngle();
                high += turret->GetMaxTurretAngle();
            }
        }
        else
        {
            // Without bit 0 the turret gets no credit for turning: the arc lies round where the
            // weapon points now, whatever heading was passed in.
            low = GetAimAngle();
            high = low;
        }
    }
    const float shoot = m_Template != nullptr ? m_Template->GetShootAngle() : 0.0f;
    return IsAngleBetween(angle, low - shoot, high + shoot);
}

void cWeapon::DecideShotEffect()
{
    // With a probability of 0.5, a draw of 30 gives 0.3 and enables the tracer, and a draw of 70
    // does not.
    const int32_t n = GetRandomInt(kLookStream, 0, 100);
    const float probability = m_Template != nullptr ? m_Template->GetShotEffectProbability() : 0.0f;
    m_ShotEffectEnabled = static_cast<float>(n) * 0.01f <= probability;
    // UpdateShotEffect calls Play on an effect that is not active, so a running one is stopped
    // here to start afresh for the new shot.
    if (m_ShotEffect != nullptr && m_ShotEffect->IsActive())
        m_ShotEffect->Stop();
}

void cWeapon::UpdateShotEffect(const tVec3& target)
{
    if (m_Template == nullptr)
        return;
    // The controller is made when first wanted and kept for later shots.
    if (m_ShotEffectEnabled && m_ShotEffect == nullptr)
        if (auto* base = dynamic_cast<cECSimpleBase*>(m_Template->GetShotEffectBase()); base != nullptr && !base->GetName().IsEmpty())
            m_ShotEffect = base->CreateController();
    if (m_ShotEffect == nullptr)
        return;
    tVec3 origin;
    GetFirePosition(origin);
    const tVec3 way = target - origin;
    const float length = way.Length();
    // A zero length has no direction and would divide by zero below.
    if (length == 0.0f)
        return;
    const tVec2 beginRange = m_Template->GetShotEffectBeginRange();
    const tVec2 endRange = m_Template->GetShotEffectEndRange();
    // begin is measured from the fire position and end back from the target: at 100 m, draws of 5
    // and 10 give a tracer from 5 to 90 m. At 12 m the end would be 2, before the beginning, and
    // the update is dropped.
    const float begin = GetRandomFloat(kLookStream, beginRange.x, beginRange.y);
    const float end = length - GetRandomFloat(kLookStream, endRange.x, endRange.y);
    if (!(end > begin))
        return;
    const tVec3 direction = way * (1.0f / length);
    const tVec3 from = origin + direction * begin;
    if (m_Template->GetShotEffectLine())
    {
        m_ShotEffect->SetDirection(from, origin + direction * end);
        // The intensity follows the full distance, not the trimmed one: 100 m with a default
        // length of 50 gives 2.
        if (m_Template->GetShotEffectDefaultLength() > 0.0f)
            m_ShotEffect->SetIntensity(length / m_Template->GetShotEffectDefaultLength());
    }
    else
        m_ShotEffect->SetDirection(from, from);
    if (!m_ShotEffect->IsActive())
        m_ShotEffect->Play();
}
