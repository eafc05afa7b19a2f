// The effect editor's preview drawn by the built program on OpenGL: "-effect TankExplosion" for 25 frames
// (one second of the preview's clock) against a committed PNG reference (made by this test: run it with
// QV_LEVEL_WRITE_REFERENCE=<folder> and look at the picture before committing it).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kEffectChannelTolerance = 16;
constexpr double kEffectShareAllowed = 0.002;
constexpr int kEffectExitCodeNoVideo = 3;

class QvEffectImage : public SampleDataRun
{
};

// The editor control's game view starts 500 out; the wheel turned toward the person fifteen notches over
// the preview brings it to about 17.
std::string WheelTowardTheExplosion()
{
    std::string replay = "0 motion 394 330 0 0\n";
    for (int notch = 0; notch < 15; ++notch)
        replay += "1 wheel 1\n";
    return replay;
}

// One second in, the tank explosion's second cloud and its fireball model still burn at the origin, in the
// editor control's game view (its grid, the name "Game", the axis indicator, the particle count with its
// rating at the lower left), under the effect editor's menu and above its time slider. The editor's
// settings file keeps the property window of the effects closed (its rows name objects by address, which
// no picture may show).
TEST_F(QvEffectImage, TheTankExplosionOneSecondIntoThePreview)
{
    std::ofstream(Folder() / "gfx" / "Effects" / "EffectEditor.inf", std::ios::binary)
        << "[EffectEditor : cEffectAppMode]\r\n{\r\n\tVisibleEffectProperty = 0\r\n}\r\n";
    std::ofstream(Folder() / "wheel.txt", std::ios::binary) << WheelTowardTheExplosion();
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-effect", "TankExplosion", "-frames", "25", "-input-replay",
                                  "wheel.txt", "-screenshot", "fx.bmp"},
                                 output);
    if (exitCode == kEffectExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "fx.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "effect-tank-explosion-25",
                                      "QV_LEVEL_WRITE_REFERENCE", {kEffectChannelTolerance, kEffectShareAllowed});
}
} // namespace
