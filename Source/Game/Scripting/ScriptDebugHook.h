// The script host's side of the script debugger: the debugger flag ("Script/Debugger" "Enabled", read
// at every script's construction) and the debug hook the host gives a machine while the flag is set.
// Main thread only.
#pragma once

#include <cstdint>

#include "Platform/Amx/AbstractMachine.h"

// Reads the flag from the settings (0 when there is no such setting; the number truncated) and keeps it.
int32_t ReadScriptDebuggerFlag();
int32_t GetScriptDebuggerFlag();
// 0 at once while the flag is 0, else the debugger's answer to the notification.
int32_t ScriptDebugHook(Platform::Amx::Machine& machine);
// The game mode's visibility requests reach the debugger.
void InstallScriptDebugger();
