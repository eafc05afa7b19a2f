// The start of a campaign. cCampaignModeMenu ("CampaignModeMenu") chooses the side: it makes the side's
// campaign, opens the difficulty menu and queues the side's intro film, which leads to the diary; the first
// allied start of a profile warns about the side's difficulty once. cDifficultyMenu ("DifficultyMenu") is
// the general difficulty step: the screen that opens it sets where Back and a choice lead; a choice sets the
// game mode's difficulty (kept in the profile), Back drops the game mode. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

inline constexpr const char* kAxisIntroFilm = "Movie/axis_intro.bik";
inline constexpr const char* kAlliedIntroFilm = "Movie/allied_intro.bik";
inline constexpr const char* kAlliedWarningText = "#iALLIED_DIF#";
// The unmasked progress bit that says the allied warning was shown.
inline constexpr uint32_t kAlliedWarningFlag = 0x80000000u;

class cCampaignModeMenu : public cDialog
{
public:
    explicit cCampaignModeMenu(const cString& name);

    void OnStartAxis() { StartSide(0, kAxisIntroFilm); }
    void OnStartAllied();
    void OnBack() { SwitchTo("NewGameMenu"); }

private:
    void StartSide(int32_t side, const char* film);
};

class cDifficultyMenu : public cDialog
{
public:
    explicit cDifficultyMenu(const cString& name);

    // The screens Back and a choice lead to, by name.
    void SetScreens(const cString& back, const cString& next);
    const cString& GetBackScreen() const { return m_Back; }
    const cString& GetNextScreen() const { return m_Next; }

    void OnEasy() { Choose(0); }
    void OnNormal() { Choose(1); }
    void OnHard() { Choose(2); }
    void OnBack();

private:
    void Choose(int32_t difficulty);

    cString m_Back;
    cString m_Next;
};
