// A level saved whole or not at all: the level and its companions written under temporary names move over
// the old ones only when every one was written, and a write or a move that fails leaves the old set as it
// was, with nothing of the new one beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Editor/Frame/LevelFileWriter.h"

namespace fs = std::filesystem;

namespace
{
std::map<std::string, std::string> ReadLevelFolder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

void WriteLevelTestFile(const cString& name, const std::string& bytes)
{
    std::ofstream(name.GetText(), std::ios::binary) << bytes;
}
} // namespace

TEST(LevelFileWriter, TheTemporaryNameKeepsTheFolderAndTheExtension)
{
    EXPECT_STREQ(TemporaryLevelName("levels/Sample.level").GetText(), "levels/Sample~saving.level");
    EXPECT_STREQ(TemporaryLevelName("levels/Sample.lvl").GetText(), "levels/Sample~saving.lvl");
    EXPECT_STREQ(TemporaryLevelName("my.levels/Sample").GetText(), "my.levels/Sample~saving");
}

TEST(LevelFileWriter, AWriteOrAMoveThatFailsKeepsTheOldLevelWhole)
{
    const std::map<std::string, std::string> old = {
        {"Hill.level", "old level"}, {"Hill.maps", "old maps"}, {"Hill.inp", "old input"}, {"Hill.res", "old list"}};
    const std::map<std::string, std::string> saved = {
        {"Hill.level", "new level"}, {"Hill.maps", "new maps"}, {"Hill.inp", "old input"}, {"Hill.res", "new list"}};
    const struct
    {
        const char* what;
        int32_t throwAfter;   // files written before the write fails; -1 none
        int32_t movesBefore;  // moves that succeed before one fails; -1 none
        bool whole;
    } cases[] = {
        {"written", -1, -1, true},
        {"the maps cannot be written", 1, -1, false},
        {"the list cannot be written", 2, -1, false},
        {"the level does not move", -1, 4, false},
        {"the second file does not move", -1, 2, false},
        {"the first old file does not step aside", -1, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Platform::TemporaryDirectory folder;
        const fs::path root(folder.GetPath());
        for (const auto& [name, bytes] : old)
            std::ofstream(root / name, std::ios::binary) << bytes;
        const cString level((root / "Hill.level").string().c_str());
        std::string failure;
        Platform::FailRenameForTests(c.movesBefore);
        // The world's order: the level, its maps, the list (no input recording this time).
        const bool whole = WriteLevelFilesWhole(
            level,
            [&](const cString& temporary) {
                int32_t written = 0;
                for (const auto& [extension, bytes] :
                     {std::pair<const char*, const char*>{"level", "new level"}, {"maps", "new maps"}, {"res", "new list"}})
                {
                    if (written++ == c.throwAfter)
                        throw new cFileException(temporary, "the disk is full");
                    WriteLevelTestFile(std::string(extension) == "level" ? temporary
                                                                         : ChangeExtension(temporary, extension),
                                       bytes);
                }
            },
            failure);
        Platform::FailRenameForTests(-1);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(failure.empty(), c.whole) << failure;
        EXPECT_EQ(ReadLevelFolder(root), c.whole ? saved : old);
    }
}

// A level that was never there is written whole too; an empty name or a writer that wrote nothing is a failure.
TEST(LevelFileWriter, ANewLevelIsWrittenAndNothingWrittenIsAFailure)
{
    Platform::TemporaryDirectory folder;
    const fs::path root(folder.GetPath());
    const cString level((root / "New.level").string().c_str());
    std::string failure;
    EXPECT_TRUE(WriteLevelFilesWhole(level, [](const cString& temporary) { WriteLevelTestFile(temporary, "level"); },
                                     failure));
    EXPECT_EQ(ReadLevelFolder(root), (std::map<std::string, std::string>{{"New.level", "level"}}));
    EXPECT_FALSE(WriteLevelFilesWhole(level, [](const cString&) {}, failure));
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(ReadLevelFolder(root), (std::map<std::string, std::string>{{"New.level", "level"}}));
    EXPECT_FALSE(WriteLevelFilesWhole(cString(), [](const cString&) { FAIL() << "nothing to write"; }, failure));
}
