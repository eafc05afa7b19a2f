/*
 * Tests the folder iterator and the working-folder calls on real files. The fixture builds a small
 * tree in a temporary folder and makes that the working folder, so the relative paths in the tests
 * resolve inside it. The expected lists pin that letter case is ignored in folder names, patterns
 * and sorting, and that a backslash works as a separator.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/DirectoryIterator.h"
#include "Platform/System/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace
{
// A save folder with a few files and a sub-folder; the working folder is put back afterwards.
class DirectoryIteratorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(Root.GetPath().empty());
        // A folder whose name matches "*.desc" like the files do, so only the folder flag tells it
        // apart.
        fs::create_directories(Root.GetPath() + "/Save/Old.desc");
        for (const char* name : {"b.desc", "A.DESC", "notes.txt"})
            std::ofstream(Root.GetPath() + "/Save/" + name) << name;
        fs::current_path(Root.GetPath());
    }
    // Runs before the members are destroyed, so the process has left the temporary folder when
    // Root goes.
    void TearDown() override { fs::current_path(SavedDirectory); }

    // Each name, with "/" after folders.
    static std::vector<std::string> Walk(const char* folder, const char* pattern)
    {
        cDirIterator it(folder, pattern);
        std::vector<std::string> names;
        cString name;
        while (it.Next(name))
            names.push_back(std::string(name.GetText()) + (it.IsDirectory() ? "/" : ""));
        // Once the end is reached, a further call must fail again and not start over.
        EXPECT_FALSE(it.Next(name));
        return names;
    }

    Platform::TemporaryDirectory Root;
    // Taken while the fixture is constructed, before SetUp changes the working folder.
    fs::path SavedDirectory = fs::current_path();
};

TEST_F(DirectoryIteratorTest, ReturnsEachMatchOnceWithItsFolderFlag)
{
    EXPECT_EQ(Walk("Save/", "*.desc"), (std::vector<std::string>{"A.DESC", "b.desc", "Old.desc/"}));
    EXPECT_EQ(Walk("save\\", "NOTES.TXT"), (std::vector<std::string>{"notes.txt"}));
    EXPECT_EQ(Walk("Save/", "*"),
              (std::vector<std::string>{"./", "../", "A.DESC", "b.desc", "notes.txt", "Old.desc/"}));
    EXPECT_EQ(Walk("", "Save"), (std::vector<std::string>{"Save/"}));
}

TEST_F(DirectoryIteratorTest, NothingToFindLeavesTheNameAlone)
{
    for (const auto& [folder, pattern] : {std::pair{"Missing/", "*"}, std::pair{"Save/", "*.none"}})
    {
        cDirIterator it(folder, pattern);
        cString name = "kept";
        EXPECT_FALSE(it.Next(name));
        EXPECT_EQ(std::string(name.GetText()), "kept");
    }
}

TEST_F(DirectoryIteratorTest, WorkingDirectoryFollowsSetAndReportsFailure)
{
    const cString start = GetCurrentDirectory();
    // Compared with the canonical path, since the temporary path may lead through a symbolic link.
    EXPECT_EQ(fs::path(start.GetText()), fs::canonical(Root.GetPath()));
    EXPECT_EQ(SetCurrentDirectory("save"), 0);
    EXPECT_EQ(fs::path(GetCurrentDirectory().GetText()), fs::canonical(Root.GetPath() + "/Save"));
    EXPECT_EQ(Walk("", "*.txt"), (std::vector<std::string>{"notes.txt"}));
    EXPECT_EQ(SetCurrentDirectory("Nowhere"), -1);
    // An existing file is refused just like a missing folder.
    EXPECT_EQ(SetCurrentDirectory("notes.txt"), -1);
    EXPECT_EQ(SetCurrentDirectory(start), 0);
    EXPECT_EQ(std::string(GetCurrentDirectory().GetText()), std::string(start.GetText()));
}
} // namespace
