// The local calendar date and time of the wall clock, as the player's machine shows it. Tests put a fixed
// moment in its place, so what is stamped with the time comes out the same on every run.
#pragma once

#include <cstdint>

namespace Platform
{
struct LocalDateTime
{
    int32_t Year = 1970;  // four digits
    int32_t Month = 1;    // 1 to 12
    int32_t Day = 1;      // 1 to 31
    int32_t Hour = 0;     // 0 to 23
    int32_t Minute = 0;   // 0 to 59
    int32_t Second = 0;   // 0 to 60
};

LocalDateTime ReadLocalDateTime();
// Every later reading answers the moment given (copied); null goes back to the wall clock.
void SetFixedLocalDateTime(const LocalDateTime* moment);
} // namespace Platform
