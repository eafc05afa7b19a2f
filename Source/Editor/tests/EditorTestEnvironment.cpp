// The terrain lists give the maps and tiles the program's ids before any test runs.
#include "Source/ClassLists.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_EditorRegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({&QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>});
} // namespace
