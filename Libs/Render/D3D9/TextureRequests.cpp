// The load requests of textures: made from an image file (with its localised and bump-map variants and
// the texture detail's dropped levels) or from the object's pixel array, read back, compressed to DXT,
// saved as DDS, reduced to 16 bits and released.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/LanguageFolder.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Gfx/GfxImage.h"

using namespace Platform;

namespace
{
// The image files of a texture, in the order they are tried: the bump map first.
struct tTextureFile
{
    // Appended to the name as it stands, without a dot: "wall." becomes "wall.WSN".
    const char* extension;
    const char* step;
};
constexpr tTextureFile kTextureFiles[] = {
    {"WSN", "Checking WSN Format..."},
    {"DDS", "Checking DDS Format..."},
    {"TGA", "Checking TGA Format..."},
};
// An index into kTextureFiles, to be kept in step with the order of that table.
constexpr size_t kBumpMapFile = 0;

// No level smaller than this in either side is loaded or kept.
constexpr uint32_t kSmallestLevelSide = 4;

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64. Zero
// would pass that test and is ruled out first.
bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

bool AnyTextureFileExists(const cString& name)
{
    for (const tTextureFile& file : kTextureFiles)
        if (FileExists(name + file.extension))
            return true;
    return false;
}

// The name of the texture's copy in the language folder beside it: the folder part, a backslash,
// the language folder, "/" and the file part.
cString LocalisedName(const cString& name, const cString& language)
{
    // Ends as the last separator of either kind. With the language "German", "Textures\Wall."
    // becomes "Textures\German/Wall.", and a bare "Wall." becomes "German/Wall.".
    int32_t split = -1;
    for (int32_t i = 0; i < name.GetLength(); ++i)
        if (name[i] == '\\' || name[i] == '/')
            split = i;
    if (split < 0)
        return language + "/" + name;
    return name.Left(split) + "\\" + language + "/" + name.Mid(split + 1);
}

// The levels a texture takes from an image of that many levels: from the top while both sides are at
// least 4; a single level is loaded as it is, and 0 (an image whose top is already smaller) asks for
// a whole chain.
uint32_t LevelsToLoad(const GfxImageInfo& info)
{
    if (info.mipLevels <= 1)
        return 1;
    uint32_t levels = 0;
    uint32_t width = info.width;
    uint32_t height = info.height;
    // An image of 64 x 16 with 7 levels counts 64 x 16, 32 x 8 and 16 x 4, then stops at 8 x 2 and
    // returns 3.
    while (levels < info.mipLevels && width >= kSmallestLevelSide && height >= kSmallestLevelSide)
    {
        ++levels;
        width /= 2;
        height /= 2;
    }
    return levels;
}

// The formats that reducing to 16 bits saves memory on.
bool IsMinimizable(GfxFormat format)
{
    return format == GfxFormat::A8R8G8B8 || format == GfxFormat::A2R10G10B10 || format == GfxFormat::A16B16G16R16;
}
} // namespace

// Sends each request to its method. For a load the object's pixel array, when there is one, wins
// over the image file; the other requests work on the texture the item already holds.
void cTD3D9Render::LoadTexture(cTTexture& texture, cTextureItem& item, uint32_t request)
{
    switch (request)
    {
    case kLoadRequest:
    case kLoadRequestDropCopy:
        if (texture.GetPixels() != nullptr)
            LoadTextureFromPixels(texture, item, request);
        else
            LoadTextureFromFile(texture, item);
        return;
    case kLoadRequestAcquire: AcquireTexture(texture, item); return;
    case kLoadRequestSave:
        if (item.texture != nullptr)
            Check("Saving texture...",
                  SaveTextureToFile(texture.GetName().GetText(), GfxImageFileFormat::Dds, item.texture));
        return;
    case kLoadRequestRelease: item.DropTexture(); return;
    case kLoadRequestCompress: CompressTexture(texture, item); return;
    case kLoadRequestMinimize: MinimizeTexture(item); return;
    default: return;
    }
}

// Fills level 0 from the object's array and makes a texture only when the item has none, so
// repeated loads of changing pixels reuse the same one.
void cTD3D9Render::LoadTextureFromPixels(cTTexture& texture, cTextureItem& item, uint32_t request)
{
    // A kept texture keeps its old size, so this request is the way to get one that fits an array
    // whose size has changed.
    if (request == kLoadRequestDropCopy)
        item.DropTexture();
    const uint32_t pixelsWidth = uint32_t(texture.GetPixelsWidth());
    const uint32_t pixelsHeight = uint32_t(texture.GetPixelsHeight());
    if (item.texture == nullptr)
    {
        GfxTexture* made = nullptr;
        if (!GfxSucceeded(Check("Creating dynamic texture...",
                                m_Device->CreateTexture(pixelsWidth, pixelsHeight, 1, 0, GfxFormat::A8R8G8B8,
                                                        GfxPool::Managed, &made))))
            return;
        item.texture = made;
    }
    // The texture may be older than the array (an external one, say): only the rows and columns both
    // hold are copied.
    GfxSurfaceDesc desc;
    if (!GfxSucceeded(item.texture->GetLevelDesc(0, &desc)))
        return;
    GfxLockedRect locked;
    // Direct3D 9 takes the discard flag for dynamic textures only; the texture made above has
    // usage 0 and is locked without it.
    if (!GfxSucceeded(item.texture->LockRect(0, &locked, nullptr, item.external != 0 ? kGfxLockDiscard : 0)))
        return;
    // A 256 x 256 texture and an array of 512 x 128 share 256 x 128 pixels.
    const uint32_t width = std::min(desc.width, pixelsWidth);
    const uint32_t height = std::min(desc.height, pixelsHeight);
    const uint32_t* pixels = texture.GetPixels();
    // Rows are copied one by one because the pitch may exceed width * 4, and the source steps by
    // its full width even when fewer columns are taken. Textures in other formats are left as they
    // are, but still unlocked.
    if (desc.format == GfxFormat::A8R8G8B8 || desc.format == GfxFormat::X8R8G8B8)
        for (uint32_t row = 0; row < height; ++row)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(row) * uint32_t(locked.pitch),
                        pixels + size_t(row) * pixelsWidth, size_t(width) * 4);
    item.texture->UnlockRect(0);
}

// The old texture is dropped first, so after any failure the item has none. The steps are: choose
// the name, find the first readable file, create the texture, record its size, then drop levels
// for the texture detail.
void cTD3D9Render::LoadTextureFromFile(cTTexture& texture, cTextureItem& item)
{
    item.DropTexture();
    cString name = texture.GetName();
    const cString& language = GetLanguageFolder();
    if (!language.IsEmpty())
    {
        const cString localised = LocalisedName(name, language);
        // One file of any kind in the language folder moves the whole search there; the plain name
        // is not tried again, even if that file proves unreadable.
        if (AnyTextureFileExists(localised))
            name = localised;
    }
    const bool verbose = (m_Options.bits & kOptionVerbose) != 0 && m_ResultLog;
    if (verbose)
        m_ResultLog->Print("Loading texture %s\n", name.GetText());

    GfxImageInfo info;
    cString file;
    // Read once: the same bytes give the information and the texture.
    std::vector<uint8_t> bytes;
    size_t kind = 0;
    for (; kind < std::size(kTextureFiles); ++kind)
    {
        file = name + kTextureFiles[kind].extension;
        GfxResult read = ReadImageFile(file.GetText(), bytes);
        // A file counts only when its header is understood as well; one that is present but
        // damaged lets the search go on to the next kind.
        if (GfxSucceeded(read))
            read = GetImageInfoFromMemory(bytes.data(), bytes.size(), &info);
        if (GfxSucceeded(Check(kTextureFiles[kind].step, read)))
            break;
    }
    if (kind == std::size(kTextureFiles))
        return;
    if (kind == kBumpMapFile)
    {
        // Noted even when bump mapping is off. In that case the method ends without a texture and
        // does not go on to the DDS or TGA file.
        texture.m_BumpMap = 1;
        if ((m_RenderFlags & kRenderBump) == 0)
            return;
    }
    if (verbose)
    {
        if (info.mipLevels > 1)
            m_ResultLog->Print("%u mipmap texture\n", info.mipLevels);
        else
            m_ResultLog->Print("1 mipmap texture\n");
    }

    GfxTexture* loaded = nullptr;
    // The file's own format; one the device has no textures of comes in the nearest 32-bit format.
    const GfxResult created =
        Check("Creating texture from file...",
              CreateTextureFromMemory(*m_Device, bytes.data(), bytes.size(), info.width, info.height, LevelsToLoad(info),
                                      0, GfxFormat::Unknown, GfxPool::Managed, GfxImageFilter::Default, nullptr,
                                      &loaded));
    if (!GfxSucceeded(created) || loaded == nullptr)
    {
        if (m_ResultLog)
            m_ResultLog->Print("Failed creating texture \"%s\" (%ix%i, %i)\n", name.GetText(), int32_t(info.width),
                               int32_t(info.height), int32_t(info.format));
        return;
    }
    item.texture = loaded;
    // Marks the texture as made from a file, which ApplyTextureDetail looks for when it picks what
    // to load again.
    item.loaded = 1;
    GfxSurfaceDesc top;
    loaded->GetLevelDesc(0, &top);
    // Must come before SkipTopLevels: the object keeps the size of the full texture whatever the
    // detail setting.
    texture.SetSize(int32_t(top.width), int32_t(top.height));
    SkipTopLevels(item);
    // Goes through the item, since SkipTopLevels may have released the texture that loaded points
    // to.
    item.texture->PreLoad();
}

// Replaces the item's texture by one that starts some levels lower. A 256 x 64 texture with 5
// levels and a reduction of 2 becomes 64 x 16 with 3 levels. Whatever fails, the item keeps its
// full texture.
void cTD3D9Render::SkipTopLevels(cTextureItem& item)
{
    GfxTexture* loaded = item.texture;
    const uint32_t levels = loaded->GetLevelCount();
    GfxSurfaceDesc top;
    if (levels <= 1 || m_TextureDetailReduction <= 0 || !GfxSucceeded(loaded->GetLevelDesc(0, &top)) ||
        top.width <= kSmallestLevelSide || top.height <= kSmallestLevelSide)
        return;
    // At least one level must remain, hence levels - 1 at most.
    uint32_t skip = std::min(uint32_t(m_TextureDetailReduction), levels - 1);
    GfxSurfaceDesc desc;
    // Steps back until the new top has both sides of at least 4: for 64 x 64 with 7 levels a skip
    // of 6 is 1 x 1, 5 is 2 x 2, and 4 gives 4 x 4. On leaving with a skip above 0, desc describes
    // that level and sizes the new texture.
    while (skip != 0 && (!GfxSucceeded(loaded->GetLevelDesc(skip, &desc)) || desc.width < kSmallestLevelSide ||
                         desc.height < kSmallestLevelSide))
        --skip;
    if (skip == 0)
        return;
    GfxTexture* reduced = nullptr;
    if (!GfxSucceeded(Check(nullptr, m_Device->CreateTexture(desc.width, desc.height, levels - skip, desc.usage,
                                                             desc.format, desc.pool, &reduced))))
        return;
    for (uint32_t i = 0; i < levels - skip; ++i)
        if (!GfxSucceeded(
                Check(nullptr, LoadSurfaceFromSurface(reduced->Level(i), loaded->Level(i + skip), GfxImageFilter::None))))
        {
            // The copy of an equal level cannot fail but for a fault: the full texture stays.
            reduced->Release();
            return;
        }
    // Only after every level has been copied is the old texture given up.
    loaded->Release();
    item.texture = reduced;
}

// Reads level 0 back into the object's pixel array. The way leads through an A8R8G8B8 helper
// surface, so the copy converts other formats, compressed ones included, to 32 bits. Once the
// array exists, later load requests use it instead of the file.
void cTD3D9Render::AcquireTexture(cTTexture& texture, cTextureItem& item)
{
    if (item.texture == nullptr)
        return;
    GfxSurfaceDesc desc;
    if (!GfxSucceeded(Check("Getting leveldesc for acquire...", item.texture->GetLevelDesc(0, &desc))))
        return;
    GfxSurface* helper = nullptr;
    GfxSurface* level = nullptr;
    // Both pointers start as null and each exit from here on passes through this, so no surface
    // outlives the call.
    const auto finish = [&] {
        ReleaseGfxObject(helper);
        ReleaseGfxObject(level);
    };
    if (!GfxSucceeded(Check("Creating helper for acquire...",
                            m_Device->CreateOffscreenPlainSurface(desc.width, desc.height, GfxFormat::A8R8G8B8,
                                                                  GfxPool::Default, &helper))))
        return finish();
    GfxSurfaceDesc helperDesc;
    if (!GfxSucceeded(Check("Getting helper leveldesc for acquire...", helper->GetDesc(&helperDesc))))
        return finish();
    // Checked before the array is allocated, so a texture with another size, such as 100 x 64,
    // leaves the object without a new one.
    if (!IsPowerOfTwo(helperDesc.width) || !IsPowerOfTwo(helperDesc.height))
        return finish();
    uint32_t* pixels = texture.AllocatePixels(int32_t(helperDesc.width), int32_t(helperDesc.height));
    if (pixels == nullptr ||
        !GfxSucceeded(Check("Getting oldtex surface for acquire...", item.texture->GetSurfaceLevel(0, &level))))
        return finish();
    Check("Acquiring texture...", LoadSurfaceFromSurface(helper, level, GfxImageFilter::Default));
    GfxLockedRect locked;
    if (!GfxSucceeded(Check("Locking helper for acquire...", helper->LockRect(&locked, nullptr, kGfxLockReadOnly))))
        return finish();
    // The array is packed without gaps while the helper's rows lie a pitch apart, so a single
    // block copy would shear the picture.
    for (uint32_t row = 0; row < helperDesc.height; ++row)
        std::memcpy(pixels + size_t(row) * helperDesc.width,
                    static_cast<const uint8_t*>(locked.bits) + size_t(row) * uint32_t(locked.pitch),
                    size_t(helperDesc.width) * 4);
    helper->UnlockRect();
    finish();
}

void cTD3D9Render::CompressTexture(cTTexture& texture, cTextureItem& item)
{
    if (item.texture == nullptr)
        return;
    // The pixels are needed to choose the format. The request has to be complete on return, as the
    // array is read at once, and the texture is tested again because the request works on the same
    // item.
    texture.RequestLoad(kLoadRequestAcquire);
    if (texture.GetPixels() == nullptr || item.texture == nullptr)
        return;
    GfxSurfaceDesc desc;
    if (!GfxSucceeded(Check("Getting leveldesc for compress...", item.texture->GetLevelDesc(0, &desc))))
        return;
    // The choice rests on the present format and all pixels of the array. Both sides are widened
    // before they are multiplied, so the count is not formed in 32-bit arithmetic on a 64-bit
    // build.
    const GfxFormat format =
        ChooseCompressedFormat(desc.format, texture.GetPixels(),
                               size_t(texture.GetPixelsWidth()) * size_t(texture.GetPixelsHeight()));
    ExchangeTexture(item, desc, format,
                    format == GfxFormat::Dxt5 ? "Creating DXT5 for compress..." : "Creating DXT1 for compress...",
                    "Getting oldtex surface for compress...", "Getting newtex surface for compress...",
                    "Compressing texture...");
}

void cTD3D9Render::MinimizeTexture(cTextureItem& item)
{
    GfxSurfaceDesc desc;
    if (item.texture == nullptr ||
        !GfxSucceeded(Check("Getting leveldesc for minimize...", item.texture->GetLevelDesc(0, &desc))) ||
        !IsMinimizable(desc.format))
        return;
    // Four bits a channel take 2 bytes a pixel: a 256 x 256 texture in A8R8G8B8 shrinks from 256
    // KB to 128 KB.
    ExchangeTexture(item, desc, GfxFormat::A4R4G4B4, "Creating minimized texture...",
                    "Getting oldtex surface for minimize...", "Getting newtex surface for minimize...",
                    "Minimizing surface...");
}

// Shared by compressing and minimizing: makes a texture of the given format, converts level 0 into
// it and puts it in the item's place. The new texture has one level, so smaller ones are not
// carried over. Until both surfaces are at hand the item is untouched, and a failure leaves it as
// it was.
void cTD3D9Render::ExchangeTexture(cTextureItem& item, const GfxSurfaceDesc& desc, GfxFormat format,
                                   const char* createStep, const char* oldStep, const char* newStep,
                                   const char* convertStep)
{
    GfxTexture* made = nullptr;
    GfxSurface* from = nullptr;
    GfxSurface* to = nullptr;
    if (!GfxSucceeded(Check(createStep, m_Device->CreateTexture(desc.width, desc.height, 1, 0, format,
                                                                GfxPool::Managed, &made))) ||
        !GfxSucceeded(Check(oldStep, item.texture->GetSurfaceLevel(0, &from))) ||
        !GfxSucceeded(Check(newStep, made->GetSurfaceLevel(0, &to))))
    {
        ReleaseGfxObject(to);
        ReleaseGfxObject(from);
        ReleaseGfxObject(made);
        return;
    }
    // The conversion's own result does not stop the exchange.
    Check(convertStep, LoadSurfaceFromSurface(to, from, GfxImageFilter::Default));
    // The surfaces hold references to their textures, so they go before the old texture is
    // released.
    ReleaseGfxObject(to);
    ReleaseGfxObject(from);
    // The item's own texture is released; an external one only stops being the item's.
    GfxTexture* old = item.texture;
    if (item.external == 0)
        old->Release();
    item.texture = made;
    // The new texture belongs to the item, so a later exchange must release it.
    item.external = 0;
    item.texture->PreLoad();
}

// Brings the textures loaded from files in line with the current detail setting by loading them
// again; SkipTopLevels then reads the new reduction.
void cTD3D9Render::ApplyTextureDetail()
{
    m_AppliedTextureDetail = m_TextureDetailReduction;
    cTObjectManager* manager = g_Engine != nullptr ? g_Engine->GetObjectManager() : nullptr;
    if (manager == nullptr)
        return;
    // Collected first: a request must not run while the index is being walked.
    std::vector<tRefPtr<cTTexture>> loaded;
    for (const tPtrArray<cTObject*>& bucket : manager->GetObjectIndex())
        for (cTObject* object : bucket)
        {
            // An object without a render item, or with one of another kind, gives null here and is
            // passed over.
            auto* item = dynamic_cast<cTextureItem*>(object->GetRenderItem());
            // The descriptor proves the object is a texture, which the static_cast relies on. The
            // counted reference keeps it alive until its request has run.
            if (item != nullptr && item->loaded != 0 && object->GetDescriptor()->IsKindOf(cTTexture::GetClassDescriptor()))
                loaded.emplace_back(static_cast<cTTexture*>(object));
        }
    for (const tRefPtr<cTTexture>& texture : loaded)
        texture->RequestLoad(kLoadRequest);
}
