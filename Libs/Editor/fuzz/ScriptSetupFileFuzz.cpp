// Setup files of any bytes through the load and the save: each input is the one file of the base folder.
// Whatever it holds, the load never crashes, and what it loaded is saved and loads back as the same setups,
// whose save is the same text again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Editor/ScriptSetup/ScriptSetupFiles.h"
#include "Libs/Editor/EditorClassRegistration.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"

namespace
{
class cQuietSetupFileMessages : public IScriptSetupMessages
{
public:
    void Show(const cString&, const cString&) override {}
};

Platform::TemporaryDirectory* g_SetupFileFuzzRoot = nullptr;
cQuietSetupFileMessages g_SetupFileFuzzMessages;

std::string SetupFileFuzzFolder()
{
    return g_SetupFileFuzzRoot->GetPath() + "/setups/";
}

void EmptySetupFileFuzzFolder()
{
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(SetupFileFuzzFolder() + "*"))
        if (!entry.IsDirectory)
            Platform::RemoveFile(SetupFileFuzzFolder() + entry.Name);
}

// The saved files, in name order, one after another.
std::string SavedSetupFiles()
{
    std::string all;
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(SetupFileFuzzFolder() + "*.inf"))
    {
        std::string text;
        if (!entry.IsDirectory && ReadScriptSetupFile(SetupFileFuzzFolder() + entry.Name, text))
            all += entry.Name + "\n" + text;
    }
    return all;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    // The setup classes are the editor tools'.
    RegisterScriptSetupClasses();
    g_SetupFileFuzzRoot = new Platform::TemporaryDirectory();
    Platform::CreateDirectory(SetupFileFuzzFolder());
    kScriptSetupBasePathSetting.Set(cString(SetupFileFuzzFolder().c_str()));
    SetScriptSetupMessages(&g_SetupFileFuzzMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EmptySetupFileFuzzFolder();
    {
        Platform::FileStream file;
        if (!file.Open(SetupFileFuzzFolder() + "fuzz.inf", Platform::FileAccess::Write))
            return 0;
        file.Write(data, size);
        file.Close();
    }
    cScriptSetupHolder holder;
    const int32_t loaded = LoadScriptSetups(holder);
    if (loaded != holder.GetSetupCount() || loaded > 1)
        std::abort();
    if (loaded == 0)
        return 0;
    EmptySetupFileFuzzFolder();
    if (!SaveScriptSetups(holder))
        return 0; // a name that is no plain file name is refused
    const std::string first = SavedSetupFiles();
    if (LoadScriptSetups(holder) != loaded)
        std::abort();
    EmptySetupFileFuzzFolder();
    if (!SaveScriptSetups(holder) || SavedSetupFiles() != first)
        std::abort();
    return 0;
}
