// Gives the classes of the object and scene libraries their fixed ids before any test runs, as the
// program does before anything else. The driver lists run per test (RenderTest), because the exit list
// after every test destroys the drivers.
#include <gtest/gtest.h>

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
    }
};

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredClasses);
} // namespace
