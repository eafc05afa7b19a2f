// The game's screenshot: the first free "ScreenShot_%03d.bmp", never one written over, and a writer that
// fails (a full disk) leaves no file, no message to the player and one line in "ProgLog".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/LogChannel.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// GetTypeName answers this name and SetUp selects the renderer by it, so the two have to agree.
constexpr const char* kScreenshotRenderName = "SCREENSHOTRENDER";

// Writes a short file for every screenshot; when the disk is "full" it writes part of one and fails.
class cScreenshotRender : public cTRender
{
public:
    cString GetTypeName() override { return kScreenshotRenderName; }
    int32_t Init() override { return 1; }
    bool SaveScreenshot(cString fileName) override
    {
        // Failed attempts are recorded as well, so an empty list proves that the renderer was not
        // asked at all.
        saved.push_back(fileName.GetText());
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // the game goes on. With the disk full a one-byte file is left behind for the game to
        // remove.
        std::ofstream(fileName.GetText(), std::ios::binary) << (diskFull ? "B" : "BM");
        return !diskFull;
    }

    bool diskFull = false;
    std::vector<std::string> saved;
};

class ScreenshotTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        // The order matters: the drivers are registered before the engine starts, and the renderer
        // is chosen on the running engine. m_Render is a member, so it already exists by then.
        cGameTest::SetUp();
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        ASSERT_EQ(g_Engine->SetRenderer(kScreenshotRenderName), 1);
        m_Log = std::make_unique<cLogChannel>("ProgLog", cString());
        // The global is a plain pointer to a channel that the fixture owns.
        ProgLogChannel = m_Log.get();
    }
    void TearDown() override
    {
        // Cleared before the channel is destroyed, so that nothing logged while the engine stops
        // reaches a dead object.
        ProgLogChannel = nullptr;
        m_Log.reset();
        StopEngine();
        cGameTest::TearDown();
    }

    cQVGame* Game() { return cQVGame::GetInstance(); }
    // Copies the lines as plain strings, so a test can go on using them whatever is logged later.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < m_Log->GetLines().GetCount(); ++i)
            lines.push_back(m_Log->GetLines().GetLine(i)->GetText());
        return lines;
    }

    cScreenshotRender m_Render;
    std::unique_ptr<cLogChannel> m_Log;
};

TEST_F(ScreenshotTest, AScreenshotTakesTheFirstFreeNumberAndTellsThePlayer)
{
    struct Case
    {
        std::vector<const char*> present;
        const char* next;
    };
    // The third case shows that a gap is filled: with just 002 present the answer is 001, not 003.
    const Case cases[] = {{{}, "ScreenShot_001.bmp"},
                          {{"ScreenShot_001.bmp", "ScreenShot_002.bmp"}, "ScreenShot_003.bmp"},
                          {{"ScreenShot_002.bmp"}, "ScreenShot_001.bmp"}};
    for (const Case& c : cases)
    {
        // The first case leaves its own 001 behind, which would spoil the third. Removing a file
        // that does not exist is no error here. The 003 left by the second case does no harm, as
        // the search stops at 001.
        std::filesystem::remove("ScreenShot_001.bmp");
        for (const char* name : c.present)
            std::ofstream(name, std::ios::binary) << "BM";
        EXPECT_EQ(Game()->TakeScreenshot(), c.next);
        for (const char* name : c.present)
            std::remove(name);
    }
    EXPECT_EQ(m_Render.saved, (std::vector<std::string>{"ScreenShot_001.bmp", "ScreenShot_003.bmp", "ScreenShot_001.bmp"}));
    ASSERT_EQ(m_Interface.messageLines.GetCount(), 3);
    const cWString& line = m_Interface.messageLines[0];
    const std::string expected = "#iSCREENSHOT_SAVED#: ScreenShot_001.bmp";
    // An assertion that ends the test, because the loop below indexes both texts up to this
    // length.
    ASSERT_EQ(line.GetLength(), int32_t(expected.size()));
    for (int32_t i = 0; i < line.GetLength(); ++i)
        EXPECT_EQ(line[i], char16_t(expected[size_t(i)])) << i;
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ScreenshotTest, SuccessiveScreenshotsNeverWriteOverAnEarlierOne)
{
    // The files stay on disk between the calls, and that alone moves the number on.
    EXPECT_EQ(Game()->TakeScreenshot(), "ScreenShot_001.bmp");
    EXPECT_EQ(Game()->TakeScreenshot(), "ScreenShot_002.bmp");
    EXPECT_EQ(Game()->TakeScreenshot(), "ScreenShot_003.bmp");
    EXPECT_TRUE(std::filesystem::exists("ScreenShot_001.bmp"));
}

TEST_F(ScreenshotTest, WhenEveryNameIsTakenNothingIsWrittenOver)
{
    for (int number = 1; number <= 999; ++number)
    {
        // The longest name has 18 characters and a terminator, so 32 is ample.
        char name[32];
        std::snprintf(name, sizeof(name), "ScreenShot_%03d.bmp", number);
        std::ofstream(name, std::ios::binary) << "old";
    }
    EXPECT_EQ(Game()->TakeScreenshot(), "");
    EXPECT_TRUE(m_Render.saved.empty());
    // The content of the last name is checked too, since the search ends there and it would be the
    // likeliest to be overwritten.
    std::ifstream last("ScreenShot_999.bmp", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(last), {}), "old");
    EXPECT_EQ(m_Interface.messageLines.GetCount(), 0);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Screenshot: no free name left up to ScreenShot_999.bmp"), std::string::npos) << lines[0];
}

TEST_F(ScreenshotTest, AFullDiskLeavesNoPartFileNoMessageAndOneLogLine)
{
    m_Render.diskFull = true;
    EXPECT_EQ(Game()->TakeScreenshot(), "");
    // The renderer did write one byte under this name before it failed, so its absence shows that
    // the game removed it.
    EXPECT_FALSE(std::filesystem::exists("ScreenShot_001.bmp"));
    EXPECT_EQ(m_Interface.messageLines.GetCount(), 0);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Screenshot: ScreenShot_001.bmp could not be written"), std::string::npos) << lines[0];

    // Once there is room again the same number is used.
    m_Render.diskFull = false;
    EXPECT_EQ(Game()->TakeScreenshot(), "ScreenShot_001.bmp");
    EXPECT_EQ(m_Interface.messageLines.GetCount(), 1);
}

TEST_F(ScreenshotTest, WithoutARendererNothingIsSaidToBeSaved)
{
    // Selecting an unknown name leaves the engine without a renderer. One log line is expected
    // over both calls.
    g_Engine->SetRenderer("no such renderer");
    EXPECT_EQ(Game()->TakeScreenshot(), "");
    EXPECT_EQ(m_Interface.messageLines.GetCount(), 0);
    EXPECT_EQ(LogLines().size(), 1u);
}
} // namespace
