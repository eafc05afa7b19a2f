/*
 * Fills one page of widgets from the profile and the sound system, and passes volume changes
 * straight back to the sound system. m_Loaded guards that path: OnShow raises it after the fill,
 * the value-changed handlers do nothing while it is down, and OnApply and OnBack lower it on
 * leaving. OnBack restores the volumes OnShow saved, so it relies on OnShow having run first. The
 * two exits choose the next screen by different tests, OnApply by the game state and OnBack by
 * whether a world is loaded.
 */
#include "Source/UI/Dialog/OptionsMenu2.h"

#include <cmath>

#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/UI/Dialog/OptionPages.h"

// Indexed by the step of the resolution slider, so the order must follow the steps: step 2 shows
// 1024X768.
const char* const cOptionsMenu2::kResolutionLabels[kResolutionLabelCount] = {"640X480", "800X600", "1024X768",
                                                                              "1280X960", "1600X1200"};

namespace
{
// The slider step that stands for volume 1.0. OnShow multiplies by it and the volume handlers
// divide by it, so both directions must use the same value.
constexpr float kCombinedVolumeSteps = 15.0f;
constexpr int32_t kCombinedFullScreenState = 4;
constexpr int32_t kCombinedMissionState = 1;

const char* CombinedInGameMenu(const cQVGame& game)
{
    return game.IsMultiplayer() ? "InGameMenu_Multiplayer" : "InGameMenu";
}
} // namespace

cOptionsMenu2::cOptionsMenu2(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cOptionsMenu2::OnShow>(kDialogShown);
    AddWidgetHandler<&cOptionsMenu2::OnResolutionChanged>("ResolutionSlider", kDialogValueChanged);
    AddWidgetHandler<&cOptionsMenu2::OnMasterVolume>("MasterVolumeSlider", kDialogValueChanged);
    AddWidgetHandler<&cOptionsMenu2::OnFXVolume>("FXVolumeSlider", kDialogValueChanged);
    AddWidgetHandler<&cOptionsMenu2::OnMusicVolume>("MusicVolumeSlider", kDialogValueChanged);
    AddWidgetHandler<&cOptionsMenu2::OnApply>("Apply", kDialogLeftPressed);
    AddWidgetHandler<&cOptionsMenu2::OnDefault>("Default", kDialogLeftPressed);
    AddWidgetHandler<&cOptionsMenu2::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cOptionsMenu2::OnBack>("Back");
}

int32_t cOptionsMenu2::Step(const char* slider) const { return DialogSliderValue(*this, slider); }

void cOptionsMenu2::SetStep(const char* slider, int32_t step) const { SetDialogSliderValue(*this, slider, step); }

void cOptionsMenu2::SetChecked(const char* widget, bool checked) const { SetDialogChecked(*this, widget, checked); }

void cOptionsMenu2::ShowResolutionLabel(int32_t step) const
{
    // A step outside 0 to 4 leaves the previous label standing and keeps the array access in
    // range.
    if (step < 0 || step >= kResolutionLabelCount)
        return;
    SetDialogText(*this, "ResolutionValue", cString(kResolutionLabels[step]));
}

void cOptionsMenu2::OnShow()
{
    const int32_t resolution = ReadProfileInt(ProfileKeys::kResolution);
    SetStep("ResolutionSlider", resolution);
    ShowResolutionLabel(resolution);
    SetStep("BrightnessSlider", ReadProfileInt(ProfileKeys::kBrightness));
    // The stored number picks the button: 0 low, 1 medium, 2 high. All three are written, so a
    // check from an earlier showing is cleared.
    const int32_t texture = ReadProfileInt(ProfileKeys::kTextureDetail);
    SetChecked("TextureDetailLow", texture == 0);
    SetChecked("TextureDetailMedium", texture == 1);
    SetChecked("TextureDetailHigh", texture == 2);
    const int32_t depth = ReadProfileInt(ProfileKeys::kColorDepth);
    SetChecked("ColorDepth16", depth == 0);
    SetChecked("ColorDepth32", depth == 1);
    cQVSound* sound = cQVSound::GetInstance();
    // The exact volume is kept beside the slider because the step loses precision: 0.5 * 15 = 7.5
    // is cut to step 7, which would read back as about 0.467. Restoring from the slider would
    // therefore shift the volume.
    m_SavedMaster = sound->GetMasterVolume();
    SetStep("MasterVolumeSlider", int32_t(std::trunc(m_SavedMaster * kCombinedVolumeSteps)));
    m_SavedEffects = sound->GetFXVolume();
    SetStep("FXVolumeSlider", int32_t(std::trunc(m_SavedEffects * kCombinedVolumeSteps)));
    m_SavedMusic = sound->GetMusicVolume();
    SetStep("MusicVolumeSlider", int32_t(std::trunc(m_SavedMusic * kCombinedVolumeSteps)));
    SetChecked("SwapLeftRight", ReadProfileInt(ProfileKeys::kSwapLeftRight) != 0);
    SetStep("MouseSensitivitySlider", ReadProfileInt(ProfileKeys::kMouseSensitivity));
    SetStep("ScrollSpeedSlider", ReadProfileInt(ProfileKeys::kScrollSpeedGeneralScale));
    SetChecked("ToolTips", ReadProfileInt(ProfileKeys::kToolTips) != 0);
    // Only now: the fill above moved the sliders without applying anything.
    m_Loaded = true;
}

void cOptionsMenu2::OnResolutionChanged()
{
    if (m_Loaded)
        ShowResolutionLabel(Step("ResolutionSlider"));
}

void cOptionsMenu2::OnMasterVolume()
{
    // Step 9 gives 9 / 15 = 0.6. Without the m_Loaded test, a change raised while OnShow fills the
    // slider would overwrite the exact volume with the cut one.
    if (m_Loaded)
        cQVSound::GetInstance()->SetMasterVolume(float(Step("MasterVolumeSlider")) / kCombinedVolumeSteps);
}

void cOptionsMenu2::OnFXVolume()
{
    if (m_Loaded)
        cQVSound::GetInstance()->SetFXVolume(float(Step("FXVolumeSlider")) / kCombinedVolumeSteps);
}

void cOptionsMenu2::OnMusicVolume()
{
    if (m_Loaded)
        cQVSound::GetInstance()->SetMusicVolume(float(Step("MusicVolumeSlider")) / kCombinedVolumeSteps);
}

void cOptionsMenu2::OnApply()
{
    // No volume is set here, since each slider movement has already taken effect; the saved values
    // are simply not used.
    CloseDialog();
    cQVGame* game = cQVGame::FindInstance();
    // Only this state leads back to the in-game menu, and it is changed before the menu is shown.
    // Any other state, or no game, leads to the main menu.
    if (game != nullptr && game->GetGameState() == kCombinedFullScreenState)
    {
        game->SetGameState(kCombinedMissionState);
        ShowScreen(CombinedInGameMenu(*game));
    }
    else
        ShowScreen("MainMenu");
    m_Loaded = false;
}

void cOptionsMenu2::OnDefault()
{
    // Only the sliders are moved, to step 15 or volume 1.0; the sound follows through the
    // value-changed handlers. The saved volumes are untouched, so Back still undoes a reset.
    SetStep("MasterVolumeSlider", int32_t(kCombinedVolumeSteps));
    SetStep("FXVolumeSlider", int32_t(kCombinedVolumeSteps));
    SetStep("MusicVolumeSlider", int32_t(kCombinedVolumeSteps));
}

void cOptionsMenu2::OnBack()
{
    cQVSound* sound = cQVSound::GetInstance();
    // The saved values go straight to the sound system and the sliders stay where they are, so no
    // handler can replace them with a cut step.
    sound->SetMasterVolume(m_SavedMaster);
    sound->SetFXVolume(m_SavedEffects);
    sound->SetMusicVolume(m_SavedMusic);
    CloseDialog();
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->GetWorld() != nullptr)
        ShowScreen(CombinedInGameMenu(*game));
    else
        ShowScreen("MainMenu");
    // Lowered so that the next OnShow can fill the sliders again without applying anything.
    m_Loaded = false;
}
