// The script debugger switched on through the settings file of a program run: it follows the level's script
// and what the game decides stays as it is, hidden or shown (headless, its stops end at once).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/Amx/Assembler.h"
#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kFrames = "250";

std::string NumberSetting(const char* key, int value)
{
    return std::string("[: cNumberSetting]\n{\n\tStringID = \"") + key +
           "\"\n\tEditorHierarchyPath = \"Script/Debugger\"\n\tValue = " + std::to_string(value) + "\n}\n";
}

class QvScriptDebuggerProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        // The debugger's notes reach the output only so.
        ::setenv("QV_DEBUG_OUTPUT", "1", 1);
    }
    void TearDown() override
    {
        ::unsetenv("QV_DEBUG_OUTPUT");
        SampleDataRun::TearDown();
    }

    // The copied level's script assembled again with a source file and a line before every instruction, as
    // a compiler's debug information gives them.
    void AssembleTheScriptWithLines()
    {
        std::istringstream source(WorkFolderTest::ReadBytes((Folder() / "levels" / "Sample.asm").string()));
        std::string text;
        std::string line;
        bool code = true;
        bool filed = false;
        int32_t lines = 0;
        while (std::getline(source, line))
        {
            const size_t first = line.find_first_not_of(" \t");
            const bool indented = first != std::string::npos && first > 0;
            if (line.rfind(".data", 0) == 0)
                code = false;
            if (code && indented && line[first] != ';' && line[first] != '.')
            {
                if (!filed)
                    text += ".file 0 \"Sample.p\"\n";
                filed = true;
                text += "    .line " + std::to_string(++lines) + "\n";
            }
            text += line + "\n";
        }
        ASSERT_GT(lines, 0);
        const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(text);
        ASSERT_TRUE(assembled.ok) << assembled.message;
        std::ofstream file(Folder() / "levels" / "Sample.amx", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(assembled.image.data()), std::streamsize(assembled.image.size()));
        ASSERT_TRUE(file.good());
    }

    // A run of the sample level with only these settings in the folder.
    std::string RunWithSettings(const std::string& settings)
    {
        fs::remove(Folder() / "Settings.ini");
        fs::remove(Folder() / "Local Settings.ini");
        if (!settings.empty())
            WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), settings);
        std::string output;
        EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", kFrames, "-gfx", "null"}, output), 0) << output;
        return output;
    }

    static std::string ChecksumLine(const std::string& output)
    {
        std::smatch match;
        static const std::regex line(
            "Qv: world checksum [0-9A-F]{8} after [0-9]+ frames, [0-9]+ entities, game time [0-9.]+ s");
        return std::regex_search(output, match, line) ? match.str() : std::string();
    }
};

struct sDebuggerRun
{
    const char* what;
    bool enabled;
    bool visible;
    const char* note; // what the debugger says of the level's script, or null for nothing
};

TEST_F(QvScriptDebuggerProcess, TheDebuggerFollowsTheLevelsScriptHiddenOrShownAndTheBattleEndsTheSame)
{
    const sDebuggerRun runs[] = {
        {"visible alone", false, true, nullptr},
        {"enabled, hidden", true, false, "follows the script levels\\Sample.amx, hidden"},
        {"enabled and visible", true, true, "follows the script levels\\Sample.amx, shown"},
    };
    for (const bool lined : {false, true})
    {
        if (lined)
            AssembleTheScriptWithLines();
        const std::string plain = RunWithSettings("");
        const std::string reference = ChecksumLine(plain);
        ASSERT_FALSE(reference.empty()) << plain;
        EXPECT_EQ(plain.find("cZmScriptDebugger:"), std::string::npos) << plain;
        for (const sDebuggerRun& run : runs)
        {
            SCOPED_TRACE(std::string(run.what) + (lined ? ", lines" : ", no lines"));
            std::string settings;
            if (run.enabled)
                settings += NumberSetting("Enabled", 1);
            if (run.visible)
                settings += NumberSetting("Visible", 1);
            const std::string output = RunWithSettings(settings);
            EXPECT_EQ(ChecksumLine(output), reference) << output;
            if (run.note != nullptr)
                EXPECT_NE(output.find(run.note), std::string::npos) << output;
            else
                EXPECT_EQ(output.find("cZmScriptDebugger:"), std::string::npos) << output;
            // Shown, the debugger stops at the first line of a script with lines; no input can come, so
            // the stop ends and the battle goes on.
            const bool stops = run.enabled && run.visible && lined;
            EXPECT_EQ(output.find("the stop at ") != std::string::npos, stops) << output;
        }
    }
}
} // namespace
