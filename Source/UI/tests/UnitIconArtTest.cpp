// The sample's bars and state icons texture is what scripts/make-sample-hud.py writes, byte for byte, every cell
// that inf/StateIcons.inf names holds a picture, and the corner the bars sample is opaque white.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Platform/Gfx/GfxTga.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/UI/UnitStateIcons.h"

namespace
{
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // vector and no error, so callers must check for that themselves.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Pixels of alpha above 0 in the texture-coordinate rectangle.
int32_t CoveredPixels(const Platform::TgaImage& image, const tVec2& from, const tVec2& to)
{
    // The end row and column are left out, so cells that share an edge do not count each other's
    // pixels. On a 256 pixel image a cell from 0 to 0.25 covers pixels 0 to 63.
    int32_t covered = 0;
    for (uint32_t y = uint32_t(from.y * float(image.height)); y < uint32_t(to.y * float(image.height)); ++y)
        for (uint32_t x = uint32_t(from.x * float(image.width)); x < uint32_t(to.x * float(image.width)); ++x)
            covered += (image.argb[y * image.width + x] >> 24) != 0 ? 1 : 0;
    return covered;
}
} // namespace

TEST(UnitIconArt, TheSampleTextureIsTheGeneratorsAndHoldsEveryIconAndTheBarsWhite)
{
    const std::string data = QV_SAMPLE_DATA;
    // The script writes into a folder of its own, so the sample's file stays untouched and can be
    // compared with the result.
    Platform::TemporaryDirectory folder;
    Platform::ChildProcessRun run;
    run.program = "/usr/bin/env";
    run.arguments = {"python3", data + "/../scripts/make-sample-hud.py", folder.GetPath()};
    int32_t exitCode = -1;
    std::string failure;
    // A program that could not be run and a script that ended with an error are separate failures,
    // hence the check of the exit code as well.
    ASSERT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
    ASSERT_EQ(exitCode, 0);
    const std::vector<uint8_t> made = ReadFileBytes(folder.GetPath() + "/gfx/interface/unit-icons.tga");
    // Two unreadable files would both be empty and compare equal, so this must hold before the
    // comparison means anything.
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == ReadFileBytes(data + "/gfx/interface/unit-icons.tga")) << "run scripts/make-sample-hud.py";

    Platform::TgaImage image;
    ASSERT_TRUE(Platform::DecodeTga(made.data(), made.size(), Platform::TgaRowOrder::FromHeader, image));
    // The area and the corner index below assume a row of 256 pixels.
    EXPECT_EQ(image.width, 256u);
    cInfFile file(cString("Inf/StateIcons.inf"), cString(ReadFileText(data + "/inf/StateIcons.inf").c_str()));
    cUnitStateIconManager icons;
    icons.Read(file.GetRoot());
    EXPECT_EQ(icons.GetImageName(), "gfx/interface/unit-icons.tga");
    std::vector<std::string> names = {"TurretDisabled", "CaterpillarDisabled", "Nationality_British",
                                      "Nationality_American", "Nationality_German"};
    for (int32_t group = 0; group < 10; ++group)
        names.push_back(cUnitStateIcons::SelectionGroupIconName(group).GetText());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const tStateIconDefinition* icon = icons.Find(cString(name.c_str()));
        ASSERT_NE(icon, nullptr);
        // The cell's size in pixels: a cell of 0.125 by 0.125 is 32 by 32, or 1024, and needs more
        // than 128 covered pixels to pass.
        const int32_t area = int32_t((icon->UV2.x - icon->UV1.x) * (icon->UV2.y - icon->UV1.y) * 256.0f * 256.0f);
        EXPECT_GT(CoveredPixels(image, icon->UV1, icon->UV2), area / 8);
    }
    // Checks the nine pixels from 253 to 255 in both directions, alpha included.
    for (uint32_t y = 253; y < 256; ++y)
        for (uint32_t x = 253; x < 256; ++x)
            EXPECT_EQ(image.argb[y * 256 + x], 0xFFFFFFFFu) << x << ", " << y;
}
