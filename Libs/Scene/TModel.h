// cTModel: the drawable node. It holds the vertex streams and triangle buffers of one mesh, one
// material per triangle set, a tint and a word of render flags, and submits itself to the renderer
// when the scene is drawn and it is visible. Clones share the buffers and materials (counted); only
// the node data is per instance.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Runtime/Array.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TNode.h"

// Render flag bits of a model; bits 1 to 5 are the renderer's.
constexpr uint32_t kModelHidden = 1;          // never visible, left out of group boxes
constexpr uint32_t kModelAlwaysVisible = 0x80; // no box test

// Requests a model sends.
constexpr uint32_t kRequestModelBuilt = 1;
constexpr uint32_t kRequestModelStreams = 0x800; // a stream list or buffer field changed

// CreateBuffers mask bits.
constexpr uint32_t kBufferPositions = 0x01;
constexpr uint32_t kBufferNormals = 0x02;
constexpr uint32_t kBufferColors = 0x04;
constexpr uint32_t kBufferTexCoords0 = 0x08;
constexpr uint32_t kBufferTexCoords1 = 0x10;
constexpr uint32_t kBufferTriangles = 0x20;
constexpr uint32_t kBufferTriangleSets = 0x40;
constexpr uint32_t kBufferMaterials = 0x80; // only the materials list gets the set count

// The vertex buffers of a model; index i of a list is stream i. Accessors answer null past the end.
struct tVertexStreams
{
    tRefPtrArray<cTPositionBuffer> positions{2};
    tRefPtrArray<cTNormalBuffer> normals{2};
    tRefPtrArray<cTColorBuffer> colors{2};
    tRefPtrArray<cTVector2Buffer> texCoords{2}; // one per texture-coordinate set
    tRefPtrArray<cTElementBuffer> further{2};   // not filled by the scene itself

    cTPositionBuffer* GetPositions(int32_t i) const { return positions.IsValidIndex(i) ? positions[i] : nullptr; }
    cTNormalBuffer* GetNormals(int32_t i) const { return normals.IsValidIndex(i) ? normals[i] : nullptr; }
    cTColorBuffer* GetColors(int32_t i) const { return colors.IsValidIndex(i) ? colors[i] : nullptr; }
    cTVector2Buffer* GetTexCoords(int32_t i) const { return texCoords.IsValidIndex(i) ? texCoords[i] : nullptr; }
};

class cTModel : public cTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cTModel)

    cTModel();
    ~cTModel() override;

    // Null for a model whose content came from a file.
    tRefPtr<cTObject> Clone() override;
    void Render(uint32_t flags) override;
    uint32_t GetVisibility() override;
    // The node's value in units of the local box's radius.
    void UpdateViewDistance() override;

    // Makes, registers and stores the buffers the mask selects, then gives each its element count.
    void CreateBuffers(int32_t vertexCount, uint32_t unused, int32_t triangleCount, int32_t setCount, uint32_t mask);
    // Grows the list when needed; a negative index changes nothing.
    void SetTexCoordSet(const tRefPtr<cTVector2Buffer>& buffer, int32_t index);

    // The box source's box when it has one, else the first position buffer's, else null.
    const tBoundingBox* GetLocalBoundingBox() const;
    tBoundingBox* GetWorldBoundingBox();

    uint32_t GetRenderFlags() const { return m_RenderFlags; }
    void SetRenderFlags(uint32_t flags) { m_RenderFlags = flags; }
    uint32_t GetColor() const { return m_Color; }
    void SetColor(uint32_t color) { m_Color = color; }
    int32_t GetVertexCount() const { return m_VertexCount; }

    // 0 indexed triangles, 1 indexed lines, 2 camera-facing sprites, 3 camera-facing ribbons.
    uint32_t m_PrimitiveKind = 0;
    uint32_t m_RenderValues[2] = {1, 0}; // the renderer's
    // Added to the view depth of the model's translucent items, so that it is drawn later or earlier.
    float m_SortOffset = 0.0f;
    tVertexStreams m_Streams;
    tRefPtr<cTTriBuffer> m_Triangles;
    tRefPtr<cTObject> m_SecondReference;
    tRefPtr<cTTrisetBuffer> m_TriangleSets;
    tRefPtr<cTObject> m_FourthReference;
    // Read only when it is an IBoundingBoxSource carrying a box.
    tRefPtr<cTObject> m_BoxSource;
    tRefPtrArray<cTMaterial> m_Materials{2};

private:
    uint32_t m_Color = 0xFFFFFFFFu;
    uint32_t m_RenderFlags = 0;
    std::unique_ptr<tBoundingBox> m_WorldBox;
    int32_t m_VertexCount = 0;
};
