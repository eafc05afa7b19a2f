// A byte stream on one file, over the C library's buffered streams. The name is resolved as
// Platform/System/FileSystem.h describes. Text and binary are the same on this platform.
// A stream belongs to one thread at a time. Switching between reading and writing on a stream
// opened for both is handled here (the C library requires a seek in between).
// A stream opened for reading only reads through its own buffer of kReadBufferBytes: a read at least
// that large goes from the file straight into the caller's memory in one call and leaves the buffer
// empty (the C library's read splits it and reads a block ahead). The end of the file, once a read has
// met it, holds for every read until the next seek.
// A write the C library takes into its buffer may still fail when the buffer goes to the disk (a full
// disk): a stream remembers every failed write or flush, and Close reports it with the close's own result,
// so a writer of a stored file learns whether the whole file reached the disk only from Close.
// A stream opened to write (FileAccess::Write) a regular or new file is whole or nothing: it writes
// "NAME.part" beside the file (beside a link's file), and only a Close after which every write reached the
// disk moves it over NAME; otherwise, and when the stream is dropped while an exception leaves the writer,
// the part goes and NAME stays as it was. A device or pipe is written in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace Platform
{
enum class FileAccess
{
    Read,      // existing file, from the start
    Write,     // created or emptied
    ReadWrite, // existing file, from the start
    Append,    // created when missing; every write goes to the end
};

enum class SeekOrigin
{
    Start,
    Current,
    End,
};

class FileStream
{
  public:
    static constexpr size_t kReadBufferBytes = 4096;

    FileStream() noexcept = default;
    ~FileStream();
    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Closes any stream this object held first. Folders never open.
    bool Open(std::string_view path, FileAccess access);
    // False when a write or flush of this stream failed, or the close itself (the buffered bytes could
    // not be written); true when nothing failed or nothing was open.
    bool Close() noexcept;
    bool IsOpen() const noexcept { return Handle != nullptr; }

    // Counts of bytes moved; short at the end of the file or on an error, 0 when closed.
    size_t Read(void* buffer, size_t count) noexcept;
    size_t Write(const void* buffer, size_t count) noexcept;
    // Reads up to capacity - 1 bytes, stopping after a line feed, and zero-terminates the buffer.
    // Returns the bytes consumed (zero bytes inside the line count too); 0 at the end of the file.
    size_t ReadLine(char* buffer, size_t capacity) noexcept;

    bool Seek(int64_t offset, SeekOrigin origin) noexcept;
    // The stream's position; -1 when closed.
    int64_t Tell() noexcept;
    // The file's current length, buffered writes included; -1 when closed.
    int64_t Size() noexcept;
    // The file's length as it was opened (after "w" emptied it), without a call; -1 when closed.
    int64_t SizeWhenOpened() const noexcept { return Handle ? OpenedSize : -1; }
    bool Flush() noexcept;
    // A write or flush of this stream has failed since it was opened.
    bool HasFailed() const noexcept { return Failed; }

  private:
    enum class LastOperation
    {
        None,
        Read,
        Write,
    };
    void PrepareFor(LastOperation next) noexcept;

    // The buffer of a read-only stream. The file's own position is fileOffset; the bytes between next
    // and end are the ones in front of the stream's position.
    struct tReadAhead
    {
        std::unique_ptr<char[]> bytes; // made at the first read smaller than the buffer
        size_t next = 0;
        size_t end = 0;
        int64_t fileOffset = 0;
        bool atEnd = false;
    };
    // Up to count bytes in one call (again only when interrupted); -1 on an error.
    int64_t ReadFromFile(void* buffer, size_t count) noexcept;
    bool Refill() noexcept;
    size_t ReadAhead(void* buffer, size_t count) noexcept;
    size_t ReadLineAhead(char* buffer, size_t capacity) noexcept;
    bool SeekAhead(int64_t offset, SeekOrigin origin) noexcept;
    int64_t PositionAhead() const noexcept { return Ahead.fileOffset - int64_t(Ahead.end - Ahead.next); }

    std::FILE* Handle = nullptr;
    bool OwnReads = false; // opened for reading only: reads, seeks and positions go through Ahead
    tReadAhead Ahead;
    LastOperation Last = LastOperation::None;
    bool Failed = false;
    int64_t OpenedSize = 0;
    // A stream opened to write: the file it becomes, and the part it writes until then.
    std::string FinalPath;
    std::string PartPath;
    int UncaughtAtOpen = 0;
};

// For tests, a full disk: from now on the disk takes only this many more bytes written through file
// streams (all streams, every thread). A write past it behaves as a buffered write on a full disk: the
// bytes that fit reach the file, the write still answers the whole count, and the stream's flush and
// close fail. Negative: no limit (the default).
void SetDiskSpaceForTests(int64_t bytes) noexcept;
// For tests, the last step of a whole write that fails: after this many more closes move their part over
// the file, the next failingMoves ones find the move refused (the part goes, the file stays, the close
// fails). Negative: none fails (the default).
void FailWholeFileMovesForTests(int32_t successfulMovesBefore, int32_t failingMoves = 1) noexcept;

// The one writer of a stored file from bytes in memory: the file is these bytes, or it stays as it was
// (false: a name that cannot be opened, a full disk, a move that fails).
bool WriteWholeFile(std::string_view path, const void* bytes, size_t count);
} // namespace Platform
