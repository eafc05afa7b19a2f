// Gives the classes of the object library their fixed ids before any test runs, as the program does
// before anything else.
#include <gtest/gtest.h>

#include "Libs/Objects/ClassRegistration.h"

namespace
{
class RegisteredClasses : public ::testing::Environment
{
    void SetUp() override { RegisterObjectsClasses(); }
};

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredClasses);
} // namespace
