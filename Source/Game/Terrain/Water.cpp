/*
 * Turns the water cells of the terrain into models and animates them. Build walks the height map
 * in square patches, and BuildPatch makes one model for each patch that has water and notes the
 * ground height under its vertices. Update then reads the clock and has AnimateModel recompute
 * heights, texture coordinates, colours and normals from it before the group is rendered. m_Models
 * and m_Heights share their indices, so they grow and are emptied together. Start builds only when
 * there are no models yet, while the two message handlers rebuild whatever is there.
 */
#include "Source/Game/Terrain/Water.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/OctaveNoise.h"
#include "Source/Game/Terrain/TerrainLoadRequests.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
constexpr char kTextureFilter[] = "DDS Files (*.dds)|*.dds||";
// AnimateModel needs the position, normal, colour, triangle and both texture-coordinate buffers;
// it leaves a model alone when one of them is absent.
constexpr uint32_t kWaterBuffers = kBufferPositions | kBufferNormals | kBufferColors | kBufferTexCoords0 |
                                   kBufferTexCoords1 | kBufferTriangles | kBufferTriangleSets;
constexpr uint32_t kRequestLayout = 4096;
// Must stay 256 as long as BuildPatch masks its bucket numbers with 255.
constexpr int32_t kBuckets = 256;

tRefPtr<cTGroup> MakeGroup(const cString& name)
{
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    if (!name.IsEmpty())
        group->SetName(name);
    return group;
}

// Caps at the upper limit only; DepthColor has already raised negative depths to 0.
float Truncate0to(float value, float limit) { return value < limit ? value : limit; }
} // namespace

// Properties are bound to getter and setter pairs, so writing one runs the setter's side effects:
// "Enable" can build or clear the models, and "Diffuse" and "Specular" fetch textures.
void cWater::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWater;
    descriptor.AddProperty(cProperty::InitBool<&T::GetEnable, &T::SetEnable>("Enable"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetLevel, &T::SetLevel>("Level"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDepthForAlpha, &T::SetDepthForAlpha>("DepthForAlpha"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDepthForWhite, &T::SetDepthForWhite>("DepthForWhite"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetWaveAmplitude, &T::SetWaveAmplitude>("WaveAmplitude"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetWaveScale, &T::SetWaveScale>("WaveScale"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetWaveSpeed, &T::SetWaveSpeed>("WaveSpeed"));
    descriptor.AddProperty(cProperty::InitVec2<&T::GetUVOffset, &T::SetUVOffset>("UVOffset"));
    descriptor.AddProperty(cProperty::InitVec2<&T::GetUVScale, &T::SetUVScale>("UVScale"));
    descriptor.AddProperty(cProperty::InitVec2<&T::GetUVSpeed, &T::SetUVSpeed>("UVSpeed"));
    descriptor.AddProperty(cProperty::InitString<&T::GetDiffuse, &T::SetDiffuse>("Diffuse"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kTextureFilter));
    descriptor.AddProperty(cProperty::InitString<&T::GetSpecular, &T::SetSpecular>("Specular"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kTextureFilter));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetSpecularPower, &T::SetSpecularPower>("SpecularPower"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetReceiveShadow, &T::SetReceiveShadow>("ReceiveShadow"));
}

QV_DEFINE_DESCRIPTOR(cWater, cReferencedObject, Creatable, &cWater::DescribeClass)

cWater::cWater()
{
    // Material and group exist from construction on because the property setters use both without
    // a null test, possibly long before the first Build.
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName("WATER1.MAT");
    m_Material->RequestLoad(kRequestMaterialLoad);
    m_Group = MakeGroup(cString());
}

cWater::~cWater()
{
    m_Heights.SetCount(0);
    m_Models.SetCount(0);
    m_Group = nullptr;
    m_Material = nullptr;
    m_DiffuseTexture = nullptr;
    m_SpecularTexture = nullptr;
}

void cWater::Serialize(cInfArchiveContext& context)
{
    // Patches built from the old settings are dropped before new values are read; the empty model
    // list also makes a later Start build again.
    if (context.Direction == cInfArchiveContext::kReading)
        Clear();
    cReferencedObject::Serialize(context);
}

void cWater::SetEnable(bool value)
{
    if (value == m_Enable)
        return;
    m_Enable = value;
    // Outside game mode only the flag changes; Start or one of the messages builds the models
    // later.
    if (!GetEnvironmentWorld().IsGameModeRunning())
        return;
    if (value)
        Build();
    else
        Clear();
}

void cWater::SetTexture(cString& slotName, const cString& name, tRefPtr<cTTexture>& slot, int32_t materialSlot)
{
    slotName = name;
    if (name.IsEmpty())
        return;
    // The slot's present texture is passed along so that setting the same name again loads the
    // file anew instead of finding the object already in use.
    slot = FindOrReloadTexture(name, slot);
    m_Material->m_Textures[materialSlot] = slot;
}

// Looks the texture up by its name without the extension and shares the one found if it is a
// different object from the current one. Without an engine or object manager nothing is found, so
// a new texture is made and its load requested.
tRefPtr<cTTexture> FindOrReloadTexture(const cString& fileName, const tRefPtr<cTTexture>& current)
{
    const cString textureName = RemoveExtension(fileName) + ".";
    tRefPtr<cTTexture> found;
    if (cTObjectManager* manager = g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr)
        found = dynamic_cast<cTTexture*>(manager->Find(cTTexture::GetClassDescriptor(), textureName).Get());
    // The texture already in use is loaded again into a fresh object, so a changed file shows.
    if (!found || found == current)
    {
        found = new cTTexture();
        found->Register();
        found->SetName(textureName);
        found->RequestLoad(cTTexture::kRequestLoadFile);
    }
    return found;
}

void cWater::SetDiffuse(cString name) { SetTexture(m_Diffuse, name, m_DiffuseTexture, 1); }
void cWater::SetSpecular(cString name) { SetTexture(m_Specular, name, m_SpecularTexture, 2); }

void cWater::SetReceiveShadow(bool value)
{
    // The choice is remembered as well as applied because Clear replaces the group; Build calls
    // this again to mark the new one.
    m_ReceiveShadow = value;
    if (value)
        m_Group->SetModelFlags(kReceivesShadows);
    else
        m_Group->ClearModelFlags(kReceivesShadows);
}

void cWater::Start()
{
    if (!m_Enable)
        return;
    m_Clock = GetEnvironmentWorld().GetGameLogicTime();
    // Models left from an earlier build are kept; only an empty list triggers the work.
    if (m_Models.IsEmpty())
        Build();
}

void cWater::Update()
{
    if (!m_Enable)
        return;
    m_Clock = GetEnvironmentWorld().GetAnimLogicTime();
    for (int32_t i = 0; i < m_Models.GetCount(); ++i)
        if (m_Models[i])
            AnimateModel(*m_Models[i], m_Heights[i]);
    m_Group->Render(0);
}

void cWater::SetColour(uint32_t argb) { m_Group->SetModelColor(argb); }

// Build discards the existing patches itself, so repeated messages do not pile up models.
void cWater::OnBuildMessage()
{
    if (m_Enable)
        Build();
}

void cWater::OnTerrainToolMessage()
{
    if (m_Enable)
        Build();
}

void cWater::Clear()
{
    // A fresh group takes the place of the old one, so the old patches need not be detached one by
    // one.
    m_Group = MakeGroup("!!! cWater generated model");
    m_Models.SetCount(0);
    m_Heights.SetCount(0);
}

void cWater::Build()
{
    const cTerrainMap* heights = GetEnvironmentWorld().FindMap("HeightMap");
    // Leaves before Clear, so without a height map the present models stay.
    if (heights == nullptr)
        return;
    if (!m_Models.IsEmpty())
        Clear();
    const int32_t w = heights->GetWidth();
    const int32_t h = heights->GetHeight();
    // Only whole patches are built: on a map two and a half patches wide, x takes two starting
    // values and the remaining strip gets no water.
    for (int32_t y = 0; y <= h - kPatchCells; y += kPatchCells)
        for (int32_t x = 0; x <= w - kPatchCells; x += kPatchCells)
            BuildPatch(x, y, x + kPatchCells, y + kPatchCells);
    // The box is computed once all patches are children of the group.
    m_Group->UpdateBoundingBox();
    SetReceiveShadow(m_ReceiveShadow);
}

// Collects the corners of the patch's water cells, sharing them between neighbouring cells, and
// then fills the buffers of one model. Corners are shared only inside a patch; points on a border
// between two patches exist once in each.
void cWater::BuildPatch(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    cEnvironmentWorld& world = GetEnvironmentWorld();
    const cTerrainMap* heightMap = world.FindMap("HeightMap");
    if (heightMap == nullptr)
        return;
    const tVec2 block = heightMap->GetBlockSize();

    struct tCorner
    {
        int32_t x;
        int32_t y;
    };
    tArray<tCorner> corners;
    tArray<uint16_t> indices;
    tArray<int32_t> buckets[kBuckets];
    const auto addVertex = [&](int32_t gx, int32_t gy) {
        // A small hash table over grid points. Different points can share a bucket, as (3, 5) and
        // (5, 3) both land in 15, so the lookup below compares the coordinates too.
        buckets[uint32_t(gx) * uint32_t(gy) & 255u].Add(corners.GetCount());
        corners.Add(tCorner{gx, gy});
        // The number may wrap past 65535 here; the vertex count check below then drops the whole
        // patch before the indices are used.
        return uint16_t(corners.GetCount() - 1);
    };
    const auto getOrAddVertex = [&](int32_t gx, int32_t gy) {
        for (int32_t number : buckets[uint32_t(gx) * uint32_t(gy) & 255u])
            if (corners[number].x == gx && corners[number].y == gy)
                return uint16_t(number);
        return addVertex(gx, gy);
    };
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
        {
            if (world.GetTerrainType(x, y) != kWaterType)
                continue;
            const uint16_t i0 = getOrAddVertex(x, y);
            const uint16_t i1 = getOrAddVertex(x + 1, y);
            // No earlier cell of the scan can have made the far corner.
            const uint16_t i2 = addVertex(x + 1, y + 1);
            const uint16_t i3 = getOrAddVertex(x, y + 1);
            // Four indices per cell, running round its edge from corner (x, y). The triangle split
            // and the normals in AnimateModel depend on this order.
            for (uint16_t i : {i0, i1, i2, i3})
                indices.Add(i);
        }

    const int32_t v = corners.GetCount();
    // Four indices make two triangles: 3 cells give 12 indices and 6 triangles.
    const int32_t t = indices.GetCount() / 2;
    // A patch without water adds neither a model nor heights, and one with too many vertices for
    // 16-bit indices is left out.
    if (v <= 0 || v >= 65536)
        return;
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->SetName("Water");
    model->CreateBuffers(v, 0, t, 1, kWaterBuffers);
    tArray<float> terrain;
    terrain.SetCount(v);
    tBoundingBox box;
    if (cTPositionBuffer* positions = model->m_Streams.GetPositions(0))
        if (tVec3* out = positions->Lock())
        {
            for (int32_t i = 0; i < v; ++i)
            {
                const float wx = float(corners[i].x) * block.x;
                const float wy = float(corners[i].y) * block.y;
                out[i] = tVec3(wx, wy, m_Level);
                box.AddPoint(out[i]);
                // The ground is sampled once, as animation moves vertices only in z. When the
                // terrain changes, the patch has to be rebuilt for its depths to be right.
                terrain[i] = heightMap->SampleBilinear(wx, wy);
            }
            positions->Unlock();
            box.UpdateCentre();
            positions->SetBounds(&box);
        }
    if (cTNormalBuffer* normals = model->m_Streams.GetNormals(0))
        if (tVec3* out = normals->Lock())
        {
            for (int32_t i = 0; i < v; ++i)
                out[i] = tVec3(0.0f, 0.0f, 1.0f);
            normals->Unlock();
        }
    // Texture coordinates and colours get neutral start values; AnimateModel overwrites them from
    // the first update in which the patch is visible.
    for (int32_t set = 0; set < 2; ++set)
        if (cTVector2Buffer* uvs = model->m_Streams.GetTexCoords(set))
            if (tVec2* out = uvs->Lock())
            {
                for (int32_t i = 0; i < v; ++i)
                    out[i] = tVec2();
                uvs->Unlock();
            }
    if (cTColorBuffer* colours = model->m_Streams.GetColors(0))
        if (tColor* out = colours->Lock())
        {
            for (int32_t i = 0; i < v; ++i)
                out[i] = 0xFFFFFFFFu;
            colours->m_Translucent = 1;
            colours->Unlock();
        }
    if (cTTriBuffer* triangles = model->m_Triangles.Get())
        if (tTriangleIndices* out = triangles->Lock())
        {
            for (int32_t q = 0; q < indices.GetCount() / 4; ++q)
            {
                const uint16_t* i = &indices[4 * q];
                // Cell q owns triangles 2q and 2q + 1, both starting at its first corner; cell 1
                // uses indices 4 to 7 for triangles 2 and 3.
                out[2 * q] = tTriangleIndices{{i[0], i[1], i[2]}};
                out[2 * q + 1] = tTriangleIndices{{i[0], i[2], i[3]}};
            }
            triangles->Unlock();
        }
    if (cTTrisetBuffer* sets = model->m_TriangleSets.Get())
        if (tTriangleSet* out = sets->Lock())
        {
            out[0] = tTriangleSet{0, uint32_t(v), 0, uint32_t(t), 0};
            sets->Unlock();
        }
    model->m_Materials.SetAt(0, m_Material.Get());
    model->RequestLoad(kRequestLayout);
    m_Group->AddChild(model);
    // Both lists are extended together, as Update pairs them by index.
    m_Models.Add(model);
    m_Heights.Add(terrain);
}

// The height depends only on position, time and the settings, so the doubled vertices on a patch
// border move alike and no gap opens. The noise value is scaled by half the amplitude: level 10,
// amplitude 2 and noise 0.5 give 10.5.
float cWater::WaveHeight(float x, float y, float t) const
{
    const cOctaveNoise noise(1, 0.5f);
    const float n = noise.Noise3(m_WaveScale.x * x + t * m_WaveSpeed.x, m_WaveScale.y * y + t * m_WaveSpeed.y,
                                 t * m_WaveSpeed.z * m_WaveScale.z);
    return m_Level + 0.5f * m_WaveAmplitude * n;
}

// Packs alpha and a grey level as ARGB: alpha grows with depth and exploration, grey fades from
// white to black with depth. With explored 192, depth 1, DepthForAlpha 2 and DepthForWhite 4,
// alpha is 255 * 0.5, cut to 127, and grey is 0.75 * 255, cut to 191, which gives 0x7FBFBFBF.
uint32_t cWater::DepthColor(float depth, float explored) const
{
    const float dc = depth > 0.0f ? depth : 0.0f;
    // A zero depth setting would divide by zero: the water is then full at any depth.
    const float alphaShare = m_DepthForAlpha > 0.0f ? Truncate0to(dc, m_DepthForAlpha) / m_DepthForAlpha : 1.0f;
    const float whiteShare = m_DepthForWhite > 0.0f ? Truncate0to(dc, m_DepthForWhite) / m_DepthForWhite : 1.0f;
    float alpha = explored * (255.0f / 192.0f) * alphaShare;
    // Clamped before the conversion, since a negative float has no defined uint32_t value and one
    // above 255 would lose its top bits in the shift.
    alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    const uint32_t a = uint32_t(alpha);
    const uint32_t g = uint32_t((1.0f - whiteShare) * 255.0f);
    return a << 24 | g << 16 | g << 8 | g;
}

void cWater::AnimateModel(cTModel& model, const tArray<float>& heights)
{
    // Skipping hidden patches loses nothing: each pass computes the wave from the clock, not from
    // the previous frame.
    if (model.GetVisibility() == 0)
        return;
    cTPositionBuffer* positionBuffer = model.m_Streams.GetPositions(0);
    cTNormalBuffer* normalBuffer = model.m_Streams.GetNormals(0);
    cTVector2Buffer* uv0Buffer = model.m_Streams.GetTexCoords(0);
    cTVector2Buffer* uv1Buffer = model.m_Streams.GetTexCoords(1);
    cTColorBuffer* colourBuffer = model.m_Streams.GetColors(0);
    cTTriBuffer* triangleBuffer = model.m_Triangles.Get();
    // Tested before the first Lock, so this return leaves nothing locked.
    if (positionBuffer == nullptr || normalBuffer == nullptr || uv0Buffer == nullptr || uv1Buffer == nullptr ||
        colourBuffer == nullptr || triangleBuffer == nullptr)
        return;
    tVec3* positions = positionBuffer->Lock();
    tVec3* normals = normalBuffer->Lock();
    tVec2* uv0 = uv0Buffer->Lock();
    tVec2* uv1 = uv1Buffer->Lock();
    tColor* colours = colourBuffer->Lock();
    tTriangleIndices* triangles = triangleBuffer->Lock();
    colourBuffer->m_Translucent = 1;
    const cTerrainMap* explored = GetEnvironmentWorld().FindMap("StaticFOWMap");
    // The smaller count bounds every vertex access below, including those through the triangle
    // indices.
    const int32_t count = model.GetVertexCount() < heights.GetCount() ? model.GetVertexCount() : heights.GetCount();
    if (positions != nullptr && normals != nullptr && uv0 != nullptr && uv1 != nullptr && colours != nullptr &&
        triangles != nullptr)
    {
        const float t = m_Clock;
        const tVec2 uvTravel = m_UVSpeed * t;
        for (int32_t i = 0; i < count; ++i)
        {
            tVec3& p = positions[i];
            const float h = WaveHeight(p.x, p.y, t);
            p.z = h;
            // The first set also adds the wave height, so its texture shifts with the swell; the
            // second only scrolls and adds a fixed offset. With scale 0.1, p.x 20, travel 5 and h
            // 1, u is 2.6 in the first set and 2.5 plus the offset in the second.
            uv0[i] = tVec2((h + p.x + uvTravel.x) * m_UVScale.x, (h + p.y + uvTravel.y) * m_UVScale.y);
            uv1[i] = tVec2((p.x + uvTravel.x) * m_UVScale.x + m_UVOffset.x,
                           (p.y + uvTravel.y) * m_UVScale.y + m_UVOffset.y);
            // Without a "StaticFOWMap" the value is 0, which makes the water fully transparent.
            const float e = explored != nullptr ? explored->SampleBilinear(p.x, p.y) : 0.0f;
            colours[i] = DepthColor(h - heights[i], e);
        }
        // One unnormalised cross product per cell, at its first corner.
        const int32_t pairs = triangleBuffer->GetCount() / 2;
        // Runs after the vertex loop because it needs the moved positions. A vertex that is no
        // cell's first corner keeps the upward normal from BuildPatch. Flat water with 2 x 2
        // blocks gives (0, 0, 4).
        for (int32_t q = 0; q < pairs; ++q)
        {
            const uint16_t* abc = triangles[2 * q].vertex;
            if (abc[0] < count && abc[1] < count && abc[2] < count)
                normals[abc[0]] = (positions[abc[1]] - positions[abc[0]]).Cross(positions[abc[2]] - positions[abc[0]]);
        }
    }
    // Unlocking stands outside the test above, so buffers that were locked are released even if
    // another Lock returned null.
    triangleBuffer->Unlock();
    positionBuffer->Unlock();
    normalBuffer->Unlock();
    uv0Buffer->Unlock();
    uv1Buffer->Unlock();
    colourBuffer->Unlock();
}
