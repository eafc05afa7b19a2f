/*
 * Turns laid-out characters into textured quads, rasterising glyphs on demand into atlas pages
 * held by a base font that handles of one description file share. BuildTextMesh drives the work:
 * it fixes the screen size, renders missing glyphs, uploads the changed page, then fills one model
 * per page. The order matters, because a new screen size throws away glyphs and pages, so sizes
 * come before glyphs and glyphs before vertex data. The rasteriser, the forced screen size and the
 * cache of base fonts are process-wide state; the rasteriser and the cache are destroyed through
 * the exit list. Base fonts are reference counted, and the cache holds a reference of its own.
 */
#include "Libs/Interface/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr const char* kPageTextureName = "!!! Vavurizo font bitmap";
constexpr const char* kPageMaterialName = "FONT.MAT";
constexpr int32_t kPageTextureSlot = 1; // "FONT.MAT" reads its texture from slot 1
constexpr uint32_t kRequestLoad = 1;
constexpr uint32_t kRequestModelMaterials = 0x1000;
// The vertex streams and index buffers a text model is created with; BuildTextMesh locks the
// positions, colours, texture coordinates and triangle set again for each mesh.
constexpr uint32_t kTextBuffers =
    kBufferPositions | kBufferColors | kBufferTexCoords0 | kBufferTriangles | kBufferTriangleSets;
// An information file larger than this is not one.
constexpr int32_t kMaxInfoBytes = 1 << 20;

std::unique_ptr<cGlyphRasterizer> g_Rasterizer;
// True while DestroyRasterizer is on the exit list, so replacing the rasteriser does not register
// it twice.
bool g_RasterizerAtExit = false;
int32_t g_ForcedWidth = 0;
int32_t g_ForcedHeight = 0;
tStringHashMap<cBaseFont*>* g_BaseFontCache = nullptr;

// Clearing the flag lets a later GetFontRasterizer create and register a rasteriser again.
void DestroyRasterizer()
{
    g_Rasterizer.reset();
    g_RasterizerAtExit = false;
}

void DestroyBaseFontCache()
{
    if (g_BaseFontCache == nullptr)
        return;
    // Gives back the cache's own reference. A base font still used by a cFont handle outlives the
    // cache and is deleted by that handle's Release.
    for (cBaseFont* font : g_BaseFontCache->TakeValues())
        if (font != nullptr)
            font->Release();
    delete g_BaseFontCache;
    g_BaseFontCache = nullptr;
}

// Creates the map on first use and registers its destruction at the same moment. As
// DestroyBaseFontCache nulls the pointer, a use after it builds and registers a new map.
tStringHashMap<cBaseFont*>& BaseFontCache()
{
    if (g_BaseFontCache == nullptr)
    {
        g_BaseFontCache = new tStringHashMap<cBaseFont*>(31);
        RegisterAtExit(&DestroyBaseFontCache);
    }
    return *g_BaseFontCache;
}

// A power of two has a single bit set, so clearing the lowest one leaves 0: 512 & 511 is 0, while
// 500 & 499 is 496. Zero and negative values are rejected first.
bool PowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Takes the character height from the information file when the description gave no size. A
// missing or unreadable file, or one that does not begin with "INFO", changes nothing;
// refusedShort is set just for a file that begins with "INFO" but ends too early to be parsed.
void ReadInfoFile(const cString& path, tFontDescription& description, bool& refusedShort)
{
    if (!FileExists(path))
        return;
    try
    {
        cFile file(path, cFile::kAccessRead);
        const int32_t size = std::min(file.GetSize(), kMaxInfoBytes);
        std::vector<uint8_t> bytes(size_t(std::max(size, 0)));
        const int32_t read = file.Read(bytes.data(), size);
        uint32_t height = 0;
        if (read >= 4 && std::memcmp(bytes.data(), "INFO", 4) == 0 && !ReadFontInfo(bytes.data(), read, height))
        {
            refusedShort = true;
            return;
        }
        // Size 0 means "not given", so a size from the description wins over this one. The height
        // is capped at 4096 before it becomes a float.
        if (ReadFontInfo(bytes.data(), read, height) && description.Size == 0.0f)
            description.Size = float(std::min<uint32_t>(height, 4096));
    }
    catch (cFileException* error)
    {
        // The exception is thrown as a pointer, so the handler owns it and must delete it.
        delete error;
    }
}
} // namespace

cGlyphRasterizer* GetFontRasterizer()
{
    if (!g_Rasterizer)
        g_Rasterizer = CreateSystemGlyphRasterizer();
    // Checked apart from the creation above, because SetFontRasterizer may have stored a
    // rasteriser without registering its cleanup.
    if (!g_RasterizerAtExit)
    {
        g_RasterizerAtExit = true;
        RegisterAtExit(&DestroyRasterizer);
    }
    return g_Rasterizer.get();
}

// The previous rasteriser is destroyed here, but glyphs already drawn with it stay in their pages.
// The call to GetFontRasterizer registers the cleanup and, for a null argument, creates the system
// rasteriser at once.
void SetFontRasterizer(std::unique_ptr<cGlyphRasterizer> rasterizer)
{
    g_Rasterizer = std::move(rasterizer);
    GetFontRasterizer();
}

void GetFontScreenSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    // A forced size counts when both sides are positive; with 800 x 0 the renderer is still asked.
    if (g_ForcedWidth > 0 && g_ForcedHeight > 0)
    {
        width = g_ForcedWidth;
        height = g_ForcedHeight;
        return;
    }
    if (g_Render != nullptr)
        g_Render->GetScreenSize(width, height);
    // Guarantees a positive result, which UpdateRatios relies on: its ratios are later used as
    // divisors.
    if (width <= 0 || height <= 0)
    {
        width = int32_t(kVitrelInterfaceWidth);
        height = int32_t(kVitrelInterfaceHeight);
    }
}

void SetFontScreenSize(int32_t width, int32_t height)
{
    g_ForcedWidth = width;
    g_ForcedHeight = height;
}

// Asks the pointer directly instead of BaseFontCache(), so counting does not create the cache.
int32_t GetBaseFontCacheCount() { return g_BaseFontCache != nullptr ? g_BaseFontCache->GetCount() : 0; }

QV_DEFINE_DESCRIPTOR(cBaseFont, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cFont, cObject, Creatable)

cBaseFont::cBaseFont()
{
    m_Description.Size = 16.0f;
    m_CharacterSize = 16;
    m_LineHeight = 16;
}

// Settles the size in order of preference: the description, then the information file, then 16. A
// description that is missing or fails to read leaves the defaults in place, so the font is still
// usable. The reference count starts at 0; whoever creates the font must call AddReference.
cBaseFont::cBaseFont(const cString& descriptionFile) : m_DescriptionFile(descriptionFile)
{
    bool refusedShort = false;
    if (FileExists(descriptionFile))
    {
        try
        {
            cInfFile file(descriptionFile);
            ReadFontDescription(file.GetRoot(), m_Description);
        }
        catch (cFileException* error)
        {
            delete error;
        }
    }
    // Without a chosen resolution or a file name there is no information file to look for.
    if (m_Description.Xres != 0 && !m_Description.File.IsEmpty())
    {
        // A description without a folder names its file as it stands, not at the root of the disk.
        const cString path = m_Description.SourceDir.IsEmpty() ? m_Description.File
                                                               : m_Description.SourceDir + "\\" + m_Description.File;
        ReadInfoFile(path, m_Description, refusedShort);
    }
    if (refusedShort)
        Refuse(0, "its information file is cut short");
    if (m_Description.Size == 0.0f)
        m_Description.Size = 16.0f;
    m_FirstCharacter = kFirstCharacter;
    // The fraction is dropped and the result kept at 1 or more: 12.7 gives 12 and 0.5 gives 1.
    m_CharacterSize = std::max(int32_t(m_Description.Size), 1);
    m_LineHeight = m_CharacterSize;
    m_NextGlyph = 0;
}

cBaseFont::~cBaseFont() { ReleasePages(); }

void cBaseFont::Release()
{
    if (--m_ReferenceCount <= 0)
        delete this;
}

// Reports the first refusal of this font and stays quiet afterwards, even when a new screen size
// makes the same glyphs fail again, since ReleasePages does not reset the flag.
void cBaseFont::Refuse(char16_t character, const char* why)
{
    if (m_ReportedRefusal)
        return;
    m_ReportedRefusal = true;
    cString message;
    message.Format("cBaseFont: \"%s\": %s (character %d)\n", m_DescriptionFile.GetText(), why, int32_t(character));
    Platform::DebugOutput(message.GetText());
}

// Screen pixels per reference unit on both axes; at 2048 x 1536 against 1024 x 768 both ratios are
// 2.
void cBaseFont::UpdateRatios()
{
    int32_t width = 0;
    int32_t height = 0;
    GetFontScreenSize(width, height);
    m_HorizontalRatio = float(width) / kVitrelInterfaceWidth;
    m_VerticalRatio = float(height) / kVitrelInterfaceHeight;
}

// Returns at once for an unchanged size, so it is cheap to call before each mesh and after each
// glyph. For a new size the pages must go first, because ReleasePages resets the last size to -1
// and would undo the values set below.
void cBaseFont::SetScreenSize(int32_t width, int32_t height)
{
    if (width == m_LastScreenWidth && height == m_LastScreenHeight)
        return;
    if (!m_Pages.empty() || !m_Glyphs.empty())
        ReleasePages();
    UpdateRatios();
    m_LastScreenWidth = m_ScreenWidth = width;
    m_LastScreenHeight = m_ScreenHeight = height;
    m_CellWidth = float(m_CharacterSize);
    // The span of a whole page in reference units: with a ratio of 2, 512 texels cover 256 units.
    m_PageWidthRef = float(kPageSize) / m_HorizontalRatio;
    m_PageHeightRef = float(kPageSize) / m_VerticalRatio;
}

// Forgets refused glyphs along with the drawn ones, so they are tried again at the next size. The
// last size of -1 makes the next RenderFontBitmap set the screen size before drawing. Pointers
// from FindGlyph and GetPages' elements are invalid afterwards.
void cBaseFont::ReleasePages()
{
    m_Pages.clear();
    m_Glyphs.clear();
    m_GlyphIndex.clear();
    m_NextGlyph = 0;
    m_PagesChanged = false;
    m_LastScreenWidth = -1;
    m_LastScreenHeight = -1;
    m_LineHeight = m_CharacterSize;
}

void cBaseFont::FlushPages()
{
    if (!m_PagesChanged)
        return;
    // Stops at the first unchanged page from the end. That is enough because glyphs are added to
    // the last page alone, and FindRoom clears the flag of a page it leaves.
    for (size_t i = m_Pages.size(); i-- > 0 && m_Pages[i]->Changed;)
    {
        if (m_Pages[i]->Texture)
            m_Pages[i]->Texture->RequestLoad(kRequestLoad);
        m_Pages[i]->Changed = false;
    }
    m_PagesChanged = false;
}

// Appends an empty page and returns a pointer to it, which stays valid as m_Pages grows because
// the vector holds owning pointers, not the pages themselves.
tFontPage* cBaseFont::NewPage()
{
    auto page = std::make_unique<tFontPage>();
    page->Material = new cTMaterial();
    page->Material->Register();
    page->Material->SetName(kPageMaterialName);
    page->Texture = new cTTexture();
    page->Texture->Register();
    page->Texture->SetName(kPageTextureName);
    if (PowerOfTwo(m_PageWidth) && PowerOfTwo(m_PageHeight))
        page->Texture->AllocatePixels(m_PageWidth, m_PageHeight);
    page->Material->RequestLoad(kRequestLoad);
    // Set after the load request, so whatever that call leaves in the slot is replaced by the
    // page's own texture.
    page->Material->m_Textures[kPageTextureSlot] = page->Texture;
    page->Width = m_PageWidth;
    page->Height = m_PageHeight;
    m_Pages.push_back(std::move(page));
    return m_Pages.back().get();
}

// Finds a cell for a w x h glyph with one texel of margin on each side, hence the + 2. It tries
// the current row, then a new row, then a new page. A fresh page is not checked, as the caller has
// already refused sides above 510.
tFontPage* cBaseFont::FindRoom(int32_t w, int32_t h)
{
    if (m_Pages.empty())
        return NewPage();
    tFontPage* page = m_Pages.back().get();
    if (page->Width - page->X >= w + 2)
        return page;
    // For h = 30 the step is 32: from Y = 448 the next row at 480 still has 32 texels and is
    // taken; from Y = 480 nothing is left, so the page is full.
    if (page->Height - (page->Y + h + 2) >= h + 2)
    {
        page->Y += h + 2;
        page->X = 0;
        return page;
    }
    // Full: handed to the renderer for good. Its pixels go only once the renderer took them.
    const int32_t taken = page->Texture ? page->Texture->RequestLoad(kRequestLoad) : 0;
    if (page->Texture)
        page->Texture->RequestLoad(kPageFinal);
    page->Changed = false;
    if (taken != 0 && page->Texture)
        page->Texture->FreePixels();
    return NewPage();
}

// Makes sure the character is either in a page or marked as refused, and does nothing when it
// already is one of the two. The bitmap is rendered oversampled, averaged down and written as the
// alpha of the font colour.
void cBaseFont::RenderFontBitmap(char16_t character)
{
    if (character < m_GlyphIndex.size() && m_GlyphIndex[character] != kNoGlyph)
        return;
    // Before the first screen size the glyph would be thrown away by the size update below.
    if (m_LastScreenWidth < 0)
    {
        int32_t width = 0;
        int32_t height = 0;
        GetFontScreenSize(width, height);
        SetScreenSize(width, height);
    }
    if (character >= m_GlyphIndex.size())
        m_GlyphIndex.resize(size_t(character) + 1, kNoGlyph);
    UpdateRatios();
    const int32_t oversampling = std::max(m_Description.Oversampling, 1);
    // The oversampling factor is applied after rounding, so the bitmap divides back to whole
    // pixels: size 16 at ratio 2 gives 32, and with oversampling 2 a font of height 64 is
    // selected.
    const int32_t height = std::max(int32_t(float(m_CharacterSize) * m_VerticalRatio), 1) * oversampling;
    cGlyphRasterizer* rasterizer = GetFontRasterizer();
    rasterizer->SelectFont(m_Description.Face.GetText(), height, m_Description.Italic, m_Description.Bold,
                           m_Description.CharSet);
    tGlyphBitmap size;
    int32_t bytes = rasterizer->RenderGlyph(character, m_GlyphBuffer.data(), int32_t(m_GlyphBuffer.size()), &size);
    const int32_t w = size.Width / oversampling;
    const int32_t h = size.Height / oversampling;
    // An empty bitmap is refused without a report; one larger than a page is reported. Both are
    // marked so that the rasteriser is not asked again at this screen size.
    if (size.Width <= 0 || size.Height <= 0 || w > kMaxGlyphSide || h > kMaxGlyphSide)
    {
        m_GlyphIndex[character] = kRefusedGlyph;
        if (size.Width > 0 && size.Height > 0)
            Refuse(character, "a glyph is larger than a page");
        return;
    }
    // A result of 0 with a real size is treated as a buffer too small, as on the first glyph when
    // it is empty. It is resized to four bytes per pixel and the glyph rendered again; later
    // glyphs reuse it.
    if (bytes == 0)
    {
        m_GlyphBuffer.resize(size_t(size.Width) * size_t(size.Height) * 4);
        bytes = rasterizer->RenderGlyph(character, m_GlyphBuffer.data(), int32_t(m_GlyphBuffer.size()), &size);
    }
    if (bytes <= 0)
    {
        m_GlyphIndex[character] = kRefusedGlyph;
        return;
    }
    // The number handed out is the position the glyph takes in m_Glyphs, so no path from here to
    // the push_back below may return early.
    m_GlyphIndex[character] = uint16_t(m_NextGlyph++);

    tFontPage* page = FindRoom(w, h);
    page->Changed = true;
    m_PagesChanged = true;
    uint32_t* pixels = page->Texture ? page->Texture->GetPixels() : nullptr;
    // Derived from the byte count, so any padding at the end of the rows is included.
    const int32_t rowBytes = bytes / size.Height;
    const int32_t pixelBytes = (size.BitsPerPixel + 7) / 8;
    const uint32_t colour = m_Description.Color & 0x00FFFFFFu;
    const int32_t pixelsWidth = page->Texture ? page->Texture->GetPixelsWidth() : 0;
    const int32_t pixelsHeight = page->Texture ? page->Texture->GetPixelsHeight() : 0;
    for (int32_t j = 0; pixels != nullptr && j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
        {
            uint32_t sum = 0;
            for (int32_t sy = 0; sy < oversampling; ++sy)
                for (int32_t sx = 0; sx < oversampling; ++sx)
                {
                    // Takes the first byte of each source pixel as its coverage; positions past
                    // the end of the data count as 0.
                    const int64_t at = int64_t(j * oversampling + sy) * rowBytes + int64_t(i * oversampling + sx) * pixelBytes;
                    sum += at < bytes ? m_GlyphBuffer[size_t(at)] : 0u;
                }
            // Averages the block of samples: with oversampling 2, the values 255, 255, 0 and 0
            // give 510 / 4 = 127.
            const uint32_t alpha = sum / uint32_t(oversampling * oversampling);
            const int32_t px = page->X + 1 + i;
            const int32_t py = page->Y + 1 + j;
            if (px < pixelsWidth && py < pixelsHeight)
                pixels[int64_t(py) * pixelsWidth + px] = alpha << 24 | colour;
        }
    tFontGlyph glyph;
    glyph.Page = uint32_t(m_Pages.size() - 1);
    // The extra 0.001 keeps later truncation from losing a pixel: a 20-wide glyph spans 20.001
    // texels, which still becomes 20 if the float result falls slightly short.
    glyph.Left = (float(page->X) + 1.001f) / float(page->Width);
    glyph.Top = (float(page->Y) + 1.001f) / float(page->Height);
    glyph.Right = glyph.Left + (float(w) + 0.001f) / float(page->Width);
    glyph.Bottom = glyph.Top + (float(h) + 0.001f) / float(page->Height);
    m_Glyphs.push_back(glyph);
    page->X += w + 2;
    int32_t width = 0;
    int32_t screenHeight = 0;
    GetFontScreenSize(width, screenHeight);
    // If the screen changed since the pages were set up, this discards them together with the
    // glyph just drawn, and FindGlyph then returns null for it.
    SetScreenSize(width, screenHeight);
}

const tFontGlyph* cBaseFont::FindGlyph(char16_t character) const
{
    if (character >= m_GlyphIndex.size())
        return nullptr;
    const uint16_t index = m_GlyphIndex[character];
    // One comparison covers drawn, refused and unknown characters, since both marker values lie
    // far above a normal glyph count. The pointer lasts until another glyph is rendered or the
    // pages are released.
    return index < m_Glyphs.size() ? &m_Glyphs[index] : nullptr;
}

// A 20-pixel glyph at ratio 2 gives 20.001 unscaled and about 10 scaled. A character without a
// glyph has advance 0.
float cBaseFont::GetAdvance(char16_t character, bool scaled)
{
    RenderFontBitmap(character);
    const tFontGlyph* glyph = FindGlyph(character);
    if (glyph == nullptr)
        return 0.0f;
    const float pixels = (glyph->Right - glyph->Left) * float(m_PageWidth);
    return scaled ? pixels / m_HorizontalRatio : pixels;
}

// In screen pixels, unlike the scaled advance; divide by the vertical ratio for reference units.
float cBaseFont::GetGlyphHeight(char16_t character)
{
    RenderFontBitmap(character);
    const tFontGlyph* glyph = FindGlyph(character);
    return glyph != nullptr ? (glyph->Bottom - glyph->Top) * float(m_PageHeight) : 0.0f;
}

// This base font stays out of the cache, so it is not shared and goes with its last reference.
cFont::cFont() : m_Base(new cBaseFont())
{
    m_Base->AddReference();
}

cFont::cFont(const cString& descriptionFile)
{
    tStringHashMap<cBaseFont*>& cache = BaseFontCache();
    m_Base = cache.Find(descriptionFile);
    if (m_Base == nullptr)
    {
        m_Base = new cBaseFont(descriptionFile);
        // The reference held by the cache; the one below belongs to this handle. After the first
        // handle the count is 2, after a second 3, and it falls back to 1 when both are gone, so
        // the glyphs survive until the cache is destroyed.
        m_Base->AddReference();
        cache.Insert(descriptionFile, m_Base);
    }
    m_Base->AddReference();
    // Integer division: a line height of 17 gives a spacing of 8.
    m_Spacing = float(m_Base->GetLineHeight() / 2);
    m_Scaled = true;
}

cFont::~cFont()
{
    if (m_Base != nullptr)
        m_Base->Release();
}

namespace
{
// One page's model and locked buffers while a mesh is built.
struct tPageDraw
{
    cTModel* Model = nullptr;
    tVec3* Positions = nullptr;
    tColor* Colours = nullptr;
    tVec2* TexCoords = nullptr;
};

// Kept between meshes (main thread only), so a steady frame allocates nothing for them.
std::vector<tPageDraw>& PageDraws()
{
    static std::vector<tPageDraw> draws;
    return draws;
}
} // namespace

void cFont::BuildTextMesh(const tLaidOutChar* characters, int32_t count, int32_t fontNumber,
                          const tRefPtr<cTNode>& textNode)
{
    if (count <= 0 || characters == nullptr || !textNode)
        return;
    GetFontScreenSize(m_ScreenWidth, m_ScreenHeight);
    cBaseFont& base = *m_Base;
    base.SetScreenSize(m_ScreenWidth, m_ScreenHeight);
    // All glyphs are rendered before any page is counted or locked, because rendering can add
    // pages. Afterwards a single flush uploads the result.
    for (int32_t i = 0; i < count; ++i)
        if (characters[i].Font == fontNumber)
            base.RenderFontBitmap(characters[i].Character);
    base.FlushPages();

    const auto& pages = base.GetPages();
    std::vector<tPageDraw>& pageDraws = PageDraws();
    // Resets each entry, so no buffer pointer of an earlier mesh survives in the reused vector.
    pageDraws.assign(pages.size(), tPageDraw{});
    for (size_t p = 0; p < pages.size(); ++p)
    {
        cTModel* model = nullptr;
        if (p < size_t(textNode->GetChildren().GetCount()))
            model = dynamic_cast<cTModel*>(textNode->GetChildren()[int32_t(p)]);
        if (model == nullptr)
        {
            tRefPtr<cTModel> made = new cTModel();
            made->Register();
            // Screen-space quads: no box of the world's to test them against.
            made->SetRenderFlags(kModelAlwaysVisible);
            textNode->AddChild(made);
            model = made.Get();
        }
        cTPositionBuffer* positions = model->m_Streams.GetPositions(0);
        // Sized for all characters, as any one page might hold them all. Buffers that are large
        // enough are kept, and with them their triangles, which follow a fixed pattern and are
        // written just once.
        if (positions == nullptr || positions->GetCount() < 4 * count || !model->m_Triangles ||
            model->m_Triangles->GetCount() < 2 * count)
        {
            model->CreateBuffers(4 * count, 0, 2 * count, 1, kTextBuffers);
            if (tTriangleIndices* triangles = model->m_Triangles->Lock())
            {
                for (int32_t q = 0; q < count; ++q)
                {
                    const uint16_t k = uint16_t(4 * q);
                    // Two triangles share the diagonal from corner 0 to corner 2: quad 1 uses
                    // vertices 4 to 7 and gets (6, 5, 4) and (4, 7, 6).
                    triangles[2 * q] = {{uint16_t(k + 2), uint16_t(k + 1), k}};
                    triangles[2 * q + 1] = {{k, uint16_t(k + 3), uint16_t(k + 2)}};
                }
                model->m_Triangles->Unlock();
            }
        }
        model->m_Materials.SetAt(0, pages[p]->Material.Get());
        model->RequestLoad(kRequestModelMaterials);
        // Pages are shared between meshes, so the count holds for the current build alone.
        pages[p]->QuadCount = 0;
        pageDraws[p].Model = model;
    }
    // After a change of screen size there may be fewer pages than child models; the surplus is
    // hidden, not removed, and shown again when needed.
    for (int32_t c = 0; c < textNode->GetChildren().GetCount(); ++c)
        textNode->GetChildren()[c]->SetHidden(size_t(c) >= pages.size());

    // All pages are locked together because consecutive characters may lie on different pages.
    for (tPageDraw& page : pageDraws)
    {
        page.Positions = page.Model->m_Streams.GetPositions(0)->Lock();
        page.Colours = page.Model->m_Streams.GetColors(0)->Lock();
        page.TexCoords = page.Model->m_Streams.GetTexCoords(0)->Lock();
    }
    const float pageWidthRef = base.GetPageWidthInReference();
    const float pageHeightRef = base.GetPageHeightInReference();
    for (int32_t i = 0; i < count; ++i)
    {
        const tLaidOutChar& ch = characters[i];
        // Spaces and control characters move the layout but draw nothing.
        if (ch.Font != fontNumber || ch.Character <= 32)
            continue;
        const tFontGlyph* glyph = base.FindGlyph(ch.Character);
        if (glyph == nullptr || glyph->Page >= pages.size())
            continue;
        const size_t p = glyph->Page;
        tPageDraw& draw = pageDraws[p];
        if (draw.Positions == nullptr || draw.Colours == nullptr || draw.TexCoords == nullptr)
            continue;
        // Adding 0.5 before truncation rounds a non-negative position to the nearest reference
        // unit.
        const int32_t x = int32_t(ch.X + 0.5f);
        const int32_t y = int32_t(ch.Y + 0.5f);
        const int32_t width = int32_t((glyph->Right - glyph->Left) * pageWidthRef);
        const int32_t height = int32_t((glyph->Bottom - glyph->Top) * pageHeightRef);
        const int32_t k = 4 * pages[p]->QuadCount++;
        // Maps the 1024 x 768 reference area to -1 to 1 with y pointing up: (0, 0) becomes (-1, 1)
        // and (1024, 768) becomes (1, -1).
        const auto place = [](float px, float py) { return tVec3(px / 512.0f - 1.0f, -(py / 384.0f - 1.0f), 0.0f); };
        draw.Positions[k] = place(float(x), float(y));
        draw.Positions[k + 1] = place(float(x + width), float(y));
        draw.Positions[k + 2] = place(float(x + width), float(y + height));
        draw.Positions[k + 3] = place(float(x), float(y + height));
        draw.TexCoords[k] = tVec2(glyph->Left, glyph->Top);
        draw.TexCoords[k + 1] = tVec2(glyph->Right, glyph->Top);
        draw.TexCoords[k + 2] = tVec2(glyph->Right, glyph->Bottom);
        draw.TexCoords[k + 3] = tVec2(glyph->Left, glyph->Bottom);
        for (int32_t v = 0; v < 4; ++v)
            draw.Colours[k + v] = ch.Color;
    }
    for (size_t p = 0; p < pages.size(); ++p)
    {
        const tPageDraw& draw = pageDraws[p];
        cTModel& model = *draw.Model;
        // Unlocks just the streams whose lock succeeded.
        if (draw.Positions != nullptr)
            model.m_Streams.GetPositions(0)->Unlock();
        if (draw.Colours != nullptr)
            model.m_Streams.GetColors(0)->Unlock();
        if (draw.TexCoords != nullptr)
            model.m_Streams.GetTexCoords(0)->Unlock();
        const int32_t vertices = 4 * pages[p]->QuadCount;
        // Limits drawing to the quads filled this time, as the buffers may be larger: 3 quads make
        // 12 vertices and 6 triangles. A page without quads gets 0.
        model.m_Triangles->m_ActiveCount = vertices / 2;
        if (tTriangleSet* set = model.m_TriangleSets->Lock())
        {
            *set = {0, uint32_t(vertices), 0, uint32_t(vertices / 2), 0};
            model.m_TriangleSets->Unlock();
        }
        model.RequestLoad(kRequestLoad);
    }
}
