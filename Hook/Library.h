// Loading and unloading the hook library in a process. The shared library calls these from its load-
// and unload-time code; tests call them to stand for a process that loads the library.
#pragma once

#include "Hook/HookSharedState.h"
#include "Platform/Hooks/Module.h"

namespace Pivtel
{
// Records the module, forgets any hooks and maps the shared block. False when the block cannot be
// mapped: the library is then unusable in this process (its exports do nothing and report failure).
bool ProcessAttach(Platform::ModuleHandle module) noexcept;

// Removes the hooks and unmaps the block.
void ProcessDetach() noexcept;

// This process's view of the shared block (unmapped before attach and after detach).
HookSharedState SharedState() noexcept;
} // namespace Pivtel
