/*
 * Follows a font from its description text to the quads drawn with it: the choice of a section,
 * the size, the sharing of base fonts, the glyph pages and the text mesh. Parsing tests work on
 * strings in memory, while the fixture's tests write description files into a folder and open
 * fonts by path. A rasterizer of fixed-size glyphs with computable pixels lets positions and
 * colours be worked out by hand. Most numbers rest on the default oversampling of 2, which halves
 * a rasterised glyph in both directions, and on pages 512 pixels wide with a margin of one pixel
 * before each glyph.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TModel.h"

namespace
{
using InterfaceTest::EngineFixture;

// Parses the text without touching the disk. The description is returned by value and outlives the
// parsed file.
tFontDescription Describe(const char* text)
{
    cInfFile file(cString("font.inf"), cString(text));
    tFontDescription description;
    ReadFontDescription(file.GetRoot(), description);
    return description;
}

// Lowest byte first whatever the host's byte order: 21 becomes 15 00 00 00 in hexadecimal.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(uint8_t(v >> (8 * i))));
}

// Builds a whole file of 39 bytes: each name is a length followed by its characters, so the second
// one, of length 0, is four bytes only. The height lies at offset 27. Cutting drops the last four
// bytes and leaves the height in place, so a reader that stopped at the height would not notice
// the cut.
std::string InfoFile(uint32_t height, bool cut = false)
{
    std::string out = "INFO";
    PutU32(out, 7);
    PutU32(out, 2); // two names
    PutU32(out, 3);
    out += "abc";
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, height);
    PutU32(out, 0);
    if (!cut)
        PutU32(out, 0);
    return out;
}

class FontTest : public EngineFixture
{
protected:
    // The given keys come before "File = missing.bin", so a test that names its own file relies on
    // the first File of a section counting. Each inserted carriage return pushes its line feed one
    // place on, which is why the search resumes two places later; from one place later it would
    // find the same line feed for ever.
    std::string Description(const std::string& name, const std::string& keys)
    {
        std::string text = "[Resolution]\n{\nXres = 1024\n" + keys + "\nFile = missing.bin\n}\n";
        // Unquoted words end at a carriage return, not at a line feed.
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
        return WriteFile(name, text);
    }
};
} // namespace

TEST(FontDescription, ChoosesTheLargestResolutionUpTo1024AndReadsTheKeysInTurn)
{
    struct Case
    {
        const char* Text;
        int32_t Xres;
        const char* File;
    };
    // In the third case 640 is taken first, 1280 is passed over as wider than 1024, and 800 then
    // replaces 640. In the second case 1280 stays although it is over the limit, because 800 is
    // not wider.
    const Case kCases[] = {
        {"[Resolution]{Xres=640 File=a}[Resolution]{Xres=800 File=b}[Resolution]{Xres=1024 File=c}"
         "[Resolution]{Xres=1280 File=d}",
         1024, "c"},
        {"[Resolution]{Xres=1280 File=a}[Resolution]{Xres=800 File=b}", 1280, "a"},
        {"[Resolution]{Xres=640 File=a}[Resolution]{Xres=1280 File=b}[Resolution]{Xres=800 File=c}", 800, "c"},
        // The first section is chosen whatever its width; a later one must be wider to replace it.
        {"[Resolution]{Xres=800 File=a}[Resolution]{Xres=640 File=b}", 800, "a"},
        {"[Other]{Xres=640 File=x}[Resolution]{Xres=640 File=b}", 640, "b"},
        {"", 0, ""},
    };
    for (const Case& c : kCases)
    {
        const tFontDescription d = Describe(c.Text);
        EXPECT_EQ(d.Xres, c.Xres) << c.Text;
        EXPECT_STREQ(d.File.GetText(), c.File) << c.Text;
    }
    // The TTF keys gather over the sections instead of coming from one: the second section's size
    // 20 replaces 12, while the face and the bold flag of the first remain. Key names match in
    // either case.
    const tFontDescription keys = Describe("[Resolution]{TTFName=\"DejaVu Sans\" TTFSize=12 TTFBold=1}"
                                           "[Resolution]{ttfsize=20 TTFColor=10,20,30 TTFOverSampling=3}");
    EXPECT_STREQ(keys.Face.GetText(), "DejaVu Sans");
    EXPECT_EQ(keys.Size, 20.0f);
    EXPECT_TRUE(keys.Bold);
    // Red, green and blue 10, 20, 30 are 0A, 14, 1E below a full alpha byte.
    EXPECT_EQ(keys.Color, 0xFF0A141Eu);
    EXPECT_EQ(keys.Oversampling, 3);
    const tFontDescription none = Describe("");
    EXPECT_STREQ(none.Face.GetText(), "Times New Roman");
    EXPECT_EQ(none.CharSet, 1);
    EXPECT_EQ(none.Oversampling, 2);
    EXPECT_EQ(none.Color, 0xFFFFFFFFu);
}

TEST(FontDescription, ReadsTheHeightOfWholeInformationFilesOnly)
{
    uint32_t height = 0;
    const std::string whole = InfoFile(21);
    EXPECT_TRUE(ReadFontInfo(reinterpret_cast<const uint8_t*>(whole.data()), int32_t(whole.size()), height));
    EXPECT_EQ(height, 21u);
    // In turn: the last four bytes missing, a wrong tag, and an end at byte 14, inside the length
    // of the first name.
    for (const std::string& bad : {InfoFile(21, true), std::string("INFX") + whole.substr(4), whole.substr(0, 14)})
    {
        // Cleared before each call, so the check below also shows that a refused file leaves the
        // height untouched.
        height = 0;
        EXPECT_FALSE(ReadFontInfo(reinterpret_cast<const uint8_t*>(bad.data()), int32_t(bad.size()), height));
        EXPECT_EQ(height, 0u);
    }
}

TEST_F(FontTest, TakesItsSizeFromTheInformationFileWhenTheDescriptionGivesNone)
{
    WriteFile("info.bin", InfoFile(21));
    WriteFile("cut.bin", InfoFile(21, true));
    struct Case
    {
        std::string Keys;
        int32_t Size;
    };
    // A size in the description wins over the information file, and 16 is the fallback when
    // neither gives one, be the file cut short or absent.
    const Case kCases[] = {
        {"Sourcedir = \"" + m_Folder.GetPath() + "\"\nFile = info.bin", 21},
        {"Sourcedir = \"" + m_Folder.GetPath() + "\"\nFile = info.bin\nTTFSize = 12", 12},
        {"Sourcedir = \"" + m_Folder.GetPath() + "\"\nFile = cut.bin", 16},
        {"", 16},
    };
    int32_t n = 0;
    for (const Case& c : kCases)
    {
        // The running number gives each case its own path, since fonts opened by the same path
        // share a base font.
        cBaseFont font(cString(Description("d" + std::to_string(n++) + ".inf", c.Keys).c_str()));
        EXPECT_EQ(font.GetCharacterSize(), c.Size) << c.Keys;
    }
}

TEST_F(FontTest, FontsOfOneDescriptionShareTheirBaseFont)
{
    UseFixedGlyphs(10, 10);
    const cString path(Description("shared.inf", "TTFSize = 20").c_str());
    cFont first(path);
    cFont second(path);
    cFont other(cString(Description("other.inf", "TTFSize = 20").c_str()));
    EXPECT_EQ(first.GetBase(), second.GetBase());
    EXPECT_NE(first.GetBase(), other.GetBase());
    EXPECT_EQ(GetBaseFontCacheCount(), 2);
    // The cache and two handles.
    EXPECT_EQ(first.GetBase()->GetReferenceCount(), 3);
    EXPECT_EQ(first.GetSpacing(), 10.0f);
    // Rasterised through one handle, the glyph is at once there for the other.
    first.GetBase()->RenderFontBitmap(u'A');
    EXPECT_EQ(second.GetBase()->GetGlyphCount(), 1);
}

TEST_F(FontTest, AveragesOversampledGlyphsIntoTheFontsColour)
{
    UseFixedGlyphs(20, 30);
    cBaseFont font(cString(Description("colour.inf", "TTFSize = 15\nTTFColor = 10, 20, 30").c_str()));
    font.SetScreenSize(1024, 768);
    font.RenderFontBitmap(u'A');
    ASSERT_EQ(font.GetGlyphCount(), 1);
    const tFontGlyph& glyph = font.GetGlyph(0);
    // The 20 x 30 glyph shrinks to 10 x 15. Texture coordinates are fractions of the page, so
    // multiplying by 512 gives pixels; the extra 0.001 is part of the expected edges.
    EXPECT_NEAR((glyph.Right - glyph.Left) * 512.0f, 10.001f, 1e-3f);
    EXPECT_NEAR((glyph.Bottom - glyph.Top) * 512.0f, 15.001f, 1e-3f);
    EXPECT_NEAR(glyph.Left * 512.0f, 1.001f, 1e-4f);
    const uint32_t* pixels = font.GetPages()[0]->Texture->GetPixels();
    ASSERT_NE(pixels, nullptr);
    for (int32_t j = 0; j < 15; ++j)
        for (int32_t i = 0; i < 10; ++i)
        {
            // Each page pixel averages a block of 2 x 2 rasterised ones: s % 2 steps across the
            // block and s / 2 steps down.
            uint32_t sum = 0;
            for (int32_t s = 0; s < 4; ++s)
                sum += cFixedGlyphRasterizer::PixelValue(2 * i + s % 2, 2 * j + s / 2, u'A');
            // The average goes into the alpha byte alone, while the colour bits are the same in
            // every pixel of the glyph. The added ones skip the margin above and to the left.
            ASSERT_EQ(pixels[(j + 1) * 512 + i + 1], (sum / 4) << 24 | 0x0A141Eu) << i << "," << j;
        }
    // The margin stays clear.
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[11], 0u);
}

TEST_F(FontTest, FillsPagesRowByRowAndStartsANewPageWhenFull)
{
    // 60 x 60 at oversampling 2: glyphs of 30 x 30, 32 pixels each with their margins.
    UseFixedGlyphs(60, 60);
    cBaseFont font(cString(Description("rows.inf", "TTFSize = 30").c_str()));
    font.SetScreenSize(1024, 768);
    // A row holds 512 / 32 = 16 glyphs, so glyph 15 starts at 15 * 32 + 1 = 481 and glyph 16 opens
    // the second row at 33.
    for (char16_t c = 33; c < 33 + 17; ++c)
        font.RenderFontBitmap(c);
    EXPECT_NEAR(font.GetGlyph(15).Left * 512.0f, 481.001f, 1e-3f);
    EXPECT_NEAR(font.GetGlyph(15).Top * 512.0f, 1.001f, 1e-3f);
    EXPECT_NEAR(font.GetGlyph(16).Left * 512.0f, 1.001f, 1e-3f);
    EXPECT_NEAR(font.GetGlyph(16).Top * 512.0f, 33.001f, 1e-3f);
    // Characters 50 to 289 bring the total to 257, one more than the 16 * 16 that fill a page.
    // Glyph 240 opens the last row of page 0 and glyph 256 is the first on page 1.
    for (char16_t c = 50; c < 33 + 16 * 16 + 1; ++c)
        font.RenderFontBitmap(c);
    ASSERT_EQ(font.GetPages().size(), 2u);
    EXPECT_EQ(font.GetGlyph(16 * 15).Page, 0u);
    EXPECT_EQ(font.GetGlyph(16 * 16).Page, 1u);
    // Without a renderer to take it, the full page keeps its pixels.
    EXPECT_NE(font.GetPages()[0]->Texture->GetPixels(), nullptr);
}

TEST_F(FontTest, RefusesGlyphsLargerThanAPage)
{
    cFixedGlyphRasterizer* glyphs = UseFixedGlyphs(1100, 20);
    cBaseFont font(cString(Description("wide.inf", "TTFSize = 10").c_str()));
    // Halved, the glyph is still 550 pixels wide, more than the page's 512. Asking twice shows
    // that a refusal leaves nothing behind, neither a glyph entry nor an empty page.
    font.RenderFontBitmap(u'W');
    font.RenderFontBitmap(u'W');
    EXPECT_EQ(font.GetGlyphCount(), 0);
    EXPECT_EQ(font.FindGlyph(u'W'), nullptr);
    EXPECT_EQ(glyphs->GetGlyphCount(), 0);
    EXPECT_TRUE(font.GetPages().empty());
}

TEST_F(FontTest, RasterisesAnewAtTheVerticalRatioOfANewScreenSize)
{
    cFixedGlyphRasterizer* glyphs = UseFixedGlyphs(20, 20);
    cFont font(cString(Description("ratio.inf", "TTFSize = 10").c_str()));
    const tLaidOutChar text[] = {{u'A', 0xFFFFFFFFu, 0, 0.0f, 0.0f}};
    tRefPtr<cTNode> node = new cTNode();
    node->Register();
    font.BuildTextMesh(text, 1, 0, node);
    // Size 10 times oversampling 2. A screen 1536 high doubles it to 40, being twice the reference
    // height of 768.
    EXPECT_EQ(glyphs->GetLastHeight(), 20);
    SetFontScreenSize(2048, 1536);
    font.BuildTextMesh(text, 1, 0, node);
    EXPECT_EQ(glyphs->GetLastHeight(), 40);
    // The glyph of the old size is gone from the font, though the rasterizer has by now made two.
    EXPECT_EQ(font.GetBase()->GetGlyphCount(), 1);
    EXPECT_EQ(glyphs->GetGlyphCount(), 2);
    // A tiny screen still asks for a height of at least 1.
    SetFontScreenSize(10, 10);
    font.BuildTextMesh(text, 1, 0, node);
    // 10 * 10 / 768 is about 0.13, which is raised to 1 and then doubled by the oversampling.
    EXPECT_EQ(glyphs->GetLastHeight(), 2);
}

TEST_F(FontTest, BuildsOneQuadPerVisibleCharacterOfItsFont)
{
    UseFixedGlyphs(20, 30);
    cFont font(cString(Description("quads.inf", "TTFSize = 15").c_str()));
    // The third field is the character's font number; the mesh is built for font 0, so 'B' with
    // font 1 is left out.
    const tLaidOutChar text[] = {
        {u'A', 0xFF112233u, 0, 100.2f, 50.6f},
        {u' ', 0xFF112233u, 0, 111.0f, 50.6f},
        {u'B', 0xFF445566u, 1, 119.0f, 50.6f},
        {u'C', 0x80FFFFFFu, 0, 130.0f, 60.0f},
    };
    tRefPtr<cTNode> node = new cTNode();
    node->Register();
    font.BuildTextMesh(text, 4, 0, node);
    ASSERT_EQ(node->GetChildren().GetCount(), 1);
    auto* model = dynamic_cast<cTModel*>(node->GetChildren()[0]);
    ASSERT_NE(model, nullptr);
    const tTriangleSet* set = model->m_TriangleSets->GetElements();
    // 'A' and 'C': the space and the other font's 'B' make none.
    EXPECT_EQ(set->vertexCount, 8u);
    EXPECT_EQ(set->triangleCount, 4u);
    const tVec3* p = model->m_Streams.GetPositions(0)->GetElements();
    // Positions are rounded to whole pixels, 100.2 to 100 and 50.6 to 51, then mapped from 1024 x
    // 768 to the range -1 to 1 with y pointing up. Vertex 2 is the opposite corner, 10 pixels
    // right and 15 down.
    EXPECT_FLOAT_EQ(p[0].x, 100.0f / 512.0f - 1.0f);
    EXPECT_FLOAT_EQ(p[0].y, -(51.0f / 384.0f - 1.0f));
    EXPECT_FLOAT_EQ(p[2].x, 110.0f / 512.0f - 1.0f);
    EXPECT_FLOAT_EQ(p[2].y, -(66.0f / 384.0f - 1.0f));
    const tTriangleIndices* t = model->m_Triangles->GetElements();
    EXPECT_EQ(t[0].vertex[0], 2);
    EXPECT_EQ(t[0].vertex[2], 0);
    // Triangle 3 is the second one of 'C', whose four vertices start at 4 because the skipped
    // characters take no place in the buffers.
    EXPECT_EQ(t[3].vertex[0], 4);
    EXPECT_EQ(t[3].vertex[1], 7);
    EXPECT_EQ(model->m_Streams.GetColors(0)->GetElements()[4], 0x80FFFFFFu);
    const tVec2* uv = model->m_Streams.GetTexCoords(0)->GetElements();
    EXPECT_NEAR(uv[0].x * 512.0f, 1.001f, 1e-3f);
    EXPECT_EQ(model->m_Materials[0], font.GetBase()->GetPages()[0]->Material.Get());
    // A shorter text next time leaves the model and its buffers in place.
    font.BuildTextMesh(text, 1, 0, node);
    EXPECT_EQ(node->GetChildren().GetCount(), 1);
    // Read through the pointer taken before the second build, which holds only because the model
    // is reused; the vertex count drops from 8 to 4.
    EXPECT_EQ(model->m_TriangleSets->GetElements()->vertexCount, 4u);
}
