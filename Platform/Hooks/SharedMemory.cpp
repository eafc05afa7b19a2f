#include "Platform/Hooks/SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
constexpr const char* kSuffixVariable = "QV_SHARED_MEMORY_SUFFIX";

// A block that another process removes between our open and our lock is opened anew; a handful of
// rounds is plenty, the window is a few instructions wide.
constexpr int kOpenAttempts = 8;

int LockRetrying(int descriptor, int operation) noexcept
{
    int result;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// Whether the name still leads to the object behind `descriptor` (it may have been removed and made
// anew by another process after we opened it).
bool NameLeadsTo(const std::string& systemName, const struct stat& opened) noexcept
{
    const int again = ::shm_open(systemName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (again < 0)
        return false;
    struct stat now
    {
    };
    const bool same = ::fstat(again, &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino;
    ::close(again);
    return same;
}
} // namespace

std::string SharedMemorySystemName(const char* name)
{
    std::string systemName = "/";
    systemName += name;
    if (const char* suffix = std::getenv(kSuffixVariable))
        systemName += suffix;
    return systemName;
}

bool SharedMemoryExists(const char* name) noexcept
{
    const int descriptor = ::shm_open(SharedMemorySystemName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

void RemoveSharedMemory(const char* name) noexcept
{
    ::shm_unlink(SharedMemorySystemName(name).c_str());
}

// Every process holds a shared lock on the block while it has it open; one that gets the exclusive lock
// on closing is the last user and removes the name. Openers check after locking that the name still
// leads to their object, so none keeps a block that the last closer has just removed.
bool SharedMemory::Open(const char* name, std::size_t size) noexcept
{
    Close();
    if (size == 0)
        return false;
    std::string systemName = SharedMemorySystemName(name);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    {
        const int descriptor = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor < 0)
            return false;
        struct stat opened
        {
        };
        if (LockRetrying(descriptor, LOCK_SH) != 0 || ::fstat(descriptor, &opened) != 0)
        {
            ::close(descriptor);
            return false;
        }
        if (!NameLeadsTo(systemName, opened))
        {
            ::close(descriptor);
            continue;
        }
        // Another user's block, or one open to others, could be read or forged behind our back.
        if (opened.st_uid != ::geteuid() || (opened.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        {
            ::close(descriptor);
            return false;
        }
        // Growing fills with zeros; a block that already has its size keeps what it holds.
        if (static_cast<std::size_t>(opened.st_size) < size && ::ftruncate(descriptor, static_cast<off_t>(size)) != 0)
        {
            ::close(descriptor);
            return false;
        }
        void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
        if (view == MAP_FAILED)
        {
            ::close(descriptor);
            return false;
        }
        Descriptor = descriptor;
        View = view;
        Length = size;
        OpenedBy = static_cast<std::uint32_t>(::getpid());
        SystemName = std::move(systemName);
        return true;
    }
    return false;
}

void SharedMemory::Close() noexcept
{
    if (View == nullptr)
        return;
    ::munmap(View, Length);
    View = nullptr;
    Length = 0;
    // A child made by fork shares our lock; letting it take the exclusive lock would remove the name
    // under its parent.
    if (OpenedBy == static_cast<std::uint32_t>(::getpid()) && ::flock(Descriptor, LOCK_EX | LOCK_NB) == 0)
        ::shm_unlink(SystemName.c_str());
    ::close(Descriptor);
    Descriptor = -1;
    SystemName.clear();
}

PrivateSharedMemoryNames::PrivateSharedMemoryNames(const char* name, const char* suffix) : Name(name)
{
    static std::atomic<unsigned> counter{0};
    if (const char* previous = std::getenv(kSuffixVariable))
    {
        HadSuffix = true;
        PreviousSuffix = previous;
    }
    std::string chosen;
    if (suffix != nullptr)
        chosen = suffix;
    else
        chosen = ".test." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    ::setenv(kSuffixVariable, chosen.c_str(), 1);
}

PrivateSharedMemoryNames::~PrivateSharedMemoryNames()
{
    RemoveSharedMemory(Name.c_str());
    if (HadSuffix)
        ::setenv(kSuffixVariable, PreviousSuffix.c_str(), 1);
    else
        ::unsetenv(kSuffixVariable);
}
} // namespace Platform
