// The classes of the object, scene, engine, game, world and effect libraries, then the game's particle kinds,
// get their ids before any test runs, in the program's order.
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/ParticlePlugins/ParticlePluginsClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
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
    RegisterEffectsClasses,
    RegisterParticlePluginsClasses,
});
} // namespace
