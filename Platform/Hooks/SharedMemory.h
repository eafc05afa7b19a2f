// Named shared memory: one block of bytes that every process opening the same name maps.
// The first opener creates the block zero-filled with owner-only access; later openers map the same
// bytes. The block lives while any process has it open: the last one to close removes the name, so a
// new session starts from zeros again. Access to the bytes is the caller's affair (no lock is taken).
//
// Tests give a process's blocks private names through the environment variable
// QV_SHARED_MEMORY_SUFFIX, appended to every name, so parallel test programs never share a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{
class SharedMemory
{
  public:
    SharedMemory() noexcept = default;
    ~SharedMemory() { Close(); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Creates or opens the block `name` and maps `size` bytes of it writable. False when the name is
    // not usable, the block belongs to another user or is open to others, or it cannot be mapped;
    // nothing stays open then.
    bool Open(const char* name, std::size_t size) noexcept;

    // Unmaps the view; the last process to close the block removes its name. A process that inherited
    // an open block from its parent only drops its view.
    void Close() noexcept;

    bool IsOpen() const noexcept { return View != nullptr; }
    void* Data() const noexcept { return View; }
    std::size_t Size() const noexcept { return Length; }

  private:
    int Descriptor = -1;
    void* View = nullptr;
    std::size_t Length = 0;
    std::uint32_t OpenedBy = 0;
    std::string SystemName;
};

// The system-wide name under which the block `name` lives (the suffix of the environment applied).
std::string SharedMemorySystemName(const char* name);

// Whether the block `name` exists at the moment.
bool SharedMemoryExists(const char* name) noexcept;

// Removes the name of the block `name` (processes that have it open keep their view).
void RemoveSharedMemory(const char* name) noexcept;

// For tests: gives the blocks of this process private names (a suffix made of the process id and a
// counter, or the one given) until the scope ends; then removes the block `name` and restores the
// previous suffix.
class PrivateSharedMemoryNames
{
  public:
    explicit PrivateSharedMemoryNames(const char* name, const char* suffix = nullptr);
    ~PrivateSharedMemoryNames();
    PrivateSharedMemoryNames(const PrivateSharedMemoryNames&) = delete;
    PrivateSharedMemoryNames& operator=(const PrivateSharedMemoryNames&) = delete;

  private:
    std::string Name;
    std::string PreviousSuffix;
    bool HadSuffix = false;
};
} // namespace Platform
