// A unit AI's view of one weapon of its unit (cUAIWeapon): the targets it chose for the weapon (one to fire
// at now, one after turning, the best one at all), the weights with which the unit AI counts its scores, and
// the weapon message (class cUAIWeapon, type 2, sender the unit) whenever its best target is set. All weapon
// AIs read one settings object (GetDefaultWeaponSettings). The unit AI makes, owns and deletes them.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/AI/UnitAIRecords.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/Weapon.h"

class cRoutedMessage;
class cUnitAIComponent;

// The weapon AI's message: its best target was set.
inline constexpr int32_t kUAIWeaponMsgBestTargetChanged = 2;

// Flag bits of a weapon AI.
inline constexpr int32_t kUAIWeaponLocked = 1;
inline constexpr int32_t kUAIWeaponBest = 2;
inline constexpr int32_t kUAIWeaponSupporting = 4;

class cUAIWeaponBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUAIWeaponBase)

    // Setters in field order: TSWTargetState first, then the weights, then the rest in descriptor order.
    virtual void SetTSWTargetState(float v) { m_TSWTargetState = v; }
    virtual void SetBestWeight(float v) { m_BestWeight = v; }
    virtual void SetLockedWeight(float v) { m_LockedWeight = v; }
    virtual void SetFreelanceWeight(float v) { m_FreelanceWeight = v; }
    virtual void SetTSWDamageability(float v) { m_TSWDamageability = v; }
    virtual void SetTSWDistance(float v) { m_TSWDistance = v; }
    virtual void SetTSWDamage(float v) { m_TSWDamage = v; }
    virtual void SetTSWHeading(float v) { m_TSWHeading = v; }
    virtual void SetTSWDirection(float v) { m_TSWDirection = v; }
    virtual void SetTSWInShootAngle(float v) { m_TSWInShootAngle = v; }
    virtual void SetTSWTurnRange(float v) { m_TSWTurnRange = v; }
    virtual void SetTSWThreat(float v) { m_TSWThreat = v; }
    virtual void SetTSWCurrent(float v) { m_TSWCurrent = v; }
    virtual void SetTSWAttacker(float v) { m_TSWAttacker = v; }
    virtual void SetTSWSynchronize(float v) { m_TSWSynchronize = v; }
    virtual void SetTSWAlive(float v) { m_TSWAlive = v; }
    virtual void SetTSWEnemy(float v) { m_TSWEnemy = v; }
    virtual void SetTSWLOF(float v) { m_TSWLOF = v; }
    virtual void SetTSWPenalty(float v) { m_TSWPenalty = v; }
    virtual void SetPSWTargetScore(float v) { m_PSWTargetScore = v; }
    virtual void SetPSWDistance(float v) { m_PSWDistance = v; }
    virtual void SetCantAttackPenalty(float v) { m_CantAttackPenalty = v; }
    virtual void SetNLinePosHintsPrimary(int32_t v) { m_NLinePosHintsPrimary = v; }
    virtual void SetNLinePosHintsSecondary(int32_t v) { m_NLinePosHintsSecondary = v; }
    virtual void SetNRandomPosHintsPrimary(int32_t v) { m_NRandomPosHintsPrimary = v; }
    virtual void SetNRandomPosHintsSecondary(int32_t v) { m_NRandomPosHintsSecondary = v; }
    virtual void SetPosHintsScoreLimit(float v) { m_PosHintsScoreLimit = v; }
    virtual void SetNDirHintsPrimary(int32_t v) { m_NDirHintsPrimary = v; }
    virtual void SetNDirHintsSecondary(int32_t v) { m_NDirHintsSecondary = v; }

    float GetTSWTargetState() const { return m_TSWTargetState; }
    float GetBestWeight() const { return m_BestWeight; }
    float GetLockedWeight() const { return m_LockedWeight; }
    float GetFreelanceWeight() const { return m_FreelanceWeight; }
    float GetTSWDamageability() const { return m_TSWDamageability; }
    float GetTSWDistance() const { return m_TSWDistance; }
    float GetTSWDamage() const { return m_TSWDamage; }
    float GetTSWHeading() const { return m_TSWHeading; }
    float GetTSWDirection() const { return m_TSWDirection; }
    float GetTSWInShootAngle() const { return m_TSWInShootAngle; }
    float GetTSWTurnRange() const { return m_TSWTurnRange; }
    float GetTSWThreat() const { return m_TSWThreat; }
    float GetTSWCurrent() const { return m_TSWCurrent; }
    float GetTSWAttacker() const { return m_TSWAttacker; }
    float GetTSWSynchronize() const { return m_TSWSynchronize; }
    float GetTSWAlive() const { return m_TSWAlive; }
    float GetTSWEnemy() const { return m_TSWEnemy; }
    float GetTSWLOF() const { return m_TSWLOF; }
    float GetTSWPenalty() const { return m_TSWPenalty; }
    float GetPSWTargetScore() const { return m_PSWTargetScore; }
    float GetPSWDistance() const { return m_PSWDistance; }
    float GetCantAttackPenalty() const { return m_CantAttackPenalty; }
    int32_t GetNLinePosHintsPrimary() const { return m_NLinePosHintsPrimary; }
    int32_t GetNLinePosHintsSecondary() const { return m_NLinePosHintsSecondary; }
    int32_t GetNRandomPosHintsPrimary() const { return m_NRandomPosHintsPrimary; }
    int32_t GetNRandomPosHintsSecondary() const { return m_NRandomPosHintsSecondary; }
    float GetPosHintsScoreLimit() const { return m_PosHintsScoreLimit; }
    int32_t GetNDirHintsPrimary() const { return m_NDirHintsPrimary; }
    int32_t GetNDirHintsSecondary() const { return m_NDirHintsSecondary; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_TSWTargetState = 16.0f;
    float m_BestWeight = 1.0f;
    float m_LockedWeight = 1.0f;
    float m_FreelanceWeight = 1.0f;
    float m_TSWDamageability = 4.0f;
    float m_TSWDistance = 16.0f;
    float m_TSWDamage = 2.0f;
    float m_TSWHeading = 1.0f;
    float m_TSWDirection = 2.0f;
    float m_TSWInShootAngle = 16.0f;
    float m_TSWTurnRange = 16.0f;
    float m_TSWThreat = 8.0f;
    float m_TSWCurrent = 0.5f;
    float m_TSWAttacker = 2.0f;
    float m_TSWSynchronize = 8.0f;
    float m_TSWAlive = 32.0f;
    float m_TSWEnemy = 32.0f;
    float m_TSWLOF = 16.0f;
    float m_TSWPenalty = 16.0f;
    float m_PSWTargetScore = 0.5f;
    float m_PSWDistance = 0.1f;
    float m_CantAttackPenalty = 5.0f;
    int32_t m_NLinePosHintsPrimary = 6;
    int32_t m_NLinePosHintsSecondary = 0;
    int32_t m_NRandomPosHintsPrimary = 4;
    int32_t m_NRandomPosHintsSecondary = 2;
    float m_PosHintsScoreLimit = 1.0f;
    int32_t m_NDirHintsPrimary = 5;
    int32_t m_NDirHintsSecondary = 2;
};

// The one settings object of every weapon AI, made with the defaults on first use; the exit list deletes it.
cUAIWeaponBase* GetDefaultWeaponSettings();

// A score as a weighted sum: a term of weight w and value v adds w x v and w.
struct cWeightedScore
{
    void Add(float weight, float value)
    {
        Sum += weight * value;
        Weight += weight;
    }
    float Normalised() const { return Weight != 0.0f ? Sum / Weight : 0.0f; }

    float Sum = 0.0f;
    float Weight = 0.0f;
};

// Check codes: whether and when a weapon can attack a target, and what stands in the way.
inline constexpr int32_t kCheckCanFireNow = 0x1;
inline constexpr int32_t kCheckCanFireAfterTurning = 0x2;
inline constexpr int32_t kCheckCanFireAfterMoving = 0x4;
inline constexpr int32_t kCheckCannotAttack = 0x8;
inline constexpr int32_t kCheckTargetDead = 0x10;
inline constexpr int32_t kCheckWrongTargetKind = 0x20;
inline constexpr int32_t kCheckNotHostile = 0x40;
inline constexpr int32_t kCheckOutOfRange = 0x80;
inline constexpr int32_t kCheckBeyondTurnRange = 0x100;
inline constexpr int32_t kCheckOutsideShootAngle = 0x200;
inline constexpr int32_t kCheckNotSeen = 0x400;
inline constexpr int32_t kCheckNoLineOfFire = 0x800;
inline constexpr int32_t kCheckAll = kCheckCanFireNow | kCheckCanFireAfterTurning | kCheckCanFireAfterMoving;

// Check options.
inline constexpr int32_t kCheckOptLineOfFire = 0x1;
inline constexpr int32_t kCheckOptHostileOnly = 0x2;
inline constexpr int32_t kCheckOptAcceptWreck = 0x4;
inline constexpr int32_t kCheckOptAngles = 0x8;
inline constexpr int32_t kCheckOptWholeLineOfFire = 0x10;
inline constexpr int32_t kCheckOptRange = 0x20;
inline constexpr int32_t kCheckOptMountRetry = 0x10000;
inline constexpr int32_t kCheckEvery = -1;
inline constexpr int32_t kCheckEveryButLineOfFire = ~kCheckOptLineOfFire;

// Score options: the terms taken into a target's score.
inline constexpr int32_t kScoreLineOfFire = 0x1;
inline constexpr int32_t kScoreShootAngle = 0x2;
inline constexpr int32_t kScoreSynchronize = 0x4;
inline constexpr int32_t kScoreDamageability = 0x8;
inline constexpr int32_t kScoreDamage = 0x10;
inline constexpr int32_t kScoreRange = 0x20;
inline constexpr int32_t kScoreThreat = 0x80;
inline constexpr int32_t kScoreCurrent = 0x100;
inline constexpr int32_t kScoreAttacker = 0x200;
inline constexpr int32_t kScoreAlive = 0x800;
inline constexpr int32_t kScoreEnemy = 0x1000;
inline constexpr int32_t kScorePenalty = 0x2000;
inline constexpr int32_t kScoreWholeLineOfFire = 0x4000;
inline constexpr int32_t kScoreIgnoreTurret = 0x8000;
inline constexpr int32_t kScoreTurnRange = 0x10000;
inline constexpr int32_t kScoreEvery = -1;
inline constexpr int32_t kScoreEveryButLineOfFire = ~kScoreLineOfFire;

// A chosen target with its normalised score and the unit AI's record of it. Empty while Target's Type is 0.
struct cTargetChoice
{
    cTargetChoice() { Target.SetLocation(3); }
    cTargetChoice(const cTargetChoice& other) : Score(other.Score), Enemy(other.Enemy)
    {
        Target.SetLocation(3);
        Target = other.Target;
    }
    cTargetChoice& operator=(const cTargetChoice& other)
    {
        Target = other.Target;
        Score = other.Score;
        Enemy = other.Enemy;
        return *this;
    }
    bool IsEmpty() const { return Target.GetType() == 0; }

    cAttackTarget Target;
    float Score = 0.0f;
    tObjectRef<cEnemyUnit> Enemy;
};

class cUAIWeapon : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUAIWeapon)

    cUAIWeapon() : cUAIWeapon(nullptr, nullptr) {}
    cUAIWeapon(cEntity* unit, cWeapon* weapon);
    cUAIWeapon(const cUAIWeapon&) = delete;
    cUAIWeapon& operator=(const cUAIWeapon&) = delete;
    // Deletes the flags and withdraws both listeners.
    ~cUAIWeapon() override;

    virtual void SetUnit(cEntity* unit);
    virtual bool SetWeapon(cWeapon* weapon);
    // Takes ownership of the new set and deletes the one it replaces; null keeps the set.
    virtual void SetFlags(cFlags* flags);
    virtual const cTargetChoice& GetFireTarget() const { return m_FireTarget; }
    virtual const cTargetChoice& GetTurnTarget() const { return m_TurnTarget; }
    virtual const cTargetChoice& GetBestTarget() const { return m_BestTarget; }
    virtual float GetDamageFactor(cEntity* entity);
    virtual float GetExpectedDamage(cEntity* entity);
    virtual float GetDamageHP();
    // Moves the projected damage of the old fire target's unit AI to the new one's.
    virtual void SetFireTarget(const cTargetChoice& choice);

    // Scoring: weighted terms chosen by the score options. A from-position with x below 0 and a heading
    // above pi stand for the unit's own; the turn arguments go to the turn-range test (10.0: the current).
    virtual float ScorePositionForBestTarget(const tVec3& position, bool withLineOfFire);
    virtual float ScoreFacing(float heading);
    virtual cWeightedScore ScorePosition(const tVec3& target, int32_t options, tVec3 from, float heading, float turnA,
                                         float turnB);
    virtual cWeightedScore ScoreEntity(cEntity* target, cEnemyUnit* record, int32_t options, tVec3 from, float heading,
                                       float turnA, float turnB);
    float ScoreMountPosition(cEntity* mount, int32_t positionIndex);
    float GetRangeFactor(float distance, bool useWeaponRange, cEntity* target);
    float GetDirectionFactor(float heading, float angle, bool useTurret);
    bool HasLineOfFire(cEntity* target, const tVec3& position, tVec3 from, bool stopAtFirstClearPoint);

    // Checks: a check code for one target (see the kCheck values).
    virtual int32_t CheckTarget(const cAttackTarget& target, int32_t options, tVec3 from, float heading);
    virtual int32_t CheckPositionTarget(const tVec3& position, int32_t options, tVec3 from, float heading, float turnA,
                                        float turnB);
    virtual int32_t CheckEntityTarget(cEntity* target, int32_t options, tVec3 from, float heading, float turnA,
                                      float turnB, tVec3 targetPosition);

    // Selection.
    virtual void RevalidateTarget(const cTargetChoice& choice);
    virtual void EvaluateCandidate(cEntity* candidate, cEnemyUnit* record, int32_t candidates);
    // Candidates from the order's list, the given list, or the unit AI's enemies.
    virtual void SelectTargets(const tPtrArray<cEntity*>* candidates);
    // Selects when the weapon is enabled.
    void RefreshTargets();
    // Aims the weapon; with commit the target also becomes the order target and all three choices.
    void AimAt(const cAttackTarget& target, bool commit);

    // Hints for the unit AI's position and heading choice.
    void AddFiringPositionHints();
    void AddDirectionHints();

    float GetPositionWeight();
    float GetDirectionWeight();
    void ClearFlags() { m_Flags->SetFlags(0); }
    int32_t GetFlagBits() const { return m_Flags->GetFlags(); }
    void AddFlagBits(int32_t bits) { m_Flags->SetFlags(m_Flags->GetFlags() | bits); }

    cEntity* GetUnit() const { return m_Unit.Get(); }
    cWeapon* GetWeapon() const { return m_Weapon.Get(); }
    // The unit AI that made and owns this weapon AI (it deletes its weapon AIs before it dies).
    void SetOwnerAI(cUnitAIComponent* ai) { m_OwnerAI = ai; }
    bool IsPrimary() const { return m_IsPrimary; }
    cAttackTarget& GetOrderTarget() { return m_OrderTarget; }
    // The best target's own target object: setting it sends the weapon message.
    cAttackTarget& GetBestTargetObject() { return m_BestTarget.Target; }
    cTargetChoice& GetBestTargetChoice() { return m_BestTarget; }
    cTargetChoice& GetTurnTargetChoice() { return m_TurnTarget; }

    void OnBestTargetChanged(cRoutedMessage* message);
    void OnEnemyPurged(cRoutedMessage* message);

    // Takes the choices, order target and flags of a weapon AI read from a save, announcing nothing: a
    // loaded battle's weapon AI goes on from what it had chosen.
    void TakeSavedChoices(const cUAIWeapon& saved);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // The saved entries: the targets are filled in place, so reading them announces to nobody but the read
    // object itself.
    template <cTargetChoice cUAIWeapon::*Choice>
    cAttackTarget* GetSavedTarget()
    {
        return &(this->*Choice).Target;
    }
    cAttackTarget* GetSavedOrderTarget() { return &m_OrderTarget; }
    void KeepSavedTarget(cAttackTarget*) {}
    template <cTargetChoice cUAIWeapon::*Choice>
    float GetSavedScore() const
    {
        return (this->*Choice).Score;
    }
    template <cTargetChoice cUAIWeapon::*Choice>
    void SetSavedScore(float score)
    {
        (this->*Choice).Score = score;
    }
    // The records of the six choices (fire, turn, best, then their candidates) as places in the unit AI's
    // list of enemies, -1 for none: a record is written whole under its list, never by reference.
    cString GetSavedEnemiesText() const;
    void SetSavedEnemiesText(const cString& text);
    void SetFlagBits(int32_t bits) { m_Flags->SetFlags(bits); }
    bool ComputeIsPrimary() const;
    cUnitAIComponent* GetUnitAI() const;
    // Whether the unit can move or turn now (the entity's own ability queries).
    bool UnitCanMove() const;
    bool UnitCanTurn() const;
    bool IsInShootAngle(const tVec3& target, int32_t mode, const tVec3& from, float heading, float a, float b);
    bool IsEntityInShootAngle(cEntity* target, int32_t mode, const tVec3& from, float heading, float a, float b);
    // The record's stored check code of this weapon.
    void StoreTargetState(cEnemyUnit* record, int32_t code) const;
    void KeepCandidate(cTargetChoice& place, cEntity* entity, float score, cEnemyUnit* record);
    // The position a check or score uses for an entity: its record's last sighting, else where it is.
    tVec3 KnownPositionOf(cEntity* entity);
    bool IsUnitInAttackState() const;
    bool MayFireFreely() const;

    tObjectRef<cEntity> m_Unit;
    tObjectRef<cWeapon> m_Weapon;
    cFlags* m_Flags = nullptr;
    cAttackTarget m_OrderTarget;
    cTargetChoice m_FireTarget;
    cTargetChoice m_FireCandidate;
    cTargetChoice m_TurnTarget;
    cTargetChoice m_TurnCandidate;
    cTargetChoice m_BestTarget;
    cTargetChoice m_BestCandidate;
    bool m_IsPrimary = false;
    cUnitAIComponent* m_OwnerAI = nullptr;
    // The record of the candidate being evaluated, so that its checks need not look it up again.
    tObjectRef<cEnemyUnit> m_RecordAtHand;
    static constexpr size_t kSavedChoices = 6;
    std::array<int32_t, kSavedChoices> m_SavedEnemies{-1, -1, -1, -1, -1, -1};
};

// The soldier's weapon AI: a soldier mounted in a building may also fire after taking another seat.
class cSoldierUAIWeapon : public cUAIWeapon
{
public:
    using cUAIWeapon::cUAIWeapon;
    int32_t CheckPositionTarget(const tVec3& position, int32_t options, tVec3 from, float heading, float turnA,
                                float turnB) override;
};
