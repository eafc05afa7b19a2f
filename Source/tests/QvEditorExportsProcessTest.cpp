// The level editor's exports at a real window under a private X server, as a person asks for them: the
// designers' key enters the editor, "&File" / "Save landscape &vertex color" writes the level's "_vc.tga"
// beside it, "Save &global params" writes the game's tables anew and Ctrl+E the level's resource list.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kExportsDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                               "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorExportsProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kExportsDesignerSwitch);
    }
    std::vector<uint8_t> ReadExportedFile(const char* name) const
    {
        std::ifstream in(Folder() / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

uint32_t ExportedU16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8;
}
} // namespace

TEST_F(QvEditorExportsProcess, InARealWindowAPersonSavesTheVertexColoursTheGlobalTablesAndTheResourceList)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_FALSE(std::filesystem::exists(Folder() / "levels" / "Sample_vc.tga"));
    const auto resources = std::filesystem::last_write_time(Folder() / "levels" / "Sample.res");
    const auto effects = std::filesystem::last_write_time(Folder() / "inf" / "hiteffecttable.dat");
    const auto nations = std::filesystem::last_write_time(Folder() / "inf" / "NationalityTable.inf");
    const auto damage = std::filesystem::last_write_time(Folder() / "inf" / "damagetable.dat");
    const auto interface = std::filesystem::last_write_time(Folder() / "inf" / "Game.inf");
    const std::vector<uint8_t> interfaceBytes = ReadExportedFile("inf/Game.inf");
    const std::string output = RunUnderXvfb("editor-exports-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    EXPECT_EQ(output.find("no file "), std::string::npos) << output;
    EXPECT_NE(output.find("Qv: input: key 0x6a scan 0x37 down\n"), std::string::npos) << output;

    // An uncompressed true-colour TGA with alpha, one pixel per vertex of the sample's 129 x 129 map.
    const std::vector<uint8_t> image = ReadExportedFile("levels/Sample_vc.tga");
    ASSERT_GE(image.size(), 18u) << output;
    EXPECT_EQ(image[2], 2u);
    EXPECT_EQ(ExportedU16(image, 12), 129u);
    EXPECT_EQ(ExportedU16(image, 14), 129u);
    EXPECT_EQ(image[16], 32u);
    EXPECT_GE(image.size(), 18u + image[0] + 129u * 129u * 4u);

    EXPECT_GT(std::filesystem::last_write_time(Folder() / "inf" / "hiteffecttable.dat"), effects) << output;
    EXPECT_GT(std::filesystem::last_write_time(Folder() / "inf" / "NationalityTable.inf"), nations) << output;
    EXPECT_EQ(std::filesystem::last_write_time(Folder() / "inf" / "damagetable.dat"), damage)
        << "the damage table was not edited";
    EXPECT_GT(std::filesystem::last_write_time(Folder() / "levels" / "Sample.res"), resources) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
    // The editor's end writes the interface parameters every time; unchanged, the sample's bytes stay.
    EXPECT_GT(std::filesystem::last_write_time(Folder() / "inf" / "Game.inf"), interface) << output;
    EXPECT_EQ(ReadExportedFile("inf/Game.inf"), interfaceBytes);
}

// On the editable terrain (the world told not to use its optimised one) "Save o&ptimized" writes the cache
// the level's start looks for: "levels/Sample.opt" of the current version over the 129 x 129 height map,
// with its first texture beside it.
TEST_F(QvEditorExportsProcess, InARealWindowAPersonSavesTheTerrainCacheTheLevelLoadsNext)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    {
        std::ofstream local(Folder() / "Local Settings.ini", std::ios::binary | std::ios::trunc);
        local << "[: cNumberSetting]\r\n{\r\n\tStringID = \"UseOptimized\"\r\n\tEditorHierarchyPath = \"World\"\r\n"
                 "\tValue = 0\r\n}\r\n";
        ASSERT_TRUE(local.good());
    }
    const std::string output = RunUnderXvfb("editor-exports-under-xvfb.sh", {"optimized"});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    EXPECT_NE(output.find("Qv: editor: terrain cache: levels/Sample.opt\n"), std::string::npos) << output;
    const std::vector<uint8_t> cache = ReadExportedFile("levels/Sample.opt");
    ASSERT_GE(cache.size(), 13u) << output;
    EXPECT_EQ(cache[0], 6u) << "the current version";
    EXPECT_EQ(ExportedU16(cache, 5), 129u);
    EXPECT_EQ(ExportedU16(cache, 7), 129u);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "levels" / "Sample_texture0.dds"));
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
