// The ".bmod" writer: builds model files from a plain description, for tests, benchmarks and the
// sample data. It writes every field the reader expects, in the file's own little-endian layout; a
// chunk's size can be put off on purpose to make broken files. Not part of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BmodWriter
{
// Little-endian fields and nested chunk frames.
class cByteWriter
{
public:
    void U8(uint8_t value) { m_Bytes.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void F32(float value);
    void Floats(const float* values, int count);
    void String(const std::string& text);
    void Tag(const char* tag); // four characters
    // Answers the frame's offset; EndChunk writes its size, plus sizeError.
    size_t BeginChunk(const char* tag);
    void EndChunk(size_t start, int32_t sizeError = 0);
    void Append(const std::vector<uint8_t>& bytes) { m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end()); }

    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

struct tKey
{
    float time = 0.0f;
    float value[4] = {};
};

struct tTrack
{
    std::vector<tKey> positionKeys;
    std::vector<tKey> rotationKeys;
    std::vector<tKey> scaleKeys;
};

struct tVertexBlock
{
    const char* tag = "VERT";
    uint32_t format = 0;
    uint32_t count = 0;
    std::vector<uint8_t> vertices; // count x stride bytes
    std::vector<float> trailing;   // the float list of the newest version
    // Appends the next field of the current vertex.
    void Float(float value);
    void Word(uint32_t value);
};

struct tSection
{
    uint8_t material = 0;
    uint32_t firstVertex = 0;
    uint32_t endVertex = 0;
    uint32_t firstIndex = 0;
    uint32_t endIndex = 0;
};

struct tEdge
{
    uint32_t vertex[2] = {};
    uint32_t triangle[2] = {};
};

struct tLevel
{
    float distance = 0.0f;
    int64_t sectionCount = -1; // -1: the number of sections
    std::vector<tSection> sections;
    bool hasEdges = false;
    std::vector<tEdge> edges;
};

struct tMesh
{
    const char* tag = "MESH";
    std::vector<tVertexBlock> blocks;
    bool hasIndices = true;
    std::vector<uint16_t> indices;
    bool hasFaces = true;
    std::vector<tLevel> levels;
    bool facesFirst = false;
};

struct tNode
{
    const char* tag = "DUMY";
    std::string name;
    float position[3] = {};
    float rotation[4] = {0, 0, 0, 1}; // x, y, z, w
    float scale[3] = {1, 1, 1};
    uint32_t visibility = 1;
    std::vector<tTrack> tracks;
    bool hasMesh = false;
    tMesh mesh;
    std::vector<tNode> children;
    int32_t sizeError = 0; // added to this node chunk's size
};

struct tMap
{
    uint32_t texture = 0;
    uint32_t slot = 0;
};

struct tMaterial
{
    std::string name;
    std::vector<tMap> maps;
    uint32_t shading = 2;
    uint32_t secondWord = 1;
    float third = 0.0f;
};

struct tBoneEntry
{
    uint32_t nodePosition = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct tSectionEntry
{
    float length = 0.0f;
    std::string name;
};

struct tFile
{
    uint32_t version = 0x0001000D;
    std::vector<std::string> textures;
    std::vector<tMaterial> materials;
    std::vector<tNode> nodes;
    std::vector<tBoneEntry> bones;
    std::vector<tSectionEntry> sections;
};

std::vector<uint8_t> Write(const tFile& file);
// Writes the bytes; false when the file cannot be made.
bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Stride of a vertex format (the same decoding as the reader's).
uint32_t VertexStride(uint32_t format);

// Sample models.
// A unit box of 8 vertices and 12 triangles, format 0x0112, with one textured material "BoxSkin[xz]".
tFile MakeTexturedBox(uint32_t version = 0x0001000D);
// A grid mesh of about vertexCount vertices (format 0x0152), for load measurements.
tFile MakeGrid(uint32_t vertexCount, uint32_t version = 0x0001000D);
// Two bones and a skinned board of 6 vertices facing -y (format 0x1158: two influences, normals,
// colours, one texture set); the second bone has a track in each of the two animation sections
// "Walk" (500 ticks, position keys) and "Idle" (2400 ticks, rotation keys).
tFile MakeSkinnedFigure(uint32_t version = 0x0001000D);
// A box with three levels of detail at 0, 100 and 400.
tFile MakeLevelsOfDetail(uint32_t version = 0x0001000D);
// A "PLANETHALO" and a "PLANETHALO2" model.
tFile MakeGlow(uint32_t version = 0x0001000D);
// The unit box "Marker", hidden (visibility 0): a place holder that editors show and a running level does not.
tFile MakeHiddenMarker(uint32_t version = 0x0001000D);

// Tagged nodes: nodes whose names carry the tags the game looks for ("_FLAG", "_TARGET", "PF_OBJECT",
// "TRACK_", "WHEEL"). A dummy is a bare place; a part is a box of the given half extents around its
// place, drawn with the file's material of that index.
tNode TaggedDummy(const std::string& name, float x, float y, float z);
tNode TaggedPart(const std::string& name, const float place[3], const float half[3], uint8_t material = 0,
                 uint32_t visibility = 1);
// A second material of its own texture, for the parts the game retextures (flags, tracks, skins).
void AddTexturedMaterial(tFile& file, const char* materialName, const char* texture);
// The tower of levels of detail with a flag part "TOWER_FLAG" on its top (material 1 of "flag.tga", drawn as the box skin), three
// target dummies "_TARGET1".."_TARGET3" and a hidden footprint "PF_OBJECT" of 3 x 3.
tFile MakeTower(uint32_t version = 0x0001000D);
// A tank: a hull, a turret, two track parts "TRACK_LEFT" and "TRACK_RIGHT" (material 1 of "tracks.tga")
// and the mark dummies "WHEEL_LEFT" and "WHEEL_RIGHT" at the rear of the tracks; it faces +y.
tFile MakeTank(uint32_t version = 0x0001000D);
// Debris thrown by an explosion: six small plates and lumps "Chunk1".."Chunk6" in the box skin, each tilted
// its own way, scattered within about 1.2 of the origin (an effect's model part scales them apart).
tFile MakeDebris(uint32_t version = 0x0001000D);
// A headquarters' flag: a pole "HQ_POLE" carrying the banner part "HQ_FLAG" (material 1 of "flag.tga").
tFile MakeFlag(uint32_t version = 0x0001000D);
// A small flat diamond standing on its tip, for the 3D icons over entities.
tFile MakeIcon(uint32_t version = 0x0001000D);
// A pine of the sample level: a trunk and a crown that the plant bender skins, and a rigid "PF_STUMP".
tFile MakePine(uint32_t version = 0x0001000D);
// A tree standing on its origin: the trunk "Trunk" (the box skin) under the crown "Crown" (material 1 of
// "leaves.tga"), with a hidden footprint "PF_OBJECT" of 1 x 1 that a vehicle may drive over.
tFile MakeTree(uint32_t version = 0x0001000D);
} // namespace BmodWriter
