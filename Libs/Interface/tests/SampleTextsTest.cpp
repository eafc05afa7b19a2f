/*
 * Reads the sample's own texts and fonts through the text server and the text renderer, inside a
 * running engine. The working folder is switched before the engine starts and restored after it
 * stops, so relative paths resolve in the sample's data throughout.
 */
#include <string>

#include <gtest/gtest.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Platform/System/FileSystem.h"

namespace
{
// Runs in the sample's data folder, as the program does.
class SampleTextsTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        m_Previous = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(QV_SAMPLE_DATA));
        EngineFixture::SetUp();
    }
    void TearDown() override
    {
        // The engine goes down while the sample's folder is still current; the override is global
        // and would otherwise carry over into later tests.
        EngineFixture::TearDown();
        FileOverrideDirectory = cString();
        Platform::SetCurrentDirectory(m_Previous);
    }

    std::string m_Previous;
};
} // namespace

TEST_F(SampleTextsTest, TheEnglishTextsAnswerTheGamesTags)
{
    cTextServer* server = GetTextServer();
    EXPECT_GT(server->GetTextCount(), 40);
    for (const char* tag : {"#iFOW_INC#", "#iHERO_UNDER_ATTACK#", "#iCAT_DEST#", "#iTURRET_DEST#",
                            "#iCREW_MEMBER_DIED#", "#iMSG_REINFORCE#", "#iALLIED_DISPLAY#"})
        EXPECT_FALSE(server->GetText(tag).IsEmpty()) << tag;
    EXPECT_STREQ(NarrowText(server->GetText("#iFOW_INC#")).GetText(), "Sight range increased");
}

TEST_F(SampleTextsTest, TheSampleFontsDrawThroughTheSystemsFaces)
{
    cTextRenderer renderer;
    ASSERT_EQ(renderer.GetFontCount(), 4);
    EXPECT_EQ(renderer.FindFont("simple"), 0);
    EXPECT_EQ(renderer.FindFont("menu_8_white"), 1);
    EXPECT_EQ(renderer.FindFont("menu_10_white"), 2);
    EXPECT_EQ(renderer.FindFont("menu_18_white"), 3);
    EXPECT_EQ(renderer.GetFontSize("simple"), 14.0f);
    // Set again before each measurement, so none relies on the flag outlasting the one before. The
    // font tag still has to work with expansion off: the same words must come out narrower and 12
    // high instead of 15.
    renderer.SetExpandTags(false);
    const tTextSize simple = renderer.MeasureTextSize(cWString(u"Sight range increased"));
    renderer.SetExpandTags(false);
    const tTextSize menu = renderer.MeasureTextSize(cWString(u"#fmenu_8_white#Sight range increased"));
    renderer.SetExpandTags(false);
    const tTextSize larger = renderer.MeasureTextSize(cWString(u"#fmenu_10_white#Sight range increased"));
    EXPECT_GT(simple.Width, 100.0f);
    EXPECT_GT(simple.Width, menu.Width);
    EXPECT_GT(larger.Width, menu.Width);
    EXPECT_FLOAT_EQ(simple.Height, 15.0f);
    EXPECT_FLOAT_EQ(menu.Height, 12.0f);
    EXPECT_GT(larger.Height, menu.Height);
}
