// cDirIterator: the entries of a folder that match a wildcard pattern ("*" and "?"), one name at a
// time; and the process's current folder. The game lists save games, entity templates, levels and
// other data files with it; the file dialogs and tools change the working folder.
// Entries come in the order of the platform's listing: by name ignoring letter case, the same on
// every machine. Folders that match are listed too ("." and ".." included); test IsDirectory after
// Next to skip them.
//
//     cDirIterator it("Save/", "*.desc");
//     cString name;
//     while (it.Next(name))
//         if (!it.IsDirectory()) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Platform/System/FileSystem.h"

class cDirIterator
{
public:
    // Searches folder + pattern; the caller supplies the separator ("Save/" and "*.desc"). A missing
    // folder or a pattern without matches gives an iterator whose first Next returns false.
    cDirIterator(const cString& folder, const cString& pattern);
    ~cDirIterator();
    cDirIterator(const cDirIterator&) = delete;
    cDirIterator& operator=(const cDirIterator&) = delete;

    // The next match's file name (without folder) into name and true; false at the end, name untouched.
    bool Next(cString& name);
    // Whether the entry last returned by Next is a folder.
    bool IsDirectory() const noexcept { return m_IsDirectory; }

private:
    void TakeNextMatch();

    cString m_Name; // the match Next returns next
    bool m_IsDirectory = false;
    bool m_HasCurrent = false;
    bool m_CurrentIsDirectory = false;
    std::vector<Platform::DirectoryEntry> m_Matches; // the platform's search
    size_t m_NextMatch = 0;
};

// The process's current folder, in the host's form.
cString GetCurrentDirectory();
// 0 on success, -1 on failure (the folder stays as it was).
int32_t SetCurrentDirectory(const cString& path);
