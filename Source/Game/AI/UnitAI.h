// The unit AI: the component (reflected as "cUnitAI", for soldiers "cSoldierAI") that every unit whose
// template carries a unit-AI template has, the player's own units included. It binds to its unit, starts
// when the component starts or the world starts its game, and thinks on three "GameLogic" timers whose
// rates one multiplier scales (on screen, orders, calm, crowding, human players). It keeps what it knows
// of enemies, friends and mount targets in records it owns, rates threat, power and morale, and keeps one
// weapon AI per weapon. It announces itself under the class id of "cUnitAI" with its unit as sender.
// The C++ name differs from the reflected one because the entities' least seam of the unit AI already
// holds that name; the component derives from that seam and from the orders' cUnitAISeam.
// Everything runs on the main thread, in timer callbacks and message dispatches; handlers may re-register
// timers and listeners of the same AI while the scheduler or the router walks them.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/OwnedPtrList.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/AI/Squad.h"
#include "Source/Game/AI/KnownUnitsText.h"
#include "Source/Game/AI/UAIWeapon.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/AI/UnitAIRecords.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/World/WorldSettings.h"

class cActorEntity;
class cAlliance;
class cWorldRegistry;
class cMountPoint;
class cUAIUnmounter;
class cRoutedMessage;
class cShot;
class cMessageParameter;

// No position: a position whose x is below 0 counts as none.
extern const tVec3 kInvalidPosition;
// No heading: outside -pi .. pi.
inline constexpr float kNoDirection = 10.0f;

// The unit AI's messages (class id of "cUnitAI", sender the unit, empty name).
enum eUnitAIMessage : int32_t
{
    kUAIMsgEnemyVisible = 0,
    kUAIMsgSeenByEnemy = 1,
    kUAIMsgCombatBegins = 2,
    kUAIMsgCombatEnds = 3,
    kUAIMsgRefreshRateChanged = 4,
    kUAIMsgEnemyDropped = 5,
};

// Bits of StateFlags.
inline constexpr int32_t kUAIStateEnemyVisible = 1;
inline constexpr int32_t kUAIStateSeenByEnemy = 2;
inline constexpr int32_t kUAIStateInCombat = 4;

// Lookup flags of the registration and test operations.
inline constexpr int32_t kUAILookUpOnly = 1;
inline constexpr int32_t kUAINoRadiusTest = 2;
inline constexpr int32_t kUAINoSeenTest = 4;
inline constexpr int32_t kUAINoValidityTest = 8;

// What the unit AI asks of the running game that the world does not answer yet: the screen test and the
// game object's refresh-display switch. The default counts every point as on screen and the switch as off.
// No decision asks the screen test: a test's stand-in for the view that must change nothing.
class cUnitAIWorldSeam
{
public:
    virtual ~cUnitAIWorldSeam() = default;
    virtual bool IsInView(const tVec3&, float /*margin*/) { return true; }
    virtual bool GetRefreshDisplay() { return false; }
    // Shows a short text over the unit (the floating text).
    virtual void ShowText(cEntity*, const char*) {}
};
cUnitAIWorldSeam& GetUnitAIWorldSeam();
// Null restores the default; the caller keeps the seam alive while installed.
void SetUnitAIWorldSeam(cUnitAIWorldSeam* seam);

// The four refresh settings shared by all unit AIs ("GameLogic/AI"); every unit-AI constructor reads them.
struct tUnitAIRefreshSettings
{
    // Read and kept for the settings file; no unit thinks slower off screen.
    float OutOfScreenRefreshFrequencyMultiplier = kOutOfScreenRefreshSetting.GetDefault();
    float RefreshCommandBoostTime = kRefreshBoostTimeSetting.GetDefault();
    float RefreshCommandBoostFrequencyMultiplier = kRefreshBoostSetting.GetDefault();
    float PlayerUnitMinRFM = kPlayerUnitMinRefreshSetting.GetDefault();
};
const tUnitAIRefreshSettings& GetUnitAIRefreshSettings();

class cUnitAIComponent : public cComponent, public cUnitAI, public cUnitAISeam
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitAIComponent)

    // Registers the world listener (any sender, world type 2 -> StartAI) and reads the refresh settings.
    cUnitAIComponent();
    cUnitAIComponent(const cUnitAIComponent&) = delete;
    cUnitAIComponent& operator=(const cUnitAIComponent&) = delete;
    // Stops, deletes its weapon AIs and the records it made, and leaves its squad.
    ~cUnitAIComponent() override;

    // The component's activation, deactivation and binding to its owner.
    void Start() override;
    void Stop() override;
    void SetOwner(cEntity* owner) override;

    // The template, or null when the component has none of the unit-AI kind.
    cUnitAIBase* GetTemplate() const;

    // Property setters, in slot order.
    virtual void SetAI(cReferencedObject* ai) { m_AI = ai; }
    // Binds to a unit: its computer player, squad, weapon AIs, unmounter and the four unit listeners.
    virtual void SetUnit(cEntity* unit);
    virtual void SetRole(cReferencedObject* role) { m_Role = role; }
    // Leaves the old squad (RemoveUnit) and joins the new one (AddUnit); null leaves only.
    void SetSquad(cAISquad* squad) override;
    // The AI owns its unmounter: one it is given (a load's) replaces and deletes the one it made.
    virtual void SetUnmounter(cReferencedObject* unmounter);
    // Makes the unmounter while the unit has a mount point, deletes it otherwise (Unmounter.cpp).
    virtual void RebindUnmounter();
    cUAIUnmounter* GetUnmounterObject() const;
    virtual void SetProjectedDamage(float v) { m_ProjectedDamage = v; }
    // Stores the anchor; a running AI chooses its position at once; the position memory starts afresh.
    void SetAnchor(const tVec3& v) override;
    // Beyond +-1000 the heading is 0; a running AI chooses its heading at once.
    void SetDirAnchor(float v) override;
    void SetAnchorValue(tVec3 v) { SetAnchor(v); }
    void SetDirAnchorValue(float v) { SetDirAnchor(v); }
    virtual void AddEnemy(cEnemyUnit* record, int32_t index);
    virtual void RemoveEnemy(int32_t index);
    virtual void AddFriendly(cFriendlyUnit* record, int32_t index);
    virtual void RemoveFriendly(int32_t index);
    virtual void AddMountTarget(cMountTarget* record, int32_t index);
    virtual void RemoveMountTarget(int32_t index);
    virtual void SetEnemyPower(float v) { m_EnemyPower = v; }
    virtual void SetFriendlyPower(float v) { m_FriendlyPower = v; }
    virtual void SetBestPos(tVec3 v) { m_BestPos = v; }
    virtual void SetBestDir(float v) { m_BestDir = v; }
    virtual void SetBestMountTarget(cEntity* v) { m_BestMountTarget = v; }
    virtual void SetBestSpecialTarget(cEntity* v) { m_BestSpecialTarget = v; }
    virtual void SetMoral(float v) { m_Moral = v; }
    virtual void SetMovementStyle(int32_t v) { m_MovementStyle = v; }
    virtual void AddDisabledMountTarget(cEntity* entity, int32_t index);
    virtual void RemoveDisabledMountTarget(int32_t index);
    virtual void SetRefreshFrequencyMultiplier(float v) { m_RefreshFrequencyMultiplier = v; }
    // 0 (an order has just begun) updates the refresh multiplier at once.
    void SetTimeSinceLastCommand(float seconds) override;
    virtual void SetTimeSinceLastLookAround(float v) { m_TimeSinceLastLookAround = v; }
    virtual void SetTimeSinceLastCombatEvent(float v) { m_TimeSinceLastCombatEvent = v; }
    virtual void SetLastPathRequest(tVec3 v) { m_LastPathRequest = v; }
    virtual void SetLastPathRequestTime(float v) { m_LastPathRequestTime = v; }
    virtual void SetTransparentUnit(cEntity* v) { m_TransparentUnit = v; }
    // Whether the AI ran when its game was saved: starting the loaded game leaves one that did not stopped.
    void SetSavedRunning(bool running);
    bool IsRunningValue() const { return m_Running; }
    // Whether an enemy is in sight, one sees this unit, the unit is in combat: a loaded AI announces only
    // what changes after the save (its first combat event after a load once began combat again and
    // refreshed the AI at another rate).
    int32_t GetStateFlagsValue() const { return m_StateFlags.GetFlags(); }
    void SetStateFlagsValue(int32_t bits);

    // Starting and stopping.
    virtual void StartAI(int32_t ignored);
    virtual void StopAI();
    virtual bool IsRunning() const { return m_Running; }
    // One think step: the clocks, the weapons' targets, position and heading, the end of combat, the mine,
    // morale and the unmounter.
    virtual void Refresh(float dt, int32_t ignored);
    using cUnitAI::Refresh;
    virtual void OnRefreshTimer(float dt);
    virtual void OnCloseUnitsTimer(float dt);
    virtual void RefreshLists(float dt, int32_t flags, cEntity* source);

    // Assessments and morale.
    virtual float GetThreat(cEntity* entity);
    virtual float GetPower();
    virtual float GetDefence();
    virtual float GetStrength() { return 2.0f * GetPower() + GetDefence(); }
    virtual bool CanSee(cEntity* entity);
    virtual bool IsHostile(cEntity* entity);
    virtual void OnShotNearby(cShot* shot);
    virtual void UpdateMovementStyle();
    virtual void RecoverMoral();

    // Weapons.
    const cTargetChoice& GetWeaponFireTarget(int32_t i) const { return m_WeaponAIs[i]->GetFireTarget(); }
    // Null when no weapon AI has the weapon.
    const cTargetChoice* GetFireTargetOfWeapon(const cWeapon* weapon) const;
    // Gives an ordered target to the best weapon (Locked, Best) and lets the others join (Supporting).
    virtual void OrderAttack(const cAttackTarget& target, bool all);
    virtual void ReapplyTargets();
    // The weapon AI with the greatest expected damage that can attack the target; -1 when none.
    virtual int32_t ChooseWeaponFor(const cAttackTarget& target);
    // Fires the ready weapons at their fire targets; true when a Locked one fired.
    virtual bool FireWeapons();
    virtual void ClearWeaponFlags();
    virtual void ClearWeaponTargets();
    virtual void RebuildWeapons();
    virtual void OnWeaponsChanged(cRoutedMessage* message);
    cUAIWeapon* FindWeaponAI(const cWeapon* weapon) const;

    cFlags GetStateFlags() const { return m_StateFlags; }
    virtual bool IsValidEnemy(cEntity* entity, cFlags flags);
    virtual float GetCloseUnitsRadius();
    // Runs the operation on the running unit AIs of the units mounted in this one, in seat-list order.
    virtual void ForEachPassengerAI(void (cUnitAIComponent::*operation)(float), float argument);
    virtual void RemoveTimers();
    virtual void RegisterTimers();

    // The awareness lists.
    virtual int32_t RegisterEnemy(cEntity* entity, cFlags flags);
    virtual void UpdateEnemyRecord(cEnemyUnit* record, float dt);
    virtual void UpdateEnemies(float dt);
    virtual bool IsValidMountTarget(cEntity* entity, cFlags flags);
    virtual int32_t RegisterMountTarget(cEntity* entity, cFlags flags);
    // Mount targets (MountChoice.cpp): the record's score, the best above 0, and the order to mount it.
    virtual void ScoreMountTarget(cMountTarget* record);
    virtual void ChooseBestMountTarget(float dt);
    // 0 asks the soldier's effective mount behaviour; true when a mount order was posted.
    virtual bool AutoMount(int32_t behavior);
    virtual bool IsValidFriend(cEntity* entity, cFlags flags);
    virtual int32_t RegisterFriend(cEntity* entity, cFlags flags);
    virtual void UpdateFriends(float dt);
    virtual bool IsCandidateUnit(cEntity* entity, cFlags flags);
    virtual void ClassifyUnit(cEntity* entity, cFlags flags);
    virtual void RefreshCloseUnits(float dt, cFlags flags, cEntity* source);
    virtual void PurgeEnemies();
    virtual void PurgeFriends();
    virtual void PurgeMountTargets();

    // Events.
    virtual void OnUnitDeath(cRoutedMessage* message);
    virtual void OnTeamChanged(cRoutedMessage* message);
    virtual void OnAttackedBy(cEntity* attacker, bool share);
    virtual void OnUnderFire(cRoutedMessage* message);
    virtual void OnCombatEvent(bool share);
    virtual void UpdateRefreshMultiplier(float dt);
    // The handler of the weapon AIs' and the special-work components' messages.
    virtual void ClearPositionMemory(cRoutedMessage* message);

    // Position choice: BestPos from the hints of the weapons, the anchor and the special target.
    virtual void ChooseBestPosition();
    virtual void AddPositionHint(const tVec3& position);
    virtual void AddRandomPositionHints(int32_t count, int32_t rings);
    virtual float GetMovementRange();
    virtual float GetMovementBehaviorFactor();
    virtual void AddSpecialTargetPositionHints();
    virtual void AddAnchorPositionHints();
    virtual cWeightedScore GetSafetyScore(const tVec3& position, bool strict);
    virtual cWeightedScore GetSpecialTargetScore(const tVec3& position);
    virtual float EvaluatePosition(const tVec3& position, bool noMemory, bool checkFree);
    // BestSpecialTarget from the mine detector, heal and repair controllers (later ones win).
    void RefreshSpecialTarget();

    // Heading choice: BestDir from the weapons' hints, the heading anchor and the special target.
    virtual void ChooseBestDirection();
    virtual void AddDirectionHint(float heading);
    virtual float GetTurnRange();
    virtual void AddSpecialTargetDirectionHints();
    virtual void AddAnchorDirectionHints();
    virtual float GetSpecialTargetDirectionScore(float heading);
    virtual float EvaluateDirection(float heading);

    // Acting on the choices: the request's action bits (move, turn, clear flags, fire, mount, unmounter);
    // the result is `done` with the bits of the actions started here.
    virtual cFlags ExecuteActions(cFlags request, cFlags done);
    // The nearest visible active hostile mine within the detector's reach becomes the special target.
    virtual void ChooseMineToDefuse();

    // The unmounter evaluates on every refresh and acts when asked (Unmounter.cpp).
    virtual void EvaluateUnmounter(float dt);
    virtual void UpdateUnmounter();
    void OnWorldStartedGame(cRoutedMessage* message) { StartAI(0); }

    // The entities' least seam.
    cAISquad* GetSquad() const override { return m_Squad.Get(); }
    cSquad* GetSquadObject() const { return m_Squad.Get(); }
    void Suspend() override { StopAI(); }
    void Resume() override { StartAI(0); }
    void SetAnchorPosition(const tVec3& p) override { SetAnchor(p); }
    void SetAnchorHeading(float h) override { SetDirAnchor(h); }
    bool IsActive() const override { return m_Running; }
    // The orders' least seam.
    float GetRefreshFrequencyMultiplier() const override { return m_RefreshFrequencyMultiplier; }
    void ExecuteActions(cFlags& request) override;
    bool KnowsEnemies() const override { return !m_Enemies.IsEmpty(); }
    bool HasLiveTarget() const override;
    void ReleaseTargets() override { ClearWeaponFlags(); }
    void ResetTargets() override { ClearWeaponTargets(); }
    void SetAttackTarget(cAttackTarget* target, bool force) override;
    void GetKnownEnemies(tArray<cEntity*>& out) const override;
    // A change of movement behaviour: the position is chosen again.
    void Refresh() override { ChooseBestPosition(); }

    // Property getters.
    tObjectRef<>& GetAIRef() { return m_AI; }
    tObjectRef<>& GetUnmounterRef() { return m_Unmounter; }
    tObjectRef<>& GetRoleRef() { return m_Role; }
    tObjectRef<cEntity>& GetUnitRef() { return m_Unit; }
    cEntity* GetUnit() const { return m_Unit.Get(); }
    float GetProjectedDamage() const { return m_ProjectedDamage; }
    tVec3 GetAnchor() const { return m_Anchor; }
    float GetDirAnchor() const { return m_DirAnchor; }
    int32_t GetEnemyCount() const { return m_Enemies.GetCount(); }
    tObjectRef<cEnemyUnit>& GetEnemyRefAt(int32_t i) { return m_Enemies[i]; }
    cEnemyUnit* GetEnemyAt(int32_t i) const { return m_Enemies[i].Get(); }
    int32_t GetFriendlyCount() const { return m_Friendlies.GetCount(); }
    tObjectRef<cFriendlyUnit>& GetFriendlyRefAt(int32_t i) { return m_Friendlies[i]; }
    cFriendlyUnit* GetFriendlyAt(int32_t i) const { return m_Friendlies[i].Get(); }
    // The friends it knows, for the medics' and repairers' search.
    int32_t GetFriendlyUnitCount() const override { return m_Friendlies.GetCount(); }
    cEntity* GetFriendlyUnitAt(int32_t i) const override
    {
        const cFriendlyUnit* record = m_Friendlies[i].Get();
        return record != nullptr ? record->GetUnit() : nullptr;
    }
    int32_t GetMountTargetCount() const { return m_MountTargets.GetCount(); }
    tObjectRef<cMountTarget>& GetMountTargetRefAt(int32_t i) { return m_MountTargets[i]; }
    cMountTarget* GetMountTargetAt(int32_t i) const { return m_MountTargets[i].Get(); }
    float GetEnemyPower() const { return m_EnemyPower; }
    float GetFriendlyPower() const { return m_FriendlyPower; }
    tVec3 GetBestPos() const { return m_BestPos; }
    float GetBestDir() const { return m_BestDir; }
    tObjectRef<cEntity>& GetBestMountTargetRef() { return m_BestMountTarget; }
    tObjectRef<cEntity>& GetBestSpecialTargetRef() { return m_BestSpecialTarget; }
    float GetMoral() const { return m_Moral; }
    int32_t GetMovementStyle() const override { return m_MovementStyle; }
    int32_t GetDisabledMountTargetCount() const { return m_DisabledMountTargets.GetCount(); }
    tObjectRef<cEntity>& GetDisabledMountTargetRefAt(int32_t i) { return m_DisabledMountTargets[i]; }
    float GetTimeSinceLastCombatEvent() const { return m_TimeSinceLastCombatEvent; }
    float GetTimeSinceLastCommand() const { return m_TimeSinceLastCommand; }
    float GetTimeSinceLastLookAround() const { return m_TimeSinceLastLookAround; }
    tVec3 GetLastPathRequest() const { return m_LastPathRequest; }
    float GetLastPathRequestTime() const { return m_LastPathRequestTime; }
    tObjectRef<cEntity>& GetTransparentUnitRef() { return m_TransparentUnit; }

    int32_t GetWeaponAICount() const { return m_WeaponAIs.GetCount(); }
    cUAIWeapon* GetWeaponAI(int32_t i) const { return m_WeaponAIs[i]; }
    // The hidden "WeaponAIs" entry: a running AI's weapon AIs when written, those read from a save (taken
    // by the start that resumes it) when read.
    int32_t GetSavedWeaponAICount() const;
    cUAIWeapon* GetSavedWeaponAIAt(int32_t i) const;
    void InsertSavedWeaponAI(cUAIWeapon* weapon, int32_t index);
    void RemoveSavedWeaponAI(int32_t index);
    void SwapSavedWeaponAIs(int32_t i, int32_t j);
    int32_t GetCloseUnitsScratchCount() const { return m_CloseUnitsScratch.GetCount(); }
    int32_t GetPositionHintCount() const { return m_PositionHints.GetCount(); }
    const tVec3& GetPositionHintAt(int32_t i) const { return m_PositionHints[i]; }
    int32_t GetDirectionHintCount() const { return m_DirectionHints.GetCount(); }
    float GetDirectionHintAt(int32_t i) const { return m_DirectionHints[i]; }

    // A rated position of the recent choices.
    struct tPositionMemory
    {
        tVec3 Position;
        float Score = 0.0f;
        float Weight = 1.0f;
    };
    int32_t GetPositionMemoryCount() const { return m_PositionMemory.GetCount(); }
    const tPositionMemory& GetPositionMemoryAt(int32_t i) const { return m_PositionMemory[i]; }
    // The hidden "PositionMemory" entry: the entries in order, five floats each (position, score, weight);
    // text that does not read whole leaves the memory empty.
    cString GetSavedPositionMemoryText() const;
    void SetSavedPositionMemoryText(const cString& text);
    // The hidden "KnownUnits" entry: the enemy, friend and mount-target records as rows (KnownUnitsText.h).
    // Read, the rows wait until every entity of the file is read, then become records.
    cString GetSavedKnownUnitsText() const;
    void SetSavedKnownUnitsText(const cString& text);
    bool HasPendingKnownUnits() const { return m_KnownUnitsPending; }

    // The class id the unit AI announces with.
    static int32_t GetMessageClassId();
    // The unit AI of an entity, or null.
    static cUnitAIComponent* Of(cEntity* entity);

protected:
    // Sends one of the unit AI's messages with the unit as sender; false when this AI died meanwhile.
    bool Announce(int32_t number, cMessageParameter* parameter);
    // Makes the weapon AI of one weapon; soldiers make theirs.
    virtual cUAIWeapon* MakeWeaponAI(cEntity* unit, cWeapon* weapon) { return new cUAIWeapon(unit, weapon); }
    // The template, or a defaults object when the component has none.
    const cUnitAIBase& GetSettings() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapEnemies(int32_t i, int32_t j) { m_Enemies.Swap(i, j); }
    void SwapFriendlies(int32_t i, int32_t j) { m_Friendlies.Swap(i, j); }
    void SwapMountTargets(int32_t i, int32_t j) { m_MountTargets.Swap(i, j); }
    void SwapDisabledMountTargets(int32_t i, int32_t j) { m_DisabledMountTargets.Swap(i, j); }
    void RegisterUnitListeners();
    void RemoveUnitListeners();
    // Called once the hidden "Running" entry of a saved game is read.
    virtual void OnReadFromSavedGame() {}
    void DeleteWeaponAIs();
    void DeleteReadWeaponAIs();
    // The read weapon AIs' choices into the built ones, weapon by weapon, when both are as many.
    void TakeSavedWeaponAIs();
    // Deletes a record that this AI made; a record it did not make is only let go.
    void DeleteOwnRecord(cUnitAIRecord* record);
    // Every record let go, lists empty.
    void DeleteRecords();
    // The read rows of every unit AI of the registry made records, each naming the entity of its id.
    void TakeEveryPendingKnownUnits(const cWorldRegistry& registry);
    template <typename TUnitOf>
    void TakeKnownUnits(const TUnitOf& unitOf);
    void OnWorldObjectsRead(cRoutedMessage* message);
    void StopTakingKnownUnits();
    int32_t FindEnemyIndex(const cEntity* entity) const;
    // The parts of the enemy and friend tests that follow a passed candidate test (and, for a friend, an
    // allied relation): a classification asks each question once.
    // knownUnmounted: the entity is known to sit in nothing, so the seat tests are left out.
    bool IsValidEnemyCandidate(cEntity* entity, cFlags flags, bool knownHostile, bool knownUnmounted = false);
    bool IsLivingDamageable(cEntity* entity) const;
    // The record of an entity that passed the validity test, appended when it has none.
    int32_t FindOrAddEnemy(cEntity* entity, cFlags flags);
    // The close-units radius squared: the one taken for the refresh under way, or worked out anew.
    float CloseUnitsRadiusSquared();
    class cCandidateRadiusScope;
    cActorEntity* GetActor() const;
    int32_t GetTeam() const;
    // Relation(row, column), from the alliances taken for a refresh while one is under way.
    int32_t ScopedRelation(int32_t row, int32_t column) const;
    bool IsOwnTeamHuman() const;
    float DistanceSquaredTo(cEntity* entity) const;
    tVec3 GetUnitPosition() const;
    void RememberPosition(const tVec3& position, float score);
    // The visible enemies' weapons that could hurt this unit, with what stands in their way apart from
    // the range: gathered once for all the positions one choice rates.
    void GatherSafetyThreats();
    // The special-work component templates' distances: (optimal, work) for the target's class.
    bool GetSpecialTargetDistances(cEntity* target, float& optimal, float& work);

    tObjectRef<> m_AI;
    tObjectRef<> m_Unmounter;
    tObjectRef<> m_Role;
    tObjectRef<cEntity> m_Unit;
    float m_ProjectedDamage = 0.0f;
    tVec3 m_Anchor;
    float m_DirAnchor = 0.0f;
    tObjectRefArray<cEnemyUnit> m_Enemies{1};
    tObjectRefArray<cFriendlyUnit> m_Friendlies{1};
    tObjectRefArray<cMountTarget> m_MountTargets{1};
    float m_EnemyPower = 0.0f;
    // Where the unit stood at the last update of an enemy record; a save makes most records' Direction and
    // Distance from it.
    tVec3 m_LookingPlace;
    float m_FriendlyPower = 0.0f;
    tVec3 m_BestPos;
    float m_BestDir = kNoDirection;
    tObjectRef<cEntity> m_BestMountTarget;
    tObjectRef<cEntity> m_BestSpecialTarget;
    float m_Moral = 1.0f;
    int32_t m_MovementStyle = 0;
    tObjectRefArray<cEntity> m_DisabledMountTargets{1};
    float m_RefreshFrequencyMultiplier = 1.0f;
    float m_TimeSinceLastCombatEvent = 1000.0f;
    float m_TimeSinceLastCommand = 1000.0f;
    float m_TimeSinceLastLookAround = 1000.0f;
    tVec3 m_LastPathRequest;
    float m_LastPathRequestTime = -1000.0f;
    tObjectRef<cEntity> m_TransparentUnit;

    // While a refresh classifies or purges its friends nothing changes the sight, the weapons, the unit's
    // team or place or the world's alliances, so each is taken once for the refresh (every candidate test
    // asks them); outside one they are read anew.
    struct tCandidateScope
    {
        bool Active = false;
        float RadiusSquared = 0.0f;
        int32_t Team = 0;
        tVec3 Position;
        const cAlliance* Alliances = nullptr; // null without a world: the relation reads its defaults
    };
    tCandidateScope m_CandidateScope;
    // The close-unit refresh under way (unique among all unit AIs), whose friends the purge straight
    // after it need not test again; 0 outside.
    uint64_t m_FriendsValidatedIn = 0;
    tPtrArray<cEntity*> m_CloseUnitsScratch{1};
    // The grid's answer before it is narrowed to actors; kept between searches like the entity list.
    tPtrArray<cObject*> m_CellsScratch{1};
    tPtrArray<cUAIWeapon*> m_WeaponAIs{1};
    // Weapon AIs read from a save, owned; the list the "WeaponAIs" entry shows once a read has begun.
    tPtrArray<cUAIWeapon*> m_ReadWeaponAIs{1};
    bool m_WeaponAIsReadView = false;
    // Counts the weapon AIs' deletions, so that a walk over them notices a handler's rebuild.
    uint32_t m_WeaponGeneration = 0;
    tArray<tVec3> m_PositionHints{1};
    tArray<tPositionMemory> m_PositionMemory{1};
    // Rows read from a save, not yet made records (see SetSavedKnownUnitsText).
    tKnownUnits m_PendingKnownUnits;
    bool m_KnownUnitsPending = false;
    tArray<float> m_DirectionHints{1};
    struct tSafetyThreat
    {
        float Damage = 0.0f;
        tVec3 From;
        float MinRange = 0.0f;
        float MaxRange = 0.0f;
        bool Engages = false;
        bool EngagesWithLineOfFire = false;
    };
    tArray<tSafetyThreat> m_SafetyThreats{1};
    bool m_SafetyThreatsGathered = false;
    tObjectRef<cSquad> m_Squad;
    bool m_Running = false;
    bool m_SavedRunning = true;
    cFlags m_StateFlags;
};

// The soldier's unit AI (reflected as "cSoldierAI").
class cSoldierAI : public cUnitAIComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cSoldierAI)

    // Mounting and mount positions (SoldierUnitAI.cpp).
    // Also listens once for the world's message 1.
    cSoldierAI();
    ~cSoldierAI() override;
    // Read from a saved game, the soldier keeps the mount position scores he was saved with: the level's
    // start does not make them anew.
    void OnReadFromSavedGame() override;
    // Listens to the soldier's "Mount" and "Unmount"; a soldier's template runs at 2.5, 0.7 and 5.0.
    void SetUnit(cEntity* unit) override;
    // A mounted soldier keeps no timers of its own.
    void RegisterTimers() override;
    void Refresh(float dt, int32_t ignored) override;
    using cUnitAIComponent::Refresh;
    virtual void OnMounted(cRoutedMessage* message);
    virtual void OnUnmounted(cRoutedMessage* message);
    virtual void OnWorldMessage1(cRoutedMessage* message);
    // One score of 0 per mount position of the soldier's mount.
    virtual void RebuildMountPosScores();
    virtual float RateMountPosition(cMountPoint* mountPoint, int32_t index);
    // In a building: the best position when it beats the one held.
    virtual void ChooseBestMountPosition();
    // Moves to BestMountPosIndex, swapping with whoever holds it; true when it moved. Asked by the
    // actions' bit 12.
    virtual bool TrySwitchMountPosition();
    // The unit AI's actions, and the switch of places when bit 12 is asked.
    cFlags ExecuteActions(cFlags request, cFlags done) override;
    using cUnitAIComponent::ExecuteActions;
    virtual void SetBestMountPosIndex(int32_t v) { m_BestMountPosIndex = v; }
    virtual void InsertMountPosScore(cFloato* score, int32_t index);
    virtual void RemoveMountPosScore(int32_t index);

    int32_t GetBestMountPosIndex() const { return m_BestMountPosIndex; }
    int32_t GetMountPosScoreCount() const { return m_MountPosScores.Elements.GetCount(); }
    cFloato* GetMountPosScoreAt(int32_t i) const { return m_MountPosScores.Elements[i]; }
    cEntity* GetSoldier() const { return m_Soldier.Get(); }

protected:
    cUAIWeapon* MakeWeaponAI(cEntity* unit, cWeapon* weapon) override { return new cSoldierUAIWeapon(unit, weapon); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapMountPosScores(int32_t i, int32_t j) { m_MountPosScores.Elements.Swap(i, j); }

    int32_t m_BestMountPosIndex = -1;
    tOwnedPtrList<cFloato> m_MountPosScores;
    tObjectRef<cEntity> m_Soldier;
};
