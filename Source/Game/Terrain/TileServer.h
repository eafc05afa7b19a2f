// The tiles that paint the ground: the tile set cTileServer (reflected: the level stores its "Tiles"
// list) with its cTileHolder records, the process-wide tile data table from
// "gfx/terrain/tiledata.inf" (group and terrain type per image), and the atlas pages: 2048 x 2048
// textures drawn with the material "TERRAIN.MAT", each holding 32 x 32-texel entries, one per distinct
// corner combination, blended once and shared by every cell that needs it. A "TileMap" value is a
// tile's position in the "Tiles" list. Tile images are read from "gfx/terrain/" once and kept; an
// image that cannot be read, or whose sides are not positive multiples of 32, is drawn red.
// Pages need the running engine (their material and texture are engine objects). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Terrain/PixelBuffer.h"

class cTileServer;
class cTileAtlasPage;
class cTileAtlasEntry;

// Tile images live here.
constexpr char kTileFolder[] = "gfx/terrain/";

// A cell's corner tiles with its position reduced by the tiles' period. Ordered by x, y (signed), then
// the four bytes (unsigned).
struct tTileCombination
{
    int32_t x = 0;
    int32_t y = 0;
    // Corners (0, 0), (1, 0), (0, 1), (1, 1).
    uint8_t tiles[4] = {0, 0, 0, 0};

    bool operator<(const tTileCombination& other) const;
    bool operator==(const tTileCombination& other) const = default;
};

// Texture coordinates of a cell's four vertices: (left, top), (right, top), (left, bottom),
// (right, bottom).
using tCellUV = tVec2[4];

// The smallest power of two that is at least n; 1 for n <= 1.
int32_t NextPowerOfTwo(int32_t n);

// Blends the 32 x 32 texels of four source blocks (corners (0, 0), (1, 0), (0, 1), (1, 1)) into the
// destination with bilinear weights in 16.16 fixed point; alpha is always 255.
void BlendCornerTiles(const uint32_t* const source[4], const int32_t sourceStride[4], uint32_t* destination,
                      int32_t destinationStride);

// Whether an image can be cut into 32 x 32 tile blocks.
bool IsUsableTileImage(const cPixelBuffer& image);

// The tile data table: group and terrain type of each tile image by its lower-case file title.
class cTileDataTable
{
public:
    struct tTileData
    {
        int32_t Group = 0;
        int32_t Type = 0;
    };

    static constexpr int32_t kBucketCount = 251;

    // Made on first use, destroyed at exit.
    static cTileDataTable& GetInstance();

    ~cTileDataTable();
    // Reads "gfx/terrain/tiledata.inf"; a file that cannot be opened throws its cFileException* and
    // the table stays unloaded.
    void Load();
    // Loads first when needed. The name is not case-folded: records are lower case.
    const tTileData* Find(const cString& name);
    bool IsLoaded() const { return m_Loaded; }
    int32_t GetCount() const { return m_Names.GetCount(); }

private:
    cTileDataTable() = default;

    bool m_Loaded = false;
    tArray<cString> m_Names{1};
    tPtrArray<tTileData*> m_Data{1};
    tStringHashMap<int32_t> m_Index{kBucketCount};
};

class cTileHolder : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTileHolder)

    cTileHolder() = default;
    explicit cTileHolder(const cString& fileName, int32_t id = -1) : m_Filename(fileName), m_Id(id) {}

    const cString& GetFilename() const { return m_Filename; }
    virtual void SetFilename(cString fileName);
    int32_t GetId() const { return m_Id; }
    virtual void SetId(int32_t id) { m_Id = id; }

    // Copies group and type from the tile data table (0 and 0 when the title is not listed or the
    // table cannot be read).
    void ReadTileData();
    // Read from "gfx/terrain/" + Filename on first use and kept; empty when it cannot be read.
    const cPixelBuffer& GetImage();

    int32_t GetGroup() const { return m_Group; }
    int32_t GetType() const { return m_Type; }
    int32_t m_PinCount = 0;
    int32_t m_UseCount = 0;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Filename;
    int32_t m_Id = -1;
    int32_t m_Group = 0;
    int32_t m_Type = 0;
    cPixelBuffer m_Image;
    bool m_ImageRead = false;
};

// A node of a page's entry quadtree: an inner node or an entry; sizes in cells of 32 texels.
class cTileAtlasItem
{
public:
    cTileAtlasItem(int32_t size, float textureSize, float u, float v)
        : Size(size), TextureSize(textureSize), U(u), V(v)
    {
    }
    virtual ~cTileAtlasItem() = default;
    cTileAtlasItem(const cTileAtlasItem&) = delete;
    cTileAtlasItem& operator=(const cTileAtlasItem&) = delete;

    virtual cTileAtlasEntry* Allocate(int32_t size, const tTileCombination& combination) = 0;
    virtual float GetFreeArea() const = 0;
    // True when something in the subtree is in use; drops the unused rest.
    virtual bool Prune() = 0;

    int32_t Size;
    float TextureSize;
    float U;
    float V;
};

class cTileAtlasNode : public cTileAtlasItem
{
public:
    cTileAtlasNode(int32_t size, float textureSize, float u, float v, int32_t hint, cTileAtlasPage* page)
        : cTileAtlasItem(size, textureSize, u, v), Hint(hint), m_Page(page)
    {
    }
    cTileAtlasEntry* Allocate(int32_t size, const tTileCombination& combination) override;
    float GetFreeArea() const override;
    bool Prune() override;

    // Requests larger than this are refused at once.
    int32_t Hint;
    std::unique_ptr<cTileAtlasItem> Children[4];

private:
    cTileAtlasPage* m_Page;
};

class cTileAtlasEntry : public cTileAtlasItem
{
public:
    cTileAtlasEntry(int32_t size, float textureSize, float u, float v, const tTileCombination& combination,
                    cTileAtlasPage* page)
        : cTileAtlasItem(size, textureSize, u, v), Combination(combination), m_Page(page)
    {
    }
    // Leaves the page's combination tree.
    ~cTileAtlasEntry() override;
    cTileAtlasEntry* Allocate(int32_t size, const tTileCombination& combination) override { return nullptr; }
    float GetFreeArea() const override { return UseCount > 0 ? 0.0f : TextureSize * TextureSize; }
    bool Prune() override { return UseCount > 0; }

    tTileCombination Combination;
    // Texture-coordinate sets handed out and not yet given back.
    int32_t UseCount = 0;
    bool InTree = false;

private:
    cTileAtlasPage* m_Page;
};

class cTileAtlasPage
{
public:
    static constexpr int32_t kPageSize = 2048;
    static constexpr int32_t kCellTexels = 32;
    static constexpr int32_t kCellsPerSide = kPageSize / kCellTexels;
    static constexpr float kCellSize = 1.0f / 64.0f;
    static constexpr float kTexelSize = 1.0f / 2048.0f;
    static constexpr uint32_t kBackground = 0xFF00FF00u;
    static constexpr uint32_t kFallbackColour = 0xFFFF0000u;
    static constexpr uint32_t kRequestUpload = 1;

    explicit cTileAtlasPage(cTileServer* owner);
    ~cTileAtlasPage();
    cTileAtlasPage(const cTileAtlasPage&) = delete;
    cTileAtlasPage& operator=(const cTileAtlasPage&) = delete;

    // New material and texture, the page painted green, a new red fallback entry that is never given
    // back. The entries already there stay.
    void Reset();
    // Normalises the combination in place; the entry of an equal one with the cell's coordinates
    // (its use count raised), or null.
    cTileAtlasEntry* FindCombination(tTileCombination& combination, tCellUV& uv);
    // For a normalised combination: a new blended entry; when the page is full even after pruning,
    // the fallback entry when allowed, else null.
    cTileAtlasEntry* CreateCombination(const tTileCombination& combination, tCellUV& uv, bool mayUseFallback);
    // Raises the entry's use count.
    void GetCellUV(const tTileCombination& combination, cTileAtlasEntry& entry, tCellUV& uv) const;
    // Drops the whole tree when nothing in it is in use.
    void ReleaseUnusedEntries();
    // Level 0 to 6: 2^level cells square.
    cTileAtlasEntry* Allocate(int32_t level, const tTileCombination& combination);
    float GetFreeArea() const { return m_Allocator ? m_Allocator->GetFreeArea() : 1.0f; }

    const tRefPtr<cTTexture>& GetTexture() const { return m_Texture; }
    const tRefPtr<cTMaterial>& GetMaterial() const { return m_Material; }
    // The texture's own pixel array, rows top to bottom, lent (empty before Reset); the renderer uploads
    // it on request 1.
    const cPixelBuffer& GetPixels() const { return PagePixels(); }
    cTileAtlasEntry* GetFallbackEntry() const { return m_Fallback; }
    bool IsDirty() const { return m_Dirty; }
    void SetDirty(bool dirty) { m_Dirty = dirty; }
    int32_t GetEntryCount() const { return int32_t(m_Combinations.size()); }

private:
    friend class cTileAtlasEntry;

    // A view of the texture's pixel array, taken afresh each time: a read-back request may give the
    // texture a new array.
    cPixelBuffer& PagePixels() const;

    cTileServer* m_Owner;
    std::unique_ptr<cTileAtlasItem> m_Allocator;
    tRefPtr<cTMaterial> m_Material;
    std::map<tTileCombination, cTileAtlasEntry*> m_Combinations;
    tRefPtr<cTTexture> m_Texture;
    mutable cPixelBuffer m_Pixels;
    cTileAtlasEntry* m_Fallback = nullptr;
    bool m_Dirty = false;
};

// Removes a tile from the level: the editable terrain renderer's part of tile validation.
class ITileRemover
{
public:
    // Replaces the tile at that list position in the "TileMap" by the replacement, then empties its slot.
    virtual ~ITileRemover() = default;
    virtual void RemoveTile(int32_t position, int32_t replacement) = 0;
};

class cTileServer : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTileServer)

    static constexpr int32_t kMaxPages = 4;

    cTileServer() = default;
    ~cTileServer() override;
    cTileServer(const cTileServer&) = delete;
    cTileServer& operator=(const cTileServer&) = delete;

    // The "Tiles" list. Insert with a negative position appends, otherwise fills the first empty slot
    // (or appends); the holder then reads its tile data and, when its "Id" is negative, gets the number
    // of non-empty slots minus one. RemoveTileAt destroys the holder and leaves the slot empty.
    int32_t GetTileCount() const { return m_Tiles.GetCount(); }
    cTileHolder* GetTile(int32_t index) const { return m_Tiles.IsValidIndex(index) ? m_Tiles[index] : nullptr; }
    virtual void InsertTile(cTileHolder* holder, int32_t position);
    virtual void RemoveTileAt(int32_t index);
    void SwapTiles(int32_t i, int32_t j);

    // Creates and resets pages until there are index + 1; null past kMaxPages.
    cTileAtlasPage* GetPage(int32_t index);
    int32_t GetPageCount() const { return m_Pages.GetCount(); }
    // Drops tiles whose image file is missing (through the remover, when there is one), makes the
    // numbers dense and resets every page.
    void ValidateTiles(ITileRemover* remover);
    void UploadDirtyPages();
    void MarkAllPagesDirty();
    void ReleaseUnusedEntries(int32_t keepIndex);

    // The usable image of the tile at that list position, or null.
    const cPixelBuffer* GetTileImage(int32_t position);
    // The group of the tile at that position, 0 without one.
    int32_t GetTileGroup(int32_t position) const;
    // x and y reduced by the period of the corner tiles (the widest image's width / 32, at least 1).
    void NormaliseCombination(tTileCombination& combination);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void MakeNumbersDense();

    tPtrArray<cTileHolder*> m_Tiles{1};
    tPtrArray<cTileAtlasPage*> m_Pages{1};
};

// The editor windows that follow terrain edits; the list is process-wide, made on first use, and
// calls its listeners in registration order.
class ITerrainEditListener
{
public:
    virtual ~ITerrainEditListener() = default;
    virtual void OnTerrainEdited(int32_t a, int32_t b, cTileServer* tiles) = 0;
};

void AddTerrainEditListener(ITerrainEditListener* listener);
void RemoveTerrainEditListener(ITerrainEditListener* listener);
void NotifyTerrainEdited(int32_t a, int32_t b, cTileServer* tiles);
