#include "Hook/HookSharedState.h"

#include <atomic>
#include <bit>

namespace Pivtel
{
namespace
{
// The block is little-endian whatever the host.
std::uint32_t LittleEndian(std::uint32_t value)
{
    if constexpr (std::endian::native == std::endian::big)
        return __builtin_bswap32(value);
    return value;
}

std::atomic_ref<std::uint32_t> FieldAt(unsigned char* block, SharedField field)
{
    static_assert(alignof(std::uint32_t) <= std::atomic_ref<std::uint32_t>::required_alignment);
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(block + static_cast<std::uint32_t>(field)));
}
} // namespace

// Acquire and release so that a switch the driver turned on is seen together with the window handle
// it wrote before.
std::uint32_t HookSharedState::Load(SharedField field) const noexcept
{
    if (Block == nullptr)
        return 0;
    return LittleEndian(FieldAt(Block, field).load(std::memory_order_acquire));
}

void HookSharedState::Store(SharedField field, std::uint32_t value) const noexcept
{
    if (Block == nullptr)
        return;
    FieldAt(Block, field).store(LittleEndian(value), std::memory_order_release);
}
} // namespace Pivtel
