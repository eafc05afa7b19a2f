// The classes of the object, scene, engine, terrain, game and world libraries get their fixed ids before any test runs.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/World/WorldClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
        RegisterObjectsClasses,
        RegisterSceneClasses,
        RegisterEngineClasses,
        RegisterTerrainClasses,
        RegisterGameClasses,
        RegisterQVWorldClasses,
    });
} // namespace
