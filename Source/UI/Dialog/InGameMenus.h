// The menus of a running mission. cInGameMenu ("InGameMenu", and "InGameMenu_Multiplayer" whose layout lacks
// Restart, LoadGame and SaveGame) blocks the game while it shows and leads back to the mission, to saving,
// loading, the objectives, the options, restarting and quitting. cInGameMenuBackground shades the game view
// behind them; cInGameQuitMenu quits to the main menu or ends the program; cInGameRestartMenu plays the
// mission again with or without the army screen. Each answer of "Yes" takes its steps in order; while a
// question of the quit or restart menu shows, that menu takes no input. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/MessageRouter.h"
#include "Source/UI/Dialog/Dialog.h"

class cHPBar2d;

class cInGameMenu : public cDialog
{
public:
    explicit cInGameMenu(const cString& name);

    void OnShow();
    void OnBack();
    void OnQuit() { SwitchTo("InGameQuitMenu"); }
    void OnOptions();
    void OnRestart() { SwitchTo("InGameRestartMenu"); }
    void OnObjectives();
    void OnLoadGame();
    void OnSaveGame() { SwitchTo("SaveGameMenu"); }
};

class cInGameMenuBackground : public cDialog
{
public:
    static constexpr float kShadeLeft = -10.0f;
    static constexpr float kShadeTop = -10.0f;
    static constexpr float kShadeSize = 1100.0f;
    static constexpr uint32_t kShadeColour = 0x80000000u;

    explicit cInGameMenuBackground(const cString& name);
    ~cInGameMenuBackground() override;

    void OnDrawShade();
    cHPBar2d* GetShade() const { return m_Shade; }

private:
    cHPBar2d* m_Shade = nullptr;
};

class cInGameQuitMenu : public cDialog
{
public:
    explicit cInGameQuitMenu(const cString& name);
    ~cInGameQuitMenu() override;

    void OnShow() {}
    void OnBack();
    void OnQuitMenu();
    void OnQuitProgram();
    void OnQuitMenuYes(cRoutedMessage* message);
    void OnQuitMenuNo(cRoutedMessage* message);
    void OnQuitProgramYes(cRoutedMessage* message);
    void OnQuitProgramNo(cRoutedMessage* message);

    // The question's text: the host of a multiplayer game is warned that the game ends for everybody.
    static const char* QuitQuestion();
};

class cInGameRestartMenu : public cDialog
{
public:
    explicit cInGameRestartMenu(const cString& name);
    ~cInGameRestartMenu() override;

    void OnShow() {}
    void OnBack();
    void OnRestartManagement();
    void OnRestartNoManagement();
    void OnRestartManagementYes(cRoutedMessage* message);
    void OnRestartManagementNo(cRoutedMessage* message);
    void OnRestartNoManagementYes(cRoutedMessage* message);
    void OnRestartNoManagementNo(cRoutedMessage* message);
};
