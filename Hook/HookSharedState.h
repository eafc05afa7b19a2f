// The block that the driver and every copy of the hook library share: 52 bytes of thirteen 32-bit
// little-endian fields (docs/formats/PivtelSharedBlock.md). Its layout is fixed by the driver, so
// window handles travel in 32-bit fields. Hooks on many threads of many processes use it at once
// without a lock: every access is one aligned 32-bit load or store.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Pivtel
{
constexpr const char* kSharedBlockName = "Nq4DwheelMouseSharedMemory";
constexpr std::size_t kSharedBlockSize = 52;

// Byte offsets of the fields; 8 and 32 are reserved.
enum class SharedField : std::uint32_t
{
    DriverWindow = 0,
    PointerWindow = 4,
    InputReportMode = 12,
    CtrlTapReport = 16,
    ScrollBarWatch = 20,
    DocumentScrollBarWatch = 24,
    ScrollBarEntered = 28,
    CtrlOnly = 36,
    AltHeld = 40,
    ShiftHeld = 44,
    InNonClientArea = 48,
};

// A view of a mapped block. An unmapped view reads 0 and ignores writes.
class HookSharedState
{
  public:
    HookSharedState() noexcept = default;
    explicit HookSharedState(void* block) noexcept : Block(static_cast<unsigned char*>(block)) {}

    bool IsMapped() const noexcept { return Block != nullptr; }
    std::uint32_t Load(SharedField field) const noexcept;
    void Store(SharedField field, std::uint32_t value) const noexcept;

  private:
    unsigned char* Block = nullptr;
};
} // namespace Pivtel
