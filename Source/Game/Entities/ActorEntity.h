// The acting entity (cActorEntity) and its template: what takes orders, fights, sees through the fog of war
// and can be selected; buildings and units derive from it. Also the mount modifier (how a unit's abilities
// change while mounted) and the detection state every actor embeds (how the fog of war and the actor
// exchange whether it is seen). The five behaviours are ints with the texts of their enumerations (below); the actor
// caches the components others ask for constantly, looked up by class on first use. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"

class cActorEntity;
class cCommandExecutor;
class cUnitCommandExecutor;
class cCommandExecutorBase;
class cWeaponManager;
class cMountPoint;
class cMountPointBase;
class cUnitController;
class cMineDetector;
class cMineDetectorBase;
class cDRVehicle;
class cDRVehicleBase;
class cHealController;
class cHealControllerBase;
class cRepairController;
class cRepairControllerBase;
class cTurretController;
class cTurretControllerBase;
class cHauledController;
class cHaulerController;
class cActorSight;
class cHPBar3d;
class cUnitStateIcons;
class cRoutedMessage;
class tQMessageBase;

// The enumerations of the five behaviours, shared by actors, templates and squad parameters.
cAttribute* NewFiringBehaviorEnum();
cAttribute* NewMovementBehaviorEnum();
cAttribute* NewSyncTargetsBehaviorEnum();
cAttribute* NewDestroyEmptyBehaviorEnum();
cAttribute* NewUnmountBehaviorEnum();

class cActorEntityBase : public cDamageableEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cActorEntityBase)

    // Field order, not the order of the files.
    virtual void SetPriority(int32_t v) { m_Priority = v; }
    virtual void SetFOWRangeRadius(float v) { m_FOWRangeRadius = v; }
    virtual void SetFOWRangeHeightModifier(float v) { m_FOWRangeHeightModifier = v; }
    virtual void SetFiringBehavior(int32_t v) { m_FiringBehavior = v; }
    virtual void SetMovementBehavior(int32_t v) { m_MovementBehavior = v; }
    virtual void SetSyncTargetsBehavior(int32_t v) { m_SyncTargetsBehavior = v; }
    virtual void SetDestroyEmptyBehavior(int32_t v) { m_DestroyEmptyBehavior = v; }
    virtual void SetUnmountBehavior(int32_t v) { m_UnmountBehavior = v; }
    virtual void SetShowHPBar(bool v) { m_ShowHPBar = v; }
    virtual void SetHPBarSizeFactor(tVec2 v) { m_HPBarSizeFactor = v; }
    virtual void SetHPBarZOffsetFactor(float v) { m_HPBarZOffsetFactor = v; }
    virtual void SetCanAttackWhileTurning(bool v) { m_CanAttackWhileTurning = v; }
    virtual void SetStaticBehavior(bool v) { m_StaticBehavior = v; }
    virtual void SetDetectionDuration(int32_t v) { m_DetectionDuration = v; }

    int32_t GetPriority() const { return m_Priority; }
    float GetFOWRangeRadius() const { return m_FOWRangeRadius; }
    float GetFOWRangeHeightModifier() const { return m_FOWRangeHeightModifier; }
    int32_t GetFiringBehavior() const { return m_FiringBehavior; }
    int32_t GetMovementBehavior() const { return m_MovementBehavior; }
    int32_t GetSyncTargetsBehavior() const { return m_SyncTargetsBehavior; }
    int32_t GetDestroyEmptyBehavior() const { return m_DestroyEmptyBehavior; }
    int32_t GetUnmountBehavior() const { return m_UnmountBehavior; }
    bool GetShowHPBar() const { return m_ShowHPBar; }
    tVec2 GetHPBarSizeFactor() const { return m_HPBarSizeFactor; }
    float GetHPBarZOffsetFactor() const { return m_HPBarZOffsetFactor; }
    bool GetCanAttackWhileTurning() const { return m_CanAttackWhileTurning; }
    bool GetStaticBehavior() const { return m_StaticBehavior; }
    int32_t GetDetectionDuration() const { return m_DetectionDuration; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Priority = 1;
    float m_FOWRangeRadius = 25.0f;
    float m_FOWRangeHeightModifier = 0.75f;
    int32_t m_FiringBehavior = 2;
    int32_t m_MovementBehavior = 0;
    int32_t m_SyncTargetsBehavior = 2;
    int32_t m_DestroyEmptyBehavior = 3;
    int32_t m_UnmountBehavior = 2;
    bool m_ShowHPBar = true;
    tVec2 m_HPBarSizeFactor{1.0f, 1.0f};
    float m_HPBarZOffsetFactor = 1.0f;
    bool m_CanAttackWhileTurning = true;
    bool m_StaticBehavior = false;
    int32_t m_DetectionDuration = 100;
};

// Six multipliers (1.0 leaves a value) and a text: what a mounted unit's abilities become.
class cMountModifier : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMountModifier)

    cMountModifier() = default;
    cMountModifier(const cMountModifier&) = default;
    cMountModifier& operator=(const cMountModifier&) = default;

    virtual void SetMaxSpeed(float v) { m_MaxSpeed = v; }
    virtual void SetFOWRangeRadius(float v) { m_FOWRangeRadius = v; }
    virtual void SetAccuracy1(float v) { m_Accuracy1 = v; }
    virtual void SetFiringRate1(float v) { m_FiringRate1 = v; }
    virtual void SetAccuracy2(float v) { m_Accuracy2 = v; }
    virtual void SetFiringRate2(float v) { m_FiringRate2 = v; }
    virtual void SetSpecUnitText(cString v) { m_SpecUnitText = v; }

    float GetMaxSpeed() const { return m_MaxSpeed; }
    float GetFOWRangeRadius() const { return m_FOWRangeRadius; }
    float GetAccuracy1() const { return m_Accuracy1; }
    float GetFiringRate1() const { return m_FiringRate1; }
    float GetAccuracy2() const { return m_Accuracy2; }
    float GetFiringRate2() const { return m_FiringRate2; }
    cString GetSpecUnitText() const { return m_SpecUnitText; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_MaxSpeed = 1.0f;
    float m_FOWRangeRadius = 1.0f;
    float m_Accuracy1 = 1.0f;
    float m_FiringRate1 = 1.0f;
    float m_Accuracy2 = 1.0f;
    float m_FiringRate2 = 1.0f;
    cString m_SpecUnitText;
};

// Whether an actor is seen, can see and how conspicuous it is; the fog of war and the actor share it.
class cDetectionState : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cDetectionState)

    cDetectionState() = default;
    cDetectionState(const cDetectionState&) = delete;
    cDetectionState& operator=(const cDetectionState&) = delete;

    virtual void SetMessageType(int32_t v) { m_MessageType = v; }
    // A change marks the sight dirty and gives the owner its new detection factor.
    virtual void SetHiddenModifier(float v);
    virtual void SetFireModifier(float v);
    virtual void SetFireModifierCounter(int32_t v) { m_FireModifierCounter = v; }
    virtual void SetSpotState(int32_t v) { m_SpotState = v; }
    virtual void SetLastSpotState(int32_t v) { m_LastSpotState = v; }
    // Above 0: seen; the owner passes it to its occupants and takes the new detection factor.
    virtual void SetVisible(int32_t v);
    virtual void SetInvalidSightPos(bool v) { m_InvalidSightPos = v; }
    virtual void SetCanLook(bool v);
    virtual void SetPrevCanLook(bool v) { m_PrevCanLook = v; }
    virtual void SetAlreadySeen(bool v) { m_AlreadySeen = v; }

    int32_t GetMessageType() const { return m_MessageType; }
    float GetHiddenModifier() const { return m_HiddenModifier; }
    float GetFireModifier() const { return m_FireModifier; }
    int32_t GetFireModifierCounter() const { return m_FireModifierCounter; }
    int32_t GetSpotState() const { return m_SpotState; }
    int32_t GetLastSpotState() const { return m_LastSpotState; }
    int32_t GetVisible() const { return m_Visible; }
    bool GetInvalidSightPos() const { return m_InvalidSightPos; }
    bool GetCanLook() const { return m_CanLook; }
    bool GetPrevCanLook() const { return m_PrevCanLook; }
    bool GetAlreadySeen() const { return m_AlreadySeen; }

    cActorEntity* GetOwner() const { return m_Owner; }
    void SetOwner(cActorEntity* owner) { m_Owner = owner; }

    // Queues the owner for a sight recomputation once until the flag is cleared.
    void MarkSightDirty();
    void ClearSightDirty() { m_InvalidSightPos = false; }
    bool IsSightDirty() const { return m_InvalidSightPos; }
    // True when the fire modifier lapses now.
    bool CountDownFireModifier();
    int32_t AdvanceSpotState();
    // FireModifier squared while seen, (hidden modifier times FireModifier) squared while not.
    float GetDetectionFactor() const;
    // A saved game keeps the state whole; taken back as it was, nobody hears of it.
    void SaveInto(struct tSavedSightActor& saved) const;
    void RestoreFrom(const struct tSavedSightActor& saved);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SendDetectionFactor();

    int32_t m_MessageType = 0;
    float m_HiddenModifier = 1.0f;
    float m_FireModifier = 1.0f;
    int32_t m_FireModifierCounter = 0;
    int32_t m_SpotState = 0;
    int32_t m_LastSpotState = 0;
    int32_t m_Visible = 1;
    bool m_InvalidSightPos = false;
    bool m_CanLook = true;
    bool m_PrevCanLook = true;
    bool m_AlreadySeen = false;
    tObjectRef<> m_Reference;
    cActorEntity* m_Owner = nullptr;
};

// The actors whose sight is to be recomputed, in the order they asked; the fog of war drains it.
tArray<cActorEntity*>& GetSightRecomputeQueue();

// The twenty components an actor caches, in the order Start fills them.
enum eActorComponent : int32_t
{
    kActorUnitAI = 0,
    kActorCommandExecutor,
    kActorUnitCommandExecutor,
    kActorCommandExecutorBase,
    kActorWeaponManager,
    kActorMountPoint,
    kActorMountPointBase,
    kActorUnitController,
    kActorMineDetector,
    kActorMineDetectorBase,
    kActorVehicleDamageReceiver,
    kActorVehicleDamageReceiverBase,
    kActorHealController,
    kActorHealControllerBase,
    kActorRepairController,
    kActorRepairControllerBase,
    kActorTurretController,
    kActorTurretControllerBase,
    kActorHauledController,
    kActorHaulerController,
    kActorComponentCount,
};

class cActorEntity : public cDamageableEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cActorEntity)

    cActorEntity();
    ~cActorEntity() override;
    cActorEntity(const cActorEntity&) = delete;
    cActorEntity& operator=(const cActorEntity&) = delete;

    // A change of the component list empties the cache, so it never points at a removed component.
    void InsertComponent(cComponent* component, int32_t position) override;
    void RemoveComponentAt(int32_t position) override;

    // Fills the cache, starts, sizes the bar, registers its sight; the cache is final afterwards.
    void NotifyComponents() override;
    // Takes the template's firing and movement behaviour.
    void SetEntityBaseName(cString name) override;
    void SetEntityBase(cEntityBase* entityBase) override;
    void SetActive(bool active) override;
    void SetVisible(bool visible) override;
    void SetPosition(const tVec3& p) override;
    void SetTransform(const tMatrix4& world) override;
    void SetTransform(const tVec3& position, const tQuat& rotation) override;
    void Activate() override;
    void OnGameStarted() override;
    void SetNationality(cString name) override;
    // Stops or resets its orders, moves between the selector groups, then announces the change.
    void SetTeam(int32_t team) override;
    void SetInvisible(bool invisible) override;
    void DrawDebugText() override;
    void SetTintColor(int32_t index, uint32_t colour) override;
    void OnBecameNeutral() override {}
    // Also lets every headquarters whose circle holds the actor look at its holders again.
    void OnDeath(cMessageParameter* parameter) override;

    // The actor's own operations, in slot order.
    virtual void SetFOWAppliedPosition(tVec2 v) { m_FOWAppliedPosition = v; }
    virtual void SetFOWAppliedRadius(float v) { m_FOWAppliedRadius = v; }
    virtual void SetFOWAppliedTeam(int32_t v) { m_FOWAppliedTeam = v; }
    virtual void SetFOWRangeRadius(float v);
    // Also derives the inner radius: what the fog of war reveals fully.
    virtual void SetSightRadius(float v);
    virtual void SetFOWRangeInnerRadius(float v) { m_FOWRangeInnerRadius = v; }
    virtual void SetFOWRangeModifier(float v) { m_FOWRangeModifier = v; }
    virtual void SetActDetectionModifier(float v) { m_ActDetectionModifier = v; }
    virtual void SetLockBehaviors(bool v);
    virtual void SetFiringBehavior(int32_t v) { m_FiringBehavior = v; }
    virtual void SetMovementBehavior(int32_t v) { m_MovementBehavior = v; }
    virtual void SetSyncTargetsBehavior(int32_t v) { m_SyncTargetsBehavior = v; }
    virtual void SetDestroyEmptyBehavior(int32_t v) { m_DestroyEmptyBehavior = v; }
    virtual void SetUnmountBehavior(int32_t v) { m_UnmountBehavior = v; }
    // The embedded record stays; nothing replaces it.
    virtual void SetDetectionState(cDetectionState*) {}
    virtual void SetMinTurnAngle(float v) { m_MinTurnAngle = v; }
    virtual void SetMaxTurnAngle(float v) { m_MaxTurnAngle = v; }
    virtual void SetSelectionGroup(int32_t v) { m_SelectionGroup = v; }
    // Gives the unit AI the squad of that name.
    virtual void SetSquadName(cString v);
    virtual void SetAITarget(bool v) { m_AITarget = v; }
    virtual void SetAIMountTarget(bool v) { m_AIMountTarget = v; }
    // Once disabled the actor leaves the selection and the selection groups.
    virtual void SetControlDisabled(bool v);
    virtual void SetHpBarZOffset(float v);
    virtual void SetSightHeight(float v) { m_SightHeight = v; }
    // -1 appends a copy of the reference.
    virtual void InsertReference(const tObjectRef<>& reference, int32_t index);
    virtual void RemoveReferenceAt(int32_t index);
    virtual void SetStatic(bool v) { m_Static = v; }
    // A looker while it has a side, can look, is active, alive and not Invisible.
    virtual void UpdateSightRegistration();
    virtual void OnSelected(cRoutedMessage& message);
    virtual void OnDeselected(cRoutedMessage& message);
    // Hands the order to the command executor, which owns it from then on; an actor without one deletes it.
    virtual void ReceiveCommand(tQMessageBase* command, bool queue);
    virtual bool IsPointInTurnRange(const tVec3& point);
    virtual bool IsEntityInTurnRange(cQVEntity* entity);
    // World headings between MinTurnAngle and MaxTurnAngle, wrapping round.
    virtual bool IsAngleInTurnRange(float angle);
    virtual bool CanMove() { return false; }
    virtual bool CanTurn() { return false; }
    virtual bool CanAttack() { return false; }
    virtual void PropagateVisibilityToMounted();
    // The sight, weapon, heal or repair and sapper circles; none wider than 200.
    virtual void ShowRanges();
    // The actor's own weapon posted "Shoot".
    virtual void OnWeaponFired(cRoutedMessage& message);

    tVec2 GetFOWAppliedPosition() const { return m_FOWAppliedPosition; }
    float GetFOWAppliedRadius() const { return m_FOWAppliedRadius; }
    int32_t GetFOWAppliedTeam() const { return m_FOWAppliedTeam; }
    float GetFOWRangeRadius() const { return m_FOWRangeRadius; }
    float GetSightRadius() const { return m_SightRadius; }
    float GetFOWRangeInnerRadius() const { return m_FOWRangeInnerRadius; }
    float GetFOWRangeModifier() const { return m_FOWRangeModifier; }
    float GetActDetectionModifier() const { return m_ActDetectionModifier; }
    bool GetLockBehaviors() const { return m_LockBehaviors; }
    int32_t GetFiringBehavior() const { return m_FiringBehavior; }
    int32_t GetMovementBehavior() const { return m_MovementBehavior; }
    int32_t GetSyncTargetsBehavior() const { return m_SyncTargetsBehavior; }
    int32_t GetDestroyEmptyBehavior() const { return m_DestroyEmptyBehavior; }
    int32_t GetUnmountBehavior() const { return m_UnmountBehavior; }
    cDetectionState* GetDetectionState() { return &m_DetectionState; }
    // The record through which the fog of war and the sight server see this actor.
    cActorSight& GetSight() { return *m_Sight; }
    // The dirty sight made good: the record takes the actor's range, the sight server hears of it.
    void RefreshSight();
    // The sight server's verdict reaches the detection state, then "Visibility Change" goes out.
    void TakeSightVisibility();
    float GetMinTurnAngle() const { return m_MinTurnAngle; }
    float GetMaxTurnAngle() const { return m_MaxTurnAngle; }
    int32_t GetSelectionGroup() const { return m_SelectionGroup; }
    cString GetSquadName() const { return m_SquadName; }
    bool GetAITarget() const { return m_AITarget; }
    bool GetAIMountTarget() const { return m_AIMountTarget; }
    bool GetControlDisabled() const { return m_ControlDisabled; }
    float GetHpBarZOffset() const { return m_HpBarZOffset; }
    float GetSightHeight() const { return m_SightHeight; }
    bool IsStatic() const { return m_Static; }
    bool IsSelectedFlag() const { return m_Selected; }
    int32_t GetReferenceCount() const { return m_References.GetCount(); }
    cReferencedObject* GetReferenceAt(int32_t index) const;
    cHPBar3d* GetHPBar() const { return m_HPBar; }
    // The bar's height as the interface sizes it; 0 without a bar.
    float GetHPBarSize() const { return m_HPBar != nullptr ? m_HPBarHeight : 0.0f; }
    cUnitStateIcons* GetStateIcons() const { return m_StateIcons; }

    // The behaviour in force: the executor's state, the squad's task plan, the squad's parameters, then the
    // actor's own; a human side never destroys empty vehicles.
    int32_t GetEffectiveFiringBehavior();
    int32_t GetEffectiveMovementBehavior();
    int32_t GetEffectiveSyncTargetsBehavior();
    int32_t GetEffectiveDestroyEmptyBehavior();
    int32_t GetEffectiveUnmountBehavior();
    bool IsSelected() const;
    void DeselectActor();
    // Whether the bar and the state icons are shown.
    void UpdateOverlayVisibility(bool requested);
    bool GetOverlaysShown() const { return m_OverlaysShown; }

    // The component cache: the cached object, looked up first while the cache is not final (the heal and
    // repair templates are looked up whenever their slot is empty). Null when the entity has none or the
    // class is not registered.
    cObject* GetCachedComponent(eActorComponent slot);
    // The slot as it stands, without looking anything up: null until a lookup found the component.
    cObject* GetLookedUpComponent(eActorComponent slot) const
    {
        return slot >= 0 && slot < kActorComponentCount ? m_Cache[slot] : nullptr;
    }
    // The registered class name of a slot.
    static const char* GetCachedComponentClassName(eActorComponent slot);
    cUnitAI* GetUnitAI();
    // Typed getters of the other libraries' components; T is complete where they are called.
    template <typename T = cCommandExecutor>
    T* GetCommandExecutor() { return ComponentAs<T>(kActorCommandExecutor); }
    template <typename T = cUnitCommandExecutor>
    T* GetUnitCommandExecutor() { return ComponentAs<T>(kActorUnitCommandExecutor); }
    template <typename T = cCommandExecutorBase>
    T* GetCommandExecutorBase() { return ComponentBaseAs<T>(kActorCommandExecutorBase); }
    template <typename T = cWeaponManager>
    T* GetWeaponManager() { return ComponentAs<T>(kActorWeaponManager); }
    template <typename T = cMountPoint>
    T* GetMountPoint() { return ComponentAs<T>(kActorMountPoint); }
    template <typename T = cMountPointBase>
    T* GetMountPointBase() { return ComponentBaseAs<T>(kActorMountPointBase); }
    template <typename T = cUnitController>
    T* GetUnitController() { return ComponentAs<T>(kActorUnitController); }
    template <typename T = cMineDetector>
    T* GetMineDetector() { return ComponentAs<T>(kActorMineDetector); }
    template <typename T = cMineDetectorBase>
    T* GetMineDetectorBase() { return ComponentBaseAs<T>(kActorMineDetectorBase); }
    template <typename T = cDRVehicle>
    T* GetVehicleDamageReceiver() { return ComponentAs<T>(kActorVehicleDamageReceiver); }
    template <typename T = cDRVehicleBase>
    T* GetVehicleDamageReceiverBase() { return ComponentBaseAs<T>(kActorVehicleDamageReceiverBase); }
    template <typename T = cHealController>
    T* GetHealController() { return ComponentAs<T>(kActorHealController); }
    template <typename T = cHealControllerBase>
    T* GetHealControllerBase() { return ComponentBaseAs<T>(kActorHealControllerBase); }
    template <typename T = cRepairController>
    T* GetRepairController() { return ComponentAs<T>(kActorRepairController); }
    template <typename T = cRepairControllerBase>
    T* GetRepairControllerBase() { return ComponentBaseAs<T>(kActorRepairControllerBase); }
    template <typename T = cTurretController>
    T* GetTurretController() { return ComponentAs<T>(kActorTurretController); }
    template <typename T = cTurretControllerBase>
    T* GetTurretControllerBase() { return ComponentBaseAs<T>(kActorTurretControllerBase); }
    template <typename T = cHauledController>
    T* GetHauledController() { return ComponentAs<T>(kActorHauledController); }
    template <typename T = cHaulerController>
    T* GetHaulerController() { return ComponentAs<T>(kActorHaulerController); }

private:
    void ReevaluateHeadquartersAround();
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnSelectedMessage(cRoutedMessage* message) { OnSelected(*message); }
    void OnDeselectedMessage(cRoutedMessage* message) { OnDeselected(*message); }
    void OnWeaponFiredMessage(cRoutedMessage* message) { OnWeaponFired(*message); }
    // Files hold the value in force: read back as it is, not scaled again.
    void StoreActDetectionModifier(float v) { m_ActDetectionModifier = v; }
    template <typename TPick>
    int32_t ResolveBehavior(int32_t own, int32_t unset, const TPick& pick);
    void LeaveSelectionGroups();
    void PlaceOverlays(const tVec3& position);
    void SetUpOverlays(const cActorEntityBase& base);
    void DrawMoveMarkers();
    template <typename T>
    T* ComponentAs(eActorComponent slot)
    {
        return KindOrDynamicCast<T>(GetCachedComponent(slot));
    }
    template <typename T>
    T* ComponentBaseAs(eActorComponent slot)
    {
        return KindOrDynamicCast<T>(GetCachedComponent(slot));
    }

    tVec2 m_FOWAppliedPosition{-1.0f, -1.0f};
    float m_FOWAppliedRadius = -1.0f;
    int32_t m_FOWAppliedTeam = -1;
    float m_FOWRangeRadius = 25.0f;
    float m_SightRadius = 25.0f;
    float m_FOWRangeInnerRadius = 25.0f;
    float m_FOWRangeModifier = 1.0f;
    float m_ActDetectionModifier = 1.0f;
    bool m_LockBehaviors = false;
    int32_t m_FiringBehavior = 0;
    int32_t m_MovementBehavior = 0;
    int32_t m_SyncTargetsBehavior = 2;
    int32_t m_DestroyEmptyBehavior = 3;
    int32_t m_UnmountBehavior = 1;
    cDetectionState m_DetectionState;
    float m_MinTurnAngle = -3.4906585f;
    float m_MaxTurnAngle = 3.4906585f;
    int32_t m_SelectionGroup = -1;
    cString m_SquadName;
    bool m_AITarget = true;
    bool m_AIMountTarget = true;
    bool m_ControlDisabled = false;
    float m_HpBarZOffset = 0.0f;
    float m_SightHeight = 4.5f;
    std::unique_ptr<cActorSight> m_Sight;
    tArray<tObjectRef<>*> m_References{1};
    bool m_Static = false;
    cHPBar3d* m_HPBar = nullptr;
    float m_HPBarHeight = 0.0f;
    cUnitStateIcons* m_StateIcons = nullptr;
    cObject* m_Cache[kActorComponentCount] = {};
    // GetUnitAI's last cross-cast and what it was made from.
    const cObject* m_UnitAICastFrom = nullptr;
    const cClassDescriptor* m_UnitAICastClass = nullptr;
    cUnitAI* m_UnitAICast = nullptr;
    tArray<tObjectRef<>*> m_MoveMarkers{1};
    bool m_Selected = false;
    bool m_OverlaysShown = false;
};
