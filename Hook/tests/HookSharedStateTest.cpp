/*
 * Checks that each named field is stored at its fixed offset in little-endian order without
 * touching other bytes, and that an unmapped view reads 0 and drops writes.
 */
#include "Hook/HookSharedState.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
using Pivtel::SharedField;

// The driver reads the block by these offsets, little-endian.
TEST(HookSharedState, FieldsSitAtTheirOffsetsLittleEndian)
{
    struct Case
    {
        SharedField Field;
        std::size_t Offset;
    };
    const Case cases[] = {
        {SharedField::DriverWindow, 0},      {SharedField::PointerWindow, 4},
        {SharedField::InputReportMode, 12},  {SharedField::CtrlTapReport, 16},
        {SharedField::ScrollBarWatch, 20},   {SharedField::DocumentScrollBarWatch, 24},
        {SharedField::ScrollBarEntered, 28}, {SharedField::CtrlOnly, 36},
        {SharedField::AltHeld, 40},          {SharedField::ShiftHeld, 44},
        {SharedField::InNonClientArea, 48},
    };
    for (const Case& c : cases)
    {
        // The atomic 32-bit access needs an aligned address, which a byte array alone does not
        // promise. A fresh zeroed block per case makes any stray write show up.
        alignas(4) std::array<std::uint8_t, Pivtel::kSharedBlockSize> block{};
        const Pivtel::HookSharedState state(block.data());
        // Four different bytes expose a wrong order: the value has to lie in memory as 0D, 0C, 0B,
        // 0A, counting up from the field's offset.
        state.Store(c.Field, 0x0A0B0C0Du);
        EXPECT_EQ(state.Load(c.Field), 0x0A0B0C0Du);
        for (std::size_t i = 0; i < block.size(); ++i)
        {
            const std::uint8_t expected = i == c.Offset       ? 0x0D
                                          : i == c.Offset + 1 ? 0x0C
                                          : i == c.Offset + 2 ? 0x0B
                                          : i == c.Offset + 3 ? 0x0A
                                                              : 0;
            ASSERT_EQ(block[i], expected) << "field at " << c.Offset << ", byte " << i;
        }
    }
    const Pivtel::HookSharedState unmapped;
    unmapped.Store(SharedField::AltHeld, 1);
    EXPECT_EQ(unmapped.Load(SharedField::AltHeld), 0u);
}
} // namespace
