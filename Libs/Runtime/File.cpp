#include "Libs/Runtime/File.h"

#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileSystem.h"

cString FileOverrideDirectory;

namespace
{
// Longest line ReadLine returns, terminator not counted.
constexpr int32_t kMaxLineLength = 1023;
// ReadString reads this much at a time while looking for the terminator.
constexpr int32_t kStringChunk = 1022;

// The whole string, zero bytes included: the platform refuses names holding one instead of
// opening the shorter name in front of it.
std::string_view View(const cString& text) { return std::string_view(text.GetText(), size_t(text.GetLength())); }

std::optional<Platform::FileAccess> AccessOf(int32_t mode)
{
    switch (mode & ~cFile::kTextMode)
    {
    case cFile::kAccessRead:
        return Platform::FileAccess::Read;
    case cFile::kAccessWrite:
        return Platform::FileAccess::Write;
    case cFile::kAccessReadWrite:
        return Platform::FileAccess::ReadWrite;
    case cFile::kAccessAppend:
        return Platform::FileAccess::Append;
    default:
        return std::nullopt; // no access, or not an access value at all
    }
}

std::optional<Platform::SeekOrigin> OriginOf(int32_t origin)
{
    switch (origin)
    {
    case cFile::kSeekStart:
        return Platform::SeekOrigin::Start;
    case cFile::kSeekCurrent:
        return Platform::SeekOrigin::Current;
    case cFile::kSeekEnd:
        return Platform::SeekOrigin::End;
    default:
        return std::nullopt;
    }
}

// Sizes and positions are 32-bit: a file beyond 2 GiB reads as that long.
int32_t ClampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

int32_t LastSeparator(const cString& path)
{
    const int32_t backslash = path.ReverseFind('\\');
    const int32_t slash = path.ReverseFind('/');
    return backslash > slash ? backslash : slash;
}

void ReportOpening(const char* outcome, const cString& name)
{
    Platform::DebugOutput((outcome + name + "\n").GetText());
}
} // namespace

cFile::cFile(const cString& name, int32_t mode) { Open(name, mode); }

cFile::~cFile() { Close(); }

void cFile::Open(const cString& name, int32_t mode)
{
    // An object still open would otherwise lose its stream.
    Close();
    m_Size = 0;
    m_ReadOnly = (mode & ~kTextMode) == kAccessRead;

    bool opened = false;
    if (std::optional<Platform::FileAccess> access = AccessOf(mode))
    {
        if (!FileOverrideDirectory.IsEmpty())
        {
            // Writing and appending go to the override folder only for files already there.
            const cString overridePath = GetDirectoryPath(name) + FileOverrideDirectory + "/" + GetFileName(name);
            if (FileExists(overridePath))
                opened = m_Stream.Open(View(overridePath), *access);
        }
        if (!opened)
            opened = m_Stream.Open(View(name), *access);
    }
    if (!opened)
    {
        ReportOpening("Open FAILED:", name);
        throw new cFileException(name, "Cannot open file");
    }

    ReportOpening("Open success:", name);
    m_Name = name;
    if ((mode & ~kTextMode) == kAccessRead)
    {
        // A stream opened for reading starts at the front; its length was measured as it opened.
        m_Size = ClampToInt32(m_Stream.SizeWhenOpened());
        m_Position = 0;
        return;
    }
    m_Stream.Seek(0, Platform::SeekOrigin::End);
    m_Size = ClampToInt32(m_Stream.Tell());
    m_Position = m_Size;
    m_Stream.Seek(0, Platform::SeekOrigin::Start);
    m_Position = ClampToInt32(m_Stream.Tell());
}

bool cFile::Close()
{
    const bool closed = m_Stream.Close();
    m_Name.Empty();
    return closed;
}

bool WriteWholeFile(const cString& name, const void* bytes, int32_t count)
{
    cFile file;
    try
    {
        file.Open(name, cFile::kAccessWrite);
    }
    catch (cFileException* failure)
    {
        delete failure;
        return false;
    }
    const bool written = count <= 0 || file.Write(bytes, count) == count;
    return file.Close() && written;
}

void cFile::Advance(int64_t count) noexcept { m_Position = ClampToInt32(int64_t(m_Position) + count); }

int32_t cFile::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    const int32_t done = int32_t(m_Stream.Read(buffer, size_t(count)));
    Advance(done);
    return done;
}

int32_t cFile::Write(const void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    const int32_t done = int32_t(m_Stream.Write(buffer, size_t(count)));
    Advance(done);
    return done;
}

int32_t cFile::WriteString(const cString& text) { return Write(text.GetText(), text.GetLength() + 1); }

cString cFile::ReadString()
{
    const int32_t start = m_Position;
    char chunk[kStringChunk];
    // The terminator is found first, so the text is made once at its own size and a string without
    // one costs a read of the rest of the file and no text at all.
    int64_t before = 0; // characters in the chunks before the one read last
    for (;;)
    {
        const int32_t count = Read(chunk, kStringChunk);
        if (const void* zero = std::memchr(chunk, 0, size_t(count)))
        {
            const auto inChunk = int32_t(static_cast<const char*>(zero) - chunk);
            if (before == 0)
            {
                Seek(ClampToInt32(int64_t(start) + inChunk + 1), kSeekStart);
                return cString(chunk, inChunk);
            }
            const int64_t length = before + inChunk;
            Seek(start, kSeekStart);
            cString result;
            char* text = result.GetBuffer(int32_t(length));
            // The file changed under the read: as if no terminator had come.
            if (Read(text, int32_t(length)) != int32_t(length))
                return cString();
            result.ReleaseBuffer(int32_t(length));
            Seek(ClampToInt32(int64_t(start) + length + 1), kSeekStart);
            return result;
        }
        // A string without its terminator before the end yields nothing. A read that stops short
        // of the size measured at opening (the file shrank, or failed) ends the search too.
        if (count == 0 || m_Position >= m_Size)
            return cString();
        before += count;
    }
}

cString cFile::ReadLine()
{
    char line[kMaxLineLength + 1];
    const size_t consumed = m_Stream.ReadLine(line, sizeof line);
    // The position follows every byte consumed, even when a zero byte cuts the returned text short,
    // so that a loop reading lines until IsEof always ends.
    Advance(int64_t(consumed));
    return cString(line);
}

void cFile::WriteLine(const cString& text)
{
    Write(text.GetText(), text.GetLength());
    if (text.IsEmpty() || !std::memchr(text.GetText(), '\n', size_t(text.GetLength())))
        Write("\n", 1);
}

int32_t cFile::Seek(int32_t offset, int32_t origin)
{
    if (!m_Stream.IsOpen())
        return -1;
    if (std::optional<Platform::SeekOrigin> platformOrigin = OriginOf(origin))
        m_Stream.Seek(offset, *platformOrigin);
    m_Position = ClampToInt32(m_Stream.Tell());
    return m_Position;
}

int32_t cFile::Flush() { return m_Stream.Flush() ? 0 : -1; }

cString GetExtension(const cString& path)
{
    const int32_t dot = path.ReverseFind('.');
    return dot < 0 ? cString() : path.Mid(dot + 1);
}

cString RemoveExtension(const cString& path)
{
    const int32_t dot = path.ReverseFind('.');
    return dot < 0 ? path : path.Left(dot);
}

cString GetFileName(const cString& path)
{
    const int32_t separator = LastSeparator(path);
    return separator < 0 ? path : path.Mid(separator + 1);
}

cString GetFileTitle(const cString& path) { return RemoveExtension(GetFileName(path)); }

cString ChangeExtension(const cString& path, const cString& extension)
{
    return RemoveExtension(path) + "." + extension;
}

cString NormalizePath(const cString& path)
{
    cString normal = path;
    normal.MakeLower();
    normal.ReplaceChar('/', '\\');
    return normal;
}

cString NormalizeDirectory(const cString& path)
{
    cString normal = NormalizePath(path);
    if (!normal.IsEmpty() && normal[normal.GetLength() - 1] != '\\')
        normal += '\\';
    return normal;
}

cString GetDirectory(const cString& path)
{
    const int32_t separator = LastSeparator(path);
    return separator < 0 ? cString(".") : NormalizePath(path).Left(separator);
}

cString GetDirectoryPath(const cString& path) { return GetDirectory(path) + "\\"; }

bool FileExists(const cString& name)
{
    if (name.IsEmpty())
        return false;
    Platform::FileStream stream;
    return stream.Open(View(name), Platform::FileAccess::Read);
}

bool FolderExists(const cString& name)
{
    return !name.IsEmpty() && Platform::IsDirectory(View(name));
}

int32_t GetFileSize(const cString& name)
{
    Platform::FileStream stream;
    if (!stream.Open(View(name), Platform::FileAccess::Read))
        return 0;
    return ClampToInt32(stream.SizeWhenOpened());
}

int32_t RemoveFile(const cString& name)
{
    const std::string_view path = View(name);
    if (Platform::IsDirectory(path))
        return -1;
    Platform::SetFileReadOnly(path, false);
    return Platform::RemoveFile(path) ? 0 : -1;
}
