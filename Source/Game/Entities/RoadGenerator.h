// The road along a chain's path: every 2.0 units of parameter become one road quad, the quads of a piece
// are rasterised into a road mesh, and the mesh generator cuts that mesh into 16 x 16 sectors, each one
// model lying 0.02 above the height map. Models are plain vertex data here; the renderer takes them up
// when it exists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Source/Game/Entities/LinearGenerator.h"
#include "Source/Game/Entities/RoadMesh.h"
#include "Source/Game/Entities/SplineCurve.h"

// Height of the ground at a point of the plane ("HeightMap" of the current world).
using tHeightSampler = std::function<float(float x, float y)>;

// The drawable data of one road sector.
struct tRoadSectorModel
{
    std::vector<tVec3> Positions;
    std::vector<tVec2> TexCoords;
    // Four bytes, all the road's alpha.
    std::vector<uint32_t> Colors;
    std::vector<uint16_t> Indices;
    std::string TextureName;
    std::string MaterialName;
};

class cRoadSector
{
public:
    static constexpr float kHeightOffset = 0.02f;
    static constexpr size_t kMaxVertices = 65536;

    int32_t SectorX = 0;
    int32_t SectorY = 0;
    std::unique_ptr<tRoadSectorModel> Model;

    int32_t Stamp = 0;

    // False (no model) when the mesh would not fit 16-bit indices.
    bool BuildModel(const cRoadMesh& sectorMesh, const std::string& textureName, const tHeightSampler& height);
    // Vertex alpha = road alpha x the larger of the two fog values / 255; red, green and blue the road alpha.
    void UpdateFogOfWar(const tHeightSampler& staticFow, const tHeightSampler& fow);
};

class cRoadMeshGenerator
{
public:
    static constexpr int32_t kSectorSize = 16;

    // Adds the sector models of one road mesh.
    void Build(const cRoadMesh& roadMesh, const std::string& textureName, const tHeightSampler& height);
    // Sector key (64-bit grid key of the sector) to the mesh of its quads.
    static void SplitIntoSectors(const cRoadMesh& roadMesh, std::map<tGridKey, std::unique_ptr<cRoadMesh>>& sectors);
    // The road texture's name: the file name cut at its last "." and followed by ".".
    static std::string TextureNameOf(const std::string& file);

    // The fog-of-war map reports the integer origins (in map cells) of its changed sectors; each road
    // sector under them is refreshed once per notification, every record of its key included.
    void OnFogOfWarChanged(const std::vector<std::pair<int32_t, int32_t>>& changedOrigins,
                           const tHeightSampler& staticFow, const tHeightSampler& fow);

    std::multimap<tGridKey, std::unique_ptr<cRoadSector>> Sectors;
    // Sector meshes refused for their size.
    int32_t RefusedSectors = 0;
};

class cGeneratorRoad : public cGeneratorAction
{
public:
    static constexpr float kStep = 2.0f;

    // Template data the generation reads.
    std::string Texture;
    float TextureLoop = 1.0f;
    tHeightSampler Height;

    void Clear() override;
    // From the owner's path while it regenerates.
    void Generate() override;
    void Generate(const cGeneratorPath& path);
    void GeneratePiece(cSplineCurveVec2& position, cSplineCurveFloat& alpha, cSplineCurveFloat& width, float start, float end);
    void EmitQuad(cSplineCurveVec2& position, cSplineCurveFloat& alpha, cSplineCurveFloat& width, float t, float length);
    void BuildMesh();

    std::unique_ptr<cRoadMeshGenerator> MeshGenerator;
    std::unique_ptr<cRoadMesh> RoadMesh;
    std::vector<std::unique_ptr<cRoadQuad>> Quads;
    // Road quads of the piece generated last.
    size_t QuadsLaid = 0;
};
