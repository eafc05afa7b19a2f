// Shots: the templates a weapon template holds (cShotBase with its direct-shot and flame kinds) and the
// run-time shots a weapon fires and keeps in its `Shots` list until they hit.
#pragma once

#include "Libs/Runtime/RecycledBlocks.h"

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/SavedClocks.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

#include "Libs/Engine/Entities/Entity.h"

class cPointDamage;
class cShot;
class cWeapon;

class cShotBase : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cShotBase)

    cShotBase() = default;
    cShotBase(const cShotBase&) = delete;
    cShotBase& operator=(const cShotBase&) = delete;
    ~cShotBase() override;

    cPointDamage* GetDamage() const { return m_Damage; }
    float GetScareRange() const { return m_ScareRange; }
    float GetScareValue() const { return m_ScareValue; }
    const cString& GetHitDecal() const { return m_HitDecal; }

    // Deletes the damage it replaces.
    virtual void SetDamage(cPointDamage* damage);
    virtual void SetScareRange(float range) { m_ScareRange = range; }
    virtual void SetScareValue(float value) { m_ScareValue = value; }
    virtual void SetHitDecal(const cString& name) { m_HitDecal = name; }

    // The run-time shot of the class named by this template's class less "Base"; null when there is none.
    cShot* CreateShot();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cPointDamage* m_Damage = nullptr;
    float m_ScareRange = 0.0f;
    float m_ScareValue = 1.0f;
    cString m_HitDecal;
};

class cDirectShotBase : public cShotBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDirectShotBase)

    const cString& GetModelName() const { return m_ModelName; }
    float GetVelocity() const { return m_Velocity; }
    virtual void SetModelName(const cString& name) { m_ModelName = name; }
    virtual void SetVelocity(float velocity) { m_Velocity = velocity; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_ModelName;
    float m_Velocity = 2.0f;
};

class cFlameBase : public cShotBase
{
public:
    QV_DECLARE_DESCRIPTOR(cFlameBase)

    float GetVelocity() const { return m_Velocity; }
    float GetStartRadius() const { return m_StartRadius; }
    float GetEndRadius() const { return m_EndRadius; }
    float GetStartHeatEnergy() const { return m_StartHeatEnergy; }
    float GetEndHeatEnergy() const { return m_EndHeatEnergy; }
    virtual void SetVelocity(float velocity) { m_Velocity = velocity; }
    virtual void SetStartRadius(float radius) { m_StartRadius = radius; }
    virtual void SetEndRadius(float radius) { m_EndRadius = radius; }
    virtual void SetStartHeatEnergy(float energy) { m_StartHeatEnergy = energy; }
    virtual void SetEndHeatEnergy(float energy) { m_EndHeatEnergy = energy; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Velocity = 2.0f;
    float m_StartRadius = 1.0f;
    float m_EndRadius = 2.0f;
    float m_StartHeatEnergy = 140.0f;
    float m_EndHeatEnergy = 60.0f;
};

// A shot in flight; its descriptor names cObject as parent although it is a referenced object.
class cShot : public cReferencedObject, public cSelfNamedTimerOwner
{
public:
    QV_DECLARE_DESCRIPTOR(cShot)
    QV_RECYCLED_BLOCKS

    cShot() = default;
    cShot(const cShot&) = delete;
    cShot& operator=(const cShot&) = delete;
    ~cShot() override;

    // A shot read back from a save has no template of its own: it flies by its weapon's.
    cShotBase* GetBase() const;
    const tVec3& GetTargetPosValue() const { return m_TargetPos; }
    cPointDamage* GetDamage() const { return m_Damage; }
    cEntity* GetTargetEntity() const { return m_TargetEntity.Get(); }

    // Refreshed from the target entity while it lives, so the shot follows it; once it is gone, its last point.
    virtual void GetTargetPos(tVec3& out);
    virtual void SetTargetPos(tVec3 position) { m_TargetPos = position; }
    virtual void SetWeapon(cWeapon* weapon) { m_Weapon = weapon; }
    virtual cWeapon** GetWeapon() { return &m_Weapon; }
    // Deletes the damage it replaces.
    virtual void SetDamage(cPointDamage* damage);
    virtual void Update(float) {}
    virtual bool HasArrived() { return true; }
    // The aim height: the middle of the entity's model box above its kept position.
    virtual void AdjustAimHeight(cEntity* entity);
    virtual void SetTargetEntity(cEntity* entity);
    virtual void GetDirection(tVec3& out);
    // Takes a copy of the template's damage.
    virtual void SetBase(cShotBase* base);
    // Hands the shot to the unit AI of every soldier within ScareRange of its point; 0 frightens nobody.
    virtual void Scare();

    // Starts the 30 Hz flight; the shot deletes itself after its hit.
    virtual void Launch();
    // A shot in flight read back with its weapon flies on from where it was saved. The ballistic kinds,
    // whose flight is planned at launch, are not kept that far and stay where they are.
    virtual void ResumeFlight(cWeapon* weapon);
    // After the firing entity, as its components are named.
    cString GetTimerOwnerName() const override;
    // One 1/30-second step, then the hit once arrived or once its time to live ran out.
    void Fly(float elapsed);
    // Delivers the damage at the point, announces the hit (type the class id of cShot) and scares.
    void Hit(const tVec3& point, bool intoTarget);
    bool IsHitting() const { return m_Hitting; }
    // Shells and bombs: a flight fixed at launch.
    virtual bool IsFixedFlight() const { return false; }
    int32_t GetStepsLeft() const { return m_StepsLeft; }
    tObjectRef<cEntity>& GetTargetEntityRef() { return m_TargetEntity; }
    virtual void SetTargetEntityRef(cEntity* entity) { m_TargetEntity = entity; }
    virtual void SetSavedStepsLeft(int32_t steps) { m_StepsLeft = steps; }

protected:
    // The point the hit lands on: the shot's own position for the moving kinds.
    virtual tVec3 GetHitPoint();
    void SetStepsLeft(int32_t steps) { m_StepsLeft = steps; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cShotBase* m_Base = nullptr;
    tObjectRef<cEntity> m_TargetEntity;
    tVec3 m_TargetPos;
    cWeapon* m_Weapon = nullptr;
    cPointDamage* m_Damage = nullptr;
    tArray<cEntity*> m_Scared{1};
    int32_t m_StepsLeft = -1;
    bool m_Hitting = false;
};

class cDirectShot : public cShot
{
public:
    QV_DECLARE_DESCRIPTOR(cDirectShot)

    const tVec3& GetPosition() const { return m_Position; }
    const tVec3& GetInitPosition() const { return m_InitPosition; }
    virtual void SetPosition(tVec3 position) { m_Position = position; }
    virtual void SetInitPosition(tVec3 position) { m_InitPosition = position; }

    // Leaves from the weapon's fire position and lives 2 x MaxRange / Velocity steps.
    void SetWeapon(cWeapon* weapon) override;
    // Moves Velocity towards the target per step, or onto it when closer.
    void Update(float elapsed) override;
    bool HasArrived() override;

protected:
    tVec3 GetHitPoint() override { return m_Position; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tVec3 m_Position;
    tVec3 m_InitPosition;
};

class cFlame : public cShot
{
public:
    QV_DECLARE_DESCRIPTOR(cFlame)

    const tVec3& GetPosition() const { return m_Position; }
    const tVec3& GetStartPosition() const { return m_StartPosition; }
    virtual void SetPosition(tVec3 position) { m_Position = position; }
    virtual void SetStartPosition(tVec3 position) { m_StartPosition = position; }

    // The point at the weapon's MaxRange from its owner in the direction of the position.
    void SetTargetPos(tVec3 position) override;
    // Starts at the owner's position and lives 2 x MaxRange / Velocity steps.
    void SetWeapon(cWeapon* weapon) override;
    // A flame read without its path starts again at the owner's position.
    void ResumeFlight(cWeapon* weapon) override;
    // The hidden "FlamePath": the position and the start position (six floats by their bits).
    cString GetSavedPathText() const;
    virtual void SetSavedPathText(const cString& text);
    void Update(float elapsed) override;
    bool HasArrived() override;
    // Also scorches at 5 Hz.
    void Launch() override;
    // Heats the flammable entities in reach, neither of the firer's team nor mounted.
    void Scorch(float elapsed);

protected:
    tVec3 GetHitPoint() override { return m_Position; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float GetStepLength() const;

    tArray<cEntity*> m_InReach{1};
    tVec3 m_Position;
    tVec3 m_StartPosition;
    bool m_PathRead = false;
};
