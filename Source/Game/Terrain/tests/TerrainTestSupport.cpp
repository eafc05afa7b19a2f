/*
 * Turns map specs into description text and then into a map table, reads and writes whole files as
 * raw bytes, and sets up the nested fixtures. The temporary folder becomes the working directory
 * before the engine starts, and teardown runs in the reverse order.
 */
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/FileSystem.h"

namespace TerrainTest
{
std::string DescribeMaps(const std::vector<MapSpec>& maps)
{
    std::string text;
    for (const MapSpec& map : maps)
    {
        text += "[" + map.name + "]\r\n{\r\n";
        // An empty type or block size leaves its line out altogether, so a test can describe a map
        // without that key.
        if (!map.type.empty())
            text += "\ttype = " + map.type + "\r\n";
        if (!map.blockSize.empty())
            text += "\tBlockSize = " + map.blockSize + "\r\n";
        // Lines are copied as they stand behind one tab. Nested sections are passed as separate
        // lines, and the caller has to balance the braces.
        for (const std::string& line : map.lines)
            text += "\t" + line + "\r\n";
        text += "}\r\n";
    }
    return text;
}

std::unique_ptr<cInfFile> ParseDescription(const std::string& text)
{
    return std::make_unique<cInfFile>(cString("TerrainMaps.inf"), cString(text.c_str(), int32_t(text.size())));
}

std::unique_ptr<cTerrainMapTable> MakeTable(const std::vector<MapSpec>& maps, float sizeX, float sizeY)
{
    // The description is freed on return, so the table must take what it needs from it during
    // construction.
    std::unique_ptr<cInfFile> description = ParseDescription(DescribeMaps(maps));
    return std::make_unique<cTerrainMapTable>(*description, sizeX, sizeY);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Replaces an existing file. The folder must already exist, since the stream creates none.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteFileText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void InFolderTest::SetUp()
{
    m_Folder = std::make_unique<Platform::TemporaryDirectory>();
    ASSERT_FALSE(m_Folder->GetPath().empty());
    // Remembered before the switch, so that TearDown() can go back.
    m_PreviousFolder = Platform::GetCurrentDirectory();
    ASSERT_TRUE(Platform::SetCurrentDirectory(m_Folder->GetPath()));
}

void InFolderTest::TearDown()
{
    // Leave the folder before deleting it: Windows refuses to remove a process's current
    // directory.
    Platform::SetCurrentDirectory(m_PreviousFolder);
    m_Folder.reset();
}

void InFolderTest::MakeFolders(const std::string& relative) const
{
    std::filesystem::create_directories(Path(relative));
}

void EngineFolderTest::SetUp()
{
    InFolderTest::SetUp();
    // The drivers are registered before the engine starts.
    RegisterSceneDrivers();
    StartEngine("");
    ASSERT_NE(g_Engine, nullptr);
}

void EngineFolderTest::TearDown()
{
    // The engine stops while the temporary folder is still there and current.
    StopEngine();
    InFolderTest::TearDown();
}
} // namespace TerrainTest
