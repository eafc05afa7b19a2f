// What the terrain tests share: map descriptions written as text, a temporary working folder that the
// relative data paths ("inf/", "gfx/terrain/") resolve in, file helpers and a running engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/String.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace TerrainTest
{
// One section of a description: name, type and further lines ("Scale = 0.5").
struct MapSpec
{
    std::string name;
    std::string type;
    std::string blockSize = "1, 1";
    std::vector<std::string> lines = {};
};

// The text of "inf/TerrainMaps.inf" with CR LF line ends.
std::string DescribeMaps(const std::vector<MapSpec>& maps);
std::unique_ptr<cInfFile> ParseDescription(const std::string& text);
std::unique_ptr<cTerrainMapTable> MakeTable(const std::vector<MapSpec>& maps, float sizeX, float sizeY);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFileText(const std::string& path, const std::string& text);

// Runs each test in a fresh temporary folder as the working directory; the old one comes back after.
class InFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Path(const std::string& relative) const { return m_Folder->GetPath() + "/" + relative; }
    // Makes the folders of a relative path.
    void MakeFolders(const std::string& relative) const;

    std::unique_ptr<Platform::TemporaryDirectory> m_Folder;
    std::string m_PreviousFolder;
};

// InFolderTest with the engine started (atlas pages and patch models are engine objects).
class EngineFolderTest : public InFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};
} // namespace TerrainTest
