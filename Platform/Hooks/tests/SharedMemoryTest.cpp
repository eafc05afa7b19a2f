/*
 * Checks a named shared-memory block through the wrapper and through the POSIX object beneath it:
 * a fresh block's contents and mode, sharing between openers, removal of the name, use from a
 * child process, and refused opens. The tests reuse one block name, so each puts a
 * PrivateSharedMemoryNames in scope before its memory objects, which makes it outlive them. Where
 * a test needs the object itself, it asks SharedMemorySystemName for the name and calls shm_open
 * directly.
 */
#include "Platform/Hooks/SharedMemory.h"
#include "Platform/Hooks/Process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kBlock = "PlatformHooksTestBlock";
// Offsets used below must stay under this size; 51 is the last valid one.
constexpr std::size_t kSize = 52;

std::uint8_t* Bytes(const Platform::SharedMemory& memory)
{
    return static_cast<std::uint8_t*>(memory.Data());
}

TEST(SharedMemory, CreatesZeroFilledOwnerOnlyBlock)
{
    Platform::PrivateSharedMemoryNames names(kBlock);
    Platform::SharedMemory memory;
    ASSERT_TRUE(memory.Open(kBlock, kSize));
    for (std::size_t i = 0; i < kSize; ++i)
        ASSERT_EQ(Bytes(memory)[i], 0u) << "byte " << i;

    // Without O_CREAT this succeeds only if Open really made an object under that system name.
    const int descriptor = ::shm_open(Platform::SharedMemorySystemName(kBlock).c_str(), O_RDONLY, 0);
    ASSERT_GE(descriptor, 0);
    struct stat info
    {
    };
    ASSERT_EQ(::fstat(descriptor, &info), 0);
    ::close(descriptor);
    // The mask drops the file-type bits, leaving owner read and write as the only permissions
    // expected.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(kSize));
}

TEST(SharedMemory, OpenersShareBytesAndTheLastCloseRemovesTheName)
{
    Platform::PrivateSharedMemoryNames names(kBlock);
    Platform::SharedMemory first;
    Platform::SharedMemory second;
    ASSERT_TRUE(first.Open(kBlock, kSize));
    Bytes(first)[12] = 0x5A;
    ASSERT_TRUE(second.Open(kBlock, kSize));
    EXPECT_EQ(Bytes(second)[12], 0x5A) << "a later opener must not clear the block";
    Bytes(second)[51] = 0xA5;
    EXPECT_EQ(Bytes(first)[51], 0xA5);

    // One opener is still left here, so the name has to survive until second closes too.
    first.Close();
    EXPECT_TRUE(Platform::SharedMemoryExists(kBlock));
    second.Close();
    EXPECT_FALSE(Platform::SharedMemoryExists(kBlock));

    // Byte 12 held 0x5A in the old block, so reading 0 shows that this is a new one.
    ASSERT_TRUE(first.Open(kBlock, kSize));
    EXPECT_EQ(Bytes(first)[12], 0u) << "a block made anew starts from zeros";
}

struct ChildWork
{
    Platform::SharedMemory* Inherited;
};

// Reports by exit value, which the parent compares with 0: 1 means the open failed, 2 means the
// parent's 0x11 was not visible.
int ChildOpensWritesAndCloses(void* context)
{
    auto& work = *static_cast<ChildWork*>(context);
    Platform::SharedMemory own;
    if (!own.Open(kBlock, kSize))
        return 1;
    if (Bytes(own)[0] != 0x11)
        return 2;
    Bytes(own)[4] = 0x22;
    own.Close();
    // The copy inherited from the parent: dropping it must not remove the name under the parent.
    work.Inherited->Close();
    return 0;
}

TEST(SharedMemory, AnotherProcessSeesWritesAndItsInheritedCopyKeepsTheName)
{
    Platform::PrivateSharedMemoryNames names(kBlock);
    Platform::SharedMemory memory;
    ASSERT_TRUE(memory.Open(kBlock, kSize));
    Bytes(memory)[0] = 0x11;
    ChildWork work{&memory};
    EXPECT_EQ(Platform::RunChildProcess(ChildOpensWritesAndCloses, &work), 0);
    EXPECT_EQ(Bytes(memory)[4], 0x22);
    EXPECT_TRUE(Platform::SharedMemoryExists(kBlock));
}

TEST(SharedMemory, RefusesUnusableNamesAndBlocksOpenToOthers)
{
    {
        Platform::PrivateSharedMemoryNames names(kBlock, "/inner");
        Platform::SharedMemory memory;
        EXPECT_FALSE(memory.Open(kBlock, kSize));
        EXPECT_FALSE(memory.IsOpen());
    }
    {
        Platform::PrivateSharedMemoryNames names(kBlock, std::string(300, 'x').c_str());
        Platform::SharedMemory memory;
        EXPECT_FALSE(memory.Open(kBlock, kSize));
    }
    {
        Platform::PrivateSharedMemoryNames names(kBlock);
        const int descriptor = ::shm_open(Platform::SharedMemorySystemName(kBlock).c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(descriptor, 0);
        // The mode given to shm_open is filtered by the umask, but fchmod is not, so group and
        // others surely get read access.
        ASSERT_EQ(::fchmod(descriptor, 0644), 0);
        ::close(descriptor);
        Platform::SharedMemory memory;
        EXPECT_FALSE(memory.Open(kBlock, kSize)) << "a block others may read or write is not ours";
    }
}
} // namespace
