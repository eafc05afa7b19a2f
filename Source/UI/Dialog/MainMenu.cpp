/*
 * Runs the main menu with its changing background and a blank screen, and holds helpers to play a
 * film, start a mission or end the program. Entries such as Load close the menu and open the next
 * screen; the tutorial and the exit first put a question in the shared message window, whose
 * answer comes back later as a routed message. Replaceable functions at file level stand in for
 * quitting, the background's clock and the forced frame. The film request is shared too:
 * RequestFilm has to fill it before ShowScreenOrPassFilm reads it.
 */
#include "Source/UI/Dialog/MainMenu.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Platform/Ui/Desktop.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/SaveLists.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"

namespace
{
constexpr const char* kMainMenuQuestion = "#iAREYOUSURE#";
constexpr const char* kLevelNotLoadedText = "#iLEVEL_NOT_LOADED#";
// The scramble's key: the characters of the debug switch's name, repeated.
constexpr char kVersionKey[] = "FoldenWicker";
// Without the terminating zero: the key repeats every 12 characters, so the character at index 12
// meets the key's first one again.
constexpr size_t kVersionKeyLength = sizeof kVersionKey - 1;
constexpr char kVersionPlain[] = "Qv sample 1.0";

template <size_t N>
constexpr std::array<char, N> ScrambleVersion(const char (&plain)[N])
{
    // N counts the plain text's terminating zero, which is scrambled with the rest; VersionText
    // stops when it gets that zero back.
    std::array<char, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = char(plain[i] ^ kVersionKey[i % kVersionKeyLength]);
    return out;
}
// Kept scrambled so that the text is not found in the program's file as it is.
constexpr auto kVersionScrambled = ScrambleVersion(kVersionPlain);

tFilmRequest g_FilmRequest;
// This function and the two below may be empty; then the quit message, the processor clock and the
// application's own Render are used.
std::function<void(int32_t)> g_MainMenuQuit;
std::function<int64_t()> g_BackgroundClock;
std::function<void()> g_BlankFrameDrawer;

float MainMenuAnimTime() { return float(GetTimeManager()->GetTime(kAnimLogicDomain)); }

cPointer* MainMenuCurrentPointer()
{
    cScreenRegistry* registry = FrontEndRegistry();
    cPointerManager* manager = registry != nullptr ? registry->GetPointerManager() : nullptr;
    return manager != nullptr ? manager->GetCurrentPointer() : nullptr;
}
} // namespace

cScreenRegistry* FrontEndRegistry()
{
    // Null without a game, or when its interface is of another class, so callers check the result
    // before use.
    cQVGame* game = cQVGame::FindInstance();
    auto* root = game != nullptr ? dynamic_cast<cUserInterface*>(game->GetUserInterface()) : nullptr;
    return root != nullptr ? root->GetScreenRegistry() : nullptr;
}

const tFilmRequest& GetFilmRequest() { return g_FilmRequest; }

void RequestFilm(const cString& film, const cString& next, int32_t mode)
{
    g_FilmRequest.Film = film;
    g_FilmRequest.Next = next;
    g_FilmRequest.Mode = mode;
}

void ShowScreenOrPassFilm(const cString& screen)
{
    cScreenRegistry* registry = FrontEndRegistry();
    cDialog* film = registry != nullptr ? registry->GetReference("DummyMovie") : nullptr;
    if (screen == "DummyMovie")
    {
        // The cast also fails when the registry or the reference is missing, and the request then
        // goes on to its next screen instead of a film.
        if (auto* player = dynamic_cast<cDummyMovie*>(film))
        {
            cVitrelScreen* next = g_FilmRequest.Next.IsEmpty() ? nullptr : cDialog::FindScreen(g_FilmRequest.Next.GetText());
            player->SetMovie(g_FilmRequest.Film, next, uint8_t(g_FilmRequest.Mode));
            cDialog::ShowScreen("DummyMovie");
            return;
        }
        // A plain screen plays nothing: waiting on it would leave the person on an empty screen.
        if (!g_FilmRequest.Next.IsEmpty())
            cDialog::ShowScreen(g_FilmRequest.Next.GetText());
        return;
    }
    cDialog::ShowScreen(screen.GetText());
}

bool LoadAndStartMission(const cString& what)
{
    // The caller has to set the game mode beforehand, since the level's name comes from it.
    // Further down an empty reason means success, which also guarantees that there is a mode.
    cGameMode* mode = GetCurrentGameMode();
    cString reason;
    if (mode == nullptr)
        reason = "there is no game mode";
    else
    {
        // Put up before the load blocks and taken down before the result is looked at, so a failed
        // load does not leave it standing.
        cDialog::ShowScreen("LoadingScreen");
        const bool loaded = mode->LoadLevel(mode->GetLevelFileName(), false);
        cDialog::HideScreen("LoadingScreen");
        if (!loaded)
            reason = "the level " + mode->GetLevelFileName() + " could not be loaded";
        else if (cQVGame::GetInstance()->GetWorld() == nullptr)
            reason = "the level " + mode->GetLevelFileName() + " made no world";
    }
    if (reason.IsEmpty())
    {
        mode->StartPlay();
        GetGameSound()->SetEnabled(true);
        // A mission played without the army screen plays with the army of its description.
        if (auto* world = dynamic_cast<cQVWorld*>(cQVGame::GetInstance()->GetWorld());
            world != nullptr && !world->GetDefaultArmyPlaced())
        {
            PlaceDefaultArmy(world->GetLevelFileName(), world->GetPlayerTeam());
            world->SetDefaultArmyPlaced(true);
        }
        return true;
    }
    std::fprintf(stderr, "Qv: %s cannot be played: %s\n", what.GetText(), reason.GetText());
    // The mode of the failed mission is dropped, so that nothing goes on with a level that is not
    // there; showing a menu again is left to the caller, as in OnTutorialYes.
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetGameMode(nullptr);
    cScreenRegistry* registry = FrontEndRegistry();
    if (cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr)
    {
        window->SetButtons(kMessageButtonsOk);
        window->SetText(cString(kLevelNotLoadedText));
        cDialog::ShowScreen("MessageWindow");
    }
    return false;
}

void RequestProgramEnd(int32_t code)
{
    if (g_MainMenuQuit)
        g_MainMenuQuit(code);
    else
        Platform::GetDesktop().PostQuitMessage(code);
}

cMainMenu::cMainMenu(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cMainMenu::OnShow>(kDialogShown);
    AddScreenHandler<&cMainMenu::OnFrame>(kDialogBeforeDraw);
    AddScreenHandler<&cMainMenu::OnPointerMoved>(kVitrelEventMouseMoved);
    AddWidgetHandler<&cMainMenu::OnNew>("New", kDialogLeftPressed);
    AddWidgetHandler<&cMainMenu::OnLoad>("Load", kDialogLeftPressed);
    AddWidgetHandler<&cMainMenu::OnMultiplayer>("Multiplayer", kDialogLeftPressed);
    AddWidgetHandler<&cMainMenu::OnTutorial>("Tutorial", kDialogLeftPressed);
    AddWidgetHandler<&cMainMenu::OnOptions>("Options", kDialogLeftPressed);
    AddWidgetHandler<&cMainMenu::OnCredits>("Credits", kDialogLeftPressed);
    AddWidgetHandler<&cMainMenu::OnExit>("Exit", kDialogLeftPressed);
    AddShortcutHandler<&cMainMenu::OnExit>("Exit");
}

cMainMenu::~cMainMenu()
{
    // A question may still be open. Its listeners point to this object, so an answer after its end
    // would call into freed memory.
    StopAsking<&cMainMenu::OnTutorialYes, &cMainMenu::OnTutorialNo>();
    StopAsking<&cMainMenu::OnExitYes, &cMainMenu::OnExitNo>();
}

void cMainMenu::SetQuitRequest(std::function<void(int32_t)> quit) { g_MainMenuQuit = std::move(quit); }

void cMainMenu::OnShow()
{
    m_FrameCount = 0;
    m_LastActivity = MainMenuAnimTime();
    cGameStartOptions* options = GetGameStartOptions();
    if (options == nullptr || options->startLevel.IsEmpty())
        return;
    const cString level = ChangeExtension(options->startLevel, "level");
    // Once: later showings of the menu are the menu's own.
    options->startLevel = cString();
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetGameMode(new cScenario(level));
    CloseDialog();
    ShowScreen("Diary");
}

void cMainMenu::OnFrame()
{
    ++m_FrameCount;
    // Music states come with the sound system's music player; the second frame is where the menu's starts.
    if (cVitrelScreen* window = FindScreen("MessageWindow"); window != nullptr && window->IsActive())
    {
        // While a message is open the idle time is held at zero, so the full wait begins again
        // once it closes.
        m_LastActivity = MainMenuAnimTime();
        return;
    }
    if (MainMenuAnimTime() - m_LastActivity > kIdleSeconds)
    {
        CloseDialog();
        // The menu names itself as the next screen, so it can come back after the film, and OnShow
        // then restarts the idle time. Where no film player exists, ShowScreenOrPassFilm shows it
        // again at once.
        RequestFilm(cString(kIdleFilm), GetScreenName(), 1);
        ShowScreenOrPassFilm(cString("DummyMovie"));
    }
}

void cMainMenu::OnPointerMoved() { m_LastActivity = MainMenuAnimTime(); }

void cMainMenu::OnLoad()
{
    CloseDialog();
    ShowLoadGameMenu(cLoadGameMenu::kReturnMainMenu);
}

void cMainMenu::OnOptions()
{
    CloseDialog();
    if (cScreenRegistry* registry = FrontEndRegistry())
        registry->OpenOptions();
}

// Returns as soon as the window is up; the answer arrives later in Yes or No, which both have to
// call StopAsking with the same pair. The callbacks are template arguments so that StopAsking can
// name the same listeners again for removal.
template <auto Yes, auto No>
void cMainMenu::Ask(const char* text)
{
    cScreenRegistry* registry = FrontEndRegistry();
    cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr;
    if (window == nullptr)
        return;
    window->SetButtons(kMessageButtonsYesNo);
    window->SetText(cString(text));
    const int32_t windowClass = GetMessageWindowClassId();
    // Registered before the window is shown, and bound to this window and its class, so that a
    // message from another sender is not taken for the answer.
    GetMessageManager()->AddListener(
        cMessageListener::Make<Yes>(this, cMessageListener::kFilterType, window, windowClass, kMessageAnswerYes));
    GetMessageManager()->AddListener(
        cMessageListener::Make<No>(this, cMessageListener::kFilterType, window, windowClass, kMessageAnswerNo));
    ShowScreen("MessageWindow");
}

template <auto Yes, auto No>
void cMainMenu::StopAsking()
{
    // One answer settles the question, but both listeners go. After a No to the exit, a left-over
    // Yes listener would still be waiting on the shared window, and a Yes to the tutorial question
    // would end the program.
    GetMessageManager()->RemoveListeners(this, MessageCallback<Yes>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<No>());
}

void cMainMenu::OnTutorial() { Ask<&cMainMenu::OnTutorialYes, &cMainMenu::OnTutorialNo>(kMainMenuQuestion); }

void cMainMenu::OnExit() { Ask<&cMainMenu::OnExitYes, &cMainMenu::OnExitNo>(kMainMenuQuestion); }

void cMainMenu::OnTutorialYes(cRoutedMessage*)
{
    // Removed first, because a failed start puts its own text in the same window.
    StopAsking<&cMainMenu::OnTutorialYes, &cMainMenu::OnTutorialNo>();
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr)
        return;
    CloseDialog();
    game->SetGameMode(new cTutorial());
    // The front end stays when the level cannot be played.
    if (!LoadAndStartMission(cString("the tutorial")))
        ShowScreen("MainMenu");
}

void cMainMenu::OnTutorialNo(cRoutedMessage*) { StopAsking<&cMainMenu::OnTutorialYes, &cMainMenu::OnTutorialNo>(); }

void cMainMenu::OnExitYes(cRoutedMessage*)
{
    StopAsking<&cMainMenu::OnExitYes, &cMainMenu::OnExitNo>();
    // The settings are saved by the normal shut-down the quit message starts.
    RequestProgramEnd(0);
}

void cMainMenu::OnExitNo(cRoutedMessage*) { StopAsking<&cMainMenu::OnExitYes, &cMainMenu::OnExitNo>(); }

cMainMenuBackground::cMainMenuBackground(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cMainMenuBackground::OnShow>(kDialogShown);
    AddScreenHandler<&cMainMenuBackground::OnHide>(kDialogLeft);
    if (auto* version = dynamic_cast<cVitrelText*>(FindWidget("Version")))
        version->SetText(cWString(VersionText().c_str()));
}

// Maps a reading to 1 up to kPictureCount. If the count were 4, a reading of 5 would give 1 + 1 =
// 2, and -1 would give -1 % 4 = -1, then 3, then 4; without the added count it would end at
// picture 0.
int32_t cMainMenuBackground::PictureNumber(int64_t ticks)
{
    // The clock never runs backwards, but a reading is not trusted to be positive.
    return int32_t((ticks % kPictureCount + kPictureCount) % kPictureCount + 1);
}

cString cMainMenuBackground::PictureFor(int64_t ticks)
{
    cString file;
    file.Format("Gfx/Interface/Menu/Main%d.tga", int(PictureNumber(ticks)));
    return file;
}

void cMainMenuBackground::SetClock(std::function<int64_t()> clock) { g_BackgroundClock = std::move(clock); }

void cMainMenuBackground::SetDrawn(bool drawn)
{
    if (cVitrelScreen* background = FindScreen("MainMenuBackground"))
    {
        background->SetDraws(drawn);
        background->MarkDirty();
    }
}

std::string cMainMenuBackground::VersionText()
{
    std::string text;
    for (size_t i = 0; i < kVersionScrambled.size(); ++i)
    {
        // The same XOR with the same key character undoes the scramble, as x ^ k ^ k is x.
        const char c = char(kVersionScrambled[i] ^ kVersionKey[i % kVersionKeyLength]);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

void cMainMenuBackground::OnShow()
{
    const int64_t ticks = g_BackgroundClock ? g_BackgroundClock() : int64_t(std::clock());
    ShowPictureFile(dynamic_cast<cVitrelImage*>(FindWidget("Background")), PictureFor(ticks));
}

void cMainMenuBackground::OnHide()
{
    // An empty reference gives up the picture's texture while the background is away; OnShow sets
    // one again.
    if (auto* picture = dynamic_cast<cVitrelImage*>(FindWidget("Background")))
        picture->SetImageTexture(tRefPtr<cTTexture>());
    NotifyWidgetsOfLeave();
}

cBlankScreen::cBlankScreen(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cBlankScreen::OnShow>(kDialogShown);
    AddScreenHandler<&cBlankScreen::OnHide>(kDialogLeft);
}

void cBlankScreen::SetFrameDrawer(std::function<void()> draw) { g_BlankFrameDrawer = std::move(draw); }

void cBlankScreen::OnShow()
{
    // The pointer goes first, or the frame drawn below would still hold it.
    if (cPointer* pointer = MainMenuCurrentPointer())
        pointer->Deactivate();
    DrawFrameAtOnce();
}

void DrawFrameAtOnce()
{
    // Draws without waiting for the main loop's turn; an inactive application gets no frame, not
    // even from a replaced drawer.
    cApplication* application = GetApplication();
    if (application == nullptr || !application->IsActive())
        return;
    if (g_BlankFrameDrawer)
        g_BlankFrameDrawer();
    else
        application->Render();
}

void cBlankScreen::OnHide()
{
    if (cPointer* pointer = MainMenuCurrentPointer())
        pointer->Activate(nullptr);
}
