// Gives the classes of the object, scene, engine and game libraries their fixed ids before any test runs, as the
// program does before anything else.
#include <gtest/gtest.h>

#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"

namespace
{
class RegisteredClasses : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterObjectsClasses();
        RegisterSceneClasses();
        RegisterEngineClasses();
        RegisterGameClasses();
    }
};

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredClasses);
} // namespace
