// The object, network and multiplayer classes get their fixed ids before any test runs, in the
// program's order of these lists.
#include "Libs/Net/NetClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Source/Game/Multiplayer/MultiplayerClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests(
        {RegisterObjectsClasses, RegisterNetClasses, RegisterMultiplayerClasses, RegisterMultiplayerGameClasses});
} // namespace
