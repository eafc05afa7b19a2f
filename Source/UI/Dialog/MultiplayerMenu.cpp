/*
 * Connects the buttons of two front-end screens to the profile and the multiplayer manager. The
 * profile links the screens: the first stores the player name before it switches, and the second
 * reads that name back when it hosts, so nothing is passed between them directly. Each screen
 * refills its fields from the profile when it is shown, which is why both Back handlers store the
 * fields before they leave.
 */
#include "Source/UI/Dialog/MultiplayerMenu.h"

#include "Libs/Interface/TextServer.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

cString NormalisePlayerName(const cString& typed)
{
    // A single character other than a space or tab is enough to return the text untouched, so "
    // Bob " keeps both blanks. An empty string never enters the loop and falls through to the
    // unnamed text.
    for (int32_t i = 0; i < typed.GetLength(); ++i)
        if (typed[i] != ' ' && typed[i] != '\t')
            return typed;
    // A language without the text still gives the player a name.
    const cString unnamed = NarrowText(GetTextServer()->GetText(cString("#iUNNAMED#")));
    return unnamed.IsEmpty() ? cString("Unnamed") : unnamed;
}

cMultiplayerMenu::cMultiplayerMenu(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cMultiplayerMenu::OnShow>(kDialogShown);
    AddWidgetHandler<&cMultiplayerMenu::OnCreateGame>("CreateGame", kDialogLeftPressed);
    AddWidgetHandler<&cMultiplayerMenu::OnJoinGame>("JoinGame", kDialogLeftPressed);
    AddWidgetHandler<&cMultiplayerMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cMultiplayerMenu::OnBack>("Back");
}

void cMultiplayerMenu::OnShow()
{
    SetWidgetText(GetScreenName().GetText(), "UserName", ReadProfileText(ProfileKeys::kUserName));
}

cString cMultiplayerMenu::TakePlayerName()
{
    const char* screen = GetScreenName().GetText();
    const cString name = NormalisePlayerName(GetWidgetText(screen, "UserName"));
    // The normalised name goes back into the field, so the player sees the name that is stored
    // rather than the blanks typed.
    SetWidgetText(screen, "UserName", name);
    WriteProfileText(ProfileKeys::kUserName, name);
    return name;
}

void cMultiplayerMenu::OnCreateGame()
{
    // The result is not needed here: StartHosting reads the name from the profile, so it has to be
    // stored before the switch.
    TakePlayerName();
    SwitchTo("StartServerDialog");
}

void cMultiplayerMenu::OnJoinGame()
{
    const cString name = TakePlayerName();
    // When the search does not start, the player stays on this screen; the name has already been
    // stored by then.
    if (!cMultiplayerManager::GetInstance()->StartSearch(name))
        return;
    SwitchTo("JoinGameDialog");
}

void cMultiplayerMenu::OnBack()
{
    // Stores the field as typed, without NormalisePlayerName, so a field left blank is blank again
    // at the next showing. Creating or joining a game normalises it later.
    WriteProfileText(ProfileKeys::kUserName, GetWidgetText(GetScreenName().GetText(), "UserName"));
    SwitchTo("MainMenu");
}

cStartServerDialog::cStartServerDialog(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cStartServerDialog::OnShow>(kDialogShown);
    AddScreenHandler<&cStartServerDialog::OnFrame>(kDialogBeforeDraw);
    AddWidgetHandler<&cStartServerDialog::OnStart>("Start", kDialogLeftPressed);
    AddShortcutHandler<&cStartServerDialog::OnStart>("Start");
    AddWidgetHandler<&cStartServerDialog::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cStartServerDialog::OnBack>("Back");
}

void cStartServerDialog::OnShow()
{
    const char* screen = GetScreenName().GetText();
    SetWidgetText(screen, "GameName", ReadProfileText(ProfileKeys::kGameName));
    SetWidgetText(screen, "Password", ReadGamePassword());
}

void cStartServerDialog::OnFrame()
{
    // Checked before each draw, so the button follows the typing. Only emptiness counts: a game
    // name made of spaces shows it.
    ShowWidget("Start", !GetWidgetText(GetScreenName().GetText(), "GameName").IsEmpty());
}

void cStartServerDialog::OnBack()
{
    const char* screen = GetScreenName().GetText();
    WriteProfileText(ProfileKeys::kGameName, GetWidgetText(screen, "GameName"));
    WriteGamePassword(GetWidgetText(screen, "Password"));
    SwitchTo("MultiplayerMenu");
}

bool cStartServerDialog::StartHosting()
{
    const char* screen = GetScreenName().GetText();
    const cString game = GetWidgetText(screen, "GameName");
    const cString password = GetWidgetText(screen, "Password");
    // Both fields are stored before hosting is tried, so they are kept even when HostGame fails.
    WriteProfileText(ProfileKeys::kGameName, game);
    WriteGamePassword(password);
    const cString user = ReadProfileText(ProfileKeys::kUserName);
    if (!cMultiplayerManager::GetInstance()->HostGame(user, game, password))
        return false;
    // Hosting does not require the dialog to be on screen; only a shown one is closed.
    if (IsShown())
        CloseDialog();
    cScreenRegistry* registry = FrontEndRegistry();
    // Without a registry, or when the reference is not a cGameSetupDialog, the preparation is
    // skipped and the screen is still requested. PrepareSession has to run before the screen is
    // shown.
    if (auto* setup = registry != nullptr ? dynamic_cast<cGameSetupDialog*>(registry->GetReference("GameSetupDialog")) : nullptr)
        setup->PrepareSession();
    ShowScreen("GameSetupDialog");
    return true;
}
