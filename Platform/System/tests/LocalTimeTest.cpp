/*
 * Checks that a fixed moment replaces the clock's reading and that a null pointer brings the clock
 * back.
 */
#include <gtest/gtest.h>

#include "Platform/System/LocalTime.h"

namespace
{
TEST(LocalTime, AFixedMomentStandsInForTheWallClockUntilItIsTakenAway)
{
    Platform::LocalDateTime moment;
    moment.Year = 2031;
    moment.Month = 2;
    moment.Day = 28;
    moment.Hour = 23;
    moment.Minute = 59;
    Platform::SetFixedLocalDateTime(&moment);
    // The reading below must still say 2031, so the moment has to be copied when it is set, not
    // referred to.
    moment.Year = 1999;
    const Platform::LocalDateTime fixed = Platform::ReadLocalDateTime();
    EXPECT_EQ(fixed.Year, 2031);
    EXPECT_EQ(fixed.Month, 2);
    EXPECT_EQ(fixed.Minute, 59);
    Platform::SetFixedLocalDateTime(nullptr);
    const Platform::LocalDateTime now = Platform::ReadLocalDateTime();
    EXPECT_GE(now.Year, 2024);
    EXPECT_GE(now.Month, 1);
    EXPECT_LE(now.Month, 12);
    EXPECT_GE(now.Day, 1);
    EXPECT_LE(now.Day, 31);
    EXPECT_LE(now.Hour, 23);
    EXPECT_LE(now.Minute, 59);
}
} // namespace
