// A small disk of its own over a folder (a tmpfs, which a process run as root can mount), for tests of
// writers on a disk that fills up.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
// Mounts a tmpfs of `bytes` over `folder`; false (with the reason in `failure`) where that is not allowed.
bool MountScratchDisk(const std::string& folder, uint64_t bytes, std::string& failure);
// Detaches the disk mounted over `folder`, even while something still holds a file on it.
void UnmountScratchDisk(const std::string& folder);
} // namespace Platform
