/*
 * Tests how script setups are read from and written to a folder of .inf files. The fixture points
 * the folder settings at a temporary directory, puts a dummy program there for the setups the
 * cases name, and records messages instead of showing them. Tests write files by hand, load them
 * into the holder and compare the StringIDs, the printed report and the files left on disk. Load
 * problems with a file are printed to stderr, while failed builds and saves arrive as messages, so
 * the two are checked apart.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetupFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
// Setup files as the format describes them, written by hand.
constexpr const char* kDoorFile = "[: cScriptSetup]\r\n"
                                  "{\r\n"
                                  "\tStringID = \"Door\"\r\n"
                                  "\r\n"
                                  "\t[Element *]\r\n"
                                  "\t{\r\n"
                                  "\t\t[: cScriptSetupElementTimer]\r\n"
                                  "\t\t{\r\n"
                                  "\t\t\tFunctionName = \"OnDoor\"\r\n"
                                  "\t\t\tCallingTime = 2\r\n"
                                  "\t\t}\r\n"
                                  "\t}\r\n"
                                  "}\r\n";

// The smallest setup file that loads: a StringID and no elements. An empty id still parses, which
// the case of a setup without a name uses.
std::string SetupFileNamed(const char* id)
{
    return std::string("[: cScriptSetup]\n{\n\tStringID = \"") + id + "\"\n}\n";
}

// Binary mode keeps the line ends as given, so that "\r\n" is not changed on the way to the disk.
// The stream is a temporary, so the file is closed when the statement ends and can be read at
// once.
void WriteSetupFileForTest(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadSetupFileForTest(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the saves tell, instead of message boxes.
class cSetupFileMessages : public IScriptSetupMessages
{
public:
    // Installs itself for its own lifetime and puts the previous receiver back in the destructor,
    // so no pointer to a dead object stays installed.
    cSetupFileMessages() { m_Previous = SetScriptSetupMessages(this); }
    ~cSetupFileMessages() override { SetScriptSetupMessages(m_Previous); }
    void Show(const cString& text, const cString&) override { shown.emplace_back(text.GetText()); }

    std::vector<std::string> shown;

private:
    IScriptSetupMessages* m_Previous = nullptr;
};

// Setups load from "setups/" and their programs are looked for in "bin/", both under one temporary
// root. A name such as "../Escaped" therefore leads to a place inside the root that a test can
// look at.
class ScriptSetupFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Root.GetPath().empty());
        m_Folder = m_Root.GetPath() + "/setups/";
        ASSERT_TRUE(Platform::CreateDirectory(m_Folder));
        // The trailing slash of the folder matters, as the tests build file names by plain
        // joining.
        kScriptSetupBasePathSetting.Set(cString(m_Folder.c_str()));
        // The programs of the setups the cases name, so that only the cases' own faults are told.
        const std::string bin = m_Root.GetPath() + "/bin/";
        ASSERT_TRUE(Platform::CreateDirectory(bin));
        kScriptSetupBinPathSetting.Set(cString(bin.c_str()));
        // A setup missing here, such as "Unbuilt", makes the load try to build it. A new case that
        // loads another name needs its program added, or build messages join those the test
        // expects.
        for (const char* id : {"Door", "First", "Second", "Third", "New", "Inf", "A", "B", "Same"})
            WriteSetupFileForTest(bin + id + "_SETUP.amx", "program");
    }

    void TearDown() override
    {
        // The settings outlive the fixture, so later tests would otherwise look into a folder that
        // is gone.
        kScriptSetupBasePathSetting.Set(cString(kScriptSetupBasePathSetting.GetDefault()));
        kScriptSetupBinPathSetting.Set(cString(kScriptSetupBinPathSetting.GetDefault()));
    }

    // The holder's StringIDs in its order, and what the load printed.
    std::string Load(std::string* told = nullptr)
    {
        // Capturing starts just before the load and ends right after it, so the report holds
        // nothing from the test itself.
        testing::internal::CaptureStderr();
        LoadScriptSetups(m_Holder);
        const std::string printed = testing::internal::GetCapturedStderr();
        if (told != nullptr)
            *told = printed;
        std::string names;
        // Joins with commas, so an empty holder gives "" and two setups give "A,Unbuilt".
        for (int32_t i = 0; i < m_Holder.GetSetupCount(); ++i)
            names += (i > 0 ? "," : "") + std::string(m_Holder.GetSetupAt(i)->GetStringID().GetText());
        return names;
    }

    // Members are destroyed in reverse order, so the holder goes first, while the recorder is
    // still installed and the folder still exists.
    cSetupFileMessages m_Messages;
    Platform::TemporaryDirectory m_Root;
    std::string m_Folder;
    cScriptSetupHolder m_Holder;
};

TEST_F(ScriptSetupFilesTest, AHandWrittenFileLoadsWithItsElementsAndSavesBackTheSame)
{
    WriteSetupFileForTest(m_Folder + "Door.inf", kDoorFile);
    ASSERT_EQ(Load(), "Door");
    cScriptSetup* door = m_Holder.FindSetup("Door");
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->GetElementCount(), 1);
    auto* timer = dynamic_cast<cScriptSetupElementTimer*>(door->GetElementAt(0));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetFunctionName(), cString("OnDoor"));
    EXPECT_EQ(timer->GetCallingTime(), 2);

    // Without the removal, a save that wrote nothing would leave the hand-written file and could
    // pass unnoticed.
    ASSERT_TRUE(std::filesystem::remove(m_Folder + "Door.inf"));
    ASSERT_TRUE(SaveScriptSetups(m_Holder));
    const std::string saved = ReadSetupFileForTest(m_Folder + "Door.inf");
    // The save writes the name without the quotes of the hand-written file, so the bytes differ
    // from it though the content is the same.
    EXPECT_NE(saved.find("FunctionName = OnDoor"), std::string::npos) << saved;
    EXPECT_EQ(Load(), "Door");
    ASSERT_NE(m_Holder.FindSetup("Door"), nullptr);
    EXPECT_EQ(m_Holder.FindSetup("Door")->GetElementCount(), 1);
    // Loading must leave the file as the save wrote it.
    EXPECT_EQ(ReadSetupFileForTest(m_Folder + "Door.inf"), saved);
}

TEST_F(ScriptSetupFilesTest, TheFolderDecidesWhatLoadsAndInWhichOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        const char* loaded;
        const char* told; // a piece of the report, empty: nothing told
    };
    // The name-order case maps A.inf, b.inf and c.inf to "Second,Third,First", which shows that
    // the order follows the files and not the StringIDs. In the case of the second setup, "Same"
    // and "same" count as one name, and the file that comes first wins.
    const Case cases[] = {
        {"an empty folder", {}, "", ""},
        {"files in name order, whatever their setups are called",
         {{"c.inf", SetupFileNamed("First")}, {"A.inf", SetupFileNamed("Second")}, {"b.inf", SetupFileNamed("Third")}},
         "Second,Third,First",
         ""},
        {"a file named otherwise loads under its StringID", {{"old.inf", SetupFileNamed("New")}}, "New", ""},
        {"only .inf files", {{"a.txt", SetupFileNamed("Text")}, {"b.inf", SetupFileNamed("Inf")}}, "Inf", ""},
        {"a file that does not parse is told with its line and skipped",
         {{"a.inf", "[: cScriptSetup]\n{\n\tStringID = \"A\"\n\t[Element *]\n"}, {"b.inf", SetupFileNamed("B")}},
         "B",
         "a.inf:"},
        {"a file holding another class is told and skipped",
         {{"a.inf", "[: cScriptSetupElementTimer]\n{\n\tFunctionName = x\n}\n"}, {"b.inf", SetupFileNamed("B")}},
         "B",
         "a.inf:1: holds no cScriptSetup"},
        {"an empty file is told and skipped",
         {{"a.inf", ""}, {"b.inf", SetupFileNamed("B")}},
         "B",
         "a.inf: holds no cScriptSetup"},
        {"an unknown class is told and skipped",
         {{"a.inf", "[: cNoSuchClass]\n{\n}\n"}, {"b.inf", SetupFileNamed("B")}},
         "B",
         "a.inf:1: holds no cScriptSetup"},
        {"the second setup of a name is told and dropped",
         {{"a.inf", SetupFileNamed("Same")}, {"b.inf", SetupFileNamed("same")}},
         "Same",
         "b.inf: a setup of its StringID is loaded already"},
        {"a setup without a name is told and dropped",
         {{"a.inf", SetupFileNamed("")}},
         "",
         "a.inf: the setup has no StringID"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears away the files of the case before. The holder is shared by the cases too, but
        // each load replaces its content.
        std::filesystem::remove_all(m_Folder);
        ASSERT_TRUE(Platform::CreateDirectory(m_Folder));
        for (const auto& [name, text] : c.files)
            WriteSetupFileForTest(m_Folder + name, text);
        std::string told;
        EXPECT_EQ(Load(&told), c.loaded);
        if (*c.told == 0)
            EXPECT_EQ(told, "");
        else
        {
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
            // Searching backwards from position 0 tests for a prefix: the report must begin with
            // the program's tag and the full folder.
            EXPECT_EQ(told.rfind("Qv: " + m_Folder, 0), 0u) << told;
        }
    }
}

TEST_F(ScriptSetupFilesTest, ASetupWithoutItsProgramIsToldAndStillLoads)
{
    WriteSetupFileForTest(m_Folder + "a.inf", SetupFileNamed("A"));
    WriteSetupFileForTest(m_Folder + "b.inf", SetupFileNamed("Unbuilt"));
    std::string told;
    EXPECT_EQ(Load(&told), "A,Unbuilt");
    // Building it fails for want of a source folder; then the load tells what is missing.
    EXPECT_EQ(m_Messages.shown, (std::vector<std::string>{"A Script Source Path Empty!!!\n",
                                                          "Cannot Create Unbuilt_SETUP.amx Name Script!"}));
}

TEST_F(ScriptSetupFilesTest, LoadingReplacesWhatTheHolderHad)
{
    auto* old = new cScriptSetup();
    old->SetStringID("Old");
    ASSERT_TRUE(m_Holder.AddSetup(old));
    WriteSetupFileForTest(m_Folder + "a.inf", SetupFileNamed("A"));
    EXPECT_EQ(Load(), "A");
    EXPECT_EQ(m_Holder.FindSetup("Old"), nullptr);
}

// The file is named after the StringID and not after the file the setup came from: old.inf holds
// "New", so the save makes New.inf and leaves old.inf byte for byte.
TEST_F(ScriptSetupFilesTest, SavingWritesEachSetupWholeUnderItsNameAndKeepsOtherFiles)
{
    WriteSetupFileForTest(m_Folder + "old.inf", SetupFileNamed("New"));
    ASSERT_EQ(Load(), "New");
    ASSERT_TRUE(SaveScriptSetups(m_Holder));
    EXPECT_EQ(ReadSetupFileForTest(m_Folder + "old.inf"), SetupFileNamed("New"));
    EXPECT_NE(ReadSetupFileForTest(m_Folder + "New.inf").find("StringID = New"), std::string::npos);
    // No temporary file stays behind.
    std::vector<std::string> names;
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(m_Folder + "*"))
        if (!entry.IsDirectory)
            names.push_back(entry.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"New.inf", "old.inf"}));
}

// A save writes to a ".part" file beside the target first, so a failure on the way must not touch
// the target. Both failures are made here: the part cannot be created, and the part cannot be
// filled.
TEST_F(ScriptSetupFilesTest, AFailedSaveLeavesTheOldFileWhole)
{
    WriteSetupFileForTest(m_Folder + "a.inf", SetupFileNamed("A"));
    ASSERT_EQ(Load(), "A");
    WriteSetupFileForTest(m_Folder + "A.inf", "old text");
    // A folder where the part of the new file would go makes the write fail before the file is touched.
    ASSERT_TRUE(Platform::CreateDirectory(m_Folder + "A.inf.part"));
    EXPECT_FALSE(SaveScriptSetups(m_Holder));
    EXPECT_EQ(ReadSetupFileForTest(m_Folder + "A.inf"), "old text");
    // Stops the test if nothing was told, as the next line reads the first element.
    ASSERT_EQ(m_Messages.shown.size(), 1u);
    EXPECT_EQ(m_Messages.shown[0], "Cannot write " + m_Folder + "A.inf");

    // A full disk: the old file byte for byte, no part left, the person told.
    ASSERT_TRUE(Platform::RemoveDirectory(m_Folder + "A.inf.part"));
    Platform::SetDiskSpaceForTests(0);
    EXPECT_FALSE(SaveScriptSetups(m_Holder));
    Platform::SetDiskSpaceForTests(-1);
    EXPECT_EQ(ReadSetupFileForTest(m_Folder + "A.inf"), "old text");
    EXPECT_FALSE(Platform::PathExists(m_Folder + "A.inf.part"));
    // The list is not cleared between the two saves, so the second message stands at index 1.
    ASSERT_EQ(m_Messages.shown.size(), 2u);
    EXPECT_EQ(m_Messages.shown[1], "Cannot write " + m_Folder + "A.inf");
}

// A StringID becomes part of a path, so separators and ".." must be refused before anything is
// written. "../Escaped" would land one level up, in the root.
TEST_F(ScriptSetupFilesTest, ASetupWhoseNameIsNoPlainFileNameIsNotSaved)
{
    for (const char* name : {"../Escaped", "a/b", "a\\b", ".."})
    {
        SCOPED_TRACE(name);
        // A holder of its own for each name, so that exactly one message is due. After AddSetup
        // the setup is left to the holder.
        cScriptSetupHolder holder;
        auto* setup = new cScriptSetup();
        setup->SetStringID(name);
        ASSERT_TRUE(holder.AddSetup(setup));
        m_Messages.shown.clear();
        EXPECT_FALSE(SaveScriptSetups(holder));
        EXPECT_EQ(m_Messages.shown.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(m_Root.GetPath() + "/Escaped.inf"));
        EXPECT_TRUE(std::filesystem::is_empty(m_Folder));
    }
}
} // namespace
