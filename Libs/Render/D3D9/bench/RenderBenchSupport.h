// What every renderer benchmark starts from: a fresh folder made current (with "inf" and "logs"), a
// graphics host whose window is 800 x 600, the class and driver lists and a running engine; Open
// chooses the renderer and opens its window. The destructor closes the window and shuts the renderer
// down before the host and the folder go. Also the program's count of allocations.
#pragma once

#include <cstdint>
#include <string>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/System/TemporaryDirectory.h"

namespace RenderBench
{
constexpr uintptr_t kWindow = 0x1000;
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

// A file of the current folder with the given bytes.
void WriteFile(const char* path, const std::string& content);

class cRenderBench
{
public:
    // The option file is written empty; files written after this and before Open are read by Open.
    cRenderBench();
    ~cRenderBench();
    cRenderBench(const cRenderBench&) = delete;
    cRenderBench& operator=(const cRenderBench&) = delete;

    // The renderer chosen by the engine (which initialises it) and its window opened; null when
    // either fails.
    cTD3D9Render* Open();

    const std::string& Folder() const { return m_Folder.GetPath(); }
    Platform::GfxHost& Gfx() { return m_Gfx; }

private:
    Platform::TemporaryDirectory m_Folder;
    std::string m_Previous;
    Platform::GfxHost m_Gfx;
    cTD3D9Render* m_Render = nullptr;
};

// Every allocation the program has made so far: operator new of any form and the pooled allocator's
// requests.
uint64_t AllocationCount();
} // namespace RenderBench
