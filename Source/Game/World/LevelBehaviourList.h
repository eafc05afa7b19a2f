// The world's "LevelBehaviours": the level's behaviours (owned plain objects of the class the missions
// library defines), read from and written to the level file like the world's other lists, kept beside the
// world and destroyed with it. The missions library installs the runner that starts them when play begins
// and stops them when it ends. Main thread only.
#pragma once

#include <cstdint>

class cObject;
class cProperty;
class cQVWorld;

int32_t GetLevelBehaviourCount(const cQVWorld& world);
cObject* GetLevelBehaviourAt(const cQVWorld& world, int32_t index);
// Takes the behaviour; -1 (or past the end) appends.
void InsertLevelBehaviour(cQVWorld& world, cObject* behaviour, int32_t index);
// Destroys every behaviour of the world.
void ReleaseLevelBehaviours(cQVWorld& world);
// The reflected list property of the world's class.
cProperty* MakeLevelBehavioursProperty();

using tLevelBehavioursRunner = void (*)(cQVWorld& world, bool start);
void SetLevelBehavioursRunner(tLevelBehavioursRunner runner);
// Starts (true) or stops the world's behaviours through the runner; nothing without one.
void RunLevelBehaviours(cQVWorld& world, bool start);
