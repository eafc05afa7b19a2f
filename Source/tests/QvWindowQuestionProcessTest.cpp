// A question of the program drawn in its real window and answered there, as a person does: under a private
// X server the sample level's game is switched to the level editor by the designers' key, the window is
// asked to close (Alt+F4), the quit question waits in the window until Return answers it, and the run then
// ends with the settings saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
class QvWindowQuestion : public SampleDataRun
{
};

TEST_F(QvWindowQuestion, TheQuitQuestionWaitsInTheWindowUntilAKeyAnswersIt)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    // The question is the level editor's: the program itself starts at the front end.
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(),
                                  "[: cNumberSetting]\n{\n\tStringID = \"StartAppMode\"\n"
                                  "\tEditorHierarchyPath = \"Stub/System\"\n\tValue = 1\n}\n");
    const std::string output = RunUnderXvfb("question-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    EXPECT_NE(output.find("] Are you sure you want to quit?"), std::string::npos) << output;
    EXPECT_NE(output.find("asking\n"), std::string::npos) << "the question waited for its answer\n" << output;
    EXPECT_NE(output.find("Qv: input: key 0x0d"), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(Folder() / "Settings.ini"));
}
} // namespace
