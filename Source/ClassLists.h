// The one order in which the libraries' registration lists run. A class's id is the order of its first
// registration, and the ids feed the fight checksum, saved games and the network's class numbers, so every
// main (the program, each test program, fuzz target and benchmark) runs a prefix of this table and gets the
// program's ids for every class it has.
//
// A new main: pick the cut named after the last list its library needs and run
//     QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
// (a test program's environment passes &QvClassLists::RegisterThrough<...> to
// QvTest::RegisterClassListsBeforeTests, followed by any lists of its own test classes), and link
// QvClassLists, which brings every library of the table. Never write lists out by hand: a skipped list
// shifts the ids of every later class.
//
// A new list goes at the end of its part: game lists before EveryGameList, editor and screen lists after it,
// so no game class changes id. Add its cut below, its line to the table and to kListNames; the table test
// (Source/tests/ClassListsTest.cpp) pins the order.
#pragma once

#include <cstddef>
#include <iterator>

void RegisterObjectsClasses();
void RegisterSceneClasses();
void RegisterEngineClasses();
void RegisterTerrainClasses();
void RegisterGameClasses();
void RegisterQVWorldClasses();
void RegisterEntitiesClasses();
void RegisterControllersClasses();
void RegisterCommandsClasses();
void RegisterMovementClasses();
void RegisterWeaponsClasses();
void RegisterAIClasses();
void RegisterUIClasses();
void RegisterInterfaceClasses();
void RegisterEngineSoundClasses();
void RegisterNetClasses();
void RegisterMultiplayerClasses();
void RegisterMissionsClasses();
void RegisterScriptingClasses();
void RegisterSoundClasses();
void RegisterMultiplayerGameClasses();
void RegisterMissionRulesClasses();
void RegisterGameTableClasses();
void RegisterAllianceClasses();
void RegisterScriptDebuggerClasses();
void RegisterMultiplayerModeAndMedalClasses();
void RegisterScriptEntityClasses();
void RegisterReinforcementClasses();
void RegisterEffectsClasses();
void RegisterParticlePluginsClasses();
void RegisterGameModeClasses();
void RegisterIngameInterfaceClasses();
void RegisterInterfaceModeClasses();
void RegisterDialogClasses();
void RegisterEditorClasses();
void RegisterQvEditorClasses();

namespace QvClassLists
{
// Each cut names the list it ends with; RegisterThrough<cut> runs every list up to and including it.
enum class eCut : int
{
    Objects = 1,
    Scene,
    Engine,
    Terrain,
    Game,
    World,
    Entities,
    Controllers,
    Commands,
    Movement,
    Weapons,
    AI,
    UI,
    Interface,
    EngineSound,
    // The network's and the multiplayer game's after every earlier list, so the fight checksum stayed.
    Net,
    Multiplayer,
    Missions,
    Scripting,
    Sound,
    MultiplayerGame,
    MissionRules,
    GameTable,
    Alliance,
    ScriptDebugger,
    MultiplayerModeAndMedal,
    ScriptEntity,
    Reinforcement,
    // The effect framework's and the game's particle kinds are registered with -effects off too; only the
    // effect system is installed by choice.
    Effects,
    ParticlePlugins,
    GameMode,
    // The in-game interface's selection and rings, after every earlier list, so no class changed its id.
    IngameInterface,
    EveryGameList = IngameInterface,
    // Editor and screen lists follow here.
    InterfaceMode,
    Dialog,
    Editor,
    // The level editor's tools over the running world.
    QvEditor,
    Everything = QvEditor,
};

// The table's lists by name, in order (kListNames[i] ends cut i + 1).
inline constexpr const char* kListNames[] = {
    "Objects", "Scene", "Engine", "Terrain", "Game", "World", "Entities", "Controllers", "Commands", "Movement",
    "Weapons", "AI", "UI", "Interface", "EngineSound", "Net", "Multiplayer", "Missions", "Scripting", "Sound",
    "MultiplayerGame", "MissionRules", "GameTable", "Alliance", "ScriptDebugger", "MultiplayerModeAndMedal",
    "ScriptEntity", "Reinforcement", "Effects", "ParticlePlugins", "GameMode", "IngameInterface", "InterfaceMode", "Dialog", "Editor",
    "QvEditor",
};
static_assert(std::size(kListNames) == static_cast<std::size_t>(eCut::Everything));

// Runs the lists after the After-th up to and including cut Through (After 0: from the first). Only those
// lists are named in the program that calls it, so it links only their libraries.
template <int After, eCut Through>
void RegisterBetween()
{
    constexpr int last = static_cast<int>(Through);
    if constexpr (After < 1 && last >= 1) RegisterObjectsClasses();
    if constexpr (After < 2 && last >= 2) RegisterSceneClasses();
    if constexpr (After < 3 && last >= 3) RegisterEngineClasses();
    if constexpr (After < 4 && last >= 4) RegisterTerrainClasses();
    if constexpr (After < 5 && last >= 5) RegisterGameClasses();
    if constexpr (After < 6 && last >= 6) RegisterQVWorldClasses();
    if constexpr (After < 7 && last >= 7) RegisterEntitiesClasses();
    if constexpr (After < 8 && last >= 8) RegisterControllersClasses();
    if constexpr (After < 9 && last >= 9) RegisterCommandsClasses();
    if constexpr (After < 10 && last >= 10) RegisterMovementClasses();
    if constexpr (After < 11 && last >= 11) RegisterWeaponsClasses();
    if constexpr (After < 12 && last >= 12) RegisterAIClasses();
    if constexpr (After < 13 && last >= 13) RegisterUIClasses();
    if constexpr (After < 14 && last >= 14) RegisterInterfaceClasses();
    if constexpr (After < 15 && last >= 15) RegisterEngineSoundClasses();
    if constexpr (After < 16 && last >= 16) RegisterNetClasses();
    if constexpr (After < 17 && last >= 17) RegisterMultiplayerClasses();
    if constexpr (After < 18 && last >= 18) RegisterMissionsClasses();
    if constexpr (After < 19 && last >= 19) RegisterScriptingClasses();
    if constexpr (After < 20 && last >= 20) RegisterSoundClasses();
    if constexpr (After < 21 && last >= 21) RegisterMultiplayerGameClasses();
    if constexpr (After < 22 && last >= 22) RegisterMissionRulesClasses();
    if constexpr (After < 23 && last >= 23) RegisterGameTableClasses();
    if constexpr (After < 24 && last >= 24) RegisterAllianceClasses();
    if constexpr (After < 25 && last >= 25) RegisterScriptDebuggerClasses();
    if constexpr (After < 26 && last >= 26) RegisterMultiplayerModeAndMedalClasses();
    if constexpr (After < 27 && last >= 27) RegisterScriptEntityClasses();
    if constexpr (After < 28 && last >= 28) RegisterReinforcementClasses();
    if constexpr (After < 29 && last >= 29) RegisterEffectsClasses();
    if constexpr (After < 30 && last >= 30) RegisterParticlePluginsClasses();
    if constexpr (After < 31 && last >= 31) RegisterGameModeClasses();
    if constexpr (After < 32 && last >= 32) RegisterIngameInterfaceClasses();
    if constexpr (After < 33 && last >= 33) RegisterInterfaceModeClasses();
    if constexpr (After < 34 && last >= 34) RegisterDialogClasses();
    if constexpr (After < 35 && last >= 35) RegisterEditorClasses();
    if constexpr (After < 36 && last >= 36) RegisterQvEditorClasses();
}

template <eCut Through>
void RegisterThrough()
{
    RegisterBetween<0, Through>();
}

// The lists after cut After up to and including Through, for a main that does work between two lists (the
// program loads its settings after the object library's classes).
template <eCut After, eCut Through>
void RegisterAfter()
{
    RegisterBetween<static_cast<int>(After), Through>();
}
} // namespace QvClassLists
