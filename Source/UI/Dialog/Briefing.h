// cBriefing ("Briefing"): before a mission, its name, map picture and the description's three texts
// ("Briefing", "Info", "History"; "BBriefing", "BInfo", "BHistory" in the Dororizire form), and the way on
// or back. Next loads the level behind "LoadingScreen" when none is loaded and goes to "Management" (in the
// story's act 9 through the allied film first); Back returns to where the mode came from: the in-game menu
// in game state 4, the diary, the scenario list, the campaign or main menu (campaign and story ask first
// when there is no diary to return to). A mission with none of the three texts is passed over. Everything is
// read afresh on each showing. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

class cRoutedMessage;

inline constexpr const char* kBriefingActNineFilm = "Movie/allied_intro.bik";
// The game state of the view without its interaction: only Back leads on from there.
inline constexpr int32_t kBriefingFullScreenState = 4;
// The music states the briefing switches to.
inline constexpr int32_t kMusicStateMenu = 1;
inline constexpr int32_t kMusicStateBriefing = 4;

// Hands the film screen a film, the screen that follows it and the play mode; null sets back the front end's
// film request (RequestFilm).
using tBriefingFilmStarter = void (*)(const cString& film, const cString& nextScreen, int32_t mode);
void SetBriefingFilmStarter(tBriefingFilmStarter starter);

class cBriefing : public cDialog
{
public:
    explicit cBriefing(const cString& name);

    void OnShow();
    void OnHide();
    void OnNext();
    void OnBack();
    void OnLeaveConfirmed(cRoutedMessage* message);
    void OnLeaveCancelled(cRoutedMessage* message);

private:
    void RemoveLeaveListeners();

    bool m_PassingOver = false;
};
