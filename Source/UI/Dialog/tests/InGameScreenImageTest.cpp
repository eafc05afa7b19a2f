// The in-game menu over its shade, the save screen with three saves and the army screen's transfer window,
// as the registry's screens fill them, drawn by the whole renderer on the OpenGL back end over the sample's
// layout and fonts, against committed PNG references (the tolerance of the briefing's pictures). On a
// mismatch the actual picture and a difference picture are written into the current folder;
// QV_DIALOG_WRITE_REFERENCES=<folder> writes the reference instead (look at it before committing it).
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/tests/SampleScreenImageFixture.h"

namespace
{
class InGameScreenImageTest : public SampleScreenImageFixture
{
protected:
    cGameModeSeam* MakeGameMode() override { return new cScenario(cString("levels/Sample.level")); }
};
} // namespace

// The single player's menu: its seven buttons over the half-black shade.
TEST_F(InGameScreenImageTest, TheInGameMenuOverItsShadeIsDrawnOnOpenGl)
{
    ShowAlone("InGameMenuBackground");
    cDialog::ShowScreen("InGameMenu");
    Frame();
    Frame();
    MatchesReference("sample-ingame-menu");
}

// Three saves, the newest chosen with the marker on its row, the name proposed for the next save.
TEST_F(InGameScreenImageTest, TheSaveScreenWithThreeSavesIsDrawnOnOpenGl)
{
    std::filesystem::create_directories("Save");
    const char* saves[][3] = {{"Save01.desc", "Bridge held", "9"}, {"Save02.desc", "Before the wood", "10"},
                              {"Save03.desc", "Mine", "11"}};
    for (const auto& save : saves)
        std::ofstream(std::string("Save/") + save[0], std::ios::binary)
            << "[Info]\r\n{\r\n\tSaveName = \"" << save[1] << "\"\r\n\tNumber = 1\r\n\tType = 0\r\n\tYear = 2026\r\n"
            << "\tMonth = 12\r\n\tDay = 20\r\n\tHour = " << save[2] << "\r\n\tMinute = 5\r\n\tName = \"Sample\"\r\n}\r\n";
    ShowAlone("SaveGameMenu");
    cDialog::ShowScreen("SaveGameMenu");
    Frame();
    Frame();
    MatchesReference("sample-save-list");
}

// The transfer window for three units at 10 points of 100: the amount, its cost and the points left.
TEST_F(InGameScreenImageTest, TheArmyScreensTransferWindowIsDrawnOnOpenGl)
{
    ShowAlone("MultiTransferWindow");
    cScreenRegistry* registry = dynamic_cast<cUserInterface*>(cQVGame::GetInstance()->GetUserInterface())->GetScreenRegistry();
    auto* window = dynamic_cast<cMultiTransferWindow*>(registry->GetReference("MultiTransferWindow"));
    ASSERT_NE(window, nullptr);
    window->Open(nullptr, nullptr, 6, 10, -1, 100);
    window->SetAmount(3);
    Frame();
    Frame();
    MatchesReference("sample-army-window");
}
