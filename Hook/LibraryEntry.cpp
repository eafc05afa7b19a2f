// Load- and unload-time code of the shared library (not part of the tests' copy of the library).
// The Linux loader cannot be told to refuse a library from its load-time code, so when the shared block
// cannot be mapped the library stays loaded but its exports do nothing and report failure. There are
// no per-thread notifications to turn off.
#include "Hook/Library.h"

namespace
{
struct LoadedLibrary
{
    LoadedLibrary() noexcept { Pivtel::ProcessAttach(Platform::ModuleOf(this)); }
    ~LoadedLibrary() { Pivtel::ProcessDetach(); }
};

LoadedLibrary gLoaded;
} // namespace
