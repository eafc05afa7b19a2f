// The registration list of the engine shell library: asks for the descriptor of every reflected class of
// Libs/Engine in one fixed order, after the lists of the object and scene libraries, so that class ids are the
// same in every run and no class is left out by the linker. Running it again changes nothing.
#pragma once

// A new reflected class of this library is appended to its area's list, which keeps the ids of those
// already listed.
void RegisterEngineClasses();

// The sound sets, the sample object and the sound system, run after the game's lists (Source/Main.cpp), so
// that the game's class ids, on which the order of its fights depends, stay as they were.
void RegisterEngineSoundClasses();
// The ambient sounds (the level's and the places' component), the named sound-effect sets, the speech
// actors and the speaker component: registered with the game sound's classes, after every other list.
void RegisterEngineAmbientClasses();

// The lists of the library's areas, run by RegisterEngineClasses in this order.
void RegisterShellClasses();          // application, frame, input translator
void RegisterEntityClasses();         // object sets, entities, components, templates
void RegisterWorldClasses();          // game mode, sectorized entities, world, level files
void RegisterCameraClasses();         // camera controller, states, modifiers
void RegisterCollisionClasses();      // collision info, line batch, ray tests
void RegisterControllerClasses();     // effect controllers, speech-actor editor
void RegisterLevelScriptClasses();    // level variables, script component, generators
