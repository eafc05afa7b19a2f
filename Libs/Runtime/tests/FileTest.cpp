/*
 * Checks cFile, its exceptions and the path and file helpers against real files in a temporary
 * working folder. The fixture makes the files and reads them back with the standard library, so
 * that an error in cFile cannot hide itself, and collects the message each opening sends to the
 * debugger output. FileOverrideDirectory, the working folder and the output sink are shared by the
 * whole process, so they have to be put back after each test. Exceptions are thrown as pointers,
 * which the ThrowsException helper catches and compares.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/ExceptionTest.h"

namespace fs = std::filesystem;
using QvTest::ThrowsException;
using QvTest::ToStdString;

namespace
{
// Works inside a fresh folder made the working folder, with the debugger output captured; the working
// folder, the sink and the override folder are put back afterwards.
class FileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(Root.GetPath().empty());
        fs::current_path(Root.GetPath());
        // The sink is a plain function pointer, so the lambda captures nothing and finds the
        // fixture through the context pointer.
        PreviousSink = Platform::SetDebugOutputSink(
            [](const char* text, void* context) { static_cast<FileTest*>(context)->Output.push_back(text); }, this,
            &PreviousContext);
    }
    void TearDown() override
    {
        Platform::SetDebugOutputSink(PreviousSink, PreviousContext);
        FileOverrideDirectory = cString();
        // The working folder is left here because Root is destroyed after TearDown, and some
        // systems refuse to remove a folder that is in use.
        fs::current_path(SavedDirectory);
    }

    static void MakeFile(const std::string& name, const std::string& content)
    {
        // A bare file name has an empty parent path, which cannot be created as a folder, so "."
        // takes its place.
        fs::create_directories(fs::path(name).parent_path().empty() ? fs::path(".") : fs::path(name).parent_path());
        // The unnamed stream closes at the end of the statement, so the content is on disk before
        // a test opens the file. Binary mode keeps line feeds as they are.
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string Content(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Platform::TemporaryDirectory Root;
    // Taken when the fixture is constructed, which is before SetUp changes the working folder.
    fs::path SavedDirectory = fs::current_path();
    std::vector<std::string> Output;
    Platform::DebugOutputSink PreviousSink = nullptr;
    void* PreviousContext = nullptr;
};

TEST(Exception, CarriesTextAndTypeNameAndDeletesThroughTheBase)
{
    cException* plain = new cException("broken");
    EXPECT_EQ(ToStdString(plain->GetText()), "broken");
    EXPECT_EQ(ToStdString(plain->GetTypeName()), "Simple Exception");
    delete plain;

    cException* parse = new cParseException("bad path");
    // cParseException has no type name of its own, so its name cannot tell it from the base; only
    // its C++ type can.
    EXPECT_EQ(ToStdString(parse->GetTypeName()), "Simple Exception");
    delete parse;

    // Deleting through the base releases the derived part too (the leak checker would see it otherwise).
    cException* file = new cFileException("Inf/Game.inf", "Cannot open file");
    // The text is put together from the file name and the detail, while GetFileName still gives
    // the name alone.
    EXPECT_EQ(ToStdString(file->GetText()), "File Error: Inf/Game.inf\nDetail: Cannot open file");
    EXPECT_EQ(ToStdString(file->GetTypeName()), "FileException");
    EXPECT_EQ(ToStdString(static_cast<cFileException*>(file)->GetFileName()), "Inf/Game.inf");
    delete file;
}

TEST(ExceptionHelper, PassesOnlyTheExpectedKindTypeNameAndText)
{
    auto throwFile = [] { throw new cFileException("a.txt", "Cannot open file"); };
    const char* text = "File Error: a.txt\nDetail: Cannot open file";
    EXPECT_TRUE(ThrowsException<cFileException>(throwFile, "FileException", text));
    // Asking for the base class also accepts a derived exception, and the type name still has to
    // be that of the object thrown.
    EXPECT_TRUE(ThrowsException<cException>(throwFile, "FileException", "a.txt", QvTest::TextMatch::Contains));
    std::string seenName;
    EXPECT_TRUE(ThrowsException<cFileException>(throwFile, "FileException", text, QvTest::TextMatch::Exact,
                                                [&](const cFileException& e) { seenName = ToStdString(e.GetFileName()); }));
    EXPECT_EQ(seenName, "a.txt");

    // The helper returns its verdict instead of failing the test, so its failures can be tested
    // too. Each row breaks one expectation, and the message has to name the one that was broken.
    struct Case
    {
        const char* what;
        ::testing::AssertionResult result;
        const char* message;
    };
    const Case cases[] = {
        {"nothing", ThrowsException<cException>([] {}, "FileException", text), "nothing was thrown"},
        {"other kind", ThrowsException<cFileException>([] { throw new cParseException("p"); }, "Simple Exception", "p"),
         "another kind"},
        {"type name", ThrowsException<cFileException>(throwFile, "Simple Exception", text), "type name"},
        {"exact text", ThrowsException<cFileException>(throwFile, "FileException", "a.txt"), "expected \"a.txt\""},
        {"contained text",
         ThrowsException<cFileException>(throwFile, "FileException", "b.txt", QvTest::TextMatch::Contains),
         "to contain"},
        {"standard", ThrowsException<cException>([] { throw std::runtime_error("std"); }, "", ""), "standard"},
        {"other", ThrowsException<cException>([] { throw 5; }, "", ""), "not a cException"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(c.result) << c.what;
        EXPECT_NE(std::string(c.result.message()).find(c.message), std::string::npos)
            << c.what << ": " << c.result.message();
    }
}

TEST_F(FileTest, MissingFileThrowsAndReportsEveryOpening)
{
    cFile file;
    EXPECT_TRUE(ThrowsException<cFileException>([&] { file.Open("Inf/None.inf", cFile::kAccessRead); },
                                                 "FileException",
                                                 "File Error: Inf/None.inf\nDetail: Cannot open file",
                                                 QvTest::TextMatch::Exact, [](const cFileException& e) {
                                                     EXPECT_EQ(ToStdString(e.GetFileName()), "Inf/None.inf");
                                                 }));
    // A failed opening leaves the object closed and without a name, so it can be used for another
    // Open.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetName().IsEmpty());

    MakeFile("Inf/Game.inf", "x");
    // The file is found although case and slashes differ from its name on disk. GetName and the
    // debugger message keep the spelling the caller used.
    cFile opened("inf\\GAME.INF", cFile::kAccessRead | cFile::kTextMode);
    EXPECT_EQ(ToStdString(opened.GetName()), "inf\\GAME.INF");
    EXPECT_TRUE(opened.IsReadOnly());
    EXPECT_EQ(Output, (std::vector<std::string>{"Open FAILED:Inf/None.inf\n", "Open success:inf\\GAME.INF\n"}));
}

TEST_F(FileTest, OnlyTheFourAccessValuesOpen)
{
    MakeFile("a.bin", "data");
    for (int32_t mode : {0, 8, 5, 16, -1})
    {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(ThrowsException<cFileException>([&] { cFile file("a.bin", mode); }, "FileException", "a.bin",
                                                     QvTest::TextMatch::Contains));
    }
    // The refused modes must not have touched the file: an opening for writing that failed too
    // late would have emptied it.
    EXPECT_EQ(Content("a.bin"), "data");
}

TEST_F(FileTest, RecordsSizeAtOpeningAndPositionOfReadsAndWrites)
{
    MakeFile("empty.bin", "");
    {
        cFile empty("empty.bin", cFile::kAccessRead);
        // The end is known from the size at opening, so an empty file is at its end before
        // anything is read.
        EXPECT_TRUE(empty.IsEof());
        EXPECT_EQ(empty.GetSize(), 0);
    }
    MakeFile("data.bin", "0123456789");
    cFile file("data.bin", cFile::kAccessReadWrite);
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.GetPosition(), 0);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // The write follows a read without a Seek between them and must land at position 4, right
    // behind the bytes read, which leaves the position at 6.
    EXPECT_EQ(file.Write("ab", 2), 2);
    EXPECT_EQ(file.GetPosition(), 6);
    EXPECT_EQ(file.Seek(-2, cFile::kSeekEnd), 8);
    // Three bytes from position 8 reach 11, past the 10 measured at opening. IsEof is true there,
    // but the size stays 10.
    EXPECT_EQ(file.Write("XYZ", 3), 3);
    EXPECT_EQ(file.GetSize(), 10) << "writing does not change the size measured at opening";
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.Seek(-5, cFile::kSeekCurrent), 6);
    // From 6 there are five bytes up to the real end at 11, so reading goes by the file and not by
    // the recorded size of 10.
    EXPECT_EQ(file.Read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer, 5), "67XYZ");
    EXPECT_EQ(file.Read(buffer, 16), 0);
    // A negative count reads nothing and is no error, the same answer as at the end of the file.
    EXPECT_EQ(file.Read(buffer, -1), 0);
    EXPECT_EQ(file.Flush(), 0);
    file.Close();
    EXPECT_EQ(Content("data.bin"), "0123ab67XYZ");
    EXPECT_EQ(file.GetPosition(), 11) << "closing keeps size, position and flag";
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_TRUE(file.GetName().IsEmpty());
    // On a closed file Read gives 0, which looks like the end of a file, while Seek and Flush give
    // -1. Callers that must tell the two apart cannot rely on Read.
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(file.Seek(0, cFile::kSeekStart), -1);
    EXPECT_EQ(file.Flush(), -1);
    EXPECT_TRUE(file.ReadLine().IsEmpty());
}

TEST_F(FileTest, OpeningAnOpenObjectSwitchesToTheNewFile)
{
    MakeFile("one.txt", "one");
    MakeFile("two.txt", "second");
    cFile file("one.txt", cFile::kAccessRead);
    // Open lets go of the first file by itself, without a Close from the caller. Name, size and
    // reading position are then those of the new file.
    file.Open("two.txt", cFile::kAccessRead);
    EXPECT_EQ(ToStdString(file.GetName()), "two.txt");
    EXPECT_EQ(file.GetSize(), 6);
    EXPECT_EQ(ToStdString(file.ReadLine()), "second");
}

TEST_F(FileTest, StringsRoundTripAcrossChunksAndNeedTheirTerminator)
{
    const std::string longText(3000, 'q');
    {
        cFile file("strings.bin", cFile::kAccessWrite);
        // Each string takes its length and a closing zero: 1, 1022, 1023 and 3001 bytes. The
        // longest has to be put together from several chunks.
        for (size_t length : {size_t(0), size_t(1021), size_t(1022), size_t(3000)})
            EXPECT_EQ(file.WriteString(cString(longText.data(), int32_t(length))), int32_t(length + 1));
        // Four bytes without a zero, so that the last ReadString runs into the end of the file.
        file.Write("tail", 4);
    }
    cFile file("strings.bin", cFile::kAccessRead);
    int32_t expectedPosition = 0;
    for (size_t length : {size_t(0), size_t(1021), size_t(1022), size_t(3000)})
    {
        SCOPED_TRACE(length);
        EXPECT_EQ(ToStdString(file.ReadString()), longText.substr(0, length));
        expectedPosition += int32_t(length + 1);
        // Reading in chunks can run past the zero, and the position has to come back to the byte
        // behind it or the next string would lose its start. The four positions are 1, 1023, 2046
        // and 5047.
        EXPECT_EQ(file.GetPosition(), expectedPosition) << "just behind the zero";
    }
    // An unfinished string is not returned in part. Its bytes are used up all the same, so the
    // file is at its end.
    EXPECT_TRUE(file.ReadString().IsEmpty()) << "no zero before the end";
    EXPECT_TRUE(file.IsEof());
    EXPECT_TRUE(file.ReadString().IsEmpty());
}

TEST_F(FileTest, LinesAreCutAtTheLimitAndReadingEndsAtEof)
{
    const std::string longLine(1500, 'L');
    const char zeroLine[] = "be\0fore\n";
    // Giving the size keeps the zero inside zeroLine; the 1 taken off is the literal's own closing
    // zero, which must not get into the file.
    MakeFile("lines.txt", "first\n" + longLine + "\n" + std::string(zeroLine, sizeof zeroLine - 1) + "last");
    cFile file("lines.txt", cFile::kAccessRead);
    std::vector<std::string> lines;
    // The guard stops the loop after ten lines, so a file that never reports its end makes the
    // test fail instead of hang.
    for (int guard = 0; !file.IsEof() && guard < 10; ++guard)
        lines.push_back(ToStdString(file.ReadLine()));
    // A line keeps its line feed and holds at most 1023 characters, so the 1500 come as 1023 and
    // then 477 with the line feed. In the line with a zero the text stops at "be", but the rest up
    // to the line feed is used up too, and "last" comes next.
    EXPECT_EQ(lines, (std::vector<std::string>{"first\n", longLine.substr(0, 1023), longLine.substr(1023) + "\n",
                                               "be", "last"}));
    EXPECT_TRUE(file.IsEof());
    EXPECT_TRUE(file.ReadLine().IsEmpty());
}

TEST_F(FileTest, WriteLineAddsALineFeedOnlyWhenTheTextHasNone)
{
    struct Case
    {
        const char* text;
        const char* written;
    };
    // A line feed anywhere in the text stops the extra one, not just at the end: "a\nb" is written
    // as it is, without a closing line feed.
    const Case cases[] = {{"abc", "abc\n"}, {"a\nb", "a\nb"}, {"abc\n", "abc\n"}, {"", "\n"}};
    for (const Case& c : cases)
    {
        {
            // The inner block closes the file before its content is read back. In text mode, too,
            // a line feed counts and is written as one byte.
            cFile file("line.txt", cFile::kAccessWrite | cFile::kTextMode);
            file.WriteLine(c.text);
            EXPECT_EQ(file.GetPosition(), int32_t(std::string(c.written).size()));
        }
        EXPECT_EQ(Content("line.txt"), c.written) << c.text;
    }
}

TEST_F(FileTest, OverrideFolderIsTriedFirstForEveryAccess)
{
    MakeFile("Inf/Vitrel/Main.inf", "plain");
    MakeFile("Inf/Vitrel/English/Main.inf", "local");
    MakeFile("Inf/Vitrel/Other.inf", "plain other");
    // The override folder is put between the file's own folder and its name: Inf/Vitrel/Main.inf
    // is first looked for as Inf/Vitrel/English/Main.inf.
    FileOverrideDirectory = "English";

    {
        cFile file("Inf/Vitrel/Main.inf", cFile::kAccessRead);
        // GetName gives the name that was asked for and not the one opened, so a caller cannot see
        // from it that the override was used.
        EXPECT_EQ(ToStdString(file.GetName()), "Inf/Vitrel/Main.inf");
        EXPECT_EQ(ToStdString(file.ReadLine()), "local");
    }
    {
        cFile file("Inf/Vitrel/Main.inf", cFile::kAccessAppend);
        file.Write("+", 1);
    }
    EXPECT_EQ(Content("Inf/Vitrel/English/Main.inf"), "local+");
    {
        // Writing empties and refills the copy in the override folder, and the plain file keeps
        // its content.
        cFile file("Inf/Vitrel/Main.inf", cFile::kAccessWrite);
        file.Write("new", 3);
    }
    EXPECT_EQ(Content("Inf/Vitrel/English/Main.inf"), "new");
    EXPECT_EQ(Content("Inf/Vitrel/Main.inf"), "plain");

    // Without a file in the override folder the plain name is used, and writing creates nothing there.
    {
        cFile file("Inf/Vitrel/Other.inf", cFile::kAccessAppend);
        file.Write("!", 1);
        cFile created("Inf/Vitrel/New.inf", cFile::kAccessWrite);
    }
    EXPECT_EQ(Content("Inf/Vitrel/Other.inf"), "plain other!");
    EXPECT_TRUE(fs::exists("Inf/Vitrel/New.inf"));
    EXPECT_FALSE(fs::exists("Inf/Vitrel/English/Other.inf"));
    EXPECT_FALSE(fs::exists("Inf/Vitrel/English/New.inf"));

    // A name without a folder looks in ".\English".
    MakeFile("English/Game.inf", "local game");
    cFile game("Game.inf", cFile::kAccessRead);
    EXPECT_EQ(ToStdString(game.ReadLine()), "local game");
    // The message names the file as it was asked for, even though the one in the override folder
    // was opened.
    EXPECT_EQ(Output.back(), "Open success:Game.inf\n");
}

// The game's writer of a file from memory: the bytes whole, where cFile would write them (the override
// folder's copy when there is one), or the file as it was and false; it never throws.
TEST_F(FileTest, AFileWrittenFromMemoryIsTheBytesOrStaysAsItWas)
{
    struct tCase
    {
        const char* name;
        const char* path;
        const char* changed; // the file the bytes go to
        // Room on the simulated disk in bytes; -1 lifts the limit. The nine bytes to write fit
        // neither in 0 nor in 3.
        int64_t diskSpace;
        bool written;
    };
    const tCase cases[] = {
        {"whole", "Inf/Table.dat", "Inf/Table.dat", -1, true},
        {"through the override folder", "Inf/Local.dat", "Inf/English/Local.dat", -1, true},
        {"a full disk", "Inf/Table.dat", "Inf/Table.dat", 0, false},
        {"a disk with room for a few bytes", "Inf/Table.dat", "Inf/Table.dat", 3, false},
        {"a folder that is not there", "Nowhere/Table.dat", "Inf/Table.dat", -1, false},
    };
    // The length is given so that the zero in the middle counts as data: 3 + 1 + 5 = 9. A writer
    // that took the bytes for text would stop after "new".
    const std::string bytes("new\0table", 9);
    for (const tCase& c : cases)
    {
        // Made anew for each row, because a row that succeeds leaves the new bytes behind.
        MakeFile("Inf/Table.dat", "old");
        MakeFile("Inf/Local.dat", "plain");
        MakeFile("Inf/English/Local.dat", "local");
        FileOverrideDirectory = "English";
        const std::string before = Content(c.changed);
        Platform::SetDiskSpaceForTests(c.diskSpace);
        EXPECT_EQ(WriteWholeFile(cString(c.path), bytes.data(), int32_t(bytes.size())), c.written) << c.name;
        // The limit and the override folder hold for the whole process, so both are lifted before
        // the checks and the next row.
        Platform::SetDiskSpaceForTests(-1);
        FileOverrideDirectory = cString();
        // For the missing folder this looks at Inf/Table.dat, which must not have been written in
        // its place.
        EXPECT_EQ(Content(c.changed), c.written ? bytes : before) << c.name;
        EXPECT_EQ(Content("Inf/Local.dat"), "plain") << c.name;
        // No file ending in .part may be left after success or failure, or half-written data would
        // stay beside the real files.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
            EXPECT_NE(entry.path().extension(), ".part") << c.name << ": " << entry.path();
    }
}

TEST(PathHelpers, TakePathsApartWithoutTheDisk)
{
    struct Case
    {
        cString (*helper)(const cString&);
        const char* helperName;
        const char* path;
        const char* expected;
    };
    // An extension begins behind the last dot of the whole path, so a dot in a folder name counts
    // when the file has none: "data.old/readme" gives "old/readme". The folder helpers return
    // small letters and backslashes, while GetFileName keeps the case. An empty folder stays empty
    // and gets no backslash, which would make it the root; a name without a folder gives "."
    // instead.
    const Case cases[] = {
        {GetExtension, "GetExtension", "data.old/readme", "old/readme"},
        {GetExtension, "GetExtension", "a/b/c.tar.gz", "gz"},
        {GetExtension, "GetExtension", "noext", ""},
        {RemoveExtension, "RemoveExtension", "a/b/c.tar.gz", "a/b/c.tar"},
        {RemoveExtension, "RemoveExtension", "noext", "noext"},
        {GetFileName, "GetFileName", "Inf\\Vitrel/Main.inf", "Main.inf"},
        {GetFileName, "GetFileName", "Main.inf", "Main.inf"},
        {GetFileName, "GetFileName", "/Main.inf", "Main.inf"},
        {GetFileName, "GetFileName", "Inf/", ""},
        {GetFileTitle, "GetFileTitle", "a/b/c.tar.gz", "c.tar"},
        {NormalizePath, "NormalizePath", "Inf/Vitrel\\MAIN.inf", "inf\\vitrel\\main.inf"},
        {NormalizeDirectory, "NormalizeDirectory", "Inf/Vitrel", "inf\\vitrel\\"},
        {NormalizeDirectory, "NormalizeDirectory", "Inf/", "inf\\"},
        {NormalizeDirectory, "NormalizeDirectory", "", ""},
        {GetDirectory, "GetDirectory", "Game.inf", "."},
        {GetDirectory, "GetDirectory", "Inf/Vitrel/Main.inf", "inf\\vitrel"},
        {GetDirectory, "GetDirectory", "/Main.inf", ""},
        {GetDirectoryPath, "GetDirectoryPath", "Inf/Game.inf", "inf\\"},
        {GetDirectoryPath, "GetDirectoryPath", "Game.inf", ".\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToStdString(c.helper(c.path)), c.expected) << c.helperName << "(" << c.path << ")";
    EXPECT_EQ(ToStdString(ChangeExtension("x", "txt")), "x.txt");
    // Only the last extension is replaced, and the folder keeps its case and slash.
    EXPECT_EQ(ToStdString(ChangeExtension("Save/a.old.desc", "bak")), "Save/a.old.bak");
}

TEST_F(FileTest, QueriesNeverThrow)
{
    MakeFile("Data/Sizes.bin", "12345");
    fs::create_directory("Data/Folder");
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(FileExists("data\\sizes.BIN"));
    EXPECT_FALSE(FileExists("Data/None.bin"));
    EXPECT_FALSE(FileExists("Data/Folder"));
    // The first 14 characters name an existing file. The zero and the x make it 16, and the whole
    // length has to be looked at, so this name is not found.
    EXPECT_FALSE(FileExists(cString("Data/Sizes.bin\0x", 16))) << "a zero byte never shortens a name";
    EXPECT_EQ(GetFileSize("DATA/SIZES.BIN"), 5);
    // A missing file and an empty one both give 0; FileExists is needed to tell them apart.
    EXPECT_EQ(GetFileSize("Data/None.bin"), 0);
    EXPECT_EQ(GetFileSize(""), 0);
    EXPECT_TRUE(Output.empty()) << "queries report no openings";

    // The file is made read-only first: RemoveFile has to delete it all the same.
    fs::permissions("Data/Sizes.bin", fs::perms::owner_read);
    EXPECT_EQ(RemoveFile("data/sizes.bin"), 0);
    EXPECT_FALSE(fs::exists("Data/Sizes.bin"));
    EXPECT_EQ(RemoveFile("data/sizes.bin"), -1);
    EXPECT_EQ(RemoveFile("Data/Folder"), -1);
    // The refused removal must leave the folder's permissions alone; it is still writable by its
    // owner.
    EXPECT_EQ(fs::status("Data/Folder").permissions() & fs::perms::owner_write, fs::perms::owner_write);
}
} // namespace
