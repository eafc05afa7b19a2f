// Weapons: the template (cWeaponBase, edited in the entity templates) and the run-time weapon (cWeapon),
// which aims at an entity or a point and fires shots made from the template's shot template. A weapon
// announces with the class id of cWeapon: 0 "Shoot" (sender its entity), 1 "Under Fire" (sender the
// entity fired at), 2 its target changed. It fires on the unit's fire message (type the class id of
// cUnit, number 0, parameter the weapon). Weapons never reach the command executors directly.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"

class cECSimpleBase;
class cRoutedMessage;
class cTurretController;
class cEffectCtrl;
class cEffectCtrlBase;
class cShot;
class cShotBase;
class cWeaponManager;

enum eWeaponType : int32_t
{
    kWeaponPrimary = 0,
    kWeaponSecondary = 1,
    kWeaponOther = 2,
    kWeaponTypeUnset = 3,
};

// The angle that stands for the current one in the arc tests (valid angles lie within -pi..pi).
inline constexpr float kCurrentAngle = 10.0f;

enum eWeaponMessage : int32_t
{
    kWeaponShoot = 0,
    kWeaponUnderFire = 1,
    kWeaponTargetChanged = 2,
};

class cWeaponBase : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWeaponBase)

    cWeaponBase();
    cWeaponBase(const cWeaponBase&) = delete;
    cWeaponBase& operator=(const cWeaponBase&) = delete;
    ~cWeaponBase() override;

    const cString& GetName() const { return m_Name; }
    cShotBase* GetShotBase() const { return m_ShotBase; }
    bool GetOnTurret() const { return m_OnTurret; }
    int32_t GetTurretID() const { return m_TurretID; }
    float GetReloadingDelay() const { return m_ReloadingDelay; }
    float GetReloadingDelayRandom() const { return m_ReloadingDelayRandom; }
    float GetSightingModifier() const { return m_SightingModifier; }
    float GetPermeabilityModifier() const { return m_PermeabilityModifier; }
    float GetMinRange() const { return m_MinRange; }
    float GetMaxRange() const { return m_MaxRange; }
    float GetOptimalRange() const { return m_OptimalRange; }
    int32_t GetEffectType() const { return m_EffectType; }
    int32_t GetSynchronizeTo() const { return m_SynchronizeTo; }
    float GetShootAngle() const { return m_ShootAngle; }
    bool GetRotateMuzzleEffect() const { return m_RotateMuzzleEffect; }
    bool GetForcePrimaryMuzzleEffect() const { return m_ForcePrimaryMuzzleEffect; }
    cEffectCtrlBase* GetShotEffectBase() const { return m_ShotEffectBase; }
    float GetShotEffectProbability() const { return m_ShotEffectProbability; }
    float GetShotEffectDefaultLength() const { return m_ShotEffectDefaultLength; }
    tVec2 GetShotEffectBeginRange() const { return m_ShotEffectBeginRange; }
    tVec2 GetShotEffectEndRange() const { return m_ShotEffectEndRange; }
    bool GetShotEffectLine() const { return m_ShotEffectLine; }
    const cString& GetMuzzleDummy() const { return m_MuzzleDummy; }
    bool GetAttackGround() const { return m_AttackGround; }
    bool GetAttackPlanes() const { return m_AttackPlanes; }
    int32_t GetType() const { return m_Type; }

    virtual void SetName(const cString& name) { m_Name = name; }
    // Deletes the template it replaces.
    virtual void SetShotBase(cShotBase* shotBase);
    virtual void SetOnTurret(bool value) { m_OnTurret = value; }
    virtual void SetTurretID(int32_t id) { m_TurretID = id; }
    virtual void SetReloadingDelay(float seconds) { m_ReloadingDelay = seconds; }
    virtual void SetReloadingDelayRandom(float seconds) { m_ReloadingDelayRandom = seconds; }
    virtual void SetSightingModifier(float value) { m_SightingModifier = value; }
    virtual void SetPermeabilityModifier(float value) { m_PermeabilityModifier = value; }
    virtual void SetMinRange(float range) { m_MinRange = range; }
    virtual void SetMaxRange(float range) { m_MaxRange = range; }
    virtual void SetOptimalRange(float range) { m_OptimalRange = range; }
    virtual void SetEffectType(int32_t type) { m_EffectType = type; }
    virtual void SetSynchronizeTo(int32_t index) { m_SynchronizeTo = index; }
    virtual void SetShootAngle(float radians) { m_ShootAngle = radians; }
    virtual void SetRotateMuzzleEffect(bool value) { m_RotateMuzzleEffect = value; }
    virtual void SetForcePrimaryMuzzleEffect(bool value) { m_ForcePrimaryMuzzleEffect = value; }
    // Deletes the template it replaces.
    virtual void SetShotEffectBase(cEffectCtrlBase* base);
    virtual void SetShotEffectProbability(float value) { m_ShotEffectProbability = value; }
    virtual void SetShotEffectDefaultLength(float metres) { m_ShotEffectDefaultLength = metres; }
    virtual void SetShotEffectBeginRange(tVec2 range) { m_ShotEffectBeginRange = range; }
    virtual void SetShotEffectEndRange(tVec2 range) { m_ShotEffectEndRange = range; }
    virtual void SetShotEffectLine(bool value) { m_ShotEffectLine = value; }
    virtual void SetMuzzleDummy(const cString& name) { m_MuzzleDummy = name; }
    virtual void SetAttackGround(bool value) { m_AttackGround = value; }
    virtual void SetAttackPlanes(bool value) { m_AttackPlanes = value; }
    virtual void SetType(int32_t type) { m_Type = type; }

    // A template without a type takes it from its place in the manager's list: 0, 1, then 2.
    void SetDefaultType(int32_t index);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Name{"Unnamed"};
    cShotBase* m_ShotBase = nullptr;
    bool m_OnTurret = false;
    int32_t m_TurretID = 0;
    float m_ReloadingDelay = 2.0f;
    float m_ReloadingDelayRandom = 0.0f;
    float m_SightingModifier = 1.3f;
    float m_PermeabilityModifier = 1.0f;
    float m_MinRange = 0.0f;
    float m_MaxRange = 60.0f;
    float m_OptimalRange = 0.0f;
    int32_t m_EffectType = 0;
    int32_t m_SynchronizeTo = -1;
    float m_ShootAngle = 0.5235988f;
    bool m_RotateMuzzleEffect = false;
    bool m_ForcePrimaryMuzzleEffect = false;
    cEffectCtrlBase* m_ShotEffectBase = nullptr;
    float m_ShotEffectProbability = 1.0f;
    float m_ShotEffectDefaultLength = 50.0f;
    tVec2 m_ShotEffectBeginRange;
    tVec2 m_ShotEffectEndRange;
    bool m_ShotEffectLine = true;
    cString m_MuzzleDummy;
    bool m_AttackGround = true;
    bool m_AttackPlanes = false;
    int32_t m_Type = kWeaponTypeUnset;
};

class cWeapon : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWeapon)

    cWeapon() = default;
    cWeapon(const cWeapon&) = delete;
    cWeapon& operator=(const cWeapon&) = delete;
    ~cWeapon() override;

    tObjectRef<cEntity>& GetTargetEntity() { return m_TargetEntity; }
    const tVec3& GetTargetPos() const { return m_TargetPos; }
    int32_t GetShotCount() const { return m_Shots.GetCount(); }
    cShot* GetShotAt(int32_t index) const { return m_Shots[index]; }
    float GetReloadingCounter() const { return m_ReloadingCounter; }
    cEffectCtrl* GetShotEffect() const { return m_ShotEffect; }
    bool GetShotEffectEnabled() const { return m_ShotEffectEnabled; }
    bool GetEnabled() const { return m_Enabled; }
    cWeaponBase* GetTemplate() const { return m_Template; }
    cWeaponManager* GetOwnerManager() const { return m_OwnerManager; }
    int32_t GetWeaponIndex() const { return m_WeaponIndex; }
    float GetLineOfFire() const { return m_LineOfFire; }
    bool GetTargetIsEntity() const { return m_TargetIsEntity; }
    // The hidden "TargetState" entry.
    cString GetSavedTargetText() const;
    void SetSavedTargetText(const cString& text);
    int32_t GetTargetLocation() const { return m_TargetLocation; }

    // The reflected setters store, without announcing; a point with x or y outside (-1000, 1000) is the
    // zero vector.
    virtual void SetTargetEntityRef(cEntity* entity) { m_TargetEntity = entity; }
    virtual void SetTargetPos(tVec3 position);
    // -1 appends; the list owns its shots.
    virtual void InsertShot(cShot* shot, int32_t index);
    virtual void RemoveShot(int32_t index);
    virtual void SetReloadingCounter(float seconds) { m_ReloadingCounter = seconds; }
    // Deletes the effect it replaces.
    virtual void SetShotEffect(cEffectCtrl* effect);
    virtual void SetShotEffectEnabled(bool value) { m_ShotEffectEnabled = value; }
    // Disabling a weapon made from its template also clears its target.
    virtual void SetEnabled(bool value);
    // The target point, refreshed from a living target entity's kept position.
    virtual tVec3& GetTargetPosition(tVec3& out);
    // False only for an entity target that is gone.
    virtual bool HasValidTarget() { return !(m_TargetIsEntity && m_TargetEntity.Get() == nullptr); }
    // The fire message of the unit: only the weapon it names fires.
    virtual void Shoot(cRoutedMessage* message);
    // The reload countdown and, with a later-numbered partner, the shared reload.
    virtual void Activate();
    virtual void Deactivate();
    virtual void SetTargetPosition(tVec3 point);
    virtual void SetTargetEntity(cEntity* entity, int32_t location);
    virtual void AimTurret();
    // Active manager, loaded, line of fire, ready turret, target in the firing arc; in that order.
    virtual bool CanFire();
    virtual void SetBase(cWeaponBase* base) { m_Template = base; }
    // Listens for the fire message of its entity.
    virtual void Start();
    virtual void ClearTarget();
    // Arc tests: 10.0 for an angle and a negative source x stand for the current value. Bit 0 of the flags
    // widens a turret weapon's arc by the turret's turn, bits 0 and 1 together take the actor's turn limits.
    virtual bool IsEntityInFiringArc(cEntity* entity, int32_t flags, float sourceX, float sourceY, float sourceZ,
                                     float heading, float arcMin, float arcMax);
    virtual bool IsInFiringArc(const tVec3& target, int32_t flags, const tVec3& source, float heading, float arcMin,
                               float arcMax);
    virtual bool IsAngleInArc(float angle, int32_t flags, float heading, float arcMin, float arcMax);
    // ShootAngle, widened on a turret by the smaller whole turn limit of the entity's first turret.
    virtual float GetShootAngle();
    // Draws (look stream) whether this shot shows the tracer.
    virtual void DecideShotEffect();
    // The tracer along the line from the fire position towards the point.
    virtual void UpdateShotEffect(const tVec3& target);
    // Where the shots leave: the muzzle node, a unit's reference point, else the kept position.
    virtual tVec3& GetFirePosition(tVec3& out);
    // The fire position the weapon would have with its entity at the position and heading.
    virtual tVec3& GetOriginAt(tVec3& out, const tVec3& position, float heading);
    // The turret's world angle, else the entity's heading.
    virtual float GetAimAngle();
    tVec3 GetFirePosition()
    {
        tVec3 out;
        return GetFirePosition(out);
    }

    void SetTemplate(cWeaponBase* base) { m_Template = base; }
    void SetOwnerManager(cWeaponManager* manager) { m_OwnerManager = manager; }
    void SetWeaponIndex(int32_t index) { m_WeaponIndex = index; }
    // The manager and the weapon's place in its list (the list's length when it is not in it).
    void SetManager(cWeaponManager* manager);
    void SetLineOfFire(float value) { m_LineOfFire = value; }
    // Asks the carrier to fire: the turret, else the weapon sends the fire message itself.
    void RequestFire();
    void OnSynchronizedShot(cRoutedMessage* message);
    // The 10 Hz countdown and aim.
    void Update(float elapsed);
    // A shot leaving the list without being deleted by it; the last one takes its place.
    void ForgetShot(cShot* shot);
    // ReloadingDelay, a random hundredths part, the adder for an aimed part and a vehicle's firing rate.
    void StartReload();
    // The entity that carries the weapon, or null.
    cEntity* GetOwnerEntity() const;
    // The TurretID-th turret controller of the entity, or null.
    cTurretController* FindTurret() const;
    cTNode* GetMuzzleNode() const { return m_MuzzleNode.Get(); }
    // The shooter's place: a game entity's kept position, else its scene position.
    tVec3 GetShooterPosition() const;
    // The vehicle's accuracy factor for this weapon's type (1.0 off a vehicle and for Type 2).
    float GetVehicleAccuracy() const;
    // Recoil, reload and sound after a shot, as every kind ends its firing.
    void FinishShot();
    void PlayFireSound();
    void ApplyRecoil();
    // A shot made from the template, in the list and given this weapon; null without a shot template.
    cShot* MakeShot();
    // The start of a kind's firing: false for a message naming another weapon, a gone entity target, or a
    // weapon that a listener ended. Sends "Shoot" and, with announceTarget, "Under Fire" at the target.
    bool OpenFire(cRoutedMessage* message, bool announceTarget);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapShots(int32_t i, int32_t j) { m_Shots.Swap(i, j); }

    tObjectRef<cEntity> m_TargetEntity;
    tVec3 m_TargetPos;
    tArray<cShot*> m_Shots{1};
    cWeaponBase* m_Template = nullptr;
    cWeaponManager* m_OwnerManager = nullptr;
    float m_ReloadingCounter = 0.0f;
    bool m_Enabled = true;
    float m_LineOfFire = 0.0f;
    tObjectRef<cReferencedObject> m_TurretRef;
    bool m_TargetIsEntity = false;
    int32_t m_WeaponIndex = 0;
    int32_t m_TargetLocation = 3;
    cEffectCtrl* m_ShotEffect = nullptr;
    bool m_ShotEffectEnabled = true;
    bool m_Started = false;
    bool m_Active = false;
    tRefPtr<cTNode> m_MuzzleNode;
};

// A weapon's announcement: the class id of cWeapon, the number and a parameter holding the object.
void DispatchWeaponMessage(cReferencedObject* sender, int32_t number, cReferencedObject* value);
// The object a message's parameter holds (a weapon of a fire message, the firer of "Under Fire"), or null.
cReferencedObject* GetMessageObject(cRoutedMessage* message);

// The heading of an entity: the angle of its facing (the second row of its rotation) from the x axis.
float GetEntityHeading(cEntity* entity);
// Finds the first node of the model whose name holds the text (upper-cased both), or null.
cTNode* FindModelNodeNamed(cEntity* entity, const cString& text);

// The run-time weapon of a template: the class named by the template's class name less "Base".
cWeapon* CreateWeapon(cWeaponBase* base);
