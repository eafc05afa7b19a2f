// Recycled blocks (RecycledBlocks.h) for objects a level holds at most one of for each unit: a unit's agent,
// search, follower and arrival timer in the movement service, its move state among its orders. The units'
// service reserves them all as its units register, so their first uses do not go to the heap; a pool of a
// library the service does not know is added by that library. Pools of one size share its blocks, so the
// reservation counts each of them. Main thread only.
#pragma once

#include <cstddef>
#include <initializer_list>

// Adds a pool of objects of that size (a program's classes add theirs as they start).
void AddPerUnitBlocks(std::size_t size);
// Makes blocks until there are, for each size, as many on hand as the units times the pools of that size
// (those added and those named here).
void ReservePerUnitBlocks(std::size_t units, std::initializer_list<std::size_t> sizes);
