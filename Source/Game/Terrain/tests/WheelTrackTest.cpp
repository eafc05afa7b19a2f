/*
 * Follows wheel marks from AddMark() through the pending list into the pool and the sector meshes.
 * AddMark() only queues a mark with its sector; Update() moves the queue into a ring of limited
 * size, evicts the oldest marks, and writes corners and colours. Fog changes work the same way: a
 * changed sector is queued and recoloured by the next Update(). Limits and sector size are set
 * before Init(), which lays out the grid and clears what was there. Pool, sectors and meshes refer
 * to each other by index, so the tests find a mark's colours through its sector, mesh and quad
 * index.
 */
#include <gtest/gtest.h>

#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/WheelTrackManager.h"
#include "Source/Game/Terrain/tests/EnvironmentTestWorld.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace
{
using namespace TerrainTest;

// The level is 257 x 257 with one registered texture for all marks. Fog maps exist only in tests
// that call WithFogMaps(); without them marks get full brightness.
class WheelTracks : public EngineFolderTest
{
protected:
    void SetUp() override
    {
        EngineFolderTest::SetUp();
        m_World.WorldSize = tVec2(257.0f, 257.0f);
        m_Texture = new cTTexture();
        m_Texture->Register();
        m_Texture->SetName("track");
    }
    void TearDown() override
    {
        // Texture and maps are given up while the engine still runs, ahead of the base class's
        // TearDown().
        m_Texture = nullptr;
        m_World.Maps.reset();
        EngineFolderTest::TearDown();
    }
    void WithFogMaps()
    {
        m_World.Maps = MakeTable({MapSpec{"FOWMap", "ByteMap"}, MapSpec{"StaticFOWMap", "ByteMap"}}, 257.0f, 257.0f);
    }
    void Add(cWheelTrackManager& tracks, int32_t n, float x = 10.0f, float y = 10.0f)
    {
        for (int32_t i = 0; i < n; ++i)
            tracks.AddMark(tVec3(x, y, 0.0f), tVec3(1.0f, 0.0f, 0.0f), m_Texture);
    }

    ScriptedWorld m_World;
    tRefPtr<cTTexture> m_Texture;
};

TEST_F(WheelTracks, ALevelOf257Has16SectorsARow)
{
    cWheelTrackManager tracks;
    tracks.Init();
    // Sectors are 16 units wide, and 16 of them cover 256 units. The one unit left over gets no
    // sector.
    EXPECT_EQ(tracks.GetSectorsX(), 16);
    EXPECT_EQ(tracks.GetSectorsY(), 16);
    EXPECT_EQ(tracks.GetSectors().GetCount(), 256);
}

TEST_F(WheelTracks, MarksOutsideTheGridAreDropped)
{
    cWheelTrackManager tracks;
    tracks.Init();
    // -20 / 16 is -1.25 and truncates to column -1, which is refused. For x = 260 the column is
    // 16; in a flat index that would be sector 16, the first of the second row.
    Add(tracks, 1, -20.0f, 5.0f);
    Add(tracks, 1, 5.0f, 300.0f);
    Add(tracks, 1, 260.0f, 5.0f); // would land in the next row
    EXPECT_TRUE(tracks.GetPending().IsEmpty());
    Add(tracks, 1, 255.0f, 255.0f);
    // Positions truncate toward zero: just below 0 is still the first sector.
    Add(tracks, 1, -1.0f, 5.0f);
    ASSERT_EQ(tracks.GetPending().GetCount(), 2);
    // 255 / 16 truncates to 15, so the index is 15 x 16 + 15 = 255, the last sector. For -1 the
    // quotient is -0.06, which becomes 0.
    EXPECT_EQ(tracks.GetPending()[0].SectorIndex, 255);
    EXPECT_EQ(tracks.GetPending()[1].SectorIndex, 0);
}

TEST_F(WheelTracks, TheOldestMarksFadeOut)
{
    cWheelTrackManager tracks;
    tracks.Init();
    Add(tracks, 500);
    tracks.Update();
    ASSERT_EQ(tracks.GetPool().GetCount(), 500);
    // The ring holds 500 marks by default. After exactly 500 the write position is back at 0,
    // where the oldest mark lies.
    EXPECT_EQ(tracks.GetRingPosition(), 0);
    Add(tracks, 1);
    tracks.Update();
    EXPECT_EQ(tracks.GetRingPosition(), 1);
    // The new mark took slot 0, so slot 1 is now the oldest. The oldest tenth, 50 marks, fades in
    // steps: slot 1 has 0, slot 2 has 1/50, slot 50 has 49/50 and slot 51 is full.
    for (int32_t j = 0; j < 50; ++j)
        EXPECT_FLOAT_EQ(tracks.GetPool()[1 + j].Fade, float(j) / 50.0f) << j;
    EXPECT_EQ(tracks.GetPool()[51].Fade, 1.0f);
    // The oldest is invisible: alpha 0 in its square.
    const cWheelTrackManager::tMark& oldest = tracks.GetPool()[1];
    const cWheelTrackManager::tMeshEntry& mesh = tracks.GetSectors()[oldest.SectorIndex].Meshes[oldest.MeshIndex];
    // A mark owns four consecutive colours in its mesh, so its first is at 4 times its quad index.
    EXPECT_EQ(mesh.Colours[4 * oldest.QuadIndex], 0x00FFFFFFu);
    EXPECT_EQ(mesh.Marks.GetCount(), 500);
}

TEST_F(WheelTracks, AFloodOfMarksKeepsTheLimit)
{
    cWheelTrackManager tracks;
    tracks.Init();
    Add(tracks, 600);
    // The queue is held at one more than the limit, so a flood between two updates cannot make it
    // grow without end.
    EXPECT_EQ(tracks.GetPending().GetCount(), 501);
    tracks.Update();
    EXPECT_EQ(tracks.GetPool().GetCount(), 500);
    EXPECT_TRUE(tracks.GetPending().IsEmpty());
    Add(tracks, 600, 100.0f, 100.0f);
    tracks.Update();
    // Every old mark was evicted for the new ones in the other sector.
    const int32_t oldSector = tracks.GetPool()[0].SectorIndex;
    EXPECT_EQ(tracks.GetSectors()[(10 / 16) * 16 + 10 / 16].Meshes[0].Marks.GetCount(), 0);
    EXPECT_EQ(tracks.GetSectors()[oldSector].Meshes[0].Marks.GetCount(), 500);
    EXPECT_EQ(tracks.GetActiveSectors().GetCount(), 1);
}

TEST_F(WheelTracks, MarksTakeTheFogUnderThem)
{
    WithFogMaps();
    // The filled area reaches well past the mark at (10, 10), so any blending between map points
    // gives 120 as well.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
        {
            m_World.FindMap("StaticFOWMap")->SetValue(x, y, 0);
            m_World.FindMap("FOWMap")->SetValue(x, y, 120);
        }
    cWheelTrackManager tracks;
    tracks.Init();
    Add(tracks, 1);
    tracks.Update();
    const cWheelTrackManager::tMark& mark = tracks.GetPool()[0];
    // 120 / 255 = 0.47.
    EXPECT_NEAR(mark.FogBrightness, 0.47f, 0.005f);
    // Reads the colour afresh at each call. The mark is a reference into the pool, which holds as
    // long as no marks are added.
    const auto alpha = [&]() {
        return tracks.GetSectors()[mark.SectorIndex].Meshes[mark.MeshIndex].Colours[4 * mark.QuadIndex] >> 24;
    };
    EXPECT_EQ(alpha(), 120u);
    // Alpha is fog times fade: 120 x 0.5 = 60. RefreshSectorFog() writes it into the colours.
    tracks.SetMarkFade(0, 0.5f);
    tracks.RefreshSectorFog(mark.SectorIndex);
    EXPECT_EQ(alpha(), 60u);
}

TEST_F(WheelTracks, OnlyAnnouncedSectorsAreRecoloured)
{
    WithFogMaps();
    cWheelTrackManager tracks;
    tracks.Init();
    Add(tracks, 1);
    tracks.Update();
    tArray<tVec2> changed;
    changed.Add(tVec2(0.0f, 0.0f));
    changed.Add(tVec2(8.0f, 8.0f));   // the same sector again
    changed.Add(tVec2(64.0f, 64.0f)); // a sector without marks
    tracks.OnFOWSectorsChanged(changed);
    // The first two positions both fall in sector 0, which is queued once. Position (64, 64) is
    // sector 4 x 16 + 4 = 68, and an empty sector has nothing to recolour.
    ASSERT_EQ(tracks.GetFogQueue().GetCount(), 1);
    // All four map points around the mark are set, so that blending between them gives the full
    // 255.
    m_World.FindMap("FOWMap")->SetValue(10, 10, 255);
    m_World.FindMap("FOWMap")->SetValue(11, 10, 255);
    m_World.FindMap("FOWMap")->SetValue(10, 11, 255);
    m_World.FindMap("FOWMap")->SetValue(11, 11, 255);
    tracks.Update();
    EXPECT_TRUE(tracks.GetFogQueue().IsEmpty());
    const cWheelTrackManager::tMark& mark = tracks.GetPool()[0];
    EXPECT_EQ(tracks.GetSectors()[mark.SectorIndex].Meshes[0].Colours[0] >> 24, 255u);
}

TEST_F(WheelTracks, TheFogOfWarsChangedSectorsAreRecolouredAtTheNextUpdate)
{
    WithFogMaps();
    cWheelTrackManager tracks;
    tracks.Init();
    tracks.Init(); // still one listener
    Add(tracks, 1, 10.0f, 10.0f);
    Add(tracks, 1, 200.0f, 200.0f);
    tracks.Update();
    // Sector 0 holds the first mark and sector 12 x 16 + 12 = 204 the second, so a change at one
    // must not touch the other.
    const cWheelTrackManager::tMark& near = tracks.GetPool()[0];
    const cWheelTrackManager::tMark& far = tracks.GetPool()[1];
    const auto alpha = [&](const cWheelTrackManager::tMark& mark) {
        return tracks.GetSectors()[mark.SectorIndex].Meshes[mark.MeshIndex].Colours[4 * mark.QuadIndex] >> 24;
    };
    EXPECT_EQ(alpha(near), 0u);

    // A disc over the first mark, announced by the fog of war's flush.
    cFOWSectorMap fog;
    fog.Init(m_World.FindMap("FOWMap"), m_World.FindMap("StaticFOWMap"), 8);
    fog.RevealCircle(-15.0f, -15.0f, 35.0f, 35.0f, 0.9f, 0, 192, 255, true);
    fog.FlushDirtySectors();
    ASSERT_EQ(tracks.GetFogQueue().GetCount(), 1);
    EXPECT_EQ(tracks.GetFogQueue()[0], near.SectorIndex);
    EXPECT_EQ(alpha(near), 0u); // not before the update
    tracks.Update();
    EXPECT_TRUE(tracks.GetFogQueue().IsEmpty());
    EXPECT_EQ(alpha(near), 255u);
    EXPECT_EQ(alpha(far), 0u);
}

TEST_F(WheelTracks, AnEmptiedSectorLeavesTheActiveListButKeepsItsMesh)
{
    cWheelTrackManager tracks;
    // With room for a single mark, each new one evicts the one before.
    tracks.SetMaxMarkNumber(1);
    tracks.Init();
    Add(tracks, 1, 5.0f, 5.0f);
    tracks.Update();
    Add(tracks, 1, 100.0f, 100.0f);
    tracks.Update();
    ASSERT_EQ(tracks.GetActiveSectors().GetCount(), 1);
    EXPECT_EQ(tracks.GetActiveSectors()[0], 6 * 16 + 6);
    EXPECT_FALSE(tracks.GetSectors()[0].HoldsMarks);
    // The mesh stays for later use. The third mark below goes into it, and the count of meshes
    // remains 1.
    ASSERT_EQ(tracks.GetSectors()[0].Meshes.GetCount(), 1);
    Add(tracks, 1, 6.0f, 6.0f);
    tracks.Update();
    EXPECT_EQ(tracks.GetSectors()[0].Meshes.GetCount(), 1);
    EXPECT_EQ(tracks.GetSectors()[0].Meshes[0].Marks.GetCount(), 1);
}

TEST_F(WheelTracks, SquaresLieAlongTheSizeVector)
{
    m_World.GroundHeight = 2.0f;
    cWheelTrackManager tracks;
    tracks.Init();
    tracks.AddMark(tVec3(10.0f, 10.0f, 0.0f), tVec3(2.0f, 0.0f, 0.5f), m_Texture);
    tracks.Update();
    // The size vector is the full length, so d is half of it, and s is d turned by a quarter in
    // the plane. The first corner is p - d - s = (10 - 1, 10 + 1). Heights come from the ground,
    // not from the z passed in: 2.0 plus a lift of 0.05, minus or plus 0.25, gives 1.8 and 2.3.
    const cWheelTrackManager::tMeshEntry& mesh = tracks.GetSectors()[0].Meshes[0];
    // d = (1, 0, 0.25), s = (0, -1).
    const tVec3 corners[4] = {{9.0f, 11.0f, 1.8f}, {11.0f, 11.0f, 2.3f}, {11.0f, 9.0f, 2.3f}, {9.0f, 9.0f, 1.8f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(mesh.Corners[i].x, corners[i].x) << i;
        EXPECT_FLOAT_EQ(mesh.Corners[i].y, corners[i].y) << i;
        EXPECT_FLOAT_EQ(mesh.Corners[i].z, corners[i].z) << i;
    }
    EXPECT_EQ(mesh.Colours[0], 0xFFFFFFFFu); // no fog maps
    // The room made for the first mark. The mesh grows when needed, as 500 marks share one mesh in
    // the tests above.
    EXPECT_EQ(mesh.Capacity, 64);
    const tTriangleIndices* triangles = mesh.Model->m_Triangles->GetElements();
    EXPECT_EQ(triangles[0].vertex[0], 2);
    EXPECT_EQ(triangles[1].vertex[1], 3);
}

TEST_F(WheelTracks, ZeroSettingsNeverDivide)
{
    // A limit of 0 or less means no marks at all, so nothing may be placed in a ring without
    // slots.
    for (int32_t limit : {0, -3})
    {
        cWheelTrackManager tracks;
        tracks.SetMaxMarkNumber(limit);
        tracks.Init();
        Add(tracks, 5);
        tracks.Update();
        EXPECT_TRUE(tracks.GetPool().IsEmpty());
    }
    // A size of 1e-30 would ask for far more sectors than an integer can count. The grid stays
    // within 2^24 = 16777216 sectors for any of these sizes.
    for (float size : {0.0f, -16.0f, 1e-30f})
    {
        cWheelTrackManager tracks;
        tracks.SetSectorSize(size);
        tracks.Init();
        Add(tracks, 5);
        tracks.Update();
        EXPECT_LE(tracks.GetSectors().GetCount(), 1 << 24) << size;
    }
    cWheelTrackManager tracks;
    tracks.SetFadeOutPercent(0);
    tracks.Init();
    Add(tracks, 501);
    tracks.Update();
    Add(tracks, 1);
    tracks.Update();
    // At 0 percent no marks fade, so even the oldest, in slot 1, keeps its full value and no
    // division by a count of 0 takes place.
    EXPECT_EQ(tracks.GetPool()[1].Fade, 1.0f);
}

TEST_F(WheelTracks, InitialisingAgainStartsAfresh)
{
    cWheelTrackManager tracks;
    tracks.Init();
    Add(tracks, 300);
    tracks.Update();
    // The new limit is followed by Init(), which also drops the 300 marks of the old ring.
    tracks.SetMaxMarkNumber(100);
    tracks.Init();
    EXPECT_TRUE(tracks.GetPool().IsEmpty());
    EXPECT_TRUE(tracks.GetActiveSectors().IsEmpty());
    for (const cWheelTrackManager::tSector& sector : tracks.GetSectors())
        EXPECT_TRUE(sector.Meshes.IsEmpty());
    Add(tracks, 150);
    tracks.Update();
    Add(tracks, 10);
    tracks.Update();
    // From 150 marks 100 are kept, and the 10 after them replace the 10 oldest. Pool and mesh must
    // agree on 100, or evicted marks would be left in the mesh.
    EXPECT_EQ(tracks.GetPool().GetCount(), 100);
    EXPECT_EQ(tracks.GetSectors()[0].Meshes[0].Marks.GetCount(), 100);
}
} // namespace
