/*
 * Holds the optimised terrain, whose patches are restored from a binary cache and its DDS
 * textures, while heights and normals are computed again from the current HeightMap.
 * StartLevelTerrain tries Load when the cache's version and checksum match; otherwise it builds
 * the editable renderer, converts it and calls Save. Save and Load, like the patches' Write and
 * Read, share one byte layout and must change together. Fog changes run from MarkFogDirty through
 * per-block flags to UpdateFog, called from an extension on the patch's model. Patches read shared
 * state through pointers into their terrain, so they must not outlive it.
 */
#include "Source/Game/Terrain/MapVisualization2.h"

#include <squish.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Platform/System/LittleEndian.h"
#include "Source/Game/Terrain/TerrainLoadRequests.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TileServer.h"

namespace
{
constexpr uint32_t kBufferMask = 0xEF;
constexpr uint32_t kRequestUploadGeometry = 2;
constexpr uint32_t kRequestSave = 8;
constexpr uint32_t kRequestRelease = 16;
constexpr uint32_t kRequestCompress = 32;
constexpr uint32_t kRequestMaterials = 0x1000;
// A real cache is a few megabytes; past this the file is not one.
constexpr int64_t kMaxCacheBytes = int64_t(1) << 30;

// Reads little-endian fields from bytes in memory; a read past the end fails and stays failed.
class cByteReader
{
public:
    // The bytes are borrowed and must outlive the reader.
    cByteReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Take(size_t count, const uint8_t** out)
    {
        // Compared with what is left instead of adding count to the position, which could wrap.
        // The position never passes the size, so the subtraction cannot go below zero.
        if (!m_Good || count > m_Size - m_Position)
            return m_Good = false;
        *out = m_Data + m_Position;
        m_Position += count;
        return true;
    }
    bool U8(uint32_t& value)
    {
        const uint8_t* p;
        if (!Take(1, &p))
            return false;
        value = p[0];
        return true;
    }
    bool U16(uint32_t& value)
    {
        const uint8_t* p;
        if (!Take(2, &p))
            return false;
        value = Platform::LoadU16(p);
        return true;
    }
    bool U32(uint32_t& value)
    {
        const uint8_t* p;
        if (!Take(4, &p))
            return false;
        value = Platform::LoadU32(p);
        return true;
    }
    // Up to and without the zero byte, which must be there.
    bool String(cString& value)
    {
        // Without a zero byte before the end the reader turns bad, as it does for a short read,
        // and the position stays where it was.
        for (size_t end = m_Position; m_Good && end < m_Size; ++end)
            if (m_Data[end] == 0)
            {
                value = cString(reinterpret_cast<const char*>(m_Data + m_Position), int32_t(end - m_Position));
                m_Position = end + 1;
                return true;
            }
        return m_Good = false;
    }
    bool IsGood() const { return m_Good; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Good = true;
};

// The Put functions write the low byte first, whatever the machine's byte order: PutU16 stores
// 0x1234 as 34 12. They match the reader above, and bits beyond the field's width are dropped, so
// callers check ranges first.
void PutU8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(uint8_t(value)); }
void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Gives false for a read error, a short read or a file past the limit. An empty file succeeds with
// no bytes, and Load then fails on the first header field.
bool ReadWholeFile(const cString& fileName, std::vector<uint8_t>& bytes)
{
    try
    {
        cFile file(fileName, cFile::kAccessRead);
        const int32_t size = file.GetSize();
        if (size < 0 || size > kMaxCacheBytes)
            return false;
        bytes.resize(size_t(size));
        return size == 0 || file.Read(bytes.data(), size) == size;
    }
    catch (cException* error)
    {
        // The exception arrives as a pointer, so the handler has to delete it.
        delete error;
        return false;
    }
}

// A DXT1 DDS file of the pixels (ARGB, rows top to bottom), one level.
std::vector<uint8_t> EncodeDxt1Dds(const uint32_t* pixels, int32_t width, int32_t height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
    {
        const uint32_t p = pixels[i];
        // squish expects the bytes in the order red, green, blue, alpha, while the pixel holds
        // alpha in its top byte.
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        // Opaque throughout, because squish in DXT1 mode turns pixels of low alpha into
        // transparent ones.
        rgba[i * 4 + 3] = 255;
    }
    // DXT1 takes 8 bytes for each block of 4 by 4 pixels, so 256 by 256 pixels need 32768 bytes.
    const int32_t blockBytes = squish::GetStorageRequirements(width, height, squish::kDxt1);
    std::vector<uint8_t> out;
    // The 128 bytes in front are the four-character mark and a header of 124 bytes.
    out.reserve(128 + size_t(blockBytes));
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    PutU32(out, 124);
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // caps, height, width, pixel format, linear size
    PutU32(out, uint32_t(height));
    PutU32(out, uint32_t(width));
    PutU32(out, uint32_t(blockBytes));
    PutU32(out, 0); // depth
    PutU32(out, 1); // levels
    // Reserved words of the header; they keep the pixel format at its fixed offset.
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32);  // pixel format size
    PutU32(out, 0x4); // four-character code
    out.insert(out.end(), {'D', 'X', 'T', '1'});
    // Bit count and channel masks, which have no meaning when a four-character code names the
    // format.
    for (int i = 0; i < 5; ++i)
        PutU32(out, 0);
    PutU32(out, 0x1000); // a texture
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    const size_t start = out.size();
    out.resize(start + size_t(blockBytes));
    squish::CompressImage(rgba.data(), width, height, out.data() + start, squish::kDxt1 | squish::kColourRangeFit);
    return out;
}

// For the base "level1", slot 2 and "dds" this gives "level1_texture2.dds". An empty extension
// leaves the dot at the end, so Load can append one itself.
cString SlotName(const cString& base, int32_t slot, const char* extension)
{
    cString name;
    name.Format("%s_texture%d.%s", base.GetText(), slot, extension);
    return name;
}

// Does nothing without a message router. Load sends message 0 once for each texture slot it gets
// through and message 1 once for each finished row of patches.
void PostProgress(cMapVisualization2* sender, int32_t message, int32_t value)
{
    if (cMessageRouter* router = GetMessageManager())
    {
        tMessageParameter<int32_t> parameter(value);
        router->Dispatch(sender, int32_t(sender->GetDescriptor()->GetClassId()), message, cString(), &parameter);
    }
}

// The count must be at least 1; for 0 the result would be -1, so GetTerrainType tests the sizes
// first.
int32_t ClampIndex(int32_t value, int32_t count) { return value < 0 ? 0 : (value >= count ? count - 1 : value); }

// The map's value at a height-grid point: maps of coarser blocks (the fog maps of a level may be of
// half resolution) are read at the cell that holds the point, clamped.
int32_t ValueAtPoint(const cTerrainMap& map, int32_t x, int32_t y)
{
    const tVec2& block = map.GetBlockSize();
    // With blocks 2 wide, point 5 reads cell 2. Blocks of size 1 or less use the point as it is,
    // which also avoids a division by zero.
    const int32_t cx = block.x > 1.0f ? int32_t(float(x) / block.x) : x;
    const int32_t cy = block.y > 1.0f ? int32_t(float(y) / block.y) : y;
    return map.GetValueClamped(cx, cy);
}
} // namespace

// Adds up each value mixed with its coordinates, wrapping at 32 bits: the value 3 at (1, 2) adds
// (3 ^ 1 ^ 2) + 3 = 3. The sum is stored in cache files, so a changed formula makes existing
// caches count as outdated.
uint32_t ComputeTileMapChecksum(const cTerrainMap& tileMap)
{
    uint32_t sum = 0;
    for (int32_t y = 0; y < tileMap.GetHeight(); ++y)
        for (int32_t x = 0; x < tileMap.GetWidth(); ++x)
        {
            const uint32_t v = tileMap.GetValue(x, y);
            sum += (v ^ uint32_t(x) ^ uint32_t(y)) + v;
        }
    return sum;
}

bool IsTerrainCacheValid(const cString& fileName, const cTerrainMap& tileMap)
{
    if (!FileExists(fileName))
        return false;
    // One byte of version and four of checksum, the first fields Save writes; the rest of the file
    // is not looked at here.
    uint8_t header[5];
    try
    {
        cFile file(fileName, cFile::kAccessRead);
        if (file.Read(header, 5) != 5)
            return false;
    }
    catch (cException* error)
    {
        delete error;
        return false;
    }
    // A later version is not ours to read: the cache is made again.
    return header[0] == cMapVisualization2::kVersion && Platform::LoadU32(header + 1) == ComputeTileMapChecksum(tileMap);
}

// The optimised terrain

cMapVisualization2::cMapVisualization2()
{
    m_Group = new cTGroup();
    m_Group->Register();
    // Looked up once; a level without fog maps leaves these null. The patches hold the addresses
    // of these two members, not the map pointers themselves.
    m_FOWMap = GetEnvironmentWorld().FindMap("FOWMap");
    m_StaticFOWMap = GetEnvironmentWorld().FindMap("StaticFOWMap");
}

cMapVisualization2::~cMapVisualization2()
{
    // The scene lets go of the group before the patches and textures are given up.
    if (m_InScene && m_Group)
        GetEnvironmentWorld().RemoveFromScene(m_Group.Get());
    // Each patch cuts its extension's link back to it as it goes, so this comes before the group
    // is released.
    m_Patches.clear();
    m_TileNames.SetCount(0);
    m_TerrainTypes.clear();
    m_Textures.clear();
    m_Group = nullptr;
}

void cMapVisualization2::AttachToScene()
{
    if (m_Group && !m_InScene)
        m_InScene = GetEnvironmentWorld().AddToScene(m_Group.Get());
}

// Points outside the terrain read the nearest edge point. Without a type table the answer is 0.
int32_t cMapVisualization2::GetTerrainType(int32_t x, int32_t y) const
{
    if (m_TerrainTypes.empty() || m_TotalWidth <= 0 || m_TotalHeight <= 0)
        return 0;
    // The row length here is m_TotalWidth, while FillTerrainTypes stores rows of TileMap's width,
    // so the two must agree for a point to find its own type. The test below keeps a smaller table
    // from being read past its end.
    const size_t index = size_t(ClampIndex(y, m_TotalHeight)) * size_t(m_TotalWidth) + size_t(ClampIndex(x, m_TotalWidth));
    return index < m_TerrainTypes.size() ? m_TerrainTypes[index] : 0;
}

// The list is indexed by tile value, and a value past its end gives type 0. Types are stored as
// bytes.
void cMapVisualization2::FillTerrainTypes(const std::vector<int32_t>& types)
{
    m_TerrainTypes.clear();
    const cTerrainMap* tileMap = GetEnvironmentWorld().FindMap("TileMap");
    if (tileMap == nullptr)
        return;
    m_TerrainTypes.resize(size_t(tileMap->GetWidth()) * size_t(tileMap->GetHeight()), 0);
    for (int32_t y = 0; y < tileMap->GetHeight(); ++y)
        for (int32_t x = 0; x < tileMap->GetWidth(); ++x)
        {
            const uint32_t v = tileMap->GetValue(x, y);
            m_TerrainTypes[size_t(y) * size_t(tileMap->GetWidth()) + size_t(x)] =
                v < types.size() ? uint8_t(types[v]) : uint8_t(0);
        }
}

// Returns null on a missing or malformed part, and the caller owns a terrain that is returned.
cMapVisualization2* cMapVisualization2::Load(const cString& fileName)
{
    if (!FileExists(fileName))
        return nullptr;
    cTerrainMap* heights = GetEnvironmentWorld().FindMap("HeightMap");
    if (heights == nullptr || heights->GetWidth() <= 0 || heights->GetHeight() <= 0)
        return nullptr;
    const cString base = RemoveExtension(fileName);
    // Held by a unique pointer so that each early return below also frees what was built so far.
    std::unique_ptr<cMapVisualization2> terrain(new cMapVisualization2());
    std::vector<tRefPtr<cTMaterial>> materials;
    // Materials are collected in slot order, and the patches' ranges use the slot as an index into
    // them. That works because the slots are numbered without gaps; only the first one is
    // required.
    for (int32_t slot = 0; slot < kTextureSlots; ++slot)
    {
        const cString name = SlotName(base, slot, "");
        if (FileExists(name + "dds"))
        {
            tRefPtr<cTMaterial> material = new cTMaterial();
            material->Register();
            material->SetName("TERRAIN.MAT");
            material->RequestLoad(kRequestReload);
            tRefPtr<cTTexture> texture = new cTTexture();
            texture->Register();
            texture->SetName(name);
            texture->RequestLoad(kRequestReload);
            material->m_Textures[0] = texture;
            tTerrainTexture entry;
            entry.Texture = texture;
            terrain->m_Textures.push_back(std::move(entry));
            materials.push_back(material);
        }
        else if (slot == 0)
            return nullptr;
        PostProgress(terrain.get(), 0, kTextureSlots);
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes))
        return nullptr;

    cByteReader in(bytes.data(), bytes.size());
    uint32_t version, checksum, totalWidth, totalHeight, patchWidth, patchHeight;
    // The fixed header has 13 bytes: version, checksum and four 16-bit sizes. The order of the
    // tests is the order of the fields.
    if (!in.U8(version) || !in.U32(checksum) || !in.U16(totalWidth) || !in.U16(totalHeight) || !in.U16(patchWidth) ||
        !in.U16(patchHeight))
        return nullptr;
    // The patches must tile the level's own height map in whole fog blocks, and a vertex map must fit
    // its 16-bit count.
    if (version > kVersion || patchWidth == 0 || patchHeight == 0 || patchWidth % kFogBlock != 0 ||
        patchHeight % kFogBlock != 0 || (patchWidth + 1) * (patchHeight + 1) > 0xFFFF ||
        int32_t(totalWidth) != heights->GetWidth() || int32_t(totalHeight) != heights->GetHeight() ||
        totalWidth < patchWidth || totalHeight < patchHeight)
        return nullptr;
    terrain->m_TotalWidth = int32_t(totalWidth);
    terrain->m_TotalHeight = int32_t(totalHeight);
    terrain->m_PatchWidth = int32_t(patchWidth);
    terrain->m_PatchHeight = int32_t(patchHeight);

    // Gives the patches the addresses of the terrain's members. Vertex colours loaded later and a
    // switched fog display therefore reach them without another call.
    const cPatch::tShared shared{&terrain->m_PatchWidth,  &terrain->m_PatchHeight, &terrain->m_VertexColours,
                                 &terrain->m_FOWMap,      &terrain->m_StaticFOWMap, &terrain->m_FogDisplay};
    // The division drops the map's last border point: 257 points with patches of 32 cells give 8
    // patches, since neighbours share their border points.
    const int32_t across = int32_t(totalWidth / patchWidth);
    const int32_t down = int32_t(totalHeight / patchHeight);
    for (int32_t row = 0; row < down; ++row)
    {
        for (int32_t column = 0; column < across; ++column)
        {
            // Patches are stored row by row, and MarkFogDirty computes their index from that
            // order.
            auto patch = std::make_unique<cPatch>(int32_t(patchWidth) * column, int32_t(patchHeight) * row, shared);
            const uint8_t* start = nullptr;
            uint32_t m, n, t, p, z;
            // A patch record is the number of ranges, vertices, triangles and vertex map entries,
            // then the packed size and the packed bytes. Take checks that size against the rest of
            // the file.
            if (!in.U8(m) || !in.U16(n) || !in.U16(t) || !in.U16(p) || !in.U32(z) || !in.Take(z, &start))
                return nullptr;
            if (!patch->Read(m, n, t, p, start, z, materials, *heights))
                return nullptr;
            terrain->m_Group->AddChild(patch->GetModel());
            terrain->m_Patches.push_back(std::move(patch));
        }
        PostProgress(terrain.get(), 1, across);
    }
    terrain->m_Group->UpdateBoundingBox();
    terrain->m_Group->SetModelFlags(ReadTerrainRenderFlags());

    // Stays empty for a cache without names, and FillTerrainTypes then sets every type to 0.
    std::vector<int32_t> types;
    if (version >= kFirstVersionWithNames)
    {
        uint32_t count;
        if (!in.U16(count))
            return nullptr;
        for (uint32_t i = 0; i < count; ++i)
        {
            cString name;
            if (!in.String(name))
                return nullptr;
            terrain->m_TileNames.Add(name);
            // A tile that the data table does not know, or a lookup that throws, counts as type 0.
            // An entry is still pushed, because the list index must remain the tile value.
            int32_t type = 0;
            try
            {
                if (const cTileDataTable::tTileData* data = cTileDataTable::GetInstance().Find(name))
                    type = data->Type;
            }
            catch (cException* error)
            {
                delete error;
            }
            types.push_back(type);
        }
    }
    terrain->FillTerrainTypes(types);
    // This can follow the patches because their fog blocks start dirty: UpdateFog writes the
    // colours later and reads the grid only then.
    terrain->m_VertexColours.Load(base + "_vc.tga", terrain->m_TotalWidth, terrain->m_TotalHeight);
    return terrain.release();
}

// The whole cache is assembled in memory before any file is touched, so a patch or size that
// cannot be written leaves the old files as they were.
bool cMapVisualization2::Save(const cString& fileName)
{
    const cString base = RemoveExtension(fileName);
    std::vector<uint8_t> bytes;
    const cTerrainMap* tileMap = GetEnvironmentWorld().FindMap("TileMap");
    PutU8(bytes, kVersion);
    // Without a TileMap the checksum field is written as 0.
    PutU32(bytes, tileMap != nullptr ? ComputeTileMapChecksum(*tileMap) : 0u);
    for (const int32_t value : {m_TotalWidth, m_TotalHeight, m_PatchWidth, m_PatchHeight})
    {
        // The header has 16 bits for each size; a larger value would be cut and make a wrong file.
        if (value < 0 || value > 0xFFFF)
            return false;
        PutU16(bytes, uint32_t(value));
    }
    // Load computes each patch's position from its place in the file, so the list must be row by
    // row here.
    for (const auto& patch : m_Patches)
        if (!patch->Write(bytes, m_Textures))
            return false;
    if (m_TileNames.GetCount() > 0xFFFF)
        return false;
    PutU16(bytes, uint32_t(m_TileNames.GetCount()));
    for (const cString& name : m_TileNames)
    {
        // Names end with a zero byte, which is how Load's reader finds the end. Their order is
        // that of the tile values.
        bytes.insert(bytes.end(), name.GetText(), name.GetText() + name.GetLength());
        bytes.push_back(0);
    }

    // The old cache goes first and the new one comes last, once its textures are written: a save that
    // fails half-way leaves no cache that would pair the old file with new textures.
    if (FileExists(fileName))
        RemoveFile(fileName);
    const int32_t count = std::min<int32_t>(int32_t(m_Textures.size()), kTextureSlots);
    for (int32_t i = 0; i < count; ++i)
    {
        tTerrainTexture& entry = m_Textures[size_t(i)];
        const cString name = SlotName(base, i, "dds");
        // A texture without pixels in memory skips the recolouring and the direct write, and is
        // left to the renderer's save below.
        if (entry.Texture && entry.Texture->GetPixels() != nullptr)
        {
            // The texture's own array, so that the device's copy made from it shows the sand too.
            uint32_t* pixels = entry.Texture->GetPixels();
            const int32_t width = entry.Texture->GetPixelsWidth();
            const int32_t height = entry.Texture->GetPixelsHeight();
            bool changed = false;
            // Pixels that still hold the page's fallback or background colour become sand, so
            // those colours do not show up in the saved terrain.
            for (size_t p = 0; p < size_t(width) * size_t(height); ++p)
                if (pixels[p] == cTileAtlasPage::kFallbackColour || pixels[p] == cTileAtlasPage::kBackground)
                {
                    pixels[p] = kSandColour;
                    changed = true;
                }
            // The device's copy is made again only when a pixel changed.
            if (changed)
            {
                entry.Texture->RequestLoad(kRequestRelease);
                entry.Texture->RequestLoad(kRequestReload);
            }
            // Written here as well, so that the cache has its texture file without a device; the
            // renderer's save below writes the same name over it.
            const std::vector<uint8_t> dds = EncodeDxt1Dds(pixels, width, height);
            if (!WriteWholeFile(name, dds.data(), int32_t(dds.size())))
                return false;
        }
        if (entry.Texture)
        {
            // The texture is compressed and given its file name before the save request, which has
            // no name of its own to pass.
            entry.Texture->RequestLoad(kRequestCompress);
            entry.Texture->SetName(name);
            entry.Texture->RequestLoad(kRequestSave);
            if (GetEnvironmentWorld().IsGameModeRunning())
            {
                entry.Texture->RequestLoad(kRequestRelease);
                entry.Texture->RequestLoad(kRequestReload);
            }
        }
    }
    // Slots past the textures would be stale: only the names the cache owns are deleted.
    for (int32_t i = count; i < kTextureSlots; ++i)
        for (const char* extension : {"tga", "dds"})
        {
            const cString stale = SlotName(base, i, extension);
            if (FileExists(stale))
                RemoveFile(stale);
        }
    // Only this write makes the save complete: IsTerrainCacheValid finds no cache as long as the
    // file is missing.
    return WriteWholeFile(fileName, bytes.data(), int32_t(bytes.size()));
}

// Picks the patches the rectangle can touch and lets each one clip it for itself. A terrain that
// was never filled has patch sizes of 0 and returns before the divisions.
void cMapVisualization2::MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_PatchWidth <= 0 || m_PatchHeight <= 0)
        return;
    const int32_t across = m_TotalWidth / m_PatchWidth;
    const int32_t down = m_TotalHeight / m_PatchHeight;
    // One less than x, because neighbouring patches share border points. With patches 32 wide,
    // point 32 is the last column of patch 0 and the first of patch 1, and (32 - 1) / 32 = 0
    // includes both. The 64-bit sums keep x + w from overflowing.
    const int64_t c0 = std::max<int64_t>(0, (int64_t(x) - 1) / m_PatchWidth);
    const int64_t c1 = std::min<int64_t>(across - 1, (int64_t(x) + w) / m_PatchWidth);
    const int64_t r0 = std::max<int64_t>(0, (int64_t(y) - 1) / m_PatchHeight);
    const int64_t r1 = std::min<int64_t>(down - 1, (int64_t(y) + h) / m_PatchHeight);
    for (int64_t row = r0; row <= r1; ++row)
        for (int64_t column = c0; column <= c1; ++column)
        {
            // Uses the row order in which the patches were stored; the test below covers a list
            // shorter than the grid.
            const size_t index = size_t(row) * size_t(across) + size_t(column);
            if (index < m_Patches.size())
                m_Patches[index]->MarkFogDirty(x, y, w, h);
        }
}

void cMapVisualization2::SetFogDisplay(bool on)
{
    if (m_FogDisplay == on)
        return;
    m_FogDisplay = on;
    for (const auto& patch : m_Patches)
    {
        // Switching changes the colour of each point, so all blocks are marked again and rewritten
        // at once instead of waiting for the extension.
        patch->AllocateFogBlocks();
        patch->UpdateFog();
    }
}

// Patches

cMapVisualization2::cPatch::cPatch(const tRefPtr<cTModel>& model, int32_t x, int32_t y, std::vector<uint32_t> vertexMap,
                                   const tShared& shared)
    : m_Model(model), m_X(x), m_Y(y), m_Shared(shared), m_VertexMap(std::move(vertexMap))
{
    // For a model that already has its buffers. The vertex map must be set by now, since UpdateFog
    // finds the vertices through it.
    Attach();
    AllocateFogBlocks();
}

// Leaves the patch without a model; Read creates it. Until then UpdateFog and Write return early.
cMapVisualization2::cPatch::cPatch(int32_t x, int32_t y, const tShared& shared) : m_X(x), m_Y(y), m_Shared(shared) {}

cMapVisualization2::cPatch::~cPatch()
{
    // The model may outlive the patch in the scene; its extension must not reach back here.
    if (m_Extension)
        m_Extension->SetPatch(nullptr);
}

// Hangs an extension on the model that calls UpdateFog. It holds a plain pointer to this patch,
// which the destructor clears.
void cMapVisualization2::cPatch::Attach()
{
    if (!m_Model)
        return;
    m_Extension = new cVisibilityUpdate();
    m_Extension->Register();
    m_Extension->SetPatch(this);
    m_Model->AddExtension(tRefPtr<cTExtension>(m_Extension.Get()));
}

// Unpacks one patch record. All counts and indices are tested before the model is made, so a bad
// record fails without leaving a half-filled model.
bool cMapVisualization2::cPatch::Read(uint32_t m, uint32_t n, uint32_t t, uint32_t p, const uint8_t* block, uint32_t z,
                                      const std::vector<tRefPtr<cTMaterial>>& materials, const cTerrainMap& heights)
{
    const uint32_t width = uint32_t(*m_Shared.PatchWidth);
    const uint32_t height = uint32_t(*m_Shared.PatchHeight);
    // The vertex map needs exactly one entry for each height point, or RebuildGeometry would read
    // past its end.
    if (n == 0 || p != (width + 1) * (height + 1))
        return false;
    // Bytes per item: 8 for a texture coordinate, 6 for a triangle, 3 for a range, 4 for a map
    // entry. With 1089 vertices, 2048 triangles, 1 range and 1089 entries that is 8712 + 12288 + 3
    // + 4356 = 25359.
    const uLongf expected = uLongf(8) * n + uLongf(6) * t + uLongf(3) * m + uLongf(4) * p;
    std::vector<uint8_t> raw(expected);
    uLongf produced = expected;
    // zlib reports an error when the data is longer than the buffer, and the length comparison
    // catches data that is shorter.
    if (uncompress(raw.data(), &produced, block, uLong(z)) != Z_OK || produced != expected)
        return false;

    const uint8_t* uvBytes = raw.data();
    const uint8_t* triangleBytes = uvBytes + size_t(8) * n;
    const uint8_t* rangeBytes = triangleBytes + size_t(6) * t;
    const uint8_t* mapBytes = rangeBytes + size_t(3) * m;
    // Each triangle corner must name an existing vertex.
    for (uint32_t i = 0; i < 3 * t; ++i)
        if (Platform::LoadU16(triangleBytes + 2 * i) >= n)
            return false;
    // The ranges follow one another, so their counts together may not exceed the triangles.
    uint32_t running = 0;
    for (uint32_t i = 0; i < m; ++i)
        running += Platform::LoadU16(rangeBytes + 3 * i + 1);
    if (running > t)
        return false;
    std::vector<uint32_t> vertexMap(p);
    for (uint32_t i = 0; i < p; ++i)
    {
        // An entry packs the first vertex in its upper 30 bits and the number of extra copies in
        // the lowest two. The entry 42 means vertex 10 with 2 copies, so 10, 11 and 12, and needs
        // at least 13 vertices. The sum is 64 bits wide so it cannot wrap.
        const uint32_t entry = Platform::LoadU32(mapBytes + 4 * i);
        if (uint64_t(entry >> 2) + (entry & 3u) + 1 > n)
            return false;
        vertexMap[i] = entry;
    }

    m_Model = new cTModel();
    m_Model->Register();
    Attach();
    m_Model->CreateBuffers(int32_t(n), 0, int32_t(t), int32_t(m), kBufferMask);
    if (tVec2* out = m_Model->m_Streams.GetTexCoords(0)->Lock())
    {
        for (uint32_t i = 0; i < n; ++i)
            out[i] = tVec2(Platform::LoadF32(uvBytes + 8 * i), Platform::LoadF32(uvBytes + 8 * i + 4));
        m_Model->m_Streams.GetTexCoords(0)->Unlock();
    }
    // A patch without triangles has no triangle buffer, so the pointer must not be used then.
    if (t > 0)
        if (tTriangleIndices* out = m_Model->m_Triangles->Lock())
        {
            for (uint32_t i = 0; i < t; ++i)
                for (uint32_t c = 0; c < 3; ++c)
                    out[i].vertex[c] = Platform::LoadU16(triangleBytes + 6 * i + 2 * c);
            m_Model->m_Triangles->Unlock();
        }
    if (m > 0)
        if (tTriangleSet* out = m_Model->m_TriangleSets->Lock())
        {
            uint32_t first = 0;
            for (uint32_t i = 0; i < m; ++i)
            {
                const uint32_t k = rangeBytes[3 * i];
                const uint32_t count = Platform::LoadU16(rangeBytes + 3 * i + 1);
                // A slot with no loaded material leaves the range without one instead of failing
                // the patch.
                if (k < materials.size() && m_Model->m_Materials.IsValidIndex(int32_t(i)))
                {
                    m_Model->m_Materials.SetAt(int32_t(i), materials[k].Get());
                    m_Model->RequestLoad(kRequestMaterials);
                }
                // The start of a range is not in the file but summed up here: counts of 100 and 60
                // start at 0 and 100. Each range spans all vertices of the patch.
                out[i] = tTriangleSet{0, n, first, count, i};
                first += count;
            }
            m_Model->m_TriangleSets->Unlock();
        }
    m_VertexMap = std::move(vertexMap);
    // Needs the vertex map set just above and the buffers created before it.
    RebuildGeometry(heights);
    AllocateFogBlocks();
    return true;
}

// Fills positions and normals from the height map, which is why the cache stores neither. It
// writes through the vertex map without testing the entries, so these must have been checked
// against the vertex count.
void cMapVisualization2::cPatch::RebuildGeometry(const cTerrainMap& heights)
{
    cTPositionBuffer* positionBuffer = m_Model->m_Streams.GetPositions(0);
    cTNormalBuffer* normalBuffer = m_Model->m_Streams.GetNormals(0);
    tVec3* positions = positionBuffer->Lock();
    tVec3* normals = normalBuffer->Lock();
    const float scale = heights.GetScale();
    const float offset = heights.GetTranslation();
    const int32_t w = heights.GetWidth();
    const int32_t h = heights.GetHeight();
    // Points past the map (sizes not of the form 32k + 1) read the nearest point.
    const auto at = [&](int32_t x, int32_t y) { return float(heights.GetValueClamped(x, y)); };
    const int32_t width = *m_Shared.PatchWidth;
    const int32_t height = *m_Shared.PatchHeight;
    for (int32_t r = 0; r <= height; ++r)
        for (int32_t c = 0; c <= width; ++c)
        {
            const int32_t x = m_X + c;
            const int32_t y = m_Y + r;
            // On the map's edge both samples move one point inward, so they stay two points apart:
            // x = 0 uses points 2 and 0, and the last column uses w - 1 and w - 3.
            const int32_t sx = x == 0 ? 1 : (x == w - 1 ? -1 : 0);
            const int32_t sy = y == 0 ? 1 : (y == h - 1 ? -1 : 0);
            const float dx = (at(x + 1 + sx, y) - at(x - 1 + sx, y)) * scale;
            const float dy = (at(x, y + 1 + sy) - at(x, y - 1 + sy)) * scale;
            // The normal is the cross product of (2, 0, dx) and (0, 2, dy), which is (-2dx, -2dy,
            // 4). A rise of 2 over two cells along x gives about (-0.71, 0, 0.71). The length is
            // at least 4, so the divisions cannot fail.
            const float length = std::sqrt(4.0f * dx * dx + 4.0f * dy * dy + 16.0f);
            const tVec3 position(float(x), float(y), at(x, y) * scale + offset);
            const tVec3 normal(-2.0f * dx / length, -2.0f * dy / length, 4.0f / length);
            const uint32_t entry = m_VertexMap[size_t(r) * size_t(width + 1) + size_t(c)];
            // Copies of a point share position and normal and may differ in their texture
            // coordinates, so all of them get the same values here.
            for (uint32_t copy = 0; copy <= (entry & 3u); ++copy)
            {
                const size_t vertex = size_t(entry >> 2) + copy;
                if (positions != nullptr)
                    positions[vertex] = position;
                if (normals != nullptr)
                    normals[vertex] = normal;
            }
        }
    if (positions != nullptr)
        positionBuffer->Unlock();
    if (normals != nullptr)
        normalBuffer->Unlock();
    // Computed after the loop because the bounds come from the finished positions. The upload
    // requests follow for the buffers that the patch has filled.
    positionBuffer->SetBoundsFromElements();
    positionBuffer->RequestLoad(kRequestUploadGeometry);
    normalBuffer->RequestLoad(kRequestUploadGeometry);
    m_Model->m_Streams.GetTexCoords(0)->RequestLoad(kRequestUploadGeometry);
    if (m_Model->m_Triangles)
        m_Model->m_Triangles->RequestLoad(kRequestUploadGeometry);
}

// Appends one record in the layout that Read expects. Nothing is added to out until the data is
// packed, so a failure leaves it as it was.
bool cMapVisualization2::cPatch::Write(std::vector<uint8_t>& out, const std::vector<tTerrainTexture>& textures) const
{
    if (!m_Model)
        return false;
    // A patch without triangles has neither triangle nor range buffer.
    cTVector2Buffer* uvBuffer = m_Model->m_Streams.GetTexCoords(0);
    const tVec2* uvs = uvBuffer != nullptr ? uvBuffer->GetElements() : nullptr;
    const tTriangleIndices* triangles = m_Model->m_Triangles ? m_Model->m_Triangles->GetElements() : nullptr;
    const tTriangleSet* ranges = m_Model->m_TriangleSets ? m_Model->m_TriangleSets->GetElements() : nullptr;
    const int32_t m = m_Model->m_TriangleSets ? m_Model->m_TriangleSets->GetCount() : 0;
    const int32_t n = m_Model->GetVertexCount();
    const int32_t t = m_Model->m_Triangles ? m_Model->m_Triangles->GetCount() : 0;
    const int32_t p = int32_t(m_VertexMap.size());
    // The record has one byte for the number of ranges and two for each of the other counts; a
    // patch beyond that cannot be stored.
    if (m > 0xFF || n > 0xFFFF || t > 0xFFFF || p > 0xFFFF || uvs == nullptr || (t > 0 && triangles == nullptr) ||
        (m > 0 && ranges == nullptr))
        return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(8) * n + size_t(6) * t + size_t(3) * m + size_t(4) * p);
    uint8_t scratch[4];
    for (int32_t i = 0; i < n; ++i)
    {
        Platform::StoreF32(scratch, uvs[i].x);
        raw.insert(raw.end(), scratch, scratch + 4);
        Platform::StoreF32(scratch, uvs[i].y);
        raw.insert(raw.end(), scratch, scratch + 4);
    }
    for (int32_t i = 0; i < t; ++i)
        for (const uint16_t index : triangles[i].vertex)
            PutU16(raw, index);
    for (int32_t i = 0; i < m; ++i)
    {
        const cTMaterial* material = m_Model->m_Materials.IsValidIndex(i) ? m_Model->m_Materials[i] : nullptr;
        const cTTexture* texture = material != nullptr ? material->m_Textures[0].Get() : nullptr;
        int32_t slot = -1;
        // A range is stored by the slot of its texture, found by comparing pointers. A range whose
        // material or texture is missing from the list fails the patch.
        for (size_t k = 0; k < textures.size() && slot < 0; ++k)
            if (texture != nullptr && textures[k].Texture.Get() == texture)
                slot = int32_t(k);
        if (slot < 0)
            return false;
        // Only the slot and the triangle count are written. Read adds the counts up to get the
        // starts, so the ranges must lie one after another from triangle 0.
        PutU8(raw, uint32_t(slot));
        PutU16(raw, ranges[i].triangleCount);
    }
    for (const uint32_t entry : m_VertexMap)
        PutU32(raw, entry);
    // The largest size zlib may need; compress2 replaces it with the size really used, which is
    // what goes into the record.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    PutU8(out, uint32_t(m));
    PutU16(out, uint32_t(n));
    PutU16(out, uint32_t(t));
    PutU16(out, uint32_t(p));
    PutU32(out, uint32_t(size));
    out.insert(out.end(), packed.begin(), packed.begin() + std::ptrdiff_t(size));
    return true;
}

void cMapVisualization2::cPatch::AllocateFogBlocks()
{
    const int32_t width = *m_Shared.PatchWidth;
    const int32_t height = *m_Shared.PatchHeight;
    // Rounded up, so a last block that is only partly filled is still covered. All blocks start
    // dirty, which makes the next UpdateFog write every colour.
    m_BlocksAcross = (width + kFogBlock - 1) / kFogBlock;
    m_BlocksDown = (height + kFogBlock - 1) / kFogBlock;
    m_BlockDirty.assign(size_t(m_BlocksAcross) * size_t(m_BlocksDown), 1);
    m_Dirty = true;
}

// Clips the rectangle to the patch and marks the blocks it overlaps. The coordinates are map
// points, and the 64-bit sums keep x + w from overflowing.
void cMapVisualization2::cPatch::MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const int64_t e = *m_Shared.PatchWidth;
    const int64_t f = *m_Shared.PatchHeight;
    const int64_t x0r = x, y0r = y, x1r = int64_t(x) + w, y1r = int64_t(y) + h;
    if (x0r > m_X + e || x1r < m_X || y0r > m_Y + f || y1r < m_Y)
        return;
    const int64_t x0 = std::max<int64_t>(x0r, m_X);
    const int64_t x1 = std::min<int64_t>(x1r, m_X + e);
    const int64_t y0 = std::max<int64_t>(y0r, m_Y);
    const int64_t y1 = std::min<int64_t>(y1r, m_Y + f);
    if (x1 > x0 && y1 > y0)
        for (int64_t by = (y0 - m_Y) / kFogBlock; by <= (y1 - 1 - m_Y) / kFogBlock && by < m_BlocksDown; ++by)
            for (int64_t bx = (x0 - m_X) / kFogBlock; bx <= (x1 - 1 - m_X) / kFogBlock && bx < m_BlocksAcross; ++bx)
                m_BlockDirty[size_t(by) * size_t(m_BlocksAcross) + size_t(bx)] = 1;
    m_Dirty = true;
}

// Rewrites the colours of the dirty blocks and asks for the buffer to be loaded again. It returns
// at once when nothing is marked. Without a model or a locked buffer the marks stay, so a later
// call does the work.
void cMapVisualization2::cPatch::UpdateFog()
{
    if (!m_Dirty || !m_Model)
        return;
    cTColorBuffer* colourBuffer = m_Model->m_Streams.GetColors(0);
    tColor* colours = colourBuffer != nullptr ? colourBuffer->Lock() : nullptr;
    if (colours == nullptr)
        return;
    const int32_t width = *m_Shared.PatchWidth;
    const int32_t height = *m_Shared.PatchHeight;
    const cTerrainMap* fog = *m_Shared.FOWMap;
    const cTerrainMap* staticFog = *m_Shared.StaticFOWMap;
    // With no fog map at all the plain vertex colours are shown, even when the display is on;
    // otherwise v would stay 0 and turn the terrain black.
    const bool display = *m_Shared.FogDisplay && (fog != nullptr || staticFog != nullptr);
    const size_t vertexCount = size_t(colourBuffer->GetCount());
    for (int32_t by = 0; by < m_BlocksDown; ++by)
        for (int32_t bx = 0; bx < m_BlocksAcross; ++bx)
        {
            uint8_t& dirty = m_BlockDirty[size_t(by) * size_t(m_BlocksAcross) + size_t(bx)];
            if (dirty == 0)
                continue;
            // The far border is included, so neighbouring blocks both write the points they share.
            // Both compute the same colour, and the order does not matter.
            for (int32_t r = by * kFogBlock; r <= std::min(height, by * kFogBlock + kFogBlock); ++r)
                for (int32_t c = bx * kFogBlock; c <= std::min(width, bx * kFogBlock + kFogBlock); ++c)
                {
                    const int32_t x = m_X + c;
                    const int32_t y = m_Y + r;
                    uint32_t colour = m_Shared.VertexColours->GetColor(x, y);
                    if (display)
                    {
                        uint32_t v = 0;
                        if (fog != nullptr)
                            v = uint32_t(ValueAtPoint(*fog, x, y)) & 0xFFu;
                        // The brighter of the two maps wins: 64 in one and 128 in the other give
                        // 128.
                        if (staticFog != nullptr)
                            v = std::max(v, uint32_t(ValueAtPoint(*staticFog, x, y)) & 0xFFu);
                        uint32_t darkened = 0;
                        // Scales the four bytes of the colour, alpha included, by v / 255. A byte
                        // of 200 with v = 128 becomes 100; 255 leaves it unchanged and 0 makes it
                        // 0.
                        for (int32_t b = 0; b < 4; ++b)
                            darkened |= (((colour >> (8 * b)) & 0xFFu) * v / 255u) << (8 * b);
                        colour = darkened;
                    }
                    const size_t point = size_t(r) * size_t(width + 1) + size_t(c);
                    if (point >= m_VertexMap.size())
                        continue;
                    // The same packed entry as in Read. Copies get the same colour, so no seam
                    // shows between them.
                    const uint32_t entry = m_VertexMap[point];
                    for (uint32_t copy = 0; copy <= (entry & 3u); ++copy)
                        if (size_t(entry >> 2) + copy < vertexCount)
                            colours[size_t(entry >> 2) + copy] = colour;
                }
            dirty = 0;
        }
    colourBuffer->Unlock();
    colourBuffer->RequestLoad(kRequestReload);
    ++m_FogUploads;
    m_Dirty = false;
}

// The extension

QV_DEFINE_DESCRIPTOR(cMapVisualization2::cVisibilityUpdate, cTExtension, Creatable)

tRefPtr<cTObject> cMapVisualization2::cVisibilityUpdate::Clone()
{
    tRefPtr<cVisibilityUpdate> clone = NewClone<cVisibilityUpdate>();
    return tRefPtr<cTObject>(clone.Get());
}

// Sets kExtensionActive, which Update tests before it touches the patch.
void cMapVisualization2::cVisibilityUpdate::OnAttach() { m_Flags |= kExtensionUndoOnDetach | kExtensionActive | kExtensionEveryFrame; }

void cMapVisualization2::cVisibilityUpdate::Update()
{
    // The pointer is null once the patch is gone, while the model and this extension may live on
    // in the scene.
    if ((m_Flags & kExtensionActive) != 0 && m_Patch != nullptr)
        m_Patch->UpdateFog();
}

// Level start

tTerrainStart StartLevelTerrain(const cString& levelFileName, bool useOptimized, cMapVisualization* renderer)
{
    // Exactly one of Optimized and Editable is set on return. On the optimised path the renderer
    // passed in is destroyed when that succeeds, so the caller must go on with the returned
    // pointers only.
    tTerrainStart start;
    const cString base = RemoveExtension(levelFileName);
    const cTerrainMap* tileMap = GetEnvironmentWorld().FindMap("TileMap");
    // Without a TileMap there is no checksum to compare a cache with, so the editable terrain is
    // used.
    if (!useOptimized || tileMap == nullptr)
    {
        start.Editable = renderer != nullptr ? renderer : new cMapVisualization();
        start.Editable->Build();
        start.Editable->UploadTilePages();
        return start;
    }
    const cString cacheName = base + ".opt";
    // Load can still return null after a good header, for a missing texture for example. The cache
    // is then made again below.
    if (IsTerrainCacheValid(cacheName, *tileMap))
        start.Optimized = cMapVisualization2::Load(cacheName);
    start.LoadedFromCache = start.Optimized != nullptr;
    if (start.Optimized == nullptr)
    {
        if (renderer == nullptr)
            renderer = new cMapVisualization();
        // Build comes first: it finds the height map that gives LoadVertexColours its size, and it
        // creates the patches that CreateOptimized converts.
        renderer->Build();
        renderer->LoadVertexColours(base + "_vc.tga");
        renderer->UploadTilePages();
        // Does nothing when Build has already entered the group, and tries once more when that was
        // refused.
        renderer->AttachToScene();
        start.Optimized = renderer->CreateOptimized();
        // The result is not needed: if the save fails, this start still uses the terrain in
        // memory, and the next one builds it again.
        if (start.Optimized != nullptr)
            start.Optimized->Save(cacheName);
    }
    if (start.Optimized != nullptr)
    {
        // The editable terrain leaves the scene before the optimised one enters, so the two are
        // not drawn together.
        if (renderer != nullptr)
            renderer->Destroy();
        start.Optimized->AttachToScene();
    }
    else
        start.Editable = renderer;
    return start;
}
