/*
 * Runs the once-only reactions of entities that are driven over, with tuning values read from the
 * matching template classes. Each reaction first passes a shared guard that sets the saved flag
 * and plays the sound, and then the kind does its own work: destroying, killing or felling. Work
 * that takes time goes through one timer that calls the virtual TickRunOver until the kind stops
 * it. Sounds, damage and messages call out to other code that may end the controller or its owner,
 * so the reactions hold object references and test them again before going on.
 */
#include "Source/Game/Controllers/RunoverControllers.h"

#include <cmath>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/World/QVWorld.h"

void cRunoverControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitString<&cRunoverControllerBase::GetEffectName, &cRunoverControllerBase::SetEffectName>(
            "EffectName"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
}

QV_DEFINE_DESCRIPTOR(cRunoverControllerBase, cControllerBase, Creatable, &cRunoverControllerBase::DescribeClass)

void cRunoverDestructControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRunoverDestructControllerBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDestructionDelay, &C::SetDestructionDelay>("DestructionDelay"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetChangeModel, &C::SetChangeModel>("ChangeModel"));
}

QV_DEFINE_DESCRIPTOR(cRunoverDestructControllerBase, cRunoverControllerBase, Creatable,
                     &cRunoverDestructControllerBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cRunoverSoldierControllerBase, cRunoverControllerBase, Creatable)

void cRunoverTreeControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cRunoverTreeControllerBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetStartSpeed, &C::SetStartSpeed>("StartSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMass, &C::SetMass>("Mass"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetFlattenFactor, &C::SetFlattenFactor>("FlattenFactor"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinHeight, &C::SetMinHeight>("MinHeight"));
}

QV_DEFINE_DESCRIPTOR(cRunoverTreeControllerBase, cRunoverControllerBase, Creatable, &cRunoverTreeControllerBase::DescribeClass)

void cRunoverController::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitBool<&cRunoverController::GetAlreadyDestroyed, &cRunoverController::SetAlreadyDestroyed>(
            "AlreadyDestroyed"));
}

QV_DEFINE_DESCRIPTOR(cRunoverController, cController, Creatable, &cRunoverController::DescribeClass)

namespace
{
// The tree's fall moves by a fixed amount per tick and ignores the elapsed time, so another
// frequency changes how fast trees fall.
constexpr float kRunoverTickFrequency = 50.0f;
constexpr int32_t kRunoverTimerMode = 2;
constexpr float kRunoverEmptyParameter = 666.666f;
constexpr float kRunoverSoldierDamage = 100000.0f;
constexpr int32_t kRunoverSoldierLevel = 49;
// Scales the template's start speed: the default 0.03 becomes 0.006 per tick for a burnt tree.
constexpr float kRunoverBurntStrength = 0.2f;
constexpr float kRunoverBurntSpread = 3.0f;
constexpr int32_t kRunoverBurntMessage = 3;
constexpr int32_t kRunoverDecisionStream = 1;

// Rows 0 to 2 are the model's axes, with the scale as their length; row 3 is the translation.
tVec3 MatrixRow(const tMatrix4& matrix, int32_t row)
{
    return tVec3{matrix.m[row * 4], matrix.m[row * 4 + 1], matrix.m[row * 4 + 2]};
}

// Leaves the fourth column alone, so the matrix must start as the identity.
void SetMatrixRow(tMatrix4& matrix, int32_t row, const tVec3& value)
{
    matrix.m[row * 4] = value.x;
    matrix.m[row * 4 + 1] = value.y;
    matrix.m[row * 4 + 2] = value.z;
}

// The entity's death as its damage receiver announces it, for the listeners of deaths.
void PostRunoverDeath(cEntity* owner)
{
    tMessageParameter<float> parameter(kRunoverEmptyParameter);
    GetMessageManager()->Dispatch(owner, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 0,
                                  cString("DamageableEntity Death"), &parameter);
}

// Null and entities that are not damageable count as not dead, so they can still react.
bool IsDeadDamageable(cEntity* owner)
{
    auto* damageable = dynamic_cast<cDamageableEntity*>(owner);
    return damageable != nullptr && !damageable->GetAlive();
}

// Without a current world the ground is taken to be at height 0.
float GroundHeightAt(float x, float y)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetHeightAt(tVec2(x, y), false) : 0.0f;
}
} // namespace

cRunoverController::~cRunoverController()
{
    // The timer was registered with this object as its target, so it must not outlive it.
    GetTimeManager()->RemoveTimers(this);
}

void cRunoverController::Start()
{
    cController::Start();
    BindToOwner();
}

void cRunoverController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
}

void cRunoverController::BindToOwner()
{
    cEntity* owner = GetOwner();
    m_ModelNode = owner != nullptr ? tRefPtr<cTNode>(owner->GetModel().Get()) : tRefPtr<cTNode>();
}

void cRunoverController::TickRunOver(float /*elapsed*/) {}

// Forcing passes only the test for death, not the once-only flag. A dead entity is turned away
// before the flag is set, which leaves a later forced reaction possible: that is how a burnt tree
// can still fall.
bool cRunoverController::PassRunOverGuard(bool forced)
{
    cEntity* owner = GetOwner();
    if (!forced && IsDeadDamageable(owner))
        return false;
    if (m_AlreadyDestroyed)
        return false;
    // Set before the sound plays, so a reaction started from within that call is refused.
    m_AlreadyDestroyed = true;
    if (owner != nullptr)
        if (cSoundComponent* sounds = FindSoundComponent(*owner, kSoundEffectSet))
            sounds->PlayEvent(kSoundEventRunOver, 0, 1.0f);
    return true;
}

void cRunoverController::ReactToRunOver(const tVec3* /*from*/, float /*strength*/, bool forced)
{
    // The sound played by the guard may lead to the end of this controller, so the reference is
    // tested before any member is used again.
    tObjectRef<cRunoverController> alive(this);
    if (!PassRunOverGuard(forced) || !alive)
        return;
    const auto* base = GetBaseAs<cRunoverControllerBase>();
    cEntity* owner = GetOwner();
    if (base == nullptr || base->GetEffectName().IsEmpty() || owner == nullptr)
        return;
    if (cRecordSet* effects = GetRecordSet())
        effects->PlayEffectAt(base->GetEffectName(), owner->GetBoundingCentre(), tVec3{0.0f, 0.0f, 1.0f}, false);
    ++m_EffectsPlayed;
}

void cRunoverController::FinishRunOver()
{
    StopRunOverTimer();
}

void cRunoverController::StartRunOverTimer()
{
    // The pointer names a virtual method, so the timer reaches the override of the derived kind.
    GetTimeManager()->AddTimer(kGameLogicDomain, kRunoverTickFrequency, kRunoverTimerMode, this,
                               &cRunoverController::TickRunOver);
}

void cRunoverController::StopRunOverTimer()
{
    GetTimeManager()->RemoveTimers(this);
}

void cRunoverDestructController::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitFloat<&cRunoverDestructController::GetDestructElapsed, &cRunoverDestructController::SetDestructElapsed>(
            "DestructElapsed"));
}

QV_DEFINE_DESCRIPTOR(cRunoverDestructController, cRunoverController, Creatable, &cRunoverDestructController::DescribeClass)

void cRunoverDestructController::BindToOwner()
{
    // The model node has to be taken first, because Destruct may need to hide it.
    cRunoverController::BindToOwner();
    // The flag is set when the reaction starts, not when the delay ends, so an entity bound again
    // in the middle of its delay is destroyed at once without waiting for the rest.
    if (GetAlreadyDestroyed())
        Destruct();
}

void cRunoverDestructController::TickRunOver(float elapsed)
{
    m_DestructElapsed += elapsed;
    const auto* base = GetBaseAs<cRunoverDestructControllerBase>();
    // The total must exceed the delay: with 0.5, a total of exactly 0.5 waits for one more tick.
    // Without a template the delay counts as 0.
    if (m_DestructElapsed <= (base != nullptr ? base->GetDestructionDelay() : 0.0f))
        return;
    tObjectRef<cRunoverController> alive(this);
    Destruct();
    // If Destruct ended the controller, its destructor has already removed the timer.
    if (alive)
        StopRunOverTimer();
}

void cRunoverDestructController::ReactToRunOver(const tVec3* from, float strength, bool forced)
{
    tObjectRef<cRunoverController> alive(this);
    if (!PassRunOverGuard(forced) || !alive)
        return;
    cRunoverController::ReactToRunOver(from, strength, false);
    const auto* base = GetBaseAs<cRunoverDestructControllerBase>();
    // A delay of zero or less, or a missing template, destroys the entity within this call, with
    // no timer.
    if (base != nullptr && base->GetDestructionDelay() > 0.0f)
    {
        m_DestructElapsed = 0.0f;
        StartRunOverTimer();
    }
    else
        Destruct();
    // Listeners hear of the death when the reaction starts, even if the destruction itself is
    // still waiting for the timer.
    if (alive)
        PostRunoverDeath(GetOwner());
}

void cRunoverDestructController::Destruct()
{
    const auto* base = GetBaseAs<cRunoverDestructControllerBase>();
    cEntity* owner = GetOwner();
    auto* parts = owner != nullptr ? owner->GetComponent<cDestructionManager>() : nullptr;
    // Parts come down only when the template asks for it and the owner has a destruction manager;
    // in every other case the model is hidden, also when ChangeModel is set but there is no
    // manager.
    if (base != nullptr && base->GetChangeModel() && parts != nullptr)
    {
        parts->DestroyAllParts();
        return;
    }
    if (const tRefPtr<cTNode>& node = GetModelNode())
        node->SetNodeFlags(node->GetNodeFlags() | kNodeHidden);
}

QV_DEFINE_DESCRIPTOR(cRunoverSoldierController, cRunoverController, Creatable)

void cRunoverSoldierController::ReactToRunOver(const tVec3* from, float strength, bool forced)
{
    tObjectRef<cRunoverController> alive(this);
    if (!PassRunOverGuard(forced) || !alive)
        return;
    cRunoverController::ReactToRunOver(from, strength, false);
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    // Without a source point the soldier's own position serves as the origin of both the run-over
    // and the damage.
    const tVec3 origin = from != nullptr ? *from : owner->GetPosition();
    tObjectRef<cEntity> keptOwner(owner);
    // The run-over comes before the damage, so the human controller learns of it before the
    // soldier is killed.
    if (auto* human = owner->GetComponent<cHumanController>())
        human->RunOver(origin);
    if (!alive || !keptOwner)
        return;
    // Looked up only after RunOver, and held by reference because ReceiveDamage may end the
    // receiver as well.
    tObjectRef<cDRSimple> receiver(owner->GetComponent<cDRSimple>());
    if (!receiver)
        return;
    cDamageValue lethal;
    lethal.SetHP(kRunoverSoldierDamage);
    lethal.SetLevel(kRunoverSoldierLevel);
    receiver->ReceiveDamage(lethal, false, nullptr, nullptr, origin, false);
    // Sets the hit points to zero whatever the receiver made of the damage, so the soldier does
    // not survive on a remainder.
    if (receiver)
        receiver->GetBody()->SetHP(0.0f);
}

QV_DEFINE_DESCRIPTOR(cRunoverTreeController, cRunoverController, Creatable)

void cRunoverTreeController::Start()
{
    cRunoverController::Start();
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    // Takes off the listener of an earlier Start first, so that a second Start does not make the
    // tree hear the message twice.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cRunoverTreeController::OnBurntDown>());
    // Filtered by sender, so only this tree's own burning down gets through and not that of its
    // neighbours.
    GetMessageManager()->AddListener(cMessageListener::Make<&cRunoverTreeController::OnBurntDown>(
        this, cMessageListener::kFilterSenderAndType, owner, int32_t(cFlammability::GetClassDescriptor()->GetClassId()),
        kRunoverBurntMessage));
}

void cRunoverTreeController::Stop()
{
    cRunoverController::Stop();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cRunoverTreeController::OnBurntDown>());
}

cRunoverTreeController::~cRunoverTreeController()
{
    // The router holds a pointer to this object, so the listener goes here even if Stop was not
    // called; the base destructor then removes the timers.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cRunoverTreeController::OnBurntDown>());
}

void cRunoverTreeController::TickRunOver(float /*elapsed*/)
{
    const tRefPtr<cTNode>& node = GetModelNode();
    if (!node)
        return;
    // The trunk axis moves along the straight line between the two unit vectors, not along the
    // arc, and is normalised only for drawing. The speed is a distance per tick: with the defaults
    // and strength 1 the steps are 0.03, 0.04, 0.05 and so on, so a gap of 1.4 closes in 15 ticks,
    // about 0.3 seconds.
    const tVec3 toGo = m_FallDirection - m_TrunkAxis;
    const float distance = toGo.Length();
    // The exact test works because the last step copies the fall direction; the tick after that
    // step ends the fall.
    if (distance == 0.0f)
    {
        FinishRunOver();
        return;
    }
    // The last step lands on the fall direction itself, not a rounding short of it.
    if (distance > m_FallSpeed)
        m_TrunkAxis += toGo * (m_FallSpeed / distance);
    else
        m_TrunkAxis = m_FallDirection;
    m_FallSpeed += m_FallAcceleration;

    const tVec3 z = m_TrunkAxis.Normalized();
    // Rebuilds the side axes around the leaning trunk from the model's first X axis, so the tree
    // does not spin as it falls. With the trunk upright and X = (1, 0, 0) this gives Y = (0, 1, 0)
    // and the same X back.
    const tVec3 y = z.Cross(m_ModelXAxis).Normalized();
    const tVec3 x = y.Cross(z).Normalized();
    tVec3 rows[3] = {x * m_ModelScale.x, y * m_ModelScale.y, z * m_ModelScale.z};
    // Uses the distance from before this step: 1.4 gives 1 (no flattening), 0.6 gives 0.6, and 0.1
    // is raised to the limit, 0.3 by default.
    float flatten = distance < 1.0f ? distance : 1.0f;
    if (flatten < m_FlattenLimit)
        flatten = m_FlattenLimit;
    if (flatten < 1.0f)
    {
        const tVec3 axis = rows[2].Normalized();
        for (int32_t i = 0; i < 2; ++i)
        {
            // Squeezes the crown vertically as the tree comes down. The shortened row keeps its
            // new length but is turned square to the trunk again, so the model does not shear.
            // With a level trunk and a factor of 0.3, a side axis pointing straight up shrinks to
            // 0.3 of its length, while a level one keeps its size.
            rows[i].z *= flatten;
            const float length = rows[i].Length();
            const tVec3 across = rows[i] - axis * rows[i].Dot(axis);
            rows[i] = across.Normalized() * length;
        }
    }
    tMatrix4 local = tMatrix4::Identity;
    for (int32_t i = 0; i < 3; ++i)
        SetMatrixRow(local, i, rows[i]);
    // The translation stays as it was at the start, so the tree turns about its model origin.
    SetMatrixRow(local, 3, m_ModelTranslation);
    node->SetLocalMatrix(local);
    // Re-filed in the sector grid with its new extent.
    if (cEntity* owner = GetOwner())
        owner->OnTransformChanged();
}

void cRunoverTreeController::ReactToRunOver(const tVec3* from, float strength, bool forced)
{
    tObjectRef<cRunoverController> alive(this);
    if (!PassRunOverGuard(forced) || !alive)
        return;
    cRunoverController::ReactToRunOver(from, strength, false);
    const tRefPtr<cTNode> node = GetModelNode();
    const auto* base = GetBaseAs<cRunoverTreeControllerBase>();
    if (!node || base == nullptr)
        return;
    const tVec3 p = MatrixRow(node->GetWorldMatrix(), 3);
    // Only the ground plane counts: the height of the source point has no effect on the direction.
    const tVec3 away = from != nullptr ? tVec3{p.x - from->x, p.y - from->y, 0.0f}.Normalized() : tVec3{};
    // Aims at a point one unit beyond the tree, MinHeight above the ground there, so the trunk
    // comes to rest along the slope. On level ground with the default 0.5 the direction is (0.89,
    // 0, 0.45) for a push along +X, about 27 degrees above the ground.
    const tVec3 q{p.x + away.x, p.y + away.y, GroundHeightAt(p.x + away.x, p.y + away.y) + base->GetMinHeight()};
    m_FallDirection = (q - p).Normalized();
    m_TrunkAxis = tVec3{0.0f, 0.0f, 1.0f};
    m_FallSpeed = base->GetStartSpeed() * strength;
    // A massless (or unset) tree falls as one of mass 1, not with an endless acceleration.
    const float mass = base->GetMass() > 0.0f && std::isfinite(base->GetMass()) ? base->GetMass() : 1.0f;
    // Added to the speed on each tick: mass 2 gives 0.005, half the gain of mass 1.
    m_FallAcceleration = 0.01f / mass;
    m_FlattenLimit = base->GetFlattenFactor();
    const tMatrix4& local = node->GetLocalMatrix();
    // Taken once, before the first tick. Each tick overwrites the local matrix, so reading the
    // scale back from it would flatten the tree again and again.
    m_ModelScale = tVec3{MatrixRow(local, 0).Length(), MatrixRow(local, 1).Length(), MatrixRow(local, 2).Length()};
    m_ModelXAxis = MatrixRow(local, 0);
    m_ModelTranslation = MatrixRow(local, 3);
    // Nowhere to fall (the point lies on the tree itself): it stays as it stands.
    if (m_FallDirection == tVec3{})
        m_FallDirection = m_TrunkAxis;
    else
        StartRunOverTimer();
    cEntity* owner = GetOwner();
    // A burnt tree that is already dead falls without a second announcement of its death.
    if (!IsDeadDamageable(owner))
        PostRunoverDeath(owner);
    // Listeners of the death may have ended this controller or parted it from its owner.
    if (!alive || GetOwner() == nullptr)
        return;
    if (auto* effects = GetOwner()->GetComponent<cEffectController>())
        effects->ClearFlameEffects();
}

void cRunoverTreeController::OnBurntDown(cRoutedMessage* /*message*/)
{
    const tRefPtr<cTNode>& node = GetModelNode();
    if (!node)
        return;
    // The source point lies up to 3 units from the tree in X and in Y, which gives a random fall
    // direction.
    tVec3 from = MatrixRow(node->GetWorldMatrix(), 3);
    from.x += GetRandomFloat(kRunoverDecisionStream, -kRunoverBurntSpread, kRunoverBurntSpread);
    from.y += GetRandomFloat(kRunoverDecisionStream, -kRunoverBurntSpread, kRunoverBurntSpread);
    // Forced because the tree may already be dead by now. One that was run over before does not
    // fall a second time, since the once-only flag still holds.
    ReactToRunOver(&from, kRunoverBurntStrength, true);
}
