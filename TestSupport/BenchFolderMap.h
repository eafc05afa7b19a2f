// The plain way object-list benches file an item by its folder path: a std::map from each folder's path
// ("Units/Tanks") to its control item, the missing folders inserted as the path is split at "/".
#pragma once

#include <map>
#include <string>

#include "Platform/Ui/TreeControl.h"

namespace BenchSupport
{
// The control item of the path's last folder below top (top itself for an empty path).
inline Platform::TreeItem FolderMapItem(Platform::TreeControl& control, std::map<std::string, Platform::TreeItem>& folders,
                                        Platform::TreeItem top, const std::string& path)
{
    Platform::TreeItem parent = top;
    for (size_t start = 0; start < path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string key = path.substr(0, end);
        auto found = folders.find(key);
        if (found == folders.end())
            found = folders.emplace(key, control.InsertItem(parent, path.substr(start, end - start))).first;
        parent = found->second;
        start = end + 1;
    }
    return parent;
}
} // namespace BenchSupport
