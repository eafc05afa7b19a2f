// The sample level drawn by the built program on OpenGL, from its start camera or from a camera entry the
// test adds to the copied level (`-camera NAME`), against a committed PNG reference: within a tolerance per
// channel and a small share of pixels that may differ (rasterisers round differently). The share is below
// what the level's entities cover, so a level without them fails as one without its terrain does. On a
// mismatch the test writes the actual picture and a difference picture into the current folder. The
// reference is made by this test: run it with QV_LEVEL_WRITE_REFERENCE=<folder> and look at the picture
// before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kChannelTolerance = 16;
constexpr double kShareAllowed = 0.002;
constexpr int kExitCodeNoVideo = 3;

class QvLevelImage : public SampleDataRun
{
public:
    using SampleDataRun::Folder;
    using SampleDataRun::Run;
};

// Over the crews' corner of the level (south-east, west of the water).
constexpr const char* kCrewsCamera = "CameraCrews";
constexpr const char* kOverTheCrews = "97, 97, 11";

// The picture of a run with `arguments` (which take the screenshot "level.bmp") against its reference.
void DrawsAsItsReference(QvLevelImage& run, const std::vector<std::string>& arguments, const char* reference,
                         double share = kShareAllowed)
{
    std::string output;
    const int32_t exitCode = run.Run(arguments, output);
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((run.Folder() / "level.bmp").string(), actual)) << output;

    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", reference,
                                      "QV_LEVEL_WRITE_REFERENCE", {kChannelTolerance, share});
}

void DrawsAsItsReferenceAfter(QvLevelImage& run, const char* frames, const char* reference, const char* camera = nullptr,
                              double share = kShareAllowed)
{
    std::vector<std::string> arguments{"-gfx", "gl", "-level", "levels/Sample.level", "-frames", frames, "-screenshot", "level.bmp"};
    if (camera != nullptr)
        arguments.insert(arguments.end(), {"-camera", camera});
    DrawsAsItsReference(run, arguments, reference, share);
}

// FNV-1a, 32 bits, as a save's description sums its files.
std::string SaveFileSum(const std::string& bytes)
{
    uint32_t sum = 2166136261u;
    for (const char c : bytes)
        sum = (sum ^ uint8_t(c)) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", sum);
    return text;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

TEST_F(QvLevelImage, TheSampleLevelsTerrainAndEntitiesAreDrawnOnOpenGlFromTheStartCamera)
{
    DrawsAsItsReferenceAfter(*this, "10", "sample-level");
}

// Two and a half seconds in the tank has set off on its round: it swings wide on its turning circle, and its
// body rocks on its springs as it speeds up and turns.
TEST_F(QvLevelImage, AfterSixtyFramesTheTankSwingsWideAndItsBodyRocks)
{
    DrawsAsItsReferenceAfter(*this, "60", "sample-level-60");
}

// Four seconds of play later the tank has driven on along its stored round, tilted by the ground it
// stands on, with the marks of its tracks behind it.
TEST_F(QvLevelImage, AfterAHundredFramesTheTankHasDrivenOnWithItsMarksBehind)
{
    DrawsAsItsReferenceAfter(*this, "100", "sample-level-100");
}

// Twelve seconds in, the two trucks have driven the moves queued in their executors round the towers and
// crates, each on the path the movement manager found for it.
TEST_F(QvLevelImage, AfterTwelveSecondsTheTrucksHaveDrivenTheirQueuedMoves)
{
    DrawsAsItsReferenceAfter(*this, "300", "sample-level-300");
}
// Four seconds in, seen from above the south-west corner: the aircraft banks round its stored circle, and
// the tractor has set off along its stored path with the field gun in tow behind it.
TEST_F(QvLevelImage, AfterAHundredFramesTheAircraftBanksAndTheGunFollowsItsTractor)
{
    AddCamera("CameraAir", "27, 2, 24");
    DrawsAsItsReferenceAfter(*this, "100", "sample-level-air-100", "CameraAir");
}
// Four seconds in, from a camera placed over the pines by the level's south-east edge: the wind of the
// level's weather leans their crowns, each pine at a phase of its own X, while their stumps stay.
TEST_F(QvLevelImage, AfterAHundredFramesThePinesLeanInTheWind)
{
    AddCamera("CameraPines", "104, 8, 14");
    DrawsAsItsReferenceAfter(*this, "100", "sample-level-pines-100", "CameraPines");
}

// The crews take their seats as play begins: a driver and a passenger in the truck, the two gunners behind
// the dug-in gun's sandbags, and the house at half its hit points, its ruin with two of its floors.
TEST_F(QvLevelImage, TheCrewsSitInTheTruckAtTheGunAndInTheHalfRuinedHouse)
{
    AddCamera(kCrewsCamera, kOverTheCrews);
    DrawsAsItsReferenceAfter(*this, "10", "sample-crews", kCrewsCamera);
}

// Six seconds in, the rifleman has walked along his stored path past the truck.
TEST_F(QvLevelImage, AfterSixSecondsTheRiflemanHasWalkedUpHisPath)
{
    AddCamera(kCrewsCamera, kOverTheCrews);
    DrawsAsItsReferenceAfter(*this, "150", "sample-crews-150", kCrewsCamera);
}
// The level's default army, read from its description, stands on the player's start locations as play begins:
// a rifleman and the upgraded truck with its two crewmen on the two markers, the second rifleman at their
// centre.
TEST_F(QvLevelImage, TheDefaultArmyStandsOnThePlayersStartLocations)
{
    AddCamera("CameraArmy", "64, 28, 11");
    DrawsAsItsReferenceAfter(*this, "10", "sample-army", "CameraArmy");
}

// Eight seconds in, from behind the truck north of the start: the three riflemen who were sent to it have
// walked up and sit in its seats.
TEST_F(QvLevelImage, AfterEightSecondsTheRiflemenSentToTheTruckSitInIt)
{
    AddCamera("CameraBoarding", "52, 14, 6");
    DrawsAsItsReferenceAfter(*this, "200", "sample-boarding", "CameraBoarding");
}

// Eight seconds in, seen from beside the trees: the heavy tank has driven over the tree in its way, which
// lies squashed behind it, fallen away from it; the tree beside its way still stands.
TEST_F(QvLevelImage, AfterEightSecondsTheHeavyTankHasFlattenedTheTreeInItsWay)
{
    DrawsAsItsReferenceAfter(*this, "200", "sample-level-trees", "CameraTrees");
}

// Two and a half seconds in, close over tank3 as it wheels round on its tracks: dust rises round them and
// drifts over its hull. (tank1 still stands then, and a standing tank raises no dust.)
TEST_F(QvLevelImage, AfterSixtyFramesDustRisesRoundTheMovingTanksTracks)
{
    AddCamera("CameraDust", "21, 54, 6");
    DrawsAsItsReferenceAfter(*this, "60", "sample-dust-60", "CameraDust");
}

// Nearly five seconds in (frame 123), tank3 (below, on its tracks) fires the round that burns tank2 (at the
// top) out: the star of the muzzle flash stands at the end of tank3's barrel.
TEST_F(QvLevelImage, Tank3sMuzzleFlashesAsItFiresAtTank2)
{
    AddCamera("CameraDuel", "20, 52, 12");
    DrawsAsItsReferenceAfter(*this, "123", "sample-muzzle-123", "CameraDuel");
    if (IsSkipped() || HasFatalFailure())
        return;
    // The flash is small beside the share of pixels a reference may differ in: its hot white-yellow
    // pixels round the muzzle are counted as well (none of the ground or the tank is as bright).
    TestSupport::tPicture picture;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "level.bmp").string(), picture));
    int32_t hot = 0;
    for (int32_t y = 280; y < std::min(picture.height, 440); ++y)
        for (int32_t x = 400; x < std::min(picture.width, 580); ++x)
        {
            const uint8_t* rgb = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            hot += rgb[0] >= 245 && rgb[1] >= 215 ? 1 : 0;
        }
    EXPECT_GE(hot, 20);
}

// Sixteen seconds in, close over the battle's burning wreck: flames on the hull and its smoke rising.
TEST_F(QvLevelImage, AfterSixteenSecondsTheWreckBurnsUnderItsSmoke)
{
    AddCamera("CameraWreck", "52, 96, 8");
    PlayOnPastTheMissionsEnd();
    DrawsAsItsReferenceAfter(*this, "400", "sample-wreck-400", "CameraWreck");
}

// Five seconds in, tank3's round has struck tank2: its explosion flashes over the hull and the blast's
// smoke rises over the crater, beside the headquarters' flag.
TEST_F(QvLevelImage, Tank2ExplodesUnderTank3sRound)
{
    AddCamera("CameraBlast", "20, 62, 12");
    DrawsAsItsReferenceAfter(*this, "128", "sample-explosion-128", "CameraBlast");
}

// Twenty-five seconds in, in the west, from above: the crater on the slope and the one tank2 left when
// tank3's queued attack burnt it out (tank3 stands on its tracks with 175 of its 300 hit points), the
// headquarters' flag and the friendly mine, with tank1's tracks from its round across the enemy's hidden mine.
TEST_F(QvLevelImage, InTheWestTheCraterTheFlagAndTheGunnerStandBesideTank1sTracks)
{
    AddCamera("CameraWest", "25, 45, 26");
    PlayOnPastTheMissionsEnd();
    // The crater's soft rim, blended over the ground at its fog tint, lands up to a pixel apart between the
    // debug and the optimised builds: about 0.2 per cent of the picture.
    DrawsAsItsReferenceAfter(*this, "640", "sample-level-west-640", "CameraWest", 0.004);
}

// A save made as one from outside could be: the named entities written by the program as the selection (and
// as the selection group's members when one is named) into the save's selection records, by the numbers the
// save gives them, its description's sum brought up to date.
void SaveWithSelection(QvLevelImage& run, const char* camera, const std::vector<const char*>& names, const char* group)
{
    std::string saving;
    ASSERT_EQ(run.Run({"-gfx", "null", "-level", "levels/Sample.level", "-frames", "10", "-save-at", "10", "-camera",
                       camera},
                      saving),
              0)
        << saving;
    const std::filesystem::path save = run.Folder() / "Save" / "Save01.save";
    std::string level = WorkFolderTest::ReadBytes(save.string());
    std::string members;
    for (const char* name : names)
    {
        const size_t named = level.find(std::string("\tStringID = \"") + name + "\"");
        ASSERT_NE(named, std::string::npos) << name;
        const size_t number = level.rfind("_RefID = ", named);
        ASSERT_NE(number, std::string::npos) << name;
        members += "\t\t\t\t[- " + level.substr(number + 9, level.find('\r', number) - number - 9) +
                   "]\r\n\t\t\t\t{\r\n\t\t\t\t}\r\n";
    }
    std::vector<std::string> records{"SelectorName = Selection\r\n"};
    if (group != nullptr)
        records.push_back(std::string("SelectorName = \"") + group + "\"\r\n");
    for (const std::string& record : records)
    {
        const std::string empty = "\t\t\t[Members *]\r\n\t\t\t{\r\n\r\n";
        const size_t at = level.find(record);
        ASSERT_NE(at, std::string::npos) << record;
        const size_t list = level.find(empty, at);
        ASSERT_NE(list, std::string::npos) << record;
        level.insert(list + empty.size(), members);
    }
    const std::string oldSum = SaveFileSum(WorkFolderTest::ReadBytes(save.string()));
    WriteBytes(save, level);
    const std::filesystem::path description = run.Folder() / "Save" / "Save01.desc";
    std::string files = WorkFolderTest::ReadBytes(description.string());
    const std::string listed = "\"Save01.save\", \"" + oldSum + "\"";
    const size_t at = files.find(listed);
    ASSERT_NE(at, std::string::npos) << files;
    files.replace(at, listed.size(), "\"Save01.save\", \"" + SaveFileSum(level) + "\"");
    WriteBytes(description, files);
}

// The three riflemen sent to the truck as the selection and as group 3. Loaded, the first frame shows their
// hit-point bars and their group's icon "3" over each.
TEST_F(QvLevelImage, ThreeRiflemenOfALoadedSaveShowTheirBarsAndTheIconOfGroupThree)
{
    AddCamera("CameraBoarders", "45, 8, 9");
    SaveWithSelection(*this, "CameraBoarders", {"boarder1", "boarder2", "boarder3"}, "SelectionGroup3");
    if (HasFatalFailure())
        return;
    DrawsAsItsReference(*this, {"-gfx", "gl", "-load", "Save/Save01.desc", "-frames", "1", "-screenshot", "level.bmp"},
                        "sample-hud-selection");
    if (IsSkipped() || HasFatalFailure())
        return;
    // The three icons are small beside the share a picture may differ in: their white pixels over the
    // riflemen are counted as well (the sand, the riflemen and their bars have none).
    TestSupport::tPicture picture;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "level.bmp").string(), picture));
    int32_t white = 0;
    for (int32_t y = 20; y < std::min(picture.height, 300); ++y)
        for (int32_t x = 330; x < std::min(picture.width, 460); ++x)
        {
            const uint8_t* rgb = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            white += rgb[0] >= 200 && rgb[1] >= 200 && rgb[2] >= 200 ? 1 : 0;
        }
    EXPECT_GE(white, 30);
}

// The head-up panels over a loaded save in a window showing the whole interface: one selected tank opens
// its sheet (name, level, weapons, health, armour) beside the minimap; a selection of riflemen, crews and
// vehicles fills the slots by kind with their pictures and bars; both light the selectors' behaviours.
TEST_F(QvLevelImage, OneSelectedTankOfALoadedSaveShowsItsSheet)
{
    WholeInterfaceWindow();
    AddCamera("CameraBoarders", "45, 8, 9");
    SaveWithSelection(*this, "CameraBoarders", {"tank3"}, nullptr);
    if (HasFatalFailure())
        return;
    DrawsAsItsReference(*this, {"-gfx", "gl", "-load", "Save/Save01.desc", "-frames", "1", "-screenshot", "level.bmp"},
                        "sample-hud-sheet");
}

TEST_F(QvLevelImage, ASelectionOfSeveralKindsOfALoadedSaveFillsTheSlots)
{
    WholeInterfaceWindow();
    AddCamera("CameraBoarders", "45, 8, 9");
    SaveWithSelection(*this, "CameraBoarders",
                      {"boarder1", "boarder2", "boarder3", "rifleman1", "medic1", "gunner1", "gunner2", "flamer1",
                       "tank1", "tank2", "truck1"},
                      "SelectionGroup2");
    if (HasFatalFailure())
        return;
    DrawsAsItsReference(*this, {"-gfx", "gl", "-load", "Save/Save01.desc", "-frames", "1", "-screenshot", "level.bmp"},
                        "sample-hud-slots");
}

// QV_GL_DRAWS writes the draws of the frame after QV_GL_DRAWS_FRAME, each with its own pixels: the level's
// terrain and entities cover more than half of the picture between them. A frame the run never reaches is
// refused before it starts.
TEST_F(QvLevelImage, OneFramesDrawsAreWrittenEachWithItsPixels)
{
    const std::string path = (Folder() / "draws.txt").string();
    ::setenv("QV_GL_DRAWS", path.c_str(), 1);
    ::setenv("QV_GL_DRAWS_FRAME", "5", 1);
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "7"}, output);
    ::setenv("QV_GL_DRAWS_FRAME", "7", 1);
    std::string refusal;
    const int32_t refused = Run({"-gfx", "gl", "-frames", "7"}, refusal);
    ::unsetenv("QV_GL_DRAWS");
    ::unsetenv("QV_GL_DRAWS_FRAME");
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_EQ(refused, 2) << refusal;
    std::ifstream file(path);
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t pixels = 0;
    uint64_t largest = 0;
    int32_t draws = 0;
    std::string line;
    while (std::getline(file, line))
    {
        unsigned w = 0;
        unsigned h = 0;
        unsigned triangles = 0;
        unsigned long long drawn = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "target %ux%u triangles %u pixels %llu", &w, &h, &triangles, &drawn), 4)
            << line;
        width = std::max(width, uint32_t(w));
        height = std::max(height, uint32_t(h));
        pixels += drawn;
        largest = std::max<uint64_t>(largest, drawn);
        ++draws;
    }
    EXPECT_GT(draws, 10);
    EXPECT_GT(pixels, uint64_t(width) * height / 2);
    EXPECT_LT(largest, uint64_t(width) * height);
}
} // namespace
