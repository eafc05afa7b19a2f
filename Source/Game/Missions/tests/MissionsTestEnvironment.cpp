// The classes of every game library get their fixed ids before any test runs, in the program's order, then
// the missions library's own.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Missions/MissionsClassRegistration.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/WorldClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses = QvTest::RegisterClassListsBeforeTests({
    RegisterObjectsClasses,
    RegisterSceneClasses,
    RegisterEngineClasses,
    RegisterTerrainClasses,
    RegisterGameClasses,
    RegisterQVWorldClasses,
    RegisterEntitiesClasses,
    RegisterControllersClasses,
    RegisterCommandsClasses,
    RegisterMovementClasses,
    RegisterWeaponsClasses,
    RegisterMissionsClasses,
    RegisterMissionRulesClasses,
    RegisterGameModeClasses,
    RegisterMultiplayerModeAndMedalClasses,
    RegisterReinforcementClasses,
});
} // namespace
