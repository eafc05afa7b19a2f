/*
 * Tests path lookup, directory listing, whole-file replacement and FileStream against real files
 * in a temporary folder. The fixture gives each test a new folder with one known file; its
 * MakeFile and Content helpers use the standard streams, so they set up and check the disk
 * independently of the code under test. Names are often passed in another letter case or with
 * backslashes and must still find the existing file. Some tests change the working folder or
 * switch on simulated failures; TearDown puts the folder back, while the disk space and whole-file
 * move switches are reset in the tests themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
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
        // With an empty root, At would give names directly under the host's root folder, so
        // nothing may be created in that case.
        ASSERT_FALSE(Root.GetPath().empty());
        fs::create_directories(At("Data/Sub"));
        MakeFile("Data/Sub/ReadMe.TXT", "hello");
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time Root deletes it.
    void TearDown() override { fs::current_path(SavedDirectory); }

    std::string At(const std::string& relative) const { return Root.GetPath() + "/" + relative; }
    void MakeFile(const std::string& relative, const std::string& content) const
    {
        // The stream is a temporary and closes at the end of the statement, so the content has
        // reached the file when the helper returns. An existing file is emptied first; a missing
        // parent folder is not made.
        std::ofstream(At(relative), std::ios::binary) << content;
    }
    std::string Content(const std::string& relative) const
    {
        std::ifstream in(At(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names(const std::string& searchPath) const
    {
        // Keeps the order of the listing and marks folders with a slash, so a single comparison
        // checks names, kinds and sorting.
        std::vector<std::string> names;
        for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(searchPath))
            names.push_back(entry.Name + (entry.IsDirectory ? "/" : ""));
        return names;
    }

    Platform::TemporaryDirectory Root;
    // Taken while the fixture is constructed, before a test body can move the working folder.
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
    // Existence is checked apart from the resolved name, since a missing file also resolves to a
    // path. Repeated separators collapse, but dot components stay: data//./sub becomes Data/./Sub,
    // and sub/../sub is not shortened.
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
    // The answer to a relative name stays relative; the working folder is not put in front of it.
    EXPECT_EQ(Platform::ResolvePath("data\\SUB\\readme.TXT"), "Data/Sub/ReadMe.TXT");
    EXPECT_TRUE(Platform::IsDirectory("data\\sub\\"));
    EXPECT_FALSE(Platform::IsDirectory("data/sub/readme.txt"));
}

// Needs a host file system that tells letter cases apart, as three spellings of one name lie side
// by side. A spelling that exists is taken as it is. A.txt matches none exactly, so the first in
// byte order wins: A.TXT, because 'A' (0x41) comes before 'a' (0x61).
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
    // The same spelling is looked up throughout while the disk changes beneath it, so an answer
    // kept from an earlier step would name a file that is gone.
    const std::string name = At("data/sub/readme.txt");
    ASSERT_EQ(Platform::ResolvePath(name), At("Data/Sub/ReadMe.TXT"));
    ASSERT_TRUE(Platform::RemoveFile(name));
    EXPECT_FALSE(Platform::PathExists(name));

    MakeFile("Data/Sub/README.txt", "again");
    EXPECT_EQ(Platform::ResolvePath(name), At("Data/Sub/README.txt"));
    fs::rename(At("Data/Sub/README.txt"), At("Data/Sub/readme.TXT"));
    EXPECT_EQ(Platform::ResolvePath(name), At("Data/Sub/readme.TXT"));
    // Here the changed name is two levels above the file. Checking only the file's own folder for
    // changes would miss it.
    fs::rename(At("Data"), At("DATA"));
    EXPECT_EQ(Platform::ResolvePath(name), At("DATA/Sub/readme.TXT"));
}

TEST_F(FileSystemTest, UnusableNamesResolveToNothing)
{
    MakeFile("a", "x");
    // The zero byte follows the name of a real file. A C call would stop there and open or delete
    // "a", so the whole name has to be refused; the last check of this test proves that "a" was
    // not touched.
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
    // Nothing has been flushed or closed yet, so the size has to include the bytes just written
    // through this stream.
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
    // The C library asks for a seek between a read and a write on one stream; this stream has to
    // see to that itself. The read left the position at 2, so XY replaces "cd", and the next read
    // starts at 4 and finds only "ef".
    EXPECT_EQ(stream.Write("XY", 2), 2u) << "switching to writing needs no seek from the caller";
    EXPECT_EQ(stream.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    // From the end, 6 - 3 gives 3, and one step on gives 4. The later seek to -1 is refused.
    ASSERT_TRUE(stream.Seek(-3, Platform::SeekOrigin::End));
    EXPECT_EQ(stream.Tell(), 3);
    ASSERT_TRUE(stream.Seek(1, Platform::SeekOrigin::Current));
    EXPECT_EQ(stream.Tell(), 4);
    EXPECT_FALSE(stream.Seek(-1, Platform::SeekOrigin::Start));
    EXPECT_TRUE(stream.Flush());
    stream.Close();
    EXPECT_EQ(Content("Data/Sub/New.Bin"), "abXYef");

    ASSERT_TRUE(stream.Open(At("data/sub/new.bin"), Platform::FileAccess::Append));
    // The seek itself succeeds, yet the write below lands behind the last byte, not over the
    // first.
    ASSERT_TRUE(stream.Seek(0, Platform::SeekOrigin::Start));
    EXPECT_EQ(stream.Write("!", 1), 1u);
    stream.Close();
    EXPECT_EQ(Content("Data/Sub/New.Bin"), "abXYef!") << "appending always writes at the end";

    // Writing to another spelling of an existing file rewrites that file.
    ASSERT_TRUE(stream.Open(At("data/sub/NEW.bin"), Platform::FileAccess::Write));
    stream.Close();
    EXPECT_EQ(Content("Data/Sub/New.Bin"), "");
    // A second file beside New.Bin would mean that the name was created as spelled instead of
    // being looked up.
    EXPECT_FALSE(fs::exists(At("Data/Sub/NEW.bin")));
}

TEST_F(FileSystemTest, StreamRefusesMissingFilesFoldersAndMissingParents)
{
    Platform::FileStream stream;
    EXPECT_FALSE(stream.Open(At("data/sub/none.txt"), Platform::FileAccess::Read));
    // ReadWrite needs an existing file just as Read does; the check below makes sure that neither
    // attempt created one.
    EXPECT_FALSE(stream.Open(At("data/sub/none.txt"), Platform::FileAccess::ReadWrite));
    EXPECT_FALSE(stream.Open(At("data/sub"), Platform::FileAccess::Read));
    EXPECT_FALSE(stream.Open(At("data/none/x.txt"), Platform::FileAccess::Write));
    EXPECT_FALSE(fs::exists(At("Data/Sub/none.txt")));
    char buffer[4];
    // No open has succeeded, so these calls run on a closed stream and move no bytes. ReadLine
    // still has to end the text: the buffer is uninitialized until it writes the zero.
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    EXPECT_EQ(stream.Write("x", 1), 0u);
    EXPECT_EQ(stream.ReadLine(buffer, 4), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(FileSystemTest, ReadLineStopsAfterLineFeedOrCapacityAndCountsZeroBytes)
{
    const char text[] = "one\ntwo\0x\nlonger line\nend";
    // The explicit length keeps the zero byte inside the second line and leaves out the one that
    // ends the literal.
    MakeFile("lines", std::string(text, sizeof text - 1));
    Platform::FileStream stream;
    ASSERT_TRUE(stream.Open(At("LINES"), Platform::FileAccess::Read));
    char buffer[8];
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "one\n");
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 6u);
    // The count is what gives the length of this line; a string comparison would stop after "two".
    EXPECT_EQ(std::string(buffer, 6), std::string("two\0x\n", 6));
    // A capacity of 8 leaves room for 7 characters and the closing zero, so "longer line" and its
    // line feed come in two pieces, of 7 and 5 bytes.
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "longer ");
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "line\n");
    // The last line has no line feed and is returned without one; only the next call answers 0 for
    // the end.
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "end");
    EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

// Steps on a read-only stream, each checked against the file's bytes: what it reads, where it stands.
struct tStreamStep
{
    enum Kind
    {
        kRead,
        kReadLine,
        kSeek,
    } kind;
    int64_t amount; // bytes to read, the line's capacity, or the seek's offset
    Platform::SeekOrigin origin = Platform::SeekOrigin::Start;
};

// Runs each list of steps on a newly opened stream and, beside it, on a model made of the byte
// string and a position. Count, content and position are compared step by step. The amounts lie
// just below, at and above the buffer size and its double, where a mistake at a buffer edge would
// show.
TEST_F(FileSystemTest, ReadsOfEverySizeAgainstTheBufferMatchTheFileWithSeeksAndTheEnd)
{
    constexpr auto kBuffer = int64_t(Platform::FileStream::kReadBufferBytes);
    using S = tStreamStep;
    using O = Platform::SeekOrigin;
    std::string bytes;
    // Three buffers and 123 bytes, so the end does not fall on a buffer edge. Indexes 60, 121 and
    // so on are line feeds; the letters between them advance by 7, so neighbouring bytes differ
    // and a read that is off by one is noticed.
    for (int64_t i = 0; i < 3 * kBuffer + 123; ++i)
        bytes += i % 61 == 60 ? '\n' : char('a' + (i * 7) % 26);
    const auto size = int64_t(bytes.size());
    MakeFile("pieces", bytes);

    const std::vector<std::vector<tStreamStep>> cases = {
        {{S::kRead, kBuffer - 1}, {S::kRead, kBuffer - 1}, {S::kRead, kBuffer}},
        {{S::kRead, kBuffer}, {S::kRead, kBuffer}, {S::kRead, 2}},
        {{S::kRead, 10}, {S::kRead, kBuffer + 1}, {S::kRead, 5}, {S::kRead, 2 * kBuffer}},
        // Back into bytes a small read buffered, then past a large read.
        {{S::kRead, 100}, {S::kSeek, -60, O::Current}, {S::kRead, kBuffer}, {S::kSeek, -3, O::Current}, {S::kRead, 7}},
        {{S::kRead, 2 * kBuffer + 5}, {S::kSeek, kBuffer - 2}, {S::kRead, 9}, {S::kSeek, 40, O::Current},
         {S::kRead, kBuffer}},
        // At the end and across it; the end holds until the next seek.
        {{S::kSeek, -100, O::End}, {S::kRead, kBuffer}, {S::kRead, 1}, {S::kSeek, -50, O::Current}, {S::kRead, 10},
         {S::kRead, kBuffer}, {S::kRead, 3}},
        {{S::kSeek, size - kBuffer}, {S::kRead, kBuffer}, {S::kRead, kBuffer}, {S::kSeek, 0}, {S::kRead, 4}},
        {{S::kSeek, size + 10}, {S::kRead, kBuffer}, {S::kRead, 1}, {S::kSeek, -5, O::End}, {S::kRead, 2 * kBuffer}},
        // A refused seek leaves the position where it was.
        {{S::kRead, 30}, {S::kSeek, -31, O::Current}, {S::kRead, 5}, {S::kSeek, -1}, {S::kRead, kBuffer}},
        {{S::kReadLine, 200}, {S::kRead, kBuffer}, {S::kReadLine, 8}, {S::kReadLine, 200}, {S::kSeek, -10, O::End},
         {S::kReadLine, 200}, {S::kReadLine, 200}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        Platform::FileStream stream;
        ASSERT_TRUE(stream.Open(At("pieces"), Platform::FileAccess::Read));
        int64_t at = 0;
        for (size_t s = 0; s < cases[c].size(); ++s)
        {
            const tStreamStep& step = cases[c][s];
            SCOPED_TRACE("case " + std::to_string(c) + ", step " + std::to_string(s));
            if (step.kind == S::kSeek)
            {
                const int64_t base = step.origin == O::Start ? 0 : step.origin == O::Current ? at : size;
                // Only a target before the start is refused: after 30 bytes a step of -31 aims at
                // -1, so the next read still begins at 30. A target beyond the end is allowed, and
                // the model's position may then exceed the size.
                const bool allowed = base + step.amount >= 0;
                EXPECT_EQ(stream.Seek(step.amount, step.origin), allowed);
                if (allowed)
                    at = base + step.amount;
            }
            else
            {
                // After a seek to size + 10 the difference is -10, which counts as nothing left.
                const int64_t left = std::max<int64_t>(0, size - at);
                // For a line the amount is the buffer's capacity, and one byte of it goes to the
                // closing zero: 200 allows at most 199 characters.
                int64_t expected = std::min(left, step.kind == S::kRead ? step.amount : step.amount - 1);
                if (step.kind == S::kReadLine && expected > 0)
                {
                    // A line feed within reach ends the line and is counted. From position 0 with
                    // capacity 200 it lies at 60, so 61 bytes are expected.
                    const size_t feed = bytes.find('\n', size_t(at));
                    if (feed != std::string::npos && int64_t(feed) < at + expected)
                        expected = int64_t(feed) + 1 - at;
                }
                // The filler does not occur in the file, so bytes that were counted but not
                // delivered show up in the comparison.
                std::string got(size_t(step.amount), '?');
                const size_t count = step.kind == S::kRead ? stream.Read(got.data(), got.size())
                                                           : stream.ReadLine(got.data(), got.size());
                // Stops the test on a wrong count, because the model's position and the steps
                // after it build on this one.
                ASSERT_EQ(int64_t(count), expected);
                // The start is capped at the size because substr throws when it begins beyond the
                // end, which a seek past the end would cause.
                EXPECT_EQ(got.substr(0, count), bytes.substr(size_t(std::min(at, size)), count));
                at += expected;
            }
            EXPECT_EQ(stream.Tell(), at);
        }
    }
}

TEST_F(FileSystemTest, AReadAsLargeAsTheBufferLeavesNothingReadAheadOfIt)
{
    constexpr size_t kBuffer = Platform::FileStream::kReadBufferBytes;
    MakeFile("ahead", std::string(3 * kBuffer, 'o'));
    Platform::FileStream reader;
    ASSERT_TRUE(reader.Open(At("ahead"), Platform::FileAccess::Read));
    std::string got(kBuffer + 7, '?');
    // The small read comes first so that the large one has to begin with bytes already buffered
    // and take the rest from the file.
    ASSERT_EQ(reader.Read(got.data(), 3), 3u);
    ASSERT_EQ(reader.Read(got.data(), got.size()), got.size());
    {
        // What follows the large read changes on the disk: a reader that had read ahead would not see it.
        Platform::FileStream writer;
        // ReadWrite changes the existing file, which the reader has open. Opening for Write would
        // put a new file under the name, and the reader would go on seeing the old one.
        ASSERT_TRUE(writer.Open(At("ahead"), Platform::FileAccess::ReadWrite));
        // The reader stands at 3 + (kBuffer + 7) = kBuffer + 10, so these are the next bytes it
        // will ask for.
        ASSERT_TRUE(writer.Seek(int64_t(kBuffer + 10), Platform::SeekOrigin::Start));
        ASSERT_EQ(writer.Write("NEW", 3), 3u);
        ASSERT_TRUE(writer.Close());
    }
    ASSERT_EQ(reader.Read(got.data(), 3), 3u);
    EXPECT_EQ(got.substr(0, 3), "NEW");
}

TEST_F(FileSystemTest, ListsMatchesSortedIgnoringCase)
{
    for (const char* name : {"b.desc", "A.DESC", "c.txt", "ab.txt", "noext", ".hidden"})
        MakeFile(std::string("Data/") + name, "");
    fs::create_directory(At("Data/Saves.desc"));

    // Folders match a pattern just as files do, and the order ignores letter case: A, b, S.
    // Sorting by bytes would put Saves.desc before b.desc.
    EXPECT_EQ(Names(At("data/*.desc")), (std::vector<std::string>{"A.DESC", "b.desc", "Saves.desc/"}));
    EXPECT_EQ(Names(At("DATA\\?.TXT")), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(Names(At("Data/a*")), (std::vector<std::string>{"A.DESC", "ab.txt"}));
    // As on Windows, the dot and star at the end also match a name that has no extension.
    EXPECT_EQ(Names(At("Data/noext.*")), (std::vector<std::string>{"noext"}));
    EXPECT_EQ(Names(At("Data/c.txt")), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(Names(At("Data/*")), (std::vector<std::string>{"./", "../", ".hidden", "A.DESC", "ab.txt", "b.desc",
                                                              "c.txt", "noext", "Saves.desc/", "Sub/"}));
    // The pattern with a dot finds the same ten entries as the plain star above, including the
    // names without a dot and the two dot folders.
    EXPECT_EQ(Names(At("Data/*.*")).size(), 10u);
    EXPECT_TRUE(Names(At("Missing/*")).empty());
    // A name ending in a separator leaves no pattern to match, so the result is empty and not the
    // whole folder.
    EXPECT_TRUE(Names(At("Data/")).empty());
    EXPECT_TRUE(Names(At("Data/*.none")).empty());

    ASSERT_TRUE(Platform::SetCurrentDirectory(At("data")));
    // Without a folder part the pattern applies to the working folder.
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
    // The rows follow Windows rules where a shell would differ: letter case is ignored, *.*
    // matches a name without a dot, and brackets are ordinary characters. A question mark stands
    // for exactly one character, so it refuses both the empty name and "xy". The long run of a's
    // makes a matcher that tries all splits by plain recursion do a great deal of work before it
    // can answer false.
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
    // The temporary folder may itself lie behind a symbolic link, while the system reports the
    // working folder with links resolved; hence the canonical path on the expected side.
    EXPECT_EQ(fs::path(Platform::GetCurrentDirectory()), fs::canonical(At("Data/Sub")));
    EXPECT_FALSE(Platform::SetCurrentDirectory(At("Data/None")));
    EXPECT_FALSE(Platform::SetCurrentDirectory(At("Data/Sub/ReadMe.TXT")));
    EXPECT_FALSE(Platform::SetCurrentDirectory(""));
    // The three refused changes above must leave the working folder where the first call put it.
    EXPECT_EQ(fs::path(Platform::GetCurrentDirectory()), fs::canonical(At("Data/Sub")));
    ASSERT_TRUE(Platform::SetCurrentDirectory(".."));
    EXPECT_EQ(fs::path(Platform::GetCurrentDirectory()), fs::canonical(At("Data")));
}

TEST_F(FileSystemTest, ReadOnlyFlagAndRemoval)
{
    const std::string name = At("data/sub/readme.txt");
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    ASSERT_TRUE(Platform::SetFileReadOnly(name, true));
    // Read-only means that none of the three write bits is left, not just the owner's.
    EXPECT_EQ(fs::status(At("Data/Sub/ReadMe.TXT")).permissions() & writeBits, fs::perms::none);
    ASSERT_TRUE(Platform::SetFileReadOnly(name, false));
    // Only the owner's bit is required to come back; whether group and others may write again is
    // left open.
    EXPECT_NE(fs::status(At("Data/Sub/ReadMe.TXT")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(Platform::SetFileReadOnly(At("data/none"), false));

    EXPECT_FALSE(Platform::RemoveFile(At("data/sub"))) << "folders are never removed";
    EXPECT_TRUE(fs::is_directory(At("Data/Sub")));
    EXPECT_TRUE(Platform::RemoveFile(name));
    EXPECT_FALSE(fs::exists(At("Data/Sub/ReadMe.TXT")));
    // The file is already gone, so removing it a second time is reported as a failure.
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
    // A missing source has to be noticed before the target is touched: the old content must still
    // be there afterwards.
    EXPECT_FALSE(Platform::RenameFile(At("Data/Missing.tmp"), At("Data/Old.txt")));
    EXPECT_EQ(Content("Data/Old.txt"), "new");
    // The source exists but is a folder, and RenameFile moves files only.
    EXPECT_FALSE(Platform::RenameFile(At("Data/Sub"), At("Data/Moved")));

    EXPECT_TRUE(Platform::CreateDirectory(At("data/Fresh/")));
    EXPECT_TRUE(fs::is_directory(At("Data/Fresh")));
    // A folder that is already there counts as success, so callers may ask for it without testing
    // first. Missing parents are not made, as the next check shows.
    EXPECT_TRUE(Platform::CreateDirectory(At("Data/Fresh")));
    EXPECT_FALSE(Platform::CreateDirectory(At("Data/No/Parent")));
    MakeFile("Data/Fresh/Inside.txt", "x");
    // A folder that still holds something is refused; it goes only once the file inside has been
    // removed.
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

    // Simulates a disk with room for 4 of the 6 bytes written below.
    Platform::SetDiskSpaceForTests(4);
    ASSERT_TRUE(stream.Open(At("Data/Cut.bin"), Platform::FileAccess::Write));
    EXPECT_EQ(stream.Write("abcdef", 6), 6u) << "a buffered write answers the whole count";
    // Write gave no sign of the trouble, so a writer learns of it from HasFailed, Flush or Close.
    // Ignoring all of them would take a lost file for a saved one.
    EXPECT_TRUE(stream.HasFailed());
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(stream.Close());
    // Whole or not at all: no piece of the file, and no part of it left.
    EXPECT_FALSE(fs::exists(At("Data/Cut.bin")));
    EXPECT_FALSE(fs::exists(At("Data/Cut.bin.part")));
    // A value of -1 lifts the limit; while it stayed in force the next file could not be written
    // whole either.
    Platform::SetDiskSpaceForTests(-1);

    ASSERT_TRUE(stream.Open(At("Data/Whole.bin"), Platform::FileAccess::Write));
    EXPECT_FALSE(stream.HasFailed()) << "a new opening starts clean";
    EXPECT_EQ(stream.Write("abcdef", 6), 6u);
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(stream.Close()) << "closing a closed stream has nothing to fail";
    EXPECT_EQ(Content("Data/Whole.bin"), "abcdef");
}

// A file written again keeps what it held until the new one is whole: a write the disk cannot take and a
// writer left by an exception leave it as it was; a link keeps linking to the new file; a device is written in
// place.
TEST_F(FileSystemTest, AFileWrittenAgainIsReplacedWholeOrNotAtAll)
{
    struct tCase
    {
        const char* name;
        int64_t diskSpace;
        bool throws;
        bool replaced;
        // How many moves of the finished part over the old file are to be refused; 0 lets them
        // through.
        int32_t failingMoves = 0;
    };
    const tCase cases[] = {
        {"whole", -1, false, true},
        {"a full disk", 3, false, false},
        {"an exception", -1, true, false},
        {"the part cannot move over the file", -1, false, false, 1},
    };
    for (const tCase& c : cases)
    {
        MakeFile("Data/Kept.txt", "old");
        Platform::SetDiskSpaceForTests(c.diskSpace);
        // With 0 as the first argument the very next move fails; -1 switches the failures off for
        // the rows that want none.
        Platform::FailWholeFileMovesForTests(c.failingMoves > 0 ? 0 : -1, c.failingMoves);
        bool closed = false;
        try
        {
            // The stream lives inside the try block, so when the exception leaves the block it is
            // destroyed without a Close. That path must drop the unfinished file, not move it into
            // place.
            Platform::FileStream stream;
            ASSERT_TRUE(stream.Open(At("data/KEPT.txt"), Platform::FileAccess::Write)) << c.name;
            EXPECT_EQ(Content("Data/Kept.txt"), "old") << c.name << ": nothing goes before the new file is whole";
            // The count is not looked at: with room for 3 of the 12 bytes the failure has to show
            // in the result of Close.
            stream.Write("the new file", 12);
            if (c.throws)
                throw std::runtime_error("the writer gives up");
            closed = stream.Close();
        }
        catch (const std::runtime_error&)
        {
        }
        Platform::SetDiskSpaceForTests(-1);
        Platform::FailWholeFileMovesForTests(-1);
        // When the writer throws, Close is not reached and the flag keeps its false, which is what
        // that row expects.
        EXPECT_EQ(closed, c.replaced) << c.name;
        EXPECT_EQ(Content("Data/Kept.txt"), c.replaced ? "the new file" : "old") << c.name;
        EXPECT_FALSE(fs::exists(At("Data/Kept.txt.part"))) << c.name;
    }

    MakeFile("Data/Target.txt", "old");
    fs::create_symlink(At("Data/Target.txt"), At("Data/Link.txt"));
    Platform::FileStream stream;
    // The new file has to take the place of the link's target. Moving it onto the link's own name
    // would turn Link.txt into a plain file and leave Target.txt with the old text.
    ASSERT_TRUE(stream.Open(At("Data/Link.txt"), Platform::FileAccess::Write));
    stream.Write("new", 3);
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(fs::is_symlink(At("Data/Link.txt")));
    EXPECT_EQ(Content("Data/Target.txt"), "new");

    // Replacing by a move would put an ordinary file where the device was, so a device is written
    // directly; the last check confirms that it is still a character device.
    ASSERT_TRUE(stream.Open("/dev/null", Platform::FileAccess::Write));
    EXPECT_EQ(stream.Write("abc", 3), 3u);
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The one writer of a file from memory: the bytes whole under the name, or the old file and false.
TEST_F(FileSystemTest, AFileWrittenFromMemoryIsTheBytesOrStaysAsItWas)
{
    struct tCase
    {
        const char* name;
        const char* path;
        int64_t diskSpace;
        int32_t failingMoves;
        bool written;
    };
    // The failures come from different stages: no room for all 9 bytes, a refused move, a missing
    // parent folder, and a name already held by a folder.
    const tCase cases[] = {
        {"whole", "Data/Mem.bin", -1, 0, true},
        {"a full disk", "Data/Mem.bin", 5, 0, false},
        {"a disk with no byte left", "Data/Mem.bin", 0, 0, false},
        {"the move refused", "Data/Mem.bin", -1, 1, false},
        {"a folder that is not there", "Data/Nowhere/Mem.bin", -1, 0, false},
        {"a folder under the name", "Data", -1, 0, false},
    };
    // The length is given because the text holds a zero byte; without it the string would end
    // after "new".
    const std::string bytes("new\0bytes", 9);
    for (const tCase& c : cases)
    {
        // Written anew for each row, since the successful one replaces the content.
        MakeFile("Data/Mem.bin", "the old bytes");
        Platform::SetDiskSpaceForTests(c.diskSpace);
        Platform::FailWholeFileMovesForTests(c.failingMoves > 0 ? 0 : -1, c.failingMoves);
        EXPECT_EQ(Platform::WriteWholeFile(At(c.path), bytes.data(), bytes.size()), c.written) << c.name;
        Platform::SetDiskSpaceForTests(-1);
        Platform::FailWholeFileMovesForTests(-1);
        // Checked also in the rows that aim at another path: a failed write elsewhere must not
        // disturb this file.
        EXPECT_EQ(Content("Data/Mem.bin"), c.written ? bytes : "the old bytes") << c.name;
        EXPECT_TRUE(fs::is_directory(At("Data"))) << c.name;
        // The search covers the whole tree because the rows write to different places, and a
        // leftover part could lie beside any of them.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(At("Data")))
            EXPECT_NE(entry.path().extension(), ".part") << c.name << ": " << entry.path();
    }
    // Nothing to write is an empty file, not a failure.
    EXPECT_TRUE(Platform::WriteWholeFile(At("Data/Mem.bin"), nullptr, 0));
    // The file held bytes before the call, so this shows that it was emptied and that a null
    // pointer is accepted with size 0.
    EXPECT_EQ(Content("Data/Mem.bin"), "");
}

TEST_F(FileSystemTest, AFailedMoveLeavesBothNames)
{
    MakeFile("Data/A.tmp", "a");
    MakeFile("Data/B.tmp", "b");
    MakeFile("Data/Old.txt", "old");
    // The argument is the number of moves let through first: the move of A succeeds and the one of
    // B fails.
    Platform::FailRenameForTests(1);
    EXPECT_TRUE(Platform::RenameFile(At("Data/A.tmp"), At("Data/A.txt")));
    EXPECT_FALSE(Platform::RenameFile(At("Data/B.tmp"), At("Data/Old.txt")));
    EXPECT_EQ(Content("Data/B.tmp"), "b");
    EXPECT_EQ(Content("Data/Old.txt"), "old");
    EXPECT_TRUE(Platform::RenameFile(At("Data/B.tmp"), At("Data/Old.txt"))) << "only the one move fails";
    EXPECT_EQ(Content("Data/Old.txt"), "b");
    // Lets none through and fails two in a row; the third attempt works without a reset because
    // the count is used up.
    Platform::FailRenameForTests(0, 2);
    EXPECT_FALSE(Platform::RenameFile(At("Data/A.txt"), At("Data/C.txt")));
    EXPECT_FALSE(Platform::RenameFile(At("Data/A.txt"), At("Data/C.txt")));
    EXPECT_TRUE(Platform::RenameFile(At("Data/A.txt"), At("Data/C.txt")));
    EXPECT_EQ(Content("Data/C.txt"), "a");
}
