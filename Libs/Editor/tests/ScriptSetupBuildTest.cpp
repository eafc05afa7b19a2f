/*
 * Checks how a script setup is turned into a program: a source is written from script.inc plus one
 * include per script name, an external compiler is started on it, and the result ends up in the
 * bin folder. A small shell script plays the compiler; it takes its exit code and output size from
 * one file and notes its folder and arguments in another, so tests control and observe the call
 * through the source folder. Messages meant for the user go to a recorder instead. Each fixture
 * has a temporary folder of its own, and the path settings point into it from SetUp to TearDown.
 * Later tests use a script assembler as the compiler, and the helpers for names and lists are
 * checked too.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetupLists.h"
#include "Libs/Engine/EngineSettings.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
struct tShownMessage
{
    std::string text;
    std::string caption;
};

// Takes the place of the current message receiver for as long as it lives and keeps what would
// have been shown. Recorders that overlap must end in reverse order, as each puts back the one it
// found.
class cRecordedSetupMessages : public IScriptSetupMessages
{
public:
    cRecordedSetupMessages() { m_Previous = SetScriptSetupMessages(this); }
    // The previous receiver has to return here, or later messages would go to a destroyed object.
    ~cRecordedSetupMessages() override { SetScriptSetupMessages(m_Previous); }
    void Show(const cString& text, const cString& caption) override
    {
        // The text is copied by its length, so a zero byte inside it is kept and would fail a
        // comparison; the caption ends at its first zero byte.
        shown.push_back({std::string(text.GetText(), size_t(text.GetLength())), caption.GetText()});
    }

    std::vector<tShownMessage> shown;

private:
    IScriptSetupMessages* m_Previous = nullptr;
};

// Our stand-in for the Small compiler: notes its folder and arguments, prints as many bytes as
// fake-compiler.txt asks, leaves NAME.amx beside the source and exits with the code asked for.
constexpr const char* kFakeCompiler = "#!/bin/sh\n"
                                      "printf '%s\\n' \"$PWD\" \"$@\" > fake-compiler-args.txt\n"
                                      "read code bytes < fake-compiler.txt\n"
                                      "head -c \"$bytes\" /dev/zero | tr '\\000' 'e'\n"
                                      "cp \"$1\" \"${1%.sma}.amx\"\n"
                                      "exit \"$code\"\n";

// Returns the bytes unchanged. A file that is not there reads as an empty string, so tests that
// care about absence ask PathExists instead.
std::string ReadSetupTestFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteSetupTestFile(const std::string& path, const std::string& text)
{
    // Replaces what the file held. Binary mode keeps line ends as given, and the temporary stream
    // closes the file at the end of the statement, so a compiler started next sees all of it.
    std::ofstream(path, std::ios::binary) << text;
}

class ScriptSetupBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty path means that no temporary folder could be made, and the paths below would
        // then start at the root.
        ASSERT_FALSE(m_Root.GetPath().empty());
        // Both folders end in a slash, because the tests append file names to them directly.
        m_Source = m_Root.GetPath() + "/src/";
        m_Bin = m_Root.GetPath() + "/bin/";
        ASSERT_TRUE(Platform::CreateDirectory(m_Source));
        ASSERT_TRUE(Platform::CreateDirectory(m_Bin));
        const std::string compiler = m_Root.GetPath() + "/fake-sc";
        WriteSetupTestFile(compiler, kFakeCompiler);
        std::error_code failed;
        // A newly written file may not be run, so the owner's rights are added. The error code
        // overload reports a failure without throwing.
        std::filesystem::permissions(compiler, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     failed);
        ASSERT_FALSE(failed);
        kScriptSourcePathSetting.Set(cString(m_Source.c_str()));
        kScriptSetupBinPathSetting.Set(cString(m_Bin.c_str()));
        kScriptCompilerSetting.Set(cString(compiler.c_str()));
    }

    void TearDown() override
    {
        // The settings outlive the fixture, and the folder they name goes away with it, so they
        // must not keep its paths.
        kScriptSourcePathSetting.Set(cString());
        kScriptSetupBinPathSetting.Set(cString());
        kScriptCompilerSetting.Set(cString("sc.exe"));
    }

    // Sets how the next fake compile ends: AskCompiler(2, 71680) writes "2 71680". The file goes
    // into the source folder because the compiler is started there and reads it by its bare name.
    void AskCompiler(int exitCode, size_t outputBytes)
    {
        WriteSetupTestFile(m_Source + "fake-compiler.txt",
                           std::to_string(exitCode) + " " + std::to_string(outputBytes) + "\n");
    }

    Platform::TemporaryDirectory m_Root;
    std::string m_Source;
    std::string m_Bin;
    // Installed with the fixture and taken out with it, so each test starts with an empty list.
    cRecordedSetupMessages m_Messages;
};

TEST(ScriptSetupSourceTest, HeaderLinesThenOneIncludePerDistinctName)
{
    // Longer than one piece can be: 1500 characters come out as a line of 1023 and one of 477.
    const std::string longLine = std::string(1500, 'x') + "\n";
    struct Case
    {
        const char* what;
        std::string header;
        std::vector<cString> names;
        std::string expected;
    };
    // Names keep the order of their first appearance: door, an empty name, lamp and door again
    // give door, then lamp.
    const Case cases[] = {
        {"repeats and empty names drop out",
         "a\nb\n",
         {"door", "", "lamp", "door"},
         "a\nb\n#include \"door\"\n#include \"lamp\"\n"},
        {"a last line without its end gets one", "native x();", {"door"}, "native x();\n#include \"door\"\n"},
        {"letter case makes another name", "", {"Door", "door"}, "#include \"Door\"\n#include \"door\"\n"},
        {"an over-long line is cut into pieces",
         longLine,
         {"a"},
         std::string(1023, 'x') + "\n" + std::string(477, 'x') + "\n#include \"a\"\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const cString text = MakeSetupSource(c.header, c.names);
        EXPECT_EQ(std::string(text.GetText(), size_t(text.GetLength())), c.expected);
    }
}

TEST(ScriptSetupSourceTest, OnlyPlainFileNamesAreScriptNames)
{
    // Refused are the empty name, "." and "..", and names with a path separator, colon, quote,
    // control character, wildcard, bar or angle bracket. Dots are fine inside a longer name, so
    // "door.v2" and even "..door" pass.
    const struct
    {
        const char* name;
        bool plain;
    } cases[] = {
        {"door", true},  {"door.v2", true},  {"Door Lamp", true}, {"", false},      {".", false},
        {"..", false},   {"../door", false}, {"a\\b", false},     {"a/b", false},   {"c:door", false},
        {"a\"b", false}, {"a'b", false},     {"a\nb", false},     {"a\tb", false},  {"a*", false},
        {"a?", false},   {"a|b", false},     {"a<b", false},      {"..door", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainScriptName(c.name), c.plain);
    }
}

TEST_F(ScriptSetupBuildTest, EachFailedCheckIsToldAndWritesNothing)
{
    WriteSetupTestFile(m_Source + "script.inc", "native x();\n");
    struct Case
    {
        const char* id;
        std::vector<cString> names;
        bool sourceFolder;
        bool header;
        const char* text;
        const char* caption;
    };
    // Each row breaks one check and has the rest in order. In the last, the length 5 carries the
    // name past its zero byte; it is refused, and the message ends at the zero, after "do".
    const Case cases[] = {
        {"", {"door"}, true, true, "A Script StringID Empty!", "Error"},
        {"Gate", {"door"}, false, true, "A Script Source Path Empty!!!\n", "Error"},
        {"Gate", {"door"}, true, false, "A script.inc File Not Found!!!\n", "Error"},
        {"Gate", {"", ""}, true, true, "The Gate Script Has No Elements", "ERROR"},
        {"Gate", {}, true, true, "The Gate Script Has No Elements", "ERROR"},
        {"Gate", {"../door"}, true, true, "Not A Plain Script Name: ../door", "ERROR"},
        {"../Gate", {"door"}, true, true, "Not A Plain Script Setup Name: ../Gate", "ERROR"},
        {"Gate", {cString("do\0or", 5)}, true, true, "Not A Plain Script Name: do", "ERROR"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_Messages.shown.clear();
        // Set anew for every row, so a row without the folder does not affect the next.
        kScriptSourcePathSetting.Set(c.sourceFolder ? cString(m_Source.c_str()) : cString());
        if (!c.header)
            Platform::RemoveFile(m_Source + "script.inc");
        EXPECT_FALSE(BuildSetupProgram(cString(c.id), c.names));
        // A zero byte in the name is refused here too. This call may add a message of its own,
        // which is why the count below is a minimum and the first message is the one compared.
        EXPECT_FALSE(CompileScript(cString("Gate\0x", 6)));
        ASSERT_GE(m_Messages.shown.size(), 1u);
        EXPECT_EQ(m_Messages.shown[0].text, c.text);
        EXPECT_EQ(m_Messages.shown[0].caption, c.caption);
        EXPECT_FALSE(Platform::PathExists(m_Source + "Gate_SETUP.sma"));
        // Where the id "../Gate" would lead: from src/ it climbs to the root and would leave
        // Gate_SETUP.sma there.
        EXPECT_FALSE(Platform::PathExists(m_Root.GetPath() + "/Gate_SETUP.sma"));
        // The fake compiler writes this file as its first act, so its absence shows that no
        // compiler was started.
        EXPECT_FALSE(Platform::PathExists(m_Source + "fake-compiler-args.txt"));
        // Puts back the header that a row may have removed.
        WriteSetupTestFile(m_Source + "script.inc", "native x();\n");
    }
}

TEST_F(ScriptSetupBuildTest, TheCompilersExitCodeDecidesAndItsOutputIsShownWhole)
{
    // Written without a final line end, which the expected source has.
    WriteSetupTestFile(m_Source + "script.inc", "native x();");
    // A recognisable earlier program, to tell whether a build replaced it or left it alone.
    WriteSetupTestFile(m_Bin + "Gate_SETUP.amx", "older");
    const std::string workingFolder = Platform::GetCurrentDirectory();
    // Output past what a pipe holds: a reader that waited for the end first would stall here.
    constexpr size_t kOutputBytes = 70 * 1024;
    const std::string source = "native x();\n#include \"door\"\n";
    // Exit codes 0 and 1 count as built, 2 as failed. The failing row comes first, while the bin
    // folder still holds "older"; the others overwrite it.
    const struct
    {
        int exitCode;
        bool built;
        const char* program; // in the bin folder afterwards
    } cases[] = {
        {2, false, "older"},
        {1, true, "native x();\n#include \"door\"\n"},
        {0, true, "native x();\n#include \"door\"\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.exitCode);
        m_Messages.shown.clear();
        AskCompiler(c.exitCode, kOutputBytes);
        EXPECT_EQ(BuildSetupProgram(cString("Gate"), {"door", "door"}), c.built);
        // The source is written before the compiler runs, so it is there after a failed compile as
        // well.
        EXPECT_EQ(ReadSetupTestFile(m_Source + "Gate_SETUP.sma"), source);
        // The fake compiler copies its source to the .amx file, so a program that was put in place
        // reads the same as the source.
        EXPECT_EQ(ReadSetupTestFile(m_Bin + "Gate_SETUP.amx"), c.program);
        // The noted lines are the compiler's working folder, then its arguments. The shell gives
        // the folder without a closing slash, hence the shortened path; the source is passed by
        // its bare name.
        EXPECT_EQ(ReadSetupTestFile(m_Source + "fake-compiler-args.txt"),
                  Platform::ResolvePath(m_Source).substr(0, m_Source.size() - 1) + "\nGate_SETUP.sma\n-d3\n");
        // The output is printed in these rows too, but a successful build does not show it.
        if (c.built)
            EXPECT_TRUE(m_Messages.shown.empty());
        else
        {
            ASSERT_EQ(m_Messages.shown.size(), 1u);
            EXPECT_EQ(m_Messages.shown[0].text, std::string(kOutputBytes, 'e'));
            EXPECT_EQ(m_Messages.shown[0].caption, "Compiler Error In File: Gate_SETUP");
        }
        // The compiler runs in the source folder, yet this process has to stay where it was.
        EXPECT_EQ(Platform::GetCurrentDirectory(), workingFolder);
    }
}

TEST_F(ScriptSetupBuildTest, ACompilerThatCannotStartIsToldAndKeepsTheProgram)
{
    WriteSetupTestFile(m_Source + "script.inc", "native x();\n");
    WriteSetupTestFile(m_Bin + "Gate_SETUP.amx", "older");
    // A path inside the test's own folder, where no such file was made.
    kScriptCompilerSetting.Set(cString((m_Root.GetPath() + "/missing-sc").c_str()));
    EXPECT_FALSE(BuildSetupProgram(cString("Gate"), {"door"}));
    ASSERT_EQ(m_Messages.shown.size(), 1u);
    // The caption differs from the "Compiler Error In File" one, which is used when a compiler ran
    // and failed.
    EXPECT_EQ(m_Messages.shown[0].caption, "ERROR");
    EXPECT_EQ(ReadSetupTestFile(m_Bin + "Gate_SETUP.amx"), "older");
}

// Folders and a compiler named from the working folder, as the settings usually name them: the compiler
// starts in the source folder, yet its output file and its program are still found.
TEST_F(ScriptSetupBuildTest, FoldersAndCompilerGivenFromTheWorkingFolderStillBuild)
{
    WriteSetupTestFile(m_Source + "script.inc", "native x();\n");
    AskCompiler(0, 10);
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(m_Root.GetPath());
    // A backslash at the end has to be accepted as a folder separator here as well.
    kScriptSourcePathSetting.Set(cString("src\\"));
    kScriptSetupBinPathSetting.Set(cString("bin/"));
    kScriptCompilerSetting.Set(cString("./fake-sc"));
    const bool built = BuildSetupProgram(cString("Gate"), {"door"});
    // The working folder belongs to the whole process, and the one set above is deleted with the
    // fixture, so it is put back before anything else.
    std::filesystem::current_path(saved);
    EXPECT_TRUE(built);
    // The message is read only if there is one, since an empty list has no element 0.
    EXPECT_TRUE(m_Messages.shown.empty()) << (m_Messages.shown.empty() ? "" : m_Messages.shown[0].text);
    EXPECT_EQ(ReadSetupTestFile(m_Bin + "Gate_SETUP.amx"), "native x();\n#include \"door\"\n");
}

// A member without a value takes the one before plus one, starting at 0: after Shut = 10, Lock
// becomes 11. The list then goes by bucket, not by value, so 31 stands before 0, having come first
// in the bucket they share.
TEST(ScriptSetupListTest, UserEventsAreNumberedAndListedByBucket)
{
    struct Case
    {
        const char* what;
        const char* include;
        const char* list;
    };
    // A label runs up to the equals sign or the end of the line. So "Shut = 10" leaves "Shut "
    // with its space, while "Open," loses the comma but keeps the line break. In the 32-bit row C
    // takes the largest value, so D, one above it, is skipped and E starts again at 3.
    const Case cases[] = {
        {"one member a line, one with a value", "enum UserEvents\n{\nOpen,\nShut = 10,\nLock\n}\n",
         "#0;0 - Open\n|#10;10 - Shut |#11;11 - Lock\n|"},
        {"31 shares the bucket of 0", "enum\nA = 31\nB = 0\nC = 1\n", "#31;31 - A |#0;0 - B |#1;1 - C |"},
        {"lines before the enum are not read", "X = 5\nenum\nY\n", "#0;0 - Y\n|"},
        {"a negative value has a bucket", "enum\nA = -1\nB\n", "#0;0 - B\n|#-1;-1 - A |"},
        {"no digits read as 0", "enum\nA = x\n", "#0;0 - A |"},
        {"values past 32 bits skip their line", "enum\nA = 2147483648\nB = -2147483649\nC = 2147483647\nD\nE = 3\n",
         "#2147483647;2147483647 - C |#3;3 - E |"},
        {"empty lines are no members", "enum\n\nA\n\n", "#0;0 - A\n|"},
        {"no enum, no list", "A = 1\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(MakeUserEventList(c.include).GetText(), c.list);
    }
}

TEST_F(ScriptSetupBuildTest, TheFolderListsScriptsButNotTheSetupsOwn)
{
    // The files are made out of order, yet listed sorted. "Alarm.SMA" shows that the extension's
    // letter case does not matter, and "lamp.v2.sma" that a name is cut at its first dot.
    for (const char* name : {"door.sma", "Gate_SETUP.sma", "lamp.v2.sma", "notes.txt", "Alarm.SMA"})
        WriteSetupTestFile(m_Source + name, "");
    EXPECT_EQ(GetScriptFileList(), cString("#Alarm;Alarm|#door;door|#lamp;lamp|"));
    EXPECT_EQ(GetConditionList(), cString("#0;0 - \"AND\"|#1;1 - \"OR\"|"));
    // Without userevent.inc the list is empty; once the file is written, the next call reads it.
    EXPECT_EQ(GetUserEventList(), cString());
    WriteSetupTestFile(m_Source + "userevent.inc", "enum\nA\n");
    EXPECT_EQ(GetUserEventList(), cString("#0;0 - A\n|"));
}
} // namespace

namespace
{
// The script assembler in the compiler's place: the setup's source takes in the element scripts and
// becomes a program in the bin folder; a cycle of includes fails with the assembler's words shown.
TEST_F(ScriptSetupBuildTest, TheAssemblerBuildsASetupFromItsIncludes)
{
    kScriptCompilerSetting.Set(cString(QV_TEST_AMXASM));
    WriteSetupTestFile(m_Source + "script.inc", ".public main\nmain:\n  retn\n");
    // Includes leave out the .sma ending, and door brings in lamp, so the setup below names door
    // alone and still needs both files.
    WriteSetupTestFile(m_Source + "door.sma", ".public OnOpen\n#include \"lamp\"\nOnOpen:\n  retn\n");
    WriteSetupTestFile(m_Source + "lamp.sma", ".public OnLight\nOnLight:\n  retn");
    EXPECT_TRUE(BuildSetupProgram(cString("Gate"), {"door"}));
    EXPECT_TRUE(m_Messages.shown.empty());
    EXPECT_FALSE(ReadSetupTestFile(m_Bin + "Gate_SETUP.amx").empty());
    // The program is not left beside the source once it has reached the bin folder.
    EXPECT_FALSE(Platform::PathExists(m_Source + "Gate_SETUP.amx"));

    // Each row rewrites lamp.sma alone, while door still includes lamp. "door" therefore closes
    // the ring door, lamp, door, and "lamp.sma" has to be recognised as the file already being
    // read.
    const struct
    {
        const char* what;
        const char* lamp;
        const char* said;
    } faults[] = {
        {"a cycle", "#include \"door\"\n", "include cycle"},
        {"a missing file", "#include \"gone\"\n", "no include file gone"},
        {"a self include", "#include \"lamp.sma\"\n", "include cycle"},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.what);
        m_Messages.shown.clear();
        // Replaces the program built above, so that a failed build can be seen to leave it alone.
        WriteSetupTestFile(m_Bin + "Gate_SETUP.amx", "older");
        WriteSetupTestFile(m_Source + "lamp.sma", fault.lamp);
        EXPECT_FALSE(BuildSetupProgram(cString("Gate"), {"door"}));
        ASSERT_EQ(m_Messages.shown.size(), 1u);
        // Searched for, not compared, as the assembler's message may have more around these words.
        EXPECT_NE(m_Messages.shown[0].text.find(fault.said), std::string::npos) << m_Messages.shown[0].text;
        EXPECT_EQ(ReadSetupTestFile(m_Bin + "Gate_SETUP.amx"), "older");
    }
}
} // namespace

namespace
{
// The functions offered for an element: its script compiled into the bin folder, read, and removed.
TEST_F(ScriptSetupBuildTest, PublicFunctionsComeFromAFreshCompileEachTime)
{
    kScriptCompilerSetting.Set(cString(QV_TEST_AMXASM));
    // OnShut is declared first but OnOpen is expected first, so the list does not follow the order
    // of the declarations.
    WriteSetupTestFile(m_Source + "door.sma", ".public OnShut\n.public OnOpen\nOnOpen:\n  retn\nOnShut:\n  retn\n");
    // The second round shows that the function can be asked again after its program was removed.
    for (int ask = 0; ask < 2; ++ask)
    {
        SCOPED_TRACE(ask);
        EXPECT_STREQ(GetPublicFunctionList(cString("door")).GetText(), "#OnOpen;OnOpen|#OnShut;OnShut|");
        // The program is made just to be read: it has to be gone from both folders afterwards.
        EXPECT_FALSE(Platform::PathExists(m_Bin + "door.amx"));
        EXPECT_FALSE(Platform::PathExists(m_Source + "door.amx"));
    }
    EXPECT_TRUE(m_Messages.shown.empty());

    // A program that does not load is left where it was; a failing compile is told twice.
    WriteSetupTestFile(m_Bin + "door.amx", "no program");
    // A program already in the bin folder is read as it is, without a compile: door.sma is still
    // good, but the list is empty and the text stays. Nothing is shown either, as the two messages
    // counted below come from the failed compile.
    EXPECT_STREQ(GetPublicFunctionList(cString("door")).GetText(), "");
    EXPECT_EQ(ReadSetupTestFile(m_Bin + "door.amx"), "no program");
    // Without this the next call would read the same file again and not reach the broken source.
    Platform::RemoveFile(m_Bin + "door.amx");
    WriteSetupTestFile(m_Source + "door.sma", "OnOpen: bogus\n");
    EXPECT_STREQ(GetPublicFunctionList(cString("door")).GetText(), "");
    ASSERT_EQ(m_Messages.shown.size(), 2u);
    // The compiler's own output comes first, under the script's name, and the general message
    // follows.
    EXPECT_EQ(m_Messages.shown[0].caption, "Compiler Error In File: door");
    EXPECT_EQ(m_Messages.shown[1].text, "Cannot Run Small Compiler!");
    EXPECT_EQ(m_Messages.shown[1].caption, "ERROR");
    // A name that leads out of the folder gives an empty list, like the other failures.
    EXPECT_STREQ(GetPublicFunctionList(cString("../door")).GetText(), "");
}
} // namespace
