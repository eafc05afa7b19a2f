// The game native table: the 134 natives level scripts call the game through, in their fixed order (the
// five mathematical ones in lower case). Entries 48 to 133 act (their groups: NativeArguments.h); entries
// whose behaviour comes with later work answer 0 and report their name once on the debugger output. RegisterGameNatives enters the table in the native table list before the
// engine's level-variable table, so the list holds the game table first. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/Amx/AbstractMachine.h"

inline constexpr int32_t kGameNativeCount = 134;
inline constexpr int32_t kGeneralNativeCount = 65;

// The table, ended by an entry of two nulls.
const Platform::Amx::NativeEntry* GetGameNatives();
// The game table, then the engine's tables, into the native table list; the iterators' clean-up timer.
void RegisterGameNatives();
