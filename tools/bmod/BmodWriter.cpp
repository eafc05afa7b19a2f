/*
 * Turns a plain description of a model into the bytes of a chunked file, saves those bytes, and
 * builds the sample descriptions. Write walks a tFile from the top down: each level opens a frame,
 * appends its fields and inner frames to one shared buffer, then closes the frame, which patches
 * in the size. The Make functions touch no file bytes except the packed vertices, which they push
 * field by field to match the block's format word. They build on MakeTexturedBox, directly or
 * through MakeLevelsOfDetail, and then replace or add nodes and materials. Counts and indices in a
 * description are written without checks, so each builder must keep its ranges, material numbers
 * and formats in step.
 */
#include "tools/bmod/BmodWriter.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace BmodWriter
{
void cByteWriter::U16(uint16_t value)
{
    U8(uint8_t(value));
    U8(uint8_t(value >> 8));
}

// The low byte goes first on any host, because the value is shifted rather than copied from
// memory: 0x0001000D becomes 0D 00 01 00.
void cByteWriter::U32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        U8(uint8_t(value >> shift));
}

// The float's exact bits are written, with no rounding: 1.0f is 0x3F800000 and lands as 00 00 80
// 3F.
void cByteWriter::F32(float value)
{
    U32(std::bit_cast<uint32_t>(value));
}

void cByteWriter::Floats(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        F32(values[i]);
}

// The length stands in front and no terminator follows, so an empty string takes four zero bytes.
void cByteWriter::String(const std::string& text)
{
    U32(uint32_t(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
}

// Reads four characters without looking for the end of the string, so a shorter tag would be read
// past its end.
void cByteWriter::Tag(const char* tag)
{
    for (int i = 0; i < 4; ++i)
        U8(uint8_t(tag[i]));
}

// Writes the tag and a zero in place of the size, which is not known yet. The answer is an offset
// and not a pointer, because the buffer may move as it grows before EndChunk uses it.
size_t cByteWriter::BeginChunk(const char* tag)
{
    const size_t start = m_Bytes.size();
    Tag(tag);
    U32(0);
    return start;
}

// The size counts from the tag, so it includes the eight header bytes: an empty chunk says 8. A
// negative sizeError works through unsigned wrap, so -4 makes the size four too small. Close inner
// frames before outer ones, or the outer size misses the bytes added later.
void cByteWriter::EndChunk(size_t start, int32_t sizeError)
{
    const uint32_t size = uint32_t(m_Bytes.size() - start) + uint32_t(sizeError);
    for (int i = 0; i < 4; ++i)
        m_Bytes[start + 4 + size_t(i)] = uint8_t(size >> (8 * i));
}

void tVertexBlock::Float(float value)
{
    Word(std::bit_cast<uint32_t>(value));
}

// Leaves count alone: the caller sets count itself and must push exactly one stride of bytes per
// vertex.
void tVertexBlock::Word(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        vertices.push_back(uint8_t(value >> shift));
}

// Adds up the parts the format word names. For 0x1158 the type is 8, giving 12 bytes plus 4 each
// for passing 2 and 6, so 20; the normal makes 32, the colour 36 and one set of two floats 44. The
// same sum gives 32 for 0x0112 and 36 for 0x0152.
uint32_t VertexStride(uint32_t format)
{
    uint32_t stride = 0;
    const uint32_t type = format & 0x400E;
    if (type != 0)
        stride += 12;
    // Every threshold the type exceeds adds one more float after the position's three: type 2
    // stays at 12 bytes, type 12 reaches 28.
    for (uint32_t threshold : {2u, 6u, 8u, 10u, 12u})
        if (type > threshold)
            stride += 4;
    stride += (format & 0x10) ? 12 : 0;
    stride += (format & 0x20) ? 4 : 0;
    stride += (format & 0x40) ? 4 : 0;
    stride += (format & 0x80) ? 4 : 0;
    for (uint32_t i = 0; i < ((format >> 8) & 0xF); ++i)
    {
        // Sets 8 and later have no size code in the word: two floats.
        static constexpr uint32_t kFloats[4] = {2, 3, 4, 1};
        // Each set has a two-bit code from bit 16 upward, and code 0 means two floats, not none.
        // The test on i also keeps the shift below 32, which set 8 would reach and which is
        // undefined for a 32-bit word.
        stride += 4 * kFloats[i < 8 ? (format >> (16 + 2 * i)) & 3 : 0];
    }
    return stride;
}

namespace
{
// Each key is its time, five zero floats, the value and then the ignored bytes: 36 bytes for a
// position, 40 for a rotation, 52 for a scale. valueFloats may be at most 4, the size of tKey's
// value. An empty list still writes its chunk, with a count of 0.
void WriteKeys(cByteWriter& out, const char* tag, const std::vector<tKey>& keys, int valueFloats, int ignored)
{
    const size_t chunk = out.BeginChunk(tag);
    out.U32(uint32_t(keys.size()));
    for (const tKey& key : keys)
    {
        out.F32(key.time);
        for (int i = 0; i < 5; ++i)
            out.F32(0.0f);
        out.Floats(key.value, valueFloats);
        for (int i = 0; i < ignored; ++i)
            out.U8(0);
    }
    out.EndChunk(chunk);
}

void WriteFaces(cByteWriter& out, const tMesh& mesh)
{
    const size_t faces = out.BeginChunk("FACE");
    out.U32(uint32_t(mesh.levels.size()));
    for (const tLevel& level : mesh.levels)
    {
        const size_t chunk = out.BeginChunk("LODP");
        out.F32(level.distance);
        // A sectionCount of 0 or more is written as it stands, so the count can disagree with the
        // sections that follow; a negative one takes the real number.
        out.U32(level.sectionCount < 0 ? uint32_t(level.sections.size()) : uint32_t(level.sectionCount));
        for (const tSection& section : level.sections)
        {
            const size_t sec = out.BeginChunk("FSEC");
            out.U8(section.material);
            out.U8(0);
            // Both ranges are half open: the box's section runs from 0 to 8 and from 0 to 36, one
            // past its last vertex and last index.
            out.U32(section.firstVertex);
            out.U32(section.endVertex);
            out.U32(0);
            out.U32(0);
            out.U32(section.firstIndex);
            out.U32(section.endIndex);
            out.EndChunk(sec);
        }
        // Depends on hasEdges and not on the list, so a level may carry an edge chunk with a count
        // of 0, or hold edges that are not written.
        if (level.hasEdges)
        {
            const size_t edges = out.BeginChunk("SMSH");
            out.U32(uint32_t(level.edges.size()));
            for (const tEdge& edge : level.edges)
            {
                out.U32(edge.vertex[0]);
                out.U32(edge.vertex[1]);
                out.U32(edge.triangle[0]);
                out.U32(edge.triangle[1]);
            }
            out.EndChunk(edges);
        }
        out.EndChunk(chunk);
    }
    out.EndChunk(faces);
}

void WriteIndices(cByteWriter& out, const tMesh& mesh)
{
    const size_t chunk = out.BeginChunk("ISTR");
    out.U32(uint32_t(mesh.indices.size()));
    for (uint16_t index : mesh.indices)
        out.U16(index);
    out.EndChunk(chunk);
}

void WriteMesh(cByteWriter& out, const tMesh& mesh, uint32_t version)
{
    const size_t chunk = out.BeginChunk(mesh.tag);
    out.U32(0);
    out.U32(0);
    out.U32(0);
    for (const tVertexBlock& block : mesh.blocks)
    {
        const size_t vert = out.BeginChunk(block.tag);
        // The count is the block's own claim and is not worked out from the bytes in vertices; the
        // two agree only if the builder kept them so.
        out.U32(block.count);
        out.U32(block.format);
        out.U32(0);
        out.Append(block.vertices);
        // The float list has its own count and belongs to version 0x0001000D and later. For an
        // older version it is dropped, even when the block has one.
        if (version >= 0x0001000D)
        {
            out.U32(uint32_t(block.trailing.size()));
            out.Floats(block.trailing.data(), int(block.trailing.size()));
        }
        out.EndChunk(vert);
    }
    // facesFirst picks the side of the index chunk on which the faces go. The two tests exclude
    // each other, so the faces are written once at most.
    if (mesh.facesFirst && mesh.hasFaces)
        WriteFaces(out, mesh);
    if (mesh.hasIndices)
        WriteIndices(out, mesh);
    if (!mesh.facesFirst && mesh.hasFaces)
        WriteFaces(out, mesh);
    out.EndChunk(chunk);
}

// Calls itself for the children inside its own open frame, so a parent's size covers its whole
// subtree. sizeError changes the size of this node's frame alone; the frames around it are still
// measured from the real bytes.
void WriteNode(cByteWriter& out, const tNode& node, uint32_t version)
{
    const size_t chunk = out.BeginChunk(node.tag);
    out.U32(0);
    out.String(node.name);
    // The fields grow with the version. 0x0001000B has the visibility word but not these two
    // words, 0x0001000C has both, and 0x0001000A has neither, so there a node's visibility is
    // lost.
    if (version >= 0x0001000C)
    {
        out.U32(0);
        out.U32(0);
    }
    out.Floats(node.position, 3);
    out.Floats(node.rotation, 4);
    out.Floats(node.scale, 3);
    const float axis[4] = {0, 0, 0, 1};
    out.Floats(axis, 4);
    if (version >= 0x0001000B)
        out.U32(node.visibility);
    // One ASEC is written per track, in order, and its place decides which animation section it
    // belongs to, so the tracks must follow the order of the file's sections.
    for (const tTrack& track : node.tracks)
    {
        const size_t asec = out.BeginChunk("ASEC");
        out.U32(0);
        WriteKeys(out, "TRPS", track.positionKeys, 3, 0);
        WriteKeys(out, "TRRO", track.rotationKeys, 4, 0);
        WriteKeys(out, "TRSC", track.scaleKeys, 3, 16);
        out.EndChunk(asec);
    }
    if (node.hasMesh)
        WriteMesh(out, node.mesh, version);
    for (const tNode& child : node.children)
        WriteNode(out, child, version);
    out.EndChunk(chunk, node.sizeError);
}
} // namespace

// Textures are written before the materials that name them by index, and nodes before the bone
// list that refers to them. The bone and section chunks are left out when their lists are empty,
// unlike the inner lists, which are written with a count of 0.
std::vector<uint8_t> Write(const tFile& file)
{
    cByteWriter out;
    const size_t top = out.BeginChunk("OMOD");
    out.U32(file.version);
    for (const std::string& texture : file.textures)
    {
        const size_t chunk = out.BeginChunk("TEXT");
        out.U32(0);
        out.String(texture);
        out.EndChunk(chunk);
    }
    for (const tMaterial& material : file.materials)
    {
        const size_t chunk = out.BeginChunk("MATE");
        out.U32(0);
        out.String(material.name);
        out.U32(uint32_t(material.maps.size()));
        for (const tMap& map : material.maps)
        {
            out.U32(map.texture);
            out.U32(0);
            out.U32(0);
            out.U32(0);
            out.U32(map.slot);
        }
        for (int i = 0; i < 3; ++i)
            out.U32(0);
        out.U32(material.shading);
        out.U32(0);
        out.U32(0);
        out.U32(material.secondWord);
        for (int i = 0; i < 16; ++i)
            out.F32(0.0f);
        out.F32(material.third);
        out.EndChunk(chunk);
    }
    for (const tNode& node : file.nodes)
        WriteNode(out, node, file.version);
    if (!file.bones.empty())
    {
        const size_t chunk = out.BeginChunk("BLST");
        out.U32(uint32_t(file.bones.size()));
        for (const tBoneEntry& bone : file.bones)
        {
            // The sample figure's entries 0, 1 and 2 match the order in which its nodes are
            // written, parent before child: Bip01, Bip01 Arm, Body.
            out.U32(bone.nodePosition);
            out.Floats(bone.matrix, 16);
        }
        out.EndChunk(chunk);
    }
    if (!file.sections.empty())
    {
        const size_t chunk = out.BeginChunk("ASEL");
        out.U32(uint32_t(file.sections.size()));
        for (const tSectionEntry& section : file.sections)
        {
            out.U32(0);
            out.F32(section.length);
            out.String(section.name);
        }
        out.EndChunk(chunk);
    }
    out.EndChunk(top);
    // Bytes answers a reference, so without the move the whole buffer would be copied; the writer
    // is finished here and can give it up.
    return std::move(out.Bytes());
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Opening for writing empties a file that already exists, so a failed write does not leave the
    // old content behind.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close stands first so that it runs even after a short write. Its result counts too,
    // since buffered bytes may fail only when they are flushed. An empty byte list gives an empty
    // file and true.
    return std::fclose(file) == 0 && written;
}

namespace
{
// Builds a box around its own origin; the caller moves it through the node's position. The eight
// corners are shared by the faces, so the format, the count and the pushes per corner must change
// together.
tNode BoxPart(const std::string& name, const float half[3])
{
    tNode node;
    node.tag = "OBJA";
    node.name = name;
    node.hasMesh = true;
    tVertexBlock block;
    block.format = 0x0112;
    block.count = 8;
    // The bits of i choose the sides: 5 is binary 101, so x and z are positive and y negative,
    // with texture coordinates 1 and 0. The corner's offset from the middle is pushed again as its
    // normal.
    for (uint32_t i = 0; i < 8; ++i)
    {
        const float x = (i & 1) ? half[0] : -half[0], y = (i & 2) ? half[1] : -half[1], z = (i & 4) ? half[2] : -half[2];
        for (float v : {x, y, z, x, y, z, float(i & 1), float((i >> 1) & 1)})
            block.Float(v);
    }
    block.trailing = {0.5f};
    node.mesh.blocks.push_back(block);
    // Wound as the terrain is, so the game's camera sees the outside faces.
    node.mesh.indices = {1, 0, 3, 3, 0, 2, 6, 4, 7, 7, 4, 5, 4, 0, 5, 5, 0, 1,
                         3, 2, 7, 7, 2, 6, 2, 0, 6, 6, 0, 4, 5, 1, 7, 7, 1, 3};
    tLevel level;
    // Covers all 8 corners and 36 indices, two triangles for each of six sides. Builders that swap
    // the mesh must replace this section as well.
    level.sections.push_back(tSection{0, 0, 8, 0, 36});
    level.hasEdges = true;
    level.edges.push_back(tEdge{{0, 1}, {0, 0xFFFFFFFFu}});
    node.mesh.levels.push_back(level);
    return node;
}

// The size is a half extent: 1.0 gives edges 2 long.
tNode BoxModel(const std::string& name, float size)
{
    const float half[3] = {size, size, size};
    return BoxPart(name, half);
}

// Its map points at texture 0, so the skin must stay first in the file's textures, or the maps
// must be replaced as MakePine does.
tMaterial SkinMaterial()
{
    tMaterial material;
    material.name = "BoxSkin[xz]";
    material.maps.push_back(tMap{0, 0});
    material.third = 0.25f;
    return material;
}
} // namespace

tFile MakeTexturedBox(uint32_t version)
{
    tFile file;
    file.version = version;
    file.textures = {"box.tga"};
    file.materials = {SkinMaterial()};
    file.nodes.push_back(BoxModel("Box", 1.0f));
    return file;
}

// Picks the smallest square side that holds vertexCount, at least 2, then as many full rows as are
// needed: 10 gives 4 columns and 3 rows, so 12 vertices. A count of 0 gives no rows and an empty
// mesh.
tFile MakeGrid(uint32_t vertexCount, uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    tNode& node = file.nodes[0];
    node.name = "Grid";
    uint32_t columns = 2;
    while (columns * columns < vertexCount)
        ++columns;
    const uint32_t rows = (vertexCount + columns - 1) / columns;
    tVertexBlock block;
    block.format = 0x0152;
    block.count = columns * rows;
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
        {
            for (float v : {float(c), float(r), 0.0f, 0.0f, 0.0f, 1.0f})
                block.Float(v);
            block.Word(0xFF808080u);
            block.Float(float(c) / float(columns));
            block.Float(float(r) / float(rows));
        }
    node.mesh.blocks = {block};
    node.mesh.indices.clear();
    // Adding 1 to r, rather than taking 1 from rows, matters because the values are unsigned: with
    // no rows, rows - 1 would wrap to a huge bound.
    for (uint32_t r = 0; r + 1 < rows; ++r)
        for (uint32_t c = 0; c + 1 < columns; ++c)
        {
            // Indices are 16-bit: big grids wrap into the first 65536 vertices.
            const uint32_t a = (r * columns + c) & 0xFFFF, b = (a + 1) & 0xFFFF;
            // The cell's far corners, one row on. With 4 columns the first cell has corners 0, 1,
            // 4 and 5 and gives the triangles 0, 1, 5 and 0, 5, 4.
            const uint32_t d = ((r + 1) * columns + c) & 0xFFFF, e = (d + 1) & 0xFFFF;
            for (uint32_t i : {a, b, e, a, e, d})
                node.mesh.indices.push_back(uint16_t(i));
        }
    const uint32_t indexCount = uint32_t(node.mesh.indices.size());
    // The box's section still ends at 8 vertices and 36 indices, so it is replaced to cover the
    // grid; the box's edge list is switched off below for the same reason.
    node.mesh.levels[0].sections = {tSection{0, 0, block.count, 0, indexCount}};
    node.mesh.levels[0].hasEdges = false;
    return file;
}

tFile MakeSkinnedFigure(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    tNode root;
    root.tag = "BONE";
    root.name = "Bip01";
    tNode arm;
    arm.tag = "BONE";
    arm.name = "Bip01 Arm";
    arm.position[2] = 1.0f;
    // The first section lifts the arm, stretching the top half to twice its height.
    tTrack track;
    track.positionKeys = {tKey{0, {0, 0, 1}}, tKey{100, {0, 0, 1.1f}}, tKey{400, {0, 0, 1.5f}}, tKey{500, {0, 0, 2}}};
    track.rotationKeys = {tKey{0, {0, 0, 0, 1}}};
    track.scaleKeys = {tKey{0, {1, 1, 1}}};
    arm.tracks.push_back(track);
    // The second turns the arm a quarter about y and back: the top bends sideways, still facing -y.
    tTrack idle;
    // A quaternion holds the sine and cosine of half the angle: 0.7071 in y and w is 45 degrees,
    // so a 90 degree turn. This track has no position or scale keys, and those chunks are written
    // with a count of 0.
    idle.rotationKeys = {tKey{0, {0, 0, 0, 1}}, tKey{1200, {0, 0.70710678f, 0, 0.70710678f}}, tKey{2400, {0, 0, 0, 1}}};
    arm.tracks.push_back(idle);
    root.children.push_back(arm);
    file.nodes.push_back(root);

    // A board standing on the ground, 1 wide and 2 high, facing -y (the game's camera looks from -y and
    // above): rows at z 0, 1 and 2 of two vertices; the bottom row follows the root bone, the top row
    // the arm, the middle row both halves and halves.
    tNode skin;
    skin.tag = "OBSK";
    skin.name = "Body";
    skin.hasMesh = true;
    tVertexBlock block;
    block.format = 0x1158; // one weight and the index word, normal, diffuse colour, one texture set
    block.count = 6;
    // One weight is stored per vertex, for the first bone; the second takes the rest up to 1. The
    // rows therefore give the arm 0, 0.5 and 1.
    const float rootWeights[3] = {1.0f, 0.5f, 0.0f};
    const uint32_t colors[3] = {0xFFFFFFFFu, 0xFFFFE0C0u, 0xFFFFC080u};
    // Two vertices make a row: vertex 3 is row 1, column 1, at x 0.5 and z 1. The pushes must keep
    // the format's order: position, weight, bone indices, normal, colour, texture coordinates.
    for (uint32_t i = 0; i < 6; ++i)
    {
        const uint32_t row = i / 2, column = i % 2;
        for (float v : {column != 0 ? 0.5f : -0.5f, 0.0f, float(row), rootWeights[row]})
            block.Float(v);
        block.Word(0x00000100u); // bones 0 and 1
        for (float v : {0.0f, -1.0f, 0.0f})
            block.Float(v);
        block.Word(colors[row]);
        block.Float(float(column));
        // The texture runs downward while z runs up: 1 at the bottom row, 0.5 in the middle, 0 at
        // the top.
        block.Float(1.0f - 0.5f * float(row));
    }
    skin.mesh.blocks = {block};
    // Each triangle turns counter-clockwise seen from -y.
    skin.mesh.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    tLevel level;
    level.sections.push_back(tSection{0, 0, 6, 0, 12});
    skin.mesh.levels = {level};
    file.nodes.push_back(skin);
    // Each bone's entry undoes its rest place, so the board stands as written until the bones move.
    tBoneEntry armEntry{1};
    // Element 14 is the shift along z and cancels the arm's own place at 1: a top vertex at z 2
    // becomes 1 relative to the arm, and the arm at rest brings it back to 2.
    armEntry.matrix[14] = -1.0f;
    file.bones = {tBoneEntry{0}, armEntry, tBoneEntry{2}};
    // Each length equals the time of the last key in the arm's track of the same position, 500 and
    // 2400, so lengths and keys must change together.
    file.sections = {tSectionEntry{500.0f, "Walk"}, tSectionEntry{2400.0f, "Idle"}};
    return file;
}

// The levels share one vertex and index list and differ in how much of it they draw: 36, 24 and 12
// indices are 12, 8 and 4 triangles. The first 12 indices are the bottom and top faces, so the
// farthest level keeps just those.
tFile MakeLevelsOfDetail(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    tNode& node = file.nodes[0];
    node.name = "Tower";
    // Copied before the list is cleared, since each new level starts from it.
    tLevel base = node.mesh.levels[0];
    node.mesh.levels.clear();
    const float distances[3] = {0.0f, 100.0f, 400.0f};
    const uint32_t ends[3] = {36, 24, 12};
    for (int i = 0; i < 3; ++i)
    {
        tLevel level = base;
        level.distance = distances[i];
        level.sections[0].endIndex = ends[i];
        node.mesh.levels.push_back(level);
    }
    return file;
}

// Three cubes with edges 2, 4 and 6 around the same middle, as separate top-level nodes sharing
// material 0.
tFile MakeGlow(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes[0].name = "PlanetHalo";
    file.nodes.push_back(BoxModel("PlanetHalo2", 2.0f));
    file.nodes.push_back(BoxModel("PlanetHalo3", 3.0f));
    return file;
}

tFile MakeHiddenMarker(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes[0].name = "Marker";
    file.nodes[0].visibility = 0;
    return file;
}

tNode TaggedDummy(const std::string& name, float x, float y, float z)
{
    tNode node;
    node.name = name;
    node.position[0] = x;
    node.position[1] = y;
    node.position[2] = z;
    return node;
}

// The place goes into the node's position and the vertices stay around zero, so under a parent it
// counts from the parent's origin. The material number is not checked against the file's
// materials.
tNode TaggedPart(const std::string& name, const float place[3], const float half[3], uint8_t material, uint32_t visibility)
{
    tNode node = BoxPart(name, half);
    for (int i = 0; i < 3; ++i)
        node.position[i] = place[i];
    node.visibility = visibility;
    node.mesh.levels[0].sections[0].material = material;
    for (tLevel& level : node.mesh.levels)
        for (tSection& section : level.sections)
            section.material = material;
    return node;
}

void AddTexturedMaterial(tFile& file, const char* materialName, const char* texture)
{
    file.textures.push_back(texture);
    tMaterial material;
    material.name = materialName;
    // The texture has just been added, so its index is the size less one. After MakeTexturedBox
    // the first call makes both texture 1 and material 1, the number the builders pass to their
    // parts.
    material.maps.push_back(tMap{uint32_t(file.textures.size() - 1), 0});
    file.materials.push_back(material);
}

tFile MakeTower(uint32_t version)
{
    tFile file = MakeLevelsOfDetail(version);
    AddTexturedMaterial(file, "BoxSkin[flag]", "flag.tga");
    // This reference points into file.nodes, and the footprint added at the end may move that
    // list, so the children must be attached first.
    tNode& tower = file.nodes[0];
    // A banner on a short pole above the roof, wide along x so the start camera sees its face.
    const float flagPlace[3] = {0.0f, 0.0f, 1.9f};
    const float flagHalf[3] = {0.6f, 0.04f, 0.35f};
    tower.children.push_back(TaggedPart("TOWER_FLAG", flagPlace, flagHalf, 1));
    tower.children.push_back(TaggedDummy("_TARGET1", 0.0f, 0.0f, 0.5f));
    tower.children.push_back(TaggedDummy("_TARGET2", 0.0f, 0.0f, 1.2f));
    tower.children.push_back(TaggedDummy("_TARGET3", 0.0f, 0.0f, 2.0f));
    // Wider than the tower itself: the ground round its foot is not to be driven through.
    const float footPlace[3] = {0.0f, 0.0f, 0.0f};
    const float footHalf[3] = {1.5f, 1.5f, 0.1f};
    file.nodes.push_back(TaggedPart("PF_OBJECT", footPlace, footHalf, 0, 0));
    return file;
}

tFile MakeTree(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    AddTexturedMaterial(file, "BoxSkin[leaves]", "leaves.tga");
    file.nodes.clear();
    const float trunkPlace[3] = {0.0f, 0.0f, 1.0f};
    const float trunkHalf[3] = {0.18f, 0.18f, 1.0f};
    tNode trunk = TaggedPart("Trunk", trunkPlace, trunkHalf);
    const float crownPlace[3] = {0.0f, 0.0f, 1.6f};
    const float crownHalf[3] = {0.9f, 0.9f, 1.1f};
    // The crown's place counts from the trunk's middle at height 1, so its middle is at 2.6 and it
    // spans 1.5 to 3.7, overlapping the top of the trunk, which ends at 2.
    trunk.children.push_back(TaggedPart("Crown", crownPlace, crownHalf, 1));
    file.nodes.push_back(trunk);
    const float footPlace[3] = {0.0f, 0.0f, 0.0f};
    const float footHalf[3] = {0.5f, 0.5f, 0.1f};
    file.nodes.push_back(TaggedPart("PF_OBJECT", footPlace, footHalf, 0, 0));
    return file;
}

// Adding a child copies it, so the tank is built from the inside out: barrel into turret, turret
// into hull, hull into body, body into the file. A part added to turret after hull has taken its
// copy would be missing.
tFile MakeTank(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    AddTexturedMaterial(file, "BoxSkin[tracks]", "tracks.tga");
    file.nodes.clear();
    const float hullPlace[3] = {0.0f, 0.0f, 0.0f};
    const float hullHalf[3] = {1.0f, 1.8f, 0.45f};
    tNode hull = TaggedPart("Hull", hullPlace, hullHalf);
    // With the body at 0.9 the hull spans 0.45 to 1.35 in height, and the turret, 0.75 above its
    // middle, starts exactly at 1.35.
    const float turretPlace[3] = {0.0f, -0.2f, 0.75f};
    const float turretHalf[3] = {0.6f, 0.7f, 0.3f};
    // The turret controller finds its node by the upper-case name; the gun's muzzle is a dummy at the
    // barrel's end, both turning with the turret.
    tNode turret = TaggedPart("TURRET", turretPlace, turretHalf);
    const float barrelPlace[3] = {0.0f, 1.1f, 0.05f};
    const float barrelHalf[3] = {0.1f, 0.6f, 0.1f};
    turret.children.push_back(TaggedPart("GUN_BARREL", barrelPlace, barrelHalf));
    // The barrel ends at y 1.7 in the turret's space, 1.1 plus 0.6, so the muzzle lies 0.05 beyond
    // it.
    turret.children.push_back(TaggedDummy("GUN_MUZZLE", 0.0f, 1.75f, 0.05f));
    hull.children.push_back(turret);
    // The body rocks on its springs about its own origin, the hull's middle, carrying hull, turret and the
    // effect dummies; the tracks and the chassis point stay below it. The body point must stand above the
    // chassis point: the springs hang it from there, and one below would turn the body the other way round.
    tNode body = TaggedDummy("BODY_MAIN", 0.0f, 0.0f, 0.9f);
    body.children.push_back(hull);
    body.children.push_back(TaggedDummy("REAR_EXHAUST", 0.5f, -1.8f, 0.5f));
    body.children.push_back(TaggedDummy("ENGINE_SMOKE", 0.0f, -1.2f, 0.5f));
    body.children.push_back(TaggedDummy("HULL_FLAME", 0.0f, 0.0f, 0.5f));
    file.nodes.push_back(body);
    file.nodes.push_back(TaggedDummy("CHASSIS_MAIN", 0.0f, 0.0f, 0.5f));
    // The tank faces +y, so its left is -x. Each track's half height equals its height above the
    // ground, so it stands on z 0, and the dust point lies at the track's rear end.
    for (const float side : {-1.0f, 1.0f})
    {
        const float trackPlace[3] = {1.25f * side, 0.0f, 0.45f};
        const float trackHalf[3] = {0.3f, 2.0f, 0.45f};
        file.nodes.push_back(TaggedPart(side < 0.0f ? "TRACK_LEFT" : "TRACK_RIGHT", trackPlace, trackHalf, 1));
        file.nodes.push_back(TaggedDummy(side < 0.0f ? "WHEEL_LEFT" : "WHEEL_RIGHT", 1.25f * side, -1.8f, 0.0f));
        file.nodes.push_back(TaggedDummy(side < 0.0f ? "DUST_LEFT" : "DUST_RIGHT", 1.25f * side, -2.0f, 0.0f));
    }
    return file;
}

tFile MakeDebris(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    struct tChunk
    {
        float place[3];
        float half[3];
        float rotation[4]; // a unit quaternion (x, y, z, w)
    };
    // The turns are given by half angles: 0.2588 and 0.9659 turn the first chunk 30 degrees about
    // x, and 0.5 and 0.8660 turn the third 60 degrees about z. An edited turn must keep its length
    // of 1.
    static const tChunk kChunks[] = {
        {{0.9f, 0.2f, 0.3f}, {0.25f, 0.18f, 0.06f}, {0.2588f, 0.0f, 0.0f, 0.9659f}},
        {{-0.7f, 0.6f, 0.5f}, {0.15f, 0.15f, 0.15f}, {0.0f, 0.3827f, 0.0f, 0.9239f}},
        {{0.1f, -1.0f, 0.2f}, {0.3f, 0.1f, 0.05f}, {0.0f, 0.0f, 0.5f, 0.8660f}},
        {{-0.4f, -0.5f, 0.9f}, {0.12f, 0.2f, 0.1f}, {0.3536f, 0.3536f, 0.1464f, 0.8536f}},
        {{0.5f, 0.8f, 1.1f}, {0.2f, 0.08f, 0.08f}, {0.0f, 0.7071f, 0.0f, 0.7071f}},
        {{-1.1f, -0.2f, 0.1f}, {0.1f, 0.1f, 0.22f}, {0.5f, 0.0f, 0.0f, 0.8660f}},
    };
    int32_t index = 1;
    for (const tChunk& chunk : kChunks)
    {
        tNode node = TaggedPart("Chunk" + std::to_string(index++), chunk.place, chunk.half);
        for (int i = 0; i < 4; ++i)
            node.rotation[i] = chunk.rotation[i];
        file.nodes.push_back(node);
    }
    return file;
}

tFile MakeFlag(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    AddTexturedMaterial(file, "BoxSkin[flag]", "flag.tga");
    file.nodes.clear();
    // A pole 4 units high with the banner at its top, wide along x so the start camera sees its face.
    const float polePlace[3] = {0.0f, 0.0f, 2.0f};
    const float poleHalf[3] = {0.06f, 0.06f, 2.0f};
    tNode pole = TaggedPart("HQ_POLE", polePlace, poleHalf);
    // Counted from the pole's middle at height 2: the banner spans 3.2 to 4.0, level with the
    // pole's top. Its inner edge at x 0.05 lies just inside the pole's half width of 0.06, so no
    // gap shows.
    const float flagPlace[3] = {0.7f, 0.0f, 1.6f};
    const float flagHalf[3] = {0.65f, 0.03f, 0.4f};
    pole.children.push_back(TaggedPart("HQ_FLAG", flagPlace, flagHalf, 1));
    file.nodes.push_back(pole);
    return file;
}

tFile MakeIcon(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    const float half[3] = {0.35f, 0.1f, 0.35f};
    file.nodes[0] = BoxPart("Icon", half);
    // On its tip: a quarter turn about y.
    file.nodes[0].rotation[1] = 0.38268343f;
    // With 0.3827 in y this is the sine and cosine of 22.5 degrees, so the box turns by 45 degrees
    // and a corner points down, about 0.495 from the middle.
    file.nodes[0].rotation[3] = 0.92387953f;
    return file;
}
tFile MakePine(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.textures = {"bark.tga", "pine.tga"};
    file.materials.clear();
    for (const char* name : {"BoxSkin[bark]", "BoxSkin[needles]"})
    {
        tMaterial material = SkinMaterial();
        material.name = name;
        // The index is read before the material is added, so bark takes texture 0 and needles
        // texture 1, in the order of the texture list above.
        material.maps = {tMap{uint32_t(file.materials.size()), 0}};
        file.materials.push_back(material);
    }
    file.nodes.clear();
    // A thin trunk under a tall crown: the plant bender leans what is high, so the crown sways most.
    const float trunkPlace[3] = {0.0f, 0.0f, 1.0f};
    const float trunkHalf[3] = {0.15f, 0.15f, 1.0f};
    file.nodes.push_back(TaggedPart("Trunk", trunkPlace, trunkHalf, 0));
    // The crown is a top-level node here, unlike MakeTree's, so its place counts from the ground:
    // it spans 1.8 to 5.4 and overlaps the trunk's top by 0.2.
    const float crownPlace[3] = {0.0f, 0.0f, 3.6f};
    const float crownHalf[3] = {0.9f, 0.9f, 1.8f};
    file.nodes.push_back(TaggedPart("Crown", crownPlace, crownHalf, 1));
    // The stump stays rigid.
    const float stumpPlace[3] = {0.0f, 0.0f, 0.1f};
    const float stumpHalf[3] = {0.3f, 0.3f, 0.1f};
    file.nodes.push_back(TaggedPart("PF_STUMP", stumpPlace, stumpHalf, 0));
    return file;
}
} // namespace BmodWriter
