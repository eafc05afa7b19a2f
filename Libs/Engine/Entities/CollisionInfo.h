// The gameplay collision geometry of a model: nodes whose names carry "CIBOX" give boxes, nodes carrying the
// floor tag ("CIFLOOR", or "PF_FLOOR" once the building code has set it) give floor triangles, nodes carrying
// "CILOF" give triangles of a second kind, and "MAT_" followed by a name names the material of a node and of
// what follows it. cCollisionInfoExt is an extension that walks a loaded model group once (Build) and keeps
// one mesh and one box set per group level that had matching children. Entities build it when they start
// and remove it from their model when they die; queries over the lists are the entities' own.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TObject.h"

class cTNode;
class cTModel;
class cCollisionInfoExt;

// Build flags.
constexpr uint32_t kCollectBoxes = 1;  // "CIBOX" nodes
constexpr uint32_t kCollectFloors = 2; // nodes carrying the floor tag
constexpr uint32_t kCollectLof = 4;    // "CILOF" nodes

// Triangle modes (a triangle of a node carrying both tags has 6).
constexpr uint16_t kCollModeFloor = 2;
constexpr uint16_t kCollModeLof = 4;

// Corners of a model's local box, each moved into the group's space; not re-sorted afterwards.
struct tCollBox
{
    tVec3 first;
    tVec3 second;
};

struct tCollTriangle
{
    uint16_t vertex[3] = {0, 0, 0}; // into the mesh's vertices
    uint16_t mode = 0;
    tVec3 normal;       // (v1 - v0) x (v2 - v0), not normalised
    float offset = 0.0f; // -normal . v0
    uint16_t material = 0;
};

class cCollBoxes : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCollBoxes)

    // An empty registered set of the same name, one generation on; the boxes are not copied.
    tRefPtr<cTObject> Clone() override;

    // A node with children adds a box for each child model, moved by the node's local matrix; a childless
    // model adds its own box only while the set is still empty.
    virtual void AddNode(const tRefPtr<cTNode>& node);
    // The model's local box corners, moved by its local matrix and then by the transform. A model without a
    // box adds nothing.
    void AddBox(cTModel& model, const tMatrix4& transform);

    tArray<tCollBox> m_Boxes;
    tRefPtr<cTNode> m_Group; // the node whose children gave the boxes
};

class cCollMesh : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCollMesh)

    // Triangle indices are 16-bit: a mesh never holds more vertices than this.
    static constexpr int32_t kMaxVertices = 65536;

    enum class eAddResult
    {
        Added,
        Skipped, // no positions or triangles, or nothing usable in them
        Full,    // the welded vertices would not fit beside those already held; nothing was added
    };

    // An empty registered mesh of the same name, one generation on; the triangles are not copied.
    tRefPtr<cTObject> Clone() override;

    // A childless model adds its triangles; a node with children adds those of each child model, moved by
    // the node's local matrix, with the running material of the children's tags. When this mesh is full,
    // the rest goes to a new mesh of the same group that the collision info makes and lists. Answers the
    // mesh that takes further triangles of this group (this one unless it filled up).
    cCollMesh* AddNode(cCollisionInfoExt& info, const tRefPtr<cTNode>& node, uint16_t mode, uint16_t material);
    // Welds the model's vertices (exactly equal positions share one index), moves them by the model's local
    // matrix and then by the transform, and adds one record per triangle. Triangles naming a vertex the
    // model does not have are left out.
    eAddResult AddModel(cTModel& model, uint16_t mode, uint16_t material, const tMatrix4& transform);
    void ComputePlane(tCollTriangle& triangle) const;

    tArray<tVec3> m_Vertices;
    tArray<tCollTriangle> m_Triangles;
    tRefPtr<cTNode> m_Group; // the node whose children gave the triangles
};

class cCollisionInfoExt : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cCollisionInfoExt)

    static constexpr const char* kDefaultFloorTag = "CIFLOOR";

    // An empty registered extension of the same name, one generation on: a cloned model builds it again.
    tRefPtr<cTObject> Clone() override;
    // The hook for a class that maps material names; the base knows none and answers 0.
    virtual uint16_t GetMaterialIndex(const cString& name);

    // The floor tag of all later builds, process-wide ("CIFLOOR" at start-up).
    static void SetFloorTag(const cString& tag);
    static const cString& GetFloorTag();

    // Collects from the group's children, depth first (see the file comment); material is the index of
    // nodes without a material tag. Nothing happens for a null group or flags 0.
    void Build(const tRefPtr<cTNode>& group, uint32_t flags, uint16_t material);
    // When the node's name holds "MAT_", the text after it up to the first " ", "_" or "-" names the
    // material, whose index is stored; otherwise the index stays as it was.
    void MaterialOfNode(const cTNode& node, uint16_t& material);
    // The material name a node's tag gives: false when its name holds no "MAT_".
    static bool MaterialNameOfNode(const cString& nodeName, cString& materialName);

    // A new registered mesh of the group, appended to the meshes.
    cCollMesh* NewMesh(const tRefPtr<cTNode>& group);

    tRefPtrArray<cCollMesh> m_Meshes;
    tRefPtrArray<cCollBoxes> m_BoxSets;
    uint32_t m_Modes = 0; // the modes collected, ORed
};
