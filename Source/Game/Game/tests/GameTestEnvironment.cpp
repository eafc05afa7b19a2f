// The classes of the object, scene, engine and game libraries get their fixed ids before any test runs.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Game/GameInterface.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
// The game's screens are read from the sample's layout file.
[[maybe_unused]] const bool g_SampleInterfaceLayout =
    (SetInterfaceLayoutFile(cString(QV_SAMPLE_DATA "/inf/vitrel/vitrel.inf")), true);

[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
        RegisterObjectsClasses,
        RegisterSceneClasses,
        RegisterEngineClasses,
        RegisterGameClasses,
    });
} // namespace
