#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"

using VitrelTest::Layout;

namespace
{
// A running engine in a folder of its own whose "inf/fonts/fonts.inf" names "simple" of fixed glyphs.
class VitrelLongTextTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        UseFixedGlyphs(8, 14);
        const std::string description = WriteFile("simple.inf", WithCrLf("[Resolution]\n{\nXres = 1024\nTTFSize = 14\n}\n"));
        std::filesystem::create_directories(m_Folder.GetPath() + "/inf/fonts");
        WriteFile("inf/fonts/fonts.inf", WithCrLf("simple = \"" + description + "\"\n"));
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.GetPath());
        m_Root = std::make_unique<cVitrel>();
    }
    void TearDown() override
    {
        m_Screen.reset();
        m_Root.reset();
        std::filesystem::current_path(m_Previous);
        EngineFixture::TearDown();
    }
    // A long text whose rectangle holds four lines, with its scroll bar.
    cVitrelLongText* Make(const std::string& extra = "", const std::string& bar = "Bar")
    {
        m_File = Layout("[S]\n{\n[Long]\n{\ntype = LongText\nScrollBar = " + bar + "\nTwoDArea = 0, 0, 400, " +
                        std::to_string(4 * LineHeight() + LineHeight() / 2) + "\n" + extra +
                        "}\n[Bar]\n{\ntype = ScrollBar\nTwoDArea = 400, 0, 20, 60\n}\n[Button]\n{\ntype = Button\n}\n}\n");
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        m_Screen->ActivateScreen();
        return dynamic_cast<cVitrelLongText*>(m_Screen->FindWidget("Long"));
    }
    int32_t LineHeight()
    {
        if (m_LineHeight == 0)
        {
            cInterfaceViewport viewport;
            m_LineHeight = int32_t(viewport.GetTextRenderer().GetFontSize("simple")) + 1;
        }
        return m_LineHeight;
    }
    static cWString Lines(int32_t count)
    {
        std::u16string text;
        for (int32_t i = 0; i < count; ++i)
            text += (i == 0 ? u"Line" : u"#b#Line");
        return cWString(text.c_str());
    }

    std::filesystem::path m_Previous;
    std::unique_ptr<cVitrel> m_Root;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    int32_t m_LineHeight = 0;
};

TEST_F(VitrelLongTextTest, TenLinesInFourGiveSevenStepsAndAFittingTextHidesTheBar)
{
    ASSERT_GT(LineHeight(), 1);
    cVitrelLongText* text = Make();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetVisibleLines(), 4);
    cVitrelScrollBar* bar = text->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPageSize(), 4);
    text->SetText(Lines(10));
    EXPECT_EQ(bar->GetSteps(), 7);
    EXPECT_TRUE(bar->IsVisible());
    text->SetText(Lines(3));
    EXPECT_EQ(bar->GetSteps(), 1);
    EXPECT_FALSE(bar->IsVisible());
    // The bar is one of the text's children: shown again with it, even with nothing to scroll.
    text->Deactivate();
    text->Activate();
    EXPECT_TRUE(bar->IsVisible());
}

TEST_F(VitrelLongTextTest, TheFirstLineFollowsTheBarToTheNearestLineAndShrinksWithTheText)
{
    cVitrelLongText* text = Make();
    cVitrelScrollBar* bar = text->GetScrollBar();
    text->SetText(Lines(10));
    struct tCase
    {
        float value;
        int32_t line;
    };
    for (const tCase& c : {tCase{2.6f, 3}, tCase{2.4f, 2}, tCase{6.0f, 6}})
    {
        bar->SetValue(c.value);
        EXPECT_EQ(text->GetFirstLine(), c.line) << c.value;
    }
    // Shorter: 7 lines give 4 steps; the bar is pulled to the last and the first line follows.
    text->SetText(Lines(7));
    EXPECT_EQ(bar->GetSteps(), 4);
    EXPECT_FLOAT_EQ(bar->GetValue(), 3.0f);
    EXPECT_EQ(text->GetFirstLine(), 3);
    // Beyond the range the first line stays as asked while the bar stands at its end.
    text->SetFirstLine(100);
    EXPECT_EQ(text->GetFirstLine(), 100);
    EXPECT_FLOAT_EQ(bar->GetValue(), 3.0f);
}

TEST_F(VitrelLongTextTest, ANameThatIsNoScrollBarAndAnUnknownFontAreSkipped)
{
    cVitrelLongText* text = Make("", "Button");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetScrollBar(), nullptr);
    text->SetText(Lines(10));
    text->SetFirstLine(5);
    EXPECT_EQ(text->GetFirstLine(), 5);
    text->Draw();
    cVitrelLongText* unknown = Make("Font = nothing\n");
    EXPECT_EQ(unknown->GetVisibleLines(), 0);
    unknown->SetText(Lines(3));
    EXPECT_EQ(unknown->GetScrollBar()->GetSteps(), 4) << "no line fits: every line is a step";
    unknown->Draw();
}

TEST_F(VitrelLongTextTest, FocusOnTheTextGivesItsBarTheWheel)
{
    cVitrelLongText* text = Make();
    cVitrelInputEvent gained;
    gained.Kind = kVitrelFocusGained;
    text->OnMouseEvent(gained);
    EXPECT_EQ(m_Root->GetWheelTarget(), text->GetScrollBar());
}
} // namespace
