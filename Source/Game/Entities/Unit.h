// The actor that moves by itself (cUnit) and its template, and the aircraft (cAirplane): a unit that never
// registers with the movement service and keeps its model at its position's height. A unit owns a movement
// actor, turns move orders into path requests, wires the movement actor's events to its unit controller,
// switches weapon modes and raises the hero-under-attack warning. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Entities/ActorEntity.h"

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

class cUnit : public cActorEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cUnit)

    cUnit();
    ~cUnit() override;
    cUnit(const cUnit&) = delete;
    cUnit& operator=(const cUnit&) = delete;

    // True when the unit has no command executor; the executor's template and state decide otherwise.
    bool CanMove() override;
    bool CanTurn() override;
    bool CanAttack() override;

    // The unit's own operations, in slot order.
    virtual void SetMovementActor(cActor* actor) { m_MovementActor = actor; }
    virtual cActor*& GetMovementActorRef() { return m_MovementActor; }
    virtual void SetWeaponMode(int32_t mode) { m_WeaponMode = mode; }
    virtual void SetLastPathRequest(const tObjectRef<>& request) { m_LastPathRequest = request.Get(); }
    virtual void OnMovementResumed() {}
    virtual void OnPathReady() {}
    virtual void OnFaceTowards(const tVec3&) {}
    virtual void OnRunOver(cQVEntity*) {}
    virtual void SyncMovementActor() {}
    virtual void CreateMovementActor() {}
    virtual void MoveWithDescriptor(cMovementDescriptor*) {}
    virtual void MoveTo(const tVec3&, float) {}
    virtual void CancelShot(int32_t) {}
    // A weapon of the unit is about to fire; the reference names it.
    virtual void RequestShot(const tObjectRef<>&) {}
    virtual void GetFirePoint(tVec3& out) { out = GetPosition(); }

    int32_t GetWeaponMode() const { return m_WeaponMode; }
    tObjectRef<>& GetLastPathRequest() { return m_LastPathRequest; }
    cActor* GetMovementActor() const { return m_MovementActor; }
    cReferencedObject* GetRunOverBy() const { return m_RunOverBy.Get(); }
    float GetLastHeroWarningTime() const { return m_LastHeroWarningTime; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SetLastPathRequestValue(cReferencedObject* request) { m_LastPathRequest = request; }

    int32_t m_WeaponMode = kWeaponModeGround;
    tObjectRef<> m_LastPathRequest;
    cActor* m_MovementActor = nullptr;
    tObjectRef<> m_RunOverBy;
    tArray<tVec3>* m_PathPoints = nullptr;
    float m_LastHeroWarningTime = -1000.0f;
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

    virtual void SetAirStrikeTime(float v) { m_AirStrikeTime = v; }
    float GetAirStrikeTime() const { return m_AirStrikeTime; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // Set through the property; the template's default until then.
    float m_AirStrikeTime = 120.0f;
};
