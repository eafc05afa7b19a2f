// The program's global operator new and delete: every object, string buffer and array storage comes
// from the pooled allocator. An object file linked into the program and the allocator's own tests only:
// a static library could lose it, and the hook library must not replace its host program's allocator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Libs/Runtime/CustomAlloc.h"

namespace
{
constexpr size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* TryAllocate(size_t size) noexcept
{
    // The allocator's byte counts are 32-bit; a larger request must not be truncated into a small block.
    if (size > UINT32_MAX)
        return nullptr;
    return CustomAllocate(static_cast<uint32_t>(size));
}

void* TryAllocateAligned(size_t size, std::align_val_t alignment) noexcept
{
    const size_t align = static_cast<size_t>(alignment);
    // A block of 2^i bytes is aligned to min(2^i, 16), so asking for at least `align` bytes suffices.
    if (align <= kDefaultAlignment)
        return TryAllocate(std::max(size, align));
    // Over-aligned blocks live on the heap and go back there through the aligned delete.
    if (size > SIZE_MAX - align)
        return nullptr;
    return std::aligned_alloc(align, std::max<size_t>((size + align - 1) / align * align, align));
}

template <typename TryFunction>
void* AllocateOrThrow(TryFunction tryAllocate)
{
    for (;;)
    {
        if (void* block = tryAllocate())
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrThrow(size_t size)
{
    return AllocateOrThrow([size] { return TryAllocate(size); });
}

void* AllocateAlignedOrThrow(size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow([size, alignment] { return TryAllocateAligned(size, alignment); });
}

void FreeAligned(void* block, std::align_val_t alignment) noexcept
{
    if (static_cast<size_t>(alignment) <= kDefaultAlignment)
        CustomFree(block);
    else
        std::free(block);
}
} // namespace

void* operator new(size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateOrThrow(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(size, alignment);
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(size, alignment);
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAlignedOrThrow(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}

void operator delete(void* block) noexcept
{
    CustomFree(block);
}

void operator delete[](void* block) noexcept
{
    CustomFree(block);
}

void operator delete(void* block, size_t) noexcept
{
    CustomFree(block);
}

void operator delete[](void* block, size_t) noexcept
{
    CustomFree(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    CustomFree(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    CustomFree(block);
}

void operator delete(void* block, std::align_val_t alignment) noexcept
{
    FreeAligned(block, alignment);
}

void operator delete[](void* block, std::align_val_t alignment) noexcept
{
    FreeAligned(block, alignment);
}

void operator delete(void* block, size_t, std::align_val_t alignment) noexcept
{
    FreeAligned(block, alignment);
}

void operator delete[](void* block, size_t, std::align_val_t alignment) noexcept
{
    FreeAligned(block, alignment);
}

void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    FreeAligned(block, alignment);
}

void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    FreeAligned(block, alignment);
}
