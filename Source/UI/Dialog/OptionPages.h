// The four option pages (graphics, sound, game, controls) behave as one dialog: the registry's OpenOptions
// loads all four from the profile and the game, then shows the graphics page; between pages the widgets
// keep what the player changed; "Apply" stores and applies all four together, "Default" resets the own
// page's widgets only, "Back" lets the sound page put its volumes back and returns to the menu the options
// came from. cOptionPage is their shared base; the combined page ("OptionsMenu2") stands alone.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/Dialog.h"

class cScreenRegistry;
class cVitrelCheckWidget;
class cVitrelSlider;

class cOptionPage : public cDialog
{
public:
    explicit cOptionPage(const cString& name);

    // The widgets from the profile and the game.
    virtual void LoadOptions() = 0;
    // The widgets into the profile and the game.
    virtual void ApplyOptions() = 0;
    // Unapplied changes that took effect at once are undone (only the sound page has any).
    virtual void RevertOptions() {}
    // The own widgets to their defaults, then the message window says so; nothing is stored.
    virtual void ResetWidgets() = 0;

    void OnApply();
    void OnDefault();
    void OnBack();
    void OnGraphics() { SwitchTo("GraphicsOptionsMenu"); }
    void OnSound() { SwitchTo("SoundOptionsMenu"); }
    void OnGame() { SwitchTo("GameOptionsMenu"); }
    void OnControls() { SwitchTo("ControlsMenu"); }

protected:
    // The buttons to the other pages (the own one left out), Apply, Default, Back and the shortcut.
    void AttachCommonHandlers();

    cVitrelSlider* FindSlider(const char* name) const;
    cVitrelCheckWidget* FindCheck(const char* name) const;
    bool IsChecked(const char* name) const;
    void SetChecked(const char* name, bool checked) const;
    // The slider's step, 0 without the slider.
    int32_t SliderValue(const char* name) const;
    void SetSliderValue(const char* name, int32_t value) const;
    // Exactly one of the buttons checked (index outside: none).
    void CheckOneOf(const char* const* names, int32_t count, int32_t index) const;
    // The first checked of the buttons, -1 for none.
    int32_t FirstCheckedOf(const char* const* names, int32_t count) const;
    void SetText(const char* widget, const cString& text) const;
};

// A dialog's widgets by name as the option pages set and read them: a check box or radio button checked, a
// slider's step, a text; a missing widget does nothing and reads as unchecked or step 0.
void SetDialogChecked(const cDialog& dialog, const char* name, bool checked);
int32_t DialogSliderValue(const cDialog& dialog, const char* name);
void SetDialogSliderValue(const cDialog& dialog, const char* name, int32_t value);
void SetDialogText(const cDialog& dialog, const char* name, const cString& text);

// The message window with its "Ok" alone and the text.
void ShowOptionsMessage(const char* text);

// The menu the options return to: "InGameMenu_Multiplayer" in a multiplayer game with a level loaded,
// "InGameMenu" with another level loaded, "MainMenu" without one.
const char* OptionsReturnScreen();

// The pages' shared steps, for the registry: load all four and show the graphics page; apply all four in
// order; revert all four. A page the registry does not hold is skipped.
void OpenOptionsMenu(cScreenRegistry& registry);
void ApplyAllOptionPages(cScreenRegistry& registry);
void RevertAllOptionPages(cScreenRegistry& registry);
// The Apply button of every page: leave the page, apply all, the message, the page shown again.
void ApplyOptionsAndReshow(cDialog& page);
