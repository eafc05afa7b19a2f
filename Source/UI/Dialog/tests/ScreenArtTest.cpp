// The sample's art of the full screens is what scripts/make-sample-screens.py writes, byte for byte, and every
// picture the registry's screens of the sample layout name is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
// Runs the generator script into a temporary folder and compares what it makes with the committed
// sample data, then parses the sample layout and looks up the pictures its registry screens name.
// The reader here serves both halves and opens in binary so that no byte is translated. A file
// that cannot be opened reads as empty, so a missing committed picture shows up as a difference
// from the generated one.
std::vector<uint8_t> ReadArtBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(ScreenArt, TheSamplePicturesAreTheGeneratorsAndEveryOneTheScreensNameIsThere)
{
    const std::string data = QV_SAMPLE_DATA;
    Platform::TemporaryDirectory folder;
    Platform::ChildProcessRun run;
    run.program = "/usr/bin/env";
    run.arguments = {"python3", data + "/../scripts/make-sample-screens.py", folder.GetPath()};
    // Starts as a failure value, so an exit code that was never set cannot pass for success.
    int32_t exitCode = -1;
    std::string failure;
    ASSERT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
    ASSERT_EQ(exitCode, 0);
    int32_t made = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.GetPath()))
    {
        if (!entry.is_regular_file())
            continue;
        // The path below the output folder, subfolders included, is also the path below the sample
        // data.
        const std::string relative = std::filesystem::relative(entry.path(), folder.GetPath()).string();
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and the remedy,
        // not picture bytes.
        EXPECT_TRUE(ReadArtBytes(entry.path().string()) == ReadArtBytes(data + "/" + relative))
            << relative << ": run scripts/make-sample-screens.py";
        ++made;
    }
    // An empty output folder would pass the loop without comparing anything.
    EXPECT_GT(made, 0);

    // Named where it lies, so that its includes are found beside it.
    const std::string layoutName = data + "/inf/vitrel/vitrel.inf";
    const std::vector<uint8_t> layout = ReadArtBytes(layoutName);
    cInfFile file(cString(layoutName.c_str()), cString(reinterpret_cast<const char*>(layout.data()), int32_t(layout.size())));
    int32_t named = 0;
    for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
    {
        cInfSection* screen = file.GetRoot().FindSection(GetRegistryScreenName(i));
        ASSERT_NE(screen, nullptr) << GetRegistryScreenName(i) << " has a section of its own";
        // Looks one level down, at the entries of the sections directly inside the screen's.
        for (int32_t w = 0; w < screen->GetSectionCount(); ++w)
            for (int32_t e = 0; e < screen->GetSection(w)->GetEntryCount(); ++e)
                if (const cInfEntry* entry = screen->GetSection(w)->GetEntry(e); entry->Name == "Filename")
                {
                    ++named;
                    const std::string picture = entry->GetValue(0).Text.GetText();
                    EXPECT_TRUE(std::filesystem::exists(data + "/" + picture)) << picture;
                }
    }
    // Guards against a layout in which no Filename was found, where nothing would have been
    // checked.
    EXPECT_GT(named, 0);
}
