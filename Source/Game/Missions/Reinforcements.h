// A level's reinforcement rules: cReinforcementSystem (one per world, the world's "ReinforcementSystem")
// holds one cTeamRace per team (arrival points, wave delay, default soldier, the team's cSupport) and the
// multiplayer wave settings; cReinforcementUnit is a number of units of one template with
// an optional crew (cReinforcementUnitMountedSoldier). The cReinforcement records they belong to live in the
// headquarters, in the rules' LooserReinforcements and in the world's "ScriptTriggeredReinforcements".
// Team records read from a level take the place of the three default ones: the archive empties a list
// before it reads one (one record per team). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/OwnedObjectList.h"
#include "Source/Game/Game/SupportParameters.h"

class cQVWorld;

class cReinforcementUnitMountedSoldier : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cReinforcementUnitMountedSoldier)

    virtual void SetCount(int32_t v) { m_Count = v; }
    virtual void SetSoldierBase(cString v) { m_SoldierBase = v; }
    int32_t GetCount() const { return m_Count; }
    cString GetSoldierBase() const { return m_SoldierBase; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Count = 1;
    cString m_SoldierBase;
};

class cReinforcementUnit : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cReinforcementUnit)

    virtual void SetCount(int32_t v) { m_Count = v; }
    virtual void SetUnitBase(cString v) { m_UnitBase = v; }
    virtual void InsertMountedSoldier(cReinforcementUnitMountedSoldier* s, int32_t index) { m_MountedSoldiers.Insert(s, index); }
    virtual void RemoveMountedSoldierAt(int32_t index) { m_MountedSoldiers.RemoveAt(index); }
    // 0 in every game, 1 only in the game mode's Dororizire form, 2 only outside it.
    virtual void SetDororizireMode(int32_t v) { m_DororizireMode = v; }
    int32_t GetCount() const { return m_Count; }
    cString GetUnitBase() const { return m_UnitBase; }
    int32_t GetMountedSoldierCount() const { return m_MountedSoldiers.Count(); }
    cReinforcementUnitMountedSoldier* GetMountedSoldierAt(int32_t index) const { return m_MountedSoldiers.At(index); }
    void SwapMountedSoldiers(int32_t i, int32_t j) { m_MountedSoldiers.Swap(i, j); }
    int32_t GetDororizireMode() const { return m_DororizireMode; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Count = 1;
    cString m_UnitBase;
    tOwnedObjectList<cReinforcementUnitMountedSoldier> m_MountedSoldiers;
    int32_t m_DororizireMode = 0;
};

// The record of one team; its support is part of it.
class cTeamRace : public cObject, public cSupportOwner
{
public:
    QV_DECLARE_DESCRIPTOR(cTeamRace)

    cTeamRace();
    cTeamRace(int32_t team, int32_t side, const char* defaultSoldier);
    ~cTeamRace() override;
    cTeamRace(const cTeamRace&) = delete;
    cTeamRace& operator=(const cTeamRace&) = delete;

    virtual void SetTeam(int32_t v) { m_Team = v; }
    virtual void SetSide(int32_t v) { m_Side = v; }
    virtual void SetReinforcementArriveTo(cString v) { m_ArriveTo = v; }
    virtual void SetReinforcementDeployAt(cString v) { m_DeployAt = v; }
    virtual void SetReinforcementDelayModifier(int32_t v) { m_DelayModifier = v; }
    virtual void SetDefaultSoldier(cString v) { m_DefaultSoldier = v; }
    // The embedded support is never replaced: the archive reads into it.
    virtual void SetSupport(cSupport*) {}
    int32_t GetTeam() const { return m_Team; }
    int32_t GetSide() const { return m_Side; }
    cString GetReinforcementArriveTo() const { return m_ArriveTo; }
    cString GetReinforcementDeployAt() const { return m_DeployAt; }
    int32_t GetReinforcementDelayModifier() const { return m_DelayModifier; }
    cString GetDefaultSoldier() const { return m_DefaultSoldier; }
    cSupport* GetSupport() const { return m_Support; }

    int32_t GetSupportTeam() const override { return m_Team; }
    int32_t GetSupportSide() const override { return m_Side; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Team = 0;
    int32_t m_Side = 0;
    cString m_ArriveTo;
    cString m_DeployAt;
    int32_t m_DelayModifier = 0;
    cString m_DefaultSoldier;
    cSupport* m_Support;
};

class cReinforcementSystem : public cReferencedObject, public cTeamRecords
{
public:
    QV_DECLARE_DESCRIPTOR(cReinforcementSystem)

    // The three default team records: 0 civilian, 1 axis ("ax_Rifleman"), 2 allied ("al_Rifleman").
    cReinforcementSystem();
    ~cReinforcementSystem() override;
    cReinforcementSystem(const cReinforcementSystem&) = delete;
    cReinforcementSystem& operator=(const cReinforcementSystem&) = delete;

    virtual void SetMultiSupplyLimit(int32_t v) { m_MultiSupplyLimit = v; }
    // The schedule divides by the interval: one below 1 is refused (the interval becomes 1), reported once.
    virtual void SetMultiReinforcementInterval(int32_t v);
    virtual void SetMultiReinforcementCount(int32_t v) { m_MultiReinforcementCount = v; }
    virtual void InsertTeamDescriptor(cTeamRace* record, int32_t index) { m_TeamDescriptors.Insert(record, index); }
    virtual void RemoveTeamDescriptorAt(int32_t index) { m_TeamDescriptors.RemoveAt(index); }
    virtual void InsertLooserReinforcement(cReinforcement* r, int32_t index) { m_Loosers.Insert(r, index); }
    virtual void RemoveLooserReinforcementAt(int32_t index) { m_Loosers.RemoveAt(index); }
    virtual void SetTicks(int32_t v) { m_Ticks = v; }
    virtual void SetUsedSupply(int32_t v) { m_UsedSupply = v; }
    virtual void SetReinforcementLevel(int32_t v) { m_ReinforcementLevel = v; }

    int32_t GetMultiSupplyLimit() const { return m_MultiSupplyLimit; }
    int32_t GetMultiReinforcementInterval() const { return m_MultiReinforcementInterval; }
    int32_t GetMultiReinforcementCount() const { return m_MultiReinforcementCount; }
    int32_t GetTeamRecordCount() const { return m_TeamDescriptors.Count(); }
    cTeamRace* GetTeamRecordAt(int32_t index) const { return m_TeamDescriptors.At(index); }
    void SwapTeamDescriptors(int32_t i, int32_t j) { m_TeamDescriptors.Swap(i, j); }
    int32_t GetLooserReinforcementCount() const { return m_Loosers.Count(); }
    cReinforcement* GetLooserReinforcementAt(int32_t index) const { return m_Loosers.At(index); }
    void SwapLooserReinforcements(int32_t i, int32_t j) { m_Loosers.Swap(i, j); }
    int32_t GetTicks() const { return m_Ticks; }
    int32_t GetUsedSupply() const { return m_UsedSupply; }
    int32_t GetReinforcementLevel() const { return m_ReinforcementLevel; }

    // The first record of the team, its empty DefaultSoldier filled with the side's rifleman ("al_Rifleman"
    // for side 2, "ax_Rifleman" for any other); null without one.
    cTeamRace* GetDefaultSoldier(int32_t team);
    // The team's record as it is, its default soldier not filled in: for a look that must not change the
    // world (the interface of each peer looks at its own player's team).
    const cTeamRace* FindTeamRecord(int32_t team) const;

    // Play begins: the used supply and the arrival messages start over, every support takes its defaults.
    // In a multiplayer game the waves' Update runs twice per "GameLogic" second from here until Stop.
    void Start();
    void Stop();

    // The waves (ReinforcementWaves.cpp). Teams are 0 to 7.
    static constexpr int32_t kWaveTeamCount = 8;
    // One half-second of the schedule: the count-down shown to the local player, each due team's wave and
    // the loser reinforcement of a team left with neither headquarters nor ordinary units.
    void Update(float elapsed);
    // r >= 1 when the team has a wave ahead, due on the update where r is 1; -1 without a record or a wave left.
    int32_t GetCountdown(int32_t team) const;
    // The wave message (class cReinforcementSystem, message 0, the team as integer parameter), the recount,
    // then every record the team's headquarters give arrives.
    void RunWave(int32_t team);
    // Each headquarters of the team, in registry order, gives its next record of the team's side; the
    // nationality is that of the last one that gave a record.
    void CollectHQReinforcements(int32_t team, std::vector<cReinforcement*>& records, cString& nationality);
    // The loser record a due team gets: none for an empty nationality (no player), a team holding a
    // headquarters or a living ordinary unit, or a team outside 1-6; else the first record of side 2 for
    // teams 1-3, of side 1 for teams 4-6.
    cReinforcement* ChooseLoserReinforcement(int32_t team, const cString& nationality) const;
    // The entity named by the team record's deploy or arrive point; else the map centre at height 0.
    tVec3 GetDeployPoint(int32_t team) const;
    tVec3 GetArrivePoint(int32_t team) const;
    // The displayed nationality of the player holding the team (empty: no player); the waves turn it into
    // the nationality table's name. Not stored: a multiplayer start sets it.
    void SetPlayerNationality(int32_t team, const cString& displayed);
    cString GetPlayerNationality(int32_t team) const;
    // UsedSupply becomes what the team and its allies hold: their living ordinary units' supply values and
    // the support calls the team has left, at the value of its side's support templates.
    void RecountSupply(int32_t team);

    // What the entities ask.
    int32_t GetTeamSide(int32_t team) override;
    int32_t GetTeamDescriptorCount() override { return m_TeamDescriptors.Count(); }
    cSupport* GetSupportAt(int32_t index) override;
    cSupport* GetSupportOfTeam(int32_t team) override;
    cString GetDefaultSoldierOfTeam(int32_t team) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tOwnedObjectList<cTeamRace> m_TeamDescriptors;
    tOwnedObjectList<cReinforcement> m_Loosers;
    int32_t m_MultiSupplyLimit = 100;
    int32_t m_MultiReinforcementInterval = 30;
    int32_t m_MultiReinforcementCount = 0;
    int32_t m_Ticks = 0;
    int32_t m_UsedSupply = 0;
    int32_t m_ReinforcementLevel = 0;
    cString m_PlayerNationalities[kWaveTeamCount];
    bool m_UpdateRegistered = false;

    tVec3 PointNamed(const cString& name) const;
};

// The world's rules (made with the world once the missions are installed); null without a world.
cReinforcementSystem* GetWorldReinforcements(cQVWorld* world);
// Makes the worlds' rules real and installs them as the entities' team records while a world runs.
void InstallReinforcementRules();
void UninstallReinforcementRules();

// The supply value and the kind (0 ordinary, 1 air strike, 2 artillery, 3 reconnaissance) of a template's
// army-management part; 0 and 0 without one.
struct tSupplyFacts
{
    int32_t Value = 0;
    int32_t Type = 0;
};
class cEntityBase;
tSupplyFacts GetSupplyFacts(const cEntityBase* base);
// Until the army-management templates arrive, tests may read the facts their own way; null restores the
// reading of a "cManagementBase" part's Value and Type.
using tSupplyFactsReader = tSupplyFacts (*)(const cEntityBase* base);
void SetSupplyFactsReader(tSupplyFactsReader reader);
