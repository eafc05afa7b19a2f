#pragma once

// The script debugger's classes; after every other list, so that no earlier class id moves.
void RegisterScriptDebuggerClasses();
