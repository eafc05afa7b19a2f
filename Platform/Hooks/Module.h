// Loaded modules: the handle of the module that holds a given address, and loading a shared library
// at run time and finding its exports by name, as a process that uses a driver library does.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
using ModuleHandle = std::uintptr_t; // 0: none

// The module (program or shared library) whose code or data holds `address`; 0 when none does.
ModuleHandle ModuleOf(const void* address) noexcept;

class SharedLibrary
{
  public:
    SharedLibrary() noexcept = default;
    ~SharedLibrary() { Unload(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library and runs its load-time code; false with Error() set when that fails.
    bool Load(const char* path);
    // Runs the library's unload-time code (once no other loader holds it) and unloads it.
    void Unload() noexcept;
    bool IsLoaded() const noexcept { return Handle != nullptr; }

    // The address of the exported symbol, null when the library has no such export.
    void* Symbol(const char* name) const noexcept;
    const std::string& Error() const noexcept { return LastError; }

  private:
    void* Handle = nullptr;
    std::string LastError;
};
} // namespace Platform
