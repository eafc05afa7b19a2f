/*
 * Builds the table of full screens and shows or hides them as the game changes state. The
 * constructor turns each name of the table into a dialog object, and a second, shorter table picks
 * out those that callers fetch by name. Activate and Deactivate read the game's state and pass it
 * to EnterState and LeaveState, which are meant to run as a pair so that what one shows the other
 * hides. Between them a message listener drives Update. Separately, cRegistryScreenWatch polls the
 * same names on the interface root and reports changes, without needing a registry object.
 */
#include "Source/UI/Dialog/ScreenRegistry.h"

#include <cstring>
#include <functional>
#include <utility>

#include "Libs/Interface/InterfaceSettings.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/LanguageFolder.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/UI/Dialog/Briefing.h"
#include "Source/UI/Dialog/CampaignStart.h"
#include "Source/UI/Dialog/ConnectionStatus.h"
#include "Source/UI/Dialog/ControlsMenu.h"
#include "Source/UI/Dialog/CreditsScreen.h"
#include "Source/UI/Dialog/CutScene.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/Diary.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/Epilogue.h"
#include "Source/UI/Dialog/GameOptionsMenu.h"
#include "Source/UI/Dialog/GameSetup/ConquerModeScreen.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/GraphicsOptionsMenu.h"
#include "Source/UI/Dialog/HintsDialog.h"
#include "Source/UI/Dialog/HubMenus.h"
#include "Source/UI/Dialog/InGameMenus.h"
#include "Source/UI/Dialog/JoinGame.h"
#include "Source/UI/Dialog/LoadingScreen.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "Source/UI/Dialog/MPEvaluationDialog.h"
#include "Source/UI/Dialog/MultiplayerMenu.h"
#include "Source/UI/Dialog/ObjectivesDialog.h"
#include "Source/UI/Dialog/OptionPages.h"
#include "Source/UI/Dialog/OptionsMenu2.h"
#include "Source/UI/Dialog/PasswordDialog.h"
#include "Source/UI/Dialog/SaveLists.h"
#include "Source/UI/Dialog/ScenarioMenu.h"
#include "Source/UI/Dialog/SoundMessageScreen.h"
#include "Source/UI/Dialog/SoundOptionsMenu.h"
#include "Source/UI/Dialog/StartScreens.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"

QV_DEFINE_DESCRIPTOR(cScreenRegistry, cUIMode, Creatable)

namespace
{
// The screens in the order they are made; a screen whose class is not built yet is a plain cDialog.
constexpr const char* kRegistryScreens[cScreenRegistry::kScreenCount] = {
    "InGameMenu", "InGameMenu_Multiplayer", "InGameRestartMenu", "InGameQuitMenu", "MissionEndDialog",
    "MissionEndDialog2", "MPEvaluationDialog", "DummyMovie", "InGameMenuBackground", "MainMenuBackground",
    "MainMenu", "NewGameMenu", "StoryModeMenu", "CampaignModeMenu", "SkirmishMenu", "ScenarioMenu",
    "LoadGameMenu", "SaveGameMenu", "LoadingScreen", "CreditsScreen", "OptionsMenu", "GraphicsOptionsMenu",
    "SoundOptionsMenu", "GameOptionsMenu", "ControlsMenu", "OptionsMenu2", "MultiplayerMenu",
    "StartServerDialog", "JoinGameDialog", "PasswordDialog", "ConnectionStatusScreen", "GameSetupDialog",
    "ConquerMode", "Diary", "Briefing", "Management", "MultiTransferWindow", "MultiMountWindow",
    "DifficultyMenu", "LoadingScreen", "MessageWindow", "BlankScreen", "ObjectivesDialog", "EpilogueDialog",
    "SoundMessage", "HintsDialog", "CutScene"};

// The screens other code reaches through the registry.
constexpr const char* kRegistryReferences[cScreenRegistry::kReferenceCount] = {
    "DummyMovie", "StoryModeMenu", "CampaignModeMenu", "SkirmishMenu", "ScenarioMenu", "GraphicsOptionsMenu",
    "SoundOptionsMenu", "GameOptionsMenu", "ControlsMenu", "Diary", "LoadGameMenu", "CreditsScreen",
    "JoinGameDialog", "ConnectionStatusScreen", "GameSetupDialog", "ConquerMode", "MissionEndDialog2",
    "MPEvaluationDialog", "Management", "MultiTransferWindow", "MultiMountWindow", "DifficultyMenu",
    "MessageWindow", "StartServerDialog", "HintsDialog", "ObjectivesDialog", "SoundMessage", "CutScene"};

// Handed as it stands to the message window once ApplyOptions has let the pages apply their
// changes.
constexpr const char* kApplyFeedbackText = "#iOPTIONS_APPLYFEEDBACK#";

// Narrows the listener in StartListening to messages that carry the game's class; looked up
// through the descriptor, so it needs no game object to exist.
int32_t RegistryGameClassId() { return int32_t(cQVGame::GetClassDescriptor()->GetClassId()); }

// Without a game object the state counts as the front end, so a registry entered before any game
// exists shows the main menu, and one left without a game hides it.
int32_t RegistryGameState()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? game->GetGameState() : kRegistryStateFrontEnd;
}

// The viewport's interaction: without it the game view takes no input under a full screen.
void SetMainViewportInteraction(bool on)
{
    // "MainViewport" is not a name of the table; it is looked up at each call, and when it is not
    // there the call does nothing.
    if (cVitrelScreen* viewport = cDialog::FindScreen("MainViewport"))
    {
        // The flag is the reverse of the parameter: on = true clears the disabled mark, on = false
        // sets it.
        viewport->SetInputDisabled(!on);
        viewport->MarkDirty();
    }
}
} // namespace

// The index is not checked, so callers keep it from 0 to kScreenCount - 1. Names are not unique:
// 18 and 39 both give "LoadingScreen", so a name does not lead back to a single index.
const char* GetRegistryScreenName(int32_t index) { return kRegistryScreens[index]; }

// Goes by the table alone, so the answer is the same before a registry is made and after it is
// gone.
bool IsRegistryScreenName(const cString& name)
{
    for (const char* screen : kRegistryScreens)
        if (name == screen)
            return true;
    return false;
}

// Compares each screen's present state with the one kept in m_Shown and returns a line only where
// the two differ. A screen that stays shown for a hundred looks gives one line at the first of
// them and one more when it is left.
std::vector<std::string> cRegistryScreenWatch::Poll(int32_t frame)
{
    std::vector<std::string> lines;
    cVitrel* root = cVitrel::Instance();
    // The list is filled once, on the first look, with every name marked as not shown; that is why
    // a screen already active then comes out as "shown".
    if (m_Shown.empty())
        for (const char* name : kRegistryScreens)
        {
            // The table has "LoadingScreen" twice. Taking each name once leaves 46 entries for the
            // 47 rows, and a change of that screen is reported in one line instead of two.
            bool known = false;
            for (const auto& [seen, shown] : m_Shown)
                known = known || seen == name;
            if (!known)
                m_Shown.emplace_back(name, false);
        }
    for (auto& [name, shown] : m_Shown)
    {
        // Looked up afresh on each look and never kept, so a screen that has been removed, or a
        // root that is gone, simply counts as not active: whatever was shown before is then
        // reported as left.
        cVitrelScreen* screen = root != nullptr ? root->FindScreen(cString(name.c_str())) : nullptr;
        const bool now = screen != nullptr && screen->IsActive();
        if (now == shown)
            continue;
        // Stored before the next look, or the same change would be reported again each time.
        shown = now;
        lines.push_back("Qv: screen " + name + (now ? " shown" : " left") + " at frame " + std::to_string(frame));
    }
    return lines;
}

namespace
{
// One notice for the whole program, shared by all watches: setting a new one replaces the last,
// and an empty function turns it off. Whatever the function captures must live until then.
std::function<void()> g_PassingScreenNotice;
} // namespace

void cRegistryScreenWatch::SetPassingScreenNotice(std::function<void()> notice) { g_PassingScreenNotice = std::move(notice); }

// Runs the notice directly inside the caller, so it is finished before the screen that called can
// be hidden again. With no notice set it does nothing.
void cRegistryScreenWatch::NotePassingScreen()
{
    if (g_PassingScreenNotice)
        g_PassingScreenNotice();
}

// Follows the order of the reference table, not of the screen table, and does not check the index:
// callers keep it from 0 to kReferenceCount - 1.
const char* cScreenRegistry::GetReferenceName(int32_t index) { return kRegistryReferences[index]; }

// Works in two passes: first it hides the table's screens on a root that already exists, then it
// makes one dialog for each row. m_Screens owns the objects; the typed members and m_References
// only point at the same ones, so none of them may be used after the destructor has run.
cScreenRegistry::cScreenRegistry()
{
    m_Screens.reserve(kScreenCount);
    // A root made before the game named its screens may have shown them: they start hidden.
    if (cVitrel* root = cVitrel::Instance())
        for (const char* name : kRegistryScreens)
            if (cVitrelScreen* screen = root->FindScreen(cString(name)))
                screen->DeactivateScreen();
    // Row order decides the index in m_Screens, so GetScreenObject(i) belongs to
    // GetRegistryScreenName(i). Adding or moving a row shifts the indices behind it, and
    // kScreenCount has to grow with the table.
    for (const char* name : kRegistryScreens)
    {
        const cString screen(name);
        cDialog* dialog = nullptr;
        // The names are compared by content, and the first match decides the class. Some branches
        // also fill a typed member, which saves the getters a cast. "InGameMenu" and
        // "InGameMenu_Multiplayer" share one class and differ only in the name they are given. A
        // new table row without its own branch falls through to the plain cDialog at the end.
        if (std::strcmp(name, "MessageWindow") == 0)
            dialog = m_MessageWindow = new cMessageWindow(screen);
        else if (std::strcmp(name, "MissionEndDialog") == 0)
            dialog = m_MissionEndDialog = new cMissionEndDialog(screen);
        else if (std::strcmp(name, "MissionEndDialog2") == 0)
            dialog = m_MissionEndDialog2 = new cMissionEndDialog2(screen);
        else if (std::strcmp(name, "ObjectivesDialog") == 0)
            dialog = m_ObjectivesDialog = new cObjectivesDialog(screen);
        else if (std::strcmp(name, "Briefing") == 0)
            dialog = new cBriefing(screen);
        // The name comes twice: the first is the loading screen, the second a plain screen attaching nothing.
        else if (std::strcmp(name, "LoadingScreen") == 0 && m_LoadingScreen == nullptr)
            dialog = m_LoadingScreen = new cLoadingScreen(screen);
        else if (std::strcmp(name, "DummyMovie") == 0)
            dialog = new cDummyMovie(screen);
        else if (std::strcmp(name, "MainMenu") == 0)
            dialog = new cMainMenu(screen);
        else if (std::strcmp(name, "MainMenuBackground") == 0)
            dialog = new cMainMenuBackground(screen);
        else if (std::strcmp(name, "BlankScreen") == 0)
            dialog = new cBlankScreen(screen);
        else if (std::strcmp(name, "NewGameMenu") == 0)
            dialog = new cNewGameMenu(screen);
        else if (std::strcmp(name, "OptionsMenu") == 0)
            dialog = new cOptionsMenu(screen);
        else if (std::strcmp(name, "CampaignModeMenu") == 0)
            dialog = new cCampaignModeMenu(screen);
        else if (std::strcmp(name, "DifficultyMenu") == 0)
            dialog = new cDifficultyMenu(screen);
        else if (std::strcmp(name, "ScenarioMenu") == 0)
            dialog = new cScenarioMenu(screen);
        else if (std::strcmp(name, "Diary") == 0)
            dialog = new cDiary(screen);
        else if (std::strcmp(name, "EpilogueDialog") == 0)
            dialog = new cEpilogueDialog(screen);
        else if (std::strcmp(name, "Management") == 0)
            dialog = new cManagementDialog(screen);
        else if (std::strcmp(name, "MultiplayerMenu") == 0)
            dialog = new cMultiplayerMenu(screen);
        else if (std::strcmp(name, "StartServerDialog") == 0)
            dialog = new cStartServerDialog(screen);
        else if (std::strcmp(name, "PasswordDialog") == 0)
            dialog = new cPasswordDialog(screen);
        else if (std::strcmp(name, "JoinGameDialog") == 0)
            dialog = new cJoinGameDialog(screen);
        else if (std::strcmp(name, "ConnectionStatusScreen") == 0)
            dialog = new cConnectionStatusScreen(screen);
        else if (std::strcmp(name, "GameSetupDialog") == 0)
            dialog = new cGameSetupDialog(screen);
        else if (std::strcmp(name, "ConquerMode") == 0)
            dialog = new cConquerModeScreen(screen);
        else if (std::strcmp(name, "GraphicsOptionsMenu") == 0)
            dialog = new cGraphicsOptionsMenu(screen);
        else if (std::strcmp(name, "SoundOptionsMenu") == 0)
            dialog = new cSoundOptionsMenu(screen);
        else if (std::strcmp(name, "GameOptionsMenu") == 0)
            dialog = new cGameOptionsMenu(screen);
        else if (std::strcmp(name, "ControlsMenu") == 0)
            dialog = new cControlsMenu(screen);
        else if (std::strcmp(name, "OptionsMenu2") == 0)
            dialog = new cOptionsMenu2(screen);
        else if (std::strcmp(name, "SkirmishMenu") == 0)
            dialog = new cSkirmishMenu(screen);
        else if (std::strcmp(name, "StoryModeMenu") == 0)
            dialog = new cStoryModeMenu(screen);
        else if (std::strcmp(name, "CreditsScreen") == 0)
            dialog = m_CreditsScreen = new cCreditsScreen(screen);
        else if (std::strcmp(name, "SoundMessage") == 0)
            dialog = m_SoundMessageScreen = new cSoundMessageScreen(screen);
        else if (std::strcmp(name, "HintsDialog") == 0)
            dialog = new cHintsDialog(screen);
        else if (std::strcmp(name, "CutScene") == 0)
            dialog = m_CutScene = new cCutScene(screen);
        else if (std::strcmp(name, "InGameMenu") == 0 || std::strcmp(name, "InGameMenu_Multiplayer") == 0)
            dialog = new cInGameMenu(screen);
        else if (std::strcmp(name, "InGameMenuBackground") == 0)
            dialog = new cInGameMenuBackground(screen);
        else if (std::strcmp(name, "InGameQuitMenu") == 0)
            dialog = new cInGameQuitMenu(screen);
        else if (std::strcmp(name, "InGameRestartMenu") == 0)
            dialog = new cInGameRestartMenu(screen);
        else if (std::strcmp(name, "LoadGameMenu") == 0)
            dialog = new cLoadGameMenu(screen);
        else if (std::strcmp(name, "SaveGameMenu") == 0)
            dialog = new cSaveGameMenu(screen);
        else if (std::strcmp(name, "MultiTransferWindow") == 0)
            dialog = new cMultiTransferWindow(screen);
        else if (std::strcmp(name, "MultiMountWindow") == 0)
            dialog = new cMultiMountWindow(screen);
        else if (std::strcmp(name, "MPEvaluationDialog") == 0)
            dialog = new cMPEvaluationDialog(screen);
        else
            dialog = new cDialog(screen);
        // Pushed for each row, the plain screens too, so the vector ends with exactly kScreenCount
        // entries and the destructor can delete them all through it.
        m_Screens.push_back(dialog);
        // The slot comes from the reference table: "DummyMovie" is row 7 of the screens but lands
        // in m_References[0]. Every reference name is also a screen name, so no slot stays null.
        // "LoadingScreen" is not among them, so its second object cannot replace the first here.
        for (int32_t i = 0; i < kReferenceCount; ++i)
            if (std::strcmp(kRegistryReferences[i], name) == 0)
                m_References[i] = dialog;
    }
}

// Listening stops before the dialogs go, so that no refresh message can reach a registry whose
// screens are already deleted. This also covers a registry destroyed without a Deactivate.
cScreenRegistry::~cScreenRegistry()
{
    StopListening();
    for (cDialog* dialog : m_Screens)
        dialog->Delete();
    m_Screens.clear();
}

// Null also comes back for screens that exist but are not in the reference table, such as
// "MainMenu" or "Briefing". Callers that need the real class cast the result, as QueueStartFilms
// does.
cDialog* cScreenRegistry::GetReference(const char* name) const
{
    for (int32_t i = 0; i < kReferenceCount; ++i)
        if (std::strcmp(kRegistryReferences[i], name) == 0)
            return m_References[i];
    return nullptr;
}

// Runs after the constructor, which has made the credits screen it loads, and before Activate,
// which selects the pointer added here.
void cScreenRegistry::Init()
{
    cUIMode::Init();
    if (m_CreditsScreen != nullptr)
        m_CreditsScreen->LoadCredits();
    auto* manager = new cPointerManager();
    // Set on the mode before it is filled; from here on Activate reaches it through
    // GetPointerManager.
    SetPointerManager(manager);
    manager->Init();
    manager->AddPointer(new cPointer(cString("DefaultPointer")));
    // Index 0 is the pointer added just above, so the two lines must keep this order.
    manager->SetPointerByIndex(0);
}

// The state's screens are put up first and the listener is added last, so the first refresh finds
// them already shown.
void cScreenRegistry::Activate()
{
    cUIMode::Activate();
    // Selects the default pointer again on each entry, whichever was in use before; without an
    // Init there is no manager made here, and the step is skipped.
    if (cPointerManager* manager = GetPointerManager())
        manager->SetPointerByIndex(0);
    EnterState(RegistryGameState());
    GetGameSound()->SetEnabled(false);
    StartListening();
}

// Relies on the game still reporting the state being left. If the state had already moved on from
// 0 to 2, LeaveState would hide the film screen and the main menu would stay up.
void cScreenRegistry::Deactivate()
{
    LeaveState(RegistryGameState());
    cUIMode::Deactivate();
    StopListening();
}

// States not listed, such as 1, show nothing and are no error. A case added here needs its
// counterpart in LeaveState.
void cScreenRegistry::EnterState(int32_t state)
{
    switch (state)
    {
    case kRegistryStateFrontEnd:
        cDialog::ShowScreen("MainMenuBackground");
        cDialog::ShowScreen("MainMenu");
        break;
    case kRegistryStateFilms:
        QueueStartFilms();
        break;
    case kRegistryStateMissionOver:
    {
        cDialog::ShowScreen("MainMenuBackground");
        cQVGame* game = cQVGame::FindInstance();
        cGameModeSeam* mode = game != nullptr ? game->GetGameMode() : nullptr;
        // The kind of game is told by the descriptor's class name, so only a mode of exactly that
        // class counts; one derived from it under its own name would not. With no game or no mode
        // the single player results are shown.
        const bool multiplayer = mode != nullptr && mode->GetDescriptor()->GetName() == "cMultiplayer";
        cDialog::ShowScreen(multiplayer ? "MPEvaluationDialog" : "MissionEndDialog2");
        break;
    }
    case kRegistryStateFullScreen:
        // No screen of the table is shown in this state; the game view stays visible and only
        // stops taking input.
        SetMainViewportInteraction(false);
        break;
    default:
        break;
    }
}

// Works from the state alone and keeps no record of what was shown, so it must be given the same
// state EnterState had.
void cScreenRegistry::LeaveState(int32_t state)
{
    switch (state)
    {
    case kRegistryStateFrontEnd:
        cDialog::HideScreen("MainMenuBackground");
        cDialog::HideScreen("MainMenu");
        break;
    case kRegistryStateFilms:
        cDialog::HideScreen("DummyMovie");
        break;
    case kRegistryStateMissionOver:
        // Both result screens are hidden without asking which was shown, because the game mode
        // that decided it may be gone by now.
        cDialog::HideScreen("MPEvaluationDialog");
        cDialog::HideScreen("MissionEndDialog2");
        break;
    case kRegistryStateFullScreen:
        // Gives the input back that EnterState took; if this were missed, the game view would stay
        // deaf in the next state.
        SetMainViewportInteraction(true);
        break;
    default:
        break;
    }
}

// Builds the list anew on each call, so entering the state twice does not double it: three fixed
// films and then the game logo, four in all. The list is kept even when no player can show it, and
// GetStartFilms still returns it.
void cScreenRegistry::QueueStartFilms()
{
    m_StartFilms.clear();
    for (const char* film : {"Movie/KV_Logo.bik", "Movie/ZM_Logo.bik", "Movie/story_intro.bik"})
        m_StartFilms.emplace_back(film);
    // A film is a file to one decoder and a folder of frames to another.
    const cString localLogo = cString("Movie/") + LanguageFolderOf(kLanguageSetting.Get()) + "/GameLogo.bik";
    // Either form is enough to choose the film in the language's own folder; with neither, the
    // common one is used without a check that it exists.
    const bool localised = FileExists(localLogo) || FolderExists(localLogo);
    m_StartFilms.push_back(localised ? localLogo : cString("Movie/GameLogo.bik"));
    auto* player = dynamic_cast<cDummyMovie*>(GetReference("DummyMovie"));
    if (player == nullptr)
    {
        // A plain screen plays nothing: the front end follows at once, as after the last film (the change
        // is carried out once the one being announced is over).
        if (cQVGame* game = cQVGame::FindInstance())
            game->SetGameState(kRegistryStateFrontEnd);
        return;
    }
    // No follow-up: the end of the list sets the front end's state.
    player->SetMovie(m_StartFilms.front(), nullptr, 0);
    // Starts at 1 because SetMovie has already taken film 0; films 1 to 3 are lined up behind it.
    for (size_t i = 1; i < m_StartFilms.size(); ++i)
        player->AddMovie(m_StartFilms[i]);
    // Shown last, when all four films are queued, so that the screen does not open on an
    // incomplete list.
    cDialog::ShowScreen("DummyMovie");
}

// The flag makes a repeated call harmless. A second listener would run Update twice for each
// message.
void cScreenRegistry::StartListening()
{
    if (m_Listening)
        return;
    m_Listening = true;
    GetMessageManager()->AddListener(cMessageListener::Make<&cScreenRegistry::OnGameRefresh>(
        this, cMessageListener::kFilterType, nullptr, RegistryGameClassId(), kQVGameMsgInterfaceDrawn));
}

// Called by both Deactivate and the destructor; the flag lets whichever comes second do nothing.
void cScreenRegistry::StopListening()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    // Removes by object and callback, so it must name the same method that StartListening
    // registered.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cScreenRegistry::OnGameRefresh>());
}

// The message's content is not needed: its arrival is the tick that drives the mode's Update while
// the registry is entered.
void cScreenRegistry::OnGameRefresh(cRoutedMessage*)
{
    Update();
}

void cScreenRegistry::OpenOptions() { OpenOptionsMenu(*this); }

void cScreenRegistry::RevertOptions() { RevertAllOptionPages(*this); }

// The pages apply first, so the window appears only when their changes are made. Without a message
// window the options are still applied and just the notice is left out.
void cScreenRegistry::ApplyOptions()
{
    ApplyAllOptionPages(*this);
    if (m_MessageWindow == nullptr)
        return;
    // Buttons and text are set before the window is shown, since other callers may have left their
    // own in this shared window.
    m_MessageWindow->SetButtons(kMessageButtonsOk);
    m_MessageWindow->SetText(cString(kApplyFeedbackText));
    cDialog::ShowScreen("MessageWindow");
}

// The mode is kept in the cut-scene screen, not here, so there is no second copy to fall out of
// step. Without that screen the request is dropped and IsCutSceneMode answers false.
void cScreenRegistry::SetCutSceneMode(bool on, bool immediately)
{
    if (m_CutScene != nullptr)
        m_CutScene->SetCutSceneMode(on, immediately);
}

bool cScreenRegistry::IsCutSceneMode() const { return m_CutScene != nullptr && m_CutScene->IsCutSceneMode(); }
