/*
 * Mounts a tmpfs limited by its size option and later detaches it lazily with MNT_DETACH; a
 * refused mount reports the system's text for errno.
 */
#include "Platform/System/ScratchDisk.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace Platform
{
bool MountScratchDisk(const std::string& folder, uint64_t bytes, std::string& failure)
{
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0)
        return true;
    failure = std::strerror(errno);
    return false;
}

void UnmountScratchDisk(const std::string& folder) { ::umount2(folder.c_str(), MNT_DETACH); }
} // namespace Platform
