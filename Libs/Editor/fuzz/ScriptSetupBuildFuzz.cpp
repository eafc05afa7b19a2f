// Setup names and script names of any bytes through the build: whatever they hold, files appear only in
// the source folder, and only the header and setup sources. The input's lines: the setup's id, then its
// script names; the compiler is a program that is not there, so no child runs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Engine/EngineSettings.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"

namespace
{
class cQuietSetupMessages : public IScriptSetupMessages
{
public:
    void Show(const cString&, const cString&) override {}
};

// Made once in LLVMFuzzerInitialize and never deleted, so all inputs share one root; each run has
// to leave it as it found it.
Platform::TemporaryDirectory* g_BuildFuzzRoot = nullptr;
cQuietSetupMessages g_BuildFuzzMessages;

bool EndsWith(const std::string& text, std::string_view end)
{
    // The length test comes first because the subtraction is unsigned: with a 5-character name and
    // the 10-character "_SETUP.sma" it would wrap round, and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    g_BuildFuzzRoot = new Platform::TemporaryDirectory();
    const std::string root = g_BuildFuzzRoot->GetPath() + "/";
    Platform::CreateDirectory(root + "src");
    Platform::CreateDirectory(root + "bin");
    Platform::FileStream header;
    header.Open(root + "src/script.inc", Platform::FileAccess::Write);
    // 12 is the byte count of the text, its newline included; a changed text needs a changed
    // count.
    header.Write("native x();\n", 12);
    header.Close();
    kScriptSourcePathSetting.Set(cString((root + "src/").c_str()));
    kScriptSetupBinPathSetting.Set(cString((root + "bin/").c_str()));
    kScriptCompilerSetting.Set(cString((root + "no-compiler").c_str()));
    SetScriptSetupMessages(&g_BuildFuzzMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<cString> lines;
    // At most 16 lines are taken, so one id and up to 15 names; what follows them is ignored.
    while (!input.empty() && lines.size() < 16)
    {
        const size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        lines.emplace_back(line.data(), static_cast<int32_t>(line.size()));
        // The last line may have no newline. Then end is npos, and end + 1 would wrap to 0 and
        // remove nothing, so the same line would be taken again until the cap.
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    const cString id = lines.empty() ? cString() : lines[0];
    // With no lines the offset must be 0, since begin() + 1 would lie past the end.
    const std::vector<cString> names(lines.begin() + (lines.empty() ? 0 : 1), lines.end());
    BuildSetupProgram(id, names);

    const std::string root = g_BuildFuzzRoot->GetPath() + "/";
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(root + "*"))
    {
        if (entry.Name != "." && entry.Name != ".." && entry.Name != "src" && entry.Name != "bin")
            std::abort();
    }
    // Two entries are allowed for "." and "..", which the loops round this check pass over by
    // name.
    if (Platform::ListDirectory(root + "bin/*").size() > 2)
        std::abort();
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(root + "src/*"))
    {
        if (entry.Name == "." || entry.Name == ".." || entry.Name == "script.inc")
            continue;
        if (entry.IsDirectory || !EndsWith(entry.Name, "_SETUP.sma"))
            std::abort();
        // Removed only after its name has passed, so the next input starts with script.inc alone.
        Platform::RemoveFile(root + "src/" + entry.Name);
    }
    return 0;
}
