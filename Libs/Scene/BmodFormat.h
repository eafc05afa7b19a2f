// The chunked model file ".bmod": tags, version words, the vertex format decoding and the one reader
// of its little-endian fields. The reader works on a byte image of the whole file and checks every
// read against the end it is given, so a truncated file or a count larger than its chunk fails as a
// broken file instead of reading past the data. Given a source, it fills the image as it goes and
// can hand a large payload on without passing it through the image. Used by the model loader and the
// test writer. The field reads are inline: a model's vertices are millions of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/System/LittleEndian.h"

namespace Bmod
{
// A tag is four ASCII characters in file order, read as one little-endian word.
constexpr uint32_t MakeTag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint32_t kTagFile = MakeTag("OMOD");
constexpr uint32_t kTagTexture = MakeTag("TEXT");
constexpr uint32_t kTagMaterial = MakeTag("MATE");
constexpr uint32_t kTagBoneList = MakeTag("BLST");
constexpr uint32_t kTagSectionList = MakeTag("ASEL");
constexpr uint32_t kTagBone = MakeTag("BONE");
constexpr uint32_t kTagModel = MakeTag("OBJA");
constexpr uint32_t kTagStaticModel = MakeTag("OBST");
constexpr uint32_t kTagSkinnedModel = MakeTag("OBSK");
constexpr uint32_t kTagDummy = MakeTag("DUMY");
constexpr uint32_t kTagTrack = MakeTag("ASEC");
constexpr uint32_t kTagPositionKeys = MakeTag("TRPS");
constexpr uint32_t kTagRotationKeys = MakeTag("TRRO");
constexpr uint32_t kTagScaleKeys = MakeTag("TRSC");
constexpr uint32_t kTagMesh = MakeTag("MESH");
constexpr uint32_t kTagAnimatedMesh = MakeTag("AMES");
constexpr uint32_t kTagVertices = MakeTag("VERT");
constexpr uint32_t kTagAnimatedVertices = MakeTag("VERA");
constexpr uint32_t kTagVerticesD = MakeTag("VERD");
constexpr uint32_t kTagFaces = MakeTag("FACE");
constexpr uint32_t kTagLevel = MakeTag("LODP");
constexpr uint32_t kTagSection = MakeTag("FSEC");
constexpr uint32_t kTagEdges = MakeTag("SMSH");
constexpr uint32_t kTagIndices = MakeTag("ISTR");

constexpr uint32_t kVersionFirst = 0x0001000A;
constexpr uint32_t kVersionVisibility = 0x0001000B;    // the node transform ends with a visibility word
constexpr uint32_t kVersionNodeWords = 0x0001000C;     // two words before every node transform
constexpr uint32_t kVersionVertexFloats = 0x0001000D;  // a float list after every vertex block
constexpr uint32_t kVersionLast = kVersionVertexFloats;

constexpr uint32_t kFrameSize = 8;
constexpr int32_t kMaterialSlotCount = 11;
constexpr uint32_t kMapRecordSize = 20;
constexpr uint32_t kBoneEntrySize = 68;
constexpr uint32_t kPositionKeySize = 36;
constexpr uint32_t kRotationKeySize = 40;
constexpr uint32_t kScaleKeySize = 52;
constexpr uint32_t kEdgeRecordSize = 16;
// The influence record holds four; a fifth blend word with indices is refused.
constexpr int32_t kMaxInfluences = 4;
// Node chunks nested deeper than this are refused: every walk of a node tree recurses through it.
constexpr int32_t kMaxNodeDepth = 256;

// Vertex format bits (the layout of the flexible vertex format code).
constexpr uint32_t kFormatPositionMask = 0x400E;
constexpr uint32_t kFormatNormal = 0x010;
constexpr uint32_t kFormatPointSize = 0x020;
constexpr uint32_t kFormatDiffuse = 0x040;
constexpr uint32_t kFormatSpecular = 0x080;
constexpr uint32_t kFormatLastBlendIndices = 0x1000;

// Offsets inside one vertex; -1 for an absent element.
struct tVertexLayout
{
    int32_t stride = 0;
    int32_t position = -1;
    int32_t blend = -1;     // the first blend word
    int32_t blendWords = 0; // present blend words
    int32_t influences = 0; // blendWords when the last word holds bone indices, else 0
    int32_t normal = -1;
    int32_t diffuse = -1;
    int32_t texSetCount = 0;
    int32_t texSet[2] = {-1, -1};  // the two sets that are kept; the others are only stepped over
    int32_t texSetFloats[2] = {};
};

// The four bits of the set count allow 15 sets. The size codes of sets 8 and later would lie past
// the top of the word: those sets have code 0, two floats.
constexpr int32_t kMaxTexSets = 15;
constexpr int32_t kTexSetsWithSizeCode = 8;
// Floats of texture set i of a format.
constexpr int32_t TexSetFloats(uint32_t format, int32_t set)
{
    constexpr int32_t kFloatsByCode[4] = {2, 3, 4, 1};
    return kFloatsByCode[set < kTexSetsWithSizeCode ? (format >> (16 + 2 * set)) & 3 : 0];
}

void DecodeVertexFormat(uint32_t format, tVertexLayout& layout);

// A broken file: the reader throws it, the loader turns it into its message.
struct tBrokenFile
{
    const char* reason;
};

// One chunk frame as read.
struct tFrame
{
    uint32_t tag = 0;
    uint32_t start = 0; // offset of the frame
    uint32_t end = 0;   // start + size
};

// The bytes of an image that is filled as it is read: each call answers the next count bytes of the
// file, all of them, or throws tBrokenFile.
class cChunkSource
{
public:
    virtual ~cChunkSource() = default;
    virtual void Read(uint8_t* destination, uint32_t count) = 0;
};

// Little-endian reads over an image held by the caller. Every read names the end it must stay
// below (the enclosing chunk's end) and throws tBrokenFile past it. Reads only go forward: with a
// source, the bytes behind the position may never have been read into the image.
class cChunkReader
{
public:
    // An image holding the whole file.
    cChunkReader(const uint8_t* data, uint32_t size) : m_Data(data), m_Size(size), m_Filled(size) {}
    // An image of size bytes, filled from the source as the reads reach past what it holds; each such
    // read takes readAhead bytes more than it needs (within the size).
    cChunkReader(uint8_t* image, uint32_t size, cChunkSource& source, uint32_t readAhead)
        : m_Data(image), m_Image(image), m_Source(&source), m_Size(size), m_ReadAhead(readAhead)
    {
    }

    uint32_t GetPosition() const { return m_Position; }
    uint32_t GetSize() const { return m_Size; }
    void SetPosition(uint32_t position)
    {
        if (position < m_Position)
            ThrowPastEnd();
        m_Position = position;
    }

    uint8_t ReadU8(uint32_t end) { return *ReadBytes(1, end); }
    uint16_t ReadU16(uint32_t end);
    uint32_t ReadU32(uint32_t end);
    float ReadFloat(uint32_t end);
    void ReadFloats(float* destination, int32_t count, uint32_t end);
    // A u32 byte count then the bytes.
    std::string ReadString(uint32_t end);
    // The bytes stay in the image; the answer points at them.
    const uint8_t* ReadBytes(uint64_t count, uint32_t end)
    {
        CheckRead(count, end);
        if (m_Position + count > m_Filled)
            Fill(m_Position + uint32_t(count), m_ReadAhead);
        const uint8_t* bytes = m_Data + m_Position;
        m_Position += uint32_t(count);
        return bytes;
    }
    // The next count bytes copied to destination; those the image does not hold yet are read there
    // straight from the source and never into the image.
    void ReadInto(uint8_t* destination, uint64_t count, uint32_t end);
    // Whether the image holds the next count bytes already.
    bool Holds(uint64_t count) const { return m_Position + count <= m_Filled; }
    void Skip(uint64_t count, uint32_t end) { ReadBytes(count, end); }
    // A frame whose size is under 8 or which runs past end is broken.
    tFrame ReadFrame(uint32_t end);
    // Throws unless count records of recordSize bytes fit before end.
    void CheckRoom(uint64_t count, uint64_t recordSize, uint32_t end) const;

private:
    void CheckRead(uint64_t count, uint32_t end) const
    {
        if (end > m_Size || m_Position > end || count > end - m_Position)
            ThrowPastEnd();
    }
    // Fills the image up to at least upTo and at most readAhead further (within its size).
    void Fill(uint32_t upTo, uint32_t readAhead);
    [[noreturn]] static void ThrowPastEnd();

    const uint8_t* m_Data;
    uint8_t* m_Image = nullptr;
    cChunkSource* m_Source = nullptr;
    uint32_t m_Size;
    uint32_t m_ReadAhead = 0;
    uint32_t m_Filled = 0; // the image holds what the reads need below this; the source's next byte
    uint32_t m_Position = 0;
};

using Platform::LoadF32;
using Platform::LoadU16;
using Platform::LoadU32;

inline uint16_t cChunkReader::ReadU16(uint32_t end) { return LoadU16(ReadBytes(2, end)); }
inline uint32_t cChunkReader::ReadU32(uint32_t end) { return LoadU32(ReadBytes(4, end)); }
inline float cChunkReader::ReadFloat(uint32_t end) { return LoadF32(ReadBytes(4, end)); }
inline void cChunkReader::ReadFloats(float* destination, int32_t count, uint32_t end)
{
    const uint8_t* bytes = ReadBytes(uint64_t(count) * 4, end);
    for (int32_t i = 0; i < count; ++i)
        destination[i] = LoadF32(bytes + 4 * i);
}
} // namespace Bmod
