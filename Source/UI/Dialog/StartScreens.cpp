/*
 * Binds the buttons of two start screens to the game singleton. A shared base stores the chosen
 * difficulty in the game and repaints the labels from what the game then holds, so the screen
 * keeps no copy. The skirmish start replaces the world before it changes the game's state; the
 * story start sets a game mode and hands over to the film screen without loading a level here.
 */
#include "Source/UI/Dialog/StartScreens.h"

#include <cstdio>

#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelText.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"

namespace
{
// The index is the difficulty level, so the order must match the 0, 1 and 2 that OnEasy, OnNormal
// and OnHard pass.
constexpr const char* kStartDifficultyButtons[] = {"DifficultyEasy", "DifficultyNormal", "DifficultyHard"};
constexpr uint32_t kStartChosenLabel = 0xFFFFFFFFu;
constexpr uint32_t kStartOtherLabel = 0xFF000000u;

cScreenRegistry* StartRegistry()
{
    cUserInterface* root = FindUserInterface();
    return root != nullptr ? root->GetScreenRegistry() : nullptr;
}
} // namespace

cStartScreen::cStartScreen(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cStartScreen::ShowDifficulty>(kDialogShown);
    AddWidgetHandler<&cStartScreen::OnEasy>("DifficultyEasy", kDialogLeftPressed);
    AddWidgetHandler<&cStartScreen::OnNormal>("DifficultyNormal", kDialogLeftPressed);
    AddWidgetHandler<&cStartScreen::OnHard>("DifficultyHard", kDialogLeftPressed);
    AddWidgetHandler<&cStartScreen::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cStartScreen::OnBack>("Back");
}

void cStartScreen::ShowDifficulty()
{
    const int32_t level = cQVGame::GetInstance()->GetDifficulty();
    // A level outside 0 to 2 has no button, and the labels keep their colours.
    if (level < 0 || level > 2)
        return;
    for (int32_t i = 0; i < 3; ++i)
        if (auto* button = dynamic_cast<cVitrelTextButton*>(FindWidget(kStartDifficultyButtons[i])))
            button->GetTextWidget().SetColor(i == level ? kStartChosenLabel : kStartOtherLabel);
}

void cStartScreen::Choose(int32_t difficulty)
{
    cQVGame::GetInstance()->SetDifficulty(difficulty);
    ShowDifficulty();
}

cSkirmishMenu::cSkirmishMenu(const cString& name) : cStartScreen(name)
{
    AddWidgetHandler<&cSkirmishMenu::OnStartGame>("StartGame", kDialogLeftPressed);
}

bool cSkirmishMenu::StartGame()
{
    cQVGame* game = cQVGame::GetInstance();
    // The old world goes first; otherwise the GetWorld test below could take it for the new
    // level's.
    game->DestroyWorld();
    if (!game->LoadLevel(cString(kSkirmishLevel), false) || game->GetWorld() == nullptr)
    {
        // Not a running state without a world: the player is told and stays to choose again.
        std::fprintf(stderr, "Qv: the skirmish cannot be played: the level %s could not be loaded\n", kSkirmishLevel);
        cScreenRegistry* registry = StartRegistry();
        // Without a root or message window, the line on stderr is the only report.
        if (cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr)
        {
            window->SetButtons(kMessageButtonsOk);
            window->SetText(cString("#iLEVEL_LOAD_FAILED#"));
            ShowScreen("MessageWindow");
        }
        return false;
    }
    // Closed while the menus are still current, as entering the playing state makes the root
    // switch to the in-game mode.
    CloseDialog();
    game->SetGameState(kGameStatePlaying);
    return true;
}

cStoryModeMenu::cStoryModeMenu(const cString& name) : cStartScreen(name)
{
    AddWidgetHandler<&cStoryModeMenu::StartGame>("StartGame", kDialogLeftPressed);
}

void cStoryModeMenu::StartGame()
{
    cQVGame::GetInstance()->SetGameMode(new cStoryMode());
    CloseDialog();
    cScreenRegistry* registry = StartRegistry();
    // The film and its following screen are set before the film screen shows.
    if (auto* movie = registry != nullptr ? dynamic_cast<cDummyMovie*>(registry->GetReference("DummyMovie")) : nullptr)
        movie->SetMovie(cString(kStoryIntroEntry), FindScreen("Diary"), 0);
    ShowScreen("DummyMovie");
}
