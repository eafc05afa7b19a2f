// Where the unit would best stand: candidates from the weapons, the anchor and the special target, each
// rated by one weighted score, a short memory of recent ratings so that the choice does not flicker, and the
// current place kept unless a candidate beats it and the previous choice by more than a small bias.
#include <bit>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/QVWorld.h"

using namespace UnitAIQueries;

namespace
{
// A candidate must beat the current choice by more than this.
constexpr float kChoiceBias = 0.001f;
// How many of the most recent memory entries, and how far from the candidate, blend into its score.
constexpr int32_t kMemoryLookBack = 21;
// At this distance a remembered score still counts for 1 / (1 + 0.0625 * 400), about 4 percent of
// the blend; entries farther away are skipped.
constexpr float kMemoryReach = 400.0f;
// Applied once for each choice. An entry that is not rated again falls from 1 below
// kMemoryForgotten on the 31st pass, as 0.8 to the power of 31 is about 0.00099.
constexpr float kMemoryAgeing = 0.8f;
constexpr float kMemoryForgotten = 0.001f;
// The largest place or score a saved memory entry may hold.
constexpr float kMaxSavedPlace = 1.0e7f;
// These are compared with what ExecutorStateNumber returns, so they must keep to the executor's
// own numbering.
constexpr int32_t kStateIdle = 0;
constexpr int32_t kStateHeal = 19;
constexpr int32_t kStateRepair = 22;
constexpr int32_t kStateDefuseMine = 24;
// Weight of the special target while the unit is healing, repairing or defusing, against 1 when
// idle, so that staying within work distance outweighs nearly everything else.
constexpr float kWorkWeight = 256.0f;

float PlaceLength(const tVec3& v) { return std::sqrt(v.Dot(v)); }
// The x coordinate alone decides: a place with a negative x counts as no place at all.
bool IsValidPlace(const tVec3& p) { return p.x >= 0.0f; }
} // namespace

// Callers get a reference and need no null check. Code that needs the template itself calls
// GetTemplate instead and has to handle null.
const cUnitAIBase& cUnitAIComponent::GetSettings() const
{
    if (const cUnitAIBase* base = GetTemplate())
        return *base;
    // Reachable for the whole run: a component without template reads the constructor's values.
    static const cUnitAIBase* const defaults = new cUnitAIBase;
    return *defaults;
}

// Remembered scores were measured against the old anchor, so they are dropped. The clearing comes
// after the choice and therefore also removes the ratings that choice has just stored.
void cUnitAIComponent::SetAnchor(const tVec3& v)
{
    m_Anchor = v;
    if (m_Running)
        ChooseBestPosition();
    m_PositionMemory.SetCount(0);
}

void cUnitAIComponent::ClearPositionMemory(cRoutedMessage*) { m_PositionMemory.SetCount(0); }

// Writes five words for each entry: x, y, z, score, weight. Saving the bit pattern of each float
// rather than a decimal number brings back exactly the same value on loading.
// SetSavedPositionMemoryText relies on this order and count.
cString cUnitAIComponent::GetSavedPositionMemoryText() const
{
    std::string text;
    for (const tPositionMemory& entry : m_PositionMemory)
        for (const float value : {entry.Position.x, entry.Position.y, entry.Position.z, entry.Score, entry.Weight})
            AppendHexWord(text, std::bit_cast<uint32_t>(value));
    return cString(text.c_str());
}

// All or nothing: the entries are built in a separate array that replaces the memory once every
// word has parsed. A word count that is not a multiple of five, a value out of bounds or a weight
// outside 0 to 1 leaves the memory empty, because it is cleared first.
void cUnitAIComponent::SetSavedPositionMemoryText(const cString& text)
{
    m_PositionMemory.SetCount(0);
    const std::vector<std::string_view> words = SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    if (words.size() % 5 != 0)
        return;
    tArray<tPositionMemory> read{1};
    for (size_t i = 0; i < words.size(); i += 5) {
        tPositionMemory entry;
        if (!ParseHexFloat(words[i], kMaxSavedPlace, entry.Position.x) ||
            !ParseHexFloat(words[i + 1], kMaxSavedPlace, entry.Position.y) ||
            !ParseHexFloat(words[i + 2], kMaxSavedPlace, entry.Position.z) ||
            !ParseHexFloat(words[i + 3], kMaxSavedPlace, entry.Score) || !ParseHexFloat(words[i + 4], 1.0f, entry.Weight) ||
            entry.Weight < 0.0f)
            return;
        read.Add(entry);
    }
    m_PositionMemory = read;
}

// Hints are gathered without a check for duplicates. ChooseBestPosition empties the list before it
// asks the weapons, the anchor and the special target for theirs, so a hint added before that
// moment is not rated.
void cUnitAIComponent::AddPositionHint(const tVec3& position) { m_PositionHints.Add(position); }

// Scatters candidates around the unit's present place. With a world loaded each one is put on the
// ground height at its x and y; otherwise it keeps the height of the unit plus the offset. Without
// a template nothing is added.
void cUnitAIComponent::AddRandomPositionHints(int32_t count, int32_t rings)
{
    cUnitAIBase* base = GetTemplate();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (base == nullptr)
        return;
    const tVec3 own = GetUnitPosition();
    for (int32_t i = 0; i < count; ++i) {
        tVec3 candidate = own + base->GetRandomRingOffset(rings);
        if (world != nullptr)
            candidate.z = world->GetHeightAt(tVec2(candidate.x, candidate.y), false);
        AddPositionHint(candidate);
    }
}

// Radius around the anchor that EvaluatePosition treats as home ground. A behaviour not listed
// here gives 0, which leaves the anchor itself as the one place inside.
float cUnitAIComponent::GetMovementRange()
{
    cActorEntity* actor = GetActor();
    if (actor == nullptr)
        return 0.0f;
    const cUnitAIBase& s = GetSettings();
    switch (actor->GetEffectiveMovementBehavior()) {
    case 0: return s.GetHoldPositionRange();
    case 1: return s.GetMoveInVicinityRange();
    case 2: return s.GetMoveFreelyRange();
    case 4: return s.GetMoveInWideVicinityRange();
    default: return 0.0f;
    }
}

// Uses the same behaviour numbers as GetMovementRange; a change to those numbers has to be made in
// both.
float cUnitAIComponent::GetMovementBehaviorFactor()
{
    cActorEntity* actor = GetActor();
    if (actor == nullptr)
        return 0.0f;
    switch (actor->GetEffectiveMovementBehavior()) {
    case 0: return 16.0f;
    case 1:
    case 4: return 2.0f;
    default: return 0.0f;
    }
}

// The controllers are asked in a fixed order and a later one overwrites the answer of an earlier
// one. An actor with none of them keeps the target it had.
void cUnitAIComponent::RefreshSpecialTarget()
{
    cActorEntity* actor = GetActor();
    if (actor == nullptr)
        return;
    if (cMineDetector* detector = actor->GetMineDetector())
        m_BestSpecialTarget = KindCast<cEntity>(detector->GetTargetWithMoveRef().Get());
    if (cHealController* heal = actor->GetHealController())
        m_BestSpecialTarget = KindCast<cEntity>(heal->GetTargetWithMoveRef().Get());
    if (cRepairController* repair = actor->GetRepairController())
        m_BestSpecialTarget = KindCast<cEntity>(repair->GetTargetWithMoveRef().Get());
}

// The class of the target picks the controller: soldiers are healed, vehicles repaired, mines
// defused. When the result is false, optimal and work are left untouched, so the caller must have
// set them beforehand.
bool cUnitAIComponent::GetSpecialTargetDistances(cEntity* target, float& optimal, float& work)
{
    cActorEntity* actor = GetActor();
    bool found = false;
    if (actor == nullptr)
        return false;
    if (KindCast<cSoldier>(target) != nullptr)
        if (const cHealControllerBase* heal = actor->GetHealControllerBase()) {
            optimal = heal->GetOptDistance();
            work = heal->GetMaxDistance();
            found = true;
        }
    if (KindCast<cVehicle>(target) != nullptr)
        if (const cRepairControllerBase* repair = actor->GetRepairControllerBase()) {
            optimal = repair->GetOptDistance();
            work = repair->GetMaxDistance();
            found = true;
        }
    if (dynamic_cast<cMine*>(target) != nullptr)
        if (const cMineDetectorBase* detector = actor->GetMineDetectorBase()) {
            optimal = detector->GetOptDefuseDistance();
            work = detector->GetMaxDefuseDistance();
            found = true;
        }
    return found;
}

void cUnitAIComponent::AddSpecialTargetPositionHints()
{
    RefreshSpecialTarget();
    cEntity* target = m_BestSpecialTarget.Get();
    cUnitAIBase* base = GetTemplate();
    float optimal = 0.0f;
    float work = 0.0f;
    // A target of another class has no distances to work from: no hints.
    if (target == nullptr || base == nullptr || !GetSpecialTargetDistances(target, optimal, work))
        return;
    const tVec3 t = PositionOf(target);
    const tVec3 way = t - GetUnitPosition();
    const float length = PlaceLength(way);
    // A unit standing exactly on the target has no direction to it; the zero vector avoids
    // dividing by zero and puts both hints below on the target itself.
    const tVec3 u = length != 0.0f ? way * (1.0f / length) : tVec3{};
    // Both hints lie on the line between unit and target, on the unit's side. With the target 100
    // away, an optimal distance of 10 and a work distance of 20, the unit would walk 90 or 80.
    AddPositionHint(t - u * optimal);
    AddPositionHint(t - u * work);
    // Rings out to the work distance; a distance below 1 keeps to the innermost ring.
    const int32_t rings = work >= 1.0f ? int32_t(std::log2(work)) : 0;
    // Two hints are already placed, so the setting counts them in; a setting of 2 or less adds no
    // random ones. A work distance of 20 gives log2 of about 4.3, hence 4 for rings.
    for (int32_t i = 0; i < base->GetNSpecialTargetPosHints() - 2; ++i)
        AddPositionHint(t + base->GetRandomRingOffset(rings));
}

void cUnitAIComponent::AddAnchorPositionHints()
{
    AddPositionHint(m_Anchor);
    const tVec3 d = GetUnitPosition() - m_Anchor;
    const float length = PlaceLength(d);
    // One random hint for every 3 units between unit and anchor, up to the setting: 10 away gives
    // at most 3, and closer than 3 gives none beyond the anchor itself.
    const int32_t n = int32_t(std::fmin(float(GetSettings().GetNAnchorPosHints()), length / 3.0f));
    // The factor runs from 0 to 1.2, so hints lie on the line from the anchor through the unit and
    // up to a fifth beyond it. For a unit 50 away the farthest is 60 from the anchor.
    for (int32_t i = 0; i < n; ++i)
        AddPositionHint(m_Anchor + d * (GetRandomFloat(kDecisionStream, 0.0f, 1.0f) * 1.2f));
}

// The weight says how much the target matters in the executor's present state, and the value how
// well the place suits it. In a state other than idle or working the weight stays 0.
cWeightedScore cUnitAIComponent::GetSpecialTargetScore(const tVec3& p)
{
    RefreshSpecialTarget();
    cWeightedScore score;
    cEntity* target = m_BestSpecialTarget.Get();
    if (target == nullptr) {
        score.Add(1.0f, 1.0f);
        return score;
    }
    float weight = 0.0f;
    switch (ExecutorStateNumber(m_Unit.Get())) {
    case kStateIdle: weight = 1.0f; break;
    case kStateHeal:
    case kStateRepair:
    case kStateDefuseMine: weight = kWorkWeight; break;
    default: break;
    }
    float work = 0.0f;
    if (cActorEntity* actor = GetActor()) {
        if (actor->GetHealController() != nullptr)
            if (const cHealControllerBase* heal = actor->GetHealControllerBase())
                work = heal->GetMaxDistance();
        if (actor->GetRepairController() != nullptr)
            if (const cRepairControllerBase* repair = actor->GetRepairControllerBase())
                work = repair->GetMaxDistance();
        if (actor->GetMineDetector() != nullptr)
            if (const cMineDetectorBase* detector = actor->GetMineDetectorBase())
                work = detector->GetMaxDefuseDistance();
    }
    const float d = PlaceLength(p - PositionOf(target));
    // Inside the work distance the place is fully good. Outside it a small remainder still draws
    // the unit closer: 25 away rates 0.05, and from 50 on it is 0.
    const float v = d < work ? 1.0f : std::fmax(0.0f, 1.0f - 0.02f * d) * 0.1f;
    score.Add(weight, v);
    return score;
}

// Takes down what each visible enemy weapon could do to the unit, so that GetSafetyScore needs
// just a distance test for each place. Weapons that expect no damage against this unit are left
// out.
void cUnitAIComponent::GatherSafetyThreats()
{
    m_SafetyThreats.SetCount(0);
    cEntity* unit = m_Unit.Get();
    for (int32_t i = 0; i < m_Enemies.GetCount(); ++i) {
        const cEnemyUnit* record = m_Enemies[i].Get();
        if (record == nullptr || !record->GetVisible())
            continue;
        cUnitAIComponent* enemy = Of(record->GetUnit());
        if (enemy == nullptr)
            continue;
        for (int32_t w = 0; w < enemy->GetWeaponAICount(); ++w) {
            cUAIWeapon* weapon = enemy->GetWeaponAI(w);
            const float e = weapon->GetExpectedDamage(unit);
            const cWeapon* gun = weapon->GetWeapon();
            const cWeaponBase* gunBase = gun != nullptr ? gun->GetTemplate() : nullptr;
            if (e == 0.0f || gunBase == nullptr)
                continue;
            // Whether the weapon could engage the unit wherever it stood is all but the range: the line of
            // fire runs to the unit itself, and nothing else in the check depends on the place.
            tSafetyThreat threat;
            threat.Damage = e;
            threat.From = PositionOf(enemy->GetUnit());
            threat.MinRange = gunBase->GetMinRange();
            threat.MaxRange = gunBase->GetMaxRange();
            threat.Engages = (weapon->CheckEntityTarget(unit, 0, kInvalidPosition, kNoDirection, kNoDirection,
                                                        kNoDirection, GetUnitPosition()) &
                              kCheckCanFireAfterTurning) != 0;
            // The check with line of fire runs only if the plain one has passed, so this flag
            // implies Engages.
            threat.EngagesWithLineOfFire =
                threat.Engages && (weapon->CheckEntityTarget(unit, kCheckOptLineOfFire, kInvalidPosition, kNoDirection,
                                                             kNoDirection, kNoDirection, GetUnitPosition()) &
                                   kCheckCanFireAfterTurning) != 0;
            m_SafetyThreats.Add(threat);
        }
    }
}

// Sums the expected damage of every threat whose range band covers the place, then compares it
// with the unit's maximum hit points. With strict set, a threat must also have a line of fire. A
// setting of weight 0 returns the empty score and spares the gathering.
cWeightedScore cUnitAIComponent::GetSafetyScore(const tVec3& p, bool strict)
{
    cWeightedScore score;
    if (GetSettings().GetPSWSafety() == 0.0f)
        return score;
    // Outside ChooseBestPosition no list is ready, so this call gathers its own and empties it
    // again below.
    const bool gatheredHere = !m_SafetyThreatsGathered;
    if (gatheredHere)
        GatherSafetyThreats();
    float danger = 0.0f;
    for (const tSafetyThreat& threat : m_SafetyThreats) {
        if (!(strict ? threat.EngagesWithLineOfFire : threat.Engages))
            continue;
        const float d = PlaceLength(threat.From - p);
        if (d >= threat.MinRange && d <= threat.MaxRange)
            danger += threat.Damage;
    }
    if (gatheredHere)
        m_SafetyThreats.SetCount(0);
    auto* damageable = KindCast<cDamageableEntity>(m_Unit.Get());
    const float most = damageable != nullptr ? damageable->GetMaxHitPoints() : 0.0f;
    // A unit without hit points to lose is safe only where nothing can hit it.
    const float value = most > 0.0f ? 1.0f - danger / most : (danger > 0.0f ? 0.0f : 1.0f);
    score.Add(1.0f, value);
    return score;
}

// Blends anchor, distance, weapons, special target and safety into one normalised score. With
// noMemory the fresh score is returned and the stricter safety check with line of fire applies;
// otherwise the nearest remembered rating is mixed in. checkFree makes an occupied cell rate 0 at
// once.
float cUnitAIComponent::EvaluatePosition(const tVec3& p, bool noMemory, bool checkFree)
{
    auto* unit = KindCast<cUnit>(m_Unit.Get());
    const tVec3 own = GetUnitPosition();
    // The unit's present place is exempt from the free cell test, within 0.001, so standing still
    // is not ruled out by it.
    if (checkFree && unit != nullptr && unit->GetMovementActor() != nullptr && PlaceLength(p - own) > 0.001f) {
        cMovementManager* manager = cUnit::GetWorldMovementManager();
        auto* mover = dynamic_cast<cUnitActor*>(unit->GetMovementActor());
        const cMovementGrid* grid = manager != nullptr && mover != nullptr
                                        ? manager->GetMovementMap().GetGridForSizeClass(mover->GetSizeClass())
                                        : nullptr;
        if (grid != nullptr && !grid->IsCellFree(mover->GetSide(), int32_t(p.x), int32_t(p.y), mover->GetCanRunOver()))
            return 0.0f;
    }
    const cUnitAIBase& s = GetSettings();
    cWeightedScore score;
    const float range = GetMovementRange();
    const float a = PlaceLength(p - m_Anchor);
    // Full value inside the range; outside it drops at once to 0.5 and then slowly: 100 beyond the
    // edge gives 0.3, and from 250 beyond it is 0.
    score.Add(s.GetPSWAnchor1(), a < range ? 1.0f : std::fmax(0.0f, 0.5f - 0.002f * (a - range)));
    // With no range at all only the anchor itself is inside it.
    float inside = 0.0f;
    // Unlike the step above, this rewards being nearer within the range: with a range of 40, a
    // place 10 from the anchor gives 0.75.
    if (a <= range)
        inside = range > 0.0f ? 1.0f - a / range : 1.0f;
    score.Add(s.GetPSWAnchor2(), inside);
    const float u = PlaceLength(p - own);
    score.Add(s.GetPSWDistance(), std::fmax(0.0f, 1.0f - 0.01f * u));
    // Shifts of 1 or less are marked down as not worth walking, while staying exactly in place
    // keeps the full value.
    score.Add(s.GetPSWNotTooClose(), u > 0.0f && u <= 1.0f ? 0.0f : 1.0f);
    for (cUAIWeapon* weapon : m_WeaponAIs)
        score.Add(weapon->GetPositionWeight() * s.GetPSWWeapon(), weapon->ScorePositionForBestTarget(p, noMemory));
    RefreshSpecialTarget();
    if (m_BestSpecialTarget.Get() != nullptr) {
        const cWeightedScore special = GetSpecialTargetScore(p);
        score.Add(s.GetPSWSpecialTarget() * special.Weight, special.Normalised());
    }
    const cWeightedScore safety = GetSafetyScore(p, noMemory);
    score.Add(s.GetPSWSafety() * safety.Weight, safety.Normalised());
    const float base = score.Normalised();
    if (noMemory)
        return base;
    const tPositionMemory* kept = nullptr;
    float keptFactor = 0.0f;
    const int32_t last = m_PositionMemory.GetCount() - 1;
    for (int32_t i = last; i >= 0 && i > last - kMemoryLookBack; --i) {
        const float distance = PlaceLength(m_PositionMemory[i].Position - p);
        if (distance > kMemoryReach)
            continue;
        // Closeness decides both which entry is used and how much it counts: the same place gives
        // 1 and replaces the fresh score entirely, 16 away gives 0.5 and mixes the two evenly. The
        // entry's Weight plays no part here; it governs how long the entry lives.
        const float f = 1.0f / (1.0f + 0.0625f * distance);
        if (kept == nullptr || f > keptFactor) {
            kept = &m_PositionMemory[i];
            keptFactor = f;
        }
    }
    return kept != nullptr ? keptFactor * kept->Score + (1.0f - keptFactor) * base : base;
}

// Places are matched by exact equality, so a place rated again renews its entry instead of adding
// a second one, and its ageing starts over.
void cUnitAIComponent::RememberPosition(const tVec3& position, float score)
{
    for (tPositionMemory& entry : m_PositionMemory)
        if (entry.Position == position) {
            entry.Score = score;
            entry.Weight = 1.0f;
            return;
        }
    m_PositionMemory.Add(tPositionMemory{position, score, 1.0f});
}

// Rates the gathered hints with memory to find the best one, then compares it, the previous choice
// and the present place without memory. An invalid m_BestPos afterwards means there is nowhere to
// go.
void cUnitAIComponent::ChooseBestPosition()
{
    cActorEntity* actor = GetActor();
    const cCommandExecutorBase* executorBase = actor != nullptr ? actor->GetCommandExecutorBase() : nullptr;
    if (actor == nullptr || actor->GetCommandExecutor() == nullptr || executorBase == nullptr ||
        !executorBase->GetAbleToMove() || !CanAIReposition(actor)) {
        m_BestPos = kInvalidPosition;
        return;
    }
    // Removal fills the gap with the last entry, which has not been aged yet, so the index stays
    // put to let that entry have its turn.
    for (int32_t i = 0; i < m_PositionMemory.GetCount();) {
        m_PositionMemory[i].Weight *= kMemoryAgeing;
        if (m_PositionMemory[i].Weight < kMemoryForgotten) {
            m_PositionMemory[i] = m_PositionMemory[m_PositionMemory.GetCount() - 1];
            m_PositionMemory.SetCount(m_PositionMemory.GetCount() - 1);
            continue;
        }
        ++i;
    }
    const tVec3 own = GetUnitPosition();
    const tVec3 old = m_BestPos;
    // The enemies' weapons are looked at once for every position rated below.
    GatherSafetyThreats();
    // While this is set, GetSafetyScore uses the shared list instead of gathering and emptying it
    // for each place. The list holds enemy positions as they are now, so it serves a single
    // choice.
    m_SafetyThreatsGathered = true;
    struct tUngather
    {
        cUnitAIComponent& ai;
        ~tUngather() { ai.m_SafetyThreatsGathered = false; }
    } ungather{*this};
    // Without a valid previous choice, the unit's own place stands in for it. The bias is added
    // here and to the present place below, but not to the candidate, which therefore has to earn
    // its move.
    float s0 = EvaluatePosition(IsValidPlace(old) ? old : own, true, true) + kChoiceBias;
    m_PositionHints.SetCount(0);
    // The hints' owners may register enemies: walk a snapshot of the weapon AIs by tracked reference.
    tObjectRef<> self(this);
    for (int32_t i = 0; i < m_WeaponAIs.GetCount(); ++i)
        m_WeaponAIs[i]->AddFiringPositionHints();
    if (self.Get() == nullptr)
        return;
    AddAnchorPositionHints();
    AddSpecialTargetPositionHints();
    if (m_PositionHints.IsEmpty())
        return;
    tVec3 best = m_PositionHints[0];
    float bestScore = EvaluatePosition(best, false, true);
    for (int32_t i = 1; i < m_PositionHints.GetCount(); ++i) {
        const float s = EvaluatePosition(m_PositionHints[i], false, true);
        if (s > bestScore) {
            best = m_PositionHints[i];
            bestScore = s;
        }
    }
    // The scores that picked the winner were blended with memory, so it is rated again on the same
    // terms as the two it must beat.
    const float sb = EvaluatePosition(best, true, true);
    const float su = EvaluatePosition(own, true, true) + kChoiceBias;
    RememberPosition(old, s0);
    RememberPosition(own, su);
    RememberPosition(best, sb);
    // Staying wins a tie with the candidate but must truly beat the previous choice. With 0.501
    // for the previous choice and 0.601 for the present place, a candidate at 0.6 loses and the
    // unit stays, while one at 0.602 is taken below. If neither condition holds, the previous
    // choice stands.
    if (su > s0 && su >= sb) {
        m_BestPos = kInvalidPosition;
        s0 = su;
    }
    if (sb > s0 && sb > su)
        m_BestPos = best;
}
