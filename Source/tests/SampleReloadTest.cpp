// The sample level ended and started again in one process, as a player restarts it from the main menu: with
// the random streams seeded as at the program's start, the second battle is the first one again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Libs/Objects/Random.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/Random.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
// The program's seed at its start.
constexpr int32_t kProgramSeed = 1066246640;
constexpr int32_t kFramesPlayed = 150;

struct sPlayed
{
    std::vector<uint32_t> checksums;
    std::string text;
};

class SampleReload : public SamplePlay::cSamplePlayTest
{
protected:
    // As the program's unattended runs step: a fixed frame, not the test clock's reads.
    void SetUp() override
    {
        cSamplePlayTest::SetUp();
        GetTimeManager()->SetFixedRate(float(SamplePlay::kFramesPerSecond));
    }
    void TearDown() override
    {
        GetTimeManager()->SetFixedRate(0.0f);
        cSamplePlayTest::TearDown();
    }
    // The running level ends; the main menu's start of the level begins it anew.
    static void StartAfresh()
    {
        Game()->DestroyWorld();
        SeedRuntimeRandom(uint32_t(kProgramSeed));
        SetRandomSeed(1, kProgramSeed);
        SetRandomSeed(0, kProgramSeed);
        auto* mode = new cScenario(cString(WorldTest::kSampleLevel));
        Game()->SetGameMode(mode);
        ASSERT_TRUE(mode->LoadLevel(cString(WorldTest::kSampleLevel), false));
        mode->StartPlay();
    }
    // The world written as a save writes it, to one file name for both runs (the level's script keeps it).
    static std::string WorldText()
    {
        World()->SaveLevel(cString("reload.save"));
        return WorkFolderTest::ReadBytes("reload.save");
    }
    sPlayed PlayAfresh()
    {
        sPlayed played;
        StartAfresh();
        for (int32_t frame = 0; frame < kFramesPlayed && !HasFatalFailure(); ++frame)
        {
            Run(1);
            PlayOnPastTheMissionsEnd();
            played.checksums.push_back(World()->ComputeChecksum());
        }
        played.text = WorldText();
        return played;
    }
    // The first line of the two texts that differs, with the section it stands in.
    static std::string FirstDifference(const std::string& a, const std::string& b)
    {
        std::istringstream first(a);
        std::istringstream second(b);
        std::string section;
        std::string lineA;
        std::string lineB;
        for (int32_t line = 1; std::getline(first, lineA); ++line)
        {
            if (!std::getline(second, lineB))
                return "the second text ends at line " + std::to_string(line);
            if (lineA != lineB)
                return "line " + std::to_string(line) + " in " + section + ": " + lineA + " against " + lineB;
            if (lineA.find('[') != std::string::npos)
                section = lineA;
        }
        return std::getline(second, lineB) ? "the first text ends first" : "";
    }
};
} // namespace

TEST_F(SampleReload, TheLevelStartedAgainInTheSameProcessPlaysTheSameBattle)
{
    const sPlayed first = PlayAfresh();
    const sPlayed second = PlayAfresh();
    ASSERT_EQ(first.checksums.size(), size_t(kFramesPlayed));
    ASSERT_EQ(second.checksums.size(), size_t(kFramesPlayed));
    size_t parted = 0;
    while (parted < first.checksums.size() && first.checksums[parted] == second.checksums[parted])
        ++parted;
    EXPECT_EQ(parted, first.checksums.size()) << "the battles part in frame " << parted + 1;
    EXPECT_EQ(FirstDifference(first.text, second.text), "");
}
