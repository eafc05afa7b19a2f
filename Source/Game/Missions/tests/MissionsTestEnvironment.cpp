// Every list of the registration table through GameMode's gives its classes the program's ids before any test
// runs; the interface is the sample's.
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
// The game's screens are read from the sample's layout file.
[[maybe_unused]] const bool g_SampleInterfaceLayout =
    (SetInterfaceLayoutFile(cString(QV_SAMPLE_DATA "/inf/vitrel/vitrel.inf")), true);

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses = QvTest::RegisterClassListsBeforeTests(
    {&QvClassLists::RegisterThrough<QvClassLists::eCut::GameMode>});
} // namespace
