/*
 * Lays a textured mark on the terrain as a small mesh that follows the height map. BuildDecalGrid
 * computes the vertices, normals, texture coordinates and indices from the heights, and
 * BuildGroundMesh copies them into a model and hangs it in the scene. NotifyComponents builds the
 * first mesh and starts listening to the height map; from then on a move, turn, scaling or nearby
 * terrain change releases the mesh and builds it anew. Release has to come before each build,
 * because building does not remove the mesh that is there.
 */
#include "Source/Game/Entities/Decal.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Entities/AreaWorld.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Positions, normals, the first texture coordinates, triangles, one triangle set and its material.
constexpr uint32_t kDecalBufferMask = 0xEB;
constexpr uint32_t kDecalRenderFlag = 0x20;
// Raises the mark slightly in world units, so that its triangles do not coincide with the
// ground's.
constexpr float kDecalLift = 0.05f;
constexpr uint32_t kDecalRequestReload = 1;
constexpr uint32_t kDecalRequestUpload = 2;
constexpr uint32_t kDecalRequestMaterials = 0x1000;
constexpr int32_t kDecalTurnSteps = 100;
// Radians per step: step 50 turns the decal by about 3.33, a little over half a turn.
constexpr float kDecalTurnPerStep = 1.0f / 15.0f;

// Looked up anew on each call because the map belongs to the level; null when the level has none.
cTerrainMap* WorldHeightMap() { return GetEnvironmentWorld().FindMap("HeightMap"); }

// Without a current world there is nowhere to report to, and the text is dropped.
void ReportDecalFault(const std::string& text)
{
    if (cAreaWorld* world = cAreaWorld::Current())
        world->ReportFault(text);
}
} // namespace

void cDecalBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cDecalBase;
    descriptor.AddProperty(cProperty::InitString<&B::GetTexture, &B::SetTexture>("Texture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetDisappearAfter, &B::SetDisappearAfter>("DisappearAfter"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetRandomRot, &B::SetRandomRot>("RandomRot"));
}

QV_DEFINE_DESCRIPTOR(cDecalBase, cQVEntityBase, Creatable, &cDecalBase::DescribeClass)
QV_DEFINE_ENTITY_DESCRIPTOR(cDecal, cQVEntity)

bool BuildDecalGrid(const tVec3& centre, float halfSize, float angle, const cTerrainMap& heights, tDecalGrid& out,
                    std::string* reason)
{
    // Gives the reason only to callers that asked for one, and returns false so that each check
    // can end in one statement.
    const auto refuse = [reason](const char* why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    const float cx = heights.GetBlockSize().x;
    const float cy = heights.GetBlockSize().y;
    // Written as negated comparisons so that a block size that is not a number is refused too.
    if (!(cx > 0.0f) || !(cy > 0.0f) || heights.GetWidth() <= 0 || heights.GetHeight() <= 0)
        return refuse("the height map has no cells");
    // The edges of the square in grid cells. With a centre at 10, a half size of 3 and blocks of
    // 2, x0 is 3.5 and x1 is 6.5.
    const double x0 = (double(centre.x) - halfSize) / cx;
    const double x1 = (double(centre.x) + halfSize) / cx;
    const double y0 = (double(centre.y) - halfSize) / cy;
    const double y1 = (double(centre.y) + halfSize) / cy;
    // Far or not finite places are refused before any conversion to an integer.
    constexpr double kFar = 1.0e7;
    for (double v : {x0, x1, y0, y1})
        if (!(std::fabs(v) < kFar))
            return refuse("the decal lies outside any height map");
    const int64_t i0 = int64_t(std::trunc(x0));
    const int64_t j0 = int64_t(std::trunc(y0));
    const int64_t nx = int64_t(std::trunc(x1 + 1.0)) - i0 + 1;
    const int64_t ny = int64_t(std::trunc(y1 + 1.0)) - j0 + 1;
    if (nx < 2 || ny < 2 || !(halfSize > 0.0f))
        return refuse("the decal covers no grid cell");
    // The product is formed in 64 bits, where the limit on far places above keeps it from
    // overflowing.
    if (nx * ny > kMaxDecalVertices)
        return refuse("the decal needs more vertices than 16-bit indices reach");

    // Everything up to here only checks, so a refused decal leaves the output as it was.
    out.I0 = int32_t(i0);
    out.J0 = int32_t(j0);
    out.Columns = int32_t(nx);
    out.Rows = int32_t(ny);
    // How far the square's edge lies inside the first cell, 0.5 in the example; the texture
    // coordinates need it.
    out.Fx = float(x0 - double(i0));
    out.Fy = float(y0 - double(j0));
    out.Positions.clear();
    out.Normals.clear();
    out.TexCoords.clear();
    out.Indices.clear();
    out.Positions.reserve(size_t(nx * ny));
    out.Normals.reserve(size_t(nx * ny));
    out.TexCoords.reserve(size_t(nx * ny));
    // Two triangles, and so six indices, for each cell.
    out.Indices.reserve(size_t((nx - 1) * (ny - 1) * 6));
    for (int32_t r = 0; r + 1 < out.Rows; ++r)
        for (int32_t c = 0; c + 1 < out.Columns; ++c)
        {
            // a is the cell's corner in this row and b the one in the next. With 5 columns the
            // first cell has a = 0 and b = 5, which gives the triangles 0, 1, 5 and 1, 6, 5.
            const auto a = uint16_t(r * out.Columns + c);
            const auto b = uint16_t((r + 1) * out.Columns + c);
            for (uint16_t index : {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b})
                out.Indices.push_back(index);
        }
    const float cosA = std::cos(angle);
    const float sinA = std::sin(angle);
    const float size = 2.0f * halfSize;
    // Reads are clamped to the map, so a vertex at or beyond its border uses the border's height.
    const auto raw = [&heights](int32_t x, int32_t y) { return double(heights.GetValueClamped(x, y)); };
    for (int32_t r = 0; r < out.Rows; ++r)
        for (int32_t c = 0; c < out.Columns; ++c)
        {
            const int32_t gx = out.I0 + c;
            const int32_t gy = out.J0 + r;
            // The stored height becomes a world height through the map's scale and translation,
            // and then the lift is added.
            const float z = float(heights.GetValueClamped(gx, gy)) * heights.GetScale() + heights.GetTranslation() + kDecalLift;
            out.Positions.emplace_back(float(gx) * cx, float(gy) * cy, z);
            // The ground's normal at the point from its neighbours, so that the mark is lit as the ground under it.
            const float dX = float(raw(gx + 1, gy) - raw(gx - 1, gy)) * heights.GetScale() / cx;
            const float dY = float(raw(gx, gy + 1) - raw(gx, gy - 1)) * heights.GetScale() / cy;
            // The differences span two cells but are divided by one, so they are twice the slope
            // and the vertical part is 2 to match. A slope of 1 along x gives dX = 2, a length of
            // about 2.83 and the normal (-0.71, 0, 0.71).
            const float length = std::sqrt(dX * dX + dY * dY + 4.0f);
            out.Normals.emplace_back(-dX / length, -dY / length, 2.0f / length);
            // Measured from the decal's centre in units of its full size. In the example column 2
            // lies at world 10 and gives (2 - 0.5) * 2 / 6 - 0.5 = 0.
            const float u = (float(c) - out.Fx) * cx / size - 0.5f;
            const float v = (float(r) - out.Fy) * cy / size - 0.5f;
            // Turned about the centre, with the second axis flipped, and moved back to 0.5.
            // Vertices outside the square get values outside 0 to 1: column 0 gives about -0.17
            // without a turn.
            out.TexCoords.emplace_back(u * cosA - v * sinA + 0.5f, -(u * sinA + v * cosA) + 0.5f);
        }
    return true;
}

cDecal::cDecal() = default;

cDecal::~cDecal()
{
    // The height map must not keep a callback to a destroyed decal, so listening ends before
    // anything else is taken down.
    StopListening();
    ReleaseGroundMesh();
    if (m_OwnNode)
        if (cWorld* world = cWorld::GetCurrent())
            world->GetScene().RemoveRoot(tRefPtr<cTNode>(m_OwnNode.Get()));
    cObjectGroups::GetInstance()->Remove(cString("Decals"), this);
}

void cDecal::StopListening()
{
    // Only while the map listened to is still the world's: a level that ended took its maps along.
    if (m_ListenedMap == nullptr || m_ListenedMap != WorldHeightMap())
    {
        m_ListenedMap = nullptr;
        return;
    }
    // The event may serve other listeners, so only entries whose callback targets this decal are
    // removed. The purge waits until after the loop, so the indices hold while it runs.
    cEventListenerList& list = m_ListenedMap->GetChangeEvent();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (cEventListener* entry = list.GetAt(i);
            entry->GetCallback() != nullptr && entry->GetCallback()->GetTarget() == this)
            entry->Remove();
    list.PurgeRemovedEntries();
    m_ListenedMap = nullptr;
}

// The flag is up only while the base resumes, so that a start which runs within it keeps the
// rotation the decal already has.
void cDecal::OnGameResumed()
{
    m_Resuming = true;
    cQVEntity::OnGameResumed();
    m_Resuming = false;
}

void cDecal::NotifyComponents()
{
    const cDecalBase* base = GetDecalBase();
    if (base != nullptr && base->GetRandomRot() && !m_Resuming)
    {
        const int32_t k = GetRandomInt(0, 0, kDecalTurnSteps);
        // Calls the base version because the decal's own SetRot would rebuild a mesh that is built
        // below anyway.
        cQVEntity::SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, float(k) * kDecalTurnPerStep));
    }
    // From here on the setters rebuild the mesh; before the start they only store their values.
    m_DecalStarted = true;
    ReleaseGroundMesh();
    BuildGroundMesh();
    // Drops an earlier registration, so that a repeated start does not leave the decal listening
    // twice.
    StopListening();
    if (cTerrainMap* heights = WorldHeightMap())
    {
        heights->AddChangeListener(cTerrainMap::kPhaseChanged,
                                   new cEvent::cCallBackVoid(this, cEvent::Function<&cDecal::OnHeightMapChanged>()));
        m_ListenedMap = heights;
    }
    cQVEntity::NotifyComponents();
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // The placed entities start before the world's fog does: a level with fog of war has its manager.
    m_FogRegistered = world != nullptr && world->GetFOWManager() != nullptr;
    if (GetDiedAt() != 0.0f)
        cObjectGroups::GetInstance()->Add(cString("REC_Decals"), this);
}

// The fog entry passes its calls on to the decal. A decal whose mesh could not be built reports no
// scene node.
bool cDecalFogEntry::HasSceneNode() { return m_Decal.GetGroundMesh() != nullptr; }
tVec3 cDecalFogEntry::GetCachedPosition() { return m_Decal.GetPos(); }
void cDecalFogEntry::SetVisible(bool visible) { m_Decal.SetVisible(visible); }
void cDecalFogEntry::SetColorLayer(int32_t layer, uint32_t argb) { m_Decal.SetTintColor(layer, argb); }

// Shared by the setters below. Each calls the base first, because the build reads rotation, scale
// and position back from the entity.
void cDecal::RebuildIfStarted()
{
    if (!m_DecalStarted)
        return;
    ReleaseGroundMesh();
    BuildGroundMesh();
}

void cDecal::SetRot(tQuat rotation)
{
    cQVEntity::SetRot(rotation);
    RebuildIfStarted();
}

// The x component of the scale is the half size of the square, so scaling changes how many grid
// cells the mesh covers.
void cDecal::SetScale(tVec3 scale)
{
    cQVEntity::SetScale(scale);
    RebuildIfStarted();
}

// The mesh is shaped to the ground beneath it, so a move needs new vertices and not just a new
// matrix.
void cDecal::SetPosition(const tVec3& p)
{
    cQVEntity::SetPosition(p);
    RebuildIfStarted();
}

void cDecal::SetTransform(const tMatrix4& world)
{
    cQVEntity::SetTransform(world);
    RebuildIfStarted();
}

// Detaches the mesh from whichever parent holds it. The decal's own node stays, ready for the next
// mesh.
void cDecal::ReleaseGroundMesh()
{
    if (!m_GroundMesh)
        return;
    if (cTNode* parent = m_GroundMesh->GetParent())
        parent->RemoveChild(tRefPtr<cTNode>(m_GroundMesh.Get()));
    m_GroundMesh = nullptr;
}

// Fills a new model from the grid and attaches it. If the map is missing or the grid is refused,
// the fault is reported and the decal stays without a mesh until the next rebuild.
void cDecal::BuildGroundMesh()
{
    const cTerrainMap* heights = WorldHeightMap();
    if (heights == nullptr)
    {
        ReportDecalFault("decal " + GetStringID() + ": the level has no \"HeightMap\"; no ground mesh");
        return;
    }
    // Only the angle of the rotation is used, as the grid turns the picture in the ground plane.
    const tVec4 axisAngle = tQuat::ToAxisAngle(GetRot());
    std::string reason;
    if (!BuildDecalGrid(GetPosition(), GetScale().x, axisAngle.w, *heights, m_Grid, &reason))
    {
        ReportDecalFault("decal " + GetStringID() + ": " + reason + "; no ground mesh");
        return;
    }
    // A grid of 5 by 5 vertices has 4 * 4 cells and thus 25 vertices and 32 triangles.
    const int32_t vertexCount = int32_t(m_Grid.Positions.size());
    const int32_t triangleCount = int32_t(m_Grid.Indices.size() / 3);
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(vertexCount, 0, triangleCount, 1, kDecalBufferMask);
    model->SetRenderFlags(model->GetRenderFlags() | kDecalRenderFlag);

    const cDecalBase* base = GetDecalBase();
    tRefPtr<cTTexture> texture = cTTexture::FindOrLoad(TextureNameOf(base != nullptr ? base->GetTexture() : cString()));
    // A new material for each mesh, so the decal's texture does not reach other models.
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName(cString("DIRT.MAT"));
    material->RequestLoad(kDecalRequestReload);
    material->m_Textures[0] = texture;

    if (cTPositionBuffer* positions = model->m_Streams.GetPositions(0))
    {
        if (tVec3* out = positions->Lock())
        {
            std::copy(m_Grid.Positions.begin(), m_Grid.Positions.end(), out);
            positions->Unlock();
        }
        // The positions were written directly into the buffer, so its bounds have to be derived
        // from them again.
        positions->SetBoundsFromElements();
        positions->RequestLoad(kDecalRequestUpload);
    }
    if (cTVector2Buffer* uvs = model->m_Streams.GetTexCoords(0))
    {
        if (tVec2* out = uvs->Lock())
        {
            std::copy(m_Grid.TexCoords.begin(), m_Grid.TexCoords.end(), out);
            uvs->Unlock();
        }
        uvs->RequestLoad(kDecalRequestUpload);
    }
    if (cTNormalBuffer* normals = model->m_Streams.GetNormals(0))
    {
        if (tVec3* out = normals->Lock())
        {
            std::copy(m_Grid.Normals.begin(), m_Grid.Normals.end(), out);
            normals->Unlock();
        }
        normals->RequestLoad(kDecalRequestUpload);
    }
    if (model->m_Triangles)
    {
        if (tTriangleIndices* out = model->m_Triangles->Lock())
        {
            // Regroups the flat index list in threes: triangle 2 takes the entries 6, 7 and 8.
            for (int32_t t = 0; t < triangleCount; ++t)
                for (int32_t c = 0; c < 3; ++c)
                    out[t].vertex[c] = m_Grid.Indices[size_t(t) * 3 + size_t(c)];
            model->m_Triangles->Unlock();
        }
        model->m_Triangles->RequestLoad(kDecalRequestUpload);
    }
    if (model->m_TriangleSets)
        if (tTriangleSet* out = model->m_TriangleSets->Lock())
        {
            // One set spans all vertices and triangles, since the whole decal has a single
            // material.
            out[0] = tTriangleSet{0, uint32_t(vertexCount), 0, uint32_t(triangleCount), 0};
            model->m_TriangleSets->Unlock();
        }
    if (model->m_Materials.IsValidIndex(0))
        model->m_Materials.SetAt(0, material.Get());
    model->RequestLoad(kDecalRequestMaterials);

    // The vertices are world positions: the mesh cancels its parent's placement.
    cTGroup* parent = GetModel().Get();
    // A decal without a model of its own needs some parent in the scene. The node is made once and
    // used again by later rebuilds.
    if (parent == nullptr)
    {
        if (!m_OwnNode)
        {
            m_OwnNode = new cTGroup();
            m_OwnNode->Register();
            if (cWorld* world = cWorld::GetCurrent())
                world->GetScene().AddRoot(tRefPtr<cTNode>(m_OwnNode.Get()));
        }
        parent = m_OwnNode.Get();
    }
    // The inverse of the parent's world matrix: under a parent moved by 10 along x, the mesh gets
    // -10 and its vertices land where the grid put them. A matrix that cannot be inverted is
    // replaced by the identity.
    tMatrix4 local = parent->GetWorldMatrix();
    if (!local.InvertAffine())
        local = tMatrix4::Identity;
    model->GetLocalMatrixForWriting() = local;
    model->InvalidateTransforms();
    parent->AddChild(tRefPtr<cTNode>(model.Get()));
    m_GroundMesh = model;
    ++s_BuiltMeshes;
}

// Rebuilds only if the changed rectangle reaches the decal's square, so a terrain change elsewhere
// costs just this test.
void cDecal::OnHeightMapChanged()
{
    const cTerrainMap* heights = m_ListenedMap;
    if (heights == nullptr)
        return;
    const tTerrainRect& changed = heights->GetChangedRect();
    const float cx = heights->GetBlockSize().x;
    const float cy = heights->GetBlockSize().y;
    const tVec3& p = GetPosition();
    const float h = GetScale().x;
    // Both in world units; touching edges count.
    const float left = float(changed.x) * cx;
    const float right = float(changed.x + changed.width) * cx;
    const float top = float(changed.y) * cy;
    const float bottom = float(changed.y + changed.height) * cy;
    // With blocks of 2, a change at x = 4 and 2 wide spans 8 to 12. A decal at 15 with half size 3
    // begins at exactly 12 and is still rebuilt.
    if (p.x + h < left || p.x - h > right || p.y + h < top || p.y - h > bottom)
        return;
    ReleaseGroundMesh();
    BuildGroundMesh();
}
