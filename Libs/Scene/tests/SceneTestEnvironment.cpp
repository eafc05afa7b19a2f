// Every list of the registration table through Scene's gives its classes the program's ids before any test
// runs; the folder's own test classes follow.
#include "Libs/Scene/tests/SceneTestSupport.h"
#include "Source/ClassLists.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
        &QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>,
        SceneTest::RegisterTestClasses,
    });
} // namespace
