// Every list of the registration table through Scene's gives its classes the program's ids before any test
// runs. The driver lists run per test (RenderTest), because the exit list after every test destroys the
// drivers.
#include <gtest/gtest.h>

#include "Source/ClassLists.h"

namespace
{
class RegisteredClasses : public ::testing::Environment
{
    void SetUp() override
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    }
};

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    ::testing::AddGlobalTestEnvironment(new RegisteredClasses);
} // namespace
