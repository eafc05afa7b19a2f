/*
 * Carries out file and folder operations on names in the Windows manner by turning them into host
 * paths with PathResolver::Resolve and handing those to POSIX calls. Failures come back as false,
 * an empty string or an empty list. After a successful unlink, rename, mkdir or rmdir the code
 * calls PathResolver::ForgetFolderOf, because the resolver remembers the spelling of names per
 * folder. Listing resolves only the folder part of its argument and matches the rest as a wildcard
 * pattern.
 */
#include "Platform/System/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "Platform/System/AsciiText.h"
#include "Platform/System/MoveFaults.h"
#include "Platform/System/PathResolver.h"

namespace Platform
{
namespace
{

bool StatResolved(std::string_view path, struct stat& info)
{
    PathResolver::Result resolved = PathResolver::Resolve(path);
    return resolved.Exists && ::stat(resolved.Path.c_str(), &info) == 0;
}

// Case-insensitive order of A to Z, ties by bytes: the listing order on every machine.
bool ListedBefore(const DirectoryEntry& a, const DirectoryEntry& b)
{
    const size_t common = std::min(a.Name.size(), b.Name.size());
    for (size_t i = 0; i < common; ++i)
    {
        // Unsigned values put bytes above 127 after the ASCII letters, whether or not the host's
        // char is signed.
        const unsigned char x = static_cast<unsigned char>(LowerAscii(a.Name[i]));
        const unsigned char y = static_cast<unsigned char>(LowerAscii(b.Name[i]));
        if (x != y)
            return x < y;
    }
    // "ab" comes before "ABc" by length; "Save" and "save" still tie here, and the byte comparison
    // then puts "Save" first.
    if (a.Name.size() != b.Name.size())
        return a.Name.size() < b.Name.size();
    return a.Name < b.Name;
}

bool MatchesWildcards(std::string_view name, std::string_view pattern)
{
    // Greedy match with one backtrack point: the last "*" seen. Linear in practice, never exponential.
    size_t n = 0, p = 0;
    size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            starPattern = p++;
            starName = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starPattern != std::string_view::npos)
        {
            // Lets the last "*" take one character more and tries again: for "abcb" against "*b"
            // the first "b" matches, "c" fails, and the star grows until the final "b" ends both.
            p = starPattern + 1;
            n = ++starName;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
} // namespace

std::string ResolvePath(std::string_view path) { return PathResolver::Resolve(path).Path; }

bool PathExists(std::string_view path) { return PathResolver::Resolve(path).Exists; }

bool IsDirectory(std::string_view path)
{
    struct stat info;
    return StatResolved(path, info) && S_ISDIR(info.st_mode);
}

bool RemoveFile(std::string_view path)
{
    PathResolver::Result resolved = PathResolver::Resolve(path);
    if (!resolved.Exists || ::unlink(resolved.Path.c_str()) != 0)
        return false;
    PathResolver::ForgetFolderOf(resolved.Path);
    return true;
}

namespace
{
MoveFaultsForTests g_RenameFaults;
} // namespace

void FailRenameForTests(int32_t successfulMovesBefore, int32_t failingMoves) noexcept
{
    g_RenameFaults.Set(successfulMovesBefore, failingMoves);
}

bool RenameFile(std::string_view from, std::string_view to)
{
    PathResolver::Result source = PathResolver::Resolve(from);
    // The fault counter is asked last, so a missing source or a folder does not use up one of the
    // moves a test counts. The folder check is needed because rename would move folders too.
    if (!source.Exists || IsDirectory(from) || g_RenameFaults.NextFails())
        return false;
    const std::string target = PathResolver::Resolve(to).Path;
    if (target.empty() || ::rename(source.Path.c_str(), target.c_str()) != 0)
        return false;
    PathResolver::ForgetFolderOf(source.Path);
    PathResolver::ForgetFolderOf(target);
    return true;
}

namespace
{
// The folder's own host name, without a closing separator.
std::string FolderHostPath(std::string_view path)
{
    // ForgetFolderOf cuts at the last slash: left as "a/b/", the name would give "a/b" itself and
    // not its parent "a". A lone "/" is kept.
    std::string host = PathResolver::Resolve(path).Path;
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}
} // namespace

bool CreateDirectory(std::string_view path)
{
    const std::string host = FolderHostPath(path);
    if (host.empty())
        return false;
    // An entry already there is accepted at this point, but it may be a file, so IsDirectory below
    // gives the final answer.
    if (::mkdir(host.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    PathResolver::ForgetFolderOf(host);
    return IsDirectory(path);
}

bool RemoveDirectory(std::string_view path)
{
    const std::string host = FolderHostPath(path);
    if (host.empty() || !PathExists(path) || ::rmdir(host.c_str()) != 0)
        return false;
    PathResolver::ForgetFolderOf(host);
    return true;
}

bool SetFileReadOnly(std::string_view path, bool readOnly)
{
    PathResolver::Result resolved = PathResolver::Resolve(path);
    struct stat info;
    if (!resolved.Exists || ::stat(resolved.Path.c_str(), &info) != 0)
        return false;
    // Keeps the permission and special bits without the file type. Setting read-only turns 0644
    // into 0444, and clearing it turns 0444 back into 0644.
    mode_t mode = info.st_mode & 07777;
    mode = readOnly ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IRUSR | S_IWUSR);
    return ::chmod(resolved.Path.c_str(), mode) == 0;
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    if (MatchesWildcards(name, pattern))
        return true;
    // "name.*" also finds "name", and "*.*" everything, as on Windows.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos && MatchesWildcards(name, pattern.substr(0, pattern.size() - 2));
}

std::vector<DirectoryEntry> ListDirectory(std::string_view searchPath)
{
    std::vector<DirectoryEntry> entries;
    const size_t separator = searchPath.find_last_of("/\\");
    std::string_view pattern = separator == std::string_view::npos ? searchPath : searchPath.substr(separator + 1);
    // A pattern must follow the last separator, so "Save/" lists nothing.
    if (pattern.empty() || searchPath.find('\0') != std::string_view::npos)
        return entries;

    std::string folder;
    if (separator == std::string_view::npos)
        folder = ".";
    else if (separator == 0)
        folder = "/";
    else
    {
        PathResolver::Result resolved = PathResolver::Resolve(searchPath.substr(0, separator));
        if (!resolved.Exists)
            return entries;
        folder = std::move(resolved.Path);
    }

    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return entries;
    while (const dirent* found = ::readdir(dir))
    {
        std::string_view name(found->d_name);
        if (!MatchesPattern(name, pattern))
            continue;
        DirectoryEntry entry;
        entry.Name = std::string(name);
        // The type from readdir saves a stat for plain entries; DT_UNKNOWN comes from file systems
        // that do not report it. A link whose target is gone fails the stat and is still listed,
        // as a non-folder.
        if (found->d_type == DT_DIR)
            entry.IsDirectory = true;
        else if (found->d_type == DT_UNKNOWN || found->d_type == DT_LNK)
        {
            // Links count as what they point to, as the Windows search sees them.
            struct stat info;
            std::string full = folder.back() == '/' ? folder + entry.Name : folder + "/" + entry.Name;
            entry.IsDirectory = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), ListedBefore);
    return entries;
}

std::string GetCurrentDirectory()
{
    std::string buffer(256, '\0');
    for (;;)
    {
        if (::getcwd(buffer.data(), buffer.size()))
        {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        // Only a buffer that is too small is worth another try; the size doubles from 256 bytes up
        // to 1 MiB, and a failure at that size gives up.
        if (errno != ERANGE || buffer.size() >= (size_t(1) << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

bool SetCurrentDirectory(std::string_view path)
{
    PathResolver::Result resolved = PathResolver::Resolve(path);
    // The working folder belongs to the whole process, so relative names used by other threads
    // change their meaning too.
    return resolved.Exists && ::chdir(resolved.Path.c_str()) == 0;
}
} // namespace Platform
