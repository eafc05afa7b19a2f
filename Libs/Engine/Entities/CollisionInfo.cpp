/*
 * Turns tagged nodes of a scene tree into collision triangles and boxes. Build walks the tree
 * below a group and tests each child's name: floor and LOF matches go through cCollMesh::AddNode
 * to AddModel, which welds vertices and computes planes, and box matches go to
 * cCollBoxes::AddNode. The material index travels along the walk and changes at nodes that carry a
 * MAT_ tag. A group gets its mesh and box set when the first match needs them, and a mesh that
 * runs full is followed by a fresh one. The floor tag is shared state, not part of any one
 * extension.
 */
#include "Libs/Engine/Entities/CollisionInfo.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"

QV_DEFINE_DESCRIPTOR(cCollBoxes, cTObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cCollMesh, cTObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cCollisionInfoExt, cTExtension, NotCreatable)

namespace
{
constexpr const char* kBoxTag = "CIBOX";
constexpr const char* kLofTag = "CILOF";
constexpr const char* kMaterialTag = "MAT_";
// Must stay the length of kMaterialTag, as MaterialNameOfNode skips this many characters to reach
// the name.
constexpr int32_t kMaterialTagLength = 4;

bool g_FloorTagResetRegistered = false;

cString& FloorTag()
{
    static cString tag(cCollisionInfoExt::kDefaultFloorTag);
    return tag;
}

// Each program run (and each test) starts again from the default tag.
void ResetFloorTag()
{
    FloorTag() = cCollisionInfoExt::kDefaultFloorTag;
    // Cleared so that the next SetFloorTag registers the reset again.
    g_FloorTagResetRegistered = false;
}

cTModel* AsModel(cTNode* node)
{
    if (node == nullptr || !node->GetDescriptor()->IsKindOf(cTModel::GetClassDescriptor()))
        return nullptr;
    return static_cast<cTModel*>(node);
}

bool NameHas(const cTNode& node, const cString& tag)
{
    // An empty floor tag matches no node, so setting one turns the collecting of floors off.
    return !tag.IsEmpty() && node.GetName().Find(tag.GetText()) >= 0;
}

bool NameHas(const cTNode& node, const char* tag)
{
    return node.GetName().Find(tag) >= 0;
}

// Welding key: positions that compare equal share a key (0.0 and -0.0 alike). NaN never equals anything,
// so a vertex with a NaN coordinate is never welded.
struct tWeldKey
{
    uint32_t bits[3];
    bool operator==(const tWeldKey& other) const = default;
};

struct tWeldKeyHash
{
    size_t operator()(const tWeldKey& key) const noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t part : key.bits)
            h = (h ^ part) * 1099511628211ull;
        return size_t(h);
    }
};

bool MakeWeldKey(const tVec3& p, tWeldKey& key)
{
    const float coordinates[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
    {
        // The key may be half written at this point, so callers must not use it after false.
        if (std::isnan(coordinates[i]))
            return false;
        const float value = coordinates[i] == 0.0f ? 0.0f : coordinates[i];
        key.bits[i] = std::bit_cast<uint32_t>(value);
    }
    return true;
}
} // namespace

// ----------------------------------------------------------------------------------------------- cCollBoxes

tRefPtr<cTObject> cCollBoxes::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cCollBoxes> clone = new cCollBoxes();
    InitClone(*clone);
    return clone;
}

void cCollBoxes::AddNode(const tRefPtr<cTNode>& node)
{
    if (!node)
        return;
    const tRefPtrArray<cTNode>& children = node->GetChildren();
    if (!children.IsEmpty())
    {
        // A node with children gives one box per direct child that is a model, and none for its
        // own geometry. Both matrices are combined, which puts the corners in the space of the
        // group above the node.
        for (int32_t i = 0; i < children.GetCount(); ++i)
        {
            if (cTModel* model = AsModel(children[i]))
                AddBox(*model, node->GetLocalMatrix());
        }
        return;
    }
    // A childless node adds its box only to an empty set, so of several tagged leaves in one group
    // the first to yield a box wins.
    if (!m_Boxes.IsEmpty())
        return;
    if (cTModel* model = AsModel(node.Get()))
        AddBox(*model, tMatrix4::Identity);
}

void cCollBoxes::AddBox(cTModel& model, const tMatrix4& transform)
{
    const tBoundingBox* box = model.GetLocalBoundingBox();
    if (box == nullptr)
        return;
    const tMatrix4 matrix = tMatrix4::Multiply(transform, model.GetLocalMatrix());
    m_Boxes.Add(tCollBox{matrix.TransformPoint(box->min), matrix.TransformPoint(box->max)});
}

// ------------------------------------------------------------------------------------------------ cCollMesh

tRefPtr<cTObject> cCollMesh::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cCollMesh> clone = new cCollMesh();
    InitClone(*clone);
    return clone;
}

// Returns the mesh that took the last model, which is another one than this after an overflow; the
// caller must go on with the returned mesh. The lambda captures by reference, so it sees both the
// current target and the material as the loop below changes them.
cCollMesh* cCollMesh::AddNode(cCollisionInfoExt& info, const tRefPtr<cTNode>& node, uint16_t mode, uint16_t material)
{
    cCollMesh* target = this;
    auto add = [&](cTModel& model, const tMatrix4& transform) {
        if (target->AddModel(model, mode, material, transform) != eAddResult::Full)
            return;
        // The 16-bit indices cannot reach further vertices: the rest of the group goes to a fresh mesh.
        if (target->m_Vertices.IsEmpty())
            return; // even alone the model does not fit
        cCollMesh* fresh = info.NewMesh(target->m_Group);
        // NewMesh appended the fresh mesh last, so the last slot is the one to blank. The target
        // stays as it was, and smaller models that follow can still fill it.
        if (fresh->AddModel(model, mode, material, transform) == eAddResult::Full)
            info.m_Meshes.SetAt(info.m_Meshes.GetCount() - 1, nullptr); // nor alone: no empty mesh is kept
        else
            target = fresh;
    };
    if (!node)
        return target;
    const tRefPtrArray<cTNode>& children = node->GetChildren();
    if (children.IsEmpty())
    {
        if (cTModel* model = AsModel(node.Get()))
            add(*model, tMatrix4::Identity);
        return target;
    }
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        cTNode* child = children[i];
        if (child == nullptr)
            continue;
        // Changes the local material, so a child without a MAT_ tag keeps the one of the sibling
        // before it.
        info.MaterialOfNode(*child, material);
        if (cTModel* model = AsModel(child))
            add(*model, node->GetLocalMatrix());
    }
    return target;
}

cCollMesh::eAddResult cCollMesh::AddModel(cTModel& model, uint16_t mode, uint16_t material, const tMatrix4& transform)
{
    // Held for the read: nothing below may let go of them, but the model's lists could change.
    const tRefPtr<cTPositionBuffer> positionBuffer = model.m_Streams.GetPositions(0);
    const tRefPtr<cTTriBuffer> triangleBuffer = model.m_Triangles;
    if (!positionBuffer || !triangleBuffer)
        return eAddResult::Skipped;
    const tVec3* positions = positionBuffer->GetElements();
    const tTriangleIndices* triangles = triangleBuffer->GetElements();
    const int32_t positionCount = positions != nullptr ? positionBuffer->GetCount() : 0;
    const int32_t triangleCount = triangles != nullptr ? triangleBuffer->GetCount() : 0;
    if (positionCount == 0 || triangleCount == 0)
        return eAddResult::Skipped;

    // Weld first into a map of the model's vertices, so that a model that does not fit leaves the mesh
    // as it was.
    tArray<uint16_t> remap;
    remap.SetCount(positionCount);
    tArray<tVec3> welded;
    // Welding covers this one model; positions shared with models added earlier are stored again.
    // With base 10, the positions P, Q, P give the remap 10, 11, 10 and two welded vertices.
    std::unordered_map<tWeldKey, int32_t, tWeldKeyHash> seen;
    seen.reserve(size_t(positionCount));
    const int32_t base = m_Vertices.GetCount();
    for (int32_t i = 0; i < positionCount; ++i)
    {
        tWeldKey key;
        int32_t index = -1;
        const bool weldable = MakeWeldKey(positions[i], key);
        if (weldable)
        {
            if (auto found = seen.find(key); found != seen.end())
                index = found->second;
        }
        if (index < 0)
        {
            index = base + welded.GetCount();
            // With kMaxVertices - 1 vertices in the mesh, one new position still fits and a second
            // distinct one ends here, before any member has changed.
            if (index >= kMaxVertices)
                return eAddResult::Full;
            welded.Add(positions[i]);
            if (weldable)
                seen.emplace(key, index);
        }
        remap[i] = uint16_t(index);
    }

    const tMatrix4 matrix = tMatrix4::Multiply(transform, model.GetLocalMatrix());
    m_Vertices.Reserve(base + welded.GetCount());
    for (int32_t i = 0; i < welded.GetCount(); ++i)
        m_Vertices.Add(matrix.TransformPoint(welded[i]));

    for (int32_t t = 0; t < triangleCount; ++t)
    {
        const tTriangleIndices& source = triangles[t];
        if (source.vertex[0] >= positionCount || source.vertex[1] >= positionCount || source.vertex[2] >= positionCount)
            continue; // the file named a vertex the model does not have
        tCollTriangle record;
        for (int k = 0; k < 3; ++k)
            record.vertex[k] = remap[source.vertex[k]];
        record.mode = mode;
        record.material = material;
        // Reads m_Vertices through the record's indices, so the vertices must be appended and the
        // corners remapped before this call.
        ComputePlane(record);
        m_Triangles.Add(record);
    }
    return eAddResult::Added;
}

void cCollMesh::ComputePlane(tCollTriangle& triangle) const
{
    const tVec3& v0 = m_Vertices[triangle.vertex[0]];
    const tVec3& v1 = m_Vertices[triangle.vertex[1]];
    const tVec3& v2 = m_Vertices[triangle.vertex[2]];
    // The normal is not scaled to unit length, and points p on the plane satisfy normal.Dot(p) +
    // offset = 0. Corners (0,0,2), (2,0,2), (0,2,2) give the normal (0,0,4) and the offset -8, so
    // a true distance needs a division by 4.
    triangle.normal = (v1 - v0).Cross(v2 - v0);
    triangle.offset = -triangle.normal.Dot(v0);
}

// ---------------------------------------------------------------------------------------- cCollisionInfoExt

tRefPtr<cTObject> cCollisionInfoExt::Clone()
{
    return NewClone<cCollisionInfoExt>();
}

uint16_t cCollisionInfoExt::GetMaterialIndex(const cString&)
{
    // Every name maps to 0 here, so a MAT_ tag replaces the material passed in to Build with 0.
    return 0;
}

void cCollisionInfoExt::SetFloorTag(const cString& tag)
{
    if (!g_FloorTagResetRegistered)
    {
        RegisterAtExit(&ResetFloorTag);
        g_FloorTagResetRegistered = true;
    }
    FloorTag() = tag;
}

const cString& cCollisionInfoExt::GetFloorTag()
{
    return FloorTag();
}

bool cCollisionInfoExt::MaterialNameOfNode(const cString& nodeName, cString& materialName)
{
    // Takes the text after the tag up to a space, underscore or hyphen: "wall_MAT_stone_01" gives
    // "stone". A name that ends in the tag gives an empty material name and still returns true;
    // without the tag materialName is left alone.
    const int32_t at = nodeName.Find(kMaterialTag);
    if (at < 0)
        return false;
    materialName = nodeName.Mid(at + kMaterialTagLength);
    const int32_t end = materialName.FindOneOf(" _-");
    if (end >= 0)
        materialName = materialName.Left(end);
    return true;
}

void cCollisionInfoExt::MaterialOfNode(const cTNode& node, uint16_t& material)
{
    cString name;
    if (MaterialNameOfNode(node.GetName(), name))
        material = GetMaterialIndex(name);
}

cCollMesh* cCollisionInfoExt::NewMesh(const tRefPtr<cTNode>& group)
{
    tRefPtr<cCollMesh> mesh = new cCollMesh();
    mesh->Register();
    mesh->m_Group = group;
    // The local reference ends on return, so the entry in m_Meshes is what keeps the returned mesh
    // alive. AddNode also relies on the new mesh being the last entry.
    m_Meshes.Add(mesh.Get());
    return mesh.Get();
}

void cCollisionInfoExt::Build(const tRefPtr<cTNode>& group, uint32_t flags, uint16_t material)
{
    if (!group || flags == 0)
        return;
    const cString& floorTag = FloorTag();
    cCollMesh* mesh = nullptr;
    cCollBoxes* boxes = nullptr;
    // Children hold the tree alive; a copy of the list keeps the walk safe should a child be removed.
    const tRefPtrArray<cTNode> children = group->GetChildren();
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        const tRefPtr<cTNode> child = children[i];
        if (!child)
            continue;
        MaterialOfNode(*child, material);

        uint16_t mode = 0;
        if ((flags & kCollectLof) != 0 && NameHas(*child, kLofTag))
            mode = kCollModeLof;
        // Added to the mode and not assigned, so a child with both tags gives triangles that carry
        // both bits.
        if ((flags & kCollectFloors) != 0 && NameHas(*child, floorTag))
            mode |= kCollModeFloor;
        if (mode != 0)
        {
            if (mesh == nullptr)
                mesh = NewMesh(group);
            mesh = mesh->AddNode(*this, child, mode, material);
            m_Modes |= mode;
        }

        if ((flags & kCollectBoxes) != 0 && NameHas(*child, kBoxTag))
        {
            if (boxes == nullptr)
            {
                tRefPtr<cCollBoxes> made = new cCollBoxes();
                made->Register();
                made->m_Group = group;
                m_BoxSets.Add(made.Get());
                boxes = made.Get();
            }
            boxes->AddNode(child);
        }

        // Tagged children are entered too, each as the group of its own meshes and boxes. The
        // material goes down by value: changes made below do not come back, while one made at this
        // level stays for the later siblings.
        Build(child, flags, material);
    }
}
