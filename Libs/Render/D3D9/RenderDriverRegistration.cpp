#include "Libs/Render/D3D9/RenderDriverRegistration.h"

#include <optional>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"

namespace
{
std::optional<cTD3D9Render> g_D3D9Render;

// The exit list runs before the application stops the engine: stop it here, so that the renderer
// closes its window and shuts down before it is destroyed.
void DestroyRenderDrivers()
{
    StopEngine();
    g_D3D9Render.reset();
}
} // namespace

void RegisterRenderDrivers()
{
    if (g_D3D9Render.has_value())
        return;
    g_D3D9Render.emplace();
    RegisterAtExit(&DestroyRenderDrivers);
}
