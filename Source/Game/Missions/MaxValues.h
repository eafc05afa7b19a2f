// The full scales of the unit panels' bars ("Inf/maxvalues.inf"), one table for the process, made on first
// use and destroyed at exit. Main thread only.
#pragma once

#include "Source/Game/Missions/Management.h"

// Read from "Inf/maxvalues.inf" on the first call; the exit list destroys it.
const cMaxValues& GetMaxValues();
// Destroys the table, so that the next call reads the file again (a new data folder).
void ForgetMaxValues();
