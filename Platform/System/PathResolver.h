// The one resolver of program names to host paths, shared by the files of this layer only; everything
// else calls the operations of Platform/System/FileSystem.h and FileStream.h.
#pragma once

#include <string>
#include <string_view>

#include "Platform/System/AsciiText.h"

namespace Platform::PathResolver
{
struct Result
{
    std::string Path;    // host path; empty when the name is not usable at all
    bool Exists = false; // every component was found
};

Result Resolve(std::string_view path);

// To be called after the entry at hostPath was created or removed: forgets what was learned about
// the names of its folder, since another spelling may now be the right one.
void ForgetFolderOf(const std::string& hostPath);
} // namespace Platform::PathResolver
