// The squad: a group of units that a team's tactical AI treats as one. It keeps its members (tracked
// references to actor entities, living members first and dead ones at the end), the tactical AI it works
// for, and what it recomputes ten times a game second: the centre of its living members, their hit points
// and the maximum hit points of every listed member. Membership changes from the unit side only: a unit
// AI's SetSquad leaves the old squad (RemoveUnit) and joins the new one (AddUnit). The computer players'
// squads are cAISquadObject (AISquad.h); cSquad itself is only made by class name. It is also what the
// game entities see of a squad (the entities' cAISquad seam). Main thread only: its timers fire from the
// scheduler, its handlers from the message router.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Entities/GameObjectSeams.h"

class cRoutedMessage;

// The two timers of every squad ("GameLogic", calls per game second).
inline constexpr float kSquadUpdateFrequency = 10.0f;
inline constexpr float kSquadRefreshFrequency = 0.5f;

class cSquad : public cReferencedObject, public cAISquad
{
public:
    QV_DECLARE_DESCRIPTOR(cSquad)

    // The tactical AI may be null (a squad made by class name has none). Registers the two timers and
    // the any-sender "Death" listener.
    explicit cSquad(cReferencedObject* tacticalAI = nullptr);
    cSquad(const cSquad&) = delete;
    cSquad& operator=(const cSquad&) = delete;
    // Living members that still name this squad leave it through their unit AI; the rest are dropped.
    ~cSquad() override;

    // Property setters, in slot order.
    virtual void SetTacticalAI(cReferencedObject* tacticalAI) { m_TacticalAI = tacticalAI; }
    // The reflection's list edits: they touch the list only, never the units' own squad references.
    // An empty reference is ignored; -1 appends.
    virtual void InsertUnitAt(cEntity* unit, int32_t index);
    virtual void RemoveUnitAt(int32_t index);
    virtual void SetHitPoints(float v) { m_HitPoints = v; }
    virtual void SetMaxHitPoints(float v) { m_MaxHitPoints = v; }

    // A living unit goes to the front, a dead one to the end; a listed unit changes nothing.
    virtual void AddUnit(cEntity* unit);
    // The last entry takes the freed place.
    virtual void RemoveUnit(cEntity* unit);
    // The units' own squad references are not touched.
    virtual void ClearUnits();
    // A loaded game's squad: the listed entries in the saved order (an entity not listed is passed over; the
    // listed ones the save did not name follow in their order), with the saved centre and hit points.
    void RestoreEntries(const std::vector<cEntity*>& order, const tVec3& centre, float hitPoints, float maxHitPoints);
    // With livingOnly, the entries whose entity exists and is alive.
    virtual int32_t GetUnitCount(bool livingOnly) const;
    // While held, membership changes do not refresh the squad; the last release refreshes it once, as the last
    // change would have: binding a whole squad costs its size, not its square.
    void HoldRefreshes();
    void ReleaseRefreshes();
    // Centre, hit points and maximum hit points from the members.
    virtual void Update(float dt);
    virtual void Refresh(float dt) { Update(dt); }
    virtual bool HasUnit(cEntity* unit) const;
    virtual void OnUnitDeath(cRoutedMessage* message);

    cReferencedObject* GetTacticalAIObject() const { return m_TacticalAI.Get(); }
    tObjectRef<>& GetTacticalAIRef() { return m_TacticalAI; }
    int32_t GetUnitEntryCount() const { return int32_t(m_Units.size()); }
    // Null for an entry whose entity has died.
    cEntity* GetUnitAt(int32_t index) const;
    tObjectRef<cEntity>& GetUnitRefAt(int32_t index) { return m_Units[index]; }
    const tVec3& GetCentre() const { return m_Centre; }
    float GetHitPoints() const { return m_HitPoints; }
    float GetMaxHitPoints() const { return m_MaxHitPoints; }
    // Hit points over maximum hit points; 0 when the maximum is 0.
    float GetStrengthRatio() const;

    // Whether the entity lives (a damageable entity's Alive flag); false for none.
    static bool IsLivingUnit(const cEntity* entity);

protected:
    // Moves the entry to the end of the list, the entries behind it moving forward in order.
    void MoveEntryToEnd(int32_t index);
    int32_t FindEntry(const cEntity* unit) const;
    void RemoveEntry(int32_t index);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapUnits(int32_t i, int32_t j);
    // A change of the members: the squad refreshes, or once the holds are released.
    void RefreshAfterChange();
    // While held: every entry's place anew, after an edit that moves many.
    void PlaceHeldMembers();
    void OnUpdateTimer(float dt) { Update(dt); }
    void OnRefreshTimer(float dt) { Refresh(dt); }

    tObjectRef<> m_TacticalAI;
    // Front insertions (every living member joins at the front) leave the other entries where they are.
    std::deque<tObjectRef<cEntity>> m_Units;
    // While refreshes are held: where each listed entity stands, so that a binding finds the joining and leaving
    // units without walking the list. A place counts from m_FrontPlace, which a front insertion lowers. Only
    // looked up; never walked.
    std::unordered_map<const cEntity*, int64_t> m_HeldPlaces;
    int64_t m_FrontPlace = 0;
    int32_t m_RefreshHolds = 0;
    bool m_RefreshPending = false;
    tVec3 m_Centre;
    float m_HitPoints = 0.0f;
    float m_MaxHitPoints = 0.0f;
};
