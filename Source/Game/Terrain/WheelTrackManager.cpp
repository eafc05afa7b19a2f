/*
 * Draws wheel marks as textured squares on the terrain, grouped by sector and, within a sector, by
 * texture. AddMark only queues a mark; Update moves the queue into a ring of limited size, evicts
 * and fades the oldest marks, then uploads the changed meshes and renders them. A pool slot and
 * its square point at each other through QuadIndex and the mesh's Marks, and both sides must
 * change together. Fog messages queue sectors whose alphas Update refreshes. Init must run first,
 * because it builds the sector grid that AddMark needs.
 */
#include "Source/Game/Terrain/WheelTrackManager.h"

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TMaterial.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/TerrainLoadRequests.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
constexpr uint32_t kMarkBuffers = kBufferPositions | kBufferColors | kBufferTexCoords0 | kBufferTriangles |
                                  kBufferTriangleSets;

// White with the alpha in the top byte, so the texture is not tinted: alpha 128 gives 0x80FFFFFF.
uint32_t MarkColour(uint32_t alpha) { return alpha << 24 | 0x00FFFFFFu; }

// A sector count from a cell count; none when the sector size gives no usable division.
int32_t SectorCount(int32_t cells, float sectorSize)
{
    if (cells <= 0 || !(sectorSize > 0.0f))
        return 0;
    // Rounds up to whole sectors: 100 cells at size 16 give 99 / 16 + 1 = 7.19, so 7 sectors.
    const double count = std::trunc(double(float(cells - 1) / sectorSize + 1.0f));
    return count < 1.0 ? 0 : (count > 65536.0 ? 65536 : int32_t(count));
}
} // namespace

void cWheelTrackManager::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWheelTrackManager;
    descriptor.AddProperty(cProperty::InitInt<&T::GetMaxMarkNumber, &T::SetMaxMarkNumber>("MaxMarkNumber"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFadeOutPercent, &T::SetFadeOutPercent>("FadeOutPercent"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetSectorSize, &T::SetSectorSize>("SectorSize"));
}

QV_DEFINE_DESCRIPTOR(cWheelTrackManager, cReferencedObject, Creatable, &cWheelTrackManager::DescribeClass)

void cWheelTrackManager::Init()
{
    m_Pool.SetCount(0);
    m_Pool.Reserve(PoolLimit());
    m_RingPosition = 0;
    m_Pending.SetCount(0);

    const tVec2 size = GetEnvironmentWorld().GetWorldSize();
    const int32_t cellsX = int32_t(std::trunc(double(size.x) - 1.0));
    const int32_t cellsY = int32_t(std::trunc(double(size.y) - 1.0));
    m_Sectors.SetCount(0);
    m_SectorsX = 0;
    m_SectorsY = 0;
    if (cellsX > 0 && cellsY > 0)
    {
        m_SectorsX = SectorCount(cellsX, m_SectorSize);
        m_SectorsY = SectorCount(cellsY, m_SectorSize);
        // A grid too large to allocate is dropped as a whole. SectorOf then answers -1 for every
        // position and AddMark ignores its marks.
        if (int64_t(m_SectorsX) * m_SectorsY > (int64_t(1) << 24))
            m_SectorsX = m_SectorsY = 0;
    }
    m_Sectors.SetCount(m_SectorsX * m_SectorsY);
    // Both lists hold indices into m_Sectors, so they have to be emptied whenever the grid is
    // rebuilt.
    m_ActiveSectors.SetCount(0);
    m_FogQueue.SetCount(0);

    // One listener however often the pool is initialised.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cWheelTrackManager::OnFOWMessage>());
    router->AddListener(cMessageListener::Make<&cWheelTrackManager::OnFOWMessage>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cFOWSectorMap::GetClassDescriptor()->GetClassId()), 0));

    cEnvironmentWorld& world = GetEnvironmentWorld();
    // Either map may be missing; FogAlpha then shows the marks at full alpha.
    m_CurrentMap = world.FindMap("FOWMap");
    m_ExploredMap = world.FindMap("StaticFOWMap");
}

int32_t cWheelTrackManager::SectorOf(float x, float y) const
{
    if (!(m_SectorSize > 0.0f) || m_SectorsX <= 0)
        return -1;
    // With size 16 and 8 columns, (40, 20) lies in column 2 of row 1, which is index 10. The range
    // test is made on doubles before the conversion, and is negated so that a coordinate that is
    // no number also gives -1.
    const double sx = std::trunc(double(x / m_SectorSize));
    const double sy = std::trunc(double(y / m_SectorSize));
    // Columns beyond the row would land in the next row: they are outside the grid too.
    if (!(sx >= 0.0 && sy >= 0.0 && sx < double(m_SectorsX) && sy < double(m_SectorsY)))
        return -1;
    return int32_t(sy) * m_SectorsX + int32_t(sx);
}

void cWheelTrackManager::AddMark(const tVec3& position, const tVec3& size, const tRefPtr<cTTexture>& texture)
{
    const int32_t sector = SectorOf(position.x, position.y);
    if (sector < 0 || sector >= m_Sectors.GetCount())
        return;
    if (m_Pending.GetCount() > PoolLimit())
        return;
    tMark mark;
    mark.Position = position;
    mark.Size = size;
    mark.Texture = texture;
    mark.SectorIndex = sector;
    m_Pending.Add(mark);
}

void cWheelTrackManager::Update()
{
    // Fog comes before the pending marks because new marks sample the fog themselves when
    // inserted. Uploading comes last, so a mesh touched by several steps is sent once per frame.
    for (int32_t sector : m_FogQueue)
        RefreshSectorFog(sector);
    m_FogQueue.SetCount(0);
    ProcessPendingMarks();
    for (int32_t index : m_ActiveSectors)
        for (tMeshEntry& entry : m_Sectors[index].Meshes)
        {
            UploadMesh(entry);
            if (entry.Model && !entry.Marks.IsEmpty())
                entry.Model->Render(0);
        }
}

void cWheelTrackManager::ProcessPendingMarks()
{
    // AddMark can let the queue reach one more than the limit. Cutting it here keeps the eviction
    // count within the pool, so no slot is visited twice.
    const int32_t limit = PoolLimit();
    if (m_Pending.GetCount() > limit)
        m_Pending.SetCount(limit);
    const int32_t poolCount = m_Pool.GetCount();
    // With a limit of 100, 95 marks in the pool and 10 pending, 5 must go. While the pool is
    // filling, m_RingPosition equals its count and the modulo turns it into slot 0, the oldest; in
    // a full pool it is the oldest slot already. The count is negative while there is room, and
    // nothing is removed.
    const int32_t evict = poolCount - limit + m_Pending.GetCount();
    for (int32_t i = 0; i < evict && poolCount > 0; ++i)
        RemoveMark((m_RingPosition + i) % poolCount);
    for (const tMark& mark : m_Pending)
        InsertMark(mark);
    if (!m_Pending.IsEmpty() && !m_Pool.IsEmpty())
    {
        // The oldest marks fade out before their eviction, so they do not vanish abruptly. With a
        // limit of 100, 20 percent and a full pool, k is 20: the oldest mark gets fade 0, the next
        // 0.05, the last 0.95. Free slots reduce k, so at 95 marks it is 15 and at 80 or fewer
        // nothing fades.
        const int32_t fadeCount = int32_t(int64_t(limit) * m_FadeOutPercent / 100);
        const int32_t k = fadeCount - limit + m_Pool.GetCount();
        for (int32_t j = 0; j < k; ++j)
            SetMarkFade((m_RingPosition + j) % m_Pool.GetCount(), float(j) / float(k));
    }
    m_Pending.SetCount(0);
}

// Each texture within a sector gets its own model and material. The vertex buffers are left to
// UploadMesh, which makes them on the first upload.
void cWheelTrackManager::CreateMesh(tMeshEntry& entry, const tRefPtr<cTTexture>& texture)
{
    entry.Texture = texture;
    entry.Model = new cTModel();
    entry.Model->Register();
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName("DIRT.MAT");
    material->m_Textures[0] = texture;
    material->RequestLoad(kRequestMaterialLoad);
    entry.Model->m_Materials.SetAt(0, material.Get());
    entry.Model->RequestLoad(kRequestMaterialLoad);
}

void cWheelTrackManager::InsertMark(const tMark& pending)
{
    tSector& sector = m_Sectors[pending.SectorIndex];
    int32_t meshIndex = -1;
    for (int32_t i = 0; i < sector.Meshes.GetCount() && meshIndex < 0; ++i)
        if (sector.Meshes[i].Model && sector.Meshes[i].Texture == pending.Texture)
            meshIndex = i;
    if (meshIndex < 0)
    {
        meshIndex = sector.Meshes.GetCount();
        CreateMesh(*sector.Meshes.Add(tMeshEntry()), pending.Texture);
    }
    // Taken only after a possible Add above, which may move the entries in memory.
    tMeshEntry& entry = sector.Meshes[meshIndex];
    const int32_t quad = entry.Marks.GetCount();

    int32_t slot;
    if (m_Pool.GetCount() < PoolLimit())
    {
        slot = m_Pool.GetCount();
        m_Pool.Add(pending);
        m_RingPosition = m_Pool.GetCount();
    }
    else
    {
        // The mark in this slot must already have gone through RemoveMark. Overwriting it loses
        // the indices that lead to its square, which would then stay in the mesh.
        slot = m_RingPosition;
        m_Pool[slot] = pending;
        ++m_RingPosition;
    }
    if (m_RingPosition >= PoolLimit())
        m_RingPosition = 0;

    tMark& mark = m_Pool[slot];
    mark.MeshIndex = meshIndex;
    mark.QuadIndex = quad;
    mark.Fade = 1.0f;
    mark.FogBrightness = 1.0f;
    entry.Corners.SetCount(4 * quad + 4);
    entry.Colours.SetCount(4 * quad + 4);
    WriteQuad(entry, quad, mark);
    entry.Marks.Add(slot);
    entry.Dirty = true;

    if (!sector.HoldsMarks)
    {
        sector.HoldsMarks = true;
        m_ActiveSectors.Add(pending.SectorIndex);
    }
}

// The brighter of explored and current fog counts: 90 and 200 at fade 0.5 give alpha 100. The
// brightness is also stored in the mark, so that SetMarkFade can work out a new alpha without
// sampling the maps again.
uint32_t cWheelTrackManager::FogAlpha(tMark& mark) const
{
    if (m_ExploredMap == nullptr || m_CurrentMap == nullptr)
        return 255;
    const float explored = std::trunc(m_ExploredMap->SampleBilinear(mark.Position.x, mark.Position.y));
    const float current = std::trunc(m_CurrentMap->SampleBilinear(mark.Position.x, mark.Position.y));
    float v = explored > current ? explored : current;
    v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
    mark.FogBrightness = v / 255.0f;
    return uint32_t(v * mark.Fade);
}

void cWheelTrackManager::WriteQuad(tMeshEntry& entry, int32_t quad, tMark& mark)
{
    // Size is the vector along the track and s is the half vector turned by a right angle, so the
    // mark is square in plan. A size of (2, 0, 0) at (10, 10) gives the corners (9, 11), (11, 11),
    // (11, 9) and (9, 9). Size.z tilts the square along the track.
    const tVec3 d = mark.Size * 0.5f;
    const tVec2 s(d.y, -d.x);
    // The small lift keeps the square from lying in the same plane as the ground and flickering.
    const float h = GetEnvironmentWorld().GetHeightAt(mark.Position) + 0.05f;
    const tVec2 p(mark.Position.x, mark.Position.y);
    tVec3* corner = &entry.Corners[4 * quad];
    corner[0] = tVec3(p.x - d.x - s.x, p.y - d.y - s.y, h - d.z);
    corner[1] = tVec3(p.x + d.x - s.x, p.y + d.y - s.y, h + d.z);
    corner[2] = tVec3(p.x + d.x + s.x, p.y + d.y + s.y, h + d.z);
    corner[3] = tVec3(p.x - d.x + s.x, p.y - d.y + s.y, h - d.z);
    SetQuadAlpha(entry, quad, FogAlpha(mark));
}

void cWheelTrackManager::SetQuadAlpha(tMeshEntry& entry, int32_t quad, uint32_t alpha)
{
    for (int32_t i = 0; i < 4; ++i)
        entry.Colours[4 * quad + i] = MarkColour(alpha > 255 ? 255 : alpha);
    entry.Dirty = true;
}

// Fills the gap with the mesh's last square, so the squares stay contiguous. The slot itself stays
// in the pool, because the ring and the Marks lists address slots by index; InsertMark reuses it
// later.
void cWheelTrackManager::RemoveMark(int32_t slot)
{
    tMark& mark = m_Pool[slot];
    if (mark.QuadIndex == kRemovedQuad || !m_Sectors.IsValidIndex(mark.SectorIndex))
        return;
    tSector& sector = m_Sectors[mark.SectorIndex];
    if (!sector.Meshes.IsValidIndex(mark.MeshIndex))
        return;
    tMeshEntry& entry = sector.Meshes[mark.MeshIndex];
    if (!entry.Model)
        return;
    const int32_t quad = mark.QuadIndex;
    const int32_t last = entry.Marks.GetCount() - 1;
    if (quad < 0 || quad > last)
        return;
    for (int32_t i = 0; i < 4; ++i)
    {
        entry.Corners[4 * quad + i] = entry.Corners[4 * last + i];
        entry.Colours[4 * quad + i] = entry.Colours[4 * last + i];
    }
    entry.Marks[quad] = entry.Marks[last];
    m_Pool[entry.Marks[quad]].QuadIndex = quad;
    entry.Marks.SetCount(last);
    entry.Corners.SetCount(4 * last);
    entry.Colours.SetCount(4 * last);
    entry.Dirty = true;
    // Must follow the QuadIndex update above: when the removed square is itself the last one, that
    // line writes to this same mark and would undo the removal.
    mark.QuadIndex = kRemovedQuad;

    for (const tMeshEntry& other : sector.Meshes)
        if (!other.Marks.IsEmpty())
            return;
    // The emptied meshes stay in the sector, so a later mark with the same texture finds its model
    // again.
    sector.HoldsMarks = false;
    for (int32_t i = 0; i < m_ActiveSectors.GetCount(); ++i)
        if (m_ActiveSectors[i] == mark.SectorIndex)
        {
            m_ActiveSectors.RemoveAtSwap(i);
            break;
        }
}

void cWheelTrackManager::SetMarkFade(int32_t slot, float t)
{
    tMark& mark = m_Pool[slot];
    // Stored as well as applied, because a later fog refresh multiplies by it in FogAlpha.
    mark.Fade = t;
    if (mark.QuadIndex == kRemovedQuad)
        return;
    tMeshEntry& entry = m_Sectors[mark.SectorIndex].Meshes[mark.MeshIndex];
    SetQuadAlpha(entry, mark.QuadIndex, uint32_t(t * mark.FogBrightness * 255.0f));
}

void cWheelTrackManager::OnFOWMessage(cRoutedMessage* message)
{
    auto* list = GetParameterValue<const cFOWSectorMap::tChangedSectors*>(message->GetParameter());
    if (list == nullptr || *list == nullptr)
        return;
    tArray<tVec2> firstCells;
    firstCells.Reserve((*list)->GetCount());
    for (const cFOWSectorMap::cSector* sector : **list)
        firstCells.Add(tVec2(float(sector->X0), float(sector->Y0)));
    OnFOWSectorsChanged(firstCells);
}

void cWheelTrackManager::OnFOWSectorsChanged(const tArray<tVec2>& firstCells)
{
    for (const tVec2& cell : firstCells)
    {
        const int32_t index = SectorOf(cell.x, cell.y);
        if (index < 0)
            continue;
        tSector& sector = m_Sectors[index];
        // A sector is queued once, however many changed cells fall into it before the next Update.
        // Sectors without marks can be skipped, since InsertMark samples the fog afresh.
        if (sector.HoldsMarks && sector.NotQueued)
        {
            sector.NotQueued = false;
            m_FogQueue.Add(index);
        }
    }
}

void cWheelTrackManager::RefreshSectorFog(int32_t sectorIndex)
{
    if (!m_Sectors.IsValidIndex(sectorIndex))
        return;
    tSector& sector = m_Sectors[sectorIndex];
    sector.NotQueued = true;
    for (tMeshEntry& entry : sector.Meshes)
        for (int32_t quad = 0; quad < entry.Marks.GetCount(); ++quad)
            SetQuadAlpha(entry, quad, FogAlpha(m_Pool[entry.Marks[quad]]));
}

void cWheelTrackManager::UploadMesh(tMeshEntry& entry)
{
    if (!entry.Dirty || !entry.Model)
        return;
    entry.Dirty = false;
    cTModel& model = *entry.Model;
    const int32_t squares = entry.Marks.GetCount();
    // Capacity grows but never shrinks. If kQuadStep were 16, 16 squares would give room for 32,
    // so the next mark would not force new buffers.
    if (entry.Capacity < squares || entry.Capacity == 0)
    {
        // Whole steps of squares, so buffers are remade rarely; the fixed parts are written once.
        entry.Capacity = (squares / kQuadStep + 1) * kQuadStep;
        model.CreateBuffers(4 * entry.Capacity, 0, 2 * entry.Capacity, 1, kMarkBuffers);
        if (cTVector2Buffer* uvs = model.m_Streams.GetTexCoords(0))
            if (tVec2* out = uvs->Lock())
            {
                for (int32_t q = 0; q < entry.Capacity; ++q)
                {
                    out[4 * q] = tVec2(0.0f, 0.0f);
                    out[4 * q + 1] = tVec2(1.0f, 0.0f);
                    out[4 * q + 2] = tVec2(1.0f, 1.0f);
                    out[4 * q + 3] = tVec2(0.0f, 1.0f);
                }
                uvs->Unlock();
            }
        if (cTTriBuffer* triangles = model.m_Triangles.Get())
            if (tTriangleIndices* out = triangles->Lock())
            {
                for (int32_t q = 0; q < entry.Capacity; ++q)
                {
                    // Both triangles share the diagonal from corner 0 to corner 2 and wind the
                    // same way. The indices are 16 bits wide, so one mesh can address at most
                    // 16384 squares.
                    const auto v = [q](int32_t i) { return uint16_t(4 * q + i); };
                    out[2 * q] = tTriangleIndices{{v(2), v(1), v(0)}};
                    out[2 * q + 1] = tTriangleIndices{{v(0), v(3), v(2)}};
                }
                triangles->Unlock();
            }
    }
    if (cTPositionBuffer* positions = model.m_Streams.GetPositions(0))
        if (tVec3* out = positions->Lock())
        {
            for (int32_t i = 0; i < entry.Corners.GetCount(); ++i)
                out[i] = entry.Corners[i];
            positions->Unlock();
        }
    if (cTColorBuffer* colours = model.m_Streams.GetColors(0))
        if (tColor* out = colours->Lock())
        {
            for (int32_t i = 0; i < entry.Colours.GetCount(); ++i)
                out[i] = entry.Colours[i];
            colours->m_Translucent = 1;
            colours->Unlock();
        }
    if (cTTrisetBuffer* sets = model.m_TriangleSets.Get())
        if (tTriangleSet* out = sets->Lock())
        {
            // Covers just the squares in use, so stale data in the spare capacity is not drawn.
            out[0] = tTriangleSet{0, uint32_t(4 * squares), 0, uint32_t(2 * squares), 0};
            sets->Unlock();
        }
    model.RequestLoad(kRequestReload);
}
