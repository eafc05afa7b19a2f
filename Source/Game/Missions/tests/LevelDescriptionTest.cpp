/*
 * Checks how a value is read from a level's description file. ReadDescValue takes the key from the
 * Info section; if that section has an Id, the result is instead a text tag built from the Id and
 * the key, provided the text server knows that text. The fixture therefore loads two texts before
 * each test, and the last test goes through a mode, which derives the description's path from its
 * level file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/tests/LockitFixture.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

using namespace MissionsTest;

namespace
{
class LevelDescriptionTest : public cMissionsTest
{
protected:
    void SetUp() override
    {
        cMissionsTest::SetUp();
        std::filesystem::create_directories("Texts");
        LockitFixture::Write("Texts/LockitText.txt",
                             LockitFixture::Build({{u"L07_NAME", u"The bridge"}, {u"7_SIDE", u"Allied"}}));
        GetTextServer()->LoadTexts("Texts");
    }
    void TearDown() override
    {
        // The text server is reached through a global accessor, so the fixture's texts are dropped
        // here lest they turn up in other tests.
        GetTextServer()->LoadTexts("NoTexts");
        cMissionsTest::TearDown();
    }
};
} // namespace

TEST_F(LevelDescriptionTest, ValuesComeFromTheInfoSectionOrItsLocalisedTexts)
{
    struct sCase
    {
        const char* name;
        const char* description; // null: no file
        const char* key;
        const char* value;
    };
    // With an Id the plain entry is no fallback: L07 has a text, so "#iL07_NAME#" hides "Plain",
    // while L08 has none and gives an empty value.
    const sCase cases[] = {
        {"plain value", "[Info]\n{\nName = \"Sample\"\n}\n", "Name", "Sample"},
        {"key in lower case", "[info]\n{\nNAME = Sample\n}\n", "name", "Sample"},
        {"first value only", "[Info]\n{\nName = One, Two\n}\n", "Name", "One"},
        {"no entry", "[Info]\n{\nSide = Axis\n}\n", "Name", ""},
        {"Id with its text", "[Info]\n{\nId = L07\nName = Plain\n}\n", "Name", "#iL07_NAME#"},
        {"Id, key in lower case: the tag in capitals", "[Info]\n{\nId = L07\n}\n", "name", "#iL07_NAME#"},
        {"Id without the text, though the plain key is there", "[Info]\n{\nId = L08\nName = Plain\n}\n", "Name", ""},
        {"a number as Id", "[Info]\n{\nId = 7\n}\n", "Side", "#i7_SIDE#"},
        {"no Info", "[Other]\n{\nName = Sample\n}\n", "Name", ""},
        {"no file", nullptr, "Name", ""},
        {"cut off", "[Info]\n{\nName = ", "Name", ""},
    };
    std::filesystem::create_directories("levels");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("levels/Test.desc");
        if (c.description != nullptr)
            WorkFolderTest::WriteCrLfFile("levels/Test.desc", c.description);
        EXPECT_EQ(ReadDescValue("levels/Test.desc", c.key), cString(c.value));
    }
}

TEST_F(LevelDescriptionTest, AModeReadsTheDescriptionOfItsCurrentLevel)
{
    std::filesystem::create_directories("levels");
    WorkFolderTest::WriteCrLfFile("levels/Test.desc", "[Info]\n{\nName = Hill\n}\n");
    cTestMode mode;
    EXPECT_EQ(mode.ReadDescInfo("Name"), cString("Hill"));
    // The path is worked out on each read, so changing the level file is enough to switch to a
    // description that does not exist, which reads as empty.
    mode.levelFile = "levels/Other.lvl";
    EXPECT_EQ(mode.ReadDescInfo("Name"), cString());
}
