/*
 * Builds the terrain meshes of a level from three named world maps and keeps them current while
 * the maps, the overlays or the tile set change. Build finds the maps, subscribes a handler to
 * each one it finds, completes the tile list and creates the patch tree. After that a change takes
 * two steps: a handler or setter marks rectangles of the tree dirty, and UpdateDirty rebuilds
 * them. The tree stays null when the maps cannot carry patches, so its users test it first.
 * TileMap values are positions in the tile server's list, while the editor names tiles by Id;
 * FindPosition leads from one to the other.
 */
#include "Source/Game/Terrain/MapVisualization.h"

#include "Libs/Objects/Event.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/TerrainSettings.h"

namespace
{
// Tile positions are bytes in the patch layer, so the list never needs more.
constexpr int32_t kMaxTilePositions = 256;

cTerrainMap* FindWorldMap(const char* name) { return GetEnvironmentWorld().FindMap(name); }

// Cuts toward zero, so 3.9 gives 3 and -0.5 gives 0.
int32_t Truncate(float value) { return int32_t(value); }
} // namespace

uint32_t ReadTerrainRenderFlags()
{
    const bool shadows = kTerrainShadowSetting.RegisterAndGet() != 0.0f;
    return cMapVisualization::kTerrainFlags | (shadows ? cMapVisualization::kTerrainShadowFlags : 0u);
}

void cMapVisualization::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cMapVisualization;
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetTileServer, &T::SetTileServer>("TileServer"));
}

QV_DEFINE_DESCRIPTOR(cMapVisualization, cObject, Creatable, &cMapVisualization::DescribeClass)

cMapVisualization::cMapVisualization() = default;

// The tile server is borrowed, so the destructor leaves it alone. No group, tree or subscription
// exists after this; the map pointers alone are set.
cMapVisualization::cMapVisualization(cTerrainMapTable& maps, cTileServer& tiles)
    : m_TileServer(&tiles),
      m_OwnsTileServer(false),
      m_HeightMap(maps.FindMap("HeightMap")),
      m_TileMap(maps.FindMap("TileMap")),
      m_TileMapBlend(maps.FindMap("TileMapBlend"))
{
}

cMapVisualization::~cMapVisualization()
{
    // The tree is released while the tile server still exists; an owned server is destroyed after
    // it.
    TearDown();
    if (m_OwnsTileServer && m_TileServer != nullptr)
        m_TileServer->Destroy();
    m_TileServer = nullptr;
}

// Takes ownership of the server passed in. An owned predecessor is destroyed first, unless it is
// the same object, which would otherwise be kept as a dangling pointer. After a null argument the
// next Build makes a new server.
void cMapVisualization::SetTileServer(cTileServer* tiles)
{
    if (tiles != m_TileServer && m_TileServer != nullptr && m_OwnsTileServer)
        m_TileServer->Destroy();
    m_TileServer = tiles;
    m_OwnsTileServer = true;
}

// Takes back the entries that Build added. The maps in m_Subscriptions are dereferenced here, so
// they must still exist.
void cMapVisualization::Unsubscribe()
{
    for (cTerrainMap* map : m_Subscriptions)
    {
        cEventListenerList& list = map->GetChangeEvent();
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            cEventListener* entry = list.GetAt(i);
            // A map's list also holds other listeners, so an entry must match both the event and
            // this object as its target before it is removed.
            if (entry->GetEventId() == cTerrainMap::kPhaseChanged && entry->GetCallback() != nullptr &&
                entry->GetCallback()->GetTarget() == this)
                entry->Remove();
        }
        list.PurgeRemovedEntries();
    }
    m_Subscriptions.SetCount(0);
}

// Can run when nothing was built, because each step copes with a null pointer or an empty list.
// The tile server and the map pointers are kept.
void cMapVisualization::TearDown()
{
    if (m_PatchTree != nullptr)
    {
        m_PatchTree->Release();
        delete m_PatchTree;
        m_PatchTree = nullptr;
    }
    if (m_Group && m_InScene)
        GetEnvironmentWorld().RemoveFromScene(m_Group.Get());
    // Reset even when there was no group, because AttachToScene does nothing while this is true
    // and the next group would stay out of the scene.
    m_InScene = false;
    Unsubscribe();
    m_PatchModels.SetCount(0);
    m_Group = nullptr;
}

void cMapVisualization::AttachToScene()
{
    // The result of AddToScene is kept, so a refused attempt can be repeated by a later call,
    // while a second call after success does nothing.
    if (m_Group && !m_InScene)
        m_InScene = GetEnvironmentWorld().AddToScene(m_Group.Get());
}

void cMapVisualization::Build()
{
    // A second Build must leave nothing of the first in the scene, the maps' lists or the counts.
    TearDown();

    m_Group = new cTGroup();
    m_Group->Register();
    AttachToScene();

    m_HeightMap = FindWorldMap("HeightMap");
    m_TileMap = FindWorldMap("TileMap");
    m_TileMapBlend = FindWorldMap("TileMapBlend");
    // The overlay maps and the highlight do not survive a Build; callers set them again
    // afterwards. The tile view flag does survive.
    m_OverlayMap = nullptr;
    m_SecondOverlayMap = nullptr;
    m_Highlight = nullptr;

    // Pairs each map with its handler. A map the world lacks is null here and gets no
    // subscription.
    struct
    {
        cTerrainMap* map;
        cEvent::VoidFunction function;
    } const handlers[] = {{m_HeightMap, cEvent::Function<&cMapVisualization::OnHeightMapChanged>()},
                          {m_TileMap, cEvent::Function<&cMapVisualization::OnTileMapChanged>()},
                          {m_TileMapBlend, cEvent::Function<&cMapVisualization::OnTileMapBlendChanged>()}};
    for (const auto& handler : handlers)
        if (handler.map != nullptr)
        {
            // The callback carries this object as its target, which is what Unsubscribe looks for
            // later.
            handler.map->AddChangeListener(cTerrainMap::kPhaseChanged, new cEvent::cCallBackVoid(this, handler.function));
            m_Subscriptions.Add(handler.map);
        }

    if (m_TileServer == nullptr)
    {
        m_TileServer = new cTileServer();
        m_OwnsTileServer = true;
    }
    // Validation gets this object as its ITileRemover and can call RemoveTile(position,
    // replacement), which rewrites TileMap points. So m_TileMap has to be found before this call.
    m_TileServer->ValidateTiles(this);

    // Counting starts from zero again, so a second Build does not add to the counts of the first.
    for (int32_t i = 0; i < m_TileServer->GetTileCount(); ++i)
        if (cTileHolder* holder = m_TileServer->GetTile(i))
            holder->m_UseCount = 0;
    if (m_TileMap != nullptr)
        for (int32_t y = 0; y < m_TileMap->GetHeight(); ++y)
            for (int32_t x = 0; x < m_TileMap->GetWidth(); ++x)
            {
                const int32_t v = m_TileMap->GetValueClamped(x, y);
                if (v < 0 || v >= kMaxTilePositions)
                    continue;
                // Each position the map uses needs a holder. With 3 tiles in the list and a map
                // value of 5, default tiles are inserted until the count is 6.
                while (v >= m_TileServer->GetTileCount())
                {
                    int32_t id = 0;
                    // Finds the smallest Id not in use by scanning the whole list again for each
                    // candidate: with Ids 0, 1 and 3 taken, the new tile gets 2.
                    for (bool taken = true; taken; )
                    {
                        taken = false;
                        for (int32_t i = 0; i < m_TileServer->GetTileCount() && !taken; ++i)
                            if (cTileHolder* holder = m_TileServer->GetTile(i); holder != nullptr && holder->GetId() == id)
                                taken = true;
                        if (taken)
                            ++id;
                    }
                    m_TileServer->InsertTile(new cTileHolder(kDefaultTileFileName, id), 0);
                }
                if (cTileHolder* holder = m_TileServer->GetTile(v))
                    ++holder->m_UseCount;
            }

    // Maps that cannot carry patches leave the tree null, and Build still finishes its remaining
    // steps.
    if (CheckPatchMaps(nullptr))
    {
        // Maps hold points and the tree wants cells, hence the minus one. Maps of 65 by 65 points
        // give 64 by 64 cells: one split along x, then one along y in each half, so four leaves.
        m_PatchTree = BuildPatchTree(this, 0, 0, m_HeightMap->GetWidth() - 1, m_HeightMap->GetHeight() - 1,
                                     kPatchCells, kPatchCells);
        if (m_PatchTree != nullptr)
            m_PatchTree->Create();
    }
    m_TileServer->UploadDirtyPages();
    if (m_Group)
        m_Group->SetModelFlags(ReadTerrainRenderFlags());
}

void cMapVisualization::AddPatchModel(const tRefPtr<cTModel>& model)
{
    // Recorded even without a group, so a renderer whose patch tree is driven by hand still lists
    // its models.
    m_PatchModels.Add(model.Get());
    if (m_Group)
    {
        m_Group->AddChild(model);
        m_Group->UpdateBoundingBox();
    }
}

// Needs both a highlight and a tree; the callers check. The rectangle comes as two corners and is
// passed on as corner and size: (10.7, 4.2, 20.9, 9.9) becomes x 10, y 4, width 10, height 5. The
// subtraction is done in 64 bits so that far apart corners do not overflow.
void cMapVisualization::MarkHighlightColoursDirty()
{
    float rect[4];
    m_Highlight->GetRect(rect);
    const int32_t x0 = Truncate(rect[0]);
    const int32_t y0 = Truncate(rect[1]);
    const int32_t x1 = Truncate(rect[2]);
    const int32_t y1 = Truncate(rect[3]);
    m_PatchTree->MarkColoursDirty(x0, y0, int32_t(int64_t(x1) - x0), int32_t(int64_t(y1) - y0));
}

// With a highlight, the area is marked on both sides of the update. The first mark draws the brush
// where it is now; the second stays pending, so once the brush has moved, the next refresh also
// repaints the place it left. The notification is sent even when there is no tree.
void cMapVisualization::Refresh()
{
    if (m_PatchTree != nullptr)
    {
        if (m_Highlight != nullptr)
        {
            // Marked again after the update, so the area under the brush is rebuilt at every refresh.
            MarkHighlightColoursDirty();
            m_PatchTree->UpdateDirty();
            MarkHighlightColoursDirty();
        }
        else
            m_PatchTree->UpdateDirty();
    }
    NotifyTerrainEdited(0, 0, m_TileServer);
}

void cMapVisualization::Update() { Refresh(); }

void cMapVisualization::OnHeightMapChanged()
{
    if (m_PatchTree != nullptr && m_HeightMap != nullptr)
    {
        const tTerrainRect& r = m_HeightMap->GetChangedRect();
        m_PatchTree->MarkHeightsDirty(r.x, r.y, r.width, r.height);
    }
    Refresh();
}

void cMapVisualization::OnTileMapChanged()
{
    // A hand-driven renderer may call this without a tree; nothing is marked then, but Refresh
    // still notifies.
    if (m_PatchTree != nullptr && m_TileMap != nullptr)
    {
        const tTerrainRect& r = m_TileMap->GetChangedRect();
        m_PatchTree->MarkTilesDirty(r.x, r.y, r.width, r.height);
        // The tile view paints tiles into the vertex colours, so colours depend on TileMap only
        // while it is on.
        if (m_TileView)
            m_PatchTree->MarkColoursDirty(r.x, r.y, r.width, r.height);
    }
    Refresh();
}

void cMapVisualization::OnTileMapBlendChanged()
{
    if (m_PatchTree != nullptr && m_TileMapBlend != nullptr)
    {
        const tTerrainRect& r = m_TileMapBlend->GetChangedRect();
        m_PatchTree->MarkTilesDirty(r.x, r.y, r.width, r.height);
        // The page mark covers the whole tile set, unlike the patch marks around it, which stay
        // within the changed rectangle.
        if (m_TileServer != nullptr)
            m_TileServer->MarkAllPagesDirty();
        if (m_TileView)
            m_PatchTree->MarkColoursDirty(r.x, r.y, r.width, r.height);
    }
    Refresh();
}

// Switches smooth colours back on, so a caller who wants them off must say so after this call.
// Colours are only marked here; they change at the next UpdateDirty.
void cMapVisualization::SetOverlayMap(const cString& name)
{
    m_OverlayMapName = name;
    m_SmoothColours = true;
    m_OverlayMap = name.GetLength() == 0 ? nullptr : GetEnvironmentWorld().FindMap(name);
    if (m_PatchTree != nullptr)
        m_PatchTree->MarkColoursDirty(0, 0, 0, 0);
}

void cMapVisualization::SetSecondOverlayMap(const cString& name)
{
    // Marks nothing dirty by itself, which is why SetFogDisplay sets this map before it calls
    // SetOverlayMap.
    m_SecondOverlayMap = name.GetLength() == 0 ? nullptr : GetEnvironmentWorld().FindMap(name);
}

void cMapVisualization::MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_PatchTree == nullptr || m_OverlayMap == nullptr)
        return;
    m_PatchTree->MarkColoursDirty(x, y, w, h);
}

// Goes straight to the tree instead of through Refresh, so a fog change sends no edit notification
// to the editor windows.
void cMapVisualization::FlushFogChanges()
{
    if (m_PatchTree != nullptr)
        m_PatchTree->UpdateDirty();
}

void cMapVisualization::SetFogDisplay(bool on, int32_t cellsX, int32_t cellsY)
{
    if (on)
    {
        SetSecondOverlayMap("StaticFOWMap");
        SetOverlayMap("FOWMap");
    }
    else
        SetOverlayMap(cString());
    if (m_PatchTree != nullptr)
    {
        // SetOverlayMap has marked the colours but not rebuilt them; the UpdateDirty below makes
        // the switch visible at once.
        m_PatchTree->MarkColoursDirty(0, 0, cellsX, cellsY);
        m_PatchTree->UpdateDirty();
    }
}

void cMapVisualization::SetHighlight(cTerrainHighlight* highlight)
{
    // Clearing needs the old rectangle to mark the area, yet the rebuild must no longer see the
    // brush. So the area is marked first, the pointer cleared next and the tree updated last.
    if (highlight == nullptr && m_Highlight != nullptr)
    {
        if (m_PatchTree != nullptr)
        {
            MarkHighlightColoursDirty();
            m_Highlight = nullptr;
            m_PatchTree->UpdateDirty();
        }
        m_Highlight = nullptr;
        return;
    }
    // Only stored; a new highlight is drawn by the next Refresh, which marks its area.
    m_Highlight = highlight;
}

void cMapVisualization::SetTileView(bool on)
{
    m_TileView = on;
    if (m_PatchTree != nullptr)
        m_PatchTree->MarkColoursDirty(0, 0, 0, 0);
}

// The grid gets the height map's size, or 0 by 0 when there is none, so this belongs after Build
// has found the maps. Patches already built keep their colours until RefreshVertexColours marks
// them.
void cMapVisualization::LoadVertexColours(const cString& fileName)
{
    const int32_t width = m_HeightMap != nullptr ? m_HeightMap->GetWidth() : 0;
    const int32_t height = m_HeightMap != nullptr ? m_HeightMap->GetHeight() : 0;
    m_VertexColours.Load(fileName, width, height);
}

void cMapVisualization::RefreshVertexColours()
{
    if (m_PatchTree != nullptr)
        m_PatchTree->MarkColoursDirty(0, 0, 0, 0);
}

void cMapVisualization::UploadTilePages()
{
    if (m_TileServer != nullptr)
        m_TileServer->UploadDirtyPages();
}

// Turns the editor's Id into the list position that TileMap values use. The two differ as soon as
// Ids are moved by AddTile or SwapTiles.
int32_t cMapVisualization::FindPosition(int32_t id) const
{
    if (m_TileServer != nullptr)
        for (int32_t i = 0; i < m_TileServer->GetTileCount(); ++i)
            if (cTileHolder* holder = m_TileServer->GetTile(i); holder != nullptr && holder->GetId() == id)
                return i;
    return -1;
}

// The tree releases first, then the server is asked to drop its unused entries. The tile server
// must not be null here; the callers have tested it or found a position in it.
void cMapVisualization::ReleaseAllEntries(int32_t keepPosition)
{
    if (m_PatchTree != nullptr)
        m_PatchTree->Release();
    m_TileServer->ReleaseUnusedEntries(keepPosition);
}

void cMapVisualization::AddTile(const cString& fileName, int32_t id)
{
    if (m_TileServer == nullptr)
        return;
    // A file already in the set is not added twice; its existing Id stays as it is.
    for (int32_t i = 0; i < m_TileServer->GetTileCount(); ++i)
        if (cTileHolder* holder = m_TileServer->GetTile(i); holder != nullptr && holder->GetFilename() == fileName)
            return;
    auto* holder = new cTileHolder();
    if (id >= 0)
    {
        // Makes room for the new Id: adding at 1 to the Ids 0, 1 and 2 turns them into 0, 2 and 3.
        // A negative id skips this and leaves the new holder with its default Id.
        for (int32_t i = 0; i < m_TileServer->GetTileCount(); ++i)
            if (cTileHolder* other = m_TileServer->GetTile(i); other != nullptr && other->GetId() >= id)
                other->SetId(other->GetId() + 1);
        holder->SetId(id);
    }
    holder->SetFilename(fileName);
    m_TileServer->InsertTile(holder, 0);
}

// The tile keeps its position and Id, so no TileMap point has to change. A position found also
// proves that there is a tile server.
void cMapVisualization::ReplaceTile(const cString& fileName, int32_t id)
{
    const int32_t position = FindPosition(id);
    if (position < 0)
        return;
    m_TileServer->GetTile(position)->SetFilename(fileName);
    ReleaseAllEntries(position);
}

void cMapVisualization::RemoveAtPosition(int32_t position, int32_t id, int32_t replacementPosition, bool refresh)
{
    bool changed = false;
    // Points that show the tile are moved to the replacement before the holder goes, and changed
    // records whether there were any.
    if (position >= 0 && m_TileMap != nullptr)
        for (int32_t y = 0; y < m_TileMap->GetHeight(); ++y)
            for (int32_t x = 0; x < m_TileMap->GetWidth(); ++x)
                if (m_TileMap->GetValue(x, y) == uint32_t(position))
                {
                    m_TileMap->SetValue(x, y, uint32_t(replacementPosition));
                    changed = true;
                }
    for (int32_t i = 0; i < m_TileServer->GetTileCount(); ++i)
    {
        cTileHolder* holder = m_TileServer->GetTile(i);
        if (holder == nullptr)
            continue;
        if (i == position)
        {
            m_TileServer->RemoveTileAt(i);
            // Patches are released only when a point really used the tile and the caller asked for
            // it.
            if (changed && refresh)
                ReleaseAllEntries(i);
        }
        else if (holder->GetId() > id)
            holder->SetId(holder->GetId() - 1);
    }
}

void cMapVisualization::RemoveTile(int32_t id, int32_t replacementPosition, bool refresh)
{
    if (m_TileServer != nullptr)
        RemoveAtPosition(FindPosition(id), id, replacementPosition, refresh);
}

// Passes no refresh, because Build validates the tiles before it has a tree. A position without a
// holder changes nothing.
void cMapVisualization::RemoveTile(int32_t position, int32_t replacement)
{
    if (m_TileServer == nullptr)
        return;
    const cTileHolder* holder = m_TileServer->GetTile(position);
    if (holder != nullptr)
        RemoveAtPosition(position, holder->GetId(), replacement, false);
}

// Only the Ids change places. The holders keep their positions, so TileMap and the terrain's look
// stay the same.
void cMapVisualization::SwapTiles(int32_t a, int32_t b)
{
    const int32_t first = FindPosition(a);
    const int32_t second = FindPosition(b);
    if (first < 0 || second < 0)
        return;
    m_TileServer->GetTile(first)->SetId(b);
    m_TileServer->GetTile(second)->SetId(a);
}

bool cMapVisualization::CheckPatchMaps(cString* reason) const
{
    const char* fault = nullptr;
    // Must be the first test, since the later ones read sizes through all three pointers.
    if (m_HeightMap == nullptr || m_TileMap == nullptr || m_TileMapBlend == nullptr)
        fault = "The terrain needs the maps HeightMap, TileMap and TileMapBlend";
    else if (m_TileMap->GetWidth() != m_HeightMap->GetWidth() || m_TileMap->GetHeight() != m_HeightMap->GetHeight() ||
             m_TileMapBlend->GetWidth() != m_HeightMap->GetWidth() ||
             m_TileMapBlend->GetHeight() != m_HeightMap->GetHeight())
        fault = "HeightMap, TileMap and TileMapBlend differ in size";
    else
    {
        // A side of 65 points has 64 cells and passes; 64 points have 63 cells and fail. A single
        // point gives 0 cells, which the remainder test alone would let through.
        const int32_t cellsX = m_HeightMap->GetWidth() - 1;
        const int32_t cellsY = m_HeightMap->GetHeight() - 1;
        if (cellsX <= 0 || cellsY <= 0 || cellsX % kPatchCells != 0 || cellsY % kPatchCells != 0)
            fault = "The terrain's cells are not a positive multiple of 32 along each axis";
    }
    if (fault != nullptr && reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}

cMapVisualization::cPatchNode* cMapVisualization::BuildPatchTree(cMapVisualization* owner, int32_t x, int32_t y,
                                                                 int32_t width, int32_t height, int32_t maxWidth,
                                                                 int32_t maxHeight)
{
    // With sides of whole patches and leaves of at least one patch, every split leaves two halves of
    // at least 32 cells, so the recursion ends; 33 to 63 cells would split off an empty half forever.
    if (width <= 0 || height <= 0 || width % kPatchCells != 0 || height % kPatchCells != 0 ||
        maxWidth < kPatchCells || maxHeight < kPatchCells)
        return nullptr;
    // The longer side is split first, and equal sides count as width.
    if (width < height)
    {
        if (height <= maxHeight)
            return new cPatchLeaf(owner, x, y);
        // Half the height, rounded down to whole patches: 96 cells split into 32 and 64. The node
        // gets the border as an absolute coordinate, y + s.
        const int32_t s = kPatchCells * (height / (2 * kPatchCells));
        return new cPatchSplitY(BuildPatchTree(owner, x, y, width, s, maxWidth, maxHeight),
                                BuildPatchTree(owner, x, y + s, width, height - s, maxWidth, maxHeight), y + s);
    }
    if (width <= maxWidth)
        return new cPatchLeaf(owner, x, y);
    const int32_t s = kPatchCells * (width / (2 * kPatchCells));
    return new cPatchSplitX(BuildPatchTree(owner, x, y, s, height, maxWidth, maxHeight),
                            BuildPatchTree(owner, x + s, y, width - s, height, maxWidth, maxHeight), x + s);
}
