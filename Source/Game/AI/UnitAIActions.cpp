// The unit AI acting on what it chose: the moves, turns, weapon work, mounting and unmounting that the
// executor's states ask for, the ordered attacks it spreads over its weapons, firing, and the mine a unit
// with an automatic mine detector defuses next. Firing and moving may reach handlers that end this unit AI
// or its weapon AIs; every walk holds them by tracked reference and stops once they are gone.
#include <cmath>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/World/QVWorld.h"

using namespace UnitAIQueries;

namespace
{
// The action bits are separate powers of two, so a request can ask for several at once and the
// result can report several as done.
constexpr int32_t kActMove = 1;
constexpr int32_t kActTurn = 2;
constexpr int32_t kActClearFlags = 4;
constexpr int32_t kActFire = 8;
constexpr int32_t kActMount = 16;
constexpr int32_t kActUnmounter = 256;
constexpr int32_t kMotionMoving = 3;
constexpr int32_t kMotionStill = 1;
// A path request to the same place is not repeated within this much "GameLogic" time.
constexpr float kPathRequestPause = 1.0f;
// A heading closer to the wanted one than this counts as reached, so a unit that is nearly aligned
// is not given a new turn on each call.
constexpr float kTurnTolerance = 0.05f;
// A stored check code with this bit is out of date.
constexpr int32_t kCodeStale = 0x40;

bool HasAction(int32_t bits, int32_t bit) { return (bits & bit) != 0; }

// The weapon AIs, held so that one deleted by a handler is skipped.
tObjectRefArray<cUAIWeapon> SnapshotOf(const tPtrArray<cUAIWeapon*>& weapons)
{
    tObjectRefArray<cUAIWeapon> held{1};
    for (cUAIWeapon* weapon : weapons)
        held.Add(tObjectRef<cUAIWeapon>(weapon));
    return held;
}
} // namespace

// ---- Weapon orders

const cTargetChoice* cUnitAIComponent::GetFireTargetOfWeapon(const cWeapon* weapon) const
{
    // The result points into the weapon AI's own choice, so it holds only as long as that weapon
    // AI does. It is null when no weapon AI serves the weapon.
    const cUAIWeapon* ai = FindWeaponAI(weapon);
    return ai != nullptr ? &ai->GetFireTarget() : nullptr;
}

// Returns an index into m_WeaponAIs, or -1 when no weapon can attack the target. Entities are
// scored by the damage expected against them, positions by the weapon's plain damage.
int32_t cUnitAIComponent::ChooseWeaponFor(const cAttackTarget& target)
{
    int32_t best = -1;
    float bestScore = 0.0f;
    const int32_t type = target.GetType();
    for (int32_t i = 0; i < m_WeaponAIs.GetCount(); ++i) {
        cUAIWeapon* weapon = m_WeaponAIs[i];
        // Every option bit is passed except the hostile-only one, so a target that is not hostile
        // is not ruled out on that ground.
        const int32_t code = weapon->CheckTarget(target, ~kCheckOptHostileOnly, kInvalidPosition, kNoDirection);
        if (HasAction(code, kCheckCannotAttack))
            continue;
        // Only entity and position targets reach here; any other kind scores nothing.
        float score = 0.0f;
        if (type == kAttackTargetEntity)
            score = weapon->GetExpectedDamage(target.GetEntity());
        else if (type == kAttackTargetPosition)
            score = weapon->GetDamageHP();
        // The first usable weapon is taken whatever its score, even 0; a later one must be
        // strictly better. Scores of 5, 8 and 8 therefore give index 1, and ties stay with the
        // lower index.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// Gives the best weapon the target as its locked main target and the others a supporting role.
// With all set, the others are aimed without asking whether they can attack; otherwise only those
// that can are aimed.
void cUnitAIComponent::OrderAttack(const cAttackTarget& target, bool all)
{
    tObjectRef<> self(this);
    cAttackTarget t;
    // The order works on a copy, so swapping a rider for its mount below does not change the
    // caller's target.
    t = target;
    // This target type goes to the first weapon alone and skips scoring, locking and support.
    if (t.GetType() == 4 || t.GetStoredType() == 4) {
        if (!m_WeaponAIs.IsEmpty())
            m_WeaponAIs[0]->AimAt(t, true);
        return;
    }
    // A mounted soldier is attacked through whatever carries it. If no mount is found, the soldier
    // itself stays the target.
    if (t.GetType() == kAttackTargetEntity && IsMountedSoldier(t.GetEntity()))
        if (cEntity* mount = MountOf(t.GetEntity())) {
            t.SetEntityRef(mount);
            t.SetType(kAttackTargetEntity);
        }
    // Nothing is aimed between this choice and the snapshot, so b names the same weapon in both
    // arrays.
    const int32_t b = ChooseWeaponFor(t);
    const tObjectRefArray<cUAIWeapon> weapons = SnapshotOf(m_WeaponAIs);
    if (b >= 0) {
        // The flags go on before aiming because AimAt may delete the weapon AI. The locked bit
        // also makes ReapplyTargets leave this weapon's ordered target alone.
        weapons[b]->AddFlagBits(kUAIWeaponLocked | kUAIWeaponBest);
        weapons[b]->AimAt(t, true);
    }
    // The snapshot is local and outlives this AI, but self is tested before each step so that no
    // further weapon is aimed once the AI is gone.
    for (int32_t j = 0; j < weapons.GetCount() && self.Get() != nullptr; ++j) {
        cUAIWeapon* weapon = weapons[j].Get();
        if (j == b || weapon == nullptr)
            continue;
        if (all || !HasAction(weapon->CheckTarget(t, kCheckEvery, kInvalidPosition, kNoDirection), kCheckCannotAttack)) {
            weapon->AimAt(t, true);
            // The reference is read again because aiming may have deleted this weapon AI; only a
            // survivor is marked as supporting.
            if ((weapon = weapons[j].Get()) != nullptr)
                weapon->AddFlagBits(kUAIWeaponSupporting);
        }
    }
}

// Aims every unlocked weapon that has a target at that same target again. The false passed to
// AimAt sets this apart from OrderAttack, which passes true.
void cUnitAIComponent::ReapplyTargets()
{
    tObjectRef<> self(this);
    // By index: aiming may reach handlers that rebuild the weapon AIs or end this AI.
    for (int32_t i = 0; i < m_WeaponAIs.GetCount() && self.Get() != nullptr; ++i) {
        cUAIWeapon* weapon = m_WeaponAIs[i];
        if (HasAction(weapon->GetFlagBits(), kUAIWeaponLocked) ||
            weapon->GetFireTarget().Target.GetType() == kAttackTargetNone)
            continue;
        // The target is copied out first because the original lives inside the weapon AI, which
        // may change or be deleted while AimAt runs.
        cAttackTarget t;
        t = weapon->GetFireTarget().Target;
        weapon->AimAt(t, false);
    }
}

// Fires each weapon that is ready and returns whether a locked one fired, not whether any did. If
// only an unlocked weapon shoots, the combat event is still raised but the result is false.
bool cUnitAIComponent::FireWeapons()
{
    tObjectRef<> self(this);
    bool fired = false;
    bool lockedFired = false;
    for (int32_t i = 0; i < m_WeaponAIs.GetCount(); ++i) {
        cUAIWeapon* held = m_WeaponAIs[i];
        // Remembered so that, after the shot, a changed count shows that the weapon AIs were
        // rebuilt and held may no longer exist.
        const uint32_t generation = m_WeaponGeneration;
        cWeapon* weapon = held->GetWeapon();
        if (weapon == nullptr)
            continue;
        // This refers into the weapon AI, so it is used only before the shot; afterwards the
        // target is read afresh through held.
        const cTargetChoice& f = held->GetFireTarget();
        int32_t code = 0;
        const cEnemyUnit* record = f.Enemy.Get();
        // The enemy record keeps one state per weapon index. An index outside its range leaves the
        // code at 0, which forces a fresh check below.
        const int32_t index = weapon->GetWeaponIndex();
        if (record != nullptr && index >= 0 && index < record->GetTargetStateCount())
            code = record->GetTargetStateAt(index)->GetValue();
        // A stored code that is missing or stale is worked out again.
        if (record == nullptr || HasAction(code, kCodeStale) || code == 0)
            code = held->CheckTarget(f.Target, ~kCheckOptHostileOnly, kInvalidPosition, kNoDirection);
        const bool targetless = f.Target.GetType() == kAttackTargetNone;
        const bool locked = HasAction(held->GetFlagBits(), kUAIWeaponLocked);
        // The readiness test works out the line of fire that the shot's damage is scaled by.
        if (HasAction(code, kCheckCanFireNow) && !targetless && weapon->CanFire()) {
            weapon->RequestFire();
            fired = true;
            lockedFired = lockedFired || locked;
        }
        // The shot may have reached handlers that ended this AI or rebuilt its weapon AIs; the walk goes on
        // over a new set.
        if (self.Get() == nullptr)
            return lockedFired;
        // After a rebuild held must not be touched. The walk continues with the next index in the
        // new set and does not start over.
        if (generation != m_WeaponGeneration)
            continue;
        // A weapon that cannot attack its target, or whose AI has no target left, drops what it
        // was aiming at. The code used here is the one worked out before the shot.
        if (HasAction(code, kCheckCannotAttack) || held->GetFireTarget().Target.GetType() == kAttackTargetNone)
            if (cWeapon* still = held->GetWeapon())
                still->ClearTarget();
        if (self.Get() == nullptr)
            return lockedFired;
    }
    // Raised once after the walk, however many weapons fired, and only while this AI still exists.
    if (fired)
        OnCombatEvent(true);
    return lockedFired;
}

// ---- Acting

cFlags cUnitAIComponent::ExecuteActions(cFlags request, cFlags done)
{
    // Mounting, moving and turning each need d to be 0, so at most one of them starts per call,
    // and none if the caller passes in work already done. Clearing flags, firing and the unmounter
    // do not depend on d.
    if (!m_Running)
        return cFlags(0);
    tObjectRef<> self(this);
    const int32_t r = request.GetFlags();
    int32_t d = done.GetFlags();
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    auto* unit = KindCast<cUnit>(m_Unit.Get());
    cActorEntity* actor = GetActor();
    // Read once, before any order is given, so the turn and fire tests below see the state at
    // entry. An actor that is not a cUnit gets 0, neither moving nor still, and so fires only if
    // its template allows attacks while turning.
    const int32_t motion = unit != nullptr ? unit->GetMotionState() : 0;
    const cCommandExecutorBase* executorBase = actor != nullptr ? actor->GetCommandExecutorBase() : nullptr;
    // AutoMount stands last in the condition because it acts: it must run only when mounting was
    // asked for, nothing was done yet and the actor is a soldier.
    if (d == 0 && HasAction(r, kActMount) && KindCast<cSoldier>(actor) != nullptr && AutoMount(0))
        d |= kActMount;
    // Mounting may have ended or stopped this AI, so its members are not used again before this
    // test.
    if (self.Get() == nullptr || !m_Running)
        return cFlags(d);
    if (HasAction(r, kActMove) && d == 0 && unit != nullptr && executorBase != nullptr && executorBase->GetAbleToMove() &&
        CanAIReposition(unit)) {
        cMovementManager* manager = cUnit::GetWorldMovementManager();
        // A negative x means that there is no position to go to. Written as a negation, the test
        // also treats NaN that way. A unit still moving is then halted.
        if (!(m_BestPos.x >= 0.0f)) {
            if (motion == kMotionMoving) {
                if (manager != nullptr && unit->GetMovementActor() != nullptr)
                    manager->ReleaseActorMovement(unit->GetMovementActor(), true);
                if (cUnitController* controller = unit->GetUnitController())
                    controller->ForceStopped(true);
            }
        } else {
            const tVec3 own = unit->GetPosition();
            tVec2 goal;
            float d2 = 0.0f;
            // The distance is measured from the goal the unit is already heading for, if it has
            // one, and otherwise from where it stands. A unit on its way to nearly the same place
            // thus keeps its path.
            if (manager != nullptr && unit->GetMovementActor() != nullptr &&
                manager->GetActorGoal(unit->GetMovementActor(), goal)) {
                const float dx = m_BestPos.x - goal.x;
                const float dy = m_BestPos.y - goal.y;
                d2 = dx * dx + dy * dy;
            } else {
                d2 = DistanceSquared(m_BestPos, own);
            }
            // A new path needs a shift of at least one unit of distance. With a goal at (10, 10),
            // a best position of (10.6, 10.6) gives 0.72 and changes nothing, while (11, 10.5)
            // gives 1.25 and asks for a path.
            const bool needed = d2 >= 1.0f && !(m_BestPos == own);
            // A request made at 20.0 blocks the same position at 20.6 but no longer at 21.0. A
            // different position is never held back by this.
            const bool repeated = m_BestPos == m_LastPathRequest && now - m_LastPathRequestTime < kPathRequestPause;
            if (needed && !repeated) {
                // The request is recorded and the move bit set before MoveTo, since this AI may be
                // gone when that call returns.
                m_LastPathRequest = m_BestPos;
                m_LastPathRequestTime = now;
                d |= kActMove;
                unit->MoveTo(m_BestPos.x, m_BestPos.y, 1, false, false, false, false, m_TransparentUnit.Get());
                if (self.Get() == nullptr)
                    return cFlags(d);
            }
        }
    }
    if (cUnitController* controller = actor != nullptr ? actor->GetUnitController() : nullptr;
        controller != nullptr && d == 0 && HasAction(r, kActTurn) && m_BestDir != kNoDirection &&
        std::fabs(m_BestDir - controller->GetTargetHeading()) > kTurnTolerance && motion != kMotionMoving) {
        // Reached only when no other action was done, the unit was not moving at entry and a
        // direction was actually chosen.
        controller->TurnTo(m_BestDir, false);
        d |= kActTurn;
    }
    if (HasAction(r, kActClearFlags))
        ClearWeaponFlags();
    // Looked up again because the orders above may have changed what this AI controls; the earlier
    // pointers are not relied on for firing.
    actor = GetActor();
    executorBase = actor != nullptr ? actor->GetCommandExecutorBase() : nullptr;
    const auto* actorBase = actor != nullptr ? dynamic_cast<const cActorEntityBase*>(actor->GetEntityBase()) : nullptr;
    const bool whileTurning = actorBase != nullptr && actorBase->GetCanAttackWhileTurning();
    if ((whileTurning || motion == kMotionStill) && executorBase != nullptr && executorBase->GetAbleToAttack() &&
        CanAIUseWeapons(actor) && HasAction(r, kActFire)) {
        // Targets are applied again before firing so that the shots use current aim. Either call
        // may end this AI, hence a test after each.
        ReapplyTargets();
        if (self.Get() == nullptr)
            return cFlags(d);
        // Only a shot from a locked weapon is reported as the fire action.
        if (FireWeapons())
            d |= kActFire;
        if (self.Get() == nullptr)
            return cFlags(d);
    }
    if (HasAction(r, kActUnmounter) && m_Unmounter.Get() != nullptr)
        UpdateUnmounter();
    return cFlags(d);
}

void cUnitAIComponent::ChooseMineToDefuse()
{
    // Picks the nearest known mine that is not allied as the special target. If the unit lacks the
    // detector, the automatic setting or the ability, it returns early and leaves the current
    // special target as it was.
    cActorEntity* actor = GetActor();
    cMineDetector* detector = actor != nullptr ? actor->GetMineDetector() : nullptr;
    const cMineDetectorBase* detectorBase = actor != nullptr ? actor->GetMineDetectorBase() : nullptr;
    const cCommandExecutorBase* executorBase = actor != nullptr ? actor->GetCommandExecutorBase() : nullptr;
    if (detector == nullptr || !detector->GetAutoDefuse() || detectorBase == nullptr || executorBase == nullptr ||
        !executorBase->GetAbleToDefuseMine())
        return;
    // Kept only for comparing addresses and never dereferenced. The target is cleared first, so
    // finding no suitable mine leaves none chosen.
    const cEntity* previous = m_BestSpecialTarget.Get();
    m_BestSpecialTarget = nullptr;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (registry != nullptr) {
        const int32_t team = GetTeam();
        const tVec3 own = GetUnitPosition();
        const float reach = detectorBase->GetAutoDefuseDistance();
        const cString icon = detectorBase->GetDefuseIcon();
        float best = 0.0f;
        tClassSetIterator<> mines(registry->GetAll(), cMine::GetClassDescriptor());
        while (cReferencedObject* member = mines.Next()) {
            cMine* mine = dynamic_cast<cMine*>(member);
            if (mine == nullptr)
                continue;
            if (mine->GetStatus() != 1 || !mine->IsKnownTo(team) || Relation(mine->GetTeam(), team) == kAllied)
                continue;
            const float d2 = DistanceSquared(mine->GetPosition(), own);
            if (d2 > reach * reach)
                continue;
            // Someone else is defusing it, unless it is ours already.
            if (mine != previous && mine->FindThreeDIcon(icon) >= 0)
                continue;
            // A mine right under the unit is as near as it gets.
            const float v = d2 > 0.0f ? 1.0f / d2 : INFINITY;
            // The score is the inverse of the squared distance, so nearer is higher: a squared
            // distance of 4 scores 0.25 and 25 scores 0.04. On equal scores the mine found first
            // stays.
            if (m_BestSpecialTarget.Get() == nullptr || v > best) {
                m_BestSpecialTarget = mine;
                best = v;
            }
        }
    }
    // Any change of choice, including to or from none, empties the position memory; choosing the
    // same mine again keeps it.
    if (m_BestSpecialTarget.Get() != previous)
        m_PositionMemory.SetCount(0);
}

// ---- The orders' least seam

void cUnitAIComponent::ExecuteActions(cFlags& request) { request = ExecuteActions(request, cFlags(0)); }

// True as soon as one weapon AI holds a target of any kind, a position included. The target's own
// condition is not looked at.
bool cUnitAIComponent::HasLiveTarget() const
{
    for (const cUAIWeapon* weapon : m_WeaponAIs)
        if (weapon->GetFireTarget().Target.GetType() != kAttackTargetNone)
            return true;
    return false;
}

// A null target is ignored and does not cancel anything. Otherwise every weapon is aimed, as the
// order passes all as true; the second parameter has no effect.
void cUnitAIComponent::SetAttackTarget(cAttackTarget* target, bool)
{
    if (target != nullptr)
        OrderAttack(*target, true);
}

void cUnitAIComponent::GetKnownEnemies(tArray<cEntity*>& out) const
{
    // Units are appended without clearing out first. Records that are gone, or whose unit is gone,
    // are left out.
    for (int32_t i = 0; i < m_Enemies.GetCount(); ++i)
        if (const cEnemyUnit* record = m_Enemies[i].Get(); record != nullptr && record->GetUnit() != nullptr)
            out.Add(record->GetUnit());
}
