/*
 * Shows the current mission's name, map and texts, and leads the player on to the management
 * screen or back to a menu. Showing the screen reads the texts from the game mode, and a mission
 * without any is passed over at once. Going on loads the level unless a world exists already.
 * Going back depends on the game state and the mode's class, and may first ask for confirmation,
 * with the answer arriving through two message listeners. Steps on either way can drop the game
 * mode, so whatever is needed later is copied from it beforehand.
 */
#include "Source/UI/Dialog/Briefing.h"

#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"

namespace
{
tBriefingFilmStarter g_BriefingFilmStarter = &RequestFilm;

// The kind is the name in the mode's own descriptor, so comparing it picks out one exact class,
// which a dynamic_cast would not.
cString BriefingModeKind(const cGameModeSeam* mode) { return mode != nullptr ? mode->GetDescriptor()->GetName() : cString(); }

bool IsActsKind(const cString& kind) { return kind == "cCampaign" || kind == "cStoryMode"; }

int32_t BriefingGameState()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? game->GetGameState() : 0;
}

bool BriefingLevelLoaded()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetWorld() != nullptr;
}

void CloseBriefingWorld()
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->DestroyWorld();
}

// Pointers to the mode taken earlier must not be used after this.
void DropBriefingMode()
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetGameMode(nullptr);
}

// A widget that is missing from the layout or is no text widget is passed over silently.
void SetBriefingText(cDialog& dialog, const char* widget, const cString& text)
{
    if (auto* shown = dynamic_cast<cVitrelText*>(dialog.FindWidget(widget)))
        shown->SetText(cWString(text.GetText()));
}

cMessageWindow* BriefingMessageWindow()
{
    cUserInterface* root = FindUserInterface();
    cScreenRegistry* registry = root != nullptr ? root->GetScreenRegistry() : nullptr;
    return registry != nullptr ? registry->GetMessageWindow() : nullptr;
}

// "Management" drawn again from scratch at its next frame.
void RefreshManagementScreen()
{
    if (cVitrelScreen* management = cDialog::FindScreen("Management"))
        management->ForceHitIndexRebuild();
}
} // namespace

// Null puts RequestFilm back, so the pointer can be called without a test.
void SetBriefingFilmStarter(tBriefingFilmStarter starter) { g_BriefingFilmStarter = starter != nullptr ? starter : &RequestFilm; }

// Back and Menu share one handler; OnShow makes just one of the two visible at a time.
cBriefing::cBriefing(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cBriefing::OnShow>(kDialogShown);
    AddScreenHandler<&cBriefing::OnHide>(kDialogLeft);
    AddWidgetHandler<&cBriefing::OnNext>("Next", kDialogLeftPressed);
    AddWidgetHandler<&cBriefing::OnBack>("Back", kDialogLeftPressed);
    AddWidgetHandler<&cBriefing::OnBack>("Menu", kDialogLeftPressed);
    AddShortcutHandler<&cBriefing::OnNext>("Next");
    AddShortcutHandler<&cBriefing::OnBack>("Back");
}

void cBriefing::OnShow()
{
    cGameMode* mode = GetCurrentGameMode();
    // Shown without a game mode there is no mission to tell of: Back's way without one.
    if (mode == nullptr)
    {
        OnBack();
        return;
    }
    if (auto* background = dynamic_cast<cVitrelImage*>(FindWidget("Background")))
        background->SetImageName(cString(GetSideName(mode->GetSide())));
    // Only a bar standing at its end, 1.0 or more, returns to the top; one left at 0.4 stays
    // there.
    for (const char* bar : {"BriefingScrollBar", "HistoryScrollBar", "InfoScrollBar"})
        if (auto* scroll = dynamic_cast<cVitrelScrollBar*>(FindWidget(bar)))
        {
            scroll->SetSteps(1);
            if (scroll->GetValue() >= 1.0f)
                scroll->SetValue(0.0f);
        }
    // This flag picks the second set of texts, whose entries start with an extra B, such as
    // BBriefing for Briefing. The mission name has no such variant.
    const bool other = mode->GetDororizire();
    const cString level = mode->GetLevelFileName();
    cString name = mode->ReadDescInfo(cString("Name"));
    cString briefing = mode->ReadDescInfo(cString(other ? "BBriefing" : "Briefing"));
    cString info = mode->ReadDescInfo(cString(other ? "BInfo" : "Info"));
    cString history = mode->ReadDescInfo(cString(other ? "BHistory" : "History"));
    if (name.IsEmpty())
        name = GetFileTitle(level);
    // Passed over once: a showing that comes back while passing over (a level that failed to load) stays.
    const bool nothingToTell = briefing.IsEmpty() && info.IsEmpty() && history.IsEmpty() && !m_PassingOver;
    // The replacement texts are filled in only after the test above, which needs to see the
    // entries still empty.
    if (briefing.IsEmpty())
        briefing = cString("No briefing.");
    if (info.IsEmpty())
        info = cString("No info.");
    if (history.IsEmpty())
        history = cString("No history.");
    // Read before a pass-over, because OnBack changes the state from full screen to playing while
    // the button visibility below goes by the state at showing.
    const int32_t state = BriefingGameState();
    // Read before a pass-over, which may drop the game mode.
    const cString kind = BriefingModeKind(mode);
    const bool diary = !mode->ReadDescInfo(cString("Diary")).IsEmpty();
    // Cleared so that nothing below can use a mode the pass-over has dropped.
    mode = nullptr;
    if (nothingToTell)
    {
        // Passed over; the widgets are still filled below for the screen just left.
        m_PassingOver = true;
        // OnNext does nothing in the full-screen state, so only OnBack can leave the screen there.
        if (state == kBriefingFullScreenState)
            OnBack();
        else
            OnNext();
        // Cleared only once the call has returned. If a campaign level without a diary fails to
        // load, OnNext calls OnBack, which shows this screen again; that inner OnShow finds the
        // flag set and stays instead of trying the load again.
        m_PassingOver = false;
    }
    else
        GetGameSound()->SetMusicState(kMusicStateBriefing);
    SetBriefingText(*this, "MissionName", name);
    // A level file a.lvl gives the map image a_briefing.tga.
    if (auto* map = dynamic_cast<cVitrelImage*>(FindWidget("Map")))
        map->SetImageFile(RemoveExtension(level) + "_briefing.tga");
    SetBriefingText(*this, "Briefing", briefing);
    SetBriefingText(*this, "Info", info);
    SetBriefingText(*this, "History", history);
    // A campaign or story mission without a diary entry gets Menu instead of Back, unless the game
    // is in the full-screen state.
    const bool back = state == kBriefingFullScreenState || kind == "cScenario" || (IsActsKind(kind) && diary);
    ShowWidget("Back", back);
    ShowWidget("Menu", !back);
    ShowWidget("Next", state != kBriefingFullScreenState);
}

// Releases the map's texture while the screen is away; the next OnShow names the image file again.
void cBriefing::OnHide()
{
    if (auto* map = dynamic_cast<cVitrelImage*>(FindWidget("Map")))
        map->SetImageTexture(tRefPtr<cTTexture>());
}

void cBriefing::OnNext()
{
    // The Next button is hidden in this state, but the shortcut leads here as well.
    if (BriefingGameState() == kBriefingFullScreenState)
        return;
    CloseDialog();
    cGameMode* mode = GetCurrentGameMode();
    if (mode == nullptr)
    {
        OnBack();
        return;
    }
    // An existing world is kept as it is, and the loading screen is then left alone.
    const bool load = !BriefingLevelLoaded();
    if (load)
    {
        ShowScreen("LoadingScreen");
        // Every single-player kind loads its current level so; the answer tells a level that did not load.
        const bool loaded = mode->LoadLevel(mode->GetLevelFileName(), false);
        if (!loaded)
        {
            // The load told the person; its empty world is no mission to compose an army for.
            HideScreen("LoadingScreen");
            // Closed here because OnBack reaches its own closing only on its last path; the diary
            // and the question return before it.
            CloseBriefingWorld();
            OnBack();
            return;
        }
    }
    auto* acts = dynamic_cast<cActsGameMode*>(mode);
    // One act of the story mode starts a film first. Management is then handed to the film starter
    // instead of being shown here.
    if (BriefingModeKind(mode) == "cStoryMode" && acts != nullptr && acts->GetActLevel() == kStorySecondPartAct)
    {
        g_BriefingFilmStarter(cString(kBriefingActNineFilm), cString("Management"), 0);
        ShowScreenOrPassFilm(cString("DummyMovie"));
    }
    else
    {
        if (load)
            RefreshManagementScreen();
        ShowScreen("Management");
    }
    if (load)
    {
        HideScreen("LoadingScreen");
        RefreshManagementScreen();
    }
}

// Tries the ways back in order: the in-game menu from the full-screen state, the diary, a question
// for acts modes without a diary, and last the scenario or main menu.
void cBriefing::OnBack()
{
    CloseDialog();
    ShowScreen("BlankScreen");
    HideScreen("BlankScreen");
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    if (game->GetGameState() == kBriefingFullScreenState)
    {
        game->SetGameState(kGameStatePlaying);
        ShowScreen("InGameMenu");
        return;
    }
    cGameMode* mode = GetCurrentGameMode();
    // Copied as a string because the mode is dropped below before the kind chooses the menu.
    const cString kind = BriefingModeKind(mode);
    if (mode != nullptr && IsActsKind(kind))
    {
        if (!mode->ReadDescInfo(cString("Diary")).IsEmpty())
        {
            ShowScreen("Diary");
            return;
        }
        cMessageWindow* window = BriefingMessageWindow();
        if (window == nullptr)
            return;
        // The dialog was closed at the top of this method; it is shown again so that the question
        // appears with the briefing still there.
        ShowScreen(GetScreenName().GetText());
        window->SetButtons(kMessageButtonsYesNo);
        window->SetText(cString("#iAREYOUSURE#"));
        // Clears what an earlier, unanswered question may have left, so that one answer is not
        // handled twice.
        RemoveLeaveListeners();
        const int32_t windowClass = GetMessageWindowClassId();
        GetMessageManager()->AddListener(cMessageListener::Make<&cBriefing::OnLeaveConfirmed>(
            this, cMessageListener::kFilterType, window, windowClass, kMessageAnswerYes));
        GetMessageManager()->AddListener(cMessageListener::Make<&cBriefing::OnLeaveCancelled>(
            this, cMessageListener::kFilterType, window, windowClass, kMessageAnswerNo));
        ShowScreen("MessageWindow");
        return;
    }
    if (mode != nullptr)
        DropBriefingMode();
    CloseBriefingWorld();
    ShowScreen(kind == "cScenario" ? "ScenarioMenu" : "MainMenu");
    GetGameSound()->SetMusicState(kMusicStateMenu);
}

void cBriefing::RemoveLeaveListeners()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cBriefing::OnLeaveConfirmed>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cBriefing::OnLeaveCancelled>());
}

void cBriefing::OnLeaveConfirmed(cRoutedMessage*)
{
    // Either answer removes both listeners, since only one of them will have been called.
    RemoveLeaveListeners();
    CloseBriefingWorld();
    GetGameSound()->SetMusicState(kMusicStateMenu);
    CloseDialog();
    // Must be read before the mode is dropped at the end, or neither menu would be chosen.
    const cString kind = BriefingModeKind(GetCurrentGameMode());
    if (kind == "cCampaign")
        ShowScreen("CampaignModeMenu");
    else if (kind == "cStoryMode")
        ShowScreen("MainMenu");
    DropBriefingMode();
}

// Nothing else is needed, as OnBack showed the briefing again before asking.
void cBriefing::OnLeaveCancelled(cRoutedMessage*) { RemoveLeaveListeners(); }
