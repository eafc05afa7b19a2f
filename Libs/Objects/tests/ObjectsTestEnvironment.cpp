// The classes of the object library get their fixed ids before any test runs.
#include "Libs/Objects/ClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({RegisterObjectsClasses});
} // namespace
