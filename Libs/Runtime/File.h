// cFile: the one class through which the program reads and writes files, and the free helpers that
// take paths apart and query or delete files. Names may use "\" or "/" and any letter case; they are
// resolved by the platform's file layer. Every opening is reported on the debugger output; a file that
// cannot be opened throws a pointer to a new cFileException, which the catcher deletes.
// While FileOverrideDirectory is set (the text services set it to the language folder's last
// component, e.g. English), every file is looked for in that sub-folder of its own folder first.
// A cFile belongs to one thread at a time.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/String.h"
#include "Platform/System/FileStream.h"

// Empty at start; see above.
extern cString FileOverrideDirectory;

class cFile
{
public:
    // Access values of the mode argument; kTextMode may be added (text and binary are the same here).
    static constexpr int32_t kAccessNone = 0; // opening always fails
    static constexpr int32_t kAccessRead = 1;
    static constexpr int32_t kAccessWrite = 2;     // creates or empties the file
    static constexpr int32_t kAccessReadWrite = 3; // an existing file
    static constexpr int32_t kAccessAppend = 4;
    static constexpr int32_t kTextMode = 8;

    // Seek origins.
    static constexpr int32_t kSeekStart = 0;
    static constexpr int32_t kSeekCurrent = 1;
    static constexpr int32_t kSeekEnd = 2;

    cFile() noexcept = default; // closed; Open is called later
    cFile(const cString& name, int32_t mode); // throws as Open does
    ~cFile();
    cFile(const cFile&) = delete;
    cFile& operator=(const cFile&) = delete;

    // Throws a pointer to a new cFileException when the file cannot be opened; the object stays closed.
    void Open(const cString& name, int32_t mode);
    // Size, position and read-only flag keep their values. False when a write or the close failed (a
    // full disk): only then may a writer take the file for whole.
    bool Close();

    // Counts of bytes moved; the recorded position advances by them. Short at the end of the file,
    // 0 when closed. Nothing here throws.
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* buffer, int32_t count);
    // The characters and the terminating zero byte.
    int32_t WriteString(const cString& text);
    // A string written by WriteString; empty when no zero byte comes before the end of the file.
    cString ReadString();
    // One line of at most 1023 characters, the line feed included when it fits; empty at the end.
    cString ReadLine();
    // The text, then a line feed when the text is empty or holds no line feed anywhere.
    void WriteLine(const cString& text);

    // Moves the stream and records and returns its new position (-1 when closed).
    int32_t Seek(int32_t offset, int32_t origin);
    // 0 on success, -1 (the C library's EOF) on failure or when closed.
    int32_t Flush();
    // The recorded position has reached the size measured at opening.
    bool IsEof() const noexcept { return m_Position >= m_Size; }
    int32_t GetSize() const noexcept { return m_Size; }
    int32_t GetPosition() const noexcept { return m_Position; }
    bool IsReadOnly() const noexcept { return m_ReadOnly; }
    bool IsOpen() const noexcept { return m_Stream.IsOpen(); }
    // The name given to Open (never the path through the override folder); empty while closed.
    const cString& GetName() const noexcept { return m_Name; }

private:
    void Advance(int64_t count) noexcept;

    Platform::FileStream m_Stream;
    int32_t m_Size = 0;     // measured once at opening; writing does not change it
    int32_t m_Position = 0; // 0 after opening, set by Seek, advanced by reads and writes
    bool m_ReadOnly = false;
    cString m_Name;
};

// Path helpers; none touches the disk.
cString GetExtension(const cString& path);     // after the last "." anywhere; empty without one
cString RemoveExtension(const cString& path);  // before the last "."; the whole path without one
cString GetFileName(const cString& path);      // after the last "\" or "/"; the whole path without one
cString GetFileTitle(const cString& path);     // RemoveExtension(GetFileName(path))
cString ChangeExtension(const cString& path, const cString& extension);
cString NormalizePath(const cString& path);      // A-Z to a-z, every "/" to "\"
cString NormalizeDirectory(const cString& path); // NormalizePath, ending in "\" unless empty
cString GetDirectory(const cString& path);       // "." without a separator; else normalised, cut before the last
cString GetDirectoryPath(const cString& path);   // GetDirectory(path) + "\"

// File queries; they never throw.
bool FileExists(const cString& name);      // false for an empty name; else whether it opens for reading
bool FolderExists(const cString& name);    // false for an empty name; else whether it names a folder
int32_t GetFileSize(const cString& name);  // 0 when the file cannot be opened
int32_t RemoveFile(const cString& name);   // makes the file writable and deletes it: 0, or -1 on failure
// The file becomes these bytes (through the override folder as cFile opens it), or stays as it was: false
// when it cannot be opened or a write, the close or the last move fails. Never throws.
bool WriteWholeFile(const cString& name, const void* bytes, int32_t count);
