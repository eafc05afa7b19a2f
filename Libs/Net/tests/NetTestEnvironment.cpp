// The classes of the object and network libraries, then the sample messages, get their fixed ids
// before any test runs.
#include "Libs/Net/NetClassRegistration.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Libs/Objects/ClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({RegisterObjectsClasses, RegisterNetClasses, QvNetTest::RegisterSampleMessages});
} // namespace
