// The in-game menu as a person uses it in the window (SDL's offscreen video, the clicks and keys recorded):
// on the sample level the menu key, Save game, the name "Mine" typed, Ok, Back and back to the mission;
// later the menu again, Load game, Load and Yes: the game stands paused where it was saved. Then the menu,
// Quit, Quit to the main menu and Yes bring the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace
{
// The window's client pixels of a point of the interface's 1024 x 768 (the picture is 788 x 569).
std::string InGameMenuClick(int frame, int x, int y)
{
    const int px = x * 788 / 1024;
    const int py = y * 569 / 768;
    return std::to_string(frame - 2) + " motion " + std::to_string(px) + " " + std::to_string(py) + " 0 0\n" +
           std::to_string(frame) + " button left down " + std::to_string(px) + " " + std::to_string(py) + "\n" +
           std::to_string(frame + 1) + " button left up " + std::to_string(px) + " " + std::to_string(py) + "\n";
}

std::string InGameMenuKey(int frame, const char* code, const char* scan)
{
    return std::to_string(frame) + " key " + code + " " + scan + " down\n" + std::to_string(frame) + " key " + code +
           " " + scan + " up\n";
}

// A press at one point held for `hold` frames, the pointer then moved to the other and the button let go.
std::string InGameMenuDrag(int frame, int x0, int y0, int x1, int y1, const char* button, int hold = 8)
{
    const int px0 = x0 * 788 / 1024, py0 = y0 * 569 / 768, px1 = x1 * 788 / 1024, py1 = y1 * 569 / 768;
    return std::to_string(frame - 2) + " motion " + std::to_string(px0) + " " + std::to_string(py0) + " 0 0\n" +
           std::to_string(frame) + " button " + button + " down " + std::to_string(px0) + " " + std::to_string(py0) + "\n" +
           std::to_string(frame + hold) + " motion " + std::to_string(px1) + " " + std::to_string(py1) + " 0 0\n" +
           std::to_string(frame + hold + 2) + " button " + button + " up " + std::to_string(px1) + " " + std::to_string(py1) + "\n";
}

// Two clicks in one frame and the next: a double click.
std::string InGameMenuDoubleClick(int frame, int x, int y)
{
    const std::string at = std::to_string(x * 788 / 1024) + " " + std::to_string(y * 569 / 768);
    return std::to_string(frame - 2) + " motion " + at + " 0 0\n" + std::to_string(frame) + " button left down " + at +
           "\n" + std::to_string(frame) + " button left up " + at + "\n" + std::to_string(frame + 1) +
           " button left down " + at + "\n" + std::to_string(frame + 1) + " button left up " + at + "\n";
}

// The in-game menu's buttons: a column at x 392..632 from y 200, 50 apart; the lists' buttons at x 760..940
// from y 160; the message window's Ok and Yes.
int MenuRow(int row) { return 218 + 50 * row; }
int ListButtonRow(int row) { return 178 + 50 * row; }
constexpr int kOkX = 512;
constexpr int kYesX = 412;
constexpr int kAnswerY = 446;

// Escape at 40; Save game; the name field cleared ("- 1 -") and "Mine" typed, Enter; Ok; Back; back to the
// mission at 106. Escape at 160; Load game; Load (the newest, "Mine", is chosen); Yes at 190.
// From frame `at`: the menu key, Save game, the proposed name replaced by "Mine", Enter, Ok, Back and back
// to the mission 66 frames later.
std::string SaveMine(int at)
{
    std::string replay = InGameMenuKey(at, "0x1b", "0x01") + InGameMenuClick(at + 10, 512, MenuRow(1)) +
                         InGameMenuClick(at + 20, 400, 592);
    for (int i = 0; i < 5; ++i)
        replay += InGameMenuKey(at + 23 + i, "0x08", "0x0e");
    const std::string name = "Mine";
    for (size_t i = 0; i < name.size(); ++i)
    {
        char line[32];
        std::snprintf(line, sizeof line, "%d text 0x%02x\n", int(at + 30 + int(i)), unsigned(name[i]));
        replay += line;
    }
    return replay + InGameMenuKey(at + 36, "0x0d", "0x1c") + InGameMenuClick(at + 46, kOkX, kAnswerY) +
           InGameMenuClick(at + 56, 850, ListButtonRow(2)) + InGameMenuClick(at + 66, 512, MenuRow(0));
}

std::string SaveThenLoadMine()
{
    std::string replay = SaveMine(40);
    replay += InGameMenuKey(160, "0x1b", "0x01") + InGameMenuClick(170, 515, MenuRow(2)) +
              InGameMenuClick(180, 850, ListButtonRow(0)) + InGameMenuClick(190, kYesX, kAnswerY);
    return replay;
}

class QvInGameMenuProcess : public SampleDataRun
{
protected:
    int32_t Play(const std::string& replay, int frames, std::string& output)
    {
        std::ofstream(Folder() / "menu-replay.txt", std::ios::binary | std::ios::trunc) << replay;
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        return Run({"-window", "-gfx", "null", "-sound", "off", "-level", "levels/Sample.level", "-frames",
                    std::to_string(frames), "-report-screens", "-input-replay", "menu-replay.txt"},
                   output);
    }
    static std::vector<std::string> ScreenLines(const std::string& output)
    {
        std::vector<std::string> lines;
        const std::string prefix = "Qv: screen ";
        for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
            lines.push_back(output.substr(at + prefix.size(), output.find('\n', at) - at - prefix.size()));
        return lines;
    }
    // The world's checksum and game time at the last frame ("" without the line).
    static std::string EndOfRun(const std::string& output)
    {
        std::smatch match;
        static const std::regex line("Qv: world checksum ([0-9A-F]{8}) after [0-9]+ frames, [0-9]+ entities, game time ([0-9.]+) s");
        return std::regex_search(output, match, line) ? match.str(1) + " " + match.str(2) : std::string();
    }
};

TEST_F(QvInGameMenuProcess, MineIsSavedFromTheMenuAndLoadedBackPausedAtTheSavedFrame)
{
    std::string output;
    ASSERT_EQ(Play(SaveThenLoadMine(), 230, output), 0) << output;
    const std::vector<std::string> road = {
        "InGameMenu shown at frame 41",   "InGameMenuBackground shown at frame 41", "InGameMenu left at frame 51",
        "SaveGameMenu shown at frame 51", "MessageWindow shown at frame 77",        "MessageWindow left at frame 87",
        "InGameMenu shown at frame 97",   "SaveGameMenu left at frame 97",          "InGameMenu left at frame 107",
        "InGameMenuBackground left at frame 107", "InGameMenu shown at frame 161",  "InGameMenuBackground shown at frame 161",
        "InGameMenu left at frame 171",   "LoadGameMenu shown at frame 171",        "MessageWindow shown at frame 181",
        "LoadingScreen shown at frame 191", "MessageWindow left at frame 191",      "InGameMenuBackground left at frame 191",
        "LoadGameMenu left at frame 191", "LoadingScreen left at frame 191"};
    std::vector<std::string> menus;
    for (const std::string& line : ScreenLines(output))
        if (line.rfind("SoundMessage", 0) != 0)
            menus.push_back(line);
    EXPECT_EQ(menus, road) << output;
    const std::filesystem::path save = Folder() / "Save" / "Save01.desc";
    ASSERT_TRUE(std::filesystem::exists(save)) << output;
    EXPECT_NE(WorkFolderTest::ReadBytes(save.string()).find("SaveName = Mine"), std::string::npos);
    // The menu held the game from frame 41 on: 40 steps of 0.04 s were saved, and the loaded game stands there.
    const std::string paused = EndOfRun(output);
    EXPECT_NE(paused.find(" 1.60"), std::string::npos) << output;
    // Again from no save (a "Mine" there would be asked about), played longer.
    std::filesystem::remove_all(Folder() / "Save");
    std::string later;
    ASSERT_EQ(Play(SaveThenLoadMine(), 280, later), 0) << later;
    EXPECT_EQ(EndOfRun(later), paused) << "paused, the world does not move";
    // The save loaded by the program's own switch goes on from the same time.
    std::string loaded;
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-load", "Save/Save01.desc", "-frames", "1"}, loaded), 0) << loaded;
    EXPECT_NE(EndOfRun(loaded).find(" 1.64"), std::string::npos) << loaded;
}

TEST_F(QvInGameMenuProcess, QuitToTheMainMenuFromTheLoadedGameLeavesTheMissionForTheFrontEnd)
{
    // The menu, Quit, Quit to the main menu and Yes.
    const std::string replay = SaveThenLoadMine() + InGameMenuKey(210, "0x1b", "0x01") +
                               InGameMenuClick(220, 512, MenuRow(6)) + InGameMenuClick(230, 512, 318) +
                               InGameMenuClick(240, kYesX, kAnswerY);
    std::string output;
    ASSERT_EQ(Play(replay, 270, output), 0) << output;
    const std::vector<std::string> lines = ScreenLines(output);
    const std::vector<std::string> road = {"InGameMenu shown at frame 211", "InGameQuitMenu shown at frame 221",
                                           "MessageWindow shown at frame 231", "InGameQuitMenu left at frame 241",
                                           "MainMenu shown at frame 241"};
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < road.size() && line == road[next])
            ++next;
    EXPECT_EQ(next, road.size()) << output;
    EXPECT_EQ(output.find("InGameMenuBackground shown at frame 211"), output.rfind("InGameMenuBackground shown")) << output;
    EXPECT_NE(output.find("InGameMenuBackground left at frame 241"), std::string::npos) << output;
    EXPECT_NE(EndOfRun(output).find("00000000"), std::string::npos) << "no world is left\n" << output;
}

// The front end's road to the army screen (a profile that has the sample's scenario open): New, Scenario,
// Start, the briefing's Next; the army screen shows at frame 61. Then on it: the army's two riflemen dragged
// out with the middle button (the window: Max, Ok), a rifleman dragged in with the left one (the points pay
// two: the window, Ok for one), the truck focused and a rifleman dropped on its card (seated), the army's
// rifleman double-clicked back; Start at 190. In the mission "Mine" is saved from the menu.
class QvArmyScreenProcess : public QvInGameMenuProcess
{
protected:
    void OpenScenarios()
    {
        std::filesystem::create_directories(Folder() / "config" / "Zelmor");
        // The progress word with the first scenario open, as the profile keeps it (masked).
        std::ofstream(Folder() / "config" / "Zelmor" / "Qv.profile", std::ios::binary) << "[Game]\nFlags=1513920224\n";
    }
    static std::string ToTheArmyScreen()
    {
        return InGameMenuClick(9, 512, 268) + InGameMenuClick(19, 517, 368) + InGameMenuClick(29, 700, 618) +
               InGameMenuClick(60, 904, 716);
    }
    static std::string ChooseTheArmy()
    {
        return InGameMenuDrag(70, 774, 565, 300, 400, "middle") + InGameMenuClick(90, 512, 418) +
               InGameMenuClick(100, 442, 474) + InGameMenuDrag(110, 312, 161, 700, 620, "left") +
               InGameMenuClick(130, 442, 474) + InGameMenuClick(140, 666, 565) +
               InGameMenuDrag(150, 312, 161, 700, 300, "left") + InGameMenuDoubleClick(170, 774, 565);
    }
    int32_t PlayFrontEnd(const std::string& replay, int frames, std::string& output)
    {
        std::ofstream(Folder() / "menu-replay.txt", std::ios::binary | std::ios::trunc) << SkippingStartFilms(replay);
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        const int32_t exitCode = Run({"-window", "-gfx", "null", "-sound", "off", "-frames",
                                      std::to_string(frames + kStartFilmsSkipFrames), "-report-screens", "-input-replay",
                                      "menu-replay.txt"},
                                     output);
        output = FramesFromTheMenu(output);
        return exitCode;
    }
    // The player's team's units in the save "Mine", as the program's -load counts them.
    std::string PlayersUnitsSaved()
    {
        std::string loaded;
        EXPECT_EQ(Run({"-gfx", "null", "-sound", "off", "-load", "Save/Save01.desc", "-frames", "1"}, loaded), 0) << loaded;
        std::smatch match;
        static const std::regex line("Qv: units alive: team 1 ([0-9]+)/");
        return std::regex_search(loaded, match, line) ? match.str(1) : std::string("(none)\n" + loaded);
    }
};

TEST_F(QvArmyScreenProcess, TheArmyChosenWithTheMouseIsTheArmySavedInTheMission)
{
    OpenScenarios();
    std::string plain;
    ASSERT_EQ(PlayFrontEnd(ToTheArmyScreen() + InGameMenuClick(190, 911, 736) + SaveMine(200), 300, plain), 0) << plain;
    ASSERT_NE(plain.find("Management shown at frame 61"), std::string::npos) << plain;
    ASSERT_NE(plain.find("SaveGameMenu shown at frame 211"), std::string::npos) << plain;
    const std::string asGiven = PlayersUnitsSaved();
    std::filesystem::remove_all(Folder() / "Save");

    std::string chosen;
    ASSERT_EQ(PlayFrontEnd(ToTheArmyScreen() + ChooseTheArmy() + InGameMenuClick(190, 911, 736) + SaveMine(200), 300, chosen), 0)
        << chosen;
    // The two windows: the riflemen out (Max, Ok), one rifleman in (Ok).
    const std::vector<std::string> windows = {"MultiTransferWindow shown at frame 81", "MultiTransferWindow left at frame 101",
                                              "MultiTransferWindow shown at frame 121", "MultiTransferWindow left at frame 131"};
    std::vector<std::string> seen;
    for (const std::string& line : ScreenLines(chosen))
        if (line.rfind("Multi", 0) == 0)
            seen.push_back(line);
    EXPECT_EQ(seen, windows) << chosen;
    EXPECT_NE(chosen.find("Management left at frame 191"), std::string::npos) << chosen;
    // Two riflemen out, one in, one seated in the truck, one back: a unit fewer than the army as given.
    const std::string asChosen = PlayersUnitsSaved();
    ASSERT_FALSE(asGiven.empty());
    EXPECT_EQ(std::stoi(asChosen), std::stoi(asGiven) - 1) << asGiven << " " << asChosen;
}
} // namespace
