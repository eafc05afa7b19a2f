// LoadLevel on the sample level: the entities of the other Dororizire form go, the level's scenario items
// are marked.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

using namespace MissionsTest;

namespace
{
// Rewrites the sample level before each test so that three of its entities carry a DororizireMode;
// LoadLevel then has something to keep or drop by the mode's setting.
class GameModeLevelTest : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first; the level is then read whole, marked in memory and written
        // over the same path, so the tests load the marked text.
        cSampleLevelTest::SetUp();
        std::ifstream in(WorldTest::kSampleLevel);
        std::stringstream text;
        text << in.rdbuf();
        std::string level = text.str();
        // tower1 only in the Dororizire form, crate1 only outside it, crate2 in both.
        Mark(level, "tower1", 1);
        Mark(level, "crate1", 2);
        Mark(level, "crate2", 0);
        std::ofstream(WorldTest::kSampleLevel, std::ios::trunc) << level;
    }
    static void Mark(std::string& level, const std::string& id, int32_t mode)
    {
        // The closing quote belongs to the search text, so "tower1" cannot match a longer name
        // such as "tower10".
        const std::string line = "StringID = \"" + id + "\"";
        const size_t at = level.find(line);
        // A failed ASSERT leaves only Mark, not SetUp, but the test is still reported as failed,
        // with the missing name.
        ASSERT_NE(at, std::string::npos) << id;
        level.insert(at + line.size(), "\n\tDororizireMode = " + std::to_string(mode));
    }
    static bool Present(const char* id) { return Find<cQVEntity>(id) != nullptr; }
};
} // namespace

TEST_F(GameModeLevelTest, OnlyTheEntitiesOfTheChosenFormStay)
{
    // With false, crate1 stays and tower1 goes; with true it is the other way round. crate2,
    // marked 0, and tower2, which gets no mark here, stay both times.
    for (bool dororizire : {false, true})
    {
        SCOPED_TRACE(dororizire);
        auto* mode = new cTestMode;
        Game()->SetGameMode(mode);
        mode->SetDororizire(dororizire);
        cMission* before = mode->GetMission();
        ASSERT_TRUE(mode->LoadLevel(WorldTest::kSampleLevel, false));
        EXPECT_NE(mode->GetMission(), before); // a fresh mission
        EXPECT_EQ(Present("tower1"), dororizire);
        EXPECT_EQ(Present("crate1"), !dororizire);
        EXPECT_TRUE(Present("crate2"));
        EXPECT_TRUE(Present("tower2"));
        Game()->DestroyWorld();
        Game()->SetGameMode(nullptr);
    }
}

TEST_F(GameModeLevelTest, ItemsNamedExactlyItemOfTheLevelSetTheirBitsCountingEveryEntry)
{
    struct sCase
    {
        const char* name;
        const char* file; // null: no file
        uint32_t before;
        uint32_t after;
    };
    // Entries count from 0 whatever their key. In the first case entries 1 and 4 match, regardless
    // of folder, extension and letter case, giving 0x2 + 0x10 = 0x12 beside the old top bit. Entry
    // 3 names the level too, but its key is "item" and not "Item", so 0x8 stays clear.
    const sCase cases[] = {
        {"two items of the level",
         "[ScenarioItems]\n{\nItem = \"levels/Other.lvl\"\nItem = \"Levels/SAMPLE.lvl\"\nPicture = x\n"
         "item = \"levels/Sample.level\"\nItem = \"campaign/sample.level\"\n}\n",
         0x80000000u, 0x80000012u},
        {"no section: written back as read", "[Other]\n{\nItem = levels/Sample.level\n}\n", 0x5u, 0x5u},
        {"no file: written back as read", nullptr, 0x0u, 0x0u},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories("inf/Vitrel");
        // Without this the last case, which writes no file, would read the one left by the case
        // before it.
        std::filesystem::remove("inf/Vitrel/ScenarioItems.inf");
        if (c.file != nullptr)
            std::ofstream("inf/Vitrel/ScenarioItems.inf") << c.file;
        WriteProgressFlags(c.before);
        auto* mode = new cTestMode;
        Game()->SetGameMode(mode);
        ASSERT_TRUE(mode->LoadLevel(WorldTest::kSampleLevel, false));
        EXPECT_EQ(ReadProgressFlags(), c.after);
        Game()->DestroyWorld();
        Game()->SetGameMode(nullptr);
    }
}
