/*
 * Carries bytes between the program and one file along two paths. A stream opened for reading only
 * calls read and lseek itself and keeps its place in Ahead; the others use the C library's buffer,
 * with Last noting the direction of the last transfer. A whole-file write goes to a part file
 * first; Failed remembers failed writes and flushes, and Close decides from it whether the part
 * replaces the file. Destroying, assigning to and reopening a stream all pass through Close.
 */
#include "Platform/System/FileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include "Platform/System/MoveFaults.h"
#include "Platform/System/PathResolver.h"

namespace Platform
{
namespace
{
// "e": the descriptor is not inherited by programs this process starts.
const char* ModeText(FileAccess access)
{
    switch (access)
    {
    case FileAccess::Read:
        return "rbe";
    case FileAccess::Write:
        return "wbe";
    case FileAccess::ReadWrite:
        return "r+be";
    case FileAccess::Append:
        return "abe";
    }
    // Reached only by a value outside the enumeration; Open then refuses.
    return nullptr;
}

int Whence(SeekOrigin origin)
{
    switch (origin)
    {
    case SeekOrigin::Start:
        return SEEK_SET;
    case SeekOrigin::Current:
        return SEEK_CUR;
    case SeekOrigin::End:
        return SEEK_END;
    }
    return SEEK_SET;
}

// Bytes the pretended disk still takes, shared by all streams; -1 means no limit.
std::atomic<int64_t> g_DiskSpaceForTests{-1};
MoveFaultsForTests g_WholeFileMoveFaults;

// How many of count bytes the disk still takes (all of them without a limit).
size_t TakeDiskSpace(size_t count) noexcept
{
    int64_t left = g_DiskSpaceForTests.load();
    for (;;)
    {
        if (left < 0)
            return count;
        // With 10 left and 16 asked for, 10 are taken and 0 stay, so the next write gets none. If
        // another thread took space meanwhile, the exchange fails, reloads left and the loop works
        // it out again.
        const int64_t taken = std::min<int64_t>(left, int64_t(count));
        if (g_DiskSpaceForTests.compare_exchange_weak(left, left - taken))
            return size_t(taken);
    }
}
} // namespace

void SetDiskSpaceForTests(int64_t bytes) noexcept { g_DiskSpaceForTests.store(bytes < 0 ? -1 : bytes); }

void FailWholeFileMovesForTests(int32_t successfulMovesBefore, int32_t failingMoves) noexcept
{
    g_WholeFileMoveFaults.Set(successfulMovesBefore, failingMoves);
}

bool WriteWholeFile(std::string_view path, const void* bytes, size_t count)
{
    FileStream stream;
    if (!stream.Open(path, FileAccess::Write))
        return false;
    // An empty file needs no Write, whose answer of 0 would tell nothing.
    const bool written = count == 0 || stream.Write(bytes, count) == count;
    // Close stands first so that it runs even after a short write and can drop the part.
    return stream.Close() && written;
}

// The source must give up Handle and PartPath: its destructor runs Close too, and would otherwise
// close the same file and move the part early.
FileStream::FileStream(FileStream&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)), OwnReads(std::exchange(other.OwnReads, false)),
      Ahead(std::exchange(other.Ahead, tReadAhead{})), Last(std::exchange(other.Last, LastOperation::None)),
      Failed(std::exchange(other.Failed, false)), OpenedSize(std::exchange(other.OpenedSize, 0)),
      FinalPath(std::exchange(other.FinalPath, std::string())), PartPath(std::exchange(other.PartPath, std::string())),
      UncaughtAtOpen(std::exchange(other.UncaughtAtOpen, 0))
{
}

FileStream::~FileStream()
{
    // Dropped while an exception leaves the writer: what it wrote is not the whole file.
    if (!PartPath.empty() && std::uncaught_exceptions() > UncaughtAtOpen)
        Failed = true;
    Close();
}

FileStream& FileStream::operator=(FileStream&& other) noexcept
{
    if (this != &other)
    {
        // Finishes the file held so far. Its result is lost here, so a writer that needs it calls
        // Close first.
        Close();
        Handle = std::exchange(other.Handle, nullptr);
        OwnReads = std::exchange(other.OwnReads, false);
        Ahead = std::exchange(other.Ahead, tReadAhead{});
        Last = std::exchange(other.Last, LastOperation::None);
        Failed = std::exchange(other.Failed, false);
        OpenedSize = std::exchange(other.OpenedSize, 0);
        FinalPath = std::exchange(other.FinalPath, std::string());
        PartPath = std::exchange(other.PartPath, std::string());
        UncaughtAtOpen = std::exchange(other.UncaughtAtOpen, 0);
    }
    return *this;
}

bool FileStream::Open(std::string_view path, FileAccess access)
{
    Close();
    const char* mode = ModeText(access);
    PathResolver::Result resolved = PathResolver::Resolve(path);
    if (!mode || resolved.Path.empty())
        return false;
    const bool creates = access == FileAccess::Write || access == FileAccess::Append;
    if (!resolved.Exists && !creates)
        return false;

    // A regular file, or a new one, is written whole or not at all; a device (a terminal, /dev/full) or a pipe
    // is written in place, as nothing could stand in for it. A link's file is replaced, not the link.
    bool whole = access == FileAccess::Write;
    std::string target = resolved.Path;
    struct stat link;
    if (whole && !resolved.Exists && ::lstat(resolved.Path.c_str(), &link) == 0)
    {
        // A link to nowhere (or to a folder not there): written through in place, as the link asks.
        whole = false;
    }
    else if (whole && resolved.Exists)
    {
        struct stat existing;
        if (::stat(resolved.Path.c_str(), &existing) != 0 || S_ISDIR(existing.st_mode))
            return false;
        whole = S_ISREG(existing.st_mode);
        // Following the links puts the part beside the real file, and the rename then leaves the
        // link standing. The C library allocates the path, so it is released with free. If this
        // fails, the resolved path stays the target.
        if (char* real = whole ? ::realpath(resolved.Path.c_str(), nullptr) : nullptr)
        {
            target = real;
            std::free(real);
        }
    }
    // Being in the target's own folder keeps the final rename within one file system, where it
    // replaces the file in one step.
    const std::string part = whole ? target + ".part" : std::string();
    std::FILE* file = std::fopen(whole ? part.c_str() : resolved.Path.c_str(), mode);
    if (!file)
        return false;
    // The C library opens folders for reading; the program never wants that.
    struct stat info;
    if (::fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))
    {
        std::fclose(file);
        return false;
    }
    if (!resolved.Exists)
        PathResolver::ForgetFolderOf(resolved.Path);
    Handle = file;
    OpenedSize = int64_t(info.st_size);
    // The C library never reads this stream: its descriptor's position is the buffer's.
    OwnReads = access == FileAccess::Read;
    Ahead = tReadAhead{};
    Last = LastOperation::None;
    Failed = false;
    FinalPath = whole ? target : std::string();
    PartPath = part;
    UncaughtAtOpen = std::uncaught_exceptions();
    return true;
}

// The order matters: fclose writes out the last buffered bytes, and only its result completes the
// verdict on the part. The state is then reset, so a second Close finds nothing open and answers
// true.
bool FileStream::Close() noexcept
{
    bool closed = !Failed;
    if (Handle && std::fclose(Handle) != 0)
        closed = false;
    if (!PartPath.empty())
    {
        // The tests sit in this order so that a close which has already failed neither uses up a
        // test fault nor touches the target.
        if (!closed || g_WholeFileMoveFaults.NextFails() || std::rename(PartPath.c_str(), FinalPath.c_str()) != 0)
        {
            closed = false;
            std::remove(PartPath.c_str());
        }
        PathResolver::ForgetFolderOf(FinalPath);
        PartPath.clear();
        FinalPath.clear();
    }
    Handle = nullptr;
    OwnReads = false;
    Ahead = tReadAhead{};
    Last = LastOperation::None;
    Failed = false;
    return closed;
}

void FileStream::PrepareFor(LastOperation next) noexcept
{
    // Seeking by 0 from the current position meets the C library's rule without moving. Nothing is
    // needed for a repeated direction, or after Open and Seek, which leave None.
    if (Last != LastOperation::None && Last != next)
        ::fseeko(Handle, 0, SEEK_CUR);
    Last = next;
}

size_t FileStream::Read(void* buffer, size_t count) noexcept
{
    if (!Handle || !buffer || count == 0)
        return 0;
    if (OwnReads)
        return ReadAhead(buffer, count);
    PrepareFor(LastOperation::Read);
    return std::fread(buffer, 1, count, Handle);
}

// Moves fileOffset by what arrived and notes the end when nothing did. An error leaves Ahead
// unchanged, so a later read tries again.
int64_t FileStream::ReadFromFile(void* buffer, size_t count) noexcept
{
    ssize_t got = 0;
    do
        got = ::read(fileno(Handle), buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return -1;
    if (got == 0)
        Ahead.atEnd = true;
    Ahead.fileOffset += got;
    return got;
}

bool FileStream::Refill() noexcept
{
    if (Ahead.atEnd)
        return false;
    if (!Ahead.bytes)
        Ahead.bytes = std::make_unique_for_overwrite<char[]>(kReadBufferBytes);
    // Emptied before the read, so that after a failure PositionAhead still gives the right place
    // and no old bytes are served.
    Ahead.next = 0;
    Ahead.end = 0;
    const int64_t got = ReadFromFile(Ahead.bytes.get(), kReadBufferBytes);
    if (got <= 0)
        return false;
    Ahead.end = size_t(got);
    return true;
}

// Serves what is buffered first, then fetches the rest. With 100 bytes buffered, a read of 300
// copies 100, refills, copies 200 and leaves next at 200; a read of 6000 copies 100 and asks the
// file for 5900 directly.
size_t FileStream::ReadAhead(void* buffer, size_t count) noexcept
{
    auto* out = static_cast<char*>(buffer);
    size_t done = std::min(count, Ahead.end - Ahead.next);
    if (done > 0)
        std::memcpy(out, Ahead.bytes.get() + Ahead.next, done);
    Ahead.next += done;
    while (done < count && !Ahead.atEnd)
    {
        const size_t wanted = count - done;
        // The whole request decides, not the rest: 5000 with 4096 buffered fetches the last 904
        // directly as well.
        if (count >= kReadBufferBytes)
        {
            // The rest in one call, short as it may be: the buffer is empty here and stays so until a
            // later small read refills it.
            Ahead.next = Ahead.end = 0;
            const int64_t got = ReadFromFile(out + done, wanted);
            if (got <= 0)
                break;
            done += size_t(got);
            // A short read is not yet the end; the loop goes on until the count is met, a read
            // brings 0 bytes or one fails.
            continue;
        }
        if (!Refill())
            break;
        const size_t taken = std::min(wanted, Ahead.end);
        std::memcpy(out + done, Ahead.bytes.get(), taken);
        Ahead.next = taken;
        done += taken;
    }
    return done;
}

size_t FileStream::Write(const void* buffer, size_t count) noexcept
{
    if (!Handle || !buffer || count == 0)
        return 0;
    PrepareFor(LastOperation::Write);
    // With room for 60 of 100 bytes, 60 are written, Failed is set and 100 is answered; the caller
    // learns of it from Flush, HasFailed or Close.
    const size_t fits = TakeDiskSpace(count);
    const size_t written = std::fwrite(buffer, 1, fits, Handle);
    if (written != fits)
    {
        Failed = true;
        return written;
    }
    if (fits != count)
    {
        Failed = true;
        return count;
    }
    return written;
}

// A line longer than the buffer comes in pieces over several calls. A capacity of 1 takes nothing
// and returns 0, just as the end of the file does.
size_t FileStream::ReadLine(char* buffer, size_t capacity) noexcept
{
    if (!buffer || capacity == 0)
        return 0;
    size_t count = 0;
    if (Handle && OwnReads)
        count = ReadLineAhead(buffer, capacity);
    else if (Handle)
    {
        PrepareFor(LastOperation::Read);
        ::flockfile(Handle);
        // The stream is locked once around the loop, so each byte can be fetched without a lock. A
        // capacity of 8 takes at most 7 bytes, leaving room for the terminator.
        while (count + 1 < capacity)
        {
            const int ch = ::getc_unlocked(Handle);
            if (ch == EOF)
                break;
            buffer[count++] = char(ch);
            if (ch == '\n')
                break;
        }
        ::funlockfile(Handle);
    }
    buffer[count] = '\0';
    return count;
}

size_t FileStream::ReadLineAhead(char* buffer, size_t capacity) noexcept
{
    size_t count = 0;
    // Refill is called only once the buffer is used up, so a line may run across two fillings.
    while (count + 1 < capacity && (Ahead.next < Ahead.end || Refill()))
    {
        const char ch = Ahead.bytes[Ahead.next++];
        buffer[count++] = ch;
        if (ch == '\n')
            break;
    }
    return count;
}

bool FileStream::SeekAhead(int64_t offset, SeekOrigin origin) noexcept
{
    int64_t target = offset;
    if (origin != SeekOrigin::End)
    {
        // The descriptor is ahead of the caller by the unread bytes, so a relative seek is made
        // absolute first. With fileOffset 4096, end 4096 and next 100, a step of -20 gives target
        // 80, and next becomes 80.
        if (origin == SeekOrigin::Current)
            target += PositionAhead();
        if (target < 0)
            return false;
        // Inside the bytes the buffer holds: no call at all (a string read steps back often).
        const int64_t bufferStart = Ahead.fileOffset - int64_t(Ahead.end);
        // A target equal to fileOffset counts as inside: next then equals end, and the next read
        // refills from there.
        if (Ahead.end > 0 && target >= bufferStart && target <= Ahead.fileOffset)
        {
            Ahead.next = size_t(target - bufferStart);
            Ahead.atEnd = false;
            return true;
        }
    }
    // Reached for a seek from the end or outside the buffer. The buffer is dropped only after
    // success, so a refused seek leaves the position as it was.
    const off_t at = ::lseek(fileno(Handle), off_t(target), origin == SeekOrigin::End ? SEEK_END : SEEK_SET);
    if (at < 0)
        return false;
    Ahead.next = Ahead.end = 0;
    Ahead.fileOffset = int64_t(at);
    Ahead.atEnd = false;
    return true;
}

bool FileStream::Seek(int64_t offset, SeekOrigin origin) noexcept
{
    if (!Handle)
        return false;
    if (OwnReads)
        return SeekAhead(offset, origin);
    // The seek below is itself the step the C library requires between reading and writing.
    Last = LastOperation::None;
    return ::fseeko(Handle, off_t(offset), Whence(origin)) == 0;
}

int64_t FileStream::Tell() noexcept
{
    if (!Handle)
        return -1;
    return OwnReads ? PositionAhead() : int64_t(::ftello(Handle));
}

int64_t FileStream::Size() noexcept
{
    if (!Handle)
        return -1;
    // The system's length leaves out bytes still in the C library's buffer, so they are flushed
    // first.
    if (Last == LastOperation::Write && std::fflush(Handle) != 0)
        Failed = true;
    struct stat info;
    return ::fstat(fileno(Handle), &info) == 0 ? int64_t(info.st_size) : -1;
}

bool FileStream::Flush() noexcept
{
    if (!Handle)
        return false;
    if (std::fflush(Handle) != 0)
        Failed = true;
    // Earlier failures count too: after one failed write this stays false until the stream is
    // closed.
    return !Failed;
}
} // namespace Platform
