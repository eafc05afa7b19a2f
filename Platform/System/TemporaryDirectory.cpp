/*
 * Makes a uniquely named folder with mkdtemp on construction and deletes the whole tree on
 * destruction.
 */
#include "Platform/System/TemporaryDirectory.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace Platform
{
TemporaryDirectory::TemporaryDirectory()
{
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "qv-XXXXXX").string();
    if (error)
        pattern = "/tmp/qv-XXXXXX";
    // mkdtemp writes the chosen name over the X characters in place; on failure Path stays empty
    // and the destructor has nothing to remove.
    if (::mkdtemp(pattern.data()))
        Path = std::move(pattern);
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (Path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
}
} // namespace Platform
