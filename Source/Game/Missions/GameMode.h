// cGameMode: the base of the kinds of play (campaign, story, scenario, tutorial, multiplayer). It carries
// what outlives one level (the running mission, the player's side, the difficulty, the prestige points, the
// unit lists) and drives a level's common steps: LoadLevel (world unloaded, a fresh mission, the level
// loaded, the entities of the other Dororizire form removed, the level's scenario items marked) and
// BeginPlay (points of the level cleared, the world's play and level script started, the effect clock set,
// game state 1). The game class owns the current one. A new mode holds four fresh special-unit records and an
// empty known-unit list; the medals' record is a plain object, none by default. The kinds of play are in
// GameModes.h, the survivor records in SurvivorUnit.h. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Game/GameSeams.h"

class cKnownUnits;
class cMission;
class cSpecialUnits;

enum eGameModeSide : int32_t
{
    kSideAxis = 0,
    kSideAllied = 1,
    kSideUndefined = 2,
};

// "Axis", "Allied", "Undefined"; an index outside 0..2 gives "Undefined".
const char* GetSideName(int32_t side);

// The side whose music a level plays: the mode's side when it has one, else the side in the record of the
// player's team (the record's allied side, or the axis for any other or none).
int32_t MusicSideOf(int32_t modeSide, int32_t playerTeamRecordSide);

// The kinds of game mode a save names, told by the beginning of its section's name.
enum class eSavedModeKind
{
    None,
    Campaign,
    Story,
    Scenario,
    Tutorial,
};
// "Campaign" (8 characters), "Story" (5), "Scenario" (8), "Tutorial" (8), tested in this order.
eSavedModeKind SavedModeKindOf(const cString& sectionName);

class cGameMode : public cGameModeSeam
{
public:
    QV_DECLARE_DESCRIPTOR(cGameMode)

    // One of the player's units kept between levels (SurvivorUnit.h).
    class cSurvivorUnit;

    cGameMode();
    ~cGameMode() override;
    cGameMode(const cGameMode&) = delete;
    cGameMode& operator=(const cGameMode&) = delete;

    // The property setters, in member order; object setters delete what they held unless it is the same.
    virtual void SetMission(cMission* mission);
    // Stores the side and selects its default music.
    virtual void SetSide(int32_t side);
    virtual void SetMP(int32_t mp) { m_MP = mp; }
    virtual void SetAutoHintsProperty(cAutoHints* hints) { ReplaceAutoHints(hints); }
    // Stores the level and hands it to the game class, which writes it to the profile.
    virtual void SetDifficulty(int32_t difficulty);
    virtual void InsertSurvivorUnit(cSurvivorUnit* unit, int32_t index) { InsertUnit(m_SurvivorUnits, unit, index); }
    virtual void RemoveSurvivorUnitAt(int32_t index) { RemoveUnitAt(m_SurvivorUnits, index); }
    virtual void InsertRemainingXPUnit(cSurvivorUnit* unit, int32_t index) { InsertUnit(m_RemainingXPUnits, unit, index); }
    virtual void RemoveRemainingXPUnitAt(int32_t index) { RemoveUnitAt(m_RemainingXPUnits, index); }
    virtual void InsertLastManagementUnit(cSurvivorUnit* unit, int32_t index)
    {
        InsertUnit(m_LastManagementUnits, unit, index);
    }
    virtual void RemoveLastManagementUnitAt(int32_t index) { RemoveUnitAt(m_LastManagementUnits, index); }
    virtual void SetPP(int32_t pp) { m_PP = pp; }
    virtual void SetActLevelPP(int32_t pp) { m_ActLevelPP = pp; }
    virtual void SetActLevelMaxPP(int32_t pp) { m_ActLevelMaxPP = pp; }
    virtual void SetDororizire(bool on) { m_Dororizire = on; }
    virtual void SetMedals(cObject* medals) { ReplaceOwned(m_Medals, medals); }
    virtual void SetSpecialUnits(cSpecialUnits* units);
    virtual void SetKnownUnits(cKnownUnits* units);

    // The operations of the kinds of play.
    virtual cString GetLevelFileName() const = 0;
    virtual void LoadCurrentLevel() = 0;
    virtual void StartPlay() = 0;
    // Takes back the points of the abandoned attempt and loads the level again; the caller starts play.
    virtual void RestartWithLastArmy();
    virtual void EndCurrentMission(int32_t result);
    virtual bool AdvanceLevel() = 0;
    virtual bool IsLastLevel() const { return true; }
    // The side named by the level's description ("Info"/"Side"); no description changes nothing, any
    // other miss gives "Axis".
    virtual void TakeSideFromDescription();
    // False when the level could not be loaded (the load told the person).
    virtual bool LoadLevel(const cString& levelFile, bool synchronised);
    virtual void BeginPlay();
    // A multiplayer game is told by its mode's class: true for cMultiplayer and its descendants.
    bool IsMultiplayer() const final;
    // The campaign and the story mode may offer a won level's Dororizire form.
    virtual bool IsCampaignOrStory() const { return false; }

    void AddPrestigePoints(int32_t points);
    // The value of the key in the current level's description (LevelDescription.h).
    cString ReadDescInfo(const cString& key) const;
    void ClearSurvivorUnits() { ClearUnits(m_SurvivorUnits); }
    void ClearRemainingXPUnits() { ClearUnits(m_RemainingXPUnits); }
    void ClearLastManagementUnits() { ClearUnits(m_LastManagementUnits); }
    // Ownership moves: the survivors take the remaining units in order.
    void MoveRemainingXPUnitsToSurvivors();

    cMission* GetMission() const { return m_Mission; }
    int32_t GetSide() const { return m_Side; }
    int32_t GetMP() const { return m_MP; }
    cAutoHints* GetAutoHintsProperty() const { return GetAutoHints(); }
    int32_t GetDifficulty() const { return m_Difficulty; }
    int32_t GetPP() const { return m_PP; }
    int32_t GetActLevelPP() const { return m_ActLevelPP; }
    int32_t GetActLevelMaxPP() const { return m_ActLevelMaxPP; }
    bool GetDororizire() const { return m_Dororizire; }
    cObject* GetMedals() const { return m_Medals; }
    cSpecialUnits* GetSpecialUnits() const { return m_SpecialUnits; }
    cKnownUnits* GetKnownUnits() const { return m_KnownUnits; }
    int32_t GetSurvivorUnitCount() const { return m_SurvivorUnits.GetCount(); }
    cSurvivorUnit* GetSurvivorUnit(int32_t i) const { return m_SurvivorUnits[i]; }
    void SwapSurvivorUnits(int32_t i, int32_t j) { m_SurvivorUnits.Swap(i, j); }
    int32_t GetRemainingXPUnitCount() const { return m_RemainingXPUnits.GetCount(); }
    cSurvivorUnit* GetRemainingXPUnit(int32_t i) const { return m_RemainingXPUnits[i]; }
    void SwapRemainingXPUnits(int32_t i, int32_t j) { m_RemainingXPUnits.Swap(i, j); }
    int32_t GetLastManagementUnitCount() const { return m_LastManagementUnits.GetCount(); }
    cSurvivorUnit* GetLastManagementUnit(int32_t i) const { return m_LastManagementUnits[i]; }
    void SwapLastManagementUnits(int32_t i, int32_t j) { m_LastManagementUnits.Swap(i, j); }

private:
    using tUnitList = tPtrArray<cSurvivorUnit*>;
    static void DescribeClass(cClassDescriptor& descriptor);
    static void ReplaceOwned(cObject*& held, cObject* object);
    static void InsertUnit(tUnitList& list, cSurvivorUnit* unit, int32_t index);
    static void RemoveUnitAt(tUnitList& list, int32_t index);
    static void ClearUnits(tUnitList& list);
    void RemoveOtherFormEntities();
    void MarkScenarioItems(const cString& levelFile);

    cMission* m_Mission;
    int32_t m_Side = kSideUndefined;
    int32_t m_MP = 0;
    int32_t m_Difficulty;
    tUnitList m_SurvivorUnits{1};
    tUnitList m_RemainingXPUnits{1};
    tUnitList m_LastManagementUnits{1};
    int32_t m_PP = 0;
    int32_t m_ActLevelPP = 0;
    int32_t m_ActLevelMaxPP = 0;
    bool m_Dororizire = false;
    cObject* m_Medals = nullptr;
    cSpecialUnits* m_SpecialUnits;
    cKnownUnits* m_KnownUnits;
};

// The game class's current game mode when it is one of these, else null.
cGameMode* GetCurrentGameMode();
// Ends the current game mode's mission; without a game mode nothing happens and that is reported.
void EndCurrentMission(int32_t result);
