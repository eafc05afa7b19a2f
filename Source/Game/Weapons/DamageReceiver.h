// Damage receivers: the components through which a shot's damage reaches an entity. cDRSimple keeps the
// body (hit points and armour level) and announces, with its class id as message type, 0 "Death",
// 1 "Damage", 2 "Hit" and 3 to 5; cDRVehicle adds armour sides, a wreck, the turret and the caterpillar
// and announces 0 to 4 with its own class id. Templates end in "Base".
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/OwnedPtrList.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Weapons/Damage.h"

class cDRSimpleBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDRSimpleBase)

    cDRSimpleBase();

    cDamageValue* GetBody() { return &m_Body; }
    cDamageValue* GetActBody() { return &m_ActBody; }
    cCompoundDamage* GetOnDeathDamage() { return &m_OnDeathDamage; }
    int32_t GetAccuracyModifierIfMoving() const { return m_AccuracyModifierIfMoving; }
    float GetOnDeathMinRangeHeat() const { return m_OnDeathMinRangeHeat; }
    float GetOnDeathMaxRangeHeat() const { return m_OnDeathMaxRangeHeat; }

    // The three held objects are read in place.
    virtual void SetBody(cDamageValue*) {}
    virtual void SetActBody(cDamageValue*) {}
    virtual void SetOnDeathDamage(cCompoundDamage*) {}
    virtual void SetAccuracyModifierIfMoving(int32_t value) { m_AccuracyModifierIfMoving = value; }
    virtual void SetOnDeathMinRangeHeat(float heat) { m_OnDeathMinRangeHeat = heat; }
    virtual void SetOnDeathMaxRangeHeat(float heat) { m_OnDeathMaxRangeHeat = heat; }
    virtual float GetArmourLevel() { return static_cast<float>(m_Body.GetLevel()); }
    // A template's hit points below 0 (a live body's may be, a template's may not) are named and held to 0.
    void Serialize(cInfArchiveContext& context) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cDamageValue m_Body;
    cDamageValue m_ActBody;
    cCompoundDamage m_OnDeathDamage;
    int32_t m_AccuracyModifierIfMoving = -80;
    float m_OnDeathMinRangeHeat = 0.0f;
    float m_OnDeathMaxRangeHeat = 0.0f;
};

enum eDRSimpleMessage : int32_t
{
    kDRSimpleDeath = 0,
    kDRSimpleDamage = 1,
    kDRSimpleHit = 2,
    kDRSimpleHitDelivered = 3,
    kDRSimpleHealthChanged = 4,
    kDRSimpleOccupantKilled = 5,
};

class cWeapon;

// What a receiver needs of the entity controllers and of the multiplayer game until those answer it
// themselves: the posture, the breakable parts, a soldier's corpse and death reaction, the team counts.
// The default answers as an entity without any of them; the program or a test installs another.
class cDamageReceiverSeam
{
public:
    virtual ~cDamageReceiverSeam() = default;
    virtual bool IsLying(cEntity*) { return false; }
    // N and I of the entity's destruction manager (I counts the whole model as one more part); 0 and 0 without.
    virtual void GetPartCounts(cEntity*, int32_t& parts, int32_t& intact)
    {
        parts = 0;
        intact = 0;
    }
    virtual void BreakPartNear(cEntity*, const tVec3&) {}
    // A soldier died: its time of death and the corpse group.
    virtual void OnSoldierDied(cEntity*, float) {}
    virtual void OnHumanDeath(cEntity*, bool, const tVec3*) {}
    // A multiplayer death: the loss of one team and, for a team 0 or more, the kill of the other; the
    // default tells the game's multiplayer manager.
    virtual void CountDeath(int32_t lostTeam, int32_t killerTeam);
};
cDamageReceiverSeam* GetDamageReceiverSeam();
// Null restores the default; the caller keeps ownership.
void InstallDamageReceiverSeam(cDamageReceiverSeam* seam);

class cDRSimple : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cDRSimple)

    cDRSimple() = default;
    cDRSimple(const cDRSimple&) = delete;
    cDRSimple& operator=(const cDRSimple&) = delete;
    ~cDRSimple() override;

    float GetHealthValue() const { return m_Health; }
    cDamageValue* GetBody() { return &m_Body; }
    bool GetInvulnerable() const { return m_Invulnerable; }
    int32_t GetMessageType() const { return m_MessageType; }
    float GetLastHitTime() const { return m_LastHitTime; }

    virtual void SetHealth(float health) { m_Health = health; }
    virtual void SetBody(cDamageValue*) {}
    virtual void SetInvulnerable(bool value) { m_Invulnerable = value; }
    virtual void SetMessageType(int32_t type) { m_MessageType = type; }
    virtual void SetLastHitTime(float time) { m_LastHitTime = time; }
    virtual void SetLastHitFrom(float x, float y, float z) { m_LastHitFrom = tVec3{x, y, z}; }
    virtual tVec3* GetLastHitFrom() { return &m_LastHitFrom; }
    virtual void SetSideHit(bool value) { m_SideHit = value; }
    virtual bool* GetSideHit() { return &m_SideHit; }
    virtual void SetTargetLocation(int32_t location) { m_TargetLocation = location; }
    virtual int32_t* GetTargetLocation() { return &m_TargetLocation; }
    // One hit: blast for a compound's blast and on-death damage, compound for any hit of a compound
    // damage. The value's HP takes the difficulty and posture factors in place.
    virtual void ReceiveDamage(cDamageValue& value, bool blast, cEntity* attacker, cWeapon* weapon, tVec3 position,
                               bool compound);
    // Never above the template's Body.HP.
    virtual void Heal(float amount);
    virtual void OnDeath(bool violent, const tVec3* position, cEntity* attacker);
    virtual bool IsAlive() { return m_Body.GetHP() > 0.0f; }
    // Hit points left to lose: the body's, and a vehicle's wreck's after it.
    virtual bool HasPositiveHealthValue() { return IsAlive(); }
    // Body.HP over the template's; 0 without a template or with a template of no hit points.
    virtual float GetHealth();
    virtual void OnDeathDamageTimer(float elapsed);
    virtual void OnDeathHeatTimer(float elapsed);
    virtual void ScheduleOnDeathEffects();
    // The template's armour level; a vehicle chooses by the point it is seen from.
    virtual float GetArmourLevel(const tVec3* point);

    // 1.0, or the difficulty's factor for hits between the player's side and the computer's.
    float GetDifficultyMultiplier(cEntity* attacker);
    // A wreck that still takes blasts although the entity is dead (vehicles).
    virtual bool IsIntactWreck() { return false; }
    // The share of a hit that passes through a shelter: the value goes to the occupants picked one after the
    // other, each taking a 1000-point hit while the value is larger than its hit points; message 5 for each
    // killed while the shelter lives. A shelter left without living occupants stops moving.
    void PassToOccupants(const cDamageValue& value, bool blast, cEntity* attacker, cWeapon* weapon, tVec3 position);
    // A living seated unit with a receiver, later seats weighted k(k + 1)(k + 2); null without one.
    cEntity* PickOccupant(tVec3 position);
    // The common start of every hit: where it came from.
    void NoteHitFrom(cWeapon* weapon, cEntity* attacker, const tVec3& position);
    void AnnounceWithAttacker(int32_t number, cEntity* attacker, const cString& name = cString())
    {
        DispatchWithAttacker(number, attacker, name);
    }
    // Body from the template's Body.HP times Health and its level; hit points that give the health already
    // (a save's, to the last bit) are kept.
    void RestoreBody();
    cDRSimpleBase* GetReceiverBase() const;

    void SetBase(cComponentBase* base) override;
    void OnStart() override;
    void Stop() override;
    void OnEntityNotify() override { RestoreBody(); }
    // A written receiver stores its current health.
    void Serialize(cInfArchiveContext& context) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnUnderFire(cRoutedMessage* message);
    void DispatchWithAttacker(int32_t number, cEntity* attacker, const cString& name = cString());

    float m_Health = 1.0f;
    // In a level of a game not started, until the body is made from the template, the health read (a
    // designer's) is the one to write.
    bool m_BodyRestored = false;
    cDamageValue m_Body;
    bool m_Invulnerable = false;
    int32_t m_MessageType = 0;
    float m_LastHitTime = -1000.0f;
    tVec3 m_LastHitFrom;
    bool m_SideHit = false;
    int32_t m_TargetLocation = 3;
    bool m_Listening = false;
};

class cDRBuildingBase : public cDRSimpleBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDRBuildingBase)

    float GetPermeability() const { return m_Permeability; }
    virtual void SetPermeability(float value) { m_Permeability = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Permeability = 1.0f;
};

// A building's receiver: its own body takes the hit as a simple receiver's does, then the permeating share
// goes to the units inside.
class cDRBuilding : public cDRSimple
{
public:
    QV_DECLARE_DESCRIPTOR(cDRBuilding)

    void ReceiveDamage(cDamageValue& value, bool blast, cEntity* attacker, cWeapon* weapon, tVec3 position,
                       bool compound) override;
};

// One armour side: 0 front, 1 side, 2 rear.
class cSideDesc : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSideDesc)

    cSideDesc() = default;
    explicit cSideDesc(int32_t side) : m_Side(side) {}

    int32_t GetSide() const { return m_Side; }
    float GetPermeability() const { return m_Permeability; }
    int32_t GetLevel() const { return m_Level; }
    virtual void SetSide(int32_t side) { m_Side = side; }
    virtual void SetPermeability(float value) { m_Permeability = value; }
    virtual void SetLevel(int32_t level) { m_Level = level; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Side = 0;
    float m_Permeability = 1.0f;
    int32_t m_Level = 1;
};

class cDRVehicleBase : public cDRSimpleBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDRVehicleBase)

    // Three sides, front, side and rear; the knock-out dice bounds from the settings.
    cDRVehicleBase();
    cDRVehicleBase(const cDRVehicleBase&) = delete;
    cDRVehicleBase& operator=(const cDRVehicleBase&) = delete;

    int32_t GetSideCount() const { return m_Sides.Elements.GetCount(); }
    cSideDesc* GetSideAt(int32_t index) const { return m_Sides.Elements[index]; }
    cDamageValue* GetWreck() { return &m_Wreck; }
    bool GetHasTurret() const { return m_HasTurret; }
    bool GetHasCaterpillar() const { return m_HasCaterpillar; }
    float GetCaterpillarRepairTime() const { return m_CaterpillarRepairTime; }
    float GetTurretRepairTime() const { return m_TurretRepairTime; }
    bool GetWreckDestructable() const { return m_WreckDestructable; }
    int32_t GetRndMin() const { return m_RndMin; }
    int32_t GetRndMax() const { return m_RndMax; }

    // The mean level of the sides.
    float GetArmourLevel() override;
    // -1 appends.
    virtual void InsertSide(cSideDesc* side, int32_t index);
    virtual void RemoveSide(int32_t index);
    virtual void SetHasTurret(bool value) { m_HasTurret = value; }
    virtual void SetHasCaterpillar(bool value) { m_HasCaterpillar = value; }
    virtual void SetCaterpillarRepairTime(float seconds) { m_CaterpillarRepairTime = seconds; }
    virtual void SetTurretRepairTime(float seconds) { m_TurretRepairTime = seconds; }
    virtual void SetWreck(cDamageValue*) {}
    virtual void SetWreckDestructable(bool value) { m_WreckDestructable = value; }
    // The level of side 0 to 2; the mean for any other number.
    virtual float GetSideLevel(int32_t side);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapSides(int32_t i, int32_t j) { m_Sides.Elements.Swap(i, j); }

    tOwnedPtrList<cSideDesc> m_Sides;
    cDamageValue m_Wreck{100.0f, 5};
    bool m_HasTurret = true;
    bool m_HasCaterpillar = true;
    float m_CaterpillarRepairTime = 5.0f;
    float m_TurretRepairTime = 5.0f;
    bool m_WreckDestructable = true;
    int32_t m_RndMin = 0;
    int32_t m_RndMax = 0;
};

class cDRVehicle : public cDRSimple
{
public:
    QV_DECLARE_DESCRIPTOR(cDRVehicle)

    cDamageValue* GetActWreck() { return &m_ActWreck; }
    float GetWreckHealth() const { return m_WreckHealth; }
    float GetTurretPercent() const { return m_TurretPercent; }
    float GetCaterpillarPercent() const { return m_CaterpillarPercent; }

    virtual void SetActWreck(cDamageValue*) {}
    virtual void SetWreckHealth(float health) { m_WreckHealth = health; }
    // Repairs and editors: the weapons follow the turret, and each change is announced (1 to 4).
    virtual void SetTurretPercent(float percent);
    virtual void SetCaterpillarPercent(float percent);

    ~cDRVehicle() override;
    // The side a hit from the point strikes, by the angle to the vehicle's facing: 0 front, 1 side, 2 rear.
    int32_t SelectSide(float x, float y, float z);
    // The side's armour level as seen from the point; the mean without one.
    float GetArmourLevel(const tVec3* point) override;
    // By the side struck, dug in or not; the crew takes the permeating share; the dead vehicle is a wreck.
    void ReceiveDamage(cDamageValue& value, bool blast, cEntity* attacker, cWeapon* weapon, tVec3 position,
                       bool compound) override;
    // The random knock-outs (stream 1 between RndMin and RndMax).
    void DamageTurret(cEntity* attacker, float amount);
    void DamageCaterpillar(cEntity* attacker);
    void DamageWreck(const cDamageValue& value, bool blast, tVec3 position);
    // Every living occupant of a seat is ordered out, each once.
    void EjectCrew();
    bool IsIntactWreck() override { return !IsAlive() && m_ActWreck.GetHP() > 0.0f; }
    // A wreck still has the hit points of its wreck, so its fire burns on until the wreck is destroyed.
    bool HasPositiveHealthValue() override { return IsAlive() || m_ActWreck.GetHP() > 0.0f; }
    cDRVehicleBase* GetVehicleBase() const;

    void SetBase(cComponentBase* base) override;
    void OnEntityNotify() override;
    void Serialize(cInfArchiveContext& context) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cDamageValue m_ActWreck;
    float m_WreckHealth = 1.0f;
    float m_TurretPercent = 1.0f;
    float m_CaterpillarPercent = 1.0f;
};
