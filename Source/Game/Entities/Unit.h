// The actor that moves by itself (cUnit) and its template, and the aircraft (cAirplane): a unit that never
// registers with the movement service and keeps its model at its position's height. A unit owns a movement
// actor, turns move orders into path requests, wires the movement actor's events to its unit controller,
// switches weapon modes and raises the hero-under-attack warning. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/UnitDisplay.h"

class cActor;
class cMovementDescriptor;
class cWeapon;

// Messages of the class cUnit (the unit as sender, an empty name).
enum eUnitMessage : int32_t
{
    kUnitMsgFire = 0,   // a weapon of the unit may fire; the parameter holds the weapon
    kUnitMsgDugIn = 1,  // the dig-in controller reports the unit dug in
    kUnitMsgDugOut = 2, // and dug out again
};

// Weapon modes.
inline constexpr int32_t kWeaponModeGround = 0;
inline constexpr int32_t kWeaponModeAntiAir = 1;

class cUnitBase : public cActorEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitBase)

    // Member order, not the order of the files.
    virtual void SetSize(int32_t v) { m_Size = v; }
    virtual void SetSightingModifier(float v) { m_SightingModifier = v; }
    virtual void SetAbleToOverRun(bool v) { m_AbleToOverRun = v; }
    virtual void SetPathMaxSegmentLength(int32_t v) { m_PathMaxSegmentLength = v; }
    virtual void SetArtilleryModeAnim(cString v) { m_ArtilleryModeAnim = v; }
    virtual void SetAntiAirModeAnim(cString v) { m_AntiAirModeAnim = v; }

    int32_t GetSize() const { return m_Size; }
    float GetSightingModifier() const { return m_SightingModifier; }
    bool GetAbleToOverRun() const { return m_AbleToOverRun; }
    int32_t GetPathMaxSegmentLength() const { return m_PathMaxSegmentLength; }
    cString GetArtilleryModeAnim() const { return m_ArtilleryModeAnim; }
    cString GetAntiAirModeAnim() const { return m_AntiAirModeAnim; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Size = 1;
    float m_SightingModifier = 0.7f;
    bool m_AbleToOverRun = false;
    int32_t m_PathMaxSegmentLength = 10;
    cString m_ArtilleryModeAnim;
    cString m_AntiAirModeAnim;
};

// The first component of the entity of class T or derived from it: its class table first, then its list
// (components given one by one are only in the list). Null for a null entity.
template <typename T>
T* FindEntityComponent(const cEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    if (T* found = entity->template GetComponent<T>())
        return found;
    for (int32_t i = 0; i < entity->GetComponentCount(); ++i)
        if (auto* typed = dynamic_cast<T*>(entity->GetComponentAt(i)))
            return typed;
    return nullptr;
}

class cMovementManager;
class cRoutedMessage;

// The entity of the mount point's record at the index (in record order, the dead too), or null.
cEntity* SeatedEntityAt(cMountPoint* seats, int32_t index);

class cUnit : public cActorEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cUnit)

    cUnit();
    // Takes the movement actor out of the movement manager and deletes it.
    ~cUnit() override;
    cUnit(const cUnit&) = delete;
    cUnit& operator=(const cUnit&) = delete;

    // Start: the movement actor, the speed listener, the weapon mode re-applied.
    void NotifyComponents() override;
    // An unchanged place changes nothing; otherwise the sight, the movement actor and the seated units follow.
    void SetPosition(const tVec3& p) override;
    using cActorEntity::SetTransform;
    void SetTransform(const tMatrix4& world) override;
    // The pose interpolator's placement: the movement actor follows it, and a new place marks the sight
    // dirty, as with the other setters.
    void SetTransform(const tVec3& position, const tQuat& rotation) override;
    // Listens for the damage receiver's "Hit" until Deactivate; the hero warning starts afresh.
    void Activate() override;
    void Deactivate() override;
    // The movement actor takes the new side; a unit that becomes neutral keeps its heading.
    void SetTeam(int32_t team) override;
    // A standing wreck is not synchronised.
    bool IsSynchronised() override;
    // The movement actor leaves the manager while the unit is invisible.
    void SetInvisible(bool invisible) override;
    tVec3& GetCachedPosition() override;
    // 3 moving, 2 turning, 1 standing.
    int32_t GetMotionState() override;
    // The movement is released (the actor stays registered); the death sounds play.
    void OnDeath(cMessageParameter* parameter) override;
    // SightingModifier squared times the value; without a template nothing is stored.
    void SetActDetectionModifier(float value) override;
    // True when the unit has no command executor; the executor's template and state decide otherwise.
    bool CanMove() override;
    bool CanTurn() override;
    bool CanAttack() override;
    // The actor's, then the unit's display: debug lines in debug mode and the fog and sighting tints.
    void DrawDebugText() override;

    // The heading is the angle plus a quarter turn (the unit's model looks along its y axis).
    using cActorEntity::TurnToDirection;
    virtual void TurnToDirection(float angle);

    // The unit's own operations, in slot order.
    virtual void SetMovementActor(cActor* actor) { m_MovementActor = actor; }
    virtual cActor*& GetMovementActorRef() { return m_MovementActor; }
    // Plays the mode's animation on a change; mode 0 enables the ground weapons, 1 the anti-air ones.
    virtual void SetWeaponMode(int32_t mode);
    virtual void SetLastPathRequest(const tObjectRef<>& request) { m_LastPathRequest = request.Get(); }
    // The handlers of the movement actor's events.
    virtual void OnMovementResumed();
    virtual void OnPathReady();
    virtual void OnFaceTowards();
    virtual void OnRunOver();
    // The movement actor takes the unit's place and the controller's path index.
    virtual void SyncMovementActor();
    // Makes, configures and registers the movement actor.
    virtual void CreateMovementActor();
    // Submits the caller's request (the manager owns it then); without a movement actor the caller keeps it.
    virtual void MoveWithDescriptor(cMovementDescriptor* descriptor);
    // A path request to (x, y), or a one-point path straight there when direct or without a movement actor.
    virtual void MoveTo(float x, float y, int32_t groupSize, bool flagA, bool flagB, bool overrun, bool direct,
                        cEntity* target);
    virtual void CancelShot(int32_t) {}
    // A weapon of the unit is about to fire; the reference names it. A unit lets it fire at once.
    virtual void RequestShot(const tObjectRef<>& weapon);
    // The centre of the model's box in the world, else the position.
    virtual void GetFirePoint(tVec3& out);

    int32_t GetWeaponMode() const { return m_WeaponMode; }
    tObjectRef<>& GetLastPathRequest() { return m_LastPathRequest; }
    cActor* GetMovementActor() const { return m_MovementActor; }
    cReferencedObject* GetRunOverBy() const { return m_RunOverBy.Get(); }
    float GetLastHeroWarningTime() const { return m_LastHeroWarningTime; }
    // 0 to 3, from the team and the alliance table.
    int32_t GetMovementSide() const;
    const cUnitBase* GetUnitBase() const;
    // The running world's movement manager, or null.
    static cMovementManager* GetWorldMovementManager();
    // A movement actor the run-over event retired: deleted once that event has returned.
    cActor* GetRetiredMovementActor() const { return m_RetiredActor; }

protected:
    // Seated units recompute their cached position.
    void InvalidateSeatedPositions();
    // The direct one-point path (x, y, 0.0) to the controller.
    void GiveDirectPath(float x, float y, bool overrun);
    void DeleteRetiredMovementActor();

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SetLastPathRequestValue(cReferencedObject* request) { m_LastPathRequest = request; }
    void CheckHeroUnderAttack(cRoutedMessage* message);
    void OnPossibleMaxSpeedMessage(cRoutedMessage* message);
    void OnFaceTowardsEvent() { OnFaceTowards(); }
    void OnGroupSpeedEvent();
    void OnRunOverEvent() { OnRunOver(); }

    int32_t m_WeaponMode = kWeaponModeGround;
    tObjectRef<> m_LastPathRequest;
    cActor* m_MovementActor = nullptr;
    tObjectRef<> m_RunOverBy;
    tVec3 m_CachedUnitPosition;
    float m_LastHeroWarningTime = -1000.0f;
    cActor* m_RetiredActor = nullptr;
    bool m_ReportingRunOver = false;
    tUnitTintCache m_TintCache;
};

class cAirplaneBase : public cUnitBase
{
public:
    QV_DECLARE_DESCRIPTOR(cAirplaneBase)

    virtual void SetAirStrikeTime(float v) { m_AirStrikeTime = v; }
    float GetAirStrikeTime() const { return m_AirStrikeTime; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_AirStrikeTime = 120.0f;
};

class cAirplane : public cUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cAirplane)

    // An aircraft has no mover in the movement service.
    void CreateMovementActor() override {}
    // The model stays at the position's height.
    void NotifyComponents() override;
    void Activate() override;

    virtual void SetAirStrikeTime(float v) { m_AirStrikeTime = v; }
    float GetAirStrikeTime() const { return m_AirStrikeTime; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // Set through the property; the template's default until then.
    float m_AirStrikeTime = 120.0f;
};
