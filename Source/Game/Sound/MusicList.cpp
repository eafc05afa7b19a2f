/*
 * Reads section trees from disk and picks music file names out of them. A caller passes the result
 * of ReadTree to a Find function and that section to CollectFiles. Each step accepts null from the
 * one before, so a failed lookup ends in an empty list without extra checks.
 */
#include "Source/Game/Sound/MusicList.h"

#include <set>
#include <string>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"

namespace
{
std::set<std::string>& Reported()
{
    static std::set<std::string> reported;
    return reported;
}

void ReportOnce(const std::string& what)
{
    // insert().second is true only the first time a text is added, which keeps repeated lookups
    // from filling the debug output.
    if (Reported().insert(what).second)
        Platform::DebugOutput(("Music: " + what + "\n").c_str());
}
} // namespace

namespace MusicList
{
std::unique_ptr<cInfFile> ReadTree(const cString& fileName)
{
    // Asked first, so that a missing file is said once here rather than by the file layer at every read.
    if (!FileExists(fileName))
    {
        ReportOnce("cannot read \"" + std::string(fileName.GetText()) + "\"");
        return nullptr;
    }
    try
    {
        return std::make_unique<cInfFile>(fileName);
    }
    catch (cException* error)
    {
        // The exception is thrown by pointer, so the handler has to free it.
        delete error;
        ReportOnce("cannot read \"" + std::string(fileName.GetText()) + "\"");
        return nullptr;
    }
}

cInfSection* FindMusicSection(cInfFile* tree, const cString& name)
{
    if (tree == nullptr)
        return nullptr;
    cInfSection* section = tree->GetRoot().FindSection(name);
    if (section == nullptr)
        ReportOnce("no section \"" + std::string(name.GetText()) + "\" in \"" + std::string(tree->GetName().GetText()) + "\"");
    return section;
}

cInfSection* FindLevelMusic(cInfFile* description)
{
    if (description == nullptr)
        return nullptr;
    cInfSection* info = description->GetRoot().FindSection("Info");
    return info != nullptr ? info->FindSection("Music") : nullptr;
}

cString DescriptionFileName(const cString& level)
{
    const std::string name = level.GetText();
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    // A dot counts only after the last slash: "Maps.v2/Coast" becomes "Maps.v2/Coast.desc", while
    // "Maps/Coast.lvl" becomes "Maps/Coast.desc".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return cString((hasExtension ? name.substr(0, dot) : name).c_str()) + ".desc";
}

void CollectFiles(cInfSection* section, tStringArray& out)
{
    if (section == nullptr)
        return;
    for (int32_t i = 0; i < section->GetEntryCount(); ++i)
        if (const cInfEntry* entry = section->GetEntry(i); entry != nullptr && entry->GetValueCount() > 0)
            if (const cInfValue& value = entry->GetValue(0); value.IsNumber == 0 && !value.Text.IsEmpty())
                out.Add(value.Text);
}

void ClearReports()
{
    Reported().clear();
}
} // namespace MusicList
