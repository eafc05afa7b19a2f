/*
 * Carries out the choices of the menus over a running mission: back to play, options, objectives,
 * load, quit and restart. Showing the main in-game menu blocks the game, and the block stays while
 * the player moves on to the other menus; it is lifted by going back to play or by closing the
 * mission. Quit and restart first ask a yes/no question, whose answer arrives later in a separate
 * Yes or No handler. A Yes closes the menu, flashes the blank screen, closes the world and only
 * then sets up what follows, so the order of its steps matters.
 */
#include "Source/UI/Dialog/InGameMenus.h"

#include <cstdio>

#include "Libs/Interface/VitrelScene.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/DialogQuestion.h"
#include "Source/UI/Dialog/ObjectivesDialog.h"
#include "Source/UI/Dialog/SaveLists.h"
#include "Source/UI/HPBar.h"

namespace
{
constexpr const char* kInGameSureText = "#iAREYOUSURE#";
constexpr const char* kInGameHostQuitText = "#iGAMESETUP_MSG_REALLYDESTROY#";
constexpr const char* kInGameRestartFailedText = "#iLEVEL_NOT_LOADED#";

// Takes "on", while the screens store "disabled", hence the negation. A screen that is not found
// is skipped, so the call works with part of them loaded.
void SetInGameScreensInput(bool on)
{
    for (const char* name : {"InGameUI", "InGameUI2", "ShortCuts"})
        if (cVitrelScreen* screen = cDialog::FindScreen(name))
            screen->SetInputDisabled(!on);
}

// Makes a menu deaf while its question is open without hiding it. Each answer handler has to call
// this with true again, or the menu would stay deaf at its next showing.
void SetOwnInput(cDialog& dialog, bool on)
{
    if (cVitrelScreen* screen = dialog.GetScreen())
        screen->SetInputDisabled(!on);
}

// A frame of the blank screen goes up before the world is closed (the pointer off and on).
void FlashBlankScreen()
{
    cDialog::ShowScreen("BlankScreen");
    cDialog::HideScreen("BlankScreen");
}

// The menus of the mission leave with it; the game is no longer blocked for a world that is gone.
void CloseMissionBehindMenus(cQVGame& game)
{
    game.DestroyWorld();
    cDialog::HideScreen("InGameMenuBackground");
    game.PauseForInterface(false);
}

// The name is worked out at each call, because the same quit menu returns to either layout.
// Without a game it is the single-player one.
const char* InGameMenuName()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->IsMultiplayer() ? "InGameMenu_Multiplayer" : "InGameMenu";
}

// Asked by the constructor before it adds a handler for a button that one of the layouts lacks. A
// dialog without a screen counts as having no widget.
bool ScreenHasWidget(const cDialog& dialog, const char* widget)
{
    return dialog.GetScreen() != nullptr && dialog.GetScreen()->FindWidget(cString(widget)) != nullptr;
}
} // namespace

// ---- the in-game menu ----

cInGameMenu::cInGameMenu(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cInGameMenu::OnShow>(kDialogShown);
    AddShortcutHandler<&cInGameMenu::OnBack>("Back");
    AddWidgetHandler<&cInGameMenu::OnBack>("Back", kDialogLeftPressed);
    AddWidgetHandler<&cInGameMenu::OnQuit>("Quit", kDialogLeftPressed);
    AddWidgetHandler<&cInGameMenu::OnOptions>("Options", kDialogLeftPressed);
    // The multiplayer layout has neither restart, load nor save: their absence is no fault.
    if (ScreenHasWidget(*this, "Restart"))
        AddWidgetHandler<&cInGameMenu::OnRestart>("Restart", kDialogLeftPressed);
    AddWidgetHandler<&cInGameMenu::OnObjectives>("Objectives", kDialogLeftPressed);
    if (ScreenHasWidget(*this, "LoadGame"))
        AddWidgetHandler<&cInGameMenu::OnLoadGame>("LoadGame", kDialogLeftPressed);
    if (ScreenHasWidget(*this, "SaveGame"))
        AddWidgetHandler<&cInGameMenu::OnSaveGame>("SaveGame", kDialogLeftPressed);
}

// Only OnBack and CloseMissionBehindMenus undo this block in these menus; switching to a submenu
// leaves the game blocked.
void cInGameMenu::OnShow()
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->PauseForInterface(true);
}

void cInGameMenu::OnBack()
{
    // Undoes what the open menu holds: the block on the game, the disabled input of the in-game
    // screens and the shade. Input and shade are restored even when there is no game.
    CloseDialog();
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr)
        game->PauseForInterface(false);
    SetInGameScreensInput(true);
    if (game != nullptr)
        game->SetGameState(kGameStatePlaying);
    HideScreen("InGameMenuBackground");
}

void cInGameMenu::OnOptions()
{
    // The block on the game is not lifted here, so the mission stands still while the options
    // show.
    CloseDialog();
    if (cScreenRegistry* registry = FrontEndRegistry())
        registry->OpenOptions();
}

void cInGameMenu::OnObjectives()
{
    CloseDialog();
    cScreenRegistry* registry = FrontEndRegistry();
    // The dialog is told that it was opened from the menu before it shows, so the mark is already
    // set when its showing is handled.
    if (auto* objectives = registry != nullptr ? registry->GetObjectivesDialog() : nullptr)
        objectives->SetOpenedFromMenu(true);
    ShowScreen("ObjectivesDialog");
}

void cInGameMenu::OnLoadGame()
{
    CloseDialog();
    ShowLoadGameMenu(cLoadGameMenu::kReturnInGameMenu);
}

// ---- the shade ----

cInGameMenuBackground::cInGameMenuBackground(const cString& name) : cDialog(name)
{
    // One full bar serves as the shade. From -10 with a size of 1100 it reaches 1090 in both
    // directions, so it overlaps the left and top edges by 10. The dialog owns it and gives it
    // back in the destructor through Delete.
    m_Shade = new cHPBar2d(kShadeSize, kShadeSize, kShadeColour, 1.0f, 1.0f);
    m_Shade->SetDirection(cHPBar2d::kFromLeft);
    m_Shade->SetPosition(kShadeLeft, kShadeTop);
    m_Shade->Update();
    // The shade is drawn each time the 2D scene begins its view, not once when the screen opens.
    AddWidgetHandler<&cInGameMenuBackground::OnDrawShade>("MainScene2d", kVitrelSceneEventViewBegun);
}

cInGameMenuBackground::~cInGameMenuBackground()
{
    if (m_Shade != nullptr)
        m_Shade->Delete();
}

void cInGameMenuBackground::OnDrawShade()
{
    if (m_Shade != nullptr)
        m_Shade->Draw();
}

// ---- quitting ----

cInGameQuitMenu::cInGameQuitMenu(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cInGameQuitMenu::OnShow>(kDialogShown);
    AddShortcutHandler<&cInGameQuitMenu::OnBack>("Back");
    AddWidgetHandler<&cInGameQuitMenu::OnBack>("Back", kDialogLeftPressed);
    AddWidgetHandler<&cInGameQuitMenu::OnQuitMenu>("QuitMenu", kDialogLeftPressed);
    AddWidgetHandler<&cInGameQuitMenu::OnQuitProgram>("QuitOS", kDialogLeftPressed);
}

cInGameQuitMenu::~cInGameQuitMenu()
{
    // Both questions are withdrawn, as their answers are bound to this object and must not reach
    // it after its end.
    StopAskingYesNo<&cInGameQuitMenu::OnQuitMenuYes, &cInGameQuitMenu::OnQuitMenuNo>(this);
    StopAskingYesNo<&cInGameQuitMenu::OnQuitProgramYes, &cInGameQuitMenu::OnQuitProgramNo>(this);
}

// The warning needs all of these: a game, multiplayer, a manager and the hosting state. A client
// that leaves gets the plain question.
const char* cInGameQuitMenu::QuitQuestion()
{
    cQVGame* game = cQVGame::FindInstance();
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    const bool hosting = game != nullptr && game->IsMultiplayer() && manager != nullptr &&
                         manager->GetSessionState() == cMultiplayerManager::kHosting;
    return hosting ? kInGameHostQuitText : kInGameSureText;
}

void cInGameQuitMenu::OnBack()
{
    CloseDialog();
    ShowScreen(InGameMenuName());
}

void cInGameQuitMenu::OnQuitMenu()
{
    // Input goes off only when the question was really put. Otherwise no answer would come to turn
    // it on again.
    if (AskYesNo<&cInGameQuitMenu::OnQuitMenuYes, &cInGameQuitMenu::OnQuitMenuNo>(this, QuitQuestion()))
        SetOwnInput(*this, false);
}

void cInGameQuitMenu::OnQuitProgram()
{
    if (AskYesNo<&cInGameQuitMenu::OnQuitProgramYes, &cInGameQuitMenu::OnQuitProgramNo>(this, QuitQuestion()))
        SetOwnInput(*this, false);
}

void cInGameQuitMenu::OnQuitMenuYes(cRoutedMessage*)
{
    // The question is withdrawn first, so the steps below run for one answer only.
    StopAskingYesNo<&cInGameQuitMenu::OnQuitMenuYes, &cInGameQuitMenu::OnQuitMenuNo>(this);
    CloseDialog();
    SetOwnInput(*this, true);
    FlashBlankScreen();
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    // The session is left while the world and the game mode still exist; both are dropped just
    // after.
    if (game->IsMultiplayer())
        if (cMultiplayerManager* manager = cMultiplayerManager::FindInstance())
            manager->LeaveSession();
    CloseMissionBehindMenus(*game);
    game->SetGameMode(nullptr);
    // The front end's state shows the main menu again.
    game->SetGameState(0);
    SetInGameScreensInput(true);
}

void cInGameQuitMenu::OnQuitMenuNo(cRoutedMessage*)
{
    StopAskingYesNo<&cInGameQuitMenu::OnQuitMenuYes, &cInGameQuitMenu::OnQuitMenuNo>(this);
    SetOwnInput(*this, true);
}

// Unlike quitting to the menu, this shows no other screen: the world is closed and the end of the
// program requested, the latter even when there is no game.
void cInGameQuitMenu::OnQuitProgramYes(cRoutedMessage*)
{
    StopAskingYesNo<&cInGameQuitMenu::OnQuitProgramYes, &cInGameQuitMenu::OnQuitProgramNo>(this);
    SetOwnInput(*this, true);
    if (cQVGame* game = cQVGame::FindInstance())
        game->DestroyWorld();
    RequestProgramEnd(0);
}

void cInGameQuitMenu::OnQuitProgramNo(cRoutedMessage*)
{
    StopAskingYesNo<&cInGameQuitMenu::OnQuitProgramYes, &cInGameQuitMenu::OnQuitProgramNo>(this);
    SetOwnInput(*this, true);
}

// ---- restarting ----

cInGameRestartMenu::cInGameRestartMenu(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cInGameRestartMenu::OnShow>(kDialogShown);
    AddShortcutHandler<&cInGameRestartMenu::OnBack>("Back");
    AddWidgetHandler<&cInGameRestartMenu::OnBack>("Back", kDialogLeftPressed);
    AddWidgetHandler<&cInGameRestartMenu::OnRestartManagement>("RestartManagement", kDialogLeftPressed);
    AddWidgetHandler<&cInGameRestartMenu::OnRestartNoManagement>("RestartNoManagement", kDialogLeftPressed);
}

cInGameRestartMenu::~cInGameRestartMenu()
{
    // As in the quit menu, neither question may outlive the dialog that its answers call.
    StopAskingYesNo<&cInGameRestartMenu::OnRestartManagementYes, &cInGameRestartMenu::OnRestartManagementNo>(this);
    StopAskingYesNo<&cInGameRestartMenu::OnRestartNoManagementYes, &cInGameRestartMenu::OnRestartNoManagementNo>(this);
}

void cInGameRestartMenu::OnBack()
{
    CloseDialog();
    // The single-player menu is named directly, since the multiplayer layout has no Restart button
    // leading here.
    ShowScreen("InGameMenu");
}

void cInGameRestartMenu::OnRestartManagement()
{
    if (AskYesNo<&cInGameRestartMenu::OnRestartManagementYes, &cInGameRestartMenu::OnRestartManagementNo>(
            this, kInGameSureText))
        SetOwnInput(*this, false);
}

void cInGameRestartMenu::OnRestartNoManagement()
{
    if (AskYesNo<&cInGameRestartMenu::OnRestartNoManagementYes, &cInGameRestartMenu::OnRestartNoManagementNo>(
            this, kInGameSureText))
        SetOwnInput(*this, false);
}

// Restart by way of the army screen: the mission is closed, its points are taken back and the
// diary opens. No level is loaded here.
void cInGameRestartMenu::OnRestartManagementYes(cRoutedMessage*)
{
    StopAskingYesNo<&cInGameRestartMenu::OnRestartManagementYes, &cInGameRestartMenu::OnRestartManagementNo>(this);
    CloseDialog();
    SetOwnInput(*this, true);
    FlashBlankScreen();
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    CloseMissionBehindMenus(*game);
    // The points of the abandoned attempt are not kept.
    if (cGameMode* mode = GetCurrentGameMode())
    {
        // Takes the attempt's points out of the total and then clears them, in this order. With
        // 120 points, 30 of them from this level, the total becomes 90 and the level's share 0, so
        // a further restart takes off nothing twice.
        mode->SetPP(mode->GetPP() - mode->GetActLevelPP());
        mode->SetActLevelPP(0);
        mode->ClearRemainingXPUnits();
    }
    game->SetGameState(0);
    // State 0 brings up the main menu, so it has to be hidden after the state is set and before
    // the diary shows.
    HideScreen("MainMenu");
    ShowScreen("Diary");
    SetInGameScreensInput(true);
}

void cInGameRestartMenu::OnRestartManagementNo(cRoutedMessage*)
{
    StopAskingYesNo<&cInGameRestartMenu::OnRestartManagementYes, &cInGameRestartMenu::OnRestartManagementNo>(this);
    SetOwnInput(*this, true);
}

// Restart without the army screen: the level is loaded again at once and play starts here. Unlike
// the other restart, this one leaves the mode's points alone in its own steps.
void cInGameRestartMenu::OnRestartNoManagementYes(cRoutedMessage*)
{
    StopAskingYesNo<&cInGameRestartMenu::OnRestartNoManagementYes, &cInGameRestartMenu::OnRestartNoManagementNo>(this);
    CloseDialog();
    SetOwnInput(*this, true);
    SetInGameScreensInput(true);
    FlashBlankScreen();
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    CloseMissionBehindMenus(*game);
    game->SetGameState(0);
    HideScreen("MainMenu");
    cGameMode* mode = GetCurrentGameMode();
    // The old world is already gone, so without a mode nothing is loaded and the check below ends
    // in the failure branch.
    if (mode != nullptr)
    {
        ShowScreen("LoadingScreen");
        mode->RestartWithLastArmy();
        HideScreen("LoadingScreen");
    }
    // Fetched only now, because the pointer must be to the world made by the restart. The cast
    // gives null when there is none.
    auto* world = dynamic_cast<cQVWorld*>(game->GetWorld());
    if (mode == nullptr || world == nullptr)
    {
        // The front end stays and says so: a level that does not load is not played.
        std::fprintf(stderr, "Qv: the mission cannot be restarted: %s\n",
                     mode == nullptr ? "there is no game mode" : "its level could not be loaded");
        // The mode is dropped before the main menu returns, and the message goes up last, over
        // that menu.
        game->SetGameMode(nullptr);
        ShowScreen("MainMenu");
        TellInMessageWindow(kInGameRestartFailedText, kMessageButtonsOk);
        return;
    }
    // Read before StartPlay, so the choice below rests on the count as the restart left it.
    const bool lastArmy = mode->GetLastManagementUnitCount() > 0;
    mode->StartPlay();
    GetGameSound()->SetEnabled(true);
    // Without an army taken in through the army screen the mission plays with the army of its description.
    if (!world->GetDefaultArmyPlaced())
    {
        // With a count of 3 from the last army screen nothing is placed here; with 0 the level's
        // default army is. The flag is set in both cases, so a later check of it finds the army
        // settled.
        if (!lastArmy)
            PlaceDefaultArmy(world->GetLevelFileName(), world->GetPlayerTeam());
        world->SetDefaultArmyPlaced(true);
    }
}

void cInGameRestartMenu::OnRestartNoManagementNo(cRoutedMessage*)
{
    StopAskingYesNo<&cInGameRestartMenu::OnRestartNoManagementYes, &cInGameRestartMenu::OnRestartNoManagementNo>(this);
    SetOwnInput(*this, true);
}
