// The sample script setup as a player meets it: the setup files of GameLogic/ScriptSetups are read when the
// level loads, and the setup sample's tank, whose template names "Patrol", is sent east by the setup's timer.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
class QvScriptSetupProcess : public SampleDataRun
{
protected:
    // The x of the reported tank, or -1 without its line.
    static double ReportedX(const std::string& output)
    {
        std::smatch match;
        static const std::regex line("Qv: entity scripted1 at ([0-9.]+) ([0-9.]+), alive");
        return std::regex_search(output, match, line) ? std::stod(match[1].str()) : -1.0;
    }

    std::string RunSetupSample()
    {
        std::string output;
        EXPECT_EQ(
            Run({"-level", "levels/SetupSample.level", "-frames", "300", "-gfx", "null", "-report-entity", "scripted1"},
                output),
            0)
            << output;
        return output;
    }
};

TEST_F(QvScriptSetupProcess, TheSetupsTimerSendsItsTankEastAndAMissingSetupLeavesItStanding)
{
    const std::string played = RunSetupSample();
    EXPECT_GT(ReportedX(played), 66.0) << played;
    EXPECT_EQ(played.find("Cannot Create"), std::string::npos) << played;

    ASSERT_TRUE(fs::remove(Folder() / "GameLogic" / "ScriptSetups" / "Patrol.inf"));
    const std::string missing = RunSetupSample();
    EXPECT_EQ(ReportedX(missing), 54.0) << missing;
    const std::string told = "Qv: the script setup \"Patrol\" is not there: its entity runs none\n";
    ASSERT_NE(missing.find(told), std::string::npos) << missing;
    EXPECT_EQ(missing.find(told, missing.find(told) + 1), std::string::npos) << missing;
}

TEST_F(QvScriptSetupProcess, ABrokenSetupFileIsToldWithItsLineAndTheOthersStillRun)
{
    std::ofstream(Folder() / "GameLogic" / "ScriptSetups" / "Broken.inf", std::ios::binary)
        << "[: cScriptSetup]\n{\n\tStringID = \"Broken\"\n\t[Elements *]\n";
    const std::string output = RunSetupSample();
    EXPECT_GT(ReportedX(output), 66.0) << output;
    static const std::regex told("Qv: GameLogic\\\\ScriptSetups\\\\Broken\\.inf:[0-9]+: ");
    EXPECT_TRUE(std::regex_search(output, told)) << output;
}
} // namespace
