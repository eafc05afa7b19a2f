// A fresh, empty folder of its own for the lifetime of the object, removed with all it holds
// afterwards. Made for tests that need real files.
#pragma once

#include <string>

namespace Platform
{
class TemporaryDirectory
{
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // Absolute host path without a trailing separator; empty when the folder could not be made.
    const std::string& GetPath() const noexcept { return Path; }

  private:
    std::string Path;
};
} // namespace Platform
