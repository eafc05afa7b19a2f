/*
 * Checks the road builder stage by stage, from spline curves to one model per map sector. A path
 * piece supplies curves for position, width and alpha; the generator steps along them and lays
 * quads, each quad is rasterised into cells of one unit, and the mesh joins the cells through
 * vertices shared by grid key. That mesh is then split into sectors of 16 by 16 cells whose models
 * take their height from a sampler and their alpha from the fog of war. Some tests call a single
 * stage directly, others run Generate and inspect what it leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include "Source/Game/Entities/RoadGenerator.h"

namespace
{
cRoadQuad AxisQuad(uint32_t startAlpha = 255, uint32_t endAlpha = 255)
{
    // From (10, 20) to (12, 20), width 8: corner 0 on the -y side, corner 3 the same side at the end.
    cRoadQuad q;
    q.Corners[0].Position = {10.0f, 16.0f, 0.0f};
    q.Corners[1].Position = {10.0f, 24.0f, 0.0f};
    q.Corners[2].Position = {12.0f, 24.0f, 0.0f};
    q.Corners[3].Position = {12.0f, 16.0f, 0.0f};
    // U is 1 along the -y side and V is 1 at the far end; the coordinates not set here keep their
    // default of 0.
    q.Corners[0].U = 1.0f;
    q.Corners[3].U = 1.0f;
    q.Corners[2].V = 1.0f;
    q.Corners[3].V = 1.0f;
    // Alpha sits in the top byte above a white colour. Both corners of one end share it, so it
    // varies along the road and not across it.
    q.Corners[0].Color = q.Corners[1].Color = startAlpha << 24 | 0xFFFFFFu;
    q.Corners[2].Color = q.Corners[3].Color = endAlpha << 24 | 0xFFFFFFu;
    return q;
}

// Adds a straight piece whose curve parameter equals the distance travelled, because the last
// key's time is the length. Width and alpha have the same value at both ends and are therefore
// constant.
void AddPiece(cGeneratorPath& path, tVec2 from, tVec2 to, float width = 8.0f, float alpha = 255.0f)
{
    path.AddPiece();
    const float length = (to - from).Length();
    cSplineKeyVec2 a;
    a.Value = from;
    cSplineKeyVec2 b;
    b.Time = length;
    b.Value = to;
    path.PositionCurves.back()->AddKey(a);
    path.PositionCurves.back()->AddKey(b);
    for (float t : {0.0f, length}) {
        cSplineKeyFloat w;
        w.Time = t;
        w.Value = width;
        path.WidthCurves.back()->AddKey(w);
        cSplineKeyFloat al = w;
        al.Value = alpha;
        al.Tension = 1.0f;
        path.AlphaCurves.back()->AddKey(al);
    }
    path.SetEnd(length);
}

// Gives 0 when no mesh generator exists, so a caller need not check for one first.
size_t SectorModelCount(const cGeneratorRoad& road) { return road.MeshGenerator ? road.MeshGenerator->Sectors.size() : 0; }
} // namespace

TEST(RoadQuad, RasterisesTheCellsItOverlapsInFillOrder)
{
    cRoadQuad q = AxisQuad();
    q.Rasterise();
    ASSERT_EQ(q.Cells.size(), 40u); // x 9 to 12, y 15 to 24, touching cells included
    // The fill starts in the cell that holds the quad's centre, (11, 20), and tries +x before the
    // other directions.
    EXPECT_EQ(q.Cells[0], (tVec2{11.0f, 20.0f}));
    EXPECT_EQ(q.Cells[1], (tVec2{12.0f, 20.0f}));
    std::set<std::pair<float, float>> unique;
    for (const tVec2& c : q.Cells) {
        EXPECT_GE(c.x, 9.0f);
        EXPECT_LE(c.x, 12.0f);
        EXPECT_GE(c.y, 15.0f);
        EXPECT_LE(c.y, 24.0f);
        unique.emplace(c.x, c.y);
    }
    // Together with the size of 40 and the bounds, this proves that the 4 by 10 block is complete
    // and that no cell was listed twice.
    EXPECT_EQ(unique.size(), 40u);
}

TEST(RoadQuad, OutlineIsInsideAndOutsidePointsExtrapolate)
{
    const cRoadQuad q = AxisQuad();
    EXPECT_TRUE(q.Contains({10.0f, 20.0f}));
    // This is corner 3 itself; points on the outline count as inside.
    EXPECT_TRUE(q.Contains({12.0f, 16.0f}));
    EXPECT_FALSE(q.Contains({12.5f, 20.0f}));
    // u = (24 - y) / 8 across, v = (x - 10) / 2 along, continued past the outline.
    const tVec2 inside = q.TexCoordsAt({11.0f, 18.0f});
    // (24 - 18) / 8 = 0.75 across and (11 - 10) / 2 = 0.5 along.
    EXPECT_NEAR(inside.x, 0.75f, 1e-3f);
    EXPECT_NEAR(inside.y, 0.5f, 1e-3f);
    // One unit outside on both axes gives (24 - 25) / 8 = -0.125 and (9 - 10) / 2 = -0.5. Cells
    // that merely touch the quad have such corners, so texture coordinates must continue instead
    // of stopping at the edge.
    const tVec2 outside = q.TexCoordsAt({9.0f, 25.0f});
    EXPECT_NEAR(outside.x, -0.125f, 1e-3f);
    EXPECT_NEAR(outside.y, -0.5f, 1e-3f);
}

TEST(RoadQuad, AlphaIsClampedBeyondTheQuad)
{
    const cRoadQuad q = AxisQuad(0, 255);
    // Unclamped, x = 13 would give 1.5 * 255 = 382, which does not fit in the alpha byte, and x =
    // 9 would give a negative value.
    EXPECT_EQ(q.ColorAt({13.0f, 20.0f}) >> 24, 255u);
    EXPECT_EQ(q.ColorAt({9.0f, 20.0f}) >> 24, 0u);
    // The exact middle is 127.5, so the tolerance accepts either rounding.
    EXPECT_NEAR(static_cast<float>(q.ColorAt({11.0f, 20.0f}) >> 24), 127.0f, 1.0f);
    EXPECT_EQ(q.ColorAt({11.0f, 20.0f}) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(RoadMesh, GridKeysAreUniqueAcrossTheOldCollisions)
{
    EXPECT_NE(GridKey(0.0f, 1999.0f), GridKey(1.0f, 0.0f));
    // A key formed as x * 2000 + y would give 2000 for both points and merge two distant vertices.
    EXPECT_NE(GridKey(0.0f, 2000.0f), GridKey(1.0f, 0.0f));
    EXPECT_NE(GridKey(-1.0f, 0.0f), GridKey(0.0f, -1.0f));
    // Coordinates are rounded down, so -0.5 belongs to cell -1. Cutting towards zero would join
    // the cells on either side of the axis.
    EXPECT_NE(GridKey(-0.5f, 0.0f), GridKey(0.0f, 0.0f));
    EXPECT_EQ(GridKey(3.7f, 4.2f), GridKey(3.0f, 4.0f));
}

TEST(RoadMesh, OverlappingQuadsShareCellsAndTheSecondQuadWins)
{
    cRoadQuad a = AxisQuad();
    cRoadQuad b = AxisQuad();
    // Moves the second quad one cell along x and gives it its own V and alpha, so a shared vertex
    // reveals which quad wrote it last.
    for (auto& c : b.Corners) {
        c.Position.x += 1.0f;
        c.V += 5.0f;
        c.Color = 100u << 24 | 0xFFFFFFu;
    }
    a.Rasterise();
    b.Rasterise();
    cRoadMesh mesh;
    for (const cRoadQuad* q : {&a, &b})
        for (const tVec2& cell : q->Cells)
            mesh.AddCell(*q, cell);
    EXPECT_EQ(mesh.GridQuads.size(), 50u); // x 9 to 13, y 15 to 24
    EXPECT_EQ(mesh.Vertices.size(), 66u);  // 6 x 11 grid points, each once
    const uint32_t shared = mesh.VertexIndex.at(GridKey(11.0f, 20.0f));
    EXPECT_EQ(mesh.Vertices[shared].Color >> 24, 100u);
    // x = 11 is the start of the second quad, so V is 0 + 5. The first quad would have given 0.5
    // there.
    EXPECT_NEAR(mesh.Vertices[shared].V, 5.0f, 1e-4f);
}

TEST(RoadGenerator, StepsTwoUnitsAndLeavesTheRemainder)
{
    // A quad is laid while its far end stays short of the path's end: for 10 the ends are 2, 4, 6
    // and 8, while 10.5 also fits the one at 10. A length of exactly 2 therefore gives none.
    const struct
    {
        float Length;
        size_t Quads;
    } cases[] = {{10.0f, 4}, {10.5f, 5}, {2.0f, 0}, {1.0f, 0}, {2.5f, 1}};
    for (const auto& c : cases) {
        cGeneratorPath path;
        AddPiece(path, {10.0f, 10.0f}, {10.0f + c.Length, 10.0f});
        cGeneratorRoad road;
        road.Generate(path);
        EXPECT_EQ(road.QuadsLaid, c.Quads) << c.Length;
        // The mesh object exists even when no quad was laid; it is then empty, not null.
        EXPECT_EQ(road.RoadMesh != nullptr, true);
        EXPECT_EQ(road.RoadMesh->GridQuads.empty(), c.Quads == 0) << c.Length;
    }
}

TEST(RoadGenerator, TextureRunsAlongTheRoadAndCornersFollowTheSide)
{
    cGeneratorPath path;
    AddPiece(path, {10.0f, 20.0f}, {20.0f, 20.0f});
    cGeneratorRoad road;
    road.TextureLoop = 4.0f;
    road.MeshGenerator = std::make_unique<cRoadMeshGenerator>();
    cSplineCurveVec2& pos = *path.PositionCurves[0];
    // Emits one quad directly, starting 2 units along the path. V is distance divided by
    // TextureLoop: 2 / 4 = 0.5 at the start and 4 / 4 = 1 at the end.
    road.EmitQuad(pos, *path.AlphaCurves[0], *path.WidthCurves[0], 2.0f, 2.0f);
    const cRoadQuad& q = *road.Quads.back();
    // Heading +x: the side vector is -y, corner 0 on that side with u = 1.
    EXPECT_NEAR(q.Corners[0].Position.x, 12.0f, 1e-4f);
    // The width of 8 is split evenly about the centre line: 20 - 4 and 20 + 4.
    EXPECT_NEAR(q.Corners[0].Position.y, 16.0f, 1e-3f);
    EXPECT_NEAR(q.Corners[1].Position.y, 24.0f, 1e-3f);
    EXPECT_NEAR(q.Corners[2].Position.x, 14.0f, 1e-4f);
    EXPECT_EQ(q.Corners[0].U, 1.0f);
    EXPECT_EQ(q.Corners[1].U, 0.0f);
    EXPECT_NEAR(q.Corners[0].V, 0.5f, 1e-5f);
    EXPECT_NEAR(q.Corners[2].V, 1.0f, 1e-5f);
}

TEST(RoadGenerator, DegenerateSideVectorStillGivesAQuad)
{
    // Every key at one spot: the curve never moves, yet the quad's side vector stays finite.
    cGeneratorPath path;
    AddPiece(path, {5.0f, 5.0f}, {5.0f, 5.0f});
    // Equal ends give a length of 0 and put both keys at the same time. Moving the second to 10
    // leaves a curve that has duration but no direction.
    path.PositionCurves[0]->Key(1).Time = 10.0f;
    cGeneratorRoad road;
    road.EmitQuad(*path.PositionCurves[0], *path.AlphaCurves[0], *path.WidthCurves[0], 0.0f, 0.0f);
    for (const tRoadCorner& c : road.Quads.back()->Corners) {
        EXPECT_TRUE(std::isfinite(c.Position.x));
        EXPECT_TRUE(std::isfinite(c.Position.y));
    }
}

TEST(RoadGenerator, SectorsSitAboveTheHeightMapAndShareTheirBorder)
{
    cGeneratorPath path;
    // The road runs from x = 4 to 30 with y between 6 and 10, so it crosses the border at x = 16
    // and stays within one row of sectors.
    AddPiece(path, {4.0f, 8.0f}, {30.0f, 8.0f}, 4.0f, 200.0f);
    cGeneratorRoad road;
    road.Texture = "Textures\\road.dirt.tga";
    road.Height = [](float x, float) { return 3.0f + x * 0.0f; };
    road.Generate(path);
    ASSERT_TRUE(road.MeshGenerator);
    ASSERT_EQ(road.MeshGenerator->Sectors.size(), 2u);
    std::vector<const tRoadSectorModel*> models;
    for (const auto& [key, sector] : road.MeshGenerator->Sectors) {
        EXPECT_EQ(sector->SectorY, 0);
        models.push_back(sector->Model.get());
        const tRoadSectorModel& m = *sector->Model;
        // The cut is made at the last dot, so the earlier one inside the name survives.
        EXPECT_EQ(m.TextureName, "Textures\\road.dirt.");
        EXPECT_EQ(m.MaterialName, "ROAD.MAT");
        // 16 cells on a side have 17 grid points, and neighbouring cells in a sector share theirs.
        EXPECT_LE(m.Positions.size(), 17u * 17u);
        EXPECT_EQ(m.Indices.size() % 6, 0u);
        for (const tVec3& p : m.Positions)
            EXPECT_FLOAT_EQ(p.z, 3.02f);
        for (uint32_t c : m.Colors) {
            const uint32_t a = c >> 24;
            // The alpha is repeated in the three colour bytes, so the colour still holds the
            // road's own alpha after fog has changed the top byte.
            EXPECT_EQ(c, a << 24 | a << 16 | a << 8 | a);
        }
    }
    // The grid points on x = 16 are in both models with the same values.
    size_t sharedPoints = 0;
    for (size_t i = 0; i < models[0]->Positions.size(); ++i) {
        // An exact comparison works because grid points are whole numbers, which a float holds
        // without error at this size.
        if (models[0]->Positions[i].x != 16.0f)
            continue;
        for (size_t j = 0; j < models[1]->Positions.size(); ++j) {
            if (models[1]->Positions[j] == models[0]->Positions[i]) {
                ++sharedPoints;
                // Equal texture coordinates and colours on the border keep a seam from showing
                // between the two models.
                EXPECT_EQ(models[1]->TexCoords[j], models[0]->TexCoords[i]);
                EXPECT_EQ(models[1]->Colors[j], models[0]->Colors[i]);
            }
        }
    }
    EXPECT_GT(sharedPoints, 0u);
    // Regeneration replaces the models.
    road.Generate(path);
    EXPECT_EQ(SectorModelCount(road), 2u);
}

TEST(RoadGenerator, NegativeAndFarCoordinatesKeepTheirOwnVertices)
{
    // The first road lies wholly in negative coordinates and the second crosses y = 2000; both
    // pass a sector border, at x = -16 and y = 2000.
    for (const auto& ends : {std::pair{tVec2{-30.0f, -5.0f}, tVec2{-2.0f, -5.0f}}, std::pair{tVec2{1.0f, 1990.0f}, tVec2{1.0f, 2020.0f}}}) {
        cGeneratorPath path;
        AddPiece(path, ends.first, ends.second);
        cGeneratorRoad road;
        road.Generate(path);
        const cRoadMesh& mesh = *road.RoadMesh;
        std::set<std::pair<float, float>> points;
        for (const tRoadMeshVertex& v : mesh.Vertices)
            points.emplace(v.X, v.Y);
        // Duplicate points would collapse in the set, so equal sizes mean that each grid point has
        // one vertex.
        EXPECT_EQ(points.size(), mesh.Vertices.size());
        // Each cell's corners are its own grid points.
        for (const tRoadMeshQuad& q : mesh.GridQuads) {
            const tRoadMeshVertex& v0 = mesh.Vertices[q.Indices[0]];
            const tRoadMeshVertex& v2 = mesh.Vertices[q.Indices[2]];
            // Indices 0 and 2 are diagonal corners of a cell. A vertex wrongly shared with another
            // place would break the distance of exactly one unit.
            EXPECT_EQ(v2.X, v0.X + 1.0f);
            EXPECT_EQ(v2.Y, v0.Y + 1.0f);
        }
        EXPECT_GE(road.MeshGenerator->Sectors.size(), 2u);
    }
}

TEST(RoadGenerator, OversizedSectorMeshIsRefused)
{
    cRoadMesh mesh;
    mesh.Vertices.resize(cRoadSector::kMaxVertices + 1);
    // The last index refers to the final vertex of the oversized mesh, so the quad itself is valid
    // and the number of vertices is what gets it refused.
    mesh.GridQuads.push_back({{0, 1, 2, static_cast<uint32_t>(cRoadSector::kMaxVertices)}});
    cRoadSector sector;
    EXPECT_FALSE(sector.BuildModel(mesh, "road.tga", {}));
    EXPECT_FALSE(sector.Model);
    mesh.Vertices.resize(cRoadSector::kMaxVertices);
    // After shrinking, the old index would lie past the end. A mesh of exactly kMaxVertices is
    // accepted, so the limit is inclusive.
    mesh.GridQuads[0].Indices[3] = 3;
    EXPECT_TRUE(sector.BuildModel(mesh, "road.tga", {}));
}

TEST(RoadGenerator, TextureNamesCutAtTheLastDot)
{
    EXPECT_EQ(cRoadMeshGenerator::TextureNameOf("road"), "road.");
    // The dot is appended even when there is neither a name nor an extension.
    EXPECT_EQ(cRoadMeshGenerator::TextureNameOf(""), ".");
    EXPECT_EQ(cRoadMeshGenerator::TextureNameOf("a.b.tga"), "a.b.");
}

TEST(RoadGenerator, FogOfWarScalesTheRoadAlphaOncePerNotification)
{
    // The larger of the two fog values scales the alpha of 200: with 128 and 64 it is 200 * 128 /
    // 255 = 100.4, stored as 100.
    const struct
    {
        float Static;
        float Fow;
        uint32_t Alpha;
    } cases[] = {{0.0f, 255.0f, 200}, {0.0f, 0.0f, 0}, {128.0f, 64.0f, 100}};
    for (const auto& c : cases) {
        cGeneratorPath path;
        AddPiece(path, {2.0f, 8.0f}, {12.0f, 8.0f}, 4.0f, 200.0f);
        cGeneratorRoad road;
        road.Generate(path);
        ASSERT_EQ(road.MeshGenerator->Sectors.size(), 1u);
        int32_t samples = 0;
        // Counts its calls, which makes the number of refreshes measurable: one refresh takes one
        // sample per vertex.
        const tHeightSampler staticFow = [&](float, float) { ++samples; return c.Static; };
        const tHeightSampler fow = [&](float, float) { return c.Fow; };
        // Four fog sectors of 8 x 8 cells inside the one road sector: one refresh.
        road.MeshGenerator->OnFogOfWarChanged({{0, 0}, {8, 0}, {0, 8}, {8, 8}}, staticFow, fow);
        const tRoadSectorModel& m = *road.MeshGenerator->Sectors.begin()->second->Model;
        EXPECT_EQ(samples, static_cast<int32_t>(m.Positions.size()));
        for (uint32_t color : m.Colors) {
            const uint32_t g = color & 0xFFu;
            if (g != 200u)
                continue; // grid points beyond the road's ends carry extrapolated alpha
            // Fog changes the top byte alone. The colour bytes keep the original 200, so the next
            // refresh can start from the full value again.
            EXPECT_EQ(color, c.Alpha << 24 | 200u << 16 | 200u << 8 | 200u);
        }
        road.MeshGenerator->OnFogOfWarChanged({{0, 0}}, staticFow, fow);
        EXPECT_EQ(samples, 2 * static_cast<int32_t>(m.Positions.size()));
        // This fog sector lies outside the one road sector, so nothing is sampled and the count
        // stays where it was.
        road.MeshGenerator->OnFogOfWarChanged({{40, 40}}, staticFow, fow);
        EXPECT_EQ(samples, 2 * static_cast<int32_t>(m.Positions.size()));
    }
}

TEST(RoadQuad, FillGoesNorthBeforeItComesBackSouth)
{
    // A strip inside the column x = 10 from y = 20 to 30: from the centre's cell the fill runs north to
    // the touching cell at 30, then south from the centre to the one touching 20.
    cRoadQuad q;
    // The strip spans x from 10.2 to 10.8 and touches neither 10 nor 11, so no cell of a
    // neighbouring column joins the fill.
    q.Corners[0].Position = {10.8f, 20.0f, 0.0f};
    q.Corners[1].Position = {10.2f, 20.0f, 0.0f};
    q.Corners[2].Position = {10.2f, 30.0f, 0.0f};
    q.Corners[3].Position = {10.8f, 30.0f, 0.0f};
    q.Rasterise();
    std::vector<float> ys;
    for (const tVec2& c : q.Cells) {
        EXPECT_EQ(c.x, 10.0f);
        ys.push_back(c.y);
    }
    EXPECT_EQ(ys, (std::vector<float>{25, 26, 27, 28, 29, 30, 24, 23, 22, 21, 20, 19}));
}

TEST(RoadQuad, CornersBeyondWhatTheGridHoldsCoverNoCells)
{
    // 3.0e9 exceeds 2147483647, the largest 32-bit signed integer, and infinity and NaN have no
    // integer value at all. One such corner is enough to leave the whole quad without cells.
    for (float far : {3.0e9f, -3.0e9f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        cRoadQuad q = AxisQuad();
        q.Corners[2].Position.x = far;
        q.Rasterise();
        EXPECT_TRUE(q.Cells.empty()) << far;
    }
    cRoadQuad near = AxisQuad();
    for (tRoadCorner& c : near.Corners)
        c.Position.x += 1.0e6f;
    near.Rasterise();
    EXPECT_EQ(near.Cells.size(), 40u);
}

TEST(RoadGenerator, NormalsFollowTheGroundAndTheChainSeedsTheRuntimeGenerator)
{
    cGeneratorPath path;
    AddPiece(path, {4.0f, 8.0f}, {12.0f, 8.0f});
    cLinearGenerator head;
    head.RandSeed = 77;
    cGeneratorRoad road;
    road.SetOwner(&head);
    road.Height = [](float x, float) { return 0.5f * x; };
    // Puts the runtime generator in a different state first, so the match below can come only from
    // Generate seeding it with the owner's 77. It also shows that no number is drawn after that
    // seeding.
    std::srand(1);
    road.Generate(path);
    const int drawn = std::rand();
    std::srand(77);
    EXPECT_EQ(drawn, std::rand());
    // Ground rising 0.5 per unit of x has the upward normal (-0.5, 0, 1) before it is scaled to
    // length 1.
    const tVec3 expected = tVec3{-0.5f, 0.0f, 1.0f}.Normalized();
    for (const auto& [key, sector] : road.MeshGenerator->Sectors) {
        ASSERT_EQ(sector->Model->Normals.size(), sector->Model->Positions.size());
        for (const tVec3& n : sector->Model->Normals) {
            EXPECT_NEAR(n.x, expected.x, 1e-5f);
            EXPECT_NEAR(n.y, expected.y, 1e-5f);
            EXPECT_NEAR(n.z, expected.z, 1e-5f);
        }
    }
    road.Clear();
    // Unlinks the road from the head of the chain while both objects still exist.
    road.SetOwner(nullptr);
    head.FINALIZE = true;
}
