// Where a moving actor's search starts and ends: the wanted point pulled onto the grid along the line
// to the other end of the path, then moved to the nearest free cell of the actor's size-class grid,
// probed in rings. A point never leaves the grid, so callers index cells with it directly.
#pragma once

#include "Libs/Runtime/Vector.h"

class cMovementGrid;

// Returned when no ring holds a free cell.
inline constexpr float kNoFreeCellCoordinate = 1.0f;

// The centre of the free cell nearest the goal; a goal outside the grid is first moved to the first
// grid cell on the line toward the search start.
tVec2 FindFreeGoalPoint(const cMovementGrid& grid, const tVec2& goal, const tVec2& searchStart);
// The start itself when its cell is free, else as for the goal; a start outside the grid is moved to
// the first free grid cell on the line toward the goal.
tVec2 FindFreeStartPoint(const cMovementGrid& grid, const tVec2& start, const tVec2& goal);
