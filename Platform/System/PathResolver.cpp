/*
 * Turns a program name into the host path that really exists, ignoring the case of A to Z where
 * the exact spelling is missing. Resolve first tries the whole name, then walks it component by
 * component: exact name, remembered name, scan of the folder. One process-wide cache, guarded by a
 * mutex, holds the spellings that scans found, and its answers are checked with stat before use.
 * Code that creates or removes an entry must call ForgetFolderOf afterwards.
 */
#include "Platform/System/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <tuple>

#include "Platform/System/Mutex.h"

namespace Platform::PathResolver
{
namespace
{
// Enough for every folder of the game's data many times over; past it the cache starts afresh.
constexpr size_t kMaxCachedNames = 4096;

std::string LowerAsciiText(std::string_view text)
{
    std::string lower(text);
    for (char& ch : lower)
        ch = LowerAscii(ch);
    return lower;
}

// An inode number is unique only within its device, so both are needed.
struct FolderId
{
    dev_t Device;
    ino_t Inode;
};

// Folder identity rather than its path, so that the working folder, links and "." or ".." in a
// name do not matter. Key: folder, lower-case component; value: the component's real name.
using CacheKey = std::tuple<dev_t, ino_t, std::string>;

class NameCache
{
  public:
    bool Find(FolderId folder, const std::string& lowerName, std::string& realName)
    {
        MutexLock lock(Guard);
        auto it = Names.find(CacheKey{folder.Device, folder.Inode, lowerName});
        if (it == Names.end())
            return false;
        realName = it->second;
        return true;
    }

    void Store(FolderId folder, std::string lowerName, std::string realName)
    {
        MutexLock lock(Guard);
        // Dropping everything costs only new scans, since the cache holds nothing the folders
        // cannot tell again.
        if (Names.size() >= kMaxCachedNames)
            Names.clear();
        Names[CacheKey{folder.Device, folder.Inode, std::move(lowerName)}] = std::move(realName);
    }

    void Forget(FolderId folder, const std::string& lowerName)
    {
        MutexLock lock(Guard);
        Names.erase(CacheKey{folder.Device, folder.Inode, lowerName});
    }

    void ForgetFolder(FolderId folder)
    {
        MutexLock lock(Guard);
        // The map sorts by device, inode, then name, and the empty string sorts first, so the
        // names of one folder form a single run that begins here.
        auto first = Names.lower_bound(CacheKey{folder.Device, folder.Inode, std::string()});
        auto last = first;
        while (last != Names.end() && std::get<0>(last->first) == folder.Device && std::get<1>(last->first) == folder.Inode)
            ++last;
        Names.erase(first, last);
    }

  private:
    Mutex Guard;
    std::map<CacheKey, std::string> Names;
};

NameCache& Cache()
{
    // Never destroyed: files may still be opened while static objects go away at exit.
    static NameCache* cache = new NameCache;
    return *cache;
}

bool StatPath(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

FolderId IdOf(const struct stat& info) { return FolderId{info.st_dev, info.st_ino}; }

std::string Join(const std::string& folder, std::string_view name)
{
    // An empty folder is the start of a relative name; a slash put there would make it absolute.
    if (folder.empty())
        return std::string(name);
    std::string joined = folder;
    if (joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

// The entry of the folder equal to name ignoring letter case; the lowest by bytes when several are.
bool ScanFolder(const std::string& folder, std::string_view name, std::string& realName)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
    {
        std::string_view candidate(entry->d_name);
        if (!EqualNoCase(candidate, name))
            continue;
        // readdir promises no order, so the lowest is kept: of "Save" and "SAVE" the second wins,
        // as "A" is below "a" in bytes.
        if (!found || candidate < realName)
            realName = std::string(candidate);
        found = true;
    }
    ::closedir(dir);
    return found;
}
} // namespace

Result Resolve(std::string_view path)
{
    Result result;
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return result;

    std::string host(path);
    for (char& ch : host)
        if (ch == '\\')
            ch = '/';

    // A name spelled exactly as on the disk is settled by this one stat, without the walk or the
    // cache.
    struct stat info;
    if (StatPath(host, info))
    {
        result.Path = std::move(host);
        result.Exists = true;
        return result;
    }

    const bool absolute = host.front() == '/';
    std::string resolved = absolute ? "/" : "";
    if (!StatPath(absolute ? std::string("/") : std::string("."), info))
    {
        result.Path = std::move(host);
        return result;
    }
    FolderId folder = IdOf(info);
    bool found = true;

    size_t start = 0;
    while (start < host.size())
    {
        size_t end = host.find('/', start);
        if (end == std::string::npos)
            end = host.size();
        std::string_view component(host.data() + start, end - start);
        start = end + 1;
        if (component.empty())
            continue;

        std::string candidate = Join(resolved, component);
        // After the first missing component the rest is appended as given, with no further look at
        // the disk.
        if (!found)
        {
            resolved = std::move(candidate);
            continue;
        }
        if (StatPath(candidate, info))
        {
            resolved = std::move(candidate);
            folder = IdOf(info);
            continue;
        }
        // A folder listing holds "." and ".." themselves, so a scan would only find the same name
        // again; the failed stat is final.
        if (component == "." || component == "..")
        {
            found = false;
            resolved = std::move(candidate);
            continue;
        }

        std::string lowerName = LowerAsciiText(component);
        std::string realName;
        if (Cache().Find(folder, lowerName, realName))
        {
            std::string cached = Join(resolved, realName);
            // The remembered entry may have been removed or renamed by another program since. A
            // stale one is forgotten and the folder scanned again.
            if (StatPath(cached, info))
            {
                resolved = std::move(cached);
                folder = IdOf(info);
                continue;
            }
            Cache().Forget(folder, lowerName);
        }
        if (ScanFolder(resolved, component, realName))
        {
            std::string scanned = Join(resolved, realName);
            if (StatPath(scanned, info))
            {
                // Must come before folder moves on: it still identifies the parent, which is the
                // key the name belongs under.
                Cache().Store(folder, std::move(lowerName), realName);
                resolved = std::move(scanned);
                folder = IdOf(info);
                continue;
            }
        }
        found = false;
        resolved = std::move(candidate);
    }

    // A trailing separator still asks for a folder.
    if (host.back() == '/' && !resolved.empty() && resolved.back() != '/')
        resolved += '/';
    result.Path = std::move(resolved);
    result.Exists = found;
    return result;
}

// The stat check in Resolve cannot notice a better match. With "save" remembered and "Save" newly
// created, a request for "SAVE" would still get "save", while a fresh scan picks "Save", the lower
// by bytes. Forgetting the folder forces that scan. If the folder itself cannot be read by stat,
// nothing is forgotten.
void ForgetFolderOf(const std::string& hostPath)
{
    std::string folder;
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos)
        folder = ".";
    else if (slash == 0)
        folder = "/";
    else
        folder = hostPath.substr(0, slash);
    struct stat info;
    if (StatPath(folder, info))
        Cache().ForgetFolder(IdOf(info));
}
} // namespace Platform::PathResolver
