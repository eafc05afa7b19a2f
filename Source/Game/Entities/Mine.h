// A land mine (cMine) and its template: it watches a circle around itself and explodes when a hostile soldier
// or vehicle that came inside starts to move away. Each team knows it or not; units with a mine detector find,
// claim and disarm it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Entities/OwnedObjectList.h"
#include "Source/Game/Entities/QVEntity.h"

enum eMineStatus : int32_t
{
    kMineInactive = 0,
    kMineActive = 1,
    kMineExploded = 2,
};

class cMineBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMineBase)

    cMineBase() = default;
    ~cMineBase() override;
    cMineBase(const cMineBase&) = delete;
    cMineBase& operator=(const cMineBase&) = delete;

    // Takes ownership; the old damage is deleted unless it is the same.
    virtual void SetDamage(cObject* damage);
    virtual void SetActivationRange(float v) { m_ActivationRange = v; }
    virtual void SetExplosionEffect(cString v) { m_ExplosionEffect = v; }
    virtual void SetExplosionDecal(cString v) { m_ExplosionDecal = v; }
    virtual void SetDetectsSoldiers(bool v) { m_DetectsSoldiers = v; }
    virtual void SetDetectsVehicles(bool v) { m_DetectsVehicles = v; }

    float GetActivationRange() const { return m_ActivationRange; }
    cObject* GetDamage() const { return m_Damage; }
    cString GetExplosionEffect() const { return m_ExplosionEffect; }
    cString GetExplosionDecal() const { return m_ExplosionDecal; }
    bool GetDetectsSoldiers() const { return m_DetectsSoldiers; }
    bool GetDetectsVehicles() const { return m_DetectsVehicles; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_ActivationRange = 5.0f;
    cObject* m_Damage = nullptr;
    cString m_ExplosionEffect;
    cString m_ExplosionDecal;
    bool m_DetectsSoldiers = true;
    bool m_DetectsVehicles = true;
};

class cMine;

// What an explosion asks of the weapons, the effects and the player's options, until those are reachable
// from here; tests install a recording one.
class cMineExplosionSeam
{
public:
    virtual ~cMineExplosionSeam() = default;
    // The template's point damage at the point, the mine as source, factor 1.0.
    virtual void ApplyDamage(cObject* damage, cMine& mine, const tVec3& at);
    // The positional one-shot effect, turned along the direction about world up, from the game's shared pool.
    virtual void PlayEffectAt(const cString& name, const tVec3& at, const tVec3& direction);
    // The player option "DynamicDecals" of the game.
    virtual bool DynamicDecals();
};
cMineExplosionSeam& GetMineExplosionSeam();
// Null restores the default; the caller keeps the seam alive while installed.
void SetMineExplosionSeam(cMineExplosionSeam* seam);

class cMine : public cQVEntity, public cMineStatusSource
{
public:
    QV_DECLARE_DESCRIPTOR(cMine)

    static constexpr int32_t kTeamCount = 8;

    // One unknowing element per team.
    cMine();
    // Removes its timers first.
    ~cMine() override;
    cMine(const cMine&) = delete;
    cMine& operator=(const cMine&) = delete;

    // The laying side knows its mine; the trigger check runs 5 times a second of "GameLogic".
    void Activate() override;
    // Stops the checks and shows the mine.
    void Deactivate() override;

    // The mine's own operations, in slot order.
    virtual void InsertVisibility(cBoolo* known, int32_t index) { m_Visibility.Insert(known, index); }
    virtual void RemoveVisibilityAt(int32_t index) { m_Visibility.RemoveAt(index); }
    virtual void SetStatus(int32_t v) { m_Status = v; }
    virtual void SetDefuser(const tObjectRef<>& defuser) { m_Defuser = defuser.Get(); }
    virtual void SetMineActive(bool on) { m_Status = on ? kMineActive : kMineInactive; }
    virtual bool IsMineActive() { return m_Status == kMineActive; }
    virtual void Explode();
    virtual void UpdateTrigger(float elapsed);

    // The team now knows the mine; teams outside the list are ignored.
    void RevealToTeam(int32_t team);
    bool IsKnownTo(int32_t team) const;
    cMineBase* GetMineBase() const { return dynamic_cast<cMineBase*>(GetEntityBase()); }
    int32_t GetCandidateCount() const { return static_cast<int32_t>(m_Candidates.size()); }

    int32_t GetVisibilityCount() const { return m_Visibility.Count(); }
    cBoolo* GetVisibilityAt(int32_t index) const { return m_Visibility.At(index); }
    void SwapVisibility(int32_t i, int32_t j) { m_Visibility.Swap(i, j); }
    int32_t GetStatus() const { return m_Status; }
    int32_t GetMineStatusValue() const override { return m_Status; }
    cReferencedObject* GetDefuser() const { return m_Defuser.Get(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tOwnedObjectList<cBoolo> m_Visibility;
    int32_t m_Status = kMineActive;
    tObjectRef<> m_Defuser;

    // Hostile units that came inside, with the closest squared distance seen; tracked, since a unit may
    // be destroyed between two checks.
    struct tCandidate
    {
        tObjectRef<cQVEntity> Unit;
        float DistanceSquared = 0.0f;
    };
    std::vector<tCandidate> m_Candidates;
    std::vector<cQVEntity*> m_Collected;

    void ShowModel();
    // Whether the unit kind sets this mine off.
    bool Detects(const cQVEntity& unit, const cMineBase* base) const;
    void CollectCandidates(const cMineBase* base);
    void PlaceExplosionDecal(const cMineBase* base);
};
