// The front end's two hubs, which only lead on: cNewGameMenu ("NewGameMenu") to the story, the campaign and
// the scenarios, cOptionsMenu ("OptionsMenu") to the four option pages. "Back", button and shortcut alike,
// returns to "MainMenu". Nothing of the game opens the options hub: the menus open the graphics page
// directly. Main thread only.
#pragma once

#include "Source/UI/Dialog/Dialog.h"

class cNewGameMenu : public cDialog
{
public:
    explicit cNewGameMenu(const cString& name);

    // A new story replaces any game mode; the difficulty is asked next, then the diary.
    void OnStoryMode();
    void OnCampaign() { SwitchTo("CampaignModeMenu"); }
    void OnScenario() { SwitchTo("ScenarioMenu"); }
    void OnBack() { SwitchTo("MainMenu"); }
};

class cOptionsMenu : public cDialog
{
public:
    explicit cOptionsMenu(const cString& name);

    void OnGraphics() { SwitchTo("GraphicsOptionsMenu"); }
    void OnSound() { SwitchTo("SoundOptionsMenu"); }
    void OnGame() { SwitchTo("GameOptionsMenu"); }
    void OnControls() { SwitchTo("ControlsMenu"); }
    void OnBack() { SwitchTo("MainMenu"); }
};
