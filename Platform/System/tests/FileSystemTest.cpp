#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace
{
// A temporary folder with Data/Sub/ReadMe.TXT in it; the working folder is put back afterwards.
class FileSystemTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(Root.GetPath().empty());
        fs::create_directories(At("Data/Sub"));
        MakeFile("Data/Sub/ReadMe.TXT", "hello");
    }
    void TearDown() override { fs::current_path(SavedDirectory); }

    std::string At(const std::string& relative) const { return Root.GetPath() + "/" + relative; }
    void MakeFile(const std::string& relative, const std::string& content) const
    {
        std::ofstream(At(relative), std::ios::binary) << content;
    }
    std::string Content(const std::string& relative) const
    {
        std::ifstream in(At(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names(const std::string& searchPath) const
    {
        std::vector<std::string> names;
        for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(searchPath))
            names.push_back(entry.Name + (entry.IsDirectory ? "/" : ""));
        return names;
    }

    Platform::TemporaryDirectory Root;
    fs::path SavedDirectory = fs::current_path();
};

TEST_F(FileSystemTest, ResolvesSeparatorsAndLetterCasePerComponent)
{
    struct Case
    {
        const char* name;
        const char* expected;
        bool exists;
    };
    const Case cases[] = {
        {"Data/Sub/ReadMe.TXT", "Data/Sub/ReadMe.TXT", true},
        {"data\\sub\\readme.txt", "Data/Sub/ReadMe.TXT", true},
        {"DATA/SUB/README.TXT", "Data/Sub/ReadMe.TXT", true},
        {"data//./sub/readme.txt", "Data/./Sub/ReadMe.TXT", true},
        {"data/sub/../sub/readme.txt", "Data/Sub/../Sub/ReadMe.TXT", true},
        // Missing names keep the rest as given, inside the folders that do exist.
        {"data/sub/New.Txt", "Data/Sub/New.Txt", false},
        {"data/Missing/x.txt", "Data/Missing/x.txt", false},
        {"data/sub/readme.txt/x", "Data/Sub/ReadMe.TXT/x", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Platform::ResolvePath(At(c.name)), At(c.expected));
        EXPECT_EQ(Platform::PathExists(At(c.name)), c.exists);
    }
    // Relative names start at the working folder.
    ASSERT_TRUE(Platform::SetCurrentDirectory(Root.GetPath()));
    EXPECT_EQ(Platform::ResolvePath("data\\SUB\\readme.TXT"), "Data/Sub/ReadMe.TXT");
    EXPECT_TRUE(Platform::IsDirectory("data\\sub\\"));
    EXPECT_FALSE(Platform::IsDirectory("data/sub/readme.txt"));
}

TEST_F(FileSystemTest, ExactNameWinsAndAmbiguityIsSettledByBytes)
{
    MakeFile("Data/a.txt", "lower");
    MakeFile("Data/A.TXT", "upper");
    MakeFile("Data/a.TXT", "mixed");
    EXPECT_EQ(Platform::ResolvePath(At("Data/a.txt")), At("Data/a.txt"));
    EXPECT_EQ(Platform::ResolvePath(At("Data/a.TXT")), At("Data/a.TXT"));
    EXPECT_EQ(Platform::ResolvePath(At("Data/A.txt")), At("Data/A.TXT"));
}

TEST_F(FileSystemTest, CachedNamesFollowRemovalAndOutsideChanges)
{
    const std::string name = At("data/sub/readme.txt");
    ASSERT_EQ(Platform::ResolvePath(name), At("Data/Sub/ReadMe.TXT"));
    ASSERT_TRUE(Platform::RemoveFile(name));
    EXPECT_FALSE(Platform::PathExists(name));

    MakeFile("Data/Sub/README.txt", "again");
    EXPECT_EQ(Platform::ResolvePath(name), At("Data/Sub/README.txt"));
    fs::rename(At("Data/Sub/README.txt"), At("Data/Sub/readme.TXT"));
    EXPECT_EQ(Platform::ResolvePath(name), At("Data/Sub/readme.TXT"));
    fs::rename(At("Data"), At("DATA"));
    EXPECT_EQ(Platform::ResolvePath(name), At("DATA/Sub/readme.TXT"));
}

TEST_F(FileSystemTest, UnusableNamesResolveToNothing)
{
    MakeFile("a", "x");
    const std::string withZero = At("a") + std::string(1, '\0') + "b";
    EXPECT_EQ(Platform::ResolvePath(withZero), "");
    EXPECT_EQ(Platform::ResolvePath(""), "");
    EXPECT_FALSE(Platform::PathExists(withZero));
    Platform::FileStream stream;
    EXPECT_FALSE(stream.Open(withZero, Platform::FileAccess::Write));
    EXPECT_FALSE(stream.Open("", Platform::FileAccess::Write));
    EXPECT_FALSE(Platform::RemoveFile(withZero));
    EXPECT_TRUE(fs::exists(At("a")));
}

TEST_F(FileSystemTest, StreamReadsWritesSeeksAndMeasures)
{
    Platform::FileStream stream;
    ASSERT_TRUE(stream.Open(At("data/sub/New.Bin"), Platform::FileAccess::Write));
    EXPECT_EQ(stream.Write("abcdef", 6), 6u);
    EXPECT_EQ(stream.Size(), 6);
    EXPECT_EQ(stream.Tell(), 6);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 0u) << "a write-only stream reads nothing";
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Tell(), -1);
    EXPECT_EQ(Content("Data/Sub/New.Bin"), "abcdef") << "created with the name as given";

    ASSERT_TRUE(stream.Open(At("DATA/SUB/NEW.BIN"), Platform::FileAccess::ReadWrite));
    EXPECT_EQ(stream.Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(stream.Write("XY", 2), 2u) << "switching to writing needs no seek from the caller";
    EXPECT_EQ(stream.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    ASSERT_TRUE(stream.Seek(-3, Platform::SeekOrigin::End));
    EXPECT_EQ(stream.Tell(), 3);
    ASSERT_TRUE(stream.Seek(1, Platform::SeekOrigin::Current));
    EXPECT_EQ(stream.Tell(), 4);
    EXPECT_FALSE(stream.Seek(-1, Platform::SeekOrigin::Start));
    EXPECT_TRUE(stream.Flush());
    stream.Close();
    EXPECT_EQ(Content("Data/Sub/New.Bin"), "abXYef");

    ASSERT_TRUE(stream.Open(At("data/sub/new.bin"), Platform::FileAccess::Append));
    ASSERT_TRUE(stream.Seek(0, Platform::SeekOrigin::Start));
    EXPECT_EQ(stream.Write("!", 1), 1u);
    stream.Close();
    EXPECT_EQ(Content("Data/Sub/New.Bin"), "abXYef!") << "appending always writes at the end";

    // Writing to another spelling of an existing file rewrites that file.
    ASSERT_TRUE(stream.Open(At("data/sub/NEW.bin"), Platform::FileAccess::Write));
    stream.Close();
    EXPECT_EQ(Content("Data/Sub/New.Bin"), "");
    EXPECT_FALSE(fs::exists(At("Data/Sub/NEW.bin")));
}

TEST_F(FileSystemTest, StreamRefusesMissingFilesFoldersAndMissingParents)
{
    Platform::FileStream stream;
    EXPECT_FALSE(stream.Open(At("data/sub/none.txt"), Platform::FileAccess::Read));
    EXPECT_FALSE(stream.Open(At("data/sub/none.txt"), Platform::FileAccess::ReadWrite));
    EXPECT_FALSE(stream.Open(At("data/sub"), Platform::FileAccess::Read));
    EXPECT_FALSE(stream.Open(At("data/none/x.txt"), Platform::FileAccess::Write));
    EXPECT_FALSE(fs::exists(At("Data/Sub/none.txt")));
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    EXPECT_EQ(stream.Write("x", 1), 0u);
    EXPECT_EQ(stream.ReadLine(buffer, 4), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(FileSystemTest, ReadLineStopsAfterLineFeedOrCapacityAndCountsZeroBytes)
{
    const char text[] = "one\ntwo\0x\nlonger line\nend";
    MakeFile("lines", std::string(text, sizeof text - 1));
    Platform::FileStream stream;
    ASSERT_TRUE(stream.Open(At("LINES"), Platform::FileAccess::Read));
    char buffer[8];
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "one\n");
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), std::string("two\0x\n", 6));
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "longer ");
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "line\n");
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "end");
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(FileSystemTest, ListsMatchesSortedIgnoringCase)
{
    for (const char* name : {"b.desc", "A.DESC", "c.txt", "ab.txt", "noext", ".hidden"})
        MakeFile(std::string("Data/") + name, "");
    fs::create_directory(At("Data/Saves.desc"));

    EXPECT_EQ(Names(At("data/*.desc")), (std::vector<std::string>{"A.DESC", "b.desc", "Saves.desc/"}));
    EXPECT_EQ(Names(At("DATA\\?.TXT")), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(Names(At("Data/a*")), (std::vector<std::string>{"A.DESC", "ab.txt"}));
    EXPECT_EQ(Names(At("Data/noext.*")), (std::vector<std::string>{"noext"}));
    EXPECT_EQ(Names(At("Data/c.txt")), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(Names(At("Data/*")), (std::vector<std::string>{"./", "../", ".hidden", "A.DESC", "ab.txt", "b.desc",
                                                              "c.txt", "noext", "Saves.desc/", "Sub/"}));
    EXPECT_EQ(Names(At("Data/*.*")).size(), 10u);
    EXPECT_TRUE(Names(At("Missing/*")).empty());
    EXPECT_TRUE(Names(At("Data/")).empty());
    EXPECT_TRUE(Names(At("Data/*.none")).empty());

    ASSERT_TRUE(Platform::SetCurrentDirectory(At("data")));
    EXPECT_EQ(Names("*.TXT"), (std::vector<std::string>{"ab.txt", "c.txt"}));
}

TEST(FilePattern, MatchesWindowsWildcards)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Game.inf", "*.inf", true},   {"Game.INF", "*.inf", true},    {"Game.inf.bak", "*.inf", false},
        {"a.b.inf", "*.inf", true},    {"x", "?", true},               {"", "?", false},
        {"xy", "?", false},            {"save01.desc", "save??.*", true}, {"save1.desc", "save??.*", false},
        {"anything", "*", true},       {"", "*", true},                {"noext", "*.*", true},
        {"noext", "noext.*", true},    {"no.ext", "*.", false},        {"aaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
        {"[x]", "[x]", true},          {"x", "[x]", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST_F(FileSystemTest, WorkingDirectoryChangesOnlyToExistingFolders)
{
    ASSERT_TRUE(Platform::SetCurrentDirectory(At("data\\SUB")));
    EXPECT_EQ(fs::path(Platform::GetCurrentDirectory()), fs::canonical(At("Data/Sub")));
    EXPECT_FALSE(Platform::SetCurrentDirectory(At("Data/None")));
    EXPECT_FALSE(Platform::SetCurrentDirectory(At("Data/Sub/ReadMe.TXT")));
    EXPECT_FALSE(Platform::SetCurrentDirectory(""));
    EXPECT_EQ(fs::path(Platform::GetCurrentDirectory()), fs::canonical(At("Data/Sub")));
    ASSERT_TRUE(Platform::SetCurrentDirectory(".."));
    EXPECT_EQ(fs::path(Platform::GetCurrentDirectory()), fs::canonical(At("Data")));
}

TEST_F(FileSystemTest, ReadOnlyFlagAndRemoval)
{
    const std::string name = At("data/sub/readme.txt");
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    ASSERT_TRUE(Platform::SetFileReadOnly(name, true));
    EXPECT_EQ(fs::status(At("Data/Sub/ReadMe.TXT")).permissions() & writeBits, fs::perms::none);
    ASSERT_TRUE(Platform::SetFileReadOnly(name, false));
    EXPECT_NE(fs::status(At("Data/Sub/ReadMe.TXT")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(Platform::SetFileReadOnly(At("data/none"), false));

    EXPECT_FALSE(Platform::RemoveFile(At("data/sub"))) << "folders are never removed";
    EXPECT_TRUE(fs::is_directory(At("Data/Sub")));
    EXPECT_TRUE(Platform::RemoveFile(name));
    EXPECT_FALSE(fs::exists(At("Data/Sub/ReadMe.TXT")));
    EXPECT_FALSE(Platform::RemoveFile(name));
}
} // namespace

TEST_F(FileSystemTest, RenameReplacesTheTargetAndFoldersComeAndGo)
{
    MakeFile("Data/New.tmp", "new");
    MakeFile("Data/Old.txt", "old");
    // Names as data files give them: another letter case and the other separator.
    EXPECT_TRUE(Platform::RenameFile(At("data\\new.TMP"), At("DATA/old.txt")));
    EXPECT_EQ(Content("Data/Old.txt"), "new");
    EXPECT_FALSE(fs::exists(At("Data/New.tmp")));
    EXPECT_FALSE(Platform::RenameFile(At("Data/Missing.tmp"), At("Data/Old.txt")));
    EXPECT_EQ(Content("Data/Old.txt"), "new");
    EXPECT_FALSE(Platform::RenameFile(At("Data/Sub"), At("Data/Moved")));

    EXPECT_TRUE(Platform::CreateDirectory(At("data/Fresh/")));
    EXPECT_TRUE(fs::is_directory(At("Data/Fresh")));
    EXPECT_TRUE(Platform::CreateDirectory(At("Data/Fresh")));
    EXPECT_FALSE(Platform::CreateDirectory(At("Data/No/Parent")));
    MakeFile("Data/Fresh/Inside.txt", "x");
    EXPECT_FALSE(Platform::RemoveDirectory(At("Data/Fresh")));
    ASSERT_TRUE(Platform::RemoveFile(At("Data/Fresh/Inside.txt")));
    EXPECT_TRUE(Platform::RemoveDirectory(At("DATA/fresh/")));
    EXPECT_FALSE(fs::exists(At("Data/Fresh")));
    EXPECT_FALSE(Platform::RemoveDirectory(At("Data/Old.txt")));
}

TEST_F(FileSystemTest, FullDiskFailsTheCloseOfABufferedWrite)
{
    Platform::FileStream stream;
    // The host's own full device: the bytes wait in the buffer, so only the close can tell.
    if (fs::exists("/dev/full") && stream.Open("/dev/full", Platform::FileAccess::Write))
    {
        EXPECT_EQ(stream.Write("abcdef", 6), 6u);
        EXPECT_FALSE(stream.Close());
    }

    Platform::SetDiskSpaceForTests(4);
    ASSERT_TRUE(stream.Open(At("Data/Cut.bin"), Platform::FileAccess::Write));
    EXPECT_EQ(stream.Write("abcdef", 6), 6u) << "a buffered write answers the whole count";
    EXPECT_TRUE(stream.HasFailed());
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(stream.Close());
    EXPECT_EQ(Content("Data/Cut.bin"), "abcd");
    Platform::SetDiskSpaceForTests(-1);

    ASSERT_TRUE(stream.Open(At("Data/Whole.bin"), Platform::FileAccess::Write));
    EXPECT_FALSE(stream.HasFailed()) << "a new opening starts clean";
    EXPECT_EQ(stream.Write("abcdef", 6), 6u);
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(stream.Close()) << "closing a closed stream has nothing to fail";
    EXPECT_EQ(Content("Data/Whole.bin"), "abcdef");
}

TEST_F(FileSystemTest, AFailedMoveLeavesBothNames)
{
    MakeFile("Data/A.tmp", "a");
    MakeFile("Data/B.tmp", "b");
    MakeFile("Data/Old.txt", "old");
    Platform::FailRenameForTests(1);
    EXPECT_TRUE(Platform::RenameFile(At("Data/A.tmp"), At("Data/A.txt")));
    EXPECT_FALSE(Platform::RenameFile(At("Data/B.tmp"), At("Data/Old.txt")));
    EXPECT_EQ(Content("Data/B.tmp"), "b");
    EXPECT_EQ(Content("Data/Old.txt"), "old");
    EXPECT_TRUE(Platform::RenameFile(At("Data/B.tmp"), At("Data/Old.txt"))) << "only the one move fails";
    EXPECT_EQ(Content("Data/Old.txt"), "b");
    Platform::FailRenameForTests(0, 2);
    EXPECT_FALSE(Platform::RenameFile(At("Data/A.txt"), At("Data/C.txt")));
    EXPECT_FALSE(Platform::RenameFile(At("Data/A.txt"), At("Data/C.txt")));
    EXPECT_TRUE(Platform::RenameFile(At("Data/A.txt"), At("Data/C.txt")));
    EXPECT_EQ(Content("Data/C.txt"), "a");
}
