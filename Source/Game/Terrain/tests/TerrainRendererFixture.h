// A level for the terrain renderer and cache tests: the maps of a points x points level in a scripted
// world with a scene, tile images in "gfx/terrain/" with their tile data, and the renderer built from
// them. The renderer goes before the maps, the maps before the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/TgaImage.h"
#include "Source/Game/Terrain/tests/EnvironmentTestWorld.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace TerrainTest
{
class TerrainLevelTest : public EngineFolderTest
{
protected:
    void SetUp() override
    {
        EngineFolderTest::SetUp();
        m_World.HasScene = true;
        MakeFolders("gfx/terrain");
        WriteFileText(Path("gfx/terrain/tiledata.inf"),
                      "[a]\r\n{\r\n\tType = 3\r\n}\r\n[b]\r\n{\r\n\tType = 5\r\n}\r\n[c]\r\n{\r\n\tGroup = 2\r\n}\r\n");
        for (const char* name : {"a", "b", "c", "d", "sand1"})
        {
            cPixelBuffer image;
            ASSERT_TRUE(image.Allocate(32, 32));
            image.Fill(0xFF000000u | uint32_t(name[0]) * 0x010101u);
            WriteFileBytes(Path(std::string("gfx/terrain/") + name + ".tga"), EncodeTgaImage(image, 24));
        }
    }
    void TearDown() override
    {
        m_Renderer.reset();
        m_World.Maps.reset();
        m_Table = nullptr;
        EngineFolderTest::TearDown();
    }

    // The maps of a level of points x points height-map points, all at block size 1.
    void MakeLevel(int32_t points, std::vector<std::string> tiles = {"a.tga"})
    {
        m_Renderer.reset();
        const std::vector<std::string> values = {"[Values]", "{", "[Open]", "{", "Value = 0", "Color = 10, 20, 30, 255",
                                                 "}",        "[Clear]", "{", "Value = 1", "Color = 1, 2, 3, 0", "}", "}"};
        std::vector<std::string> linear = {"Linear = 1"};
        linear.insert(linear.end(), values.begin(), values.end());
        m_World.Maps = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1", {"Scale = 0.25"}}, MapSpec{"TileMap", "ByteMap"},
                                  MapSpec{"TileMapBlend", "ByteMap"}, MapSpec{"FOWMap", "ByteMap"},
                                  MapSpec{"StaticFOWMap", "ByteMap"}, MapSpec{"Linear", "ByteMap", "1, 1", linear},
                                  MapSpec{"Passability", "ByteMap", "1, 1", values}},
                                 float(points), float(points));
        m_Table = m_World.Maps.get();
        m_Tiles = std::move(tiles);
    }
    // A renderer with the level's tile list, built.
    cMapVisualization& Build()
    {
        m_Renderer = std::make_unique<cMapVisualization>();
        auto* tileServer = new cTileServer();
        for (const std::string& file : m_Tiles)
            tileServer->InsertTile(new cTileHolder(file.c_str()), -1);
        m_Renderer->SetTileServer(tileServer);
        m_Renderer->Build();
        return *m_Renderer;
    }

    ScriptedWorld m_World;
    cTerrainMapTable* m_Table = nullptr;
    std::vector<std::string> m_Tiles;
    std::unique_ptr<cMapVisualization> m_Renderer;
};
} // namespace TerrainTest
