#include "Libs/Scene/SceneDriverRegistration.h"

#include <optional>

#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/CollisionDriver.h"
#include "Libs/Scene/Driver.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TRender.h"

namespace
{
// Members are built in declaration order, which is the order of the driver list, and destroyed in
// reverse.
struct SceneDrivers
{
    cTDriver nothing;
    cTEngine engine;
    cTFileLoader fileLoader;
    cTRender render;
    cTCollisionDriver collision;
};

std::optional<SceneDrivers> g_SceneDrivers;

// The exit list runs before the application stops the engine: stop it here, so that every driver is
// shut down by the engine before it is destroyed.
void DestroySceneDrivers()
{
    StopEngine();
    g_SceneDrivers.reset();
}
} // namespace

void RegisterSceneDrivers()
{
    if (g_SceneDrivers.has_value())
        return;
    g_SceneDrivers.emplace();
    RegisterAtExit(&DestroySceneDrivers);
}
