#include "Libs/Editor/Viewport/EditorPrimText.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Scene/TModel.h"
#include "Platform/Font/GlyphRasterizer.h"

namespace EditorTest
{
namespace
{
// Glyphs of the fixed rasteriser: every character a cell of one size whose pixels are known.
class EditorPrimTextTest : public EngineFixture
{
protected:
    void TearDown() override
    {
        cEditorFont::UseRasterizer(nullptr);
        EngineFixture::TearDown();
    }
    void Use(int32_t width, int32_t height)
    {
        m_Fixed = std::make_unique<cFixedGlyphRasterizer>(width, height);
        cEditorFont::UseRasterizer(m_Fixed.get());
    }
    static uint32_t Grey(uint8_t v) { return uint32_t(v) << 24 | uint32_t(v) << 16 | uint32_t(v) << 8 | v; }

    std::unique_ptr<cFixedGlyphRasterizer> m_Fixed;
};

TEST_F(EditorPrimTextTest, TextsOfOneFaceAndSizeShareOneAtlasUntilTheLastGoes)
{
    Use(20, 24);
    auto first = std::make_unique<EditorPrimText>(cString("Arial"), 24);
    auto second = std::make_unique<EditorPrimText>(cString("Arial"), 24);
    EXPECT_EQ(first->GetFont(), second->GetFont());
    EXPECT_STREQ(first->GetFont()->GetKey().GetText(), "Arial24");
    EXPECT_EQ(first->GetMaterial()->m_Textures[1].Get(), second->GetMaterial()->m_Textures[1].Get());
    EXPECT_EQ(m_Fixed->GetGlyphCount(), 95) << "drawn once";
    EXPECT_EQ(m_Fixed->GetLastHeight(), -24) << "the character height, as the pixel size means";
    {
        EditorPrimText other(cString("Arial"), 16);
        EXPECT_NE(other.GetFont(), first->GetFont());
        EXPECT_EQ(cEditorFont::GetCachedCount(), 2);
    }
    EXPECT_EQ(cEditorFont::GetCachedCount(), 1);
    first.reset();
    EXPECT_EQ(cEditorFont::GetCachedCount(), 1) << "the second text still uses it";
    EXPECT_STREQ(second->GetMaterial()->GetName().GetText(), "FONT.MAT");
    EXPECT_STREQ(second->GetModel()->GetName().GetText(), "EditorPrimText");
    second.reset();
    EXPECT_EQ(cEditorFont::GetCachedCount(), 0);
}

// Rows from x = 1, a glyph a pixel apart, the next row two pixels below the last when the glyph and its
// gap would pass 256; each pixel white with the coverage (red) as its opacity.
TEST_F(EditorPrimTextTest, GlyphsArePackedInRowsAndTheirOpacityIsTheirRedCoverage)
{
    Use(20, 24);
    EditorPrimText text(cString("Arial"), 24);
    const cEditorFont& font = *text.GetFont();
    EXPECT_EQ(font.GetGlyphSize(), 24.0f / 256.0f);
    const struct
    {
        int32_t code;
        int32_t x, y;
    } cases[] = {{' ', 1, 0}, {'!', 22, 0}, {32 + 11, 232, 0}, {32 + 12, 1, 26}, {'~', 1 + 21 * (94 % 12), 26 * 7}};
    const uint32_t* pixels = font.GetTexture()->GetPixels();
    ASSERT_NE(pixels, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const cEditorFont::tGlyphRect* g = font.FindGlyph(c.code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Left, float(c.x) / 256.0f);
        EXPECT_EQ(g->Top, float(c.y) / 256.0f);
        EXPECT_EQ(g->Right, float(c.x + 20) / 256.0f);
        EXPECT_EQ(g->Bottom, float(c.y + 24) / 256.0f);
        for (const auto& [px, py] : {std::pair{0, 0}, std::pair{19, 23}, std::pair{7, 11}})
            EXPECT_EQ(pixels[(c.y + py) * 256 + c.x + px],
                      Grey(cFixedGlyphRasterizer::PixelValue(px, py, char16_t(c.code))));
    }
    EXPECT_EQ(font.GetTexture()->GetWidth(), 256);
    EXPECT_EQ(font.FindGlyph(31), nullptr);
    EXPECT_EQ(font.FindGlyph(127), nullptr);
}

// A face too large for the 95 glyphs: the rows run past the bottom, where the glyphs are cut off and their
// rectangles end at the atlas's edge; nothing is written outside it.
TEST_F(EditorPrimTextTest, GlyphsThatDoNotFitAreCutOffAtTheAtlasEdge)
{
    Use(40, 60);
    EditorPrimText text(cString("Big"), 60);
    const cEditorFont& font = *text.GetFont();
    // Six a row: the fifth row starts at 4 x 62 = 248 and keeps 8 of its 60 pixel rows.
    const cEditorFont::tGlyphRect* cut = font.FindGlyph(32 + 24);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Top, 248.0f / 256.0f);
    EXPECT_EQ(cut->Bottom, 1.0f);
    EXPECT_EQ(font.GetTexture()->GetPixels()[255 * 256 + 1 + 3],
              Grey(cFixedGlyphRasterizer::PixelValue(3, 7, char16_t(32 + 24))));
    const cEditorFont::tGlyphRect* outside = font.FindGlyph('~');
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->Top, 1.0f);
    EXPECT_EQ(outside->Bottom, 1.0f);
}

// At (0, 0) the first quad starts at the view's top left corner; a glyph as high as the pixel size covers a
// tenth of the view's height at the scale 0.1; characters without a glyph add nothing.
TEST_F(EditorPrimTextTest, EachCharacterIsOneQuadFromTheTopLeftAndOthersDrawNothing)
{
    Use(12, 24);
    EditorPrimText text(cString("Arial"), 24);
    text.AddText(tVec2(0, 0), cString(""), 0xFF00FF00u);
    EXPECT_EQ(text.GetPositions().GetCount(), 0);
    text.AddText(tVec2(0, 0),
                 cString("A\x01\xC3"
                         "B\x7F"),
                 0xFF00FF00u);
    ASSERT_EQ(text.GetPositions().GetCount(), 8) << "A and B only";
    const cEditorFont::tGlyphRect& a = *text.GetFont()->FindGlyph('A');
    const float w = 0.1f * 12.0f / 24.0f * 2.0f;
    const tVec3 corners[4] = {tVec3(-1, 1, 1), tVec3(-1 + w, 1, 1), tVec3(-1, 0.8f, 1), tVec3(-1 + w, 0.8f, 1)};
    const tVec2 uvs[4] = {tVec2(a.Left, a.Top), tVec2(a.Right, a.Top), tVec2(a.Left, a.Bottom),
                          tVec2(a.Right, a.Bottom)};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(text.GetPositions()[i].x, corners[i].x, 1e-6f) << i;
        EXPECT_NEAR(text.GetPositions()[i].y, corners[i].y, 1e-6f) << i;
        EXPECT_EQ(text.GetPositions()[i].z, 1.0f);
        EXPECT_EQ(text.GetTexCoords()[i], uvs[i]) << i;
        EXPECT_EQ(text.GetColours()[i], 0xFF00FF00u);
    }
    EXPECT_NEAR(text.GetPositions()[4].x, -1 + w, 1e-6f) << "B follows A";
    ASSERT_EQ(text.GetTriangles().GetCount(), 4);
    const uint16_t expected[4][3] = {{2, 1, 0}, {1, 2, 3}, {6, 5, 4}, {5, 6, 7}};
    for (int32_t t = 0; t < 4; ++t)
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(text.GetTriangles()[t].vertex[k], expected[t][k]) << t;
}

// The model grows to the largest batch and keeps it: ten characters after twenty draw 40 vertices and 20
// triangles from the same buffers, and clearing keeps the lists' storage.
TEST_F(EditorPrimTextTest, ASmallerBatchReusesTheLargerModel)
{
    Use(12, 24);
    EditorPrimText text(cString("Arial"), 24);
    const auto frame = [&](const char* characters) {
        text.AddText(tVec2(0.1f, 0.5f), cString(characters), 0xFFFFFFFFu);
        text.Commit();
        m_Render.ClearCalls();
        text.Render();
        EXPECT_EQ(CountSubmitted(text.GetModel().Get()), 1);
        text.Clear();
    };
    frame("twenty characters!!!");
    // Held: a model replaced by mistake must still be readable here.
    const tRefPtr<cTModel> grown = text.GetModel();
    EXPECT_EQ(grown->m_Streams.GetPositions(0)->GetCount(), 80);
    const int32_t capacity = text.GetPositions().GetCapacity();
    frame("ten chars!");
    EXPECT_EQ(text.GetModel().Get(), grown.Get());
    EXPECT_EQ(grown->GetParent(), text.GetRoot().Get());
    const tTriangleSet& range = grown->m_TriangleSets->GetElements()[0];
    EXPECT_EQ(range.vertexCount, 40u);
    EXPECT_EQ(range.triangleCount, 20u);
    EXPECT_EQ(grown->m_Materials[0], text.GetMaterial().Get());
    EXPECT_EQ(text.GetPositions().GetCount(), 0);
    EXPECT_EQ(text.GetPositions().GetCapacity(), capacity);
}

// 16-bit indices reach 65536 vertices, 16384 characters: the rest of a frame's texts is left out,
// reported once, and what was added stays whole.
TEST_F(EditorPrimTextTest, ABatchStopsWhereSixteenBitIndicesEndAndSaysSoOnce)
{
    Use(1, 1);
    EditorPrimText text(cString("Arial"), 24);
    const cString block(std::string(4096, 'x').c_str());
    for (int32_t i = 0; i < 5; ++i)
        text.AddText(tVec2(0, 0), block, 0xFFFFFFFFu);
    text.AddText(tVec2(0, 0), cString("more"), 0xFFFFFFFFu);
    EXPECT_EQ(text.GetPositions().GetCount(), 65536);
    EXPECT_EQ(text.GetTriangles().GetCount(), 32768);
    EXPECT_EQ(text.GetTriangles()[32767].vertex[2], 65535);
    int32_t reports = 0;
    for (const std::string& report : m_Reports)
        reports += report.find("EditorPrimText") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
    text.Commit();
    EXPECT_EQ(text.GetModel()->m_TriangleSets->GetElements()[0].triangleCount, 32768u);
}
} // namespace
} // namespace EditorTest
