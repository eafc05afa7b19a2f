#include "Libs/Render/D3D9/RenderDriverRegistration.h"

#include <optional>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
std::optional<cTD3D9Render> g_D3D9Render;

void DestroyRenderDrivers()
{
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
