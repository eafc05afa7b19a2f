// Gives the classes of the object and scene libraries, then the tests' own, their fixed ids before any
// test runs, as the program does before anything else.
#include <gtest/gtest.h>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

namespace
{
class RegisteredClasses : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterObjectsClasses();
        RegisterSceneClasses();
        SceneTest::RegisterTestClasses();
    }
};

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredClasses);
} // namespace
