// The front end's three small screens. cMainMenu ("MainMenu") is the hub: new game, load, multiplayer,
// tutorial, options, credits and exit, the story film after a minute without the pointer, and a start level
// name used once. cMainMenuBackground ("MainMenuBackground") stays under the front-end menus with one of five
// pictures and the version text. cBlankScreen ("BlankScreen") hides the pointer and puts a frame up at once
// before long work. Also the questions' pattern and the film request the menus hand to the film screen.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

class cScreenRegistry;
class cMessageWindow;

// The registry of the game's interface root, null without one.
cScreenRegistry* FrontEndRegistry();

// What a screen asks of the film screen: the film, the screen that follows it and the mode (0 once, 1 the
// idle film, 2 the start-up list).
struct tFilmRequest
{
    cString Film;
    cString Next;
    int32_t Mode = 0;
};
// The last request; the film screen is handed it when ShowScreenOrPassFilm shows it.
const tFilmRequest& GetFilmRequest();
void RequestFilm(const cString& film, const cString& next, int32_t mode);
// Shows the screen; "DummyMovie" is handed the request first, and a plain film screen (one that plays
// nothing) passes at once to the film's next screen.
void ShowScreenOrPassFilm(const cString& screen);

// A level that cannot be loaded is not played: the message window says so, the reason goes to stderr and
// the caller's screens stay. True when the mode's level was loaded and play began.
bool LoadAndStartMission(const cString& what);

// The program's end request with the exit code: cMainMenu::SetQuitRequest's, else the quit message.
void RequestProgramEnd(int32_t code);
// While the program's window is active, a frame is drawn at once (cBlankScreen::SetFrameDrawer's drawing).
void DrawFrameAtOnce();

class cMainMenu : public cDialog
{
public:
    static constexpr float kIdleSeconds = 60.0f;
    static constexpr const char* kIdleFilm = "Movie/story_intro.bik";

    explicit cMainMenu(const cString& name);
    ~cMainMenu() override;

    void OnShow();
    void OnFrame();
    void OnPointerMoved();
    void OnNew() { SwitchTo("NewGameMenu"); }
    void OnLoad();
    void OnMultiplayer() { SwitchTo("MultiplayerMenu"); }
    void OnTutorial();
    void OnOptions();
    void OnCredits() { SwitchTo("CreditsScreen"); }
    void OnExit();

    void OnTutorialYes(cRoutedMessage* message);
    void OnTutorialNo(cRoutedMessage* message);
    void OnExitYes(cRoutedMessage* message);
    void OnExitNo(cRoutedMessage* message);

    int32_t GetFrameCount() const { return m_FrameCount; }
    float GetLastActivity() const { return m_LastActivity; }
    // The program's end request; the default posts the quit message with exit code 0.
    static void SetQuitRequest(std::function<void(int32_t)> quit);

private:
    template <auto Yes, auto No>
    void Ask(const char* text);
    template <auto Yes, auto No>
    void StopAsking();

    int32_t m_FrameCount = 0;
    float m_LastActivity = 0.0f;
};

class cMainMenuBackground : public cDialog
{
public:
    static constexpr int32_t kPictureCount = 5;

    explicit cMainMenuBackground(const cString& name);

    void OnShow();
    void OnHide();

    // The picture for a clock reading: "Gfx/Interface/Menu/Main%d.tga", n = ticks mod 5 + 1.
    static cString PictureFor(int64_t ticks);
    static int32_t PictureNumber(int64_t ticks);
    // The clock the picture is chosen by (processor ticks since the start by default; a fixed-rate run sets
    // its frame clock so that its pictures repeat).
    static void SetClock(std::function<int64_t()> clock);
    // The version text, kept scrambled in the program.
    static std::string VersionText();
    // Whether the background draws under the screen shown over it (a film or the epilogue's pages draw
    // alone); both redraw flags are set either way.
    static void SetDrawn(bool drawn);
};

class cBlankScreen : public cDialog
{
public:
    explicit cBlankScreen(const cString& name);

    void OnShow();
    void OnHide();
    // The frame drawn at once while the window is active; set by the program.
    static void SetFrameDrawer(std::function<void()> draw);
};
