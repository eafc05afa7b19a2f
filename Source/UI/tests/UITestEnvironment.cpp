// Every list of the registration table through UI's gives its classes the program's ids before any test
// runs.
#include "Source/ClassLists.h"
#include "Source/UI/UIClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({&QvClassLists::RegisterThrough<QvClassLists::eCut::UI>, &RegisterInterfaceModeClasses});
} // namespace
