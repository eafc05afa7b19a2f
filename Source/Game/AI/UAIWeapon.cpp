/*
 * Holds the settings, damage estimates, weights and saved state of a unit AI's weapon AIs. A
 * listener added in the constructor hears the best target being set and passes this on as a
 * message of the unit. A new fire target goes through SetFireTarget, which also moves expected
 * damage between the projected totals of the targets' unit AIs. When the unit reports a dropped
 * enemy, the choices aiming at it are cleared. Enemy records are saved as places in the owner's
 * list, so TakeSavedChoices needs the owner set to find them again.
 */
#include "Source/Game/AI/UAIWeapon.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/WeaponManager.h"

// The strings name the properties independently of the C++ members, so renaming one does not
// rename the other. Weights and limits go in as floats, hint counts as integers, to match the
// types of their accessors.
void cUAIWeaponBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUAIWeaponBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetBestWeight, &C::SetBestWeight>("BestWeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetLockedWeight, &C::SetLockedWeight>("LockedWeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetFreelanceWeight, &C::SetFreelanceWeight>("FreelanceWeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWTargetState, &C::SetTSWTargetState>("TSWTargetState"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWDamageability, &C::SetTSWDamageability>("TSWDamageability"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWDistance, &C::SetTSWDistance>("TSWDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWDamage, &C::SetTSWDamage>("TSWDamage"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWHeading, &C::SetTSWHeading>("TSWHeading"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWDirection, &C::SetTSWDirection>("TSWDirection"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWInShootAngle, &C::SetTSWInShootAngle>("TSWInShootAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWTurnRange, &C::SetTSWTurnRange>("TSWTurnRange"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWThreat, &C::SetTSWThreat>("TSWThreat"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWCurrent, &C::SetTSWCurrent>("TSWCurrent"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWAttacker, &C::SetTSWAttacker>("TSWAttacker"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWSynchronize, &C::SetTSWSynchronize>("TSWSynchronize"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWAlive, &C::SetTSWAlive>("TSWAlive"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWEnemy, &C::SetTSWEnemy>("TSWEnemy"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWLOF, &C::SetTSWLOF>("TSWLOF"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTSWPenalty, &C::SetTSWPenalty>("TSWPenalty"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPSWTargetScore, &C::SetPSWTargetScore>("PSWTargetScore"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPSWDistance, &C::SetPSWDistance>("PSWDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetCantAttackPenalty, &C::SetCantAttackPenalty>("CantAttackPenalty"));
    descriptor.AddProperty(
        cProperty::InitInt<&C::GetNLinePosHintsPrimary, &C::SetNLinePosHintsPrimary>("NLinePosHintsPrimary"));
    descriptor.AddProperty(
        cProperty::InitInt<&C::GetNLinePosHintsSecondary, &C::SetNLinePosHintsSecondary>("NLinePosHintsSecondary"));
    descriptor.AddProperty(
        cProperty::InitInt<&C::GetNRandomPosHintsPrimary, &C::SetNRandomPosHintsPrimary>("NRandomPosHintsPrimary"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNRandomPosHintsSecondary, &C::SetNRandomPosHintsSecondary>(
        "NRandomPosHintsSecondary"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPosHintsScoreLimit, &C::SetPosHintsScoreLimit>("PosHintsScoreLimit"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNDirHintsPrimary, &C::SetNDirHintsPrimary>("NDirHintsPrimary"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNDirHintsSecondary, &C::SetNDirHintsSecondary>("NDirHintsSecondary"));
}

QV_DEFINE_DESCRIPTOR(cUAIWeaponBase, cReferencedObject, Creatable, &cUAIWeaponBase::DescribeClass)

namespace
{
cUAIWeaponBase* g_DefaultWeaponSettings = nullptr;

// Clearing the pointer means that a later GetDefaultWeaponSettings builds a new object instead of
// returning the deleted one.
void DeleteDefaultWeaponSettings()
{
    delete g_DefaultWeaponSettings;
    g_DefaultWeaponSettings = nullptr;
}

// The cast drops the fraction before the clamp: -0.5 and -3 both give 0, 2.7 gives 2 if the table
// reaches that far, and a level of kLevels or more gives the last index, kLevels - 1.
int32_t ClampToTable(float level)
{
    return std::clamp(int32_t(level), 0, cDamageTable::kLevels - 1);
}

// Follows weapon, template, shot and damage, and gives null as soon as one link is missing, so
// callers need a single check.
cPointDamage* PointDamageOf(const cWeapon* weapon)
{
    const cWeaponBase* base = weapon != nullptr ? weapon->GetTemplate() : nullptr;
    const cShotBase* shot = base != nullptr ? base->GetShotBase() : nullptr;
    return shot != nullptr ? shot->GetDamage() : nullptr;
}
} // namespace

cUAIWeaponBase* GetDefaultWeaponSettings()
{
    if (g_DefaultWeaponSettings == nullptr) {
        // Creation and registration go together, so the deleter is registered once for each object
        // made. A caller that changes the settings changes them for all weapon AIs, and must not
        // delete them.
        g_DefaultWeaponSettings = new cUAIWeaponBase;
        RegisterAtExit(&DeleteDefaultWeaponSettings);
    }
    return g_DefaultWeaponSettings;
}

// Scores are written straight into the choices and targets are filled in place, so reading a save
// bypasses SetFireTarget and leaves projected damage alone.
void cUAIWeapon::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUAIWeapon;
    // Written under the unit AI of a running game only. A selection starts by clearing the candidates' types
    // and scores, but what else their targets held passes to the choices taken from them (the best choice is
    // always one), and a record left there takes the penalty of a failed one: both are kept.
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetSavedTarget<&C::m_FireTarget>, &C::KeepSavedTarget>("FireTarget"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetSavedScore<&C::m_FireTarget>, &C::SetSavedScore<&C::m_FireTarget>>("FireScore"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetSavedTarget<&C::m_TurnTarget>, &C::KeepSavedTarget>("TurnTarget"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetSavedScore<&C::m_TurnTarget>, &C::SetSavedScore<&C::m_TurnTarget>>("TurnScore"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetSavedTarget<&C::m_BestTarget>, &C::KeepSavedTarget>("BestTarget"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetSavedScore<&C::m_BestTarget>, &C::SetSavedScore<&C::m_BestTarget>>("BestScore"));
    descriptor.AddProperty(cProperty::InitString<&C::GetSavedEnemiesText, &C::SetSavedEnemiesText>("Enemies"));
    descriptor.AddProperty(
        cProperty::InitObjectPtr<&C::GetSavedTarget<&C::m_FireCandidate>, &C::KeepSavedTarget>("FireCandidate"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitObjectPtr<&C::GetSavedTarget<&C::m_TurnCandidate>, &C::KeepSavedTarget>("TurnCandidate"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitObjectPtr<&C::GetSavedTarget<&C::m_BestCandidate>, &C::KeepSavedTarget>("BestCandidate"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetSavedOrderTarget, &C::KeepSavedTarget>("OrderTarget"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    // Stored as plain bits. The setter writes into the flag set that the constructor has already
    // made.
    descriptor.AddProperty(cProperty::InitInt<&C::GetFlagBits, &C::SetFlagBits>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cUAIWeapon, cReferencedObject, Creatable, &cUAIWeapon::DescribeClass)

cUAIWeapon::cUAIWeapon(cEntity* unit, cWeapon* weapon) : m_Weapon(weapon)
{
    // The types are cleared before the listener below is added, so this setup sends no weapon
    // message while the unit is still unset.
    m_FireTarget.Target.SetType(0);
    m_TurnTarget.Target.SetType(0);
    m_BestTarget.Target.SetType(0);
    GetMessageManager()->AddListener(cMessageListener::Make<&cUAIWeapon::OnBestTargetChanged>(
        this, cMessageListener::kFilterSenderAndType, &m_BestTarget.Target,
        int32_t(cAttackTarget::GetClassDescriptor()->GetClassId()), 0));
    // The flag accessors use m_Flags without a null check, so the set must exist from here on.
    // SetUnit comes last; it needs m_Weapon, set in the initializer list, to work out m_IsPrimary.
    m_Flags = new cFlags;
    if (unit != nullptr)
        SetUnit(unit);
}

// Listeners are withdrawn by object and callback, so the unit they were bound to need not be known
// here.
cUAIWeapon::~cUAIWeapon()
{
    delete m_Flags;
    m_Flags = nullptr;
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUAIWeapon::OnBestTargetChanged>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUAIWeapon::OnEnemyPurged>());
}

// Primary means being the weapon at place 0 of the unit's manager. The count is tested before that
// place is read, and the null test keeps an unset weapon from matching an empty place.
bool cUAIWeapon::ComputeIsPrimary() const
{
    auto* actor = KindCast<cActorEntity>(m_Unit.Get());
    const cWeaponManager* manager = actor != nullptr ? actor->GetWeaponManager() : nullptr;
    return manager != nullptr && manager->GetWeaponCount() > 0 && m_Weapon.Get() != nullptr &&
           manager->GetWeaponAt(0) == m_Weapon.Get();
}

// m_IsPrimary is a stored answer, worked out again only here and in SetWeapon, because it depends
// on both the unit and the weapon.
void cUAIWeapon::SetUnit(cEntity* unit)
{
    m_Unit = unit;
    m_IsPrimary = ComputeIsPrimary();
    // One registration whatever the number of calls.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUAIWeapon::OnEnemyPurged>());
    // Bound to this one unit as sender. After a null unit no purge listener remains.
    if (unit != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cUAIWeapon::OnEnemyPurged>(
            this, cMessageListener::kFilterSenderAndType, unit, cUnitAIComponent::GetMessageClassId(),
            kUAIMsgEnemyDropped));
}

// The result says whether the new weapon is the primary one, not whether the call succeeded.
// Targets and flags stay as they were.
bool cUAIWeapon::SetWeapon(cWeapon* weapon)
{
    m_Weapon = weapon;
    m_IsPrimary = ComputeIsPrimary();
    return m_IsPrimary;
}

void cUAIWeapon::SetFlags(cFlags* flags)
{
    // Passing the set already held must change nothing: deleting it first would leave m_Flags
    // pointing at freed memory.
    if (flags == nullptr || flags == m_Flags)
        return;
    delete m_Flags;
    m_Flags = flags;
}

// Looks up the damage table with the weapon's point level as first index and the target's armour
// level as second. The firing unit's position is handed to the armour query. A missing receiver,
// receiver template or point damage gives 0.
float cUAIWeapon::GetDamageFactor(cEntity* entity)
{
    auto* damageable = KindCast<cDamageableEntity>(entity);
    cDRSimple* receiver = damageable != nullptr ? damageable->GetDamageReceiver() : nullptr;
    const cPointDamage* damage = PointDamageOf(m_Weapon.Get());
    // An entity that is not damageable leaves receiver null, and the test stops there before
    // damageable is used.
    if (receiver == nullptr || damageable->GetDamageReceiverBase() == nullptr || damage == nullptr)
        return 0.0f;
    tVec3 from;
    if (auto* unit = KindCast<cQVEntity>(m_Unit.Get()))
        from = unit->GetPosition();
    // Levels from a template file are kept inside the table, as the damage delivery keeps them.
    return GetDamageTable().GetValue(ClampToTable(float(damage->GetPointLevel())),
                                     ClampToTable(receiver->GetArmourLevel(&from)));
}

// Uses the minimum-range figure, with no correction for distance or armour. A weapon without point
// damage gives 0.
float cUAIWeapon::GetDamageHP()
{
    const cPointDamage* damage = PointDamageOf(m_Weapon.Get());
    return damage != nullptr ? damage->GetPointMinRangeHP() : 0.0f;
}

// With a factor of 0.5 and 40 HP the estimate is 20. It is 0 when either part is 0, so such a
// target adds nothing to a projected total.
float cUAIWeapon::GetExpectedDamage(cEntity* entity) { return GetDamageFactor(entity) * GetDamageHP(); }

namespace
{
// Gives null for an empty choice or one that is not an entity, and SetFireTarget then skips its
// adjustment.
cUnitAIComponent* UnitAIOfTarget(const cTargetChoice& choice)
{
    if (choice.Target.GetType() != kAttackTargetEntity)
        return nullptr;
    return cUnitAIComponent::Of(choice.Target.GetEntity());
}
} // namespace

// The old target's share must come out while m_FireTarget still holds it, hence subtract, assign,
// add. If the weapon expects 20 against the old unit, whose total is 50, and 15 against the new
// one, whose total is 0, the totals become 30 and 15.
void cUAIWeapon::SetFireTarget(const cTargetChoice& choice)
{
    if (cUnitAIComponent* ai = UnitAIOfTarget(m_FireTarget))
        ai->SetProjectedDamage(ai->GetProjectedDamage() - GetExpectedDamage(m_FireTarget.Target.GetEntity()));
    m_FireTarget = choice;
    if (cUnitAIComponent* ai = UnitAIOfTarget(m_FireTarget))
        ai->SetProjectedDamage(ai->GetProjectedDamage() + GetExpectedDamage(m_FireTarget.Target.GetEntity()));
}

// A missing link anywhere from the actor to its current state counts as not attacking.
bool cUAIWeapon::IsUnitInAttackState() const
{
    auto* actor = KindCast<cActorEntity>(m_Unit.Get());
    const cCommandExecutor* executor = actor != nullptr ? actor->GetCommandExecutor() : nullptr;
    const tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
    return state != nullptr && state->IsAttacking();
}

// Needs an actor whose effective firing behaviour is not 0 and a best target that is not empty.
// The weights ask this last, for weapons without a deciding flag.
bool cUAIWeapon::MayFireFreely() const
{
    auto* actor = KindCast<cActorEntity>(m_Unit.Get());
    return actor != nullptr && actor->GetEffectiveFiringBehavior() != 0 && m_BestTarget.Target.GetType() != 0;
}

// The first matching case decides: best, then locked, then free fire; otherwise the weight is 0.
// The supporting flag has no case of its own here, unlike in GetDirectionWeight.
float cUAIWeapon::GetPositionWeight()
{
    const cUAIWeaponBase* settings = GetDefaultWeaponSettings();
    const int32_t flags = m_Flags->GetFlags();
    float weight = 0.0f;
    if ((flags & kUAIWeaponBest) != 0) {
        weight = settings->GetBestWeight();
        // With the default weight of 1.0, an attacking unit's best weapon counts 256, or 384 once
        // the primary factor of 1.5 is applied, so it outweighs the other weapons by far.
        if (IsUnitInAttackState())
            weight *= 256.0f;
    } else if ((flags & kUAIWeaponLocked) != 0) {
        weight = settings->GetLockedWeight();
    } else if (MayFireFreely()) {
        weight = settings->GetFreelanceWeight();
    }
    if (m_IsPrimary)
        weight *= 1.5f;
    return weight;
}

// Differs from GetPositionWeight in two ways: a supporting weapon counts like a locked one, and
// attacking multiplies the best weapon by 4 instead of 256. With default settings a primary best
// weapon of an attacking unit gets 1.0 x 1.5 x 4 = 6.
float cUAIWeapon::GetDirectionWeight()
{
    const cUAIWeaponBase* settings = GetDefaultWeaponSettings();
    const int32_t flags = m_Flags->GetFlags();
    float weight = 0.0f;
    if ((flags & kUAIWeaponBest) != 0)
        weight = settings->GetBestWeight();
    else if ((flags & (kUAIWeaponLocked | kUAIWeaponSupporting)) != 0)
        weight = settings->GetLockedWeight();
    else if (MayFireFreely())
        weight = settings->GetFreelanceWeight();
    if (m_IsPrimary)
        weight *= 1.5f;
    if ((flags & kUAIWeaponBest) != 0 && IsUnitInAttackState())
        weight *= 4.0f;
    return weight;
}

// Writes six numbers separated by spaces. If the fire and best targets share the record at place 2
// and the others have none, the text is "2 -1 2 -1 -1 -1". The order of this list must match the
// arrays in TakeSavedChoices.
cString cUAIWeapon::GetSavedEnemiesText() const
{
    if (m_OwnerAI == nullptr)
        return cString();
    std::string text;
    for (const cTargetChoice* choice :
         {&m_FireTarget, &m_TurnTarget, &m_BestTarget, &m_FireCandidate, &m_TurnCandidate, &m_BestCandidate}) {
        // Stays -1 when the choice has no record or the owner no longer lists it. The search stops
        // at the first match.
        int32_t place = -1;
        for (int32_t i = 0; i < m_OwnerAI->GetEnemyCount() && place < 0 && choice->Enemy.Get() != nullptr; ++i)
            if (m_OwnerAI->GetEnemyAt(i) == choice->Enemy.Get())
                place = i;
        if (!text.empty())
            text += ' ';
        text += std::to_string(place);
    }
    return cString(text.c_str());
}

// Parses into a local array and stores it only after all six numbers pass, so bad text leaves
// m_SavedEnemies untouched. The numbers stay places here, since an object being read may have no
// owner whose list could resolve them.
void cUAIWeapon::SetSavedEnemiesText(const cString& text)
{
    // Six places from -1 up, or nothing is taken.
    std::array<int32_t, kSavedChoices> places{};
    const std::string_view line(text.GetText(), size_t(text.GetLength()));
    size_t at = 0;
    for (size_t i = 0; i < kSavedChoices; ++i) {
        // The first five numbers must each end at a space; the last takes the rest of the line.
        // Too few numbers therefore fail on the missing space.
        const size_t end = i + 1 < kSavedChoices ? line.find(' ', at) : line.size();
        if (end == std::string_view::npos)
            return;
        const auto [stop, status] = std::from_chars(line.data() + at, line.data() + end, places[i]);
        // Parsing must stop exactly at the end of the piece. This refuses a seventh number,
        // trailing characters and doubled spaces, whose empty piece holds no number.
        if (status != std::errc() || stop != line.data() + end || places[i] < -1)
            return;
        at = end + 1;
    }
    m_SavedEnemies = places;
}

// Call it after SetOwnerAI and once the owner's enemy list is filled, because saved places are
// looked up there. Choices are written directly, not through SetFireTarget, so projected damage
// does not change here.
void cUAIWeapon::TakeSavedChoices(const cUAIWeapon& saved)
{
    cTargetChoice* choices[] = {&m_FireTarget,    &m_TurnTarget,    &m_BestTarget,
                                &m_FireCandidate, &m_TurnCandidate, &m_BestCandidate};
    const cTargetChoice* from[] = {&saved.m_FireTarget,    &saved.m_TurnTarget,    &saved.m_BestTarget,
                                   &saved.m_FireCandidate, &saved.m_TurnCandidate, &saved.m_BestCandidate};
    for (size_t i = 0; i < kSavedChoices; ++i) {
        // A plain assignment could set off the best target's listener and so a weapon message; the
        // quiet copy avoids that.
        choices[i]->Target.CopyQuietly(from[i]->Target);
        // A candidate's score is cleared before it is read.
        if (i < 3)
            choices[i]->Score = from[i]->Score;
        // A place of -1, one past the end of the list, or a missing owner leaves the choice
        // without a record, though its target is kept.
        const int32_t place = saved.m_SavedEnemies[i];
        choices[i]->Enemy = m_OwnerAI != nullptr && place >= 0 && place < m_OwnerAI->GetEnemyCount()
                                ? m_OwnerAI->GetEnemyAt(place)
                                : nullptr;
    }
    m_OrderTarget.CopyQuietly(saved.m_OrderTarget);
    // Copies the bits, not the pointer: each weapon AI deletes its own flag set.
    m_Flags->SetFlags(saved.m_Flags->GetFlags());
}

// Repeats the target object's own change as a message sent by the unit, so listeners can follow
// the unit without knowing its weapon AIs. The parameter tells them which weapon AI it was.
void cUAIWeapon::OnBestTargetChanged(cRoutedMessage*)
{
    // A local object, gone when this method returns, so a listener must not keep its address.
    tMessageParameter<cUAIWeapon*> parameter(this);
    GetMessageManager()->Dispatch(m_Unit.Get(), int32_t(GetClassDescriptor()->GetClassId()),
                                  kUAIWeaponMsgBestTargetChanged, cString(), &parameter);
}

// Runs when the unit's AI drops an enemy. A message without a record in its parameter is ignored.
void cUAIWeapon::OnEnemyPurged(cRoutedMessage* message)
{
    auto* parameter = dynamic_cast<tMessageParameter<cEnemyUnit*>*>(message->GetParameter());
    const cEnemyUnit* record = parameter != nullptr ? parameter->GetValue() : nullptr;
    if (record == nullptr)
        return;
    // A temporary target for the dropped unit, so that each choice can be tested with the target's
    // own comparison.
    cAttackTarget purged(record->GetUnit(), 3);
    // Goes through SetFireTarget so that this weapon's expected damage is also taken out of the
    // dropped unit's projected total.
    if (m_FireTarget.Target == purged)
        SetFireTarget(cTargetChoice());
    // Best and turn targets have no share in projected damage, so clearing type and score is
    // enough. Clearing the best target's type is also what its listener reports to the unit's
    // listeners.
    if (m_BestTarget.Target == purged) {
        m_BestTarget.Target.SetType(0);
        m_BestTarget.Score = 0.0f;
    }
    if (m_TurnTarget.Target == purged) {
        m_TurnTarget.Target.SetType(0);
        m_TurnTarget.Score = 0.0f;
    }
}
