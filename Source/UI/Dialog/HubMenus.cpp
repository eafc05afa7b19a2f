/*
 * Connects the buttons of the two hub screens to their handlers. Apart from the story button, a
 * handler just switches to another screen. The story button first installs a new game mode and
 * then hands over to the difficulty menu, which learns here which screens lie around it.
 */
#include "Source/UI/Dialog/HubMenus.h"

#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/CampaignStart.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

cNewGameMenu::cNewGameMenu(const cString& name) : cDialog(name)
{
    AddWidgetHandler<&cNewGameMenu::OnStoryMode>("StoryMode", kDialogLeftPressed);
    AddWidgetHandler<&cNewGameMenu::OnCampaign>("Campaign", kDialogLeftPressed);
    AddWidgetHandler<&cNewGameMenu::OnScenario>("Scenario", kDialogLeftPressed);
    AddWidgetHandler<&cNewGameMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cNewGameMenu::OnBack>("Back");
}

void cNewGameMenu::OnStoryMode()
{
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    // Set before the difficulty menu shows, so the new mode is already in place there.
    game->SetGameMode(new cStoryMode());
    CloseDialog();
    cScreenRegistry* registry = FrontEndRegistry();
    // A missing registry, or a reference of another type, ends as null here.
    auto* difficulty = registry != nullptr ? dynamic_cast<cDifficultyMenu*>(registry->GetReference("DifficultyMenu")) : nullptr;
    if (difficulty == nullptr)
        return;
    // Must precede ShowScreen: this hub and the diary are the menu's neighbours.
    difficulty->SetScreens(GetScreenName(), cString("Diary"));
    ShowScreen("DifficultyMenu");
}

cOptionsMenu::cOptionsMenu(const cString& name) : cDialog(name)
{
    AddWidgetHandler<&cOptionsMenu::OnGraphics>("Graphics", kDialogLeftPressed);
    AddWidgetHandler<&cOptionsMenu::OnSound>("Sound", kDialogLeftPressed);
    AddWidgetHandler<&cOptionsMenu::OnGame>("Game", kDialogLeftPressed);
    AddWidgetHandler<&cOptionsMenu::OnControls>("Controls", kDialogLeftPressed);
    AddWidgetHandler<&cOptionsMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cOptionsMenu::OnBack>("Back");
}
