/*
 * Draws screen text as textured quads from a glyph atlas. cEditorFont renders a face and size once
 * into a texture and keeps it in a shared cache; EditorPrimText holds a material on that texture
 * and a model for the quads. AddText appends quads to plain arrays, Commit copies them into the
 * model's buffers, Render draws what the last Commit copied, and Clear empties only the arrays.
 * Replacing the text therefore takes Clear, AddText, Commit and Render in that order.
 */
#include "Libs/Editor/Viewport/EditorPrimText.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr uint32_t kTextModelMask =
    kBufferPositions | kBufferColors | kBufferTexCoords0 | kBufferTriangles | kBufferTriangleSets | kBufferMaterials;
constexpr uint32_t kTextRequestUpload = 1;
constexpr uint32_t kTextRequestMaterials = 0x1000;
// FONT.MAT's stage reads the engine material's slot 1.
constexpr int32_t kTextTextureSlot = 1;
// The atlas record's own reference and the dying primitive's material.
constexpr int32_t kTextLastReferences = 3;
constexpr int32_t kTextWeightBold = 1;
constexpr int32_t kTextDefaultCharSet = 1;
constexpr const char* kTextFallbackFace = "Arial";

tStringHashMap<cEditorFont*>* g_TextFontCache = nullptr;
cGlyphRasterizer* g_TextRasterizer = nullptr;

cGlyphRasterizer& TextRasterizer()
{
    if (g_TextRasterizer != nullptr)
        return *g_TextRasterizer;
    // The system rasterizer is made at the first need, and not at all while a replacement is in
    // use.
    static const std::unique_ptr<cGlyphRasterizer> system = CreateSystemGlyphRasterizer();
    return *system;
}
} // namespace

void cEditorFont::UseRasterizer(cGlyphRasterizer* rasterizer)
{
    // The pointer is kept but not owned, so the rasterizer must outlive its use here. Fonts
    // already cached keep the atlas they were drawn with.
    g_TextRasterizer = rasterizer;
}

int32_t cEditorFont::GetCachedCount()
{
    return g_TextFontCache != nullptr ? g_TextFontCache->GetCount() : 0;
}

cEditorFont* cEditorFont::Acquire(const cString& face, int32_t size)
{
    // Face and size make the key, as in Arial12. An empty face is cached under the size alone,
    // though it is drawn with the fallback face.
    cString key;
    key.Format("%s%d", face.GetText(), size);
    if (g_TextFontCache != nullptr)
        if (cEditorFont* cached = g_TextFontCache->Find(key))
            return cached;
    auto* font = new cEditorFont();
    font->m_Key = key;
    font->Draw(TextRasterizer(), face.IsEmpty() ? cString(kTextFallbackFace) : face, size);
    if (g_TextFontCache == nullptr)
        g_TextFontCache = new tStringHashMap<cEditorFont*>(kCacheBuckets);
    g_TextFontCache->Insert(key, font);
    return font;
}

// Acquire counts no users; the texture's reference count stands in for that. With two primitives
// the atlas has 1 + 2 = 3 references and stays; with one it has 1 + 1 = 2 and the font is deleted.
// The caller's material must therefore still hold the texture during the call.
void cEditorFont::Release(cEditorFont* font)
{
    if (font == nullptr || g_TextFontCache == nullptr || g_TextFontCache->Find(font->m_Key) != font)
        return;
    if (font->m_Texture && font->m_Texture->GetReferenceCount() >= kTextLastReferences)
        return;
    g_TextFontCache->Remove(font->m_Key, font);
    delete font;
    if (g_TextFontCache->IsEmpty())
    {
        delete g_TextFontCache;
        g_TextFontCache = nullptr;
    }
}

const cEditorFont::tGlyphRect* cEditorFont::FindGlyph(int32_t code) const
{
    const int32_t index = code - kFirstCode;
    return code >= kFirstCode && code <= kLastCode && m_Rects.IsValidIndex(index) ? &m_Rects[index] : nullptr;
}

void cEditorFont::Draw(cGlyphRasterizer& rasterizer, const cString& face, int32_t size)
{
    m_GlyphSize = float(size) * (1.0f / float(kAtlasSize));
    m_Texture = new cTTexture();
    m_Texture->Register();
    uint32_t* pixels = m_Texture->AllocatePixels(kAtlasSize, kAtlasSize);
    // A negative height asks for the character height, as the font's pixel size means.
    rasterizer.SelectFont(face.GetText(), -size, false, kTextWeightBold != 0, kTextDefaultCharSet);
    std::vector<uint8_t> glyph;
    int32_t x = 1;
    int32_t y = 0;
    const float unit = 1.0f / float(kAtlasSize);
    for (int32_t code = kFirstCode; code <= kLastCode; ++code)
    {
        tGlyphBitmap bitmap;
        int32_t bytes = rasterizer.RenderGlyph(char16_t(code), glyph.data(), int32_t(glyph.size()), &bitmap);
        // No bytes but a real size means the buffer was too small: it grows to four bytes a pixel
        // and the glyph is rendered again.
        if (bytes == 0 && bitmap.Width > 0 && bitmap.Height > 0)
        {
            glyph.resize(size_t(bitmap.Width) * size_t(bitmap.Height) * 4);
            bytes = rasterizer.RenderGlyph(char16_t(code), glyph.data(), int32_t(glyph.size()), &bitmap);
        }
        const int32_t w = std::max(bitmap.Width, 0);
        const int32_t h = std::max(bitmap.Height, 0);
        if (x + w + 1 > kAtlasSize)
        {
            x = 1;
            y += h + 2;
        }
        // What runs past the atlas (a face too large for 95 glyphs) is cut off, never written outside.
        if (bytes > 0 && pixels != nullptr)
        {
            const int32_t rows = std::clamp(kAtlasSize - y, 0, h);
            const int32_t columns = std::clamp(kAtlasSize - x, 0, w);
            for (int32_t row = 0; row < rows; ++row)
                for (int32_t column = 0; column < columns; ++column)
                {
                    const uint8_t* p = &glyph[(size_t(row) * size_t(w) + size_t(column)) * 4];
                    // White glyphs whose opacity is their coverage: alpha takes the red byte.
                    pixels[(y + row) * kAtlasSize + x + column] =
                        (uint32_t(p[2]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                }
        }
        const auto inside = [unit](int32_t v) { return float(std::clamp(v, 0, kAtlasSize)) * unit; };
        // Added even when nothing was drawn, or FindGlyph's index would give later codes the wrong
        // rectangle. Clamping ends a cut-off glyph at the atlas edge.
        m_Rects.Add(tGlyphRect{inside(x), inside(y), inside(x + w), inside(y + h)});
        x += w + 1;
    }
    m_Texture->RequestLoad(kTextRequestUpload);
}

EditorPrimText::EditorPrimText(const cString& face, int32_t size)
{
    MakeModel(0, 0);
    m_Font = cEditorFont::Acquire(face, size);
    m_Material = new cTMaterial();
    m_Material->Register();
    m_Material->SetName("FONT.MAT");
    m_Material->m_Textures[kTextTextureSlot] = m_Font->GetTexture();
    m_Material->RequestLoad(kTextRequestUpload);
    if (m_Model->m_Materials.IsValidIndex(0))
        m_Model->m_Materials.SetAt(0, m_Material.Get());
    m_Model->RequestLoad(kTextRequestMaterials);
}

EditorPrimText::~EditorPrimText()
{
    // Release comes before m_Material is dropped, since it counts this primitive's material. The
    // other way round, a font still used by one other primitive would show 2 references and be
    // deleted under it.
    cEditorFont::Release(m_Font);
    m_Font = nullptr;
    if (m_Model)
        m_Root->RemoveChild(tRefPtr<cTNode>(m_Model.Get()));
    m_Model = nullptr;
    m_Material = nullptr;
}

// Replaces the model with one that has room for the given counts. The material is not set here, so
// each caller attaches it afterwards.
void EditorPrimText::MakeModel(int32_t vertices, int32_t triangles)
{
    if (m_Model)
        m_Root->RemoveChild(tRefPtr<cTNode>(m_Model.Get()));
    m_Model = new cTModel();
    m_Model->Register();
    m_Model->SetName("EditorPrimText");
    m_Model->m_PrimitiveKind = 0;
    m_Model->CreateBuffers(vertices, 0, triangles, 1, kTextModelMask);
    if (tTriangleSet* range = m_Model->m_TriangleSets->Lock())
    {
        *range = tTriangleSet{0, 0, 0, 0, 0};
        m_Model->m_TriangleSets->Unlock();
    }
    m_Root->AddChild(tRefPtr<cTNode>(m_Model.Get()));
}

void EditorPrimText::AddText(const tVec2& position, const cString& text, uint32_t colour)
{
    // Turns 0 to 1 with y downward into -1 to 1 with y upward: (0.25, 0.25) becomes (-0.5, 0.5).
    float x = 2.0f * position.x - 1.0f;
    const float y = 1.0f - 2.0f * position.y;
    const float glyphSize = m_Font->GetGlyphSize();
    // Dividing by glyphSize turns atlas widths into multiples of the font size, so m_ScaleX is a
    // share of the screen's width. A glyph half the font size wide with m_ScaleX at 0.02 gets 0.5
    // * 2 * 0.02 = 0.02, which is one hundredth of the range from -1 to 1.
    const float sx = glyphSize > 0.0f ? 2.0f * m_ScaleX / glyphSize : 0.0f;
    const float sy = glyphSize > 0.0f ? 2.0f * m_ScaleY / glyphSize : 0.0f;
    const char* characters = text.GetText();
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        // The cast keeps bytes above 127 from turning negative where char is signed. A character
        // without a rectangle is skipped and takes no room.
        const cEditorFont::tGlyphRect* g = m_Font->FindGlyph(int32_t(uint8_t(characters[i])));
        if (g == nullptr)
            continue;
        const int32_t n = m_Positions.GetCount();
        // Four vertices for each of 16384 characters make 65536, just what 16-bit indices can
        // reach. The message goes out once per primitive, as Clear leaves the flag set.
        if (n + 4 > kMaxVertices)
        {
            if (!m_ReportedFull)
                Platform::DebugOutput("EditorPrimText: a frame's texts past 16384 characters are left out\n");
            m_ReportedFull = true;
            return;
        }
        const uint16_t v = uint16_t(n);
        // The four vertices are top left, top right, bottom left and bottom right, and both
        // triangles wind the same way.
        m_Triangles.Add(tTriangleIndices{{uint16_t(v + 2), uint16_t(v + 1), v}});
        m_Triangles.Add(tTriangleIndices{{uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 3)}});
        const float w = (g->Right - g->Left) * sx;
        const float h = (g->Bottom - g->Top) * sy;
        m_Positions.Add(tVec3(x, y, 1.0f));
        m_Positions.Add(tVec3(x + w, y, 1.0f));
        m_Positions.Add(tVec3(x, y - h, 1.0f));
        m_Positions.Add(tVec3(x + w, y - h, 1.0f));
        m_TexCoords.Add(tVec2(g->Left, g->Top));
        m_TexCoords.Add(tVec2(g->Right, g->Top));
        m_TexCoords.Add(tVec2(g->Left, g->Bottom));
        m_TexCoords.Add(tVec2(g->Right, g->Bottom));
        for (int32_t k = 0; k < 4; ++k)
            m_Colours.Add(colour);
        x += w;
    }
}

void EditorPrimText::Commit()
{
    const int32_t vertices = m_Positions.GetCount();
    const int32_t triangles = m_Triangles.GetCount();
    cTPositionBuffer* positions = m_Model->m_Streams.GetPositions(0);
    // Buffers are replaced only when too small: 10 characters need 40 vertices and 20 triangles,
    // and a later text of 6 uses the first 24 and 12 of them. A missing buffer counts as size 0.
    if ((positions != nullptr ? positions->GetCount() : 0) < vertices ||
        (m_Model->m_Triangles ? m_Model->m_Triangles->GetCount() : 0) < triangles)
    {
        MakeModel(vertices, triangles);
        if (m_Model->m_Materials.IsValidIndex(0))
            m_Model->m_Materials.SetAt(0, m_Material.Get());
        m_Model->RequestLoad(kTextRequestMaterials);
        // The earlier pointer belonged to the model that was replaced.
        positions = m_Model->m_Streams.GetPositions(0);
    }
    if (vertices > 0)
    {
        if (tVec3* out = positions->Lock())
        {
            std::copy(m_Positions.begin(), m_Positions.end(), out);
            positions->Unlock();
        }
        if (cTVector2Buffer* uvs = m_Model->m_Streams.GetTexCoords(0))
            if (tVec2* out = uvs->Lock())
            {
                std::copy(m_TexCoords.begin(), m_TexCoords.end(), out);
                uvs->Unlock();
            }
        if (cTColorBuffer* colours = m_Model->m_Streams.GetColors(0))
            if (tColor* out = colours->Lock())
            {
                std::copy(m_Colours.begin(), m_Colours.end(), out);
                colours->Unlock();
            }
    }
    if (triangles > 0)
        if (tTriangleIndices* out = m_Model->m_Triangles->Lock())
        {
            std::copy(m_Triangles.begin(), m_Triangles.end(), out);
            m_Model->m_Triangles->Unlock();
        }
    // This range, not the buffers' size, sets how much is drawn; with no text it is empty.
    if (tTriangleSet* range = m_Model->m_TriangleSets->Lock())
    {
        *range = tTriangleSet{0, uint32_t(vertices), 0, uint32_t(triangles), 0};
        m_Model->m_TriangleSets->Unlock();
    }
    m_Model->SetColor(0xFFFFFFFFu);
}

void EditorPrimText::Render()
{
    m_Model->Render(0);
}

void EditorPrimText::Clear()
{
    m_Positions.SetCount(0);
    m_TexCoords.SetCount(0);
    m_Colours.SetCount(0);
    m_Triangles.SetCount(0);
}
