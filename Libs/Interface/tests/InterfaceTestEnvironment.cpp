// The classes of the object, scene, engine and interface libraries get their fixed ids before any test.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Interface/InterfaceClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses =
    QvTest::RegisterClassListsBeforeTests({
        RegisterObjectsClasses,
        RegisterSceneClasses,
        RegisterEngineClasses,
        RegisterInterfaceClasses,
    });
} // namespace
