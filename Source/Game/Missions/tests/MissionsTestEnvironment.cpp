// The classes of every game library get their fixed ids before any test runs, in the program's order, then
// the missions library's own; the interface is the sample's.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Missions/MissionsClassRegistration.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/WorldClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
// The game's screens are read from the sample's layout file.
[[maybe_unused]] const bool g_SampleInterfaceLayout =
    (SetInterfaceLayoutFile(cString(QV_SAMPLE_DATA "/inf/vitrel/vitrel.inf")), true);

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
