// The effect editor's preview on OpenGL as a person works its time slider (replayed mouse): the play button
// pressed twice (the preview was playing under "-effect", so the second press stops it), then the slider's
// ruler dragged from a quarter to three quarters of the effect's two seconds. The picture before the drag
// shows the stopped preview, the one after it the explosion at the time the drag let go (1.5 s), against
// committed PNG references (QV_LEVEL_WRITE_REFERENCE=<folder> writes them anew; look before committing).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kSliderChannelTolerance = 16;
constexpr double kSliderShareAllowed = 0.002;
constexpr int kSliderExitCodeNoVideo = 3;

// In the 788 x 569 client area the slider lies along the bottom (y 515 to 569): its play button at x 728
// to 748, its ruler from x 0 to 628 over the view of 0 to 2 seconds. The two presses of the button are
// apart, so that the second is no double click.
// First the wheel turned fifteen notches over the preview, one at a time, brings the control's game view
// from 500 out to about 17.
constexpr const char* kSliderDrag = "0 motion 394 330 0 0\n"
                                    "1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n"
                                    "1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n"
                                    "1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n"
                                    "4 motion 731 536 0 0\n"
                                    "5 button left down 731 536\n"
                                    "6 button left up 731 536\n"
                                    "7 motion 745 543 0 0\n"
                                    "8 button left down 745 543\n"
                                    "9 button left up 745 543\n"
                                    "12 motion 157 539 0 0\n"
                                    "13 button left down 157 539\n"
                                    "14 motion 314 539 0 0\n"
                                    "15 motion 471 539 0 0\n"
                                    "16 button left up 471 539\n";

class QvEffectEditorImage : public SampleDataRun
{
};

TEST_F(QvEffectEditorImage, TheSlidersDragShowsTheExplosionAtTheTimeLetGo)
{
    // The property window stays closed: its rows name objects by address.
    std::ofstream(Folder() / "gfx" / "Effects" / "EffectEditor.inf", std::ios::binary)
        << "[EffectEditor : cEffectAppMode]\r\n{\r\n\tVisibleEffectProperty = 0\r\n}\r\n";
    std::ofstream(Folder() / "drag.txt", std::ios::binary) << kSliderDrag;
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-sound", "off", "-effect", "TankExplosion", "-frames", "24",
                                  "-input-replay", "drag.txt", "-screenshot-at", "11", "before.bmp", "-screenshot",
                                  "after.bmp", "-report-desktop"},
                                 output);
    if (exitCode == kSliderExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    // The slider's time field: where the drag let go.
    EXPECT_NE(output.find("      FrameworkWindow \"1.5000\" [634,554 60x20]"), std::string::npos) << output;
    for (const char* name : {"before", "after"})
    {
        SCOPED_TRACE(name);
        TestSupport::tPicture actual;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / (std::string(name) + ".bmp")).string(), actual)) << output;
        TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references",
                                          std::string("effect-editor-slider-") + name, "QV_LEVEL_WRITE_REFERENCE",
                                          {kSliderChannelTolerance, kSliderShareAllowed});
    }
}
} // namespace
