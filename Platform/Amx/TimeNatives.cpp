#include "Platform/Amx/TimeNatives.h"

#include "Platform/System/Clock.h"
#include "Platform/System/LocalTime.h"

namespace Platform::Amx
{
namespace
{
// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Writes the value through the reference argument when the script passed one.
void StoreReference(Machine& machine, const Cell* params, int32_t argument, Cell value)
{
    if (GetArgumentCount(params) >= argument)
        machine.WriteCell(params[argument], value);
}

// time(&hour=0, &minute=0, &second=0): seconds since 1970 of the local time.
Cell NativeTime(Machine& machine, const Cell* params)
{
    const LocalDateTime now = ReadLocalDateTime();
    StoreReference(machine, params, 1, now.Hour);
    StoreReference(machine, params, 2, now.Minute);
    StoreReference(machine, params, 3, now.Second);
    const int64_t seconds = DaysFromCivil(now.Year, now.Month, now.Day) * 86400 + now.Hour * 3600 +
                            now.Minute * 60 + now.Second;
    return Cell(uint32_t(uint64_t(seconds)));
}

// date(&year=0, &month=0, &day=0)
Cell NativeDate(Machine& machine, const Cell* params)
{
    const LocalDateTime now = ReadLocalDateTime();
    StoreReference(machine, params, 1, now.Year);
    StoreReference(machine, params, 2, now.Month);
    StoreReference(machine, params, 3, now.Day);
    return 0;
}

// tickcount(&granularity=0): milliseconds of the monotonic tick, 1000 a second.
Cell NativeTickCount(Machine& machine, const Cell* params)
{
    StoreReference(machine, params, 1, 1000);
    return Cell(ReadTickMs());
}

constexpr NativeEntry kTimeNatives[] = {
    {"time", &NativeTime},
    {"date", &NativeDate},
    {"tickcount", &NativeTickCount},
    {nullptr, nullptr},
};
} // namespace

const NativeEntry* GetTimeNatives()
{
    return kTimeNatives;
}
} // namespace Platform::Amx
