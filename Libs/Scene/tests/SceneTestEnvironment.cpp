// The classes of the object and scene libraries, then the tests' own, get their fixed ids before any test runs.
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/tests/SceneTestSupport.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
        RegisterObjectsClasses,
        RegisterSceneClasses,
        SceneTest::RegisterTestClasses,
    });
} // namespace
