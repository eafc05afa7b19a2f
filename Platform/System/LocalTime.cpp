/*
 * Answers the local date and time, from a fixed moment while one is set and otherwise from the
 * system clock through localtime_r, the variant that fills the caller's own buffer.
 */
#include "Platform/System/LocalTime.h"

#include <ctime>
#include <optional>

namespace Platform
{
namespace
{
std::optional<LocalDateTime>& FixedMoment()
{
    static std::optional<LocalDateTime> moment;
    return moment;
}
} // namespace

LocalDateTime ReadLocalDateTime()
{
    if (FixedMoment())
        return *FixedMoment();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalDateTime result;
    // A failed conversion answers the defaults, 1970-01-01 00:00:00. Otherwise tm_year 124 and
    // tm_mon 0 become year 2024, month 1.
    if (::localtime_r(&now, &parts) == nullptr)
        return result;
    result.Year = parts.tm_year + 1900;
    result.Month = parts.tm_mon + 1;
    result.Day = parts.tm_mday;
    result.Hour = parts.tm_hour;
    result.Minute = parts.tm_min;
    result.Second = parts.tm_sec;
    return result;
}

void SetFixedLocalDateTime(const LocalDateTime* moment)
{
    if (moment != nullptr)
        FixedMoment() = *moment;
    else
        FixedMoment().reset();
}
} // namespace Platform
