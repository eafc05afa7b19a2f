// Which way the unit would best face: candidate headings from the weapons, the heading anchor and the special
// target, rated by one weighted score; the present heading and the previous choice stay unless a candidate
// beats both by more than a small bias.
#include <cmath>

#include "Libs/Objects/Random.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Entities/ActorEntity.h"

using namespace UnitAIQueries;

namespace
{
// Added to the scores of the present heading and the previous choice in ChooseBestDirection, so a
// hint with a nearly equal score does not make the unit swing back and forth.
constexpr float kHeadingBias = 0.001f;
// Radians to tens of degrees.
constexpr float kTenDegreeSteps = 18.0f / float(kPi);
constexpr float kAnchorLimit = 1000.0f;
// In radians, about 2.9 degrees. A turn above 0 and up to this size scores 0 on the not-too-close
// term; keeping exactly the present heading scores 1.
constexpr float kNotTooCloseTurn = 0.05f;
} // namespace

void cUnitAIComponent::SetDirAnchor(float v)
{
    // Outside the limit (or not a number) the heading is meaningless: the x axis.
    if (!(v >= -kAnchorLimit && v <= kAnchorLimit))
        v = 0.0f;
    m_DirAnchor = WrapAngle(v);
    if (m_Running)
        ChooseBestDirection();
}

void cUnitAIComponent::AddDirectionHint(float heading) { m_DirectionHints.Add(heading); }

// The angle over which the anchor's pull fades to nothing in EvaluateDirection. With the default
// of 9999999 even a half turn away from the anchor loses almost nothing; 0 means no anchor credit,
// and EvaluateDirection tests for it before dividing.
float cUnitAIComponent::GetTurnRange()
{
    cActorEntity* actor = GetActor();
    if (actor == nullptr)
        return 0.0f;
    const cUnitAIBase& s = GetSettings();
    switch (actor->GetEffectiveMovementBehavior()) {
    case 0: return s.GetHoldPositionTurnRange();
    case 1: return s.GetMoveInVicinityTurnRange();
    case 2: return s.GetMoveFreelyTurnRange();
    case 4: return s.GetMoveInWideVicinityTurnRange();
    default: return 0.0f;
    }
}

void cUnitAIComponent::AddAnchorDirectionHints()
{
    AddDirectionHint(m_DirAnchor);
    const float h = HeadingOf(m_Unit.Get());
    const float d = h - m_DirAnchor;
    // One extra hint for each full ten degrees of difference, capped by the setting: 0.5 radians
    // is 2.86 steps, cut down to 2 hints.
    const int32_t n = int32_t(std::fmin(float(GetSettings().GetNAnchorDirHints()), d * kTenDegreeSteps));
    for (int32_t i = 0; i < n; ++i)
        AddDirectionHint(WrapAngle(h + 1.5f * GetRandomFloat(kDecisionStream, 0.0f, 1.0f) * d));
}

void cUnitAIComponent::AddSpecialTargetDirectionHints()
{
    cEntity* target = m_BestSpecialTarget.Get();
    if (target == nullptr)
        return;
    const float t = HeadingTowards(GetUnitPosition(), PositionOf(target));
    AddDirectionHint(t);
    const float h = HeadingOf(m_Unit.Get());
    const float d = t - h;
    const int32_t n = int32_t(std::fmin(float(GetSettings().GetNSpecialTargetDirHints()), d * kTenDegreeSteps));
    // The exact heading added above counts as one of the n. With h = 1.0 and t = 1.5, n is 2, so
    // one more hint falls between 1.0 and 1.75, possibly past the target.
    for (int32_t i = 0; i < n - 1; ++i)
        AddDirectionHint(WrapAngle(h + 1.5f * GetRandomFloat(kDecisionStream, 0.0f, 1.0f) * d));
}

// All or nothing: 1 within the tolerance, else 0. The last controller found sets the tolerance, so
// a mine detector overrides repair and repair overrides heal. With none the tolerance is 0 and
// only the exact heading scores. The caller makes sure that there is a special target.
float cUnitAIComponent::GetSpecialTargetDirectionScore(float a)
{
    cActorEntity* actor = GetActor();
    float tolerance = 0.0f;
    if (actor != nullptr) {
        if (actor->GetHealController() != nullptr)
            if (const cHealControllerBase* heal = actor->GetHealControllerBase())
                tolerance = heal->GetMaxDirDistance();
        if (actor->GetRepairController() != nullptr)
            if (const cRepairControllerBase* repair = actor->GetRepairControllerBase())
                tolerance = repair->GetMaxDirDistance();
        if (actor->GetMineDetector() != nullptr)
            if (const cMineDetectorBase* detector = actor->GetMineDetectorBase())
                tolerance = detector->GetMaxDirDistance();
    }
    const float t = HeadingTowards(GetUnitPosition(), PositionOf(m_BestSpecialTarget.Get()));
    return std::fabs(t - a) <= tolerance ? 1.0f : 0.0f;
}

// A heading outside the actor's turn limits scores 0, which ChooseBestDirection cannot pick, since
// a hint has to score above 0 there.
float cUnitAIComponent::EvaluateDirection(float a)
{
    cActorEntity* actor = GetActor();
    if (actor == nullptr || a < actor->GetMinTurnAngle() || a > actor->GetMaxTurnAngle())
        return 0.0f;
    const cUnitAIBase& s = GetSettings();
    cWeightedScore score;
    const float range = GetTurnRange();
    // No turn range at all: the anchor heading gives nothing.
    const float anchor = range > 0.0f ? std::fmax(0.0f, 1.0f - std::fabs(WrapAngle(m_DirAnchor - a)) / range) : 0.0f;
    score.Add(s.GetDSWAnchor(), anchor);
    const float dh = std::fabs(HeadingOf(actor) - a);
    score.Add(s.GetDSWDistance(), std::fmax(0.0f, 1.0f - dh / float(kTwoPi)));
    score.Add(s.GetDSWNotTooClose(), dh > 0.0f && dh <= kNotTooCloseTurn ? 0.0f : 1.0f);
    for (cUAIWeapon* weapon : m_WeaponAIs)
        score.Add(weapon->GetDirectionWeight() * s.GetDSWWeapon(), weapon->ScoreFacing(a));
    if (m_BestSpecialTarget.Get() != nullptr)
        score.Add(s.GetDSWSpecialTarget(), GetSpecialTargetDirectionScore(a));
    return score.Normalised();
}

void cUnitAIComponent::ChooseBestDirection()
{
    cActorEntity* actor = GetActor();
    const cCommandExecutorBase* executorBase = actor != nullptr ? actor->GetCommandExecutorBase() : nullptr;
    if (actor == nullptr || actor->GetCommandExecutor() == nullptr || executorBase == nullptr ||
        !executorBase->GetAbleToTurn() || !CanAITurn(actor)) {
        m_BestDir = kNoDirection;
        return;
    }
    tObjectRef<> self(this);
    for (int32_t i = 0; i < m_WeaponAIs.GetCount(); ++i)
        m_WeaponAIs[i]->AddDirectionHints();
    if (self.Get() == nullptr)
        return;
    AddAnchorDirectionHints();
    AddSpecialTargetDirectionHints();
    if (m_DirectionHints.IsEmpty())
        return;
    // Starting from 0 with a strict comparison leaves out hints that score 0, and of equal hints
    // the earliest stays.
    float best = 0.0f;
    float sb = 0.0f;
    for (float a : m_DirectionHints) {
        const float s = EvaluateDirection(a);
        if (s > sb) {
            best = a;
            sb = s;
        }
    }
    const float sh = EvaluateDirection(HeadingOf(actor)) + kHeadingBias;
    // Without a previous choice the bar is the present heading plus the bias twice. If that
    // heading scores 0.600, sh is 0.601 and sd 0.602: a hint of 0.6015 changes nothing, one of
    // 0.603 is taken.
    const float sd = m_BestDir == kNoDirection ? sh + kHeadingBias : EvaluateDirection(m_BestDir) + kHeadingBias;
    // The present heading now beats the previous choice and no hint is better, so the wish to turn
    // is dropped.
    if (sh > sd && sh >= sb)
        m_BestDir = kNoDirection;
    if (sb > sd && sb > sh)
        m_BestDir = best;
    // Hints serve one choice only; the next call gathers them again from the positions of that
    // moment.
    m_DirectionHints.SetCount(0);
}
