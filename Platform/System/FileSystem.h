// The file system as the program sees it: names in the Windows manner ("\" and "/" alike, letter case
// ignored) resolved to the host's real names, plus the few queries and changes the program makes.
// Every operation here resolves its name first, so callers pass names exactly as data files give them.
// A name is resolved component by component: the exact name wins; otherwise the entry of that folder
// equal to it ignoring the case of A to Z is taken (the lowest by bytes when several are). Names that
// do not exist keep their remaining components as given, so new files are created with the name as
// given inside their existing (resolved) folders. Results are cached per folder and checked on use.
// All operations are safe to call from several threads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// The host path for a program name; empty for an empty name or one holding a zero byte.
std::string ResolvePath(std::string_view path);

// True when the name resolves to anything that exists (file or folder).
bool PathExists(std::string_view path);
bool IsDirectory(std::string_view path);

// Deletes a file (never a folder). False when it is not there or cannot be deleted.
bool RemoveFile(std::string_view path);

// Moves a file to a new name in one step, replacing a file already there. False when the source is not
// there or the move fails (both names then stay as they were).
bool RenameFile(std::string_view from, std::string_view to);
// For tests, moves that fail: after this many more moves succeed, the next failingMoves ones fail (nothing
// moves) and the later ones succeed again. Negative: none fails (the default). Only RenameFile's moves
// count; a whole write's own last move has FailWholeFileMovesForTests (FileStream.h).
void FailRenameForTests(int32_t successfulMovesBefore, int32_t failingMoves = 1) noexcept;

// Makes one folder (its parent must exist); true when it exists afterwards.
bool CreateDirectory(std::string_view path);
// Deletes an empty folder. False when it is not there, not a folder or not empty.
bool RemoveDirectory(std::string_view path);

// The read-only flag: set takes every write permission away, clear gives the owner read and write.
bool SetFileReadOnly(std::string_view path, bool readOnly);

struct DirectoryEntry
{
    std::string Name; // without the folder
    bool IsDirectory = false;
};

// The entries of a folder matching a wildcard pattern. The search path is folder + pattern, with the
// pattern after the last separator ("Save/*.desc"; "*.inf" alone searches the current folder).
// "." and ".." are listed when the pattern matches them. Sorted by name ignoring the case of A to Z
// (ties by bytes), so the order is the same on every machine. A missing folder lists nothing.
std::vector<DirectoryEntry> ListDirectory(std::string_view searchPath);

// Wildcard match: "*" any run of characters, "?" any one, letter case of A to Z ignored; a pattern
// ending in ".*" also matches names without an extension, as the Windows search does ("*.*" is all).
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The process's current folder (host form); empty when it cannot be read.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(std::string_view path);
} // namespace Platform
