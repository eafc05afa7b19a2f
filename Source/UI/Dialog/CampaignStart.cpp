/*
 * Two menus hand control along by screen name. The side menu installs a new campaign as the game's
 * mode, gives the difficulty menu its two neighbours, shows it and then leaves a film request. The
 * difficulty menu writes its choice to whatever mode is current, so the mode has to be set before
 * a button is pressed there.
 */
#include "Source/UI/Dialog/CampaignStart.h"

#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

cCampaignModeMenu::cCampaignModeMenu(const cString& name) : cDialog(name)
{
    AddWidgetHandler<&cCampaignModeMenu::OnStartAxis>("StartAxis", kDialogLeftPressed);
    AddWidgetHandler<&cCampaignModeMenu::OnStartAllied>("StartAllied", kDialogLeftPressed);
    AddWidgetHandler<&cCampaignModeMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cCampaignModeMenu::OnBack>("Back");
}

void cCampaignModeMenu::StartSide(int32_t side, const char* film)
{
    // Looked up before the dialog closes: without a game the menu simply stays open.
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    CloseDialog();
    game->SetGameMode(new cCampaign(side));
    cScreenRegistry* registry = FrontEndRegistry();
    if (auto* difficulty = registry != nullptr ? dynamic_cast<cDifficultyMenu*>(registry->GetReference("DifficultyMenu")) : nullptr)
        difficulty->SetScreens(GetScreenName(), cString("DummyMovie"));
    ShowScreen("DifficultyMenu");
    // The film plays once the film screen shows.
    RequestFilm(cString(film), cString("Diary"), 0);
}

void cCampaignModeMenu::OnStartAllied()
{
    StartSide(1, kAlliedIntroFilm);
    const uint32_t flags = ReadProgressFlags();
    // Only this bit is tested, and it is ORed into the flags just read, so other progress bits
    // keep their values: 0x5 becomes 0x80000005.
    if ((flags & kAlliedWarningFlag) != 0)
        return;
    cScreenRegistry* registry = FrontEndRegistry();
    cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr;
    // Leaving here keeps the bit clear, so the warning is still due at the next allied start.
    if (window == nullptr)
        return;
    window->SetButtons(kMessageButtonsOk);
    window->SetText(cString(kAlliedWarningText));
    ShowScreen("MessageWindow");
    // Written at once: the warning is the profile's once, whatever comes after it.
    WriteProgressFlags(flags | kAlliedWarningFlag);
}

cDifficultyMenu::cDifficultyMenu(const cString& name) : cDialog(name)
{
    AddWidgetHandler<&cDifficultyMenu::OnEasy>("Easy", kDialogLeftPressed);
    AddWidgetHandler<&cDifficultyMenu::OnNormal>("Normal", kDialogLeftPressed);
    AddWidgetHandler<&cDifficultyMenu::OnHard>("Hard", kDialogLeftPressed);
    AddWidgetHandler<&cDifficultyMenu::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cDifficultyMenu::OnBack>("Back");
}

void cDifficultyMenu::SetScreens(const cString& back, const cString& next)
{
    m_Back = back;
    m_Next = next;
}

void cDifficultyMenu::Choose(int32_t difficulty)
{
    CloseDialog();
    // With no current mode the choice is dropped, but the next screen still follows.
    if (cGameMode* mode = GetCurrentGameMode())
        mode->SetDifficulty(difficulty);
    if (!m_Next.IsEmpty())
        ShowScreenOrPassFilm(m_Next);
}

void cDifficultyMenu::OnBack()
{
    CloseDialog();
    // Takes back the mode that was installed before this menu opened.
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetGameMode(nullptr);
    if (!m_Back.IsEmpty())
        ShowScreen(m_Back.GetText());
}
