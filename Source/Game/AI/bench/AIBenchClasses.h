#pragma once
// The class lists the AI benchmarks run, in the program's order, registered once however many of the
// program's benchmarks ask first.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/AI/AIClassRegistration.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/WorldClassRegistration.h"

inline void RegisterAIBenchClasses()
{
    static const bool registered = [] {
        TimeSystem::Get()->Init();
        RegisterObjectsClasses();
        RegisterSceneClasses();
        RegisterEngineClasses();
        RegisterTerrainClasses();
        RegisterGameClasses();
        RegisterQVWorldClasses();
        RegisterEntitiesClasses();
        RegisterControllersClasses();
        RegisterCommandsClasses();
        RegisterMovementClasses();
        RegisterWeaponsClasses();
        RegisterAIClasses();
        return true;
    }();
    (void)registered;
}
