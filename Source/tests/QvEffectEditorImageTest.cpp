// The effect editor's preview on OpenGL as a person works its time slider (replayed mouse): the play button
// pressed twice (the preview was playing under "-effect", so the second press stops it), then the slider's
// ruler dragged from a quarter to three quarters of the effect's two seconds. The picture before the drag
// shows the stopped preview, the one after it the explosion at the time the drag let go (1.5 s), against
// committed PNG references (QV_LEVEL_WRITE_REFERENCE=<folder> writes them anew; look before committing).
// In a real window a person edits a part of the explosion in the effects' property window and saves the
// effects under a new name; the next run, which loads that file, shows the edit where the same drag let go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kSliderChannelTolerance = 16;
constexpr double kSliderShareAllowed = 0.002;
constexpr int kSliderExitCodeNoVideo = 3;

// In the 788 x 569 client area the slider lies along the bottom over the status bar (y 495 to 549): its
// play button at x 728 to 748, its ruler from x 0 to 628 over the view of 0 to 2 seconds. The two presses
// of the button are apart, so that the second is no double click.
// First the wheel turned fifteen notches over the preview, one at a time, brings the control's game view
// from 500 out to about 17.
constexpr const char* kSliderDrag = "0 motion 394 330 0 0\n"
                                    "1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n"
                                    "1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n"
                                    "1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n1 wheel 1\n"
                                    "4 motion 731 516 0 0\n"
                                    "5 button left down 731 516\n"
                                    "6 button left up 731 516\n"
                                    "7 motion 745 523 0 0\n"
                                    "8 button left down 745 523\n"
                                    "9 button left up 745 523\n"
                                    "12 motion 157 519 0 0\n"
                                    "13 button left down 157 519\n"
                                    "14 motion 314 519 0 0\n"
                                    "15 motion 471 519 0 0\n"
                                    "16 button left up 471 519\n";

class QvEffectEditorImage : public SampleDataRun
{
protected:
    // The view's rows between the bars and the slider, the whole width: the property window's caption,
    // which names the effect system by address, stays above them under the bars.
    static TestSupport::tPicture ViewRows(const TestSupport::tPicture& whole)
    {
        TestSupport::tPicture part;
        part.width = whole.width;
        part.height = kViewBottom - kViewTop;
        part.rgb.assign(whole.rgb.begin() + ptrdiff_t(size_t(kViewTop) * size_t(whole.width) * 3),
                        whole.rgb.begin() + ptrdiff_t(size_t(kViewBottom) * size_t(whole.width) * 3));
        return part;
    }
    static constexpr int kViewTop = 150;
    static constexpr int kViewBottom = 492;
};

// The wheel turned fifteen notches over the preview brings the control's game view nearer; then the play
// button pressed twice stops the preview and the ruler dragged from three quarters to a quarter of the two
// seconds leaves it at 0.5 s.
std::string WheelStopAndDragToHalfASecond()
{
    std::string replay = "0 motion 394 330 0 0\n1 button left down 394 330\n1 button left up 394 330\n";
    for (int notch = 0; notch < 15; ++notch)
        replay += "2 wheel 1\n";
    return replay + "4 motion 731 516 0 0\n5 button left down 731 516\n6 button left up 731 516\n"
                    "7 motion 745 523 0 0\n8 button left down 745 523\n9 button left up 745 523\n"
                    "12 motion 471 519 0 0\n13 button left down 471 519\n14 motion 314 519 0 0\n"
                    "15 motion 157 519 0 0\n16 button left up 157 519\n";
}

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
    EXPECT_NE(output.find("      FrameworkWindow \"1.5000\" [634,534 60x20]"), std::string::npos) << output;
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

// The part "Cloud" of the tank explosion has 20 puffs in the sample; typed as 60 in the effects' property
// window and saved as "Edited.fx", it is what the next run shows, which loads the file the editor's settings
// now name: the same stopped half second with three times the smoke.
TEST_F(QvEffectEditorImage, InARealWindowAnEditedPartSavedUnderANewNameShowsInTheNextRun)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    std::ofstream(Folder() / "look.txt", std::ios::binary) << WheelStopAndDragToHalfASecond();
    const std::vector<std::string> look = {"-gfx", "gl", "-sound", "off", "-effect", "TankExplosion", "-frames", "20",
                                           "-input-replay", "look.txt", "-screenshot"};
    std::vector<std::string> arguments = look;
    arguments.push_back("before.bmp");
    std::string output;
    const int32_t exitCode = Run(arguments, output);
    if (exitCode == kSliderExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;

    const std::string edit = RunUnderXvfb("effect-edit-save-under-xvfb.sh", {"Edited"});
    ASSERT_EQ(edit.find("Xvfb did not"), std::string::npos) << edit;
    for (const char* line : {"Qv: property window: row \"Num\" at ", "Qv: undo step: Property change done\n",
                             "Qv: opened: save-file dialog\n", "exit 0\n"})
        ASSERT_NE(edit.find(line), std::string::npos) << line << "\n" << edit;
    const std::string saved = WorkFolderTest::ReadBytes((Folder() / "Edited.fx").string());
    const size_t cloud = saved.find("Name = Cloud");
    ASSERT_NE(cloud, std::string::npos) << saved.substr(0, 400);
    EXPECT_NE(saved.find("Num = 60", cloud), std::string::npos);
    EXPECT_NE(WorkFolderTest::ReadBytes((Folder() / "gfx" / "Effects" / "EffectEditor.inf").string()).find("FileName = Edited.fx"),
              std::string::npos);

    arguments = look;
    arguments.push_back("after.bmp");
    ASSERT_EQ(Run(arguments, output), 0) << output;
    TestSupport::tPicture pictures[2];
    const char* names[2] = {"before", "after"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        TestSupport::tPicture whole;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / (std::string(names[i]) + ".bmp")).string(), whole));
        ASSERT_GE(whole.height, kViewBottom);
        pictures[i] = ViewRows(whole);
        TestSupport::CompareWithReference(pictures[i], std::string(QV_SOURCE_TESTS) + "/references",
                                          std::string("effect-editor-edit-") + names[i], "QV_LEVEL_WRITE_REFERENCE",
                                          {kSliderChannelTolerance, kSliderShareAllowed});
    }
    // The smoke and the count in the corner: far more than the tolerance lets pass.
    int32_t changed = 0;
    for (size_t i = 0; i < pictures[0].rgb.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(pictures[0].rgb[i + c]) - int(pictures[1].rgb[i + c])) > kSliderChannelTolerance)
            {
                ++changed;
                break;
            }
    EXPECT_GT(changed, 500);
}
} // namespace
