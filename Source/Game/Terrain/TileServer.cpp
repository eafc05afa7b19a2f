/*
 * Blends the ground tiles of a terrain into shared texture pages and keeps the list of tiles they
 * come from. A cell is described by its position and the tiles at its four corners;
 * FindCombination reduces the position to the repeat period of the images and looks the result up
 * in a page. On a miss, CreateCombination takes that reduced combination, claims space in the
 * page's quadtree, blends the four images into it and marks the page dirty. Nothing reaches the
 * graphics side until UploadDirtyPages runs. Tiles are addressed by their slot in the server's
 * list, which is separate from their Id.
 */
#include "Source/Game/Terrain/TileServer.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/TgaImage.h"

namespace
{
constexpr int32_t kBlockTexels = cTileAtlasPage::kCellTexels;
constexpr int32_t kOne = 65536; // 1.0 in 16.16

// The block drawn for a tile without a usable image.
const uint32_t* FallbackBlock()
{
    // Built on the first call and kept for the rest of the run, so the returned pointer can be
    // held as a blend source.
    static const std::array<uint32_t, kBlockTexels * kBlockTexels> block = [] {
        std::array<uint32_t, kBlockTexels * kBlockTexels> red{};
        red.fill(cTileAtlasPage::kFallbackColour);
        return red;
    }();
    return block.data();
}

int32_t PositiveModulo(int32_t value, int32_t divisor)
{
    // The remainder takes the sign of the dividend, so cells at negative coordinates need the
    // correction: -1 with a divisor of 4 gives 3.
    const int32_t r = value % divisor;
    return r < 0 ? r + divisor : r;
}

cTileDataTable* g_TileDataTable = nullptr;

void DestroyTileDataTable()
{
    delete g_TileDataTable;
    g_TileDataTable = nullptr;
}

tArray<ITerrainEditListener*>& EditListeners()
{
    // A local static exists from its first use on, so listeners can register during static
    // initialisation whatever order the source files are initialised in.
    static tArray<ITerrainEditListener*> listeners{1};
    return listeners;
}
} // namespace

bool tTileCombination::operator<(const tTileCombination& other) const
{
    // Position and all four tiles take part, so two combinations count as the same key only when
    // every one of them agrees.
    return std::tie(x, y, tiles[0], tiles[1], tiles[2], tiles[3]) <
           std::tie(other.x, other.y, other.tiles[0], other.tiles[1], other.tiles[2], other.tiles[3]);
}

int32_t NextPowerOfTwo(int32_t n)
{
    int32_t power = 1;
    // 5 gives 8, 8 stays 8, and zero or a negative number gives 1. The bound of 2^30 stops the
    // shift before it would overflow and the loop would never end.
    while (power < n && power < (1 << 30))
        power <<= 1;
    return power;
}

// Bilinear blend of four blocks: corner 1 gains weight to the right, corner 2 downward and corner
// 3 with both. Each source has its own stride because the images may differ in width.
void BlendCornerTiles(const uint32_t* const source[4], const int32_t sourceStride[4], uint32_t* destination,
                      int32_t destinationStride)
{
    for (int32_t j = 0; j < kBlockTexels; ++j)
    {
        // Samples sit at texel centres, half a step (1024) in from the edge, so no texel takes its
        // colour from one corner alone.
        const int64_t fy = 1024 + 2048 * int64_t(j);
        for (int32_t i = 0; i < kBlockTexels; ++i)
        {
            const int64_t fx = 1024 + 2048 * int64_t(i);
            // The products reach 64512 x 64512: past 31 bits, so they are taken in 64.
            const int64_t weight[4] = {((kOne - fx) * (kOne - fy)) >> 16, (fx * (kOne - fy)) >> 16,
                                       ((kOne - fx) * fy) >> 16, (fx * fy) >> 16};
            uint32_t texel = 0xFF000000u;
            // Only blue, green and red are blended; the alpha of the sources is ignored and the
            // result is opaque.
            for (int32_t shift = 0; shift < 24; shift += 8)
            {
                int64_t sum = 0;
                for (int32_t c = 0; c < 4; ++c)
                    sum += int64_t((source[c][size_t(j) * size_t(sourceStride[c]) + size_t(i)] >> shift) & 0xFFu) * weight[c];
                texel |= uint32_t((sum >> 16) & 0xFF) << shift;
            }
            destination[size_t(j) * size_t(destinationStride) + size_t(i)] = texel;
        }
    }
}

bool IsUsableTileImage(const cPixelBuffer& image)
{
    // Whole multiples of the block size let CreateCombination start at any block of the image and
    // read a full block without running over a row's end or the last row.
    return image.Pixels != nullptr && image.Width >= kBlockTexels && image.Height >= kBlockTexels &&
           image.Width % kBlockTexels == 0 && image.Height % kBlockTexels == 0;
}

// cTileDataTable

cTileDataTable& cTileDataTable::GetInstance()
{
    if (g_TileDataTable == nullptr)
    {
        g_TileDataTable = new cTileDataTable();
        // Registered only when the table is created, so each table is deleted by one exit call.
        RegisterAtExit(&DestroyTileDataTable);
    }
    return *g_TileDataTable;
}

cTileDataTable::~cTileDataTable()
{
    for (tTileData* data : m_Data)
        delete data;
}

void cTileDataTable::Load()
{
    cInfFile file(cString(kTileFolder) + "tiledata.inf");
    cInfSection& root = file.GetRoot();
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection& section = *root.GetSection(i);
        cString name = section.Name;
        name.MakeLower();
        auto* data = new tTileData();
        if (cInfEntry* group = section.FindEntry("Group"))
            data->Group = group->GetValueAsInt(0);
        if (cInfEntry* type = section.FindEntry("Type"))
            data->Type = type->GetValueAsInt(0);
        // Names and data grow together, so the count before the two Add calls is the index of this
        // section's record in both arrays.
        m_Index.Insert(name, m_Names.GetCount());
        m_Names.Add(name);
        m_Data.Add(data);
    }
    // Set last: if opening the file throws, the table still counts as not loaded and the next Find
    // tries again.
    m_Loaded = true;
}

// Load stores the names in lower case, so the caller passes a lower-case name, as ReadTileData
// does. The returned record belongs to the table.
const cTileDataTable::tTileData* cTileDataTable::Find(const cString& name)
{
    if (!m_Loaded)
        Load();
    int32_t bucket;
    const int32_t slot = m_Index.FindInBucket(name, bucket);
    return slot < 0 ? nullptr : m_Data[m_Index.GetEntry(bucket, slot).value];
}

// cTileHolder

void cTileHolder::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cTileHolder;
    descriptor.AddProperty(cProperty::InitString<&T::GetFilename, &T::SetFilename>("Filename"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetId, &T::SetId>("Id"));
}

QV_DEFINE_DESCRIPTOR(cTileHolder, cObject, Creatable, &cTileHolder::DescribeClass)

void cTileHolder::SetFilename(cString fileName)
{
    m_Filename = fileName;
    // Dropping the old pixels and the flag makes the next GetImage read the new file. Group and
    // type keep their values until ReadTileData runs again.
    m_Image.Free();
    m_ImageRead = false;
}

void cTileHolder::ReadTileData()
{
    // Cleared first, so a tile whose title is not in the table does not keep values from an
    // earlier file name.
    m_Group = 0;
    m_Type = 0;
    cString title = GetFileTitle(m_Filename);
    title.MakeLower();
    try
    {
        if (const cTileDataTable::tTileData* data = cTileDataTable::GetInstance().Find(title))
        {
            m_Group = data->Group;
            m_Type = data->Type;
        }
    }
    catch (cException* error)
    {
        // Without a tile data file every tile is of group 0 and type 0.
        delete error;
    }
}

const cPixelBuffer& cTileHolder::GetImage()
{
    if (!m_ImageRead)
    {
        // Set before the attempt, so a missing or unreadable file is tried once and not again for
        // every cell. The image then stays empty, and the fallback block is drawn, until
        // SetFilename clears the flag.
        m_ImageRead = true;
        try
        {
            cFile file(cString(kTileFolder) + m_Filename, cFile::kAccessRead);
            ReadTgaImage(file, m_Image);
        }
        catch (cException* error)
        {
            delete error;
        }
    }
    return m_Image;
}

// The entry quadtree

cTileAtlasEntry* cTileAtlasNode::Allocate(int32_t size, const tTileCombination& combination)
{
    // Sizes are counted in cells per side. Hint is the largest request this node still searches
    // for, so a full branch is refused without walking it.
    if (size > Hint)
        return nullptr;
    const int32_t half = Size / 2;
    const float halfTexture = TextureSize * 0.5f;
    // Bit 0 of the quarter selects the right half and bit 1 the lower half. The first quarter that
    // can serve the request wins.
    for (int32_t quarter = 0; quarter < 4; ++quarter)
    {
        std::unique_ptr<cTileAtlasItem>& child = Children[quarter];
        if (child)
        {
            if (cTileAtlasEntry* entry = child->Allocate(size, combination))
                return entry;
            continue;
        }
        const float u = U + ((quarter & 1) ? halfTexture : 0.0f);
        const float v = V + ((quarter & 2) ? halfTexture : 0.0f);
        // The quarter is still too large, so it is split and the request passed down. In an empty
        // node of 4 cells a request for 1 makes a node of 2, and the first quarter of that becomes
        // the entry.
        if (size < half)
        {
            child = std::make_unique<cTileAtlasNode>(half, halfTexture, u, v, Size / 4, m_Page);
            return child->Allocate(size, combination);
        }
        auto entry = std::make_unique<cTileAtlasEntry>(half, halfTexture, u, v, combination, m_Page);
        cTileAtlasEntry* made = entry.get();
        child = std::move(entry);
        return made;
    }
    // A failed search for 2 leaves Hint at 1, so smaller requests are still tried; a failed search
    // for 1 leaves 0 and closes the node until Prune sets Hint anew.
    Hint = size / 2;
    return nullptr;
}

float cTileAtlasNode::GetFreeArea() const
{
    float area = 0.0f;
    // Areas are fractions of the page, with the page's side as 1.0. A quarter that was never split
    // counts as wholly free, so an empty root gives 1.
    for (const std::unique_ptr<cTileAtlasItem>& child : Children)
        area += child ? child->GetFreeArea() : TextureSize * TextureSize * 0.25f;
    return area;
}

bool cTileAtlasNode::Prune()
{
    bool inUse = false;
    Hint = Size / 4;
    for (std::unique_ptr<cTileAtlasItem>& child : Children)
    {
        if (!child)
            continue;
        // Children are pruned before their parent decides, so a branch disappears as soon as
        // nothing below it is in use. Resetting a child runs the entry destructors, which also
        // take the combinations out of the page's lookup.
        if (child->Prune())
            inUse = true;
        else
        {
            child.reset();
            Hint = Size / 2;
        }
    }
    return inUse;
}

cTileAtlasEntry::~cTileAtlasEntry()
{
    // An entry that never got into the lookup must not erase its key, as that key may belong to
    // another entry. The fallback is such a case: it carries a default combination but is not
    // registered.
    if (InTree)
        m_Page->m_Combinations.erase(Combination);
    if (m_Page->m_Fallback == this)
        m_Page->m_Fallback = nullptr;
}

// cTileAtlasPage

cTileAtlasPage::cTileAtlasPage(cTileServer* owner) : m_Owner(owner) {}

cTileAtlasPage::~cTileAtlasPage()
{
    // The tree goes first, while the lookup and the fallback pointer still exist, because each
    // entry's destructor uses both.
    m_Allocator.reset();
}

void cTileAtlasPage::Reset()
{
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName("TERRAIN.MAT");
    m_Material->RequestLoad(1);
    m_Texture = new cTTexture();
    m_Texture->Register();
    const int32_t side = NextPowerOfTwo(kPageSize);
    m_Texture->FreePixels();
    m_Texture->AllocatePixels(side, side);
    m_Texture->SetName("!!! Tile image");
    cPixelBuffer& pixels = PagePixels();
    pixels.Fill(kBackground);

    const tTileCombination zero;
    cTileAtlasEntry* fallback = Allocate(0, zero);
    if (fallback == nullptr)
    {
        ReleaseUnusedEntries();
        fallback = Allocate(0, zero);
    }
    m_Fallback = fallback;
    if (fallback != nullptr)
    {
        // The page holds one use of the fallback itself, on top of those counted for cells that
        // show it.
        ++fallback->UseCount;
        cPixelBuffer red;
        red.Width = kCellTexels;
        red.Height = kCellTexels;
        // The buffer only borrows the shared static block as a copy source. Its pointer is cleared
        // after the copy, so the local buffer does not hold the block when it is destroyed.
        red.Pixels = const_cast<uint32_t*>(FallbackBlock());
        pixels.CopyRect(red, 0, 0, kCellTexels, kCellTexels, int32_t(fallback->U * kPageSize),
                        int32_t(fallback->V * kPageSize));
        red.Pixels = nullptr;
    }
    m_Texture->RequestLoad(kRequestUpload);
    // The upload just requested covers everything written above, so no second one is needed.
    m_Dirty = false;
    m_Material->m_Textures[0] = m_Texture;
}

// A view that is refilled on each call, because the texture may have got another pixel array since
// the last one. It does not own the pixels, and without a texture it is 0 by 0, which fails the
// size test in CreateCombination.
cPixelBuffer& cTileAtlasPage::PagePixels() const
{
    const cTTexture* texture = m_Texture.Get();
    m_Pixels.Pixels = texture != nullptr ? texture->GetPixels() : nullptr;
    m_Pixels.Width = texture != nullptr ? texture->GetPixelsWidth() : 0;
    m_Pixels.Height = texture != nullptr ? texture->GetPixelsHeight() : 0;
    m_Pixels.Owned = false;
    return m_Pixels;
}

cTileAtlasEntry* cTileAtlasPage::Allocate(int32_t level, const tTileCombination& combination)
{
    if (level < 0 || level > 6)
        return nullptr;
    // The top level takes the whole page as a single entry, so it is possible only while no tree
    // exists.
    if (level == 6)
    {
        if (m_Allocator)
            return nullptr;
        auto entry = std::make_unique<cTileAtlasEntry>(kCellsPerSide, 1.0f, 0.0f, 0.0f, combination, this);
        cTileAtlasEntry* made = entry.get();
        m_Allocator = std::move(entry);
        return made;
    }
    if (!m_Allocator)
        m_Allocator = std::make_unique<cTileAtlasNode>(kCellsPerSide, 1.0f, 0.0f, 0.0f, kCellsPerSide / 2, this);
    // Level 0 asks for 1 cell per side, level 3 for 8.
    return m_Allocator->Allocate(1 << level, combination);
}

void cTileAtlasPage::ReleaseUnusedEntries()
{
    // With nothing in use the root goes too, and the next Allocate starts from an empty page.
    if (m_Allocator && !m_Allocator->Prune())
        m_Allocator.reset();
}

cTileAtlasEntry* cTileAtlasPage::FindCombination(tTileCombination& combination, tCellUV& uv)
{
    // The caller's combination is changed in place. After a miss it is this reduced form that
    // belongs in CreateCombination, which does not reduce it again; otherwise later lookups would
    // not find the new entry.
    m_Owner->NormaliseCombination(combination);
    const auto found = m_Combinations.find(combination);
    if (found == m_Combinations.end())
        return nullptr;
    GetCellUV(combination, *found->second, uv);
    return found->second;
}

cTileAtlasEntry* cTileAtlasPage::CreateCombination(const tTileCombination& combination, tCellUV& uv,
                                                   bool mayUseFallback)
{
    cTileAtlasEntry* entry = Allocate(0, combination);
    if (entry == nullptr)
    {
        // Unused entries are kept until the page is full, so a combination that comes back soon
        // needs no new blend. Only a failed allocation clears them out, followed by one more try.
        ReleaseUnusedEntries();
        entry = Allocate(0, combination);
    }
    if (entry == nullptr)
    {
        // Null means that the page has no room and uv was not written. With the fallback allowed,
        // the combination is not registered, so a later lookup misses and can try again.
        if (!mayUseFallback || m_Fallback == nullptr)
            return nullptr;
        GetCellUV(combination, *m_Fallback, uv);
        return m_Fallback;
    }
    // If the combination is already registered, the older entry stays in the lookup and this one
    // is left unmarked, so its destructor does not remove the other's key.
    if (m_Combinations.emplace(combination, entry).second)
        entry->InTree = true;

    const uint32_t* source[4];
    int32_t stride[4];
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const cPixelBuffer* image = m_Owner->GetTileImage(combination.tiles[corner]);
        if (image == nullptr)
        {
            source[corner] = FallbackBlock();
            stride[corner] = kCellTexels;
            continue;
        }
        // Large images repeat across the terrain block by block: in an image 4 blocks wide, x = 5
        // starts at block 1.
        const int32_t column = PositiveModulo(combination.x * kCellTexels, image->Width);
        const int32_t row = PositiveModulo(combination.y * kCellTexels, image->Height);
        source[corner] = image->Pixels + size_t(row) * size_t(image->Width) + size_t(column);
        stride[corner] = image->Width;
    }
    const int32_t u = int32_t(entry->U * kPageSize);
    const int32_t v = int32_t(entry->V * kPageSize);
    // Only a whole page is blended into; the texture's array has no other size unless it was replaced.
    cPixelBuffer& pixels = PagePixels();
    if (pixels.Width == kPageSize && pixels.Height == kPageSize)
        BlendCornerTiles(source, stride, pixels.Pixels + size_t(v) * kPageSize + size_t(u), kPageSize);
    // Only flagged here, so that many new combinations can share one upload.
    m_Dirty = true;
    GetCellUV(combination, *entry, uv);
    return entry;
}

void cTileAtlasPage::GetCellUV(const tTileCombination& combination, cTileAtlasEntry& entry, tCellUV& uv) const
{
    const int32_t n = std::max(entry.Size, 1);
    // An entry of several cells per side serves neighbouring positions with its own cells: with n
    // = 4, x = 6 uses column 2.
    const int32_t rx = PositiveModulo(combination.x, n);
    const int32_t ry = PositiveModulo(combination.y, n);
    float left = entry.U + float(rx) * kCellSize;
    float right = left + kCellSize;
    float top = entry.V + float(ry) * kCellSize;
    float bottom = top + kCellSize;
    // Only the outer edges of the entry move inward, which keeps texture filtering from picking up
    // the neighbouring entry. Edges between cells of one entry stay put so the picture runs on.
    // With n = 1 both sides move.
    if (rx == 0)
        left += kTexelSize;
    if (rx == n - 1)
        right -= kTexelSize;
    if (ry == 0)
        top += kTexelSize;
    if (ry == n - 1)
        bottom -= kTexelSize;
    uv[0] = tVec2(left, top);
    uv[1] = tVec2(right, top);
    uv[2] = tVec2(left, bottom);
    uv[3] = tVec2(right, bottom);
    // Every call counts as one more use of the entry, so coordinates should be asked for once per
    // cell that will show them.
    ++entry.UseCount;
}

// cTileServer

void cTileServer::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cTileServer;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetTileCount, &T::GetTile, &T::InsertTile,
                                                        &T::RemoveTileAt, &T::SwapTiles>("Tiles"));
}

QV_DEFINE_DESCRIPTOR(cTileServer, cObject, Creatable, &cTileServer::DescribeClass)

cTileServer::~cTileServer()
{
    for (cTileHolder* holder : m_Tiles)
        if (holder != nullptr)
            holder->Destroy();
    for (cTileAtlasPage* page : m_Pages)
        delete page;
}

void cTileServer::InsertTile(cTileHolder* holder, int32_t position)
{
    if (holder == nullptr)
        return;
    int32_t slot = m_Tiles.GetCount();
    // Only the sign of position matters: a negative one appends, any other takes the first empty
    // slot and appends if there is none.
    if (position >= 0)
        for (int32_t i = 0; i < m_Tiles.GetCount(); ++i)
            if (m_Tiles[i] == nullptr)
            {
                slot = i;
                break;
            }
    if (slot == m_Tiles.GetCount())
        m_Tiles.Add(holder);
    else
        m_Tiles[slot] = holder;
    holder->ReadTileData();
    if (holder->GetId() < 0)
    {
        int32_t filled = 0;
        for (cTileHolder* tile : m_Tiles)
            filled += tile != nullptr ? 1 : 0;
        // The new tile is already counted, so with tiles numbered 0 to 4 in place the sixth gets
        // 5.
        holder->SetId(filled - 1);
    }
}

void cTileServer::RemoveTileAt(int32_t index)
{
    if (!m_Tiles.IsValidIndex(index) || m_Tiles[index] == nullptr)
        return;
    m_Tiles[index]->Destroy();
    // The slot is emptied, not closed up, so the positions of the other tiles, which terrain
    // combinations refer to, stay valid.
    m_Tiles[index] = nullptr;
}

void cTileServer::SwapTiles(int32_t i, int32_t j)
{
    if (m_Tiles.IsValidIndex(i) && m_Tiles.IsValidIndex(j))
        m_Tiles.Swap(i, j);
}

cTileAtlasPage* cTileServer::GetPage(int32_t index)
{
    if (index < 0 || index >= kMaxPages)
        return nullptr;
    // Missing pages before the index are created too: asking an empty server for page 2 makes
    // pages 0, 1 and 2.
    while (m_Pages.GetCount() <= index)
    {
        auto* page = new cTileAtlasPage(this);
        m_Pages.Add(page);
        page->Reset();
    }
    return m_Pages[index];
}

void cTileServer::ValidateTiles(ITileRemover* remover)
{
    for (int32_t i = 0; i < m_Tiles.GetCount(); ++i)
    {
        cTileHolder* holder = m_Tiles[i];
        if (holder == nullptr || FileExists(cString(kTileFolder) + holder->GetFilename()))
            continue;
        // The remover gets the slot of the lost tile and the number to use instead: 0, or 1 when
        // the lost tile is number 0 itself.
        const int32_t replacement = holder->GetId() == 0 ? 1 : 0;
        if (remover != nullptr)
            remover->RemoveTile(i, replacement);
        else
            RemoveTileAt(i);
    }
    MakeNumbersDense();
    for (cTileAtlasPage* page : m_Pages)
        page->Reset();
}

// Renumbers the tiles to 0, 1, 2 and so on while keeping their order; tiles sharing a number are
// ordered by slot. Numbers 0, 2, 2, 5 become 0, 1, 1, 4, then 0, 1, 2, 5 and at last 0, 1, 2, 3.
void cTileServer::MakeNumbersDense()
{
    for (int32_t n = 0; n < m_Tiles.GetCount();)
    {
        int32_t equal = 0;
        int32_t larger = 0;
        for (cTileHolder* holder : m_Tiles)
            if (holder != nullptr)
            {
                equal += holder->GetId() == n ? 1 : 0;
                larger += holder->GetId() > n ? 1 : 0;
            }
        if (equal == 0)
        {
            if (larger == 0)
                return;
            for (cTileHolder* holder : m_Tiles)
                if (holder != nullptr && holder->GetId() > n)
                    holder->SetId(holder->GetId() - 1);
            // Each pass lowers the larger numbers by one, so a wide gap closes after several
            // rounds at the same n.
            continue; // n again
        }
        if (equal > 1)
        {
            // Raise the larger numbers first, so that the shared ones can spread into the gap.
            for (cTileHolder* holder : m_Tiles)
                if (holder != nullptr && holder->GetId() > n)
                    holder->SetId(holder->GetId() + equal - 1);
            int32_t j = 0;
            for (cTileHolder* holder : m_Tiles)
                if (holder != nullptr && holder->GetId() == n)
                    holder->SetId(n + j++);
        }
        ++n;
    }
}

void cTileServer::UploadDirtyPages()
{
    for (cTileAtlasPage* page : m_Pages)
        if (page->IsDirty())
        {
            page->GetTexture()->RequestLoad(cTileAtlasPage::kRequestUpload);
            page->SetDirty(false);
        }
}

void cTileServer::MarkAllPagesDirty()
{
    for (cTileAtlasPage* page : m_Pages)
        page->SetDirty(true);
}

void cTileServer::ReleaseUnusedEntries(int32_t keepIndex)
{
    for (int32_t i = 0; i < m_Tiles.GetCount(); ++i)
        if (m_Tiles[i] != nullptr && i != keepIndex)
            ++m_Tiles[i]->m_PinCount;
    for (cTileAtlasPage* page : m_Pages)
        page->ReleaseUnusedEntries();
    // The condition has to match the first loop exactly, so that every pin taken for the release
    // is given back.
    for (int32_t i = 0; i < m_Tiles.GetCount(); ++i)
        if (m_Tiles[i] != nullptr && i != keepIndex)
            --m_Tiles[i]->m_PinCount;
}

// Null covers an empty slot, an unreadable file and unsuitable dimensions alike. The pointer
// refers to the holder's own image and ends with it or with the next SetFilename.
const cPixelBuffer* cTileServer::GetTileImage(int32_t position)
{
    cTileHolder* holder = GetTile(position);
    if (holder == nullptr)
        return nullptr;
    const cPixelBuffer& image = holder->GetImage();
    return IsUsableTileImage(image) ? &image : nullptr;
}

int32_t cTileServer::GetTileGroup(int32_t position) const
{
    const cTileHolder* holder = GetTile(position);
    return holder != nullptr ? holder->GetGroup() : 0;
}

void cTileServer::NormaliseCombination(tTileCombination& combination)
{
    int32_t widest = 0;
    for (uint8_t tile : combination.tiles)
        if (const cPixelBuffer* image = GetTileImage(tile))
            widest = std::max(widest, image->Width);
    // A period of at least 1: tiles without a usable image never divide by zero.
    const int32_t period = std::max(widest / kBlockTexels, 1);
    combination.x = PositiveModulo(combination.x, period);
    combination.y = PositiveModulo(combination.y, period);
}

void AddTerrainEditListener(ITerrainEditListener* listener)
{
    // A listener added twice is called twice, and each removal takes away one registration.
    if (listener != nullptr)
        EditListeners().Add(listener);
}

void RemoveTerrainEditListener(ITerrainEditListener* listener)
{
    tArray<ITerrainEditListener*>& listeners = EditListeners();
    for (int32_t i = 0; i < listeners.GetCount(); ++i)
        if (listeners[i] == listener)
        {
            listeners.RemoveAt(i);
            return;
        }
}

void NotifyTerrainEdited(int32_t a, int32_t b, cTileServer* tiles)
{
    // A copy, so that a listener may leave the list while it is called.
    const tArray<ITerrainEditListener*> listeners = EditListeners();
    // A listener removed during the round is still called in it if its turn has not come, so it
    // must stay alive until the round ends.
    for (ITerrainEditListener* listener : listeners)
        listener->OnTerrainEdited(a, b, tiles);
}
