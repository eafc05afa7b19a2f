// Gives the classes of the object, scene, engine and terrain libraries their fixed ids before any test runs, as
// the program does before anything else.
#include <gtest/gtest.h>

#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"

namespace
{
class RegisteredClasses : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterObjectsClasses();
        RegisterSceneClasses();
        RegisterEngineClasses();
        RegisterTerrainClasses();
    }
};

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredClasses);
} // namespace
