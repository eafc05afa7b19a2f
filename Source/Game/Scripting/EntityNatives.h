// The level scripts' iterators over an object group's members of one class ("Iterate", "ItNext",
// "ItEntity", "ItStop"): one program-wide table whose slots hold an iterator each. A handle is the slot
// plus 1, and plus 65536 times the number of iterators the slot held before, so a handle kept after its
// iterator closed never names the next one in that slot: it answers 0. An iterator holds its group by
// tracked reference and walks the group's buckets of the class and its descendants in order; members that
// died are passed over, and a group that is gone ends the walk. ClearIterators closes them all; the
// time domain "ScriptGC" calls it five times a second while the natives or a script entity's template
// hold the timer, so an iterator lives within one script call. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cReferencedObject;

namespace ScriptIterators
{
// 0 when the class name names no class (an empty name is cActorEntity) or the table is full.
int32_t Iterate(const cString& groupName, const cString& className);
// The next member, or null at the end (the iterator is then closed) and for a handle naming none.
cReferencedObject* Next(int32_t handle);
// The current member; null before the first Next, past the end, or for a handle naming none.
cReferencedObject* Current(int32_t handle);
// False when the handle names no open iterator.
bool Stop(int32_t handle);
void ClearIterators();
// Enters the five-a-second clean-up with the scheduler, in place of an earlier one (the natives' own,
// for levels whose templates hold none); the stop gives the natives' hold back.
void ListenForCleanUp();
void StopListeningForCleanUp();
// The script entities' templates hold the clean-up while they live: one timer for all of them, gone with
// the last holder.
void HoldCleanUp();
void ReleaseCleanUp();
// Open iterators.
int32_t GetOpenCount();
} // namespace ScriptIterators
