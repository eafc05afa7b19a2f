/*
 * Writes 16-bit, 32-bit and float fields at odd offsets of one byte buffer, compares every byte
 * with the expected layout, then reads the fields back.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/System/LittleEndian.h"

// Fields are stored lowest byte first at any alignment, whatever the host does.
TEST(LittleEndian, FieldsAreStoredLowestByteFirstAtAnyOffset)
{
    uint8_t bytes[11] = {};
    Platform::StoreU16(bytes + 1, 0xA1B2);
    Platform::StoreU32(bytes + 3, 0xC3D4E5F6u);
    Platform::StoreF32(bytes + 7, 1.0f); // 0x3F800000
    const uint8_t expected[11] = {0x00, 0xB2, 0xA1, 0xF6, 0xE5, 0xD4, 0xC3, 0x00, 0x00, 0x80, 0x3F};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
    EXPECT_EQ(Platform::LoadU16(bytes + 1), 0xA1B2);
    EXPECT_EQ(Platform::LoadU32(bytes + 3), 0xC3D4E5F6u);
    EXPECT_EQ(Platform::LoadF32(bytes + 7), 1.0f);
    // The three bytes from offset 1 are B2, A1 and F6, the last one belonging to the 32-bit field.
    EXPECT_EQ(Platform::LoadLittleEndian(bytes + 1, 3), 0xF6A1B2u);
    uint8_t three[3] = {};
    Platform::StoreLittleEndian(three, 0x123456, 3);
    EXPECT_EQ(three[0], 0x56);
    EXPECT_EQ(three[2], 0x12);
}
