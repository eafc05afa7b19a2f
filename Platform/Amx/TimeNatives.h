// The machine's time natives, registered first by the script host: time, date, tickcount. They read
// the wall clock and the monotonic tick through Platform/System, so tests can fix both.
#pragma once

#include "Platform/Amx/AbstractMachine.h"

namespace Platform::Amx
{
// The 3 natives and the end entry.
const NativeEntry* GetTimeNatives();
} // namespace Platform::Amx
