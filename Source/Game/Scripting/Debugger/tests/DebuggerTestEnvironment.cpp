// The object, scene and engine classes get their fixed ids before any test runs, then the debugger's own.
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerClassRegistration.h"
#include "TestSupport/RegisteredClasses.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_RegisteredClasses = QvTest::RegisterClassListsBeforeTests({
    RegisterObjectsClasses,
    RegisterSceneClasses,
    RegisterEngineClasses,
    RegisterScriptDebuggerClasses,
});
} // namespace
