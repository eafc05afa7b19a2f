// Every list of the registration table gives its classes the program's ids before any test runs, so the
// sample's templates make their components as in the program.
#include "Source/ClassLists.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({&QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>});
} // namespace
