/*
 * Turns the spline curves of a generator path into textured road models that lie on the ground and
 * fade with the fog of war. Each piece of the path is sampled in fixed steps into quads, whose
 * cells are gathered in one grid mesh, cut into square sectors, lifted to the ground height and
 * added to the owner's scene group. The sectors stay filed by grid cell, so a fog message
 * recolours only those in the changed cells. Generating again first drops the earlier result,
 * which takes its models out of the scene and ends its subscription.
 */
#include "Source/Game/Entities/RoadGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"

namespace
{
// Positions, normals, colours, the first texture coordinates, triangles, one triangle set and its material.
constexpr uint32_t kRoadBufferMask = 239;
constexpr uint32_t kRoadRenderFlag = 32;
constexpr float kRoadSortOffset = 20000.0f;
constexpr uint32_t kRequestReload = 1;
constexpr uint32_t kRequestUploadGeometry = 2;
constexpr uint32_t kRequestMaterials = 0x1000;
} // namespace

// Takes the model out of the group before letting go of it, because the group was given its own
// reference and would otherwise go on holding the road. A sector that never got a scene model has
// nothing to undo.
cRoadSector::~cRoadSector()
{
    if (!SceneModel)
        return;
    if (Parent)
        Parent->RemoveChild(tRefPtr<cTNode>(SceneModel.Get()));
    SceneModel = nullptr;
}

// Copies the finished Model into engine buffers, so BuildModel must have succeeded first. Without
// a parent group the sector keeps only its own arrays, and UpdateFogOfWar then changes just those.
void cRoadSector::BuildSceneModel()
{
    if (!Model || !Parent)
        return;
    cTGroup* group = Parent.Get();
    const int32_t vertexCount = int32_t(Model->Positions.size());
    const int32_t triangleCount = int32_t(Model->Indices.size() / 3);
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(vertexCount, 0, triangleCount, 1, kRoadBufferMask);
    model->SetRenderFlags(model->GetRenderFlags() | kRoadRenderFlag);
    model->m_SortOffset = kRoadSortOffset;

    // Textures are shared by name between all roads of one file; every sector has its own material.
    const cString textureName(Model->TextureName.c_str());
    tRefPtr<cTTexture> texture;
    // Without an engine or object manager, or when the object found is not a texture, the pointer
    // stays null and a new texture is made below.
    if (cTObjectManager* manager = g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr)
        texture = tRefPtr<cTTexture>(dynamic_cast<cTTexture*>(manager->Find(cTTexture::GetClassDescriptor(), textureName).Get()));
    if (!texture) {
        texture = new cTTexture();
        texture->Register();
        texture->SetName(textureName);
        texture->RequestLoad(kRequestReload);
    }
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName(cString(Model->MaterialName.c_str()));
    material->RequestLoad(kRequestReload);
    material->m_Textures[0] = texture;

    cTPositionBuffer* positions = model->m_Streams.GetPositions(0);
    cTNormalBuffer* normals = model->m_Streams.GetNormals(0);
    cTColorBuffer* colors = model->m_Streams.GetColors(0);
    cTVector2Buffer* uvs = model->m_Streams.GetTexCoords(0);
    // Every stream is checked both for existence and for a successful lock, so one that is not
    // available is skipped and the others are still filled.
    if (tVec3* out = positions != nullptr ? positions->Lock() : nullptr) {
        std::copy(Model->Positions.begin(), Model->Positions.end(), out);
        positions->Unlock();
    }
    if (tVec3* out = normals != nullptr ? normals->Lock() : nullptr) {
        std::copy(Model->Normals.begin(), Model->Normals.end(), out);
        normals->Unlock();
    }
    if (tColor* out = colors != nullptr ? colors->Lock() : nullptr) {
        std::copy(Model->Colors.begin(), Model->Colors.end(), out);
        colors->m_Translucent = 1;
        colors->Unlock();
    }
    if (tVec2* out = uvs != nullptr ? uvs->Lock() : nullptr) {
        std::copy(Model->TexCoords.begin(), Model->TexCoords.end(), out);
        uvs->Unlock();
    }
    if (model->m_Triangles)
        if (tTriangleIndices* out = model->m_Triangles->Lock()) {
            for (int32_t t = 0; t < triangleCount; ++t)
                for (int32_t c = 0; c < 3; ++c)
                    out[t].vertex[c] = Model->Indices[size_t(t) * 3 + size_t(c)];
            model->m_Triangles->Unlock();
        }
    if (model->m_TriangleSets)
        if (tTriangleSet* out = model->m_TriangleSets->Lock()) {
            // A single set covers the whole sector: it starts at 0 and spans all vertices and
            // triangles, in line with the one material in slot 0.
            out[0] = tTriangleSet{0, uint32_t(vertexCount), 0, uint32_t(triangleCount), 0};
            model->m_TriangleSets->Unlock();
        }
    if (model->m_Materials.IsValidIndex(0)) {
        model->m_Materials.SetAt(0, material.Get());
        model->RequestLoad(kRequestMaterials);
    }
    // The bounds are computed from the elements, so this has to follow the copy into the buffer
    // above.
    if (positions != nullptr) {
        positions->SetBoundsFromElements();
        positions->RequestLoad(kRequestReload);
    }
    for (cTObject* buffer : {static_cast<cTObject*>(normals), static_cast<cTObject*>(uvs), static_cast<cTObject*>(model->m_Triangles.Get())})
        if (buffer != nullptr)
            buffer->RequestLoad(kRequestUploadGeometry);
    if (colors != nullptr)
        colors->RequestLoad(kRequestReload);

    // The vertices are world positions: the inverse cancels the group's own placement.
    tMatrix4 local = group->GetLocalMatrix();
    // With the group moved to (100, 50, 0), a vertex at x = 110 becomes 10 through the inverse and
    // 110 again through the group. A matrix that cannot be inverted leaves the model with the
    // identity, so the group's placement then applies in full.
    if (!local.InvertAffine())
        local = tMatrix4::Identity;
    model->GetLocalMatrixForWriting() = local;
    model->InvalidateTransforms();
    group->AddChild(tRefPtr<cTNode>(model.Get()));
    SceneModel = model;
}

// Builds the arrays from one sector's mesh, without touching the scene. On refusal it returns
// false and leaves Model as it was, since the new one is moved in only at the end.
bool cRoadSector::BuildModel(const cRoadMesh& mesh, const std::string& textureName, const tHeightSampler& height)
{
    // A sector holds at most 17 x 17 grid points; anything beyond 16-bit indices is refused, never wrapped.
    if (mesh.Vertices.size() > kMaxVertices)
        return false;
    auto model = std::make_unique<tRoadSectorModel>();
    model->TextureName = cRoadMeshGenerator::TextureNameOf(textureName);
    model->MaterialName = "ROAD.MAT";
    for (const tRoadMeshVertex& v : mesh.Vertices) {
        // An empty sampler stands for flat ground at height 0. The offset is added in either case
        // and lifts the road above the ground.
        const float ground = height ? height(v.X, v.Y) : 0.0f;
        model->Positions.emplace_back(v.X, v.Y, ground + kHeightOffset);
        model->TexCoords.emplace_back(v.U, v.V);
        // Only the top byte of the mesh colour is used, and it is copied into all four bytes:
        // 0x80FFFFFF becomes 0x80808080. The lower bytes keep the road's own strength, which
        // UpdateFogOfWar reads back.
        const uint32_t a = v.Color >> 24;
        model->Colors.push_back(a << 24 | a << 16 | a << 8 | a);
    }
    for (const tRoadMeshQuad& q : mesh.GridQuads) {
        const auto& i = q.Indices;
        // Splits the quad along the diagonal from corner 1 to corner 3, giving the triangles 0, 1,
        // 3 and 1, 2, 3, which run round the same way. The narrowing cast loses nothing because of
        // the vertex limit checked above.
        for (uint32_t index : {i[0], i[1], i[3], i[1], i[2], i[3]})
            model->Indices.push_back(static_cast<uint16_t>(index));
    }
    model->Normals.assign(model->Positions.size(), tVec3{});
    for (size_t t = 0; t + 2 < model->Indices.size(); t += 3) {
        const uint16_t a = model->Indices[t];
        const uint16_t b = model->Indices[t + 1];
        const uint16_t c = model->Indices[t + 2];
        const tVec3& pa = model->Positions[a];
        // The cross product is left unnormalised, so its length is twice the triangle's area and
        // larger triangles weigh more in the normal of a shared vertex.
        const tVec3 n = (model->Positions[b] - pa).Cross(model->Positions[c] - pa);
        for (uint16_t v : {a, b, c})
            model->Normals[v] = model->Normals[v] + n;
    }
    // A vertex whose sum is zero, for instance one with only degenerate triangles, gets a normal
    // straight up instead of a division by zero.
    for (tVec3& n : model->Normals)
        n = n.IsZero() ? tVec3{0.0f, 0.0f, 1.0f} : n.Normalized();
    Model = std::move(model);
    return true;
}

// Recomputes the alpha of each vertex from the two fog maps and sends the colours to the scene
// model if there is one. The positions are world positions, so they serve directly as map
// coordinates.
void cRoadSector::UpdateFogOfWar(const tHeightSampler& staticFow, const tHeightSampler& fow)
{
    if (!Model)
        return;
    const auto sample = [](const tHeightSampler& map, float x, float y) {
        // A missing map counts as 255. As the larger of the two samples wins, one missing map is
        // enough to show the road at its own full strength.
        const float v = map ? map(x, y) : 255.0f;
        return static_cast<int32_t>(std::clamp(v, 0.0f, 255.0f));
    };
    for (size_t i = 0; i < Model->Positions.size(); ++i) {
        const tVec3& p = Model->Positions[i];
        const int32_t v = std::max(sample(staticFow, p.x, p.y), sample(fow, p.x, p.y));
        // The strength comes from the low byte, which is never changed here, so repeated updates
        // do not darken the road further. With a strength of 200 and a fog value of 128, 25600 /
        // 255 is cut to 100 and the colour becomes 0x64C8C8C8.
        const uint32_t g = Model->Colors[i] & 0xFFu;
        const uint32_t a = static_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(g) * v) * (1.0f / 255.0f));
        Model->Colors[i] = a << 24 | g << 16 | g << 8 | g;
    }
    cTColorBuffer* colors = SceneModel ? SceneModel->m_Streams.GetColors(0) : nullptr;
    if (tColor* out = colors != nullptr ? colors->Lock() : nullptr) {
        std::copy(Model->Colors.begin(), Model->Colors.end(), out);
        colors->Unlock();
        colors->RequestLoad(kRequestReload);
    }
}

namespace
{
// Number of the current refresh, shared by all road generators. A sector whose Stamp equals it is
// already on the list of the running refresh.
int32_t g_RoadRefreshCounter = 0;

// Division rounding down for a positive d, where plain integer division would round towards zero.
// With d = 16, -1 gives -(16 / 16) = -1, -16 gives -(31 / 16) = -1 and -17 gives -(32 / 16) = -2.
// The cells must match the floored keys of SplitIntoSectors, or sectors at negative coordinates
// would not be found.
int32_t FloorDiv(int32_t v, int32_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
} // namespace

// Finds the road sectors in the cells holding the changed origins and updates each once. Several
// origins can fall in the same cell, and the stamp keeps such a sector from being listed twice.
void cRoadMeshGenerator::OnFogOfWarChanged(const std::vector<std::pair<int32_t, int32_t>>& changedOrigins,
                                           const tHeightSampler& staticFow, const tHeightSampler& fow)
{
    ++g_RoadRefreshCounter;
    std::vector<cRoadSector*> due;
    for (const auto& [x, y] : changedOrigins) {
        // Build runs once per path piece, so pieces crossing the same cell file their sectors
        // under the same key; the whole range is visited for that reason.
        const auto range = Sectors.equal_range(GridKeyOfCell(FloorDiv(x, kSectorSize), FloorDiv(y, kSectorSize)));
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second->Stamp < g_RoadRefreshCounter) {
                it->second->Stamp = g_RoadRefreshCounter;
                due.push_back(it->second.get());
            }
        }
    }
    for (cRoadSector* sector : due)
        sector->UpdateFogOfWar(staticFow, fow);
}

QV_DEFINE_DESCRIPTOR(cRoadMeshGenerator, cReferencedObject, Creatable)

cRoadMeshGenerator::~cRoadMeshGenerator()
{
    // The listener holds a pointer to this object, so it must be removed before the object goes.
    // The subscription is made by the first Build, and a generator that never built has none.
    if (m_Subscribed)
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cRoadMeshGenerator::OnFogOfWarMessage>());
}

void cRoadMeshGenerator::OnFogOfWarMessage(cRoutedMessage* message)
{
    // The parameter holds a pointer to the list, hence the two checks: one for a parameter of
    // another type, one for a null list.
    auto* list = GetParameterValue<const cFOWSectorMap::tChangedSectors*>(message->GetParameter());
    if (list == nullptr || *list == nullptr)
        return;
    std::vector<std::pair<int32_t, int32_t>> origins;
    origins.reserve(size_t((*list)->GetCount()));
    for (const cFOWSectorMap::cSector* sector : **list)
        origins.emplace_back(sector->X0, sector->Y0);
    // The sampler captures a bare map pointer, so it is good only for the call below and must not
    // be stored. A map that is not found gives an empty sampler.
    const auto sampler = [](const char* name) -> tHeightSampler {
        const cTerrainMap* map = GetEnvironmentWorld().FindMap(name);
        if (map == nullptr)
            return {};
        return [map](float x, float y) { return map->SampleBilinear(x, y); };
    };
    OnFogOfWarChanged(origins, sampler("StaticFOWMap"), sampler("FOWMap"));
}

// Replaces the extension by a bare dot: "dirt.tga" and "dirt" both become "dirt.". GetTotalSize
// relies on that dot when it appends "dds" or "tga".
std::string cRoadMeshGenerator::TextureNameOf(const std::string& file)
{
    const size_t dot = file.rfind('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ".";
}

// Gives every quad whole to the sector that holds its centre, the mean of its four corners. Quads
// are not cut at a border, so a sector's mesh may reach past its cell, and neighbours each get
// their own copy of a shared vertex.
void cRoadMeshGenerator::SplitIntoSectors(const cRoadMesh& roadMesh, std::map<tGridKey, std::unique_ptr<cRoadMesh>>& sectors)
{
    const float inverse = 1.0f / static_cast<float>(kSectorSize);
    for (const tRoadMeshQuad& q : roadMesh.GridQuads) {
        tVec2 c;
        for (uint32_t i : q.Indices)
            c = c + tVec2{roadMesh.Vertices[i].X, roadMesh.Vertices[i].Y};
        c = c * 0.25f;
        // Floor, not truncation: cells left of or below 0 keep sectors of their own.
        const tGridKey key = GridKey(c.x * inverse, c.y * inverse);
        std::unique_ptr<cRoadMesh>& sector = sectors[key];
        if (!sector)
            sector = std::make_unique<cRoadMesh>();
        tRoadMeshQuad copy;
        // Indices of the road mesh mean nothing in the sector's mesh, so each corner is replaced
        // by the index CopyVertex returns.
        for (size_t k = 0; k < 4; ++k)
            copy.Indices[k] = sector->CopyVertex(q.Indices[k], roadMesh);
        sector->GridQuads.push_back(copy);
    }
}

// Adds the sectors of one mesh to those already held, so a road of several pieces calls it
// repeatedly on the same generator. The parent may be null, in which case the sectors exist
// without scene models.
void cRoadMeshGenerator::Build(const cRoadMesh& roadMesh, const std::string& textureName, const tHeightSampler& height,
                               cTGroup* parent)
{
    std::map<tGridKey, std::unique_ptr<cRoadMesh>> meshes;
    SplitIntoSectors(roadMesh, meshes);
    for (const auto& [key, mesh] : meshes) {
        auto sector = std::make_unique<cRoadSector>();
        // The key holds X in its upper and Y in its lower 32 bits. Going through uint32_t brings
        // back negative cells: 0xFFFFFFFF becomes -1.
        sector->SectorX = static_cast<int32_t>(static_cast<uint32_t>(key >> 32));
        sector->SectorY = static_cast<int32_t>(static_cast<uint32_t>(key & 0xFFFFFFFFu));
        sector->Parent = parent;
        // A refused sector is counted and left out, while the rest of the road is still built.
        if (!sector->BuildModel(*mesh, textureName, height)) {
            ++RefusedSectors;
            continue;
        }
        sector->BuildSceneModel();
        Sectors.emplace(key, std::move(sector));
    }
    // The group tests its box before drawing its members: without the road in it, the whole road
    // goes whenever the node's marker is out of view.
    if (parent != nullptr && !meshes.empty())
        parent->UpdateBoundingBox();
    // Subscribed once however many pieces are built; a second listener would run the same refresh
    // again for each message.
    if (!m_Subscribed) {
        GetMessageManager()->AddListener(cMessageListener::Make<&cRoadMeshGenerator::OnFogOfWarMessage>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cFOWSectorMap::GetClassDescriptor()->GetClassId()), 0));
        m_Subscribed = true;
    }
}

void cGeneratorRoadBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cGeneratorRoadBase;
    descriptor.AddProperty(cProperty::InitFloat<&B::GetWidth, &B::SetWidth>("Width"));
    descriptor.AddProperty(cProperty::InitColor<&B::GetColor, &B::SetColor>("Color"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetTextureLoop, &B::SetTextureLoop>("TextureLoop"));
    descriptor.AddProperty(cProperty::InitString<&B::GetTexture, &B::SetTexture>("Texture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
}

QV_DEFINE_DESCRIPTOR(cGeneratorRoadBase, cGeneratorActionBase, Creatable, &cGeneratorRoadBase::DescribeClass)

uint32_t cGeneratorRoadBase::GetTotalSize(cObjectSet& visited)
{
    if (visited.Contains(this))
        return 0;
    uint32_t size = cGeneratorActionBase::GetTotalSize(visited);
    // Without a texture name there is no file to measure, and only the size from the base class
    // counts.
    if (m_Texture.IsEmpty())
        return size;
    const cString base(cRoadMeshGenerator::TextureNameOf(m_Texture.GetText()).c_str());
    const cString dds = base + "dds";
    // The dds file is measured when it exists, otherwise the tga. A negative result is taken as 0
    // below, so that it cannot turn into a huge unsigned size.
    const int32_t bytes = FileExists(dds) ? GetFileSize(dds) : GetFileSize(base + "tga");
    return size + uint32_t(std::max(bytes, 0));
}

// Only the width and colour are registered here; the texture and its loop length are copied from
// the template in Generate.
void cGeneratorRoad::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cGeneratorRoad::GetWidthValue, &cGeneratorRoad::SetWidth>("Width"));
    descriptor.AddProperty(cProperty::InitColor<&cGeneratorRoad::GetColorValue, &cGeneratorRoad::SetColor>("Color"));
}

QV_DEFINE_DESCRIPTOR(cGeneratorRoad, cGeneratorAction, Creatable, &cGeneratorRoad::DescribeClass)

void cGeneratorRoad::Clear()
{
    // Destroying the mesh generator destroys the sectors it owns, and with them their models in
    // the owner's group.
    MeshGenerator.reset();
    RoadMesh.reset();
}

void cGeneratorRoad::Generate()
{
    if (Owner && Owner->Path())
        Generate(*Owner->Path());
    else
        Clear();
}

// Rebuilds the whole road from the path, all pieces sharing one mesh generator. An object whose
// base is not a road template keeps the texture and loop length it already has.
void cGeneratorRoad::Generate(const cGeneratorPath& path)
{
    Clear();
    if (const auto* base = dynamic_cast<const cGeneratorRoadBase*>(GetBase())) {
        Texture = base->GetTexture().GetText();
        TextureLoop = base->GetTextureLoop();
    }
    MeshGenerator = std::make_unique<cRoadMeshGenerator>();
    // The road draws no random numbers; later users of the runtime's generator see the chain's seed.
    if (Owner != nullptr)
        std::srand(static_cast<unsigned>(Owner->RandSeed));
    const int32_t n = path.PieceCount();
    for (int32_t i = 0; i < n; ++i) {
        cSplineCurveVec2& position = *path.PositionCurves[static_cast<size_t>(i)];
        // A curve without keys has no Key(0) to take the start from.
        if (position.KeyCount() == 0)
            continue;
        // Only the outer ends of the path are trimmed. With three pieces, the first begins at
        // GetStart, the last ends at GetEnd, and the joints between them use the curves' own first
        // and last key times; a single piece takes both ends from the path.
        const float start = i == 0 ? path.GetStart() : position.Key(0).Time;
        const float end = i == n - 1 ? path.GetEnd() : position.LastTime();
        GeneratePiece(position, *path.AlphaCurves[static_cast<size_t>(i)], *path.WidthCurves[static_cast<size_t>(i)], start, end);
    }
}

// Lays the quads of one piece, turns them into a mesh and passes that on to be split. RoadMesh is
// made anew for each piece, while the sectors add up in MeshGenerator.
void cGeneratorRoad::GeneratePiece(cSplineCurveVec2& position, cSplineCurveFloat& alpha, cSplineCurveFloat& width, float start, float end)
{
    Quads.clear();
    float t = start;
    float length = 0.0f;
    tVec2 p = position.Sample(t);
    // Bounded by the number of whole steps, so a huge range cannot spin on float rounding.
    size_t cells = 0;
    // A quad is laid only if it ends before the end, so a stretch of 2.5 steps gets two quads and
    // the rest stays bare. The cell limit is tested between quads, so the last one may go beyond
    // it.
    while (t + kStep < end && std::isfinite(t) && Quads.size() < kMaxQuadsPerPiece && cells < kMaxCellsPerPiece) {
        EmitQuad(position, alpha, width, t, length);
        cells += Quads.back()->Cells.size();
        const tVec2 previous = p;
        const float next = t + kStep;
        // At large values of t the step can vanish in float rounding, and the loop would lay the
        // same quad again and again.
        if (next == t)
            break;
        t = next;
        p = position.Sample(t);
        // The length is the sum of the chords, the same measure EmitQuad uses for the far edge, so
        // the texture runs on from quad to quad without a jump.
        length += (p - previous).Length();
    }
    QuadsLaid = Quads.size();
    BuildMesh();
    if (MeshGenerator) {
        // A sampler set in Height goes before the current world's ground; with neither, the road
        // lies at height 0.
        tHeightSampler ground = Height;
        if (!ground)
            ground = [](float x, float y) {
                cAreaWorld* world = cAreaWorld::Current();
                return world ? world->GroundHeight(x, y) : 0.0f;
            };
        MeshGenerator->Build(*RoadMesh, Texture, ground, Owner != nullptr ? Owner->GetModel().Get() : nullptr);
    }
    Quads.clear();
}

namespace
{
// The unit side vector at e: the direction turned a quarter turn. Where the curve does not move
// measurably within the offset, the backward difference, then the stretch's chord, then +y stand in.
tVec2 SideAt(cSplineCurveVec2& curve, float e, const tVec2& chord)
{
    constexpr double kOffset = 0.001;
    const tVec2 p = curve.Sample(e);
    // For large e the offset is lost in the cast: near 40000 floats lie about 0.004 apart, both
    // samples fall on e itself, and the chord decides.
    tVec2 d = curve.Sample(static_cast<float>(e + kOffset)) - p;
    if (d.LengthSquared() == 0.0f)
        d = p - curve.Sample(static_cast<float>(e - kOffset));
    if (d.LengthSquared() == 0.0f)
        d = chord;
    // Without this last direction the length below would be 0 and the side vector not a number.
    if (d.LengthSquared() == 0.0f)
        d = {1.0f, 0.0f};
    const float len = d.Length();
    // The side lies to the right of the direction of travel: a direction of (3, 4) has length 5
    // and gives (0.8, -0.6).
    return {d.y / len, -d.x / len};
}

// Puts the alpha in the top byte over white, cutting off fractions: 127.9 gives 0x7FFFFFFF. The
// limits are tested before the cast because converting a float outside the integer's range is
// undefined; negative values and NaN end up as 0.
uint32_t AlphaColor(float a)
{
    uint32_t byte = 0;
    if (a >= 255.0f)
        byte = 255;
    else if (a > 0.0f)
        byte = static_cast<uint32_t>(a);
    return byte << 24 | 0x00FFFFFFu;
}
} // namespace

// Builds the quad between t and one step further, where length is the road laid before it. Each
// edge takes its own side vector, width and alpha, so the road can turn, widen and fade within a
// quad.
void cGeneratorRoad::EmitQuad(cSplineCurveVec2& position, cSplineCurveFloat& alpha, cSplineCurveFloat& width, float t, float length)
{
    const float t1 = t + kStep;
    const tVec2 p0 = position.Sample(t);
    const tVec2 p1 = position.Sample(t1);
    const tVec2 n0 = SideAt(position, t, p1 - p0);
    const tVec2 n1 = SideAt(position, t1, p1 - p0);
    const float w0 = width.Sample(t) * 0.5f;
    const float w1 = width.Sample(t1) * 0.5f;
    const uint32_t c0 = AlphaColor(alpha.Sample(t));
    const uint32_t c1 = AlphaColor(alpha.Sample(t1));
    // A loop of zero repeats the texture nowhere rather than dividing by zero.
    const float loop = TextureLoop != 0.0f ? TextureLoop : 0.0f;
    // V counts texture repeats along the road: with a loop of 4, a length of 6 and a chord of 2 it
    // runs from 1.5 to 2.
    const float s0 = loop != 0.0f ? length / loop : 0.0f;
    const float s1 = loop != 0.0f ? (length + (p1 - p0).Length()) / loop : 0.0f;
    auto quad = std::make_unique<cRoadQuad>();
    const auto corner = [](tVec2 p, float u, float v, uint32_t c) {
        tRoadCorner r;
        r.Position = {p.x, p.y, 0.0f};
        r.U = u;
        r.V = v;
        r.Color = c;
        return r;
    };
    // The corners go round the outline: right and left at the start, then left and right at the
    // end. Swapping two of them would make the quad cross itself.
    quad->Corners[0] = corner(p0 + n0 * w0, 1.0f, s0, c0);
    quad->Corners[1] = corner(p0 - n0 * w0, 0.0f, s0, c0);
    quad->Corners[2] = corner(p1 - n1 * w1, 0.0f, s1, c1);
    quad->Corners[3] = corner(p1 + n1 * w1, 1.0f, s1, c1);
    quad->Rasterise();
    Quads.push_back(std::move(quad));
}

// Merges the cells of all quads into one new mesh, in the order the quads were laid. It needs
// Quads still filled, so GeneratePiece clears them only afterwards; with no quads the mesh is
// empty and yields no sectors.
void cGeneratorRoad::BuildMesh()
{
    RoadMesh = std::make_unique<cRoadMesh>();
    for (const auto& q : Quads)
        for (const tVec2& cell : q->Cells)
            RoadMesh->AddCell(*q, cell);
}
