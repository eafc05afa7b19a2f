/*
 * Moves three camera settings between the profile and the page's widgets. Loading subtracts the
 * speed offset and applying adds it back, so the two must stay mirror images: a stored 100 shows
 * as 50 and is written as 100 again.
 */
#include "Source/UI/Dialog/ControlsMenu.h"

#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

cControlsMenu::cControlsMenu(const cString& name) : cOptionPage(name) { AttachCommonHandlers(); }

void cControlsMenu::LoadOptions()
{
    SetSliderValue("MouseSensitivitySlider", ReadProfileInt(ProfileKeys::kRollSpeed) - kSpeedOffset);
    SetSliderValue("ScrollSpeedSlider", ReadProfileInt(ProfileKeys::kScrollSpeed) - kSpeedOffset);
    SetChecked("InvertYAxis", ReadProfileInt(ProfileKeys::kInvertYAxis) != 0);
}

void cControlsMenu::ApplyOptions()
{
    WriteProfileInt(ProfileKeys::kRollSpeed, SliderValue("MouseSensitivitySlider") + kSpeedOffset);
    WriteProfileInt(ProfileKeys::kScrollSpeed, SliderValue("ScrollSpeedSlider") + kSpeedOffset);
    WriteProfileInt(ProfileKeys::kInvertYAxis, IsChecked("InvertYAxis") ? 1 : 0);
    // The world's camera reads the same keys at its play start; a level already running is told now.
    cQVGame* game = cQVGame::FindInstance();
    // A missing game, or a world of another type, ends the work here with the profile already
    // written.
    if (auto* world = game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr)
        world->ApplyCameraOptions();
}

// Only the widgets change; the profile keeps its values until ApplyOptions runs.
void cControlsMenu::ResetWidgets()
{
    SetSliderValue("MouseSensitivitySlider", 100 - kSpeedOffset);
    SetSliderValue("ScrollSpeedSlider", 100 - kSpeedOffset);
    SetChecked("InvertYAxis", false);
}
