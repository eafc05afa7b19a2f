/*
 * Wraps the dynamic loader: the load base that dladdr reports for an address serves as the
 * module's handle, and a SharedLibrary owns at most one dlopen handle at a time.
 */
#include "Platform/Hooks/Module.h"

#include <dlfcn.h>

namespace Platform
{
ModuleHandle ModuleOf(const void* address) noexcept
{
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0)
        return 0;
    return reinterpret_cast<ModuleHandle>(info.dli_fbase);
}

bool SharedLibrary::Load(const char* path)
{
    // The earlier library goes first, so a failed load leaves nothing loaded.
    Unload();
    LastError.clear();
    Handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr)
    {
        const char* error = ::dlerror();
        LastError = error ? error : "cannot load library";
        return false;
    }
    return true;
}

void SharedLibrary::Unload() noexcept
{
    if (Handle == nullptr)
        return;
    ::dlclose(Handle);
    Handle = nullptr;
}

void* SharedLibrary::Symbol(const char* name) const noexcept
{
    if (Handle == nullptr || name == nullptr)
        return nullptr;
    return ::dlsym(Handle, name);
}
} // namespace Platform
