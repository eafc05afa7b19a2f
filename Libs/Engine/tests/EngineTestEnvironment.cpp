// Gives the classes of the object, scene and engine libraries their fixed ids before any test runs, as the program
// does before anything else.
#include <gtest/gtest.h>

#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"

namespace
{
class RegisteredClasses : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterObjectsClasses();
        RegisterSceneClasses();
        RegisterEngineClasses();
    }
};

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredClasses);
} // namespace
