// The records of a frame's drawing: the views with their lights, the model records and draw items
// that model drawing queues, the sprite records, the sort entries of the two sorts, the dynamic
// vertex buffers and the cached vertex declarations. Queues keep their storage from frame to frame
// and grow by 32 elements. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Platform/Gfx/GfxDevice.h"

class cModelItem;
class cRenderPass;
class cRenderTechnique;
class cTViewport;

// The growth mode of tArray that adds exactly 32 elements.
constexpr int32_t kGrowBy32 = 4;

// Light kinds.
constexpr int32_t kLightPoint = 0;
constexpr int32_t kLightDirectional = 1;
constexpr int32_t kLightDirectional2 = 2;
constexpr int32_t kLightSpot = 3;
constexpr int32_t kLightAmbient = 4;
constexpr int32_t kLightSun = 5;

// Box test answers.
constexpr uint32_t kBoxInvisible = 0;
constexpr uint32_t kBoxInView = 1;
constexpr uint32_t kBoxInShadowOnly = 2;
constexpr uint32_t kBoxCrossing = 0x80000000u;

// Primitive kinds of a model.
constexpr int32_t kPrimitiveTriangles = 0;
constexpr int32_t kPrimitiveLines = 1;
constexpr int32_t kPrimitiveSprites = 2;
constexpr int32_t kPrimitiveRibbons = 3;

// Model-record flags.
constexpr uint32_t kRecordInverseValid = 0x10;
constexpr uint32_t kRecordWorldViewProjectionValid = 0x20;
constexpr uint32_t kRecordLightValid = 0x40;
constexpr uint32_t kRecordSpareSet = 0x80;
constexpr uint32_t kRecordShadowTextureValid = 0x100;
constexpr uint32_t kRecordShadowCaster = 0x200;
constexpr uint32_t kRecordShadowReceiver = 0x400;

// Draw-item flags.
constexpr uint32_t kItemArgIsDiffuse = 0x1;
constexpr uint32_t kItemVertexAlpha = 0x2;
constexpr uint32_t kItemTranslucent = 0x4;
constexpr uint32_t kItemBlendingPass = 0x8;
constexpr uint32_t kItemBlendBits = kItemVertexAlpha | kItemTranslucent | kItemBlendingPass;
constexpr uint32_t kItemUnlit = 0x40;
constexpr uint32_t kItemNoDepthWrite = 0x100;
constexpr uint32_t kItemTwoSided = 0x400;
constexpr uint32_t kBuiltInItemFlags = 0x441;
constexpr uint32_t kDepthItemFlags = 0x465;

// Render flags of a model that model drawing reads.
constexpr uint32_t kModelNoDepthWrite = 0x2;
constexpr uint32_t kModelUnlitFlag = 0x4;
constexpr uint32_t kModelCastsShadows = 0x10;
constexpr uint32_t kModelReceivesShadows = 0x20;

// Added to a view depth before it becomes a key, so that depths down to minus this stay positive.
constexpr float kSortDepthBias = 100000.0f;

// Viewport clear-suppression bits.
constexpr uint32_t kKeepColour = 1;
constexpr uint32_t kKeepDepth = 2;

// Requested-features bit: fog is off.
constexpr uint32_t kRenderNoFog = 0x20;

struct tQueueRange
{
    int32_t first = 0;
    int32_t end = 0;
    int32_t count = 0;
};

struct tLightRecord
{
    Platform::GfxLight lit;
    Platform::GfxLight unlit;
    float attenuation = 0.0f; // or the near plane of a sun
    float range = 0.0f;       // or its far plane
    float cone = 0.0f;        // or its field of view
    int32_t kind = 0;
    int32_t secondary = 1;
    uint32_t mask = 0;
    tMatrix4 world = tMatrix4::Identity;
    tVec3 position;
    tVec3 direction;
};

struct tPointEntry
{
    int32_t index = -1;
    tVec3 position;
    float values[2] = {};
    uint32_t flags = 0;
};

struct tViewRecord
{
    cTViewport* viewport = nullptr;
    tMatrix4 camera = tMatrix4::Identity;
    tMatrix4 view = tMatrix4::Identity;
    tMatrix4 projection = tMatrix4::Identity;
    tMatrix4 viewProjection = tMatrix4::Identity;
    float aspect = 1.0f;
    uint32_t clearSuppression = 0;
    uint32_t clearColour = 0xFF000000u;
    tArray<tPointEntry> points{kGrowBy32};
    tArray<tLightRecord> lights{kGrowBy32};
    float ambient[4] = {};
    uint32_t pointFlags = 0; // all the point entries' flag words
    uint32_t lightMasks = 0;
    int32_t backgroundSprites = 0;
    int32_t foregroundSprites = 0;
    int32_t shadowLight = -1;
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height as fractions
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    int32_t shadowPassUsed = 0;
    int32_t mainLightIndex = -1;
    const tLightRecord* mainLight = nullptr;
    tQueueRange models;
    tQueueRange items;
    tQueueRange matrices;
    tQueueRange sprites;
};

struct tModelRecord
{
    tMatrix4 inverseWorld;
    tMatrix4 worldViewProjection;
    tMatrix4 worldShadowTexture;
    float lightVector[4] = {};
    float lightColour[4] = {};
    float spare[2][4] = {};
    tMatrix4 world = tMatrix4::Identity;
    tMatrix4 worldView = tMatrix4::Identity;
    tRefPtr<cTModel> model;
    cModelItem* modelItem = nullptr;
    tRefPtr<cTTrisetBuffer> triangleSets;
    uint32_t flags = 0;
    int32_t expansionStamp = -1;
    int32_t expansionOffset = -1;
};

struct tDrawItem
{
    int32_t record = -1;
    int32_t group = -1;
    cTMaterial* material = nullptr;
    const cRenderTechnique* technique = nullptr;
    const cRenderPass* pass = nullptr;
    Platform::GfxTexture* textureOverride = nullptr;
    uint32_t flags = 0;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t sortKey = 0;
};

struct tSpriteRecord
{
    tRefPtr<cTMaterial> material;
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    float u = 0.0f;
    float v = 0.0f;
    float du = 1.0f;
    float dv = 1.0f;
    float depth = 0.0f;
    float rotation = 0.0f; // degrees
    uint32_t colour = 0xFFFFFFFFu;
};

struct tMatrixEntry
{
    tRefPtr<cTObject> objects[4];
    tMatrix4 matrix;
    uint32_t value = 0;
};

// Sorting reads only the key; the item is an index into the frame's draw items.
struct tSortEntry
{
    uint32_t key = 0;
    uint32_t spare = 0;
    int32_t item = -1;
};

// One shared vertex buffer per vertex size, filled front to back and discarded only when full.
struct tDynamicVertexBuffer
{
    static constexpr int32_t kCapacity = 65536; // vertices
    Platform::GfxVertexBuffer* buffer = nullptr;
    Platform::GfxDevice* device = nullptr;
    int32_t capacity = kCapacity;
    int32_t stride = 0;
    int32_t next = kCapacity; // so that the first lock discards
    int32_t start = 0;
    int32_t count = 0;
    int32_t generation = 1;
};
constexpr int32_t kDynamicVertexBufferStrides = 128; // strides 0 to 127 bytes

// Locks n vertices by the shared protocol: behind the vertices written since the last discard without
// overwriting them, else at the front with a discard and a new generation. Null (and nothing changed)
// for a record without buffer, n outside 1 to the capacity, or a failed lock.
void* LockDynamicVertices(tDynamicVertexBuffer& buffer, int32_t n);

// Layout mask bits of a vertex declaration.
constexpr uint32_t kLayoutPositions = 0;   // bits 0 to 3
constexpr uint32_t kLayoutNormals = 4;     // bits 4 to 7
constexpr uint32_t kLayoutColours = 8;     // bits 8 and 9
constexpr uint32_t kLayoutTexCoords = 10;  // bits 10 to 13
constexpr uint32_t kLayoutVectors = 14;    // bits 14 and 15
constexpr int32_t kLayoutVectorCount = 2;  // the four-float streams a declaration holds
constexpr int32_t kMaxDeclarationStreams = 16;

struct tVertexDeclarationEntry
{
    uint32_t separateMask = 0;
    uint32_t interleavedMask = 0;
    Platform::GfxVertexElement elements[kMaxDeclarationStreams + 1] = {};
    int32_t elementCount = 0; // without the end marker
    int32_t strides[kMaxDeclarationStreams] = {};
    int32_t streamCount = 0;
    Platform::GfxVertexDeclaration* declaration = nullptr;
};

// Fills the element list, strides and stream count of an entry from its two masks.
void BuildVertexDeclaration(tVertexDeclarationEntry& entry);

// The eight corners of the box through world then viewProjection, by outcodes: 0 when all lie outside
// one plane, 1 when all lie inside, 0x80000001 when the box crosses a plane.
uint32_t TestBoxOutcodes(const tBoundingBox& box, const tMatrix4& world, const tMatrix4& viewProjection);

// One stable pass over (key >> shift) & 255; counts has 256 entries.
void RadixSortPass(const tSortEntry* source, tSortEntry* destination, uint32_t shift, int32_t count,
                   uint32_t* counts);
// Four passes from work into scratch and back; the sorted result ends in work. Equal keys keep their order.
void RadixSort(tSortEntry* work, tSortEntry* scratch, int32_t count, uint32_t* counts);

// The base sort key of a view depth: the bits of depth + offset + 100000 as a float, never negative
// or not a number (those would sort as huge keys), and far enough above zero that the pass keys
// below it stay in range.
uint32_t DepthSortKey(float depth);
// The key of pass p below the base; never below zero.
uint32_t PassSortKey(uint32_t base, int32_t pass);
