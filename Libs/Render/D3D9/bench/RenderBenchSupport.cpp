/*
 * Gives the benchmarks a running engine in a temporary folder and counts the heap allocations of
 * the whole program. The replaced operators new pass through one counting allocator, and
 * AllocationCount adds the pooled allocator's requests to that count. The fixture's constructor
 * moves into the folder before it writes files and starts the engine, Open then picks the renderer
 * and its window, and the destructor undoes this in reverse.
 */
#include "Libs/Render/D3D9/bench/RenderBenchSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Runtime/CustomAllocRequests.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"

namespace
{
// Atomic because operator new may run on several threads; relaxed order is enough for a plain
// tally.
std::atomic<uint64_t> NewCount{0};

// Counts one request per call, however often the loop retries. An alignment of 0, passed by the
// plain forms, takes the malloc path.
void* Allocate(size_t size, size_t alignment)
{
    NewCount.fetch_add(1, std::memory_order_relaxed);
    for (;;)
    {
        // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become
        // (40 + 31) / 32 * 32 = 64. Size 0 rounds to 0 and is raised to one full alignment; malloc
        // gets at least 1 byte.
        void* block = alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__
                          ? std::malloc(size != 0 ? size : 1)
                          : std::aligned_alloc(alignment, std::max((size + alignment - 1) / alignment * alignment, alignment));
        if (block != nullptr)
            return block;
        // As the standard asks of operator new, the handler runs and the allocation is tried again
        // until it succeeds, the handler throws or none is installed.
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// The nothrow forms must not let an exception out, so bad_alloc and whatever the handler throws
// become null.
void* AllocateOrNull(size_t size, size_t alignment) noexcept
{
    try
    {
        return Allocate(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

// The benchmark program's own operator new: the system heap, counted.
void* operator new(size_t size) { return Allocate(size, 0); }
void* operator new[](size_t size) { return Allocate(size, 0); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
void* operator new(size_t size, std::align_val_t alignment) { return Allocate(size, size_t(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) { return Allocate(size, size_t(alignment)); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, size_t(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, size_t(alignment));
}
// free takes blocks from both malloc and aligned_alloc, so the delete forms need neither size nor
// alignment.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

namespace RenderBench
{
void WriteFile(const char* path, const std::string& content)
{
    // Binary mode keeps line ends as given. A file that cannot be opened is skipped without a
    // report.
    if (std::FILE* file = std::fopen(path, "wb"))
    {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
}

cRenderBench::cRenderBench()
{
    // Saved before the change below, so the destructor can return here.
    m_Previous = Platform::GetCurrentDirectory();
    std::filesystem::create_directories(m_Folder.GetPath() + "/inf");
    std::filesystem::create_directories(m_Folder.GetPath() + "/logs");
    Platform::SetCurrentDirectory(m_Folder.GetPath());
    WriteFile("inf/td3doptions.inf", "");
    m_Gfx.SetWindowClientSize(kWindow, kWidth, kHeight);
    // Classes are registered once per process, though each benchmark run builds its own fixture;
    // the drivers are registered each time.
    static bool registered = false;
    if (!registered)
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
        registered = true;
    }
    RegisterSceneDrivers();
    RegisterRenderDrivers();
    StartEngine("");
}

cTD3D9Render* cRenderBench::Open()
{
    if (g_Engine == nullptr || g_Engine->SetRenderer(cTD3D9Render::kTypeName) == 0)
        return nullptr;
    auto* render = static_cast<cTD3D9Render*>(FindDriver(kDriverRender, cTD3D9Render::kTypeName));
    if (render == nullptr)
        return nullptr;
    // Shut down by the destructor even when the window does not open.
    m_Render = render;
    if (render->OpenWindow(kWindow, kWindow) == 0)
        return nullptr;
    return render;
}

cRenderBench::~cRenderBench()
{
    // Null when Open was not called or did not get as far as finding the renderer.
    if (m_Render != nullptr)
    {
        m_Render->CloseWindow();
        m_Render->Shutdown();
    }
    StopEngine();
    // Leaves the temporary folder before the members, and the folder with them, are destroyed.
    Platform::SetCurrentDirectory(m_Previous);
}

// A running total, so callers take the difference of two readings.
uint64_t AllocationCount()
{
    return NewCount.load(std::memory_order_relaxed) + GetCustomAllocRequests();
}
} // namespace RenderBench
