// The skirmish and story-mode start screens ("SkirmishMenu", "StoryModeMenu"): three difficulty buttons (the
// current level's label white, the others black), a start button and "Back" to "NewGameMenu". The skirmish
// start loads "levels/campaign/04_mission.level" into a new world and runs it at once, the game mode left as
// it is; a level that cannot be loaded is told in the message window and the screen stays. The story start
// installs the story mode and has the film screen play "This is the AXIS intro." (no film of that name: the
// screen shows the name with Next), then "Diary". Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

inline constexpr const char* kSkirmishLevel = "levels/campaign/04_mission.level";
inline constexpr const char* kStoryIntroEntry = "This is the AXIS intro.";

class cStartScreen : public cDialog
{
public:
    explicit cStartScreen(const cString& name);

    void ShowDifficulty();
    void OnEasy() { Choose(0); }
    void OnNormal() { Choose(1); }
    void OnHard() { Choose(2); }
    void OnBack() { SwitchTo("NewGameMenu"); }

private:
    void Choose(int32_t difficulty);
};

class cSkirmishMenu : public cStartScreen
{
public:
    explicit cSkirmishMenu(const cString& name);
    // False (the message window telling why, the screen kept) when the level does not load.
    bool StartGame();
    void OnStartGame() { StartGame(); }
};

class cStoryModeMenu : public cStartScreen
{
public:
    explicit cStoryModeMenu(const cString& name);
    void StartGame();
};
