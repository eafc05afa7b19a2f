// The classes of the libraries below the interface get their fixed ids before any test runs, then the
// interface's own.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/UI/UIClassRegistration.h"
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
        RegisterUIClasses,
    });
} // namespace
