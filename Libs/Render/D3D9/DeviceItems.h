// The renderer's records attached to engine objects (their render items), holding their device
// resources or the renderer's view of them: textures, vertex and index buffers, the render material
// an engine material is bound to, the packed influences of a skin and a model's stream layout. Which
// item an object gets depends only on its class (MakeDeviceItem); the renderer deletes it when the
// object is unregistered. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TObject.h"
#include "Platform/Gfx/GfxDevice.h"

class cRenderMaterial;
class cRenderTechnique;
class cTMaterial;
class cTVertexanimExtension;
struct tVertexShaderSet;

// Item kinds.
constexpr int32_t kDeviceItemIndex = 2;
constexpr int32_t kDeviceItemTexture = 3;
constexpr int32_t kDeviceItemMaterial = 4;
constexpr int32_t kDeviceItemModel = 6;
constexpr int32_t kDeviceItemVector3 = 7;
constexpr int32_t kDeviceItemVector2 = 8;
constexpr int32_t kDeviceItemColor = 9;
constexpr int32_t kDeviceItemVertexAnimation = 10;
constexpr int32_t kDeviceItemVector4 = 11;
constexpr int32_t kDeviceItemSkin = 12;
constexpr int32_t kDeviceItemInfluence = 13;

// Load requests.
constexpr uint32_t kLoadRequest = 1;
constexpr uint32_t kLoadRequestDropCopy = 2; // buffers drop their memory copy; textures are made again
constexpr uint32_t kLoadRequestAcquire = 4;
constexpr uint32_t kLoadRequestSave = 8;
constexpr uint32_t kLoadRequestRelease = 16;
constexpr uint32_t kLoadRequestCompress = 32;
constexpr uint32_t kLoadRequestLayout = 2048;
constexpr uint32_t kLoadRequestLayoutMaterials = 4096;
constexpr uint32_t kLoadRequestLayoutExtensions = 8192;
constexpr uint32_t kLoadRequestLayoutVertexAnimation = 16384;
constexpr uint32_t kLoadRequestAttach = 32768;
constexpr uint32_t kLoadRequestMinimize = 65536;

// The requests each kind accepts.
constexpr uint32_t kTextureRequests = 1 | 2 | 4 | 8 | 16 | 32 | 65536;
constexpr uint32_t kBufferRequests = 1 | 2 | 16;
constexpr uint32_t kModelRequests = 1 | 2 | 2048 | 4096 | 8192 | 16384;
constexpr uint32_t kMaterialRequests = 1 | 2;
constexpr uint32_t kExtensionRequests = 1 | 32768;
constexpr uint32_t kInfluenceRequests = 1 | 2;

// Buffer modes of stream and index items.
constexpr int32_t kBufferModeNone = 0;
constexpr int32_t kBufferModeStatic = 1;  // managed pool: survives a reset
constexpr int32_t kBufferModeDynamic = 2; // default pool: released before a reset

// Stream counts of a model's layout, per role, and the bits of its vertex-element mask.
constexpr int32_t kModelPositionStreams = 4;
constexpr int32_t kModelNormalStreams = 4;
constexpr int32_t kModelColorStreams = 2;
constexpr int32_t kModelTexCoordStreams = 4;
constexpr int32_t kModelVector4Streams = 16;
constexpr int32_t kModelStreamLimit = 16;
constexpr uint32_t kMaskFirstNormal = 4;
constexpr uint32_t kMaskFirstColor = 8;
constexpr uint32_t kMaskFirstTexCoord = 10;
constexpr uint32_t kMaskFirstVector4 = 14;
// Fixed-function drawing takes position and normal stream 0, both colours and four texture sets.
constexpr uint32_t kFixedFunctionMask = 0x3F11;

// Vertex-shader constants: registers 0 to 12 are the drawing's own, the extra block of an extension
// starts at 13 and must end before 89, where the registers of the other users begin.
constexpr int32_t kFirstExtraConstant = 13;
constexpr int32_t kExtraConstantEnd = 89;
constexpr int32_t kMaxExtraConstants = kExtraConstantEnd - kFirstExtraConstant;
constexpr int32_t kRegistersPerBone = 4;
constexpr int32_t kMaxSkinBones = kMaxExtraConstants / kRegistersPerBone;

class cDeviceItem : public cTRenderItem
{
public:
    explicit cDeviceItem(int32_t kind) : m_Kind(kind) {}
    int32_t GetKind() const { return m_Kind; }

private:
    int32_t m_Kind;
};

class cTextureItem : public cDeviceItem
{
public:
    cTextureItem() : cDeviceItem(kDeviceItemTexture) {}
    ~cTextureItem() override { DropTexture(); }
    // Released unless external, forgotten in any case; not external and not loaded afterwards.
    void DropTexture();

    Platform::GfxTexture* texture = nullptr;
    uint32_t external = 0; // the renderer's own texture, never released through the item
    uint32_t loaded = 0;
};

// Stream and index items: an engine buffer's copy on the device, which a reset may take away.
class cBufferItem : public cDeviceItem
{
public:
    using cDeviceItem::cDeviceItem;
    // Gives the device buffer back and starts over: no version, no buffer, mode none.
    virtual void ReleaseDeviceData() = 0;

    int32_t uploadedVersion = -1;
    int32_t bufferMode = kBufferModeNone;
    int32_t poolSlot = -1;

protected:
    void Restart()
    {
        uploadedVersion = -1;
        bufferMode = kBufferModeNone;
        poolSlot = -1;
    }
};

class cStreamItem : public cBufferItem
{
public:
    using cBufferItem::cBufferItem;
    ~cStreamItem() override { ReleaseDeviceData(); }
    // The buffer goes back only while no pool holds it.
    void ReleaseDeviceData() override;
    // 12, 8, 4 or 16 bytes by kind.
    uint32_t GetElementSize() const;

    Platform::GfxVertexBuffer* vertexBuffer = nullptr;
    uint32_t byteOffset = 0;
};

class cIndexItem : public cBufferItem
{
public:
    cIndexItem() : cBufferItem(kDeviceItemIndex) { ReleaseDeviceData(); }
    ~cIndexItem() override { ReleaseDeviceData(); }
    void ReleaseDeviceData() override;

    Platform::GfxIndexBuffer* indexBuffer = nullptr;
};

class cMaterialItem : public cDeviceItem
{
public:
    cMaterialItem() : cDeviceItem(kDeviceItemMaterial) {}
    cRenderMaterial* material = nullptr; // into the renderer's material array
};

// The extension's state lives in its model's item.
class cExtensionItem : public cDeviceItem
{
public:
    using cDeviceItem::cDeviceItem;
};

// The renderer's four-float stream of a skin's influences: per vertex (4 x bone 0, weight 0,
// 4 x bone 1, weight 1), a bone number times four being the bone's first constant register.
class cPackedInfluenceBuffer : public cTVector4Buffer
{
protected:
    cTElementBuffer* NewOfSameClass() const override { return new cPackedInfluenceBuffer(); }
};

class cInfluenceItem : public cDeviceItem
{
public:
    cInfluenceItem() : cDeviceItem(kDeviceItemInfluence) {}
    tRefPtr<cPackedInfluenceBuffer> packed;
    // What the packing saw, so that an attachment can check the skin against it: the influence count
    // and the highest bone number used (-1 for none).
    int32_t influenceCount = 0;
    int32_t highestBone = -1;
};

// A model's stream layout, rebuilt by every layout request and read by model drawing.
class cModelItem : public cDeviceItem
{
public:
    cModelItem() : cDeviceItem(kDeviceItemModel) {}

    uint32_t elementMask = 0;
    uint32_t fullMask = 0;
    int32_t declarationIndex = -1;
    int32_t primitiveKind = 0;
    uint32_t alphaTestedGroups = 0;
    uint32_t blendingGroups = 0;
    int32_t colorAlpha = 0;
    cTVertexanimExtension* vertexAnimation = nullptr;
    cExtensionItem* vertexAnimationItem = nullptr;
    cStreamItem* streams[kModelStreamLimit] = {};
    int32_t streamCount = 0;
    cIndexItem* indexItem = nullptr;
    tArray<cTMaterial*> groupMaterials{32};
    tArray<cRenderMaterial*> groupRenderMaterials{32};
    tArray<cRenderTechnique*> groupTechniques{32};

    // The engine buffers by role with their stream items; plain pointers, valid until the model's
    // next layout request.
    cTElementBuffer* positions[kModelPositionStreams] = {};
    cStreamItem* positionItems[kModelPositionStreams] = {};
    cTElementBuffer* normals[kModelNormalStreams] = {};
    cStreamItem* normalItems[kModelNormalStreams] = {};
    cTElementBuffer* colors[kModelColorStreams] = {};
    cStreamItem* colorItems[kModelColorStreams] = {};
    cTElementBuffer* texCoords[kModelTexCoordStreams] = {};
    cStreamItem* texCoordItems[kModelTexCoordStreams] = {};
    cTElementBuffer* vectors[kModelVector4Streams] = {};
    cStreamItem* vectorItems[kModelVector4Streams] = {};
    cTElementBuffer* triangles = nullptr;

    // Vertex-shader drawing: the set (null for fixed-function drawing), the extra constants and the
    // variant in use (-1 none).
    const tVertexShaderSet* shaderSet = nullptr;
    tArray<tVec4> constants{4};
    int32_t variant = -1;
};

// The item for the object's class and the requests it may send; null and 0 for other classes.
cDeviceItem* MakeDeviceItem(const cTObject& object, uint32_t& requests);
