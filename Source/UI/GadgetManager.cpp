/*
 * Batches bar gadgets into shared quad meshes and draws them once a frame in the camera's own
 * space. A gadget's index fixes its place: mesh index / 8192, slot index % 8192. The list stays
 * dense, so AddGadget appends and RemoveGadget moves the last gadget into the gap. AddGadget
 * prepares the material, makes room, writes the new slot's look and widens the drawn range, in
 * that order. Update then refreshes stale colours and texture coordinates, computes positions and
 * renders. Gadgets are held by plain pointer, so one must be removed before it dies.
 */
#include "Source/UI/GadgetManager.h"

#include <algorithm>

#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/SettingHandle.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/UI/BarGadget.h"

// The property goes through SetGadgetTexture, so a name set by the editor also reaches a material
// that already exists.
void cGadgetManager::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cGadgetManager;
    descriptor.AddProperty(cProperty::InitString<&T::GetGadgetTexture, &T::SetGadgetTexture>("GadgetTexture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
}

QV_DEFINE_DESCRIPTOR(cGadgetManager, cReferencedObject, Creatable, &cGadgetManager::DescribeClass)

namespace
{
constexpr cNumberSettingHandle kMaxHPBarDistanceSetting{"Interface/Ingame", "MaxHPBarDistance", 40.0f,
                                                        eSettingView::Developer, eSettingStorage::Global};
constexpr uint32_t kGadgetMeshBuffers =
    kBufferPositions | kBufferColors | kBufferTexCoords0 | kBufferTriangles | kBufferTriangleSets;
// The model binds its sections' materials; a material binds itself to its render material.
constexpr uint32_t kRequestGadgetMeshMaterials = 0x1000;
constexpr uint32_t kRequestGadgetMaterialLoad = 1;

// Takes precedence over the running level's manager while not null. It holds no reference; the
// destructor of the manager it points to clears it.
cGadgetManager* g_PlacedGadgetManager = nullptr;

// Ties a manager's life to the level's: made with the service and given up through Delete with it,
// so a pointer from GetManager must not be kept beyond the service.
class cGadgetManagerService final : public cLevelService
{
public:
    cGadgetManagerService() : cLevelService("GadgetManager"), m_Manager(new cGadgetManager) {}
    ~cGadgetManagerService() override { m_Manager->Delete(); }
    void Update() override { m_Manager->Update(); }
    cGadgetManager* GetManager() const { return m_Manager; }

private:
    cGadgetManager* m_Manager;
};

cLevelService* MakeGadgetManagerService(const char*) { return new cGadgetManagerService(); }

// One slot's 8 elements of a stream copied to another slot, in one buffer or from one to another.
template <typename TBuffer>
void CopyGadgetSlot(TBuffer* from, int32_t fromSlot, TBuffer* to, int32_t toSlot)
{
    if (from == nullptr || to == nullptr)
        return;
    constexpr int32_t n = cGadgetManager::kVerticesPerGadget;
    auto* target = to->Lock();
    if (target == nullptr)
        return;
    // Within one buffer the locked pointer serves for reading as well. Slot 5 to slot 2 copies
    // elements 40..47 to 16..23; different slots never overlap.
    const auto* source = from == to ? target : from->GetElements();
    if (source != nullptr)
        for (int32_t i = 0; i < n; ++i)
            target[toSlot * n + i] = source[fromSlot * n + i];
    // Reached without a source too, since the lock is already held by then.
    to->Unlock();
}

// What a replaced buffer held, at the start of its larger successor.
template <typename TBuffer>
void CopyGadgetElements(TBuffer* from, TBuffer* to)
{
    if (from == nullptr || to == nullptr)
        return;
    const auto* source = from->GetElements();
    auto* target = to->Lock();
    if (target == nullptr)
        return;
    // The smaller count bounds the copy, so neither buffer is overrun whichever is larger.
    const int32_t count = from->GetCount() < to->GetCount() ? from->GetCount() : to->GetCount();
    if (source != nullptr)
        for (int32_t i = 0; i < count; ++i)
            target[i] = source[i];
    to->Unlock();
}
} // namespace

cGadgetManager::~cGadgetManager()
{
    // The gadgets are not owned and may outlive the manager. Index -1 lets AddGadget of another
    // manager accept them, and the null pointer keeps them from calling back into this one.
    for (cBarGadget* gadget : m_Gadgets)
    {
        gadget->m_Index = -1;
        gadget->m_Manager = nullptr;
    }
    if (g_PlacedGadgetManager == this)
        g_PlacedGadgetManager = nullptr;
}

cGadgetManager* cGadgetManager::GetLevelManager()
{
    if (g_PlacedGadgetManager != nullptr)
        return g_PlacedGadgetManager;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // Null without a world, or when the world's service is not the one defined here, so callers
    // must be ready for no manager.
    auto* service = world != nullptr ? dynamic_cast<cGadgetManagerService*>(world->GetGadgetManager()) : nullptr;
    return service != nullptr ? service->GetManager() : nullptr;
}

void cGadgetManager::SetLevelManager(cGadgetManager* manager) { g_PlacedGadgetManager = manager; }

tRefPtr<cTTexture> cGadgetManager::FindTexture() const
{
    if (m_TextureName.IsEmpty())
        return nullptr;
    // The name is looked up with its extension taken off and a lone dot put on the end.
    return cTTexture::FindOrLoad(RemoveExtension(m_TextureName) + ".");
}

void cGadgetManager::SetGadgetTexture(cString name)
{
    m_TextureName = name;
    // Before the first gadget there is no material; the stored name is then picked up by
    // PrepareMaterial.
    if (m_Material)
        m_Material->m_Textures[0] = FindTexture();
}

void cGadgetManager::SetMaxBarDistance(float distance)
{
    m_MaxBarDistance = distance;
    m_SettingRead = true;
}

void cGadgetManager::PrepareMaterial()
{
    // Read on the first AddGadget only. SetMaxBarDistance sets the same flag, so a distance given
    // earlier is not overwritten by the setting.
    if (!m_SettingRead)
    {
        m_MaxBarDistance = kMaxHPBarDistanceSetting.RegisterAndGet();
        m_SettingRead = true;
    }
    if (m_Material)
        return;
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName("DIRT.MAT");
    m_Material->RequestLoad(kRequestGadgetMaterialLoad);
    m_Material->m_Textures[0] = FindTexture();
}

// The buffers hold room for whole blocks, so the used part must be set after each change of the
// count. With 3 gadgets the active count is 12 triangles and the single set spans 24 vertices,
// although the buffers have room for 64 gadgets.
void cGadgetManager::SetDrawnRange(tMesh& mesh, int32_t gadgets)
{
    cTModel& model = *mesh.Model;
    if (cTTriBuffer* triangles = model.m_Triangles.Get())
        triangles->m_ActiveCount = kTrianglesPerGadget * gadgets;
    if (cTTrisetBuffer* sets = model.m_TriangleSets.Get())
        if (tTriangleSet* set = sets->Lock())
        {
            set[0] = tTriangleSet{0, uint32_t(kVerticesPerGadget * gadgets), 0, uint32_t(kTrianglesPerGadget * gadgets), 0};
            sets->Unlock();
        }
}

// Expects m_Material to exist, because a new model takes it at once. Does nothing while the slot
// fits, so buffers are rebuilt once per 64 additions to a mesh.
void cGadgetManager::MakeRoom(int32_t index)
{
    const size_t meshIndex = size_t(index / kGadgetsPerMesh);
    const int32_t slot = index % kGadgetsPerMesh;
    // Indices arrive one after another, so this adds at most one mesh: index 8192 is the first to
    // need mesh 1.
    while (m_Meshes.size() <= meshIndex)
    {
        tMesh mesh;
        mesh.Model = new cTModel();
        mesh.Model->Register();
        mesh.Model->m_Materials.SetAt(0, m_Material.Get());
        // Its vertices are in the camera's frame, which no box of the model's own follows.
        mesh.Model->SetRenderFlags(mesh.Model->GetRenderFlags() | kModelAlwaysVisible);
        mesh.Model->m_SortOffset = kDepthSortBias;
        m_Meshes.push_back(mesh);
    }
    // Taken after the loop, as push_back may move the vector's elements.
    tMesh& mesh = m_Meshes[meshIndex];
    if (mesh.Capacity > slot)
        return;
    // Rounds up to whole blocks: slot 0 gives 64, slot 64 gives 128, and slot 8191 gives 8192, the
    // most a mesh may hold.
    const int32_t capacity = std::min((slot / kGadgetBlock + 1) * kGadgetBlock, kGadgetsPerMesh);
    cTModel& model = *mesh.Model;
    // These references keep the old buffers alive across CreateBuffers, so their contents can be
    // copied into the new ones. The gadgets already in the mesh may be up to date, and Update
    // would not write their colours again.
    const tRefPtr<cTPositionBuffer> positions = model.m_Streams.GetPositions(0);
    const tRefPtr<cTColorBuffer> colours = model.m_Streams.GetColors(0);
    const tRefPtr<cTVector2Buffer> uvs = model.m_Streams.GetTexCoords(0);
    model.CreateBuffers(kVerticesPerGadget * capacity, 0, kTrianglesPerGadget * capacity, 1, kGadgetMeshBuffers);
    CopyGadgetElements(positions.Get(), model.m_Streams.GetPositions(0));
    CopyGadgetElements(colours.Get(), model.m_Streams.GetColors(0));
    CopyGadgetElements(uvs.Get(), model.m_Streams.GetTexCoords(0));
    if (cTColorBuffer* made = model.m_Streams.GetColors(0))
        made->m_Translucent = 1;
    if (cTTriBuffer* triangles = model.m_Triangles.Get())
        if (tTriangleIndices* out = triangles->Lock())
        {
            // Indices follow from the slot alone, so they are written afresh for the whole
            // capacity instead of copied. Each gadget gets two triangles on vertices 0..3 and two
            // on 4..7. The highest index is 8 * 8191 + 7 = 65535, which just fits 16 bits.
            for (int32_t i = 0; i < capacity; ++i)
            {
                const auto v = [i](int32_t k) { return uint16_t(kVerticesPerGadget * i + k); };
                out[4 * i] = tTriangleIndices{{v(1), v(0), v(2)}};
                out[4 * i + 1] = tTriangleIndices{{v(2), v(0), v(3)}};
                out[4 * i + 2] = tTriangleIndices{{v(5), v(4), v(6)}};
                out[4 * i + 3] = tTriangleIndices{{v(6), v(4), v(7)}};
            }
            triangles->Unlock();
        }
    mesh.Capacity = capacity;
    model.RequestLoad(kRequestGadgetMeshMaterials);
}

void cGadgetManager::AddGadget(cBarGadget* gadget)
{
    if (gadget == nullptr || gadget->m_Index != -1)
        return;
    // Must come before MakeRoom, which hands the material to a new model.
    PrepareMaterial();
    const int32_t index = GetGadgetCount();
    MakeRoom(index);
    gadget->m_Index = index;
    gadget->m_Manager = this;
    // The gadget has to be in the list before WriteLooks, which finds it there by index.
    m_Gadgets.push_back(gadget);
    // Forced, because the slot may still hold the colours of a removed gadget while the new one
    // already counts as up to date.
    WriteLooks(index, index + 1, GetTimeManager()->GetTime(kGuiDomain), true);
    SetDrawnRange(m_Meshes[size_t(index / kGadgetsPerMesh)], index % kGadgetsPerMesh + 1);
}

void cGadgetManager::ReleaseMeshesAbove(int32_t gadgets)
{
    // Rounds up to the meshes still needed: 8192 gadgets keep 1, 8193 keep 2, and 0 keep none.
    const size_t kept = size_t((gadgets + kGadgetsPerMesh - 1) / kGadgetsPerMesh);
    while (m_Meshes.size() > kept)
        m_Meshes.pop_back();
}

void cGadgetManager::RemoveGadget(cBarGadget* gadget)
{
    if (gadget == nullptr || gadget->m_Manager != this)
        return;
    const int32_t index = gadget->m_Index;
    if (index < 0 || index >= GetGadgetCount() || m_Gadgets[size_t(index)] != gadget)
        return;
    const int32_t last = GetGadgetCount() - 1;
    // With 3 gadgets, removing index 0 copies slot 2 to slot 0 and gives that gadget index 0. The
    // copy is needed because Update skips the colours of a gadget that is up to date. Removing the
    // last gadget needs no move.
    if (index != last)
    {
        cTModel& from = *m_Meshes[size_t(last / kGadgetsPerMesh)].Model;
        cTModel& to = *m_Meshes[size_t(index / kGadgetsPerMesh)].Model;
        const int32_t fromSlot = last % kGadgetsPerMesh;
        const int32_t toSlot = index % kGadgetsPerMesh;
        CopyGadgetSlot(from.m_Streams.GetPositions(0), fromSlot, to.m_Streams.GetPositions(0), toSlot);
        CopyGadgetSlot(from.m_Streams.GetColors(0), fromSlot, to.m_Streams.GetColors(0), toSlot);
        CopyGadgetSlot(from.m_Streams.GetTexCoords(0), fromSlot, to.m_Streams.GetTexCoords(0), toSlot);
        cBarGadget* moved = m_Gadgets[size_t(last)];
        m_Gadgets[size_t(index)] = moved;
        moved->m_Index = index;
    }
    m_Gadgets.pop_back();
    gadget->m_Index = -1;
    gadget->m_Manager = nullptr;
    // After the pop, `last` equals the new count.
    ReleaseMeshesAbove(last);
    // A remainder of 0 means the mesh of the removed slot has just been released, and the one
    // before it, if there is one, is full with its range already right.
    if (last % kGadgetsPerMesh != 0)
        SetDrawnRange(m_Meshes[size_t(last / kGadgetsPerMesh)], last % kGadgetsPerMesh);
}

// Writes the filled part to vertices 0..3 and the rest to 4..7. A null array skips that half of
// the work, and the gadget still counts as rewritten.
void cGadgetManager::WriteLook(int32_t index, float guiTime, tColor* colours, tVec2* uvs)
{
    cBarGadget& gadget = *m_Gadgets[size_t(index)];
    const int32_t first = kVerticesPerGadget * (index % kGadgetsPerMesh);
    const tBarGadgetColours look = gadget.WriteColours(guiTime);
    if (colours != nullptr)
        for (int32_t i = 0; i < 4; ++i)
        {
            colours[first + i] = look.Fill;
            colours[first + 4 + i] = look.Back;
        }
    if (uvs != nullptr)
    {
        const tVec2 a = gadget.GetTexCornerA();
        const tVec2 b = gadget.GetTexCornerB();
        // The texture is split where the bar is: corners at x 0 and 1 with a quarter filled put
        // the seam at 0.25. The image therefore stays in place while the fill moves across it.
        const float uf = a.x + (b.x - a.x) * gadget.GetFilledFraction();
        const tVec2 corners[8] = {{a.x, b.y}, {uf, b.y}, {uf, a.y}, {a.x, a.y},
                                  {uf, b.y},  {b.x, b.y}, {b.x, a.y}, {uf, a.y}};
        for (int32_t i = 0; i < 8; ++i)
            uvs[first + i] = corners[i];
    }
    ++m_Rewritten;
}

// The range must stay inside one mesh. The mesh is chosen from `begin` alone, and slots beyond it
// would wrap round onto the first ones.
void cGadgetManager::WriteLooks(int32_t begin, int32_t end, float guiTime, bool all)
{
    cTModel& model = *m_Meshes[size_t(begin / kGadgetsPerMesh)].Model;
    cTColorBuffer* colourBuffer = model.m_Streams.GetColors(0);
    cTVector2Buffer* uvBuffer = model.m_Streams.GetTexCoords(0);
    tColor* colours = nullptr;
    tVec2* uvs = nullptr;
    bool locked = false;
    for (int32_t i = begin; i < end; ++i)
    {
        if (!all && m_Gadgets[size_t(i)]->GetUpToDate())
            continue;
        if (!locked)
        {
            // Locked only for a mesh that has a gadget to write: a steady frame sends no colours.
            colours = colourBuffer != nullptr ? colourBuffer->Lock() : nullptr;
            uvs = uvBuffer != nullptr ? uvBuffer->Lock() : nullptr;
            locked = true;
        }
        WriteLook(i, guiTime, colours, uvs);
    }
    if (colours != nullptr)
        colourBuffer->Unlock();
    if (uvs != nullptr)
        uvBuffer->Unlock();
}

void cGadgetManager::Update()
{
    // Without a world, view or camera the identity stays, and positions are taken as they are.
    tMatrix4 cameraWorld = tMatrix4::Identity;
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
        if (cTextView* view = world->GetMainView())
            if (tRefPtr<cTCamera> camera = view->GetCamera())
                cameraWorld = camera->GetWorldMatrix();
    Update(cameraWorld);
}

void cGadgetManager::Update(const tMatrix4& cameraWorld)
{
    m_Rewritten = 0;
    const float guiTime = GetTimeManager()->GetTime(kGuiDomain);
    for (int32_t begin = 0; begin < GetGadgetCount(); begin += kGadgetsPerMesh)
        WriteLooks(begin, std::min(begin + kGadgetsPerMesh, GetGadgetCount()), guiTime, false);
    // The inverse takes world positions into the camera's frame, where a quad of constant depth
    // faces the camera.
    m_View = cameraWorld;
    m_View.InvertAffine();
    const float distance = m_MaxBarDistance;
    for (size_t m = 0; m < m_Meshes.size(); ++m)
    {
        cTModel& model = *m_Meshes[m].Model;
        const int32_t begin = int32_t(m) * kGadgetsPerMesh;
        const int32_t end = std::min(begin + kGadgetsPerMesh, GetGadgetCount());
        cTPositionBuffer* buffer = model.m_Streams.GetPositions(0);
        if (tVec3* out = buffer != nullptr ? buffer->Lock() : nullptr)
        {
            for (int32_t i = begin; i < end; ++i)
            {
                const cBarGadget& gadget = *m_Gadgets[size_t(i)];
                const tVec3 p = m_View.TransformPoint(gadget.GetPosition());
                const float depth = p.z;
                // A distance of 40 and a depth of 80 give a scale of 2, so a bar twice as far away
                // is drawn twice as large. The test for 0 switches scaling off and avoids dividing
                // by it.
                const float s = distance != 0.0f && depth > distance ? depth / distance : 1.0f;
                const tVec2 offset = gadget.GetOffset();
                const tVec2 size = gadget.GetSize();
                const float cx = p.x + s * offset.x;
                const float cy = p.y + s * offset.y;
                const float hw = s * size.x * 0.5f;
                const float hh = s * size.y * 0.5f;
                // The seam between the parts runs from the left edge at 0 to the right edge at 1;
                // a quarter filled gives cx - 0.5 * hw. At either end one of the two quads has no
                // width.
                const float xf = cx + (2.0f * gadget.GetFilledFraction() - 1.0f) * hw;
                tVec3* v = out + kVerticesPerGadget * (i - begin);
                v[0] = {cx - hw, cy + hh, depth};
                v[1] = {xf, cy + hh, depth};
                v[2] = {xf, cy - hh, depth};
                v[3] = {cx - hw, cy - hh, depth};
                v[4] = {xf, cy + hh, depth};
                v[5] = {cx + hw, cy + hh, depth};
                v[6] = {cx + hw, cy - hh, depth};
                v[7] = {xf, cy - hh, depth};
            }
            buffer->Unlock();
        }
        // Undoes the view transform above: the vertices are relative to the camera, so the model
        // has to stand where the camera does. Both must use the same matrix.
        model.SetLocalMatrix(cameraWorld);
        model.m_SortOffset = kDepthSortBias;
        model.Render(0);
    }
}

// Only registers the maker; a manager comes into being when the maker is called.
void InstallGadgetManager() { SetLevelServiceMaker("GadgetManager", MakeGadgetManagerService); }
