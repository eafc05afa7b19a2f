// What a saved game keeps of the computer players, so that a loaded one goes on as the saving one would have:
// every squad of a squad-parameters entity (its members' order, state bits, lock, centre and hit points), the
// tasks of each tactical AI in list order with their plans (and the squad of one that made its own), and the
// retreat roles its plans handed out.
// Squads, units and enemies are named by their entities' ids, which a save keeps. The text is the world's
// hidden "ComputerPlayers" entry (docs/formats/SaveGames.md). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Runtime/Vector.h"

class cQVWorld;

struct tSavedSquad
{
    uint32_t Params = 0;
    int32_t StateFlags = 0;
    bool Locked = false;
    tVec3 Centre;
    float HitPoints = 0.0f;
    float MaxHitPoints = 0.0f;
    // The entries in list order; 0 for one whose entity is gone.
    std::vector<uint32_t> Units;
};

// Kinds, in the order the text numbers them.
enum eSavedTaskKind : int32_t
{
    kSavedMoveTask,
    kSavedAttackPosTask,
    kSavedHelpTask,
    kSavedRetreatTask,
    kSavedTaskKinds
};
enum eSavedPlanKind : int32_t
{
    kSavedNoPlan = -1,
    kSavedMovePlan,
    kSavedAttackPosPlan,
    kSavedRetreatPlan,
    kSavedHelpPlan,
    kSavedPlanKinds
};

struct tSavedPlan
{
    int32_t Kind = kSavedNoPlan;
    bool Active = false;
    int32_t State = 0;
    int32_t Flags = 0;
    tVec3 TargetPos;
    tVec3 OldTargetPos;
    uint32_t CallerSquad = 0;
    int32_t HelpTarget = 0;
    uint32_t TargetEnemy = 0;
};

struct tSavedTask
{
    int32_t Team = 0;
    int32_t Kind = kSavedMoveTask;
    float Utility = 0.0f;
    float TimeLimit = 0.0f;
    float TacticChangeThreshold = 0.0f;
    float CurrentFitness = 0.0f;
    bool SquadLocked = false;
    // The tactic's place among its kind's template's tactics; -1 for none.
    int32_t Tactic = -1;
    uint32_t Squad = 0;
    tVec3 TargetPos;
    int32_t Flags = 0;
    uint32_t CallerSquad = 0;
    int32_t HelpTarget = 0;
    uint32_t TargetEnemy = 0;
    tSavedPlan Plan;
    // A task whose squad is its own (`Squad` 0) keeps it here: no squad-parameters entity names it.
    bool OwnsSquad = false;
    tSavedSquad OwnSquad;
};

struct tSavedRole
{
    int32_t Team = 0;
    uint32_t Unit = 0;
    int32_t State = 0;
};

struct tSavedPlayers
{
    std::vector<tSavedSquad> Squads;
    std::vector<tSavedTask> Tasks;
    std::vector<tSavedRole> Roles;
};

std::string WriteSavedPlayers(const tSavedPlayers& saved);
// False, with `saved` unchanged, for text that does not read whole.
bool ReadSavedPlayers(std::string_view text, tSavedPlayers& saved);

// What the world's computer players and squads hold now.
tSavedPlayers CaptureSavedPlayers(cQVWorld& world);
// Puts it back into a world whose level has loaded and whose squads are bound: squads found by their
// parameters' ids, tasks handed to their team's tactical AI without starting them, and every computer
// player marked so that its start does not update its tasks once more. What names an entity the world
// does not hold is left out.
void ApplySavedPlayers(cQVWorld& world, const tSavedPlayers& saved);

// Makes every later save keep the computer players and every loaded one put them back.
void InstallSavedComputerPlayers();
