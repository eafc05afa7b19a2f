#include "Libs/Scene/BmodLoader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/BmodFormat.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/TVertexAnimation.h"

QV_DEFINE_DESCRIPTOR(cBMODLoader, cTLoader, Creatable)

// Named, not anonymous: the loader's own reading state (a member of cBMODLoader) holds these types.
namespace BmodLoading
{
using namespace Bmod;

constexpr const char* kBrokenFile = "Error in reading Chunk file!";
// Request codes the loader issues.
constexpr uint32_t kRequestGeometry = 1;
constexpr uint32_t kRequestGeometryStatic = 2;
constexpr uint32_t kRequestMaterial = 1;
constexpr uint32_t kRequestSectionMaterial = 0x1000;
// Bytes of one "FSEC" chunk: a section count beyond what the level could hold is refused before the
// table is allocated.
constexpr uint64_t kSectionChunkSize = kFrameSize + 2 + 6 * 4;
// A file up to this size is read in one call.
constexpr uint32_t kWholeFileBytes = 1024 * 1024;
// Bytes a read of a larger file takes beyond the fields it needs: the many small fields between
// payloads cost one call for many.
constexpr uint32_t kReadAheadBytes = 64 * 1024;
// Bytes of payload taken from the file at a time: a piece is converted while it is still in the cache.
constexpr uint32_t kPieceBytes = 256 * 1024;
// Streams of a vertex block this large are written past the caches: more than a core's own cache holds,
// they would be pushed out before anything reads them. Smaller ones stay in the cache for what comes next
// (streaming them measured slower).
constexpr uint64_t kPastCachesBytes = 1024 * 1024;
// An edge's adjacent triangle of -1 means the edge has one triangle only.
constexpr uint32_t kNoTriangle = 0xFFFFFFFFu;

[[noreturn]] void Broken(const char* reason = "")
{
    throw tBrokenFile{reason};
}

cString UpperName(const std::string& text)
{
    cString name(text.data(), int32_t(text.size()));
    name.MakeUpper();
    return name;
}

bool IsNodeTag(uint32_t tag)
{
    return tag == kTagBone || tag == kTagModel || tag == kTagStaticModel || tag == kTagSkinnedModel ||
           tag == kTagDummy;
}

template <typename T>
tRefPtr<T> MakeRegistered()
{
    tRefPtr<T> object = new T();
    object->Register();
    return object;
}

// How far the references of a buffer reach: one past the largest vertex and triangle they name.
struct tReach
{
    uint32_t vertexEnd = 0;
    uint32_t triangleEnd = 0;

    void Widen(const tReach& other)
    {
        vertexEnd = std::max(vertexEnd, other.vertexEnd);
        triangleEnd = std::max(triangleEnd, other.triangleEnd);
    }
};

// What one "MESH" or "AMES" has read so far.
struct tMeshState
{
    uint32_t vertexCount = 0; // of block 0; every frame has as many
    int32_t track = -1;       // the model's vertex track of this mesh, once a "VERA" is read
    bool hasIndices = false;
    tReach reach;             // of its index stream, sections and edges, into its own buffers
};

// The frames of one vertex track (blocks 1 and later of its mesh) and their vertex count.
struct tTrackState
{
    uint32_t vertexCount = 0;
    std::vector<std::unique_ptr<tVertexStreams>> frames;
};

// The model-side results that wait until the whole file has been checked.
struct tModelState
{
    cTModel* model = nullptr;
    bool skinned = false;
    bool discarded = false; // the mesh of a bone or dummy: read and checked, then dropped
    tRefPtr<cTInfluenceBuffer> influences;
    int32_t maxBoneIndex = -1;
    std::vector<tTrackState> tracks; // one per mesh with a "VERA"
    bool hasLevels = false;
    std::vector<tBmodLevel> levels;
    // A later mesh replaces only the buffers it has, so a model can show buffers of several meshes.
    // What the model shows: the vertex count of its stream lists and the reach of its index stream,
    // section table, edge list and all its levels.
    uint32_t shownVertices = 0;
    tReach indicesReach;
    tReach sectionsReach;
    tReach edgesReach;
    tReach levelsReach;
};

struct tNodeState
{
    tRefPtr<cTNode> node;
    bool bone = false;
    std::vector<tBmodTrack> tracks;
};

void FillFrame(tVertexStreams& target, const tVertexStreams& source)
{
    auto replaceFirst = [](auto& list, auto* buffer, int32_t index) {
        if (buffer == nullptr)
            return;
        list.SetAt(std::min(index, list.GetCount()), buffer);
    };
    replaceFirst(target.positions, source.GetPositions(0), 0);
    replaceFirst(target.normals, source.GetNormals(0), 0);
    replaceFirst(target.colors, source.GetColors(0), 0);
    replaceFirst(target.texCoords, source.GetTexCoords(0), 0);
    if (source.texCoords.GetCount() > 1)
        replaceFirst(target.texCoords, source.GetTexCoords(1), 1);
}

template <typename TList>
void CopyList(TList& target, const TList& source)
{
    target.SetCount(0);
    for (int32_t i = 0; i < source.GetCount(); ++i)
        target.SetAt(i, source[i]);
}

// The file's key parameters are tension, continuity, bias, ease to and ease from; every key is inner.
template <typename TTrack>
void CopyKeys(TTrack& track, const std::vector<tBmodKey>& keys)
{
    using Key = typename TTrack::Key;
    for (const tBmodKey& source : keys)
    {
        Key key;
        key.SegmentFlag = kKeyInner;
        key.Time = source.time;
        key.Tension = source.parameters[0];
        key.Continuity = source.parameters[1];
        key.Bias = source.parameters[2];
        key.EaseTo = source.parameters[3];
        key.EaseFrom = source.parameters[4];
        if constexpr (std::is_same_v<decltype(key.Value), tQuat>)
            key.Value = tQuat(source.value[0], source.value[1], source.value[2], source.value[3]);
        else
            key.Value = tVec3(source.value[0], source.value[1], source.value[2]);
        track.Keys.Add(key);
    }
    track.TangentsDirty = 1;
}

// The streams a vertex block is converted into (null for those it lacks) and what the conversion
// learns on the way: whether a colour is translucent, the bounds of the positions.
struct tVertexTargets
{
    tVec3* positions = nullptr;
    tVec3* normals = nullptr;
    tColor* colors = nullptr;
    tVec2* texCoords[2] = {};
    // Write the streams past the caches: they are larger than a cache holds, so what an ordinary store
    // reads of each line before writing it, and the lines it pushes out, are wasted.
    bool pastCaches = false;
    bool translucent = false;
#if defined(__SSE2__)
    __m128 low = _mm_setzero_ps();
    __m128 high = _mm_setzero_ps();

    tBoundingBox Bounds() const
    {
        alignas(16) float bounds[2][4];
        _mm_store_ps(bounds[0], low);
        _mm_store_ps(bounds[1], high);
        tBoundingBox box;
        box.min = tVec3(bounds[0][0], bounds[0][1], bounds[0][2]);
        box.max = tVec3(bounds[1][0], bounds[1][1], bounds[1][2]);
        box.valid = 1;
        return box;
    }
#else
    tBoundingBox box;

    tBoundingBox Bounds() const { return box; }
#endif
};

// Where the kept fields lie in a vertex.
struct tVertexFields
{
    size_t stride;
    size_t position;
    size_t normal;
    size_t diffuse;
    size_t texSet[2];
    bool texSecond[2]; // a one-float set has no second coordinate: it reads as 0

    explicit tVertexFields(const tVertexLayout& layout)
        : stride(size_t(layout.stride)), position(size_t(std::max(layout.position, 0))),
          normal(size_t(std::max(layout.normal, 0))), diffuse(size_t(std::max(layout.diffuse, 0))),
          texSet{size_t(std::max(layout.texSet[0], 0)), size_t(std::max(layout.texSet[1], 0))},
          texSecond{layout.texSetFloats[0] > 1, layout.texSetFloats[1] > 1}
    {
    }
};

#if defined(__SSE2__)
template <bool kPastCaches>
void Put(void* at, __m128 value)
{
    if constexpr (kPastCaches)
        _mm_stream_ps(static_cast<float*>(at), value);
    else
        _mm_storeu_ps(static_cast<float*>(at), value);
}

// The first three floats of a, b, c and d, in that order, as three blocks of sixteen bytes.
template <bool kPastCaches>
void PutThrees(tVec3* at, __m128 a, __m128 b, __m128 c, __m128 d)
{
    float* const out = &at->x;
    const __m128 ab = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 2, 2));      // a2 a2 b0 b0
    Put<kPastCaches>(out, _mm_shuffle_ps(a, ab, _MM_SHUFFLE(2, 0, 1, 0))); // a0 a1 a2 b0
    Put<kPastCaches>(out + 4, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 2, 1))); // b1 b2 c0 c1
    const __m128 cd = _mm_shuffle_ps(c, d, _MM_SHUFFLE(0, 0, 2, 2));       // c2 c2 d0 d0
    Put<kPastCaches>(out + 8, _mm_shuffle_ps(cd, d, _MM_SHUFFLE(2, 1, 2, 0))); // c2 d0 d1 d2
}

// Vertices from v on, four at a time while another vertex follows the four (their sixteen-byte reads
// then stay inside the piece); answers the vertex after the last four. Each stream gets whole blocks of
// sixteen bytes, so a store past the caches fills whole lines; they must then begin on sixteen bytes.
// The fourth float of a three-float read is the next field's: it lands in no stream and in no bound
// that is kept. The bounds are folded vertex after vertex: minps (maxps) answers its first operand only
// when it is below (above) the second, the rule of tBoundingBox::AddPoint, a coordinate that is not a
// number included.
template <bool kPastCaches, bool kCommon>
int32_t ConvertFours(const uint8_t* piece, int32_t first, int32_t v, int32_t last, const tVertexFields& from,
                     const tVertexTargets& to, __m128& lowBound, __m128& highBound, __m128i& opaqueColors)
{
    // Locals all: the stores into the streams could alias anything behind a reference.
    tVec3* const positions = to.positions;
    tVec3* const normals = to.normals;
    tColor* const colors = to.colors;
    tVec2* const texCoords[2] = {to.texCoords[0], to.texCoords[1]};
    const tVertexFields fields = from;
    const size_t stride = fields.stride;
    __m128 low = lowBound;
    __m128 high = highBound;
    __m128i opaque = opaqueColors;
    auto four = [](const uint8_t* at) { return _mm_loadu_ps(reinterpret_cast<const float*>(at)); };
    auto texCoord = [](const uint8_t* at, bool second) {
        return second ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))
                      : _mm_cvtsi32_si128(int32_t(LoadU32(at)));
    };
    for (; v + 4 < last; v += 4)
    {
        const uint8_t* const vertex = piece + size_t(v - first) * stride;
        if (kCommon || positions != nullptr)
        {
            const uint8_t* const at = vertex + fields.position;
            const __m128 a = four(at), b = four(at + stride), c = four(at + 2 * stride), d = four(at + 3 * stride);
            PutThrees<kPastCaches>(positions + v, a, b, c, d);
            low = _mm_min_ps(a, low);
            high = _mm_max_ps(a, high);
            low = _mm_min_ps(b, low);
            high = _mm_max_ps(b, high);
            low = _mm_min_ps(c, low);
            high = _mm_max_ps(c, high);
            low = _mm_min_ps(d, low);
            high = _mm_max_ps(d, high);
        }
        if (kCommon || normals != nullptr)
        {
            const uint8_t* const at = vertex + fields.normal;
            PutThrees<kPastCaches>(normals + v, four(at), four(at + stride), four(at + 2 * stride),
                                   four(at + 3 * stride));
        }
        if (kCommon || colors != nullptr)
        {
            const uint8_t* const at = vertex + fields.diffuse;
            const __m128i block = _mm_setr_epi32(int32_t(LoadU32(at)), int32_t(LoadU32(at + stride)),
                                                 int32_t(LoadU32(at + 2 * stride)), int32_t(LoadU32(at + 3 * stride)));
            opaque = _mm_and_si128(opaque, block);
            Put<kPastCaches>(colors + v, _mm_castsi128_ps(block));
        }
        for (int32_t set = 0; set < 2; ++set)
            if (kCommon ? set == 0 : texCoords[set] != nullptr)
            {
                const uint8_t* const at = vertex + fields.texSet[set];
                const bool second = kCommon || fields.texSecond[set];
                const __m128i a = texCoord(at, second), b = texCoord(at + stride, second);
                const __m128i c = texCoord(at + 2 * stride, second), d = texCoord(at + 3 * stride, second);
                Put<kPastCaches>(texCoords[set] + v, _mm_castsi128_ps(_mm_unpacklo_epi64(a, b)));
                Put<kPastCaches>(texCoords[set] + v + 2, _mm_castsi128_ps(_mm_unpacklo_epi64(c, d)));
            }
    }
    lowBound = low;
    highBound = high;
    opaqueColors = opaque;
    return v;
}

bool StartsBlock(const void* stream)
{
    return (reinterpret_cast<uintptr_t>(stream) & 15) == 0;
}
#endif

// Vertices first to last, whose bytes begin at piece, into their streams; each vertex is read once, into
// every stream. Everything the loops need is copied into locals first: stores into the streams could
// alias the fields they come from, which would then be read again for every vertex.
void ConvertVertices(const uint8_t* piece, int32_t first, int32_t last, const tVertexLayout& layout,
                     tVertexTargets& to)
{
    tVec3* const positions = to.positions;
    tVec3* const normals = to.normals;
    tColor* const colors = to.colors;
    tVec2* const texCoords[2] = {to.texCoords[0], to.texCoords[1]};
    const tVertexFields fields(layout);
    const size_t stride = fields.stride;
    bool translucent = to.translucent;
    auto vec3 = [](const uint8_t* at) { return tVec3(LoadF32(at), LoadF32(at + 4), LoadF32(at + 8)); };
    // The fields of four bytes and less.
    auto convertSmall = [&](int32_t v, const uint8_t* vertex) {
        if (colors != nullptr)
        {
            colors[v] = LoadU32(vertex + fields.diffuse);
            translucent |= (colors[v] >> 24) < 0xFF;
        }
        for (int32_t set = 0; set < 2; ++set)
            if (texCoords[set] != nullptr)
            {
                const uint8_t* const at = vertex + fields.texSet[set];
                texCoords[set][v] = tVec2(LoadF32(at), fields.texSecond[set] ? LoadF32(at + 4) : 0.0f);
            }
    };
    int32_t v = first;
#if defined(__SSE2__)
    // A piece's last vertex is read three floats at a time: sixteen bytes could reach past the piece.
    auto four = [](const uint8_t* at) { return _mm_loadu_ps(reinterpret_cast<const float*>(at)); };
    auto three = [](const uint8_t* at) { return _mm_setr_ps(LoadF32(at), LoadF32(at + 4), LoadF32(at + 8), 0.0f); };
    __m128 low = first == 0 && positions != nullptr && last > 0 ? three(piece + fields.position) : to.low;
    __m128 high = first == 0 && positions != nullptr && last > 0 ? low : to.high;
    __m128i opaque = _mm_set1_epi32(-1);
    const bool blocksAligned = first % 4 == 0 && StartsBlock(positions) && StartsBlock(normals) &&
                               StartsBlock(colors) && StartsBlock(texCoords[0]) && StartsBlock(texCoords[1]);
    // The vertex of every stream but a second texture set, two coordinates in its first, is the common
    // one: its loop has no tests for absent streams.
    const bool common = positions != nullptr && normals != nullptr && colors != nullptr && texCoords[0] != nullptr &&
                        texCoords[1] == nullptr && fields.texSecond[0];
    if (to.pastCaches && blocksAligned)
    {
        v = common ? ConvertFours<true, true>(piece, first, v, last, fields, to, low, high, opaque)
                   : ConvertFours<true, false>(piece, first, v, last, fields, to, low, high, opaque);
        // The streamed stores reach memory before anything else reads the streams.
        _mm_sfence();
    }
    else
        v = common ? ConvertFours<false, true>(piece, first, v, last, fields, to, low, high, opaque)
                   : ConvertFours<false, false>(piece, first, v, last, fields, to, low, high, opaque);
    alignas(16) uint32_t opaqueLanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(opaqueLanes), opaque);
    translucent |= ((opaqueLanes[0] & opaqueLanes[1] & opaqueLanes[2] & opaqueLanes[3]) >> 24) < 0xFF;
    for (; v < last; ++v)
    {
        const uint8_t* const vertex = piece + size_t(v - first) * stride;
        if (positions != nullptr)
        {
            const __m128 point = v + 1 < last ? four(vertex + fields.position) : three(vertex + fields.position);
            positions[v] = vec3(vertex + fields.position);
            low = _mm_min_ps(point, low);
            high = _mm_max_ps(point, high);
        }
        if (normals != nullptr)
            normals[v] = vec3(vertex + fields.normal);
        convertSmall(v, vertex);
    }
    to.low = low;
    to.high = high;
#else
    for (; v < last; ++v)
    {
        const uint8_t* const vertex = piece + size_t(v - first) * stride;
        if (positions != nullptr)
        {
            positions[v] = vec3(vertex + fields.position);
            to.box.AddPoint(positions[v]);
        }
        if (normals != nullptr)
            normals[v] = vec3(vertex + fields.normal);
        convertSmall(v, vertex);
    }
#endif
    to.translucent = translucent;
}

// The largest of the count little-endian indices at data and of largest; the indices are copied to copy
// on the way unless it is null. Many running maxima: no one chain of comparisons sets the pace.
uint16_t ScanIndices(const uint8_t* data, uint8_t* copy, size_t count, uint16_t largest)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Sixty-four at a time in eight vectors. SSE2's one 16-bit maximum is signed: the values are compared
    // with their top bit flipped, which orders them as unsigned values are ordered.
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    auto load = [&](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 2 * at)); };
    __m128i most[8];
    for (__m128i& lane : most)
        lane = flip; // the smallest value: 0 flipped
    for (; i + 64 <= count; i += 64)
        for (size_t k = 0; k < 8; ++k)
        {
            const __m128i values = load(i + 8 * k);
            if (copy != nullptr)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 2 * (i + 8 * k)), values);
            most[k] = _mm_max_epi16(most[k], _mm_xor_si128(values, flip));
        }
    for (size_t k = 1; k < 8; ++k)
        most[0] = _mm_max_epi16(most[0], most[k]);
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_xor_si128(most[0], flip));
    for (const uint16_t lane : lanes)
        largest = lane > largest ? lane : largest;
#endif
    if (copy != nullptr)
        std::memcpy(copy + 2 * i, data + 2 * i, 2 * (count - i));
    for (; i < count; ++i)
    {
        const uint16_t index = LoadU16(data + 2 * i);
        largest = index > largest ? index : largest;
    }
    return largest;
}

// Buffers locked while a payload is read: unlocked in order by Unlock, or when a failed read leaves.
class cLockedBuffers
{
public:
    explicit cLockedBuffers(std::initializer_list<cTElementBuffer*> buffers)
    {
        std::copy(buffers.begin(), buffers.end(), m_Buffers.begin());
    }
    cLockedBuffers(const cLockedBuffers&) = delete;
    cLockedBuffers& operator=(const cLockedBuffers&) = delete;
    ~cLockedBuffers() { Unlock(); }

    void Unlock()
    {
        for (cTElementBuffer*& held : m_Buffers)
            if (cTElementBuffer* buffer = std::exchange(held, nullptr); buffer != nullptr && buffer->GetLockDepth() > 0)
                buffer->Unlock();
    }

private:
    std::array<cTElementBuffer*, 6> m_Buffers{};
};

template <typename TList>
void RequestAll(const TList& list, uint32_t request)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list[i] != nullptr)
            list[i]->RequestLoad(request);
}
} // namespace BmodLoading

using namespace BmodLoading;

// Everything of one load. It lives on the stack of Load, so a failure anywhere drops every object it
// made with it.
struct cBMODLoader::cReading : cChunkSource
{
    cBMODLoader& loader;
    cString path;
    cString directory;
    bool noUpload = false;
    uint32_t version = 0;
    // The file, read as the reader goes; closed once every chunk has been read.
    std::optional<cFile> file;
    // Room for the whole file. The reader fills it as it goes, all but the vertex and index payloads,
    // which go straight where they are kept or through the scratch: so it is not cleared first.
    std::unique_ptr<uint8_t[]> image;
    uint32_t imageSize = 0;
    uint32_t imageCapacity = 0;
    cChunkReader reader{nullptr, 0};
    // A piece of payload on its way from the file to its buffers, small enough to stay in the cache;
    // made at the first piece the image does not hold.
    std::unique_ptr<uint8_t[]> scratch;
    tRefPtr<cTGroup> group;
    struct tBoneEntry
    {
        tMatrix4 matrix;
        uint32_t nodePosition = 0;
    };
    std::vector<tBoneEntry> boneEntries;
    std::vector<std::array<int32_t, kMaterialSlotCount>> textureSlots;
    std::vector<tRefPtr<cTTexture>> textures;
    std::vector<tRefPtr<cTTrisetBuffer>> sectionTables;
    std::vector<tRefPtr<cTMaterial>> materials;
    std::vector<tNodeState> nodes; // in the order their chunks begin
    std::vector<std::unique_ptr<tModelState>> models;

    explicit cReading(cBMODLoader& owner) : loader(owner) {}

    void Read(uint8_t* destination, uint32_t count) override
    {
        if (!file || count > uint32_t(INT32_MAX) || file->Read(destination, int32_t(count)) != int32_t(count))
            Broken("file shorter than its size");
    }

    // The next count bytes (at most a piece): in the image when it holds them, else read into the scratch.
    const uint8_t* ReadPiece(uint64_t count, uint32_t end)
    {
        if (reader.Holds(count))
            return reader.ReadBytes(count, end);
        if (!scratch)
            scratch = std::make_unique_for_overwrite<uint8_t[]>(kPieceBytes);
        reader.ReadInto(scratch.get(), count, end);
        return scratch.get();
    }

    void ReadChunks(uint32_t end)
    {
        version = reader.ReadU32(end);
        if (version < kVersionFirst || version > kVersionLast)
            throw new cException("cBMODLoader: Incompatible file version!");
        while (reader.GetPosition() < end)
        {
            const tFrame frame = reader.ReadFrame(end);
            switch (frame.tag)
            {
            case kTagBoneList: ReadBoneList(frame.end); break;
            case kTagSectionList: ReadSectionList(frame.end); break;
            case kTagTexture: ReadTexture(frame.end); break;
            case kTagMaterial: ReadMaterial(frame.end); break;
            default:
                if (IsNodeTag(frame.tag))
                    ReadNode(frame.tag, group.Get(), frame.end, 1);
                reader.SetPosition(frame.end);
                continue;
            }
            ExpectEnd(frame.end);
        }
        ExpectEnd(end);
    }

    void ExpectEnd(uint32_t end)
    {
        if (reader.GetPosition() != end)
            Broken("chunk fields do not fill the chunk");
    }

    void ReadBoneList(uint32_t end)
    {
        const uint32_t count = reader.ReadU32(end);
        reader.CheckRoom(count, kBoneEntrySize, end);
        for (uint32_t i = 0; i < count; ++i)
        {
            tBoneEntry entry;
            entry.nodePosition = reader.ReadU32(end);
            reader.ReadFloats(entry.matrix.m, 16, end);
            boneEntries.push_back(entry);
        }
    }

    void ReadSectionList(uint32_t end)
    {
        const uint32_t count = reader.ReadU32(end);
        // Each entry holds at least its word, its length and a string length.
        reader.CheckRoom(count, 12, end);
        for (uint32_t i = 0; i < count; ++i)
        {
            reader.ReadU32(end);
            tAnimSection section;
            section.length = reader.ReadFloat(end);
            section.name = UpperName(reader.ReadString(end));
            // The selection sets keep listing the sections by name, as they always have.
            tSelectionSet set;
            set.name = section.name;
            group->GetSelectionSets().Add(set);
            group->GetAnimSections().Add(section);
        }
    }

    void ReadTexture(uint32_t end)
    {
        reader.ReadU32(end);
        const std::string stored = reader.ReadString(end);
        const size_t dot = stored.rfind('.');
        const std::string kept = dot == std::string::npos ? std::string() : stored.substr(0, dot + 1);
        cString name = directory + UpperName(kept);
        name.MakeUpper();
        // The one texture pattern: a texture read from a file loads the same whoever asks first.
        textures.push_back(cTTexture::FindOrLoad(name));
    }

    void ReadMaterial(uint32_t end)
    {
        reader.ReadU32(end);
        const std::string stored = reader.ReadString(end);
        std::array<int32_t, kMaterialSlotCount> slots;
        slots.fill(-1);
        const uint32_t mapCount = reader.ReadU32(end);
        reader.CheckRoom(mapCount, kMapRecordSize, end);
        for (uint32_t i = 0; i < mapCount; ++i)
        {
            const uint32_t texture = reader.ReadU32(end);
            reader.Skip(12, end);
            const uint32_t slot = reader.ReadU32(end);
            if (slot >= uint32_t(kMaterialSlotCount) || texture > uint32_t(INT32_MAX))
                Broken("texture map slot out of range");
            slots[slot] = int32_t(texture); // checked against the textures once all are read
        }
        reader.Skip(12, end);
        const uint32_t shading = reader.ReadU32(end);
        reader.Skip(8, end);
        const uint32_t secondWord = reader.ReadU32(end);
        reader.Skip(64, end);
        const float third = reader.ReadFloat(end);

        uint32_t flags = 0;
        std::string name = stored;
        const size_t bracket = stored.find('[');
        if (bracket != std::string::npos)
        {
            for (char c : stored.substr(bracket))
            {
                const char upper = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
                flags |= upper == 'X' ? 4u : upper == 'Y' ? 8u : upper == 'Z' ? 16u : 0u;
            }
            name = stored.substr(0, bracket);
        }
        if (shading != 2)
            flags |= 1;
        if (secondWord == 0)
            flags |= 2;
        tRefPtr<cTMaterial> material = MakeRegistered<cTMaterial>();
        material->SetName(UpperName(name));
        material->m_Flags = flags;
        material->m_SpecularPower = third;
        textureSlots.push_back(slots);
        materials.push_back(material);
    }

    void ReadNode(uint32_t tag, cTNode* parent, uint32_t end, int32_t depth)
    {
        if (depth > kMaxNodeDepth)
            Broken("nodes nested too deep");
        reader.ReadU32(end);
        const cString name = UpperName(reader.ReadString(end));
        tRefPtr<cTNode> node;
        tModelState* modelState = nullptr;
        if (tag == kTagBone)
            node = loader.MakeBone();
        else if (tag == kTagDummy)
            node = MakeRegistered<cTNode>();
        else
        {
            tRefPtr<cTModel> model = MakeRegistered<cTModel>();
            models.push_back(std::make_unique<tModelState>());
            modelState = models.back().get();
            modelState->model = model.Get();
            modelState->skinned = tag == kTagSkinnedModel;
            node = model;
        }
        node->SetName(name);
        const size_t nodeIndex = nodes.size();
        nodes.push_back(tNodeState{node, tag == kTagBone, {}});
        const uint32_t visibility = ReadNodeBody(*node, *parent, modelState, nodeIndex, end, depth);
        if (modelState != nullptr && tag != kTagSkinnedModel && visibility == 0)
            modelState->model->SetRenderFlags(modelState->model->GetRenderFlags() | kModelHidden);
    }

    // Answers the visibility word.
    uint32_t ReadNodeBody(cTNode& node, cTNode& parent, tModelState* modelState, size_t nodeIndex, uint32_t end,
                          int32_t depth)
    {
        parent.AddChild(tRefPtr<cTNode>(&node));
        if (version >= kVersionNodeWords)
            reader.Skip(8, end);
        const uint32_t visibility = ReadTransform(node, end);
        std::vector<tBmodTrack> tracks;
        while (reader.GetPosition() < end)
        {
            const tFrame frame = reader.ReadFrame(end);
            if (frame.tag == kTagTrack)
            {
                tracks.push_back(ReadTrack(frame.end));
                ExpectEnd(frame.end);
            }
            else if (IsNodeTag(frame.tag))
            {
                ReadNode(frame.tag, &node, frame.end, depth + 1);
                ExpectEnd(frame.end);
            }
            else if (frame.tag == kTagMesh || frame.tag == kTagAnimatedMesh)
            {
                if (modelState != nullptr)
                    ReadMesh(*modelState, frame.end);
                else
                    ReadDiscardedMesh(frame.end);
                ExpectEnd(frame.end);
            }
            reader.SetPosition(frame.end);
        }
        ExpectEnd(end);

        const tMatrix4& local = node.GetLocalMatrix();
        const tVec3 position(local[12], local[13], local[14]);
        const tQuat rotation = tQuat::FromMatrix(local);
        const tVec3 scale(std::sqrt(local[0] * local[0] + local[4] * local[4] + local[8] * local[8]),
                          std::sqrt(local[1] * local[1] + local[5] * local[5] + local[9] * local[9]),
                          std::sqrt(local[2] * local[2] + local[6] * local[6] + local[10] * local[10]));
        size_t keys = 0;
        for (tBmodTrack& track : tracks)
        {
            track.restPosition = position;
            track.restRotation = rotation;
            track.restScale = scale;
            keys += std::max({track.positionKeys.size(), track.rotationKeys.size(), track.scaleKeys.size()});
        }
        if (keys > 0)
            nodes[nodeIndex].tracks = std::move(tracks);
        return visibility;
    }

    uint32_t ReadTransform(cTNode& node, uint32_t end)
    {
        float values[14];
        reader.ReadFloats(values, 14, end);
        const tVec3 position(values[0], values[1], values[2]);
        const tQuat rotation(values[3], values[4], values[5], values[6]);
        const tVec3 scale(values[7], values[8], values[9]);
        if (rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f && rotation.w == 0.0f)
            throw new cException(cString("quat(0,0,0,0) nem letezhet!") + directory + path);
        const uint32_t visibility = version >= kVersionVisibility ? reader.ReadU32(end) : 1;
        node.SetLocalMatrix(tMatrix4::FromTranslationRotationScale(position, rotation, scale));
        return visibility;
    }

    tBmodTrack ReadTrack(uint32_t end)
    {
        tBmodTrack track;
        track.restScale = tVec3::One;
        reader.ReadU32(end);
        while (reader.GetPosition() < end)
        {
            const tFrame frame = reader.ReadFrame(end);
            if (frame.tag == kTagPositionKeys)
                ReadKeys(track.positionKeys, 3, 0, frame.end);
            else if (frame.tag == kTagRotationKeys)
                ReadKeys(track.rotationKeys, 4, 0, frame.end);
            else if (frame.tag == kTagScaleKeys)
                ReadKeys(track.scaleKeys, 3, 16, frame.end);
            else
            {
                reader.SetPosition(frame.end);
                continue;
            }
            ExpectEnd(frame.end);
        }
        ExpectEnd(end);
        return track;
    }

    void ReadKeys(std::vector<tBmodKey>& keys, int32_t valueFloats, uint32_t ignoredBytes, uint32_t end)
    {
        const uint32_t count = reader.ReadU32(end);
        reader.CheckRoom(count, 24 + 4 * uint32_t(valueFloats) + ignoredBytes, end);
        for (uint32_t i = 0; i < count; ++i)
        {
            tBmodKey key;
            key.time = reader.ReadFloat(end);
            reader.ReadFloats(key.parameters, 5, end);
            reader.ReadFloats(key.value, valueFloats, end);
            reader.Skip(ignoredBytes, end);
            if (i == 0 || i + 1 == count || key.time >= keys.back().time + kMinimumKeySpacing)
                keys.push_back(key);
        }
    }

    void ReadMesh(tModelState& state, uint32_t end)
    {
        reader.Skip(12, end);
        tMeshState mesh;
        int32_t block = 0;
        while (reader.GetPosition() < end)
        {
            const tFrame frame = reader.ReadFrame(end);
            if (frame.tag == kTagVertices || frame.tag == kTagAnimatedVertices || frame.tag == kTagVerticesD)
            {
                if (frame.tag == kTagAnimatedVertices && mesh.track < 0)
                {
                    mesh.track = int32_t(state.tracks.size());
                    state.tracks.emplace_back();
                    state.tracks.back().vertexCount = block == 0 ? 0 : mesh.vertexCount;
                }
                ReadVertexBlock(state, mesh, block++, frame.end);
            }
            else if (frame.tag == kTagFaces)
                ReadFaces(state, mesh, frame.end);
            else if (frame.tag == kTagIndices)
                ReadIndexStream(state, mesh, frame.end);
            else
            {
                reader.SetPosition(frame.end);
                continue;
            }
            ExpectEnd(frame.end);
        }
        ExpectEnd(end);
        if (mesh.reach.vertexEnd > mesh.vertexCount)
            Broken("vertex index out of range");
        cTModel& model = *state.model;
        if (!state.discarded && model.GetName().Left(3) == "LP_")
            model.SetRenderFlags(model.GetRenderFlags() | kModelHidden);
    }

    // A mesh under a bone or dummy has no model to show it: it is read and checked like any other and
    // dropped with a model of its own. That model is not registered, so the renderer never sees it.
    void ReadDiscardedMesh(uint32_t end)
    {
        tRefPtr<cTModel> holder = new cTModel();
        tModelState state;
        state.model = holder.Get();
        state.discarded = true;
        ReadMesh(state, end);
        CheckModel(state);
    }

    void ReadVertexBlock(tModelState& state, tMeshState& mesh, int32_t block, uint32_t end)
    {
        const uint32_t count = reader.ReadU32(end);
        const uint32_t format = reader.ReadU32(end);
        reader.ReadU32(end);
        tVertexLayout layout;
        DecodeVertexFormat(format, layout);
        if (layout.influences > kMaxInfluences)
            Broken("vertex format not supported");
        // Vertices of no bytes would fit any chunk: any count would pass the room check.
        if (layout.stride == 0 && count > 0)
            Broken("vertices without elements");
        if (block > 0 && mesh.track < 0)
            Broken("vertex frame without a vertex track");
        reader.CheckRoom(count, uint32_t(layout.stride), end);
        if (block == 0)
        {
            mesh.vertexCount = count;
            state.shownVertices = count;
            if (mesh.track >= 0)
                state.tracks[size_t(mesh.track)].vertexCount = count;
        }
        else if (count != mesh.vertexCount)
            Broken("vertex frame of another size");
        const int32_t vertices = int32_t(count);

        auto streams = std::make_unique<tVertexStreams>();
        tRefPtr<cTPositionBuffer> positions;
        tRefPtr<cTNormalBuffer> normals;
        tRefPtr<cTColorBuffer> colors;
        tRefPtr<cTVector2Buffer> texCoords[2];
        if (layout.position >= 0)
        {
            positions = MakeRegistered<cTPositionBuffer>();
            positions->AllocateElements(vertices);
            streams->positions.SetAt(0, positions.Get());
        }
        if (layout.normal >= 0)
        {
            normals = MakeRegistered<cTNormalBuffer>();
            normals->AllocateElements(vertices);
            streams->normals.SetAt(0, normals.Get());
        }
        if (layout.diffuse >= 0)
        {
            colors = MakeRegistered<cTColorBuffer>();
            colors->AllocateElements(vertices);
            streams->colors.SetAt(0, colors.Get());
        }
        for (int32_t set = 0; set < 2 && set < layout.texSetCount; ++set)
        {
            texCoords[set] = MakeRegistered<cTVector2Buffer>();
            texCoords[set]->AllocateElements(vertices);
            streams->texCoords.SetAt(set, texCoords[set].Get());
        }
        tRefPtr<cTInfluenceBuffer> influences;
        if (state.skinned && !state.discarded && layout.influences > 0)
        {
            influences = MakeRegistered<cTInfluenceBuffer>();
            influences->AllocateElements(vertices);
            state.influences = influences;
        }

        tVec3* positionData = positions ? positions->Lock() : nullptr;
        tVec3* normalData = normals ? normals->Lock() : nullptr;
        tColor* colorData = colors ? colors->Lock() : nullptr;
        tVec2* texData[2] = {texCoords[0] ? texCoords[0]->Lock() : nullptr,
                             texCoords[1] ? texCoords[1]->Lock() : nullptr};
        tInfluence* influenceData = influences ? influences->Lock() : nullptr;
        cLockedBuffers locked{positions.Get(), normals.Get(), colors.Get(), texCoords[0].Get(), texCoords[1].Get(),
                              influences.Get()};
        // One pass over the vertices, a piece at a time, each read once while it is in the cache, into
        // every stream.
        const size_t stride = size_t(layout.stride);
        tVertexTargets targets{positionData, normalData, colorData, {texData[0], texData[1]}};
        auto convertInfluence = [&](int32_t v, const uint8_t* vertex) {
            const uint8_t* blend = vertex + layout.blend;
            tInfluence& influence = influenceData[v];
            const int32_t c = layout.influences;
            const uint32_t boneIndices = LoadU32(blend + 4 * (c - 1));
            float sum = 0.0f;
            for (int32_t k = 0; k < kMaxInfluences; ++k)
            {
                influence.weight[k] = 0.0f;
                influence.bone[k] = kUnusedBone;
            }
            for (int32_t k = 0; k < c; ++k)
            {
                const float weight = k < c - 1 ? LoadF32(blend + 4 * k) : 1.0f - sum;
                sum += weight;
                influence.weight[k] = weight;
                influence.bone[k] = uint16_t((boneIndices >> (8 * k)) & 0xFF);
                state.maxBoneIndex = std::max(state.maxBoneIndex, int32_t(influence.bone[k]));
            }
        };
        // A piece of whole vertices at a time, first to last, whose bytes begin at piece; a multiple of
        // four vertices, so that every piece's streams begin on sixteen bytes as the first one's do.
        const int32_t pieceVertices = int32_t(kPieceBytes / std::max<size_t>(stride, 1)) & ~3;
        const size_t vertexBytes = (positionData != nullptr ? sizeof(tVec3) : 0) +
                                   (normalData != nullptr ? sizeof(tVec3) : 0) +
                                   (colorData != nullptr ? sizeof(tColor) : 0) +
                                   (texData[0] != nullptr ? sizeof(tVec2) : 0) +
                                   (texData[1] != nullptr ? sizeof(tVec2) : 0);
        targets.pastCaches = uint64_t(vertices) * vertexBytes >= kPastCachesBytes;
        for (int32_t first = 0; first < vertices; first += pieceVertices)
        {
            const int32_t last = std::min(vertices, first + pieceVertices);
            const uint8_t* const piece = ReadPiece(uint64_t(last - first) * stride, end);
            ConvertVertices(piece, first, last, layout, targets);
            if (influenceData != nullptr)
                for (int32_t v = first; v < last; ++v)
                    convertInfluence(v, piece + size_t(v - first) * stride);
        }
        tBoundingBox box;
        if (positionData != nullptr && vertices > 0)
            box = targets.Bounds();
        locked.Unlock();
        if (positions && box.valid != 0)
        {
            box.UpdateCentre();
            positions->SetBounds(&box);
        }
        if (colors)
            colors->m_Translucent = targets.translucent ? 1 : 0;
        if (influences && !noUpload)
            influences->RequestLoad(kRequestGeometryStatic);

        cTModel& model = *state.model;
        if (block == 0)
        {
            CopyList(model.m_Streams.positions, streams->positions);
            CopyList(model.m_Streams.normals, streams->normals);
            CopyList(model.m_Streams.colors, streams->colors);
            CopyList(model.m_Streams.texCoords, streams->texCoords);
            CopyList(model.m_Streams.further, streams->further);
        }
        else
        {
            if (block == 1)
                FillFrame(model.m_Streams, *streams);
            state.tracks[size_t(mesh.track)].frames.push_back(std::move(streams));
        }
        if (version >= kVersionVertexFloats)
        {
            const uint32_t floats = reader.ReadU32(end);
            reader.CheckRoom(floats, 4, end);
            reader.Skip(uint64_t(floats) * 4, end);
        }
    }

    void ReadIndexStream(tModelState& state, tMeshState& mesh, uint32_t end)
    {
        const uint32_t count = reader.ReadU32(end);
        reader.CheckRoom(count, 2, end);
        const int32_t triangles = int32_t(count / 3);
        cTModel& model = *state.model;
        model.CreateBuffers(0, 0, triangles, 0, kBufferTriangles);
        mesh.hasIndices = true;
        // Indices beyond the last whole triangle are read past, not stored. They go a piece at a time
        // straight into the buffer, from the file (each call to the system costs more than a cache's
        // worth of copying) or copied from the image, and each piece is scanned for the largest index
        // while it is in the cache.
        const size_t stored = size_t(triangles) * 3;
        tTriangleIndices* indices = model.m_Triangles->Lock();
        cLockedBuffers locked{indices != nullptr ? model.m_Triangles.Get() : nullptr};
        uint8_t* const target = reinterpret_cast<uint8_t*>(indices);
        constexpr size_t kIndexPiece = kPieceBytes / 2;
        uint16_t largest = 0;
        for (size_t first = 0; first < stored; first += kIndexPiece)
        {
            const size_t values = std::min(stored, first + kIndexPiece) - first;
            if (target != nullptr && std::endian::native == std::endian::little)
            {
                uint8_t* const out = target + 2 * first;
                if (reader.Holds(2 * values))
                    largest = ScanIndices(reader.ReadBytes(2 * values, end), out, values, largest);
                else
                {
                    reader.ReadInto(out, 2 * values, end);
                    largest = ScanIndices(out, nullptr, values, largest);
                }
                continue;
            }
            const uint8_t* data = ReadPiece(2 * values, end);
            if (target != nullptr)
                for (size_t i = 0; i < values; ++i)
                    indices[(first + i) / 3].vertex[(first + i) % 3] = LoadU16(data + 2 * i);
            largest = ScanIndices(data, nullptr, values, largest);
        }
        reader.Skip(2 * (uint64_t(count) - stored), end);
        locked.Unlock();
        tReach reach;
        reach.vertexEnd = stored > 0 ? uint32_t(largest) + 1 : 0;
        mesh.reach.Widen(reach);
        state.indicesReach = reach;
        if (!noUpload && !state.discarded)
            model.m_Triangles->RequestLoad(kRequestGeometry);
    }

    void ReadFaces(tModelState& state, tMeshState& mesh, uint32_t end)
    {
        const uint32_t levels = reader.ReadU32(end);
        // The sections are checked against the triangles of this mesh's own index stream.
        if (!mesh.hasIndices)
            Broken("faces before the index stream");
        state.hasLevels = levels > 1;
        if (levels == 0)
            return;
        uint32_t level = 0;
        while (reader.GetPosition() < end)
        {
            const tFrame frame = reader.ReadFrame(end);
            if (frame.tag == kTagLevel)
            {
                if (level >= levels)
                    Broken("more levels than the level count");
                ReadLevel(state, mesh, level++, frame.end);
                ExpectEnd(frame.end);
            }
            reader.SetPosition(frame.end);
        }
        ExpectEnd(end);
    }

    void ReadLevel(tModelState& state, tMeshState& mesh, uint32_t level, uint32_t end)
    {
        cTModel& model = *state.model;
        const float distance = reader.ReadFloat(end);
        const uint32_t sectionCount = reader.ReadU32(end);
        reader.CheckRoom(sectionCount, kSectionChunkSize, end);
        tRefPtr<cTTrisetBuffer> table = MakeRegistered<cTTrisetBuffer>();
        table->AllocateSets(int32_t(sectionCount));
        sectionTables.push_back(table);
        tBmodLevel* lodLevel = nullptr;
        if (state.hasLevels)
        {
            state.levels.push_back(tBmodLevel{distance, table, nullptr});
            lodLevel = &state.levels.back();
        }
        if (level == 0 || !state.hasLevels)
            model.m_TriangleSets = table;

        std::vector<tTriangleSet> records(sectionCount, tTriangleSet{0, 0, 0, 0, 0});
        uint32_t section = 0;
        const uint32_t triangleCount = uint32_t(model.m_Triangles->GetCount());
        tReach sectionsReach;
        while (reader.GetPosition() < end)
        {
            const tFrame frame = reader.ReadFrame(end);
            if (frame.tag == kTagSection)
            {
                if (section >= sectionCount)
                    Broken("more sections than the section count");
                records[section++] = ReadSection(sectionsReach, triangleCount, frame.end);
            }
            else if (frame.tag == kTagEdges)
            {
                tReach edgesReach;
                tRefPtr<cTEdgeBuffer> edges = ReadEdgeList(edgesReach, triangleCount, frame.end);
                mesh.reach.Widen(edgesReach);
                if (lodLevel != nullptr)
                {
                    lodLevel->edges = edges;
                    state.levelsReach.Widen(edgesReach);
                }
                else
                {
                    model.m_SecondReference = edges; // the model's edge list
                    state.edgesReach = edgesReach;
                }
            }
            else
            {
                reader.SetPosition(frame.end);
                continue;
            }
            ExpectEnd(frame.end);
        }
        ExpectEnd(end);
        mesh.reach.Widen(sectionsReach);
        if (lodLevel != nullptr)
            state.levelsReach.Widen(sectionsReach);
        if (level == 0 || !state.hasLevels)
            state.sectionsReach = sectionsReach;
        if (level == 0)
        {
            uint32_t active = 0;
            for (const tTriangleSet& record : records)
                active = std::max(active, record.firstTriangle + record.triangleCount);
            model.m_Triangles->m_ActiveCount = int32_t(active);
        }
        if (sectionCount > 0)
            if (tTriangleSet* target = table->Lock())
            {
                std::copy(records.begin(), records.end(), target);
                table->Unlock();
            }
    }

    tTriangleSet ReadSection(tReach& reach, uint32_t triangleCount, uint32_t end)
    {
        const uint8_t material = reader.ReadU8(end);
        reader.ReadU8(end);
        const uint32_t firstVertex = reader.ReadU32(end);
        const uint32_t endVertex = reader.ReadU32(end);
        reader.Skip(8, end);
        const uint32_t firstIndex = reader.ReadU32(end);
        const uint32_t endTriangle = std::min(reader.ReadU32(end) / 3, triangleCount);
        const uint32_t firstTriangle = std::min(firstIndex / 3, endTriangle);
        const uint32_t first = std::min(firstVertex, endVertex);
        reach.Widen(tReach{endVertex, endTriangle});
        return tTriangleSet{first, endVertex - first, firstTriangle, endTriangle - firstTriangle, material};
    }

    tRefPtr<cTEdgeBuffer> ReadEdgeList(tReach& reach, uint32_t triangleCount, uint32_t end)
    {
        const uint32_t count = reader.ReadU32(end);
        reader.CheckRoom(count, kEdgeRecordSize, end);
        // Everything is read and checked before the buffer is locked: a lock holds a count.
        std::vector<tEdge> records(count);
        for (tEdge& edge : records)
        {
            for (uint16_t& vertex : edge.vertex)
            {
                vertex = uint16_t(reader.ReadU32(end) & 0xFFFF);
                reach.vertexEnd = std::max(reach.vertexEnd, uint32_t(vertex) + 1);
            }
            for (int32_t& triangle : edge.triangle)
            {
                const uint32_t value = reader.ReadU32(end);
                if (value >= triangleCount && value != kNoTriangle)
                    Broken("edge triangle out of range");
                if (value != kNoTriangle)
                    reach.triangleEnd = std::max(reach.triangleEnd, value + 1);
                triangle = int32_t(value);
            }
        }
        tRefPtr<cTEdgeBuffer> edges = MakeRegistered<cTEdgeBuffer>();
        edges->AllocateElements(int32_t(count));
        if (tEdge* target = count > 0 ? edges->Lock() : nullptr)
        {
            std::copy(records.begin(), records.end(), target);
            edges->Unlock();
        }
        return edges;
    }

    // Indices that could only be checked once everything they point into has been read.
    void CheckIndices()
    {
        for (const auto& slots : textureSlots)
            for (int32_t index : slots)
                if (index != -1 && size_t(index) >= textures.size())
                    Broken("texture index out of range");
        for (const tRefPtr<cTTrisetBuffer>& table : sectionTables)
        {
            const tTriangleSet* records = table->GetElements();
            for (int32_t i = 0; records != nullptr && i < table->GetCount(); ++i)
                if (records[i].materialIndex >= materials.size())
                    Broken("material index out of range");
        }
        for (const auto& state : models)
            CheckModel(*state);
    }

    // Every buffer the model shows, and every frame its tracks may swap in, must hold every vertex and
    // triangle its index stream, sections and edges name.
    static void CheckModel(const tModelState& state)
    {
        uint32_t vertices = state.shownVertices;
        for (const tTrackState& track : state.tracks)
            vertices = std::min(vertices, track.vertexCount);
        if (state.influences)
            vertices = std::min(vertices, uint32_t(state.influences->GetCount()));
        const cTTriBuffer* triangleBuffer = state.model->m_Triangles.Get();
        const uint32_t triangles = triangleBuffer != nullptr ? uint32_t(triangleBuffer->GetCount()) : 0;
        for (const tReach* reach : {&state.indicesReach, &state.sectionsReach, &state.edgesReach, &state.levelsReach})
            if (reach->vertexEnd > vertices || reach->triangleEnd > triangles)
                Broken("index past the buffers the model shows");
    }

    void Bind()
    {
        for (size_t i = 0; i < materials.size(); ++i)
        {
            for (int32_t slot = 0; slot < kMaterialSlotCount; ++slot)
                if (textureSlots[i][size_t(slot)] != -1)
                    materials[i]->m_Textures[slot] = textures[size_t(textureSlots[i][size_t(slot)])];
            materials[i]->RequestLoad(kRequestMaterial);
        }
        std::vector<uint32_t> bonePositions;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].bone)
                bonePositions.push_back(uint32_t(i));
        for (auto& state : models)
        {
            cTModel& model = *state->model;
            const bool animated = state->skinned || !state->tracks.empty();
            if (!noUpload)
            {
                RequestAll(model.m_Streams.positions, kRequestGeometry);
                RequestAll(model.m_Streams.normals, animated ? kRequestGeometry : kRequestGeometryStatic);
                RequestAll(model.m_Streams.colors, kRequestGeometryStatic);
                RequestAll(model.m_Streams.texCoords, kRequestGeometryStatic);
                RequestAll(model.m_Streams.further, kRequestGeometryStatic);
                for (const auto& track : state->tracks)
                    for (const auto& frame : track.frames)
                    {
                        RequestAll(frame->positions, kRequestGeometry);
                        RequestAll(frame->normals, kRequestGeometry);
                        RequestAll(frame->colors, kRequestGeometry);
                        RequestAll(frame->texCoords, kRequestGeometry);
                    }
            }
            if (model.GetName() == "PLANETHALO2")
                model.SetHidden(true);
            else if (model.GetName() == "PLANETHALO")
                loader.AttachGlow(model);
            if (state->skinned)
            {
                std::vector<tBmodBoneRecord> records;
                for (const tBoneEntry& entry : boneEntries)
                {
                    const auto found = std::find(bonePositions.begin(), bonePositions.end(), entry.nodePosition);
                    if (found != bonePositions.end())
                        records.push_back(tBmodBoneRecord{entry.matrix, int32_t(found - bonePositions.begin())});
                }
                if (state->maxBoneIndex >= int32_t(records.size()))
                    Broken("bone index out of range");
                loader.AttachSkin(model, state->influences, records, *group);
            }
            for (const auto& track : state->tracks)
            {
                std::vector<tVertexStreams*> frames;
                for (const auto& frame : track.frames)
                    frames.push_back(frame.get());
                loader.AttachVertexAnimation(model, frames);
            }
            if (state->hasLevels && path.FindChar('&') < 0)
                loader.AttachLevels(model, state->levels);
            if (model.m_TriangleSets)
            {
                const int32_t sections = model.m_TriangleSets->GetCount();
                model.CreateBuffers(0, 0, 0, sections, kBufferMaterials);
                const auto* records = static_cast<const tTriangleSet*>(model.m_TriangleSets->GetReadData());
                for (int32_t i = 0; records != nullptr && i < sections; ++i)
                {
                    model.m_Materials.SetAt(i, materials[records[i].materialIndex].Get());
                    model.RequestLoad(kRequestSectionMaterial);
                }
            }
        }
        for (tNodeState& node : nodes)
            if (!node.tracks.empty())
                loader.AttachKeyframes(*node.node, node.tracks);
    }
};

bool cBMODLoader::CanLoad(const cString& extension)
{
    return extension == "BMOD";
}

tRefPtr<cTNode> cBMODLoader::MakeBone()
{
    return tRefPtr<cTNode>(MakeRegistered<cTBone>());
}

void cBMODLoader::AttachKeyframes(cTNode& node, std::vector<tBmodTrack>& tracks)
{
    tRefPtr<cTKeyframeExtension> extension = MakeRegistered<cTKeyframeExtension>();
    for (const tBmodTrack& source : tracks)
    {
        tRefPtr<cTAnimTrack> track = MakeRegistered<cTAnimTrack>();
        CopyKeys(track->m_PositionKeys, source.positionKeys);
        CopyKeys(track->m_RotationKeys, source.rotationKeys);
        CopyKeys(track->m_ScaleKeys, source.scaleKeys);
        track->m_RestPosition = source.restPosition;
        track->m_RestRotation = source.restRotation;
        track->m_RestScale = source.restScale;
        extension->AddTrack(track);
    }
    node.AddExtension(tRefPtr<cTExtension>(extension));
}

void cBMODLoader::AttachSkin(cTModel& model, const tRefPtr<cTInfluenceBuffer>& influences,
                             const std::vector<tBmodBoneRecord>& records, cTGroup& group)
{
    tRefPtr<cTSkinExtension> skin = MakeRegistered<cTSkinExtension>();
    skin->SetInfluences(influences);
    for (const tBmodBoneRecord& record : records)
        skin->m_BoneRecords.Add(tBoneRecord{record.matrix, uint32_t(record.boneIndex)});
    model.AddExtension(tRefPtr<cTExtension>(skin));
    skin->SetBones(group);
}

void cBMODLoader::AttachVertexAnimation(cTModel& model, std::vector<tVertexStreams*>& frames)
{
    tRefPtr<cTVertexTrack> track = MakeRegistered<cTVertexTrack>();
    for (tVertexStreams* frame : frames)
        track->m_Frames.Add(*frame);
    tRefPtr<cTVertexanimExtension> extension = MakeRegistered<cTVertexanimExtension>();
    extension->AddTrack(track);
    model.AddExtension(tRefPtr<cTExtension>(extension));
}

void cBMODLoader::AttachLevels(cTModel& model, std::vector<tBmodLevel>& levels)
{
    tRefPtr<cTLODExtension> extension = MakeRegistered<cTLODExtension>();
    for (const tBmodLevel& level : levels)
    {
        extension->AddLevel(level.sections, level.distance);
        if (level.edges)
            extension->AddEdgeList(level.edges);
    }
    model.AddExtension(tRefPtr<cTExtension>(extension));
}

void cBMODLoader::AttachGlow(cTModel& model)
{
    model.AddExtension(tRefPtr<cTExtension>(MakeRegistered<cTGlowExtension>()));
}

cString cBMODLoader::GetDirectoryPrefix(const cString& path)
{
    int32_t separator = -1;
    for (int32_t i = 0; i < path.GetLength(); ++i)
        if (path[i] == '/' || path[i] == '\\')
            separator = i;
    if (separator > 0 && path.FindChar('#') < 0)
        return path.Left(separator + 1);
    return cString();
}

tRefPtr<cTObject> cBMODLoader::Load(const cString& path, uint32_t flags)
{
    cReading reading(*this);
    reading.noUpload = (flags & kNoUpload) != 0;
    reading.directory = GetDirectoryPrefix(path);
    reading.path = path;
    reading.group = MakeRegistered<cTGroup>();
    reading.group->SetName(path);
    reading.file.emplace(path, cFile::kAccessRead);
    const int32_t fileSize = std::max(reading.file->GetSize(), 0);
    uint32_t capacity = std::exchange(m_ImageCapacity, 0);
    reading.image = std::move(m_Image);
    reading.scratch = std::move(m_Scratch);
    if (capacity < uint32_t(fileSize) || !reading.image)
    {
        reading.image = std::make_unique_for_overwrite<uint8_t[]>(size_t(fileSize));
        capacity = uint32_t(fileSize);
    }
    reading.imageCapacity = capacity;
    reading.imageSize = uint32_t(fileSize);
    // A small file is read in one call: one call to the system costs more than the copies that reading
    // it in pieces saves. A larger one 64 KiB ahead of the fields, its payloads in pieces.
    uint32_t readAhead = m_ReadAhead;
    if (readAhead == 0)
        readAhead = reading.imageSize <= kWholeFileBytes ? reading.imageSize : kReadAheadBytes;
    reading.reader = cChunkReader(reading.image.get(), reading.imageSize, reading, readAhead);
    try
    {
        const uint32_t fileEnd = reading.imageSize;
        if (fileEnd < 4 || reading.reader.ReadU32(fileEnd) != kTagFile)
            throw new cException(cString("This is not a BMOD file: ") + path);
        const uint32_t size = reading.reader.ReadU32(fileEnd);
        if (size < kFrameSize || size > fileEnd)
            Broken("file size past the end");
        reading.ReadChunks(size);
        reading.file.reset();
        reading.CheckIndices();
        reading.Bind();
    }
    catch (const tBrokenFile&)
    {
        throw new cException(kBrokenFile);
    }
    reading.group->UpdateBoundingBox();
    m_Image = std::move(reading.image);
    m_ImageCapacity = reading.imageCapacity;
    m_Scratch = std::move(reading.scratch);
    return tRefPtr<cTObject>(reading.group);
}
