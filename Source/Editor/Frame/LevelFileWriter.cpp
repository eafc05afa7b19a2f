#include "Source/Editor/Frame/LevelFileWriter.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "Libs/Engine/World/World.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/FileSystem.h"

namespace
{
// The level's files as (temporary, final), companions first, so the level moves last: a level whose
// companions did not all move keeps its old self.
std::array<std::pair<cString, cString>, 4> LevelFilePairs(const cString& path)
{
    const cString temporary = TemporaryLevelName(path);
    return {{
        {ChangeExtension(temporary, "maps"), ChangeExtension(path, "maps")},
        {ChangeExtension(temporary, "inp"), ChangeExtension(path, "inp")},
        {GetResourceListName(temporary), GetResourceListName(path)},
        {temporary, path},
    }};
}

void RemoveTemporaryLevelFiles(const std::array<std::pair<cString, cString>, 4>& files)
{
    for (const auto& [temporary, final] : files)
        if (Platform::PathExists(temporary.GetText()))
            Platform::RemoveFile(temporary.GetText());
}
} // namespace

cString TemporaryLevelName(const cString& path)
{
    const cString extension = GetExtension(path);
    const int32_t separator = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // A dot in a folder's name is no extension.
    if (extension.IsEmpty() || path.ReverseFind('.') < separator)
        return path + "~saving";
    return RemoveExtension(path) + "~saving." + extension;
}

bool WriteLevelFilesWhole(const cString& path, const std::function<void(const cString&)>& write, std::string& failure)
{
    failure.clear();
    if (path.IsEmpty())
    {
        failure = "the level has no file name";
        return false;
    }
    const auto files = LevelFilePairs(path);
    // What an earlier failed save may have left is no part of this one.
    RemoveTemporaryLevelFiles(files);
    try
    {
        write(files.back().first);
    }
    catch (cException* problem)
    {
        failure = problem->GetText().GetText();
        delete problem;
        RemoveTemporaryLevelFiles(files);
        return false;
    }
    if (!Platform::PathExists(files.back().first.GetText()))
    {
        failure = std::string("the level ") + path.GetText() + " was not written";
        RemoveTemporaryLevelFiles(files);
        return false;
    }
    // Each old file steps aside before its new one moves in, so that a move that fails puts every old one
    // back: the level is the new set or the old one, never a mix.
    struct tLevelFileMove
    {
        std::string temporary, final, aside;
        bool asideMade = false;
        bool moved = false;
    };
    std::vector<tLevelFileMove> moves;
    for (const auto& [temporary, final] : files)
        if (Platform::PathExists(temporary.GetText()))
            moves.push_back({temporary.GetText(), final.GetText(), std::string(final.GetText()) + "~old"});
    bool whole = true;
    for (tLevelFileMove& move : moves)
    {
        if (Platform::PathExists(move.aside))
            Platform::RemoveFile(move.aside);
        if (Platform::PathExists(move.final))
        {
            if (!Platform::RenameFile(move.final, move.aside))
            {
                failure = "the level's file " + move.final + " could not be replaced";
                whole = false;
                break;
            }
            move.asideMade = true;
        }
        if (!Platform::RenameFile(move.temporary, move.final))
        {
            failure = "the level's file " + move.final + " could not be replaced";
            whole = false;
            break;
        }
        move.moved = true;
    }
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
    {
        if (whole)
        {
            if (it->asideMade)
                Platform::RemoveFile(it->aside);
            continue;
        }
        if (it->moved)
            Platform::RemoveFile(it->final);
        if (it->asideMade)
            Platform::RenameFile(it->aside, it->final);
    }
    if (!whole)
        RemoveTemporaryLevelFiles(files);
    return whole;
}
