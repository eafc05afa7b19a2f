// The classes of the libraries below the controllers, of the controllers and of the game-object libraries
// whose components the tests make get their fixed ids before any test runs, in the program's order.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/WorldClassRegistration.h"
#include "Source/Game/Game/GameInterface.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
// The game's screens are read from the sample's layout file.
[[maybe_unused]] const bool g_SampleInterfaceLayout =
    (SetInterfaceLayoutFile(cString(QV_SAMPLE_DATA "/inf/vitrel/vitrel.inf")), true);

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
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
    });
} // namespace
