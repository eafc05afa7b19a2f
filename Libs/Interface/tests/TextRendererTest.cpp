/*
 * Lays out short marked-up texts with glyphs of one fixed size and compares positions, colours,
 * line counts and vertices with numbers worked out by hand. Measure runs the layout without
 * drawing; tests of shifted lines or text nodes call LayoutMarkedUpText directly, since both come
 * with drawing. The laid-out characters live in a static list that the next layout overwrites, so
 * Char must be read before another text is laid out.
 */
#include <string>

#include <gtest/gtest.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"

namespace
{
// Glyphs of 20 x 30 at oversampling 2: 10 x 15 in the atlas, an advance of 10.001 + 1.
constexpr float kAdvance = 11.001f;
// Glyph height 30 divided by the oversampling of 2. Line n, counted from 0, starts at n * 15, so
// the last of three lines lies at Y 30 in a text 45 high.
constexpr float kLineHeight = 15.0f;

class TextRendererTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        UseFixedGlyphs(20, 30);
        m_Renderer = std::make_unique<cTextRenderer>(cString(WriteFonts().c_str()));
        m_Root = new cTNode();
        m_Root->Register();
        m_Renderer->SetSceneRoot(m_Root);
        m_Renderer->SetExpandTags(false);
    }
    void TearDown() override
    {
        // Undone in reverse: the renderer, which was given the root, goes before the reference to
        // the root, and both go before the engine.
        m_Renderer.reset();
        m_Root = nullptr;
        EngineFixture::TearDown();
    }

    // Returns the number of entries in the laid-out list, so the last character is at count - 1. A
    // space takes an entry; tags and line ends do not, and neither does a tab or the space at
    // which a line wraps.
    int32_t Measure(const char16_t* text)
    {
        m_Renderer->SetExpandTags(false);
        return m_Renderer->LayoutMarkedUpText(cWString(text), 0.0f, 0.0f, true);
    }
    static const tLaidOutChar& Char(int32_t i) { return cTextRenderer::GetLaidOut()[i]; }
    cTModel* ModelOf(int32_t node) const
    {
        return dynamic_cast<cTModel*>(m_Root->GetChildren()[node]->GetChildren()[0]);
    }

    std::unique_ptr<cTextRenderer> m_Renderer;
    tRefPtr<cTNode> m_Root;
};
} // namespace

TEST_F(TextRendererTest, ReadsItsFontsInFileOrder)
{
    EXPECT_EQ(m_Renderer->GetFontCount(), 2);
    EXPECT_EQ(m_Renderer->FindFont("second"), 1);
    EXPECT_EQ(m_Renderer->FindFont("third"), -1);
    EXPECT_EQ(m_Renderer->GetFontSize("second"), 14.0f);
    EXPECT_EQ(m_Renderer->GetFontSize("third"), 0.0f);
    EXPECT_FALSE(m_Renderer->IsI18nDebug());
}

TEST_F(TextRendererTest, ColourTagsSetColourAndAlpha)
{
    struct Case
    {
        const char16_t* Text;
        uint32_t Colour;
    };
    // Colours are 0xAARRGGBB. Three numbers set red, green and blue and keep the alpha, so
    // 10,20,30 gives FF 0A 14 1E; a fourth is the alpha, 40 = 0x28. The alpha of #ca100# (0x64)
    // survives the colour name after it. Numbers are clamped to 0..255: 999,-5,20 gives FF 00 14.
    const Case kCases[] = {
        {u"#ca100##cred#A", 0x64FF0000u},     {u"#ca128#A", 0x80FFFFFFu},
        {u"#c10,20,30#A", 0xFF0A141Eu},       {u"#c10,20,30,40#A", 0x280A141Eu},
        {u"#c#A", 0xFFFFFFFFu},               {u"#cblue#A", 0xFF0000FFu},
        {u"#clightblue#A", 0xFF8080FFu},      {u"#cgreen#A", 0xFF00FF00u},
        {u"#cyellow#A", 0xFFFFFFC8u},         {u"#cbrown#A", 0xFFFF00FFu},
        {u"#cvkek#A", 0xFFC8C8FFu},           {u"#cred##cwhite#A", 0xFFFFFFFFu},
        {u"#c999,-5,20#A", 0xFFFF0014u},
    };
    for (const Case& c : kCases)
    {
        m_Renderer->SetColor(0xFFFFFFFFu);
        ASSERT_EQ(Measure(c.Text), 1);
        EXPECT_EQ(Char(0).Color, c.Colour) << std::hex << Char(0).Color;
        // The colour is the text's own: the next text starts from the renderer's again.
        EXPECT_EQ(m_Renderer->GetColor(), 0xFFFFFFFFu);
    }
    m_Renderer->SetAlphaFactor(0.5f);
    Measure(u"A");
    // 255 * 0.5 = 127.5, cut to 127 rather than rounded.
    EXPECT_EQ(Char(0).Color >> 24, 127u);
}

TEST_F(TextRendererTest, PlacesThePenByTagsSpacesAndGlyphs)
{
    struct Case
    {
        const char16_t* Text;
        float X; // of the last character
    };
    // #t100# moves the pen to 100 if it is not there yet; from 120 it steps 5 on, to 125. A space
    // adds 8. An unknown tag and a lone # take no room, so B follows A at one advance.
    const Case kCases[] = {
        {u"#h40##t100#A", 100.0f},   {u"#h120##t100#A", 125.0f}, {u"#to50#A", 50.0f},
        {u"A B", kAdvance + 8.0f},   {u"AB", kAdvance},          {u"#h7.5#A", 7.5f},
        {u"A#unknown#B", kAdvance},  {u"A#B", kAdvance},
    };
    for (const Case& c : kCases)
    {
        const int32_t count = Measure(c.Text);
        ASSERT_GT(count, 0);
        EXPECT_NEAR(Char(count - 1).X, c.X, 1e-3f) << std::u16string(c.Text).size();
    }
    EXPECT_NEAR(m_Renderer->MeasurePlainText(cWString(u"A B"), 10), 2 * kAdvance + 8.0f, 1e-3f);
    EXPECT_NEAR(m_Renderer->MeasurePlainText(cWString(u"A B"), 1), kAdvance, 1e-3f);
}

TEST_F(TextRendererTest, SplitsLinesAtLineEndsAndBreakTags)
{
    struct Case
    {
        const char16_t* Text;
        int32_t Lines;
        int32_t Characters;
    };
    // CR LF counts as one line end, LF CR as two, so there B lands on the third line at Y 30. Once
    // #cred# is closed, the b after it is a letter and not a break tag, which gives three
    // characters on one line.
    const Case kCases[] = {
        {u"A\r\nB", 2, 2}, {u"A\nB", 2, 2},    {u"A\rB", 2, 2},     {u"A\n\rB", 3, 2},
        {u"A#b#B", 2, 2},  {u"A#bx#B", 2, 2},  {u"A\tB", 1, 2},     {u"A#cred#b#B", 1, 3},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(Measure(c.Text), c.Characters);
        EXPECT_EQ(m_Renderer->GetLineCount(), c.Lines);
        EXPECT_FLOAT_EQ(m_Renderer->GetHeight(), float(c.Lines) * kLineHeight);
        EXPECT_FLOAT_EQ(Char(c.Characters - 1).Y, float(c.Lines - 1) * kLineHeight);
    }
}

TEST_F(TextRendererTest, WrapsAtTheLastSpaceAndAlignsTheLines)
{
    // 3 x 11 + 8 + 11 = 52; the next B reaches 63 > 60 and the line breaks at the space.
    Measure(u"#al##w60#AAA BBB");
    EXPECT_EQ(m_Renderer->GetLineCount(), 2);
    EXPECT_EQ(cTextRenderer::GetLaidOutCount(), 6);
    EXPECT_NEAR(Char(3).X, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Char(3).Y, kLineHeight);
    EXPECT_NEAR(Char(5).X, 2 * kAdvance, 1e-3f);
    EXPECT_FLOAT_EQ(m_Renderer->GetWidth(), 60.0f);

    // Drawn, a centred line moves by half of what its wrap width leaves.
    m_Renderer->LayoutMarkedUpText(cWString(u"#ac##w200#AAAAA"), 0.0f, 0.0f);
    EXPECT_NEAR(Char(0).X, (200.0f - 5 * kAdvance) * 0.5f, 1e-3f);
    m_Renderer->LayoutMarkedUpText(cWString(u"#ar##w200#AAAAA"), 10.0f, 0.0f);
    EXPECT_NEAR(Char(0).X, 10.0f + 200.0f - 5 * kAdvance, 1e-3f);
    // Justified lines spread the room over their spaces, but not the last line.
    m_Renderer->LayoutMarkedUpText(cWString(u"#aj##w60#AA AA AA"), 0.0f, 0.0f);
    // The first line holds AA AA, 52.004 wide, which leaves 7.996 for its one space. That space
    // has index 2, so the second word starts at index 3, at 30.002 + 7.996. The space at the break
    // has no entry, and the third word starts at index 5.
    const float room = 60.0f - (4 * kAdvance + 8.0f);
    EXPECT_NEAR(Char(3).X, 2 * kAdvance + 8.0f + room, 1e-3f);
    EXPECT_NEAR(Char(5).X, 0.0f, 1e-3f);
}

// The edges of wrapping, tabs and alignment, each where a slip of one comparison shows.
TEST_F(TextRendererTest, WrapsTabsAndAlignsAtTheirEdges)
{
    Measure(u"AB");
    // Taken from a layout so that 2 * advance matches the pen position exactly; the case of a
    // glyph ending at the wrap width needs that.
    const float advance = Char(1).X; // one glyph's advance, as the renderer adds it up
    struct Case
    {
        const char* What;
        const char16_t* Text;
        float WrapWidth; // 0: the text's own tags
        int32_t Character;
        float X;
        int32_t Lines;
    };
    // A glyph wraps when its end is at or past the width: B ends at 22.002 = 2 * advance and moves
    // to line two although there is no space to break at. The tab cases straddle the pen at
    // 11.001: a stop at 11 is already passed and gives 16.001, one at 11.5 is still ahead.
    const Case kCases[] = {
        // Lines 1 and 2: "AA AA" each (the third word does not fit); the last line keeps its space as it is.
        {"a justified text's last line with a space is left alone", u"#aj##w60#AA AA AA AA", 0.0f, 8,
         2 * kAdvance + 8.0f, 2},
        {"a glyph that ends exactly at the wrap width wraps", u"#al#AB", 2 * advance, 1, 0.0f, 2},
        {"a tab just past its stop steps 5 on", u"A#t11#B", 0.0f, 1, kAdvance + 5.0f, 1},
        {"a tab before its stop goes to it", u"A#t11.5#B", 0.0f, 1, 11.5f, 1},
        {"a leading space is kept when nothing wraps", u"#an# A", 0.0f, 1, 8.0f, 1},
        {"a leading space is dropped when lines wrap", u"#al##w100# A", 0.0f, 0, 0.0f, 1},
        {"only a line's first alignment counts", u"#ar##al##w100#AA", 0.0f, 0, 100.0f - 2 * kAdvance, 1},
    };
    for (const Case& c : kCases)
    {
        m_Renderer->SetAlignment(cTextRenderer::kAlignNone);
        m_Renderer->SetWrapWidth(c.WrapWidth);
        m_Renderer->SetExpandTags(false);
        m_Renderer->LayoutMarkedUpText(cWString(c.Text), 0.0f, 0.0f);
        ASSERT_GT(cTextRenderer::GetLaidOutCount(), c.Character) << c.What;
        EXPECT_NEAR(Char(c.Character).X, c.X, 1e-3f) << c.What;
        EXPECT_EQ(m_Renderer->GetLineCount(), c.Lines) << c.What;
    }
}

TEST_F(TextRendererTest, DrawsEachLineAndFontThroughItsOwnTextNode)
{
    m_Renderer->LayoutMarkedUpText(cWString(u"A#fsecond#B\nC"), 0.0f, 0.0f);
    // Line one in two fonts, line two in the first font again (the text's font is restored per text,
    // not per line).
    EXPECT_EQ(m_Renderer->GetUsedNodeCount(), 3);
    EXPECT_EQ(Char(0).Font, 0);
    EXPECT_EQ(Char(1).Font, 1);
    EXPECT_EQ(ModelOf(0)->m_TriangleSets->GetElements()->vertexCount, 4u);
    EXPECT_EQ(ModelOf(1)->m_TriangleSets->GetElements()->vertexCount, 4u);
    EXPECT_EQ(m_Renderer->GetCurrentFont(), 0);
    // Measuring draws nothing.
    m_Renderer->MeasureTextSize(cWString(u"ABC"));
    EXPECT_EQ(m_Renderer->GetUsedNodeCount(), 3);
}

TEST_F(TextRendererTest, ShadowTagsDrawABlackCopyTwoPixelsAwayUnderTheText)
{
    m_Renderer->LayoutMarkedUpText(cWString(u"#d255##cred#A"), 100.0f, 100.0f);
    ASSERT_EQ(m_Renderer->GetUsedNodeCount(), 2);
    const tVec3* shadow = ModelOf(0)->m_Streams.GetPositions(0)->GetElements();
    const tVec3* text = ModelOf(1)->m_Streams.GetPositions(0)->GetElements();
    // Positions are in clip space for a screen 1024 wide: x / 512 - 1, so 102 gives about -0.8008
    // and 100 about -0.8047. The shadow takes the first node, the text the second.
    EXPECT_FLOAT_EQ(shadow[0].x, 102.0f / 512.0f - 1.0f);
    EXPECT_FLOAT_EQ(text[0].x, 100.0f / 512.0f - 1.0f);
    EXPECT_EQ(ModelOf(0)->m_Streams.GetColors(0)->GetElements()[0], 0xFF000000u);
    EXPECT_EQ(ModelOf(1)->m_Streams.GetColors(0)->GetElements()[0], 0xFFFF0000u);
    // Without a number the shadow takes the current alpha.
    m_Renderer->SetColor(0x40FFFFFFu);
    Measure(u"#d#A");
    EXPECT_EQ(Char(0).Color, 0x40FFFFFFu);
}

TEST_F(TextRendererTest, DrawsFromTheFirstLineWhileTheHeightLasts)
{
    m_Renderer->LayoutMarkedUpText(cWString(u"A\nB\nC\nD"), 0.0f, 50.0f, false, 1, 20);
    // B is drawn at the origin; C still fits (height used 15 < 20); D does not.
    EXPECT_EQ(m_Renderer->GetUsedNodeCount(), 2);
    const tVec3* b = ModelOf(0)->m_Streams.GetPositions(0)->GetElements();
    // 50 / 384 - 1 with its sign turned, about 0.87: clip space points up, the text's Y down.
    EXPECT_FLOAT_EQ(b[0].y, -(50.0f / 384.0f - 1.0f));
}

TEST_F(TextRendererTest, KeepsTheFirst2000CharactersOfALongerText)
{
    const std::u16string longText(2500, u'A');
    EXPECT_EQ(Measure(longText.c_str()), cTextRenderer::kMaxCharacters);
    std::u16string lines;
    for (int i = 0; i < 30; ++i)
        lines += std::u16string(100, u'B') + u"\n";
    EXPECT_EQ(Measure(lines.c_str()), cTextRenderer::kMaxCharacters);
}

TEST_F(TextRendererTest, HidesTheNodesAFrameDidNotUse)
{
    m_Renderer->LayoutMarkedUpText(cWString(u"A\nB"), 0.0f, 0.0f);
    ASSERT_EQ(m_Root->GetChildren().GetCount(), 2);
    m_Renderer->HideUnusedNodes();
    EXPECT_FALSE(m_Root->GetChildren()[0]->IsHidden());
    EXPECT_FALSE(m_Root->GetChildren()[1]->IsHidden());
    // BeginFrame switches to the other pool, so C gets a third node instead of one of the first
    // two.
    g_Render->BeginFrame();
    m_Renderer->LayoutMarkedUpText(cWString(u"C"), 0.0f, 0.0f);
    m_Renderer->HideUnusedNodes();
    // A node of the other pool carries the new text; last frame's are hidden.
    ASSERT_EQ(m_Root->GetChildren().GetCount(), 3);
    EXPECT_TRUE(m_Root->GetChildren()[0]->IsHidden());
    EXPECT_TRUE(m_Root->GetChildren()[1]->IsHidden());
    EXPECT_FALSE(m_Root->GetChildren()[2]->IsHidden());
    g_Render->BeginFrame();
    m_Renderer->HideUnusedNodes();
    EXPECT_TRUE(m_Root->GetChildren()[2]->IsHidden());
}
