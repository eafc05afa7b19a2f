// A terrain stroke saved from a real window under a private X server, as a person does it: the designers'
// key enters the editor, T chooses the terrain tool, a held press by the truck raises the ground, Ctrl+S
// writes the level. The saved ".maps" differs from the sample's only in raised HeightMap cells around the
// stroke; a new run loads the saved level and plays it with the truck on the raised ground, and one more
// writes it again with the raise kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kTerrainSaveDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                                   "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";
constexpr const char* kTerrainSaveStartInEditor =
    "[: cNumberSetting]\n{\n\tStringID = \"StartAppMode\"\n\tEditorHierarchyPath = \"Stub/System\"\n\tValue = 1\n}\n";
// The airbrush's default circle is 10 cells across; a second of it, with the pointer's rest, stays well
// inside this box of a 129-cell map.
constexpr int32_t kTerrainSaveStrokeSpan = 24;

struct tSavedMapBlock
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t cellBytes = 0;
    std::string cells;
};

// Bytes per cell of each map the description names ("type = ByteMap" and so on under "[Name]").
std::map<std::string, int32_t> ReadTerrainSaveCellSizes(const std::string& description)
{
    std::map<std::string, int32_t> sizes;
    std::string section;
    size_t at = 0;
    while (at < description.size())
    {
        size_t end = description.find('\n', at);
        if (end == std::string::npos)
            end = description.size();
        std::string line = description.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (line.rfind("\ttype = ", 0) == 0)
        {
            const std::string type = line.substr(8);
            sizes[section] = type == "ByteMap" ? 1 : type == "WordMap" ? 2 : type == "ColorMap" ? 4 : 0;
        }
    }
    return sizes;
}

// The blocks of a ".maps" file by name, read as the format describes them; false on any fault.
bool ReadTerrainSaveBlocks(const std::string& file, const std::map<std::string, int32_t>& cellSizes,
                           std::map<std::string, tSavedMapBlock>& blocks)
{
    if (file.compare(0, 11, "TerrainMaps") != 0)
        return false;
    size_t at = 11;
    // The alliance table's 256 bytes end the file.
    while (file.size() - at > 256)
    {
        const size_t zero = file.find('\0', at);
        if (zero == std::string::npos)
            return false;
        const std::string name = file.substr(at, zero - at);
        const auto size = cellSizes.find(name);
        if (size == cellSizes.end() || size->second == 0 || zero + 9 > file.size())
            return false;
        float width = 0.0f;
        float height = 0.0f;
        std::memcpy(&width, file.data() + zero + 1, 4);
        std::memcpy(&height, file.data() + zero + 5, 4);
        tSavedMapBlock block;
        block.width = int32_t(width);
        block.height = int32_t(height);
        block.cellBytes = size->second;
        const size_t bytes = size_t(block.width) * size_t(block.height) * size_t(block.cellBytes);
        if (zero + 9 + bytes > file.size())
            return false;
        block.cells = file.substr(zero + 9, bytes);
        blocks[name] = std::move(block);
        at = zero + 9 + bytes;
    }
    return file.size() - at == 256;
}

uint16_t TerrainSaveHeightAt(const tSavedMapBlock& block, size_t cell)
{
    return uint16_t(uint8_t(block.cells[cell * 2]) | uint16_t(uint8_t(block.cells[cell * 2 + 1])) << 8);
}

class QvEditorTerrainSaveProcess : public SampleDataRun
{
protected:
    std::string Read(const char* name) { return WorkFolderTest::ReadBytes((Folder() / name).string()); }

    std::map<std::string, tSavedMapBlock> Blocks(const std::string& file)
    {
        std::map<std::string, tSavedMapBlock> blocks;
        EXPECT_TRUE(ReadTerrainSaveBlocks(file, ReadTerrainSaveCellSizes(Read("inf/TerrainMaps.inf")), blocks));
        return blocks;
    }
};
} // namespace

TEST_F(QvEditorTerrainSaveProcess, CtrlSInARealWindowWritesTheRaisedGroundAndANewRunKeepsIt)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kTerrainSaveDesignerSwitch);
    const std::string sample = Read("levels/Sample.maps");
    const std::map<std::string, tSavedMapBlock> before = Blocks(sample);
    ASSERT_EQ(before.count("HeightMap"), 1u);

    const std::string output = RunUnderXvfb("editor-terrain-save-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    ASSERT_NE(output.find("Qv: editor: terrain stroke ended: ground "), std::string::npos) << output;
    // The keys were sent once, both at once: that one Ctrl+S saved.
    const size_t save = output.find("Qv: input: key 0x53 scan 0x1f down\n");
    ASSERT_NE(save, std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: input: key 0x53 scan 0x1f down\n", save + 1), std::string::npos) << output;
    ASSERT_NE(output.find("Qv: editor: level saved: levels/Sample.level\n", save), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;

    const std::string saved = Read("levels/Sample.maps");
    const std::map<std::string, tSavedMapBlock> after = Blocks(saved);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, block] : before)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(after.count(name), 1u);
        EXPECT_EQ(after.at(name).width, block.width);
        EXPECT_EQ(after.at(name).height, block.height);
        // The level ran before the editor came: its fog is as the units uncovered it.
        if (name != "HeightMap" && name != "StaticFOWMap")
        {
            EXPECT_TRUE(after.at(name).cells == block.cells);
        }
    }
    // Only cells of the stroke changed, each raised, inside one brush-sized box.
    const tSavedMapBlock& heights = before.at("HeightMap");
    const tSavedMapBlock& raised = after.at("HeightMap");
    int32_t changed = 0;
    int32_t least[2] = {heights.width, heights.height};
    int32_t greatest[2] = {-1, -1};
    for (int32_t y = 0; y < heights.height; ++y)
        for (int32_t x = 0; x < heights.width; ++x)
        {
            const size_t cell = size_t(y) * size_t(heights.width) + size_t(x);
            const uint16_t was = TerrainSaveHeightAt(heights, cell);
            const uint16_t is = TerrainSaveHeightAt(raised, cell);
            if (was == is)
                continue;
            EXPECT_GT(is, was) << x << "," << y;
            ++changed;
            least[0] = std::min(least[0], x);
            least[1] = std::min(least[1], y);
            greatest[0] = std::max(greatest[0], x);
            greatest[1] = std::max(greatest[1], y);
        }
    ASSERT_GT(changed, 0) << output;
    EXPECT_LE(greatest[0] - least[0], kTerrainSaveStrokeSpan);
    EXPECT_LE(greatest[1] - least[1], kTerrainSaveStrokeSpan);
    // The alliance table after the maps is written as it was read.
    EXPECT_EQ(saved.substr(saved.size() - 256), sample.substr(sample.size() - 256));

    // A new run plays the saved level; at its start the truck by the stroke stands on raised ground.
    std::string played;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "100", "-gfx", "null", "-sound", "off"}, played), 0)
        << played;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "1", "-gfx", "null", "-sound", "off", "-report-entity",
                   "truck1"},
                  played),
              0)
        << played;
    const size_t truck = played.find("Qv: entity truck1 at ");
    ASSERT_NE(truck, std::string::npos) << played;
    float truckX = -1.0f;
    float truckY = -1.0f;
    ASSERT_EQ(std::sscanf(played.c_str() + truck, "Qv: entity truck1 at %f %f", &truckX, &truckY), 2) << played;
    ASSERT_TRUE(truckX >= 0.0f && truckY >= 0.0f && truckX < float(heights.width) && truckY < float(heights.height));
    const size_t truckCell = size_t(truckY) * size_t(heights.width) + size_t(truckX);
    EXPECT_GT(TerrainSaveHeightAt(raised, truckCell), TerrainSaveHeightAt(heights, truckCell))
        << truckX << "," << truckY << " raised from " << least[0] << "," << least[1] << " to " << greatest[0] << ","
        << greatest[1];

    // And one more opens it in the editor and saves it again: the raised ground came through the load.
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kTerrainSaveStartInEditor);
    fs::create_directories(Folder() / "config" / "Zelmor");
    std::ofstream(Folder() / "config" / "Zelmor" / "Qv.profile", std::ios::binary | std::ios::trunc)
        << "[Editor]\nLevelFileName=\"levels/Sample.level\"\n";
    fs::copy_file(std::string(QV_SOURCE_TESTS) + "/editor-save.txt", Folder() / "editor-save.txt",
                  fs::copy_options::overwrite_existing);
    std::string again;
    ASSERT_EQ(Run({"-frames", "40", "-gfx", "null", "-sound", "off", "-input-replay", "editor-save.txt",
                   "-report-input"},
                  again),
              0)
        << again;
    ASSERT_NE(again.find("Qv: editor: level saved: levels/Sample.level\n"), std::string::npos) << again;
    const std::map<std::string, tSavedMapBlock> resaved = Blocks(Read("levels/Sample.maps"));
    ASSERT_EQ(resaved.count("HeightMap"), 1u);
    EXPECT_TRUE(resaved.at("HeightMap").cells == raised.cells);
}
