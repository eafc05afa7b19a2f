// Every list of the registration table, the screens' last, before any test runs.
#include "Source/ClassLists.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({&QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>});
} // namespace
