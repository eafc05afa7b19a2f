// The world's "LevelBehaviours": the level's behaviours (owned plain objects of the class the missions
// library defines), read from and written to the level file like the world's other lists, kept beside the
// world and destroyed with it. The missions library installs the runner that starts them when play begins
// and stops them when it ends. Beside them, kept and read the same way: the world's
// "ScriptTriggeredReinforcements" (owned cReinforcement records the level scripts call by name) and its
// "ReinforcementSystem" (the level's reinforcement rules, one object per world, made on first use by the
// maker the missions install and read in place). Main thread only.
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

int32_t GetScriptReinforcementCount(const cQVWorld& world);
cObject* GetScriptReinforcementAt(const cQVWorld& world, int32_t index);
// Takes the record; -1 (or past the end) appends.
void InsertScriptReinforcement(cQVWorld& world, cObject* reinforcement, int32_t index);
cProperty* MakeScriptReinforcementsProperty();

// The world's rules object; null while no maker is installed.
using tWorldObjectMaker = cObject* (*)();
void SetReinforcementRulesMaker(tWorldObjectMaker maker);
cObject* GetReinforcementRules(cQVWorld& world);
cProperty* MakeReinforcementRulesProperty();

// Destroys the world's behaviours, scripted reinforcements and rules.
void ReleaseWorldLists(cQVWorld& world);
// Starts (true) or stops the world's reinforcement rules through the runner the missions install.
void SetReinforcementRulesRunner(tLevelBehavioursRunner runner);
void RunReinforcementRules(cQVWorld& world, bool start);
