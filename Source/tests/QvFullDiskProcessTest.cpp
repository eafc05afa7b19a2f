// The program's writers on a disk that is full: each file it writes is written whole or not at all, the file
// of that name from before stays as it was, and the failure is the person's to know.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/ScratchDisk.h"
#include "Platform/System/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace
{
// The sample level, as the runs name it.
constexpr const char* kSampleLevel = "levels/Sample.level";
// Room for the sample data and what a run of it writes.
constexpr uint64_t kDiskBytes = 24u << 20;

class QvFullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        m_Disk = fs::path(m_Folder.GetPath()) / "disk";
        fs::create_directories(m_Disk);
        // A small disk of its own: a tmpfs, which a test run as root can mount.
        std::string failure;
        if (!Platform::MountScratchDisk(m_Disk.string(), kDiskBytes, failure))
            GTEST_SKIP() << "no tmpfs can be mounted here: " << failure;
        m_Mounted = true;
        fs::copy(QV_SAMPLE_DATA, m_Disk, fs::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", (m_Disk / "config").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_Mounted)
            Platform::UnmountScratchDisk(m_Disk.string());
    }

    // The program's exit code, run in the disk's folder; what it wrote goes to `output` (kept off the disk).
    int32_t Run(std::vector<std::string> arguments, std::string& output)
    {
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        run.arguments = std::move(arguments);
        run.folder = m_Disk.string();
        run.outputFile = (fs::path(m_Folder.GetPath()) / "qv-output.txt").string();
        int32_t exitCode = -1;
        std::string failure;
        EXPECT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
        output = WorkFolderTest::ReadBytes(run.outputFile);
        return exitCode;
    }

    // Fills the disk until it takes no byte more. Each run clears its logs as it starts: an earlier run's
    // would free the room the filler took, so they go first.
    void Fill()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Disk / "logs"))
            if (entry.path().extension() == ".log")
                fs::remove(entry.path());
        std::ofstream filler(m_Disk / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())))
            ;
        filler.close();
        std::ofstream last(m_Disk / "filler-bytes", std::ios::binary);
        for (int i = 0; i < 4096 && last.put('x'); ++i)
            last.flush();
    }

    std::string Read(const char* name) { return WorkFolderTest::ReadBytes((m_Disk / name).string()); }
    const fs::path& Disk() const { return m_Disk; }

private:
    Platform::TemporaryDirectory m_Folder;
    fs::path m_Disk;
    bool m_Mounted = false;
};

// Every file a run writes, on a full disk: the settings at exit (once written in place and left as 4 KB of
// damage, while the run reported success), the picture of -screenshot (the old one was removed before the new
// was written), the sound capture (truncated in place, exit 0 in silence), the save of -save-at and the level's
// terrain cache.
TEST_F(QvFullDisk, EachFileARunWritesOnAFullDiskIsLeftAsItWasAndTheFailureIsReported)
{
    std::string output;
    // The files of an earlier run, each the old one of its name.
    ASSERT_EQ(Run({"-gfx", "null", "-level", kSampleLevel, "-frames", "3", "-save-at", "3"}, output), 0) << output;
    std::ofstream(Disk() / "last.bmp", std::ios::binary) << "the old picture";
    std::ofstream(Disk() / "capture.wav", std::ios::binary) << "the old capture";
    const fs::path cache = fs::path(Disk() / kSampleLevel).replace_extension("opt");
    ASSERT_TRUE(fs::exists(cache));
    // A cache of other tiles, made again at the next start: a cache that cannot be made is no cache (the stale
    // one goes first, so that it never pairs with new textures), and no piece of one either.
    std::ofstream(cache, std::ios::binary) << "a stale cache";
    struct tOld
    {
        const char* name;
        std::string bytes;
    };
    std::vector<tOld> old;
    for (const char* name : {"Settings.ini", "Local Settings.ini", "last.bmp", "capture.wav", "Save/Save01.desc",
                             "Save/Save01.save", "Save/Save01.game"})
    {
        old.push_back({name, Read(name)});
        ASSERT_FALSE(old.back().bytes.empty()) << name;
    }
    Fill();

    struct tCase
    {
        const char* name;
        std::vector<std::string> arguments;
        int32_t exitCode;
        const char* report;
    };
    const tCase cases[] = {
        {"settings and cache", {"-gfx", "null", "-level", kSampleLevel, "-frames", "3"}, 0, "the settings could not be saved"},
        {"screenshot",
         {"-gfx", "null", "-level", kSampleLevel, "-frames", "3", "-screenshot", "last.bmp"},
         4,
         "the screenshot \"last.bmp\" could not be written"},
        {"sound capture",
         {"-gfx", "null", "-level", kSampleLevel, "-frames", "3", "-sound", "headless", "-soundcapture", "capture.wav"},
         9,
         "Qv: the sound capture capture.wav could not be written whole"},
        {"save",
         {"-gfx", "null", "-level", kSampleLevel, "-frames", "3", "-save-at", "3"},
         8,
         "Qv: the game cannot be saved after frame 3"},
    };
    for (const tCase& c : cases)
    {
        EXPECT_EQ(Run(c.arguments, output), c.exitCode) << c.name << ": " << output;
        EXPECT_NE(output.find(c.report), std::string::npos) << c.name << ": " << output;
        for (const tOld& file : old)
            EXPECT_EQ(Read(file.name), file.bytes) << c.name << ": " << file.name;
        EXPECT_FALSE(fs::exists(cache)) << c.name;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Disk()))
            EXPECT_NE(entry.path().extension(), ".part") << c.name << ": " << entry.path();
    }
}

// A capture that cannot even start (its folder does not exist, or sound is off) is no success either.
TEST_F(QvFullDisk, ASoundCaptureThatCannotStartEndsTheRunWithItsCode)
{
    for (const char* sound : {"headless", "off"})
    {
        std::string output;
        EXPECT_EQ(Run({"-gfx", "null", "-level", kSampleLevel, "-frames", "3", "-sound", sound, "-soundcapture",
                       "no-such-folder/x.wav"},
                      output),
                  9)
            << sound << ": " << output;
        EXPECT_NE(output.find("Qv: the sound capture no-such-folder/x.wav could not be written whole"),
                  std::string::npos)
            << sound << ": " << output;
    }
}
// The level editor's Ctrl+S on a full disk: the level and its companions are written under temporary names
// first, so the failed write leaves the old ones as they were (it once wrote them in place, cut short), no
// temporary file behind, and the person is told.
TEST_F(QvFullDisk, TheEditorsLevelSaveOnAFullDiskKeepsTheOldLevelAndSaysSo)
{
    std::ofstream(Disk() / "Settings.ini", std::ios::binary)
        << "[: cNumberSetting]\r\n{\r\n\tStringID = \"StartAppMode\"\r\n\tEditorHierarchyPath = \"Stub/System\"\r\n"
           "\tValue = 1\r\n}\r\n";
    fs::create_directories(Disk() / "config" / "Zelmor");
    std::ofstream(Disk() / "config" / "Zelmor" / "Qv.profile", std::ios::binary)
        << "[Editor]\nLevelFileName=\"levels/Sample.level\"\n";
    std::ofstream(Disk() / "save.txt", std::ios::binary)
        << "20 key 0x11 0x1d down\n20 key 0x53 0x1f down\n21 key 0x53 0x1f up\n21 key 0x11 0x1d up\n";
    std::string output;
    // A first run that starts the editor once, so that what it writes at its first start is there already.
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-frames", "3"}, output), 0) << output;
    struct tOld
    {
        const char* name;
        std::string bytes;
    };
    std::vector<tOld> old;
    for (const char* name : {"levels/Sample.level", "levels/Sample.maps", "levels/Sample.res", "config/Zelmor/Qv.profile"})
    {
        old.push_back({name, Read(name)});
        ASSERT_FALSE(old.back().bytes.empty()) << name;
    }
    Fill();
    Run({"-gfx", "null", "-sound", "off", "-frames", "40", "-input-replay", "save.txt"}, output);
    EXPECT_NE(output.find("[Error] The level levels/Sample.level could not be saved: "), std::string::npos) << output;
    // The editor's last level and recent files go to the profile as the run ends.
    EXPECT_NE(output.find("Qv: the profile " + (Disk() / "config" / "Zelmor" / "Qv.profile").string() +
                          " could not be saved"),
              std::string::npos)
        << output;
    for (const tOld& file : old)
        EXPECT_EQ(Read(file.name), file.bytes) << file.name;
    for (const fs::directory_entry& entry : fs::directory_iterator(Disk() / "levels"))
        EXPECT_EQ(entry.path().filename().string().find("~"), std::string::npos) << entry.path();
}

// The effect editor left at the run's end on a full disk: its settings file keeps its bytes, no part of a new
// one is left, and the person is told (the failure once went to the debugger's output alone).
TEST_F(QvFullDisk, TheEffectEditorsSettingsAtTheEndKeepTheirOldFileAndSaySo)
{
    std::ofstream(Disk() / "Settings.ini", std::ios::binary)
        << "[: cNumberSetting]\r\n{\r\n\tStringID = \"StartAppMode\"\r\n\tEditorHierarchyPath = \"Stub/System\"\r\n"
           "\tValue = 2\r\n}\r\n";
    std::string output;
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-frames", "5"}, output), 0) << output;
    const fs::path settings = Disk() / "gfx" / "Effects" / "EffectEditor.inf";
    ASSERT_TRUE(fs::exists(settings)) << output;
    const std::string old = WorkFolderTest::ReadBytes(settings.string());
    Fill();
    Run({"-gfx", "null", "-sound", "off", "-frames", "5"}, output);
    EXPECT_NE(output.find("Qv: the effect editor's settings "), std::string::npos) << output;
    EXPECT_NE(output.find("EffectEditor.inf could not be saved"), std::string::npos) << output;
    EXPECT_EQ(WorkFolderTest::ReadBytes(settings.string()), old);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Disk()))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}
} // namespace
