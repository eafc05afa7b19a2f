// The least of the later subsystems that the game entities, controllers, orders, movement and weapons call
// until those subsystems arrive: the unit AI and its squad, the sound components of an entity, the
// reinforcement system (the multiplayer game manager is the game's seam, GameModeEntry.h). Each is an interface with a default that does
// nothing or keeps what it was told, for tests to inspect; the subsystem that arrives installs its own (the
// AI's and the sound's components derive from these and from cComponent, and are found among an entity's
// components). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cQVEntity;
class cAttackTarget;
class cHQ;
class cHPBar3d;
class cUnitStateIcons;
class cSupport;

// A behaviour value that holds no opinion: firing and movement use 3, the other three 0.
inline constexpr int32_t kBehaviorUnsetFiring = 3;
inline constexpr int32_t kBehaviorUnsetMovement = 3;
inline constexpr int32_t kBehaviorUnsetOther = 0;

// What a squad's parameters, a task's plan and a unit state answer for the five behaviours.
struct tBehaviorOpinion
{
    int32_t Firing = kBehaviorUnsetFiring;
    int32_t Movement = kBehaviorUnsetMovement;
    int32_t SyncTargets = kBehaviorUnsetOther;
    int32_t DestroyEmpty = kBehaviorUnsetOther;
    int32_t Unmount = kBehaviorUnsetOther;
};

// A computer player's squad.
class cAISquad
{
public:
    virtual ~cAISquad() = default;

    // The squad's parameters: the five behaviours.
    virtual tBehaviorOpinion GetParams() const { return {}; }
    virtual int32_t GetParamsMountBehavior() const { return 0; }
    // The second settings object's mount behaviour; 0 when not set.
    virtual int32_t GetSettingsMountBehavior() const { return 0; }
    // Whether the squad's current task has a plan, and what it answers.
    virtual bool HasTaskPlan() const { return false; }
    virtual tBehaviorOpinion GetTaskPlan() const { return {}; }
};

// The unit AI component of an entity.
class cUnitAI
{
public:
    virtual ~cUnitAI() = default;

    virtual cAISquad* GetSquad() const { return nullptr; }
    virtual void SetSquad(cAISquad*) {}
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual void SetAnchorPosition(const tVec3&) {}
    virtual void SetAnchorHeading(float) {}
    // The unit was turned to this direction angle.
    virtual void OnDirectionChanged(float) {}
    // The per-update evaluation; the caller discards the result.
    virtual void Evaluate(int32_t) {}
    virtual void SetAttackTarget(const cAttackTarget*) {}
    // A change of movement behaviour.
    virtual void Refresh() {}
    // Whether it is an active AI (the heal and repair searches ask).
    virtual bool IsActive() const { return true; }
    // The units of its friend records, in its order (the heal and repair searches walk them).
    virtual int32_t GetFriendlyUnitCount() const { return 0; }
    // The movement style it orders its unit (2 crawling when frightened); 0 leaves the controller's own.
    virtual int32_t GetMovementStyle() const { return 0; }
    virtual cEntity* GetFriendlyUnitAt(int32_t) const { return nullptr; }
};

// The squad of a name among the computer players' squads; the default knows none.
class cAISquadFinder
{
public:
    virtual ~cAISquadFinder() = default;
    virtual cAISquad* FindSquad(const cString&) { return nullptr; }
};
cAISquadFinder& GetAISquadFinder();
// The AI subsystem installs its own; null restores the default.
void SetAISquadFinder(cAISquadFinder* finder);

// The five sound components the game entity caches by class.
enum eSoundComponent : int32_t
{
    kSoundEffectSet = 0,
    kCpSoundEffectSet = 1,
    kCpAmbientSound = 2,
    kQVLocalAmbientSound = 3,
    kSpeechSet = 4,
    kSoundComponentCount = 5,
};

// Event slots of a sound-effect set.
inline constexpr int32_t kSoundEventStand = 0;
inline constexpr int32_t kSoundEventMove = 1;
inline constexpr int32_t kSoundEventTurret = 2;
inline constexpr int32_t kSoundEventBurn = 3;
inline constexpr int32_t kSoundEventShootPrimary = 4;
inline constexpr int32_t kSoundEventShootSecondary = 5;
inline constexpr int32_t kSoundEventRunOver = 6;
inline constexpr int32_t kSoundEventHaul = 7;
inline constexpr int32_t kSoundEventUnhaul = 8;
inline constexpr int32_t kSoundEventDigIn = 9;
inline constexpr int32_t kSoundEventChangeToAntiAir = 13;
inline constexpr int32_t kSoundEventChangeToAntiTank = 14;
inline constexpr int32_t kSoundEventCaterpillarOff = 16;
inline constexpr int32_t kSoundEventTurretOff = 17;
inline constexpr int32_t kSoundEventCount = 19;
inline constexpr int32_t kSoundEventDeath = 18;

// A sound component of an entity: the sound subsystem's sets derive from this and from cComponent.
class cSoundComponent
{
public:
    virtual ~cSoundComponent() = default;
    virtual eSoundComponent GetSoundKind() const = 0;
    // Plays the sound of one event slot.
    virtual void PlayEvent(int32_t, int32_t, float) {}
    virtual void StopEvent(int32_t) {}
};

// The first component of the entity that is a sound component of that kind, or null.
cSoundComponent* FindSoundComponent(const cEntity& entity, eSoundComponent kind);

// One reinforcement: a list of unit records (cReinforcementUnit, owned, defined by the missions) for a side
// (0 civilian, 1 axis, 2 allied) and a reinforcement level (0 low, 1 medium, 2 high); a level script calls
// it by its ID; its units join the squad of the squad-parameters entity named SquadName and take Group.
// Headquarters send them in the multiplayer waves; the missions bring them in.
class cReinforcement : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cReinforcement)

    cReinforcement() = default;
    ~cReinforcement() override;
    cReinforcement(const cReinforcement&) = delete;
    cReinforcement& operator=(const cReinforcement&) = delete;

    virtual void SetSide(int32_t v) { m_Side = v; }
    virtual void SetLevel(int32_t v) { m_Level = v; }
    virtual void SetID(cString v) { m_ID = v; }
    virtual void SetSquadName(cString v) { m_SquadName = v; }
    virtual void SetGroup(cString v) { m_Group = v; }
    // The list accessors of Units: -1 appends; removing destroys the record.
    virtual void InsertUnit(cObject* unit, int32_t index);
    virtual void RemoveUnitAt(int32_t index);
    int32_t GetSide() const { return m_Side; }
    int32_t GetLevel() const { return m_Level; }
    cString GetID() const { return m_ID; }
    cString GetSquadName() const { return m_SquadName; }
    cString GetGroup() const { return m_Group; }
    int32_t GetUnitCount() const { return m_Units.GetCount(); }
    cObject* GetUnitAt(int32_t index) const { return m_Units.IsValidIndex(index) ? m_Units[index] : nullptr; }
    void SwapUnits(int32_t i, int32_t j);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Side = 1;
    int32_t m_Level = 0;
    cString m_ID;
    cString m_SquadName;
    cString m_Group;
    tArray<cObject*> m_Units{1};
};

// The editor's list of sides: "Axis" (1), "Allied" (2), "Civilian" (0), in this order.
class cEnumAttribute;
cEnumAttribute* NewSideEnumAttribute();

// The side of a team record that fights for the allies (any other side is the axis).
inline constexpr int32_t kAlliedSide = 2;

// The level's reinforcement rules as the entities reach them: team records with their supports. The
// missions' cReinforcementSystem installs itself; the default has no records.
class cTeamRecords
{
public:
    virtual ~cTeamRecords() = default;
    // The side in the team's record; 0 without one.
    virtual int32_t GetTeamSide(int32_t) { return 0; }
    // The support of the team record at a list position, and of a team (the lookup also fills in the
    // team's default soldier); null when there is none.
    virtual int32_t GetTeamDescriptorCount() { return 0; }
    virtual cSupport* GetSupportAt(int32_t) { return nullptr; }
    virtual cSupport* GetSupportOfTeam(int32_t) { return nullptr; }
    // The soldier template that crews the team's vehicles (filled in as the support lookup fills it);
    // empty when the team has no record.
    virtual cString GetDefaultSoldierOfTeam(int32_t) { return cString(); }
};
cTeamRecords& GetReinforcementSystem();
void SetReinforcementSystem(cTeamRecords* system);

// The multiplayer game manager is the game's seam (GetMultiplayerManager, Source/Game/Game/GameModeEntry.h):
// its per-team maxima of headquarters and units and its capture restriction.

// How an actor sets up its hit-point bar and its state icons at Start.
struct tHPBarSetup
{
    // The actor whose hit points the bar follows.
    cEntity* Owner = nullptr;
    tVec2 Size;
    tVec3 Position;
    int32_t Opacity = 96;
    bool Shown = false;
    int32_t Side = 0;
    // Only with a damage receiver.
    bool HasValues = false;
    float Maximum = 0.0f;
    float Value = 0.0f;
};

struct tStateIconsSetup
{
    float RowWidth = 0.0f;
    float IconSize = 0.0f;
    float Gap = 0.0f;
    tVec2 Offsets;
    tVec3 Position;
    int32_t Opacity = 255;
    bool Shown = true;
    float IconScale = 3.0f;
};

// The in-game interface's overlays an actor owns: its hit-point bar and its row of state icons. The
// interface library installs the maker; the default makes none, and the actor then goes without.
class cActorOverlayMaker
{
public:
    virtual ~cActorOverlayMaker() = default;
    virtual cHPBar3d* NewHPBar() { return nullptr; }
    virtual void DeleteHPBar(cHPBar3d*) {}
    // Opacity 255, shown, icon scale 3.0.
    virtual cUnitStateIcons* NewStateIcons() { return nullptr; }
    virtual void DeleteStateIcons(cUnitStateIcons*) {}

    // What the actor tells its overlays (either may be null); the interface passes it on to its classes.
    virtual void SetUpHPBar(cHPBar3d*, const tHPBarSetup&) {}
    virtual void SetUpStateIcons(cUnitStateIcons*, const tStateIconsSetup&) {}
    // Selected: opacity 255, shown, the bar's display fields 3.0, -1 and -1; deselected: opacity 96, hidden.
    virtual void SelectHPBar(cHPBar3d*, bool) {}
    virtual void SetHPBarSide(cHPBar3d*, int32_t) {}
    virtual void PlaceOverlays(cHPBar3d*, cUnitStateIcons*, const tVec3&) {}
    virtual void ShowOverlays(cHPBar3d*, cUnitStateIcons*, bool) {}
    virtual void AddStateIcon(cUnitStateIcons*, const cString&) {}
    // One of the game's range circles ("RangeSight", "RangePrimary", "RangeSecondary", "RangeHealRepair",
    // "RangeSapper") at a place; side -1 keeps the circle's colour, another side takes that side's colour with
    // alpha 0x80.
    virtual void ShowRangeCircle(const char*, const tVec3&, float, int32_t) {}
    // A marker made from the game's "MoveTarget" through the world's pool; null when the pool is full.
    virtual cReferencedObject* NewMoveMarker() { return nullptr; }
    virtual void PlaceMoveMarker(cReferencedObject*, const tVec3&) {}
    // Every icon whose name begins with the prefix; an empty prefix removes all.
    virtual void RemoveStateIcons(cUnitStateIcons*, const cString&) {}
    // The icon of that name pulses while blinking; either way it is built anew. Nothing without such an icon.
    virtual void BlinkStateIcon(cUnitStateIcons*, const cString&, bool) {}
    // An entity's debug text, shown by the interface over that place of the world.
    virtual void ShowDebugText(const tVec3&, const cString&) {}
};
cActorOverlayMaker& GetActorOverlayMaker();
void SetActorOverlayMaker(cActorOverlayMaker* maker);

// An entity's management component (the army screens' record): its template's Type, 0 "Normal",
// 1 "AirStrike", 2 "Artillery", 3 "Recon". The missions' component derives from this and from cComponent.
class cManagementComponent
{
public:
    virtual ~cManagementComponent() = default;
    virtual int32_t GetManagementType() const { return 0; }
};
// The entity's management component, or null.
cManagementComponent* FindManagementComponent(const cEntity& entity);

// The game sound manager's warnings and speech, the in-game texts and the scripts' enabled-messages word
// that units use. The default keeps what it was asked.
class cUnitWarningSeam
{
public:
    virtual ~cUnitWarningSeam() = default;
    // The general unit-under-attack warning; null only restarts its interval.
    virtual void NotifyUnitAttacked(cQVEntity* unit)
    {
        ++underAttackCalls;
        lastUnderAttack = unit;
    }
    virtual void PlaySample(const cString& fileName) { samples.Add(fileName); }
    // The entity's speech set answers in the category (0 "Select" ... 3 "Death", 4 "General").
    virtual void SpeakEntity(cQVEntity*, int32_t category) { speechEvents.Add(category); }
    // The localised text of a "#i...#" key with one argument; the default keeps the key and appends it.
    virtual cWString FormatText(const cString& key, const cWString& argument);

    int32_t underAttackCalls = 0;
    cQVEntity* lastUnderAttack = nullptr;
    tStringArray samples{1};
    tArray<int32_t> speechEvents{1};
};
cUnitWarningSeam& GetUnitWarningSeam();
void SetUnitWarningSeam(cUnitWarningSeam* seam);

// "SetEnabledMessages" of the scripts: bit 1 the general unit warning, 2 the hero warning, 4 the
// headquarters' capture messages; 0xff at start.
uint32_t GetEnabledMessages();
void SetEnabledMessages(uint32_t mask);
inline constexpr uint32_t kEnabledHeroWarning = 2u;
