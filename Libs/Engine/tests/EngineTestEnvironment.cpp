// Every list of the registration table through EngineSound's gives its classes the program's ids before any
// test runs.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Source/ClassLists.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
        &QvClassLists::RegisterThrough<QvClassLists::eCut::EngineSound>,
        RegisterEngineAmbientClasses,
    });
} // namespace
