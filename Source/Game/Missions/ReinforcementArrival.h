// A reinforcement record becomes units: each unit record's units are made from their template near the
// deploy point, face the arrive point and are ordered there; a vehicle's crew is made beside it and
// ordered to mount it (its MountedSoldiers, else its seats' drivers and crew of the team's default
// soldier); a support unit (air strike, artillery, reconnaissance) adds one call to the team's support
// instead. The supply limit of the rules may hold units back. The local player hears of an arrival and of
// the limit at most once every ten seconds each.
//
// Placement: on the map a unit takes the nearest free cell of the movement grid of its size class; off the
// map (units driving in from beyond the edge) the arrival spreads its units over an occupancy grid of its
// own, one cell per world unit, that lives for the one arrival and grows when a spot would leave it.
//
// Names in UnitBase, SoldierBase, SquadName and the deploy and arrive points that name nothing bring
// nothing; each is reported once per level. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cMovementGrid;
class cReinforcement;
class cReinforcementSystem;

// The occupancy grid of one off-map arrival: cells of 0 free, 1 taken, row after row.
struct tArrivalGrid
{
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Cells;

    // Cells outside the grid count as free.
    bool IsGridCellTaken(int32_t cx, int32_t cy) const;
    // The square of cells within d / 2 of the cell becomes taken (what lies outside the grid is left).
    void MarkGridSquare(int32_t cx, int32_t cy, int32_t d);
    // The old cells sit in the middle of the new ones; the origin moves by the offset.
    void ResizeGrid(int32_t width, int32_t height);
    // Grows the grid (left, top, right, bottom) until it reaches r cells beyond the cell on every side.
    void EnsureGridCovers(int32_t cx, int32_t cy, int32_t r);
    // The first free spot of the ring walk round (x, y), marked with the unit's square; (x, y) unmarked
    // when there is none.
    tVec2 FindFreeGridSpot(float x, float y, int32_t sizeClass);
};

// What one arrival keeps while its records arrive.
struct tArrivalState
{
    bool GridMode = false;
    bool RespectSupplyLimit = false;
    tArrivalGrid Grid;
};

// The spot for one unit: the occupancy grid's in grid mode, else the nearest free cell of the movement
// grid (the cell's centre; the tested cell is clamped into the grid, the answer is not); (1, 1) when every
// cell is blocked and the point itself without a grid.
tVec2 PlaceUnit(float x, float y, int32_t sizeClass, tArrivalState& state, const cMovementGrid* grid);

// Brings the record in at the deploy point towards the arrive point; team -1 keeps the templates' teams,
// an empty nationality theirs. rules null: the current world's.
void ArriveReinforcement(cReinforcement& reinforcement, const tVec3& deploy, const tVec3& arrive, int32_t team,
                         const cString& nationality, bool respectSupplyLimit, cReinforcementSystem* rules = nullptr);

// Every record of the world's "ScriptTriggeredReinforcements" whose ID is the id arrives for no team, with
// no nationality; answers how many records arrived.
int32_t TriggerScriptedReinforcements(const cString& id, const tVec3& deploy, const tVec3& arrive, bool respectSupplyLimit);

// The arrival messages' times start over (at each level start).
void ResetArrivalMessageTimes();
