// The infantry unit (cSoldier) and its template: a unit that moves and animates through its human controller
// and can sit in a vehicle, a building or another actor. The template carries the skin, the melee damage, the
// mount modifier the soldier brings into a vehicle and the hero settings; the soldier keeps its seat, its
// mount behaviour, its healer and the shot it is about to fire. A soldier of template category 90 is a hero.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/Entities/Unit.h"

class cTNode;
class cMountPoint;

// Messages of the class cSoldier (the soldier as sender and parameter).
inline constexpr int32_t kSoldierMsgDeadNode = 2;

// Shooting handshake states.
enum eShootRequestState : int32_t
{
    kShootNone = 0,
    kShootRequested = 1,
    kShootReadyToAim = 2,
    kShootAiming = 3,
};

class cSoldierBase : public cUnitBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSoldierBase)

    // The melee damage is the weapons' damage value (10.0 at level 1), made by class name once registered.
    cSoldierBase();
    ~cSoldierBase() override;
    cSoldierBase(const cSoldierBase&) = delete;
    cSoldierBase& operator=(const cSoldierBase&) = delete;

    virtual void SetTextureName(cString v) { m_TextureName = v; }
    // A member no property exposes and nothing reads.
    virtual void SetUnexposedValue(int32_t v) { m_UnexposedValue = v; }
    // Part of the template: nothing replaces it.
    virtual void SetMeleeDamage(cObject*) {}
    // Deletes the old modifier when another is set.
    virtual void SetMountModifier(cMountModifier* modifier);
    virtual void SetHeroWoundWarning(bool v) { m_HeroWoundWarning = v; }
    virtual void SetHeroMiniMapIcon(cString v) { m_HeroMiniMapIcon = v; }
    virtual void SetHero3DIcon(cString v) { m_Hero3DIcon = v; }
    virtual void SetHeroEffect(cString v) { m_HeroEffect = v; }
    virtual void SetHero3DIconSpeed(float v) { m_Hero3DIconSpeed = v; }

    cString GetTextureName() const { return m_TextureName; }
    int32_t GetUnexposedValue() const { return m_UnexposedValue; }
    cObject* GetMeleeDamage() const { return m_MeleeDamage; }
    cMountModifier* GetMountModifier() const { return m_MountModifier; }
    bool GetHeroWoundWarning() const { return m_HeroWoundWarning; }
    cString GetHeroMiniMapIcon() const { return m_HeroMiniMapIcon; }
    cString GetHero3DIcon() const { return m_Hero3DIcon; }
    cString GetHeroEffect() const { return m_HeroEffect; }
    float GetHero3DIconSpeed() const { return m_Hero3DIconSpeed; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_TextureName;
    int32_t m_UnexposedValue = 0;
    cObject* m_MeleeDamage = nullptr;
    cMountModifier* m_MountModifier;
    bool m_HeroWoundWarning = true;
    cString m_HeroMiniMapIcon;
    cString m_Hero3DIcon;
    cString m_HeroEffect;
    float m_Hero3DIconSpeed = 3.0f;
};

class cSoldier : public cUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cSoldier)

    cSoldier() = default;
    // Leaves "Hero", drops its listeners, the seat node and its references.
    ~cSoldier() override;
    cSoldier(const cSoldier&) = delete;
    cSoldier& operator=(const cSoldier&) = delete;

    // Start: a hero joins "Hero"; the seat messages and the weapons' stop are followed; the hero icon shown.
    void NotifyComponents() override;
    void Activate() override;
    // A seated soldier is shown as his mount allows.
    void SetVisible(bool visible) override;
    // The seated soldier's mount changes side with him.
    void SetTeam(int32_t team) override;
    // The soldier's model faces the other way: the heading turns by half a turn.
    void UpdateHeading() override;
    using cUnit::TurnToDirection;
    void TurnToDirection(float angle) override;
    // Also off the movement manager for good, and transparent for the pointer.
    void OnDeath(cMessageParameter* parameter) override;
    int32_t GetTargetPointCount() override { return 2; }
    tVec3 GetTargetPoint(int32_t index) override;
    bool CanMove() override;
    // Always true.
    bool CanTurn() override { return true; }
    bool CanAttack() override;
    void OnWeaponFired(cRoutedMessage& message) override;
    // The handshake starts again when a path is ready or the soldier faces a new way.
    void OnPathReady() override;
    void OnFaceTowards() override;
    void CancelShot(int32_t) override;
    // The shooting handshake: the soldier fires once he stands in a firing pose facing the target.
    void RequestShot(const tObjectRef<>& weapon) override;
    // The human controller's fire point, else the unit's.
    void GetFirePoint(tVec3& out) override;
    float GetBoundingRadius() override { return 1.0f; }

    // The soldier's own operations, in slot order: the twelve setters.
    virtual void SetMount(const tObjectRef<>& mount) { m_Mount = mount.Get(); }
    virtual void SetMountRot(tQuat v) { m_MountRot = v; }
    virtual void SetWeapon(const tObjectRef<>& weapon) { m_Weapon = weapon.Get(); }
    virtual void SetMountPosIndex(int32_t v) { m_MountPosIndex = v; }
    virtual void SetShootRequestState(int32_t v) { m_ShootRequestState = v; }
    virtual void SetSavedFiringBehavior(int32_t v) { m_SavedFiringBehavior = v; }
    virtual void SetSavedMovementBehavior(int32_t v) { m_SavedMovementBehavior = v; }
    virtual void SetMountedStateWritten(bool v) { m_MountedStateWritten = v; }
    virtual void SetMountBehavior(int32_t v) { m_MountBehavior = v; }
    virtual void SetShotRequestCounter(int32_t v) { m_ShotRequestCounter = v; }
    virtual void SetMountTargetPreference(int32_t v) { m_MountTargetPreference = v; }
    virtual void SetTextureName(cString v) { m_TextureName = v; }
    // Then the medic that heals the soldier (empty when none), and the handshake with the human controller.
    virtual void SetHealer(const tObjectRef<>& healer) { m_Healer = healer.Get(); }
    // Posts the unit's fire message with the weapon of the request.
    virtual void FireWeapon();
    virtual void StopAnimation();
    // The human controller's animator reached new nodes: an aim node fires a pending shot, the dead
    // node posts kSoldierMsgDeadNode.
    virtual void OnAnimationEvent(int32_t current, int32_t next);
    // Each update of the human controller: the request advances towards aiming.
    virtual void UpdateShotRequest();

    // A unit controller with Mounted set (any actor may ask).
    bool IsMounted();
    bool IsMountedInVehicle();
    // The mount's mount point, or null.
    cMountPoint* GetMountPointOfMount() const;
    bool IsHero() const;
    // The first mount behaviour set: the executor's state, the squad's parameters, the squad's settings, the own.
    int32_t GetEffectiveMountBehavior();
    // Seated in one of the mount's driver seats, or in one of its crew seats after them.
    bool IsDriver();
    bool IsCrewMember();
    // The hero icon goes onto the mount (toMount) or the soldier while seated, else onto the soldier.
    void UpdateHeroIcon(bool toMount);
    // A seated soldier takes his seat node's place with MountRot.
    void FollowSeatNode();
    void SetSeatNode(cTNode* node);

    tObjectRef<>& GetMount() { return m_Mount; }
    tQuat GetMountRot() const { return m_MountRot; }
    tObjectRef<>& GetWeapon() { return m_Weapon; }
    int32_t GetMountPosIndex() const { return m_MountPosIndex; }
    int32_t GetShootRequestState() const { return m_ShootRequestState; }
    int32_t GetMountBehavior() const { return m_MountBehavior; }
    int32_t GetMountTargetPreference() const { return m_MountTargetPreference; }
    int32_t GetSavedFiringBehavior() const { return m_SavedFiringBehavior; }
    int32_t GetSavedMovementBehavior() const { return m_SavedMovementBehavior; }
    bool GetMountedStateWritten() const { return m_MountedStateWritten; }
    cString GetTextureName() const { return m_TextureName; }
    int32_t GetShotRequestCounter() const { return m_ShotRequestCounter; }
    // The hidden "ShotRequestCounter" read from a file: a negative count is refused (reported) and reads 0.
    void SetReadShotRequestCounter(int32_t count);
    cReferencedObject* GetHealer() const { return m_Healer.Get(); }
    cTNode* GetSeatNode() const { return m_SeatNode.Get(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SetMountValue(cReferencedObject* mount) { m_Mount = mount; }
    void SetWeaponValue(cReferencedObject* weapon) { m_Weapon = weapon; }
    void OnMounted(cRoutedMessage* message);
    void OnUnmounted(cRoutedMessage* message);
    void OnWeaponStopped(cRoutedMessage* message);
    void LeaveMovementManager();

    tObjectRef<> m_Mount;
    tQuat m_MountRot{0.0f, 0.0f, 0.0f, 1.0f};
    tObjectRef<> m_Weapon;
    int32_t m_MountPosIndex = -1;
    int32_t m_ShootRequestState = kShootNone;
    int32_t m_MountBehavior = 1;
    int32_t m_MountTargetPreference = 1;
    int32_t m_SavedFiringBehavior = 2;
    int32_t m_SavedMovementBehavior = 0;
    bool m_MountedStateWritten = true;
    cString m_TextureName;
    int32_t m_ShotRequestCounter = 0;
    tObjectRef<> m_Healer;
    tRefPtr<cTNode> m_SeatNode;
    bool m_InHeroGroup = false;
};
