// The road along a chain's path: every 2.0 units of parameter become one road quad, the quads of a piece
// are rasterised into a road mesh, and the mesh generator cuts that mesh into 16 x 16 sectors, each one
// model lying 0.02 above the height map. Each sector keeps its vertex data and, when the road's head node
// has a scene group, an engine model under that group, so the renderer draws it with the node.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Entities/LinearGenerator.h"
#include "Source/Game/Entities/RoadMesh.h"
#include "Source/Game/Entities/SplineCurve.h"

// Height of the ground at a point of the plane ("HeightMap" of the current world).
using tHeightSampler = std::function<float(float x, float y)>;

// The drawable data of one road sector.
struct tRoadSectorModel
{
    std::vector<tVec3> Positions;
    // Per vertex, the mean of its triangles' normals weighted by their area: the road follows the ground.
    std::vector<tVec3> Normals;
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
    cRoadSector() = default;
    cRoadSector(const cRoadSector&) = delete;
    cRoadSector& operator=(const cRoadSector&) = delete;
    // The scene model leaves the owner's group.
    ~cRoadSector();

    static constexpr float kHeightOffset = 0.02f;
    static constexpr size_t kMaxVertices = 65536;

    int32_t SectorX = 0;
    int32_t SectorY = 0;
    std::unique_ptr<tRoadSectorModel> Model;
    // The scene group of the road's owner (the chain's head node): the parent of SceneModel.
    tRefPtr<cTGroup> Parent;
    tRefPtr<cTModel> SceneModel;

    int32_t Stamp = 0;

    // False (no model) when the mesh would not fit 16-bit indices.
    bool BuildModel(const cRoadMesh& sectorMesh, const std::string& textureName, const tHeightSampler& height);
    // The engine model of Model under Parent; nothing without a parent.
    void BuildSceneModel();
    // Vertex alpha = road alpha x the larger of the two fog values / 255; red, green and blue the road alpha.
    void UpdateFogOfWar(const tHeightSampler& staticFow, const tHeightSampler& fow);
};

class cRoutedMessage;

class cRoadMeshGenerator : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRoadMeshGenerator)

    static constexpr int32_t kSectorSize = 16;

    cRoadMeshGenerator() = default;
    cRoadMeshGenerator(const cRoadMeshGenerator&) = delete;
    cRoadMeshGenerator& operator=(const cRoadMeshGenerator&) = delete;
    // Ends the fog-of-war subscription; the sectors take their models out of the owner's group.
    ~cRoadMeshGenerator() override;

    // Adds the sector models of one road mesh; with a parent (the owner's scene group) their scene
    // models hang under it.
    void Build(const cRoadMesh& roadMesh, const std::string& textureName, const tHeightSampler& height,
               cTGroup* parent = nullptr);
    // Sector key (64-bit grid key of the sector) to the mesh of its quads.
    static void SplitIntoSectors(const cRoadMesh& roadMesh, std::map<tGridKey, std::unique_ptr<cRoadMesh>>& sectors);
    // The road texture's name: the file name cut at its last "." and followed by ".".
    static std::string TextureNameOf(const std::string& file);

    // The fog-of-war map reports the integer origins (in map cells) of its changed sectors; each road
    // sector under them is refreshed once per notification, every record of its key included.
    void OnFogOfWarChanged(const std::vector<std::pair<int32_t, int32_t>>& changedOrigins,
                           const tHeightSampler& staticFow, const tHeightSampler& fow);
    // The fog-of-war sector maps' change message: their changed sectors over the level's "StaticFOWMap"
    // and "FOWMap".
    void OnFogOfWarMessage(cRoutedMessage* message);

    std::multimap<tGridKey, std::unique_ptr<cRoadSector>> Sectors;
    // Sector meshes refused for their size.
    int32_t RefusedSectors = 0;

private:
    // One subscription for every piece: each notification refreshes a sector once anyway.
    bool m_Subscribed = false;
};

// The road's template: the texture and its repeat length are what the generation reads.
class cGeneratorRoadBase : public cGeneratorActionBase
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorRoadBase)

    virtual void SetTexture(cString v) { m_Texture = v; }
    virtual void SetWidth(float v) { m_Width = v; }
    virtual void SetColor(uint32_t v) { m_Color = v; }
    virtual void SetTextureLoop(float v) { m_TextureLoop = v; }
    cString GetTexture() const { return m_Texture; }
    float GetWidth() const { return m_Width; }
    uint32_t GetColor() const { return m_Color; }
    float GetTextureLoop() const { return m_TextureLoop; }
    // The template and its texture file (the ".dds" of the same base name when there is one, else ".tga").
    uint32_t GetTotalSize(cObjectSet& visited) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Texture;
    float m_Width = 8.0f;
    uint32_t m_Color = 0xFFFFFFFFu;
    // Files carry the value; a new template repeats its texture every unit.
    float m_TextureLoop = 1.0f;
};

class cGeneratorRoad : public cGeneratorAction
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorRoad)

    static constexpr float kStep = 2.0f;
    // Quads of one piece (a road of about 130 km); a level asking for more gets a road that ends there.
    static constexpr size_t kMaxQuadsPerPiece = 1u << 16;
    // Grid cells of one piece: a road gone wide ends where it has covered this many.
    static constexpr size_t kMaxCellsPerPiece = 1u << 20;

    // Stored, copied and edited, never read by the generation: the nodes give width and alpha.
    float Width = 8.0f;
    uint32_t Color = 0xFFFFFFFFu;
    virtual void SetWidth(float v) { Width = v; }
    virtual void SetColor(uint32_t v) { Color = v; }

    // Template data the generation reads (taken from the template when there is one).
    std::string Texture;
    float TextureLoop = 1.0f;
    // The ground; without one the current world's height map.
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

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float GetWidthValue() const { return Width; }
    uint32_t GetColorValue() const { return Color; }
};
