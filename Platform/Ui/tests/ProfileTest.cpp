/*
 * Tests settings kept in a text file of sections and keys, and the Application calls that read and
 * write through it. Each write goes to the file at once, while the values also stay in memory, so
 * a failed write loses nothing during the run. Each test works in a temporary configuration
 * folder, and reopening a profile shows what really reached the disk. The folder setting, the
 * environment and the simulated disk failures are process-wide and have to be put back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"

using namespace Platform;

namespace
{
class Profile_ : public ::testing::Test
{
  protected:
    void SetUp() override { SetConfigurationFolder(folder.GetPath()); }
    // An empty folder removes the override, so later tests do not point into a directory that is
    // gone.
    void TearDown() override { SetConfigurationFolder({}); }

    std::string ReadFile(const std::string& path)
    {
        // Binary mode keeps line ends as they are, which the checks on the content rely on. A file
        // that cannot be opened gives an empty string.
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    TemporaryDirectory folder;
};
} // namespace

TEST_F(Profile_, ValuesRoundTripThroughTheFile)
{
    // Holds what a line-based file could lose or misread: a tab, quotes, a backslash, a line
    // break, a control byte and a space at the end.
    const std::string awkward = "Tab\there \"quoted\" back\\slash\nnew line \x01 end ";
    {
        // This profile is gone before the next is opened, so the values below can only come from
        // the file.
        Profile profile;
        ASSERT_TRUE(profile.Open("Zelmor", "Qv"));
        EXPECT_EQ(profile.GetPath(), folder.GetPath() + "/Zelmor/Qv.profile");
        EXPECT_EQ(profile.GetInt("Options", "Difficulty", 1), 1) << "a fresh profile gives the defaults";
        EXPECT_TRUE(profile.WriteInt("Options", "Difficulty", 2));
        EXPECT_TRUE(profile.WriteInt("Options", "Brightness", -1));
        // The top bit is set, so the number is negative as an int32_t; the cast back on reading
        // shows that all 32 bits survive.
        EXPECT_TRUE(profile.WriteInt("Game", "Flags", int32_t(0xA5A5F00Du)));
        EXPECT_TRUE(profile.WriteString("Multiplayer", "UserName", awkward));
        EXPECT_TRUE(profile.WriteString("Toolbars\\Standard", "Odd=Key%", ""));
        EXPECT_TRUE(profile.WriteInt("options", "DIFFICULTY", 0)) << "same key, other letter case";
    }
    Profile profile;
    ASSERT_TRUE(profile.Open("Zelmor", "Qv"));
    EXPECT_TRUE(profile.GetProblems().empty());
    EXPECT_EQ(profile.GetInt("Options", "Difficulty", 1), 0);
    EXPECT_EQ(profile.GetInt("OPTIONS", "brightness", 8), -1);
    EXPECT_EQ(uint32_t(profile.GetInt("Game", "Flags", 0)), 0xA5A5F00Du);
    EXPECT_EQ(profile.GetString("Multiplayer", "UserName", "Unnamed"), awkward);
    // An empty value is not a missing one: the fallback "x" would show the difference.
    EXPECT_EQ(profile.GetString("Toolbars\\Standard", "Odd=Key%", "x"), "");
    // A value of the other kind reads as the fallback.
    EXPECT_EQ(profile.GetInt("Multiplayer", "UserName", 5), 5);
    EXPECT_EQ(profile.GetString("Options", "Difficulty", "none"), "none");
    const std::string content = ReadFile(profile.GetPath());
    // The write under other letter case replaced the value in place: there is one entry, with the
    // spelling and position of its first write.
    EXPECT_NE(content.find("[Options]\nDifficulty=0\nBrightness=-1\n"), std::string::npos) << content;
}

TEST_F(Profile_, UnreadableLinesAreReportedAndKept)
{
    ASSERT_EQ(std::system(("mkdir -p '" + folder.GetPath() + "/Zelmor'").c_str()), 0);
    {
        std::ofstream file(folder.GetPath() + "/Zelmor/Qv.profile", std::ios::binary);
        file << "; comment\r\n[Options]\r\nFog = 0 \r\ngarbage without equals\r\nName=\"unterminated\r\n"
                "Plain=hand written\r\nBig=99999999999\r\n";
    }
    Profile profile;
    ASSERT_TRUE(profile.Open("Zelmor", "Qv"));
    // The spaces around the equals sign and after the number do not count.
    EXPECT_EQ(profile.GetInt("Options", "Fog", 1), 0);
    EXPECT_EQ(profile.GetString("Options", "Plain", ""), "hand written");
    EXPECT_EQ(profile.GetInt("Options", "Big", 3), 3) << "out of 32 bits: not a number";
    ASSERT_EQ(profile.GetProblems().size(), 2u);
    EXPECT_EQ(profile.GetProblems()[0], "line 4: garbage without equals");
    EXPECT_EQ(profile.GetInt("Options", "Name", 4), 4);
    // One changed value rewrites the whole file, and so puts the unreadable lines to the test.
    ASSERT_TRUE(profile.WriteInt("Options", "Fog", 1));
    const std::string content = ReadFile(profile.GetPath());
    // The text is followed directly by a line feed, so the carriage return is not carried into the
    // rewritten file.
    EXPECT_NE(content.find("garbage without equals\n"), std::string::npos) << "nothing is lost by a write";
    EXPECT_NE(content.find("Name=\"unterminated\n"), std::string::npos);
}

// A profile the disk cannot take, or whose new file cannot move over the old one: the write answers false,
// the file keeps its bytes, no piece of the new one is left beside it, and the value holds for this run.
TEST_F(Profile_, AWriteTheDiskCannotTakeKeepsTheOldFile)
{
    struct tCase
    {
        const char* name;
        int64_t diskSpace;
        int32_t failingMoves;
    };
    // A space of -1 means no limit, as in the reset below. With 9 bytes the write starts and fails
    // on the way, which is when a partial file could be left behind; the refused move fails after
    // the new file is complete.
    const tCase cases[] = {{"a full disk", 0, 0}, {"a disk with room for a few bytes", 9, 0}, {"a refused move", -1, 1}};
    for (const tCase& c : cases)
    {
        Profile profile;
        ASSERT_TRUE(profile.Open("Zelmor", "Qv"));
        ASSERT_TRUE(profile.WriteInt("Options", "Fog", 1));
        // Taken before the failures are switched on, as the bytes that must still be there
        // afterwards.
        const std::string old = ReadFile(profile.GetPath());
        SetDiskSpaceForTests(c.diskSpace);
        FailWholeFileMovesForTests(c.failingMoves > 0 ? 0 : -1, c.failingMoves);
        EXPECT_FALSE(profile.WriteInt("Options", "Fog", 0)) << c.name;
        // Both are switched off again before the checks, or the later write and the next case
        // would fail too.
        SetDiskSpaceForTests(-1);
        FailWholeFileMovesForTests(-1);
        EXPECT_EQ(ReadFile(profile.GetPath()), old) << c.name;
        // The file still says 1, but this profile answers with the value the program set.
        EXPECT_EQ(profile.GetInt("Options", "Fog", 1), 0) << c.name;
        EXPECT_TRUE(profile.HasUnsavedValues()) << c.name << ": the program's end tells the person";
        for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath() + "/Zelmor"))
            EXPECT_EQ(entry.path().filename(), "Qv.profile") << c.name;
        // The next write with room saves every value, the earlier one too.
        EXPECT_TRUE(profile.WriteInt("Options", "Shadows", 1)) << c.name;
        EXPECT_FALSE(profile.HasUnsavedValues()) << c.name;
        EXPECT_NE(ReadFile(profile.GetPath()).find("Fog=0\n"), std::string::npos) << c.name;
    }
}

TEST_F(Profile_, WithoutAFolderNothingIsWritten)
{
    // The configuration folder is placed where a regular file stands, so no directory can be made
    // beneath it.
    SetConfigurationFolder(folder.GetPath() + "/file");
    {
        std::ofstream blocker(folder.GetPath() + "/file");
    }
    Profile profile;
    // Opening succeeds all the same; the missing folder shows at the first write.
    ASSERT_TRUE(profile.Open("Zelmor", "Qv"));
    EXPECT_FALSE(profile.WriteInt("Options", "Fog", 0)) << "the folder cannot be made";
    EXPECT_TRUE(profile.HasUnsavedValues());
    EXPECT_EQ(profile.GetInt("Options", "Fog", 1), 0) << "the value is still kept for this run";
    EXPECT_FALSE(profile.WriteInt("Options", "", 0)) << "an empty key could not be read back";
    Profile unnamed;
    // Without a maker's name there is no place for the file: opening fails, and so does writing
    // afterwards.
    EXPECT_FALSE(unnamed.Open("", "Qv"));
    EXPECT_FALSE(unnamed.WriteInt("Options", "Fog", 0));
}

TEST_F(Profile_, ConfigurationFolderFollowsTheEnvironment)
{
    // Drops the folder set by the fixture, which would otherwise win over the environment.
    SetConfigurationFolder({});
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv may invalidate the pointer getenv returned. The pointer
    // itself is used later only to tell an unset variable from an empty one.
    const std::string xdg = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";

    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(GetConfigurationFolder(), "/somewhere/config");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    ::setenv("HOME", "/home/player/", 1);
    // The slash at the end of HOME is not doubled in the result.
    EXPECT_EQ(GetConfigurationFolder(), "/home/player/.config") << "a relative folder is ignored";
    SetConfigurationFolder("/override");
    EXPECT_EQ(GetConfigurationFolder(), "/override");

    // A variable that was not set is removed again rather than left empty.
    if (savedXdg)
        ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    if (savedHome)
        ::setenv("HOME", home.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(Profile_, ApplicationReadsItsProfileAndRecentFiles)
{
    {
        Application first("Qv");
        first.SetRegistryKey("Zelmor");
        EXPECT_TRUE(first.WriteProfileString("Recent File List", "File1", "a.lvl"));
        EXPECT_TRUE(first.WriteProfileString("Recent File List", "File3", "c.lvl"));
        EXPECT_TRUE(first.WriteProfileInt("Options", "Hints", 0));
    }
    Application second("Qv");
    EXPECT_EQ(second.GetProfileInt("Options", "Hints", 1), 1) << "no profile before the maker's key is set";
    second.SetRegistryKey("Zelmor");
    // Looks at the entries up to File4. File2 and File4 are missing and are skipped, so the list
    // closes the gap and keeps the order.
    second.LoadStdProfileSettings(4);
    EXPECT_EQ(second.GetRecentFiles(), (std::vector<std::string>{"a.lvl", "c.lvl"}));
    EXPECT_EQ(second.GetProfileInt("Options", "Hints", 1), 0);
    EXPECT_EQ(second.GetProfileString("Multiplayer", "UserName", "Unnamed"), "Unnamed");
}
