// The sample level drawn by the built program on OpenGL, from its start camera, against a committed PNG
// reference: within a tolerance per channel and a small share of pixels that may differ (rasterisers round
// differently). The share is below what the level's four entities cover, so a level without them fails as
// one without its terrain does. On a mismatch the test writes the actual picture and a difference picture
// into the current folder. The reference is made by this test: run it with
// QV_LEVEL_WRITE_REFERENCE=<folder> and look at the picture before committing it.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kChannelTolerance = 16;
constexpr double kShareAllowed = 0.002;
constexpr int kExitCodeNoVideo = 3;

struct tPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

bool ReadPicture(const std::string& path, tPicture& picture)
{
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
    if (!pixels)
        return false;
    picture.rgb.assign(pixels.get(), pixels.get() + size_t(picture.width) * size_t(picture.height) * 3);
    return true;
}

void WritePng(const std::string& path, const tPicture& picture)
{
    stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3);
}

class QvLevelImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        fs::copy(QV_SAMPLE_DATA, m_Folder.GetPath(), fs::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
    }

    int32_t Run(std::vector<std::string> arguments, std::string& output)
    {
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        run.arguments = std::move(arguments);
        run.folder = m_Folder.GetPath();
        run.outputFile = (Folder() / "qv-output.txt").string();
        int32_t exitCode = -1;
        std::string failure;
        EXPECT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
        output = WorkFolderTest::ReadBytes(run.outputFile);
        return exitCode;
    }

    fs::path Folder() const { return m_Folder.GetPath(); }

private:
    Platform::TemporaryDirectory m_Folder;
};

TEST_F(QvLevelImage, TheSampleLevelsTerrainAndEntitiesAreDrawnOnOpenGlFromTheStartCamera)
{
    std::string output;
    const int32_t exitCode =
        Run({"-gfx", "gl", "-level", "levels/Sample.lvl", "-frames", "10", "-screenshot", "level.bmp"}, output);
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    tPicture actual;
    ASSERT_TRUE(ReadPicture((Folder() / "level.bmp").string(), actual)) << output;

    const std::string name = "sample-level";
    if (const char* folder = std::getenv("QV_LEVEL_WRITE_REFERENCE"))
    {
        WritePng(std::string(folder) + "/" + name + ".png", actual);
        return;
    }
    tPicture expected;
    const std::string reference = std::string(QV_SOURCE_TESTS) + "/references/" + name + ".png";
    ASSERT_TRUE(ReadPicture(reference, expected)) << "no reference " << reference;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);

    tPicture difference = actual;
    size_t differing = 0;
    const size_t pixels = size_t(actual.width) * size_t(actual.height);
    for (size_t i = 0; i < pixels; ++i)
    {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c)
        {
            const int delta = std::abs(int(actual.rgb[i * 3 + c]) - int(expected.rgb[i * 3 + c]));
            worst = std::max(worst, delta);
            difference.rgb[i * 3 + c] = uint8_t(std::min(255, delta * 8));
        }
        differing += worst > kChannelTolerance ? 1 : 0;
    }
    if (double(differing) / double(pixels) > kShareAllowed)
    {
        WritePng(name + ".actual.png", actual);
        WritePng(name + ".difference.png", difference);
        ADD_FAILURE() << name << ": " << differing << " of " << pixels << " pixels differ beyond "
                      << kChannelTolerance << "; wrote " << name << ".actual.png and " << name
                      << ".difference.png";
    }
}
} // namespace
