// The exit list: clean-up functions collected while the program runs and called in reverse order of
// registration when the application exits. Getters that create a global service on first use register
// the function that destroys it. Main thread only; no lock.
#pragma once

#include "Libs/Runtime/Array.h"

using tAtExitFunction = void (*)();
using tAtExitList = tPtrArray<tAtExitFunction>;

// The list, created empty (growth mode 1) on first call.
tAtExitList* GetAtExitList();
// The same function may be registered more than once; it then runs once per entry.
void RegisterAtExit(tAtExitFunction function);
// Runs every registered function, newest first, then destroys the list. A function that registers
// another while it runs has that one called next.
void RunAtExitFunctions();
