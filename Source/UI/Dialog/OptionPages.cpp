/*
 * Holds the steps the option pages share: reaching widgets by name, and loading, applying or
 * reverting all pages in one pass. A page's Apply or Back closes that page, hands the work to the
 * front-end registry and then shows a screen. What loading, applying or resetting means is left to
 * each page through the virtual methods of cOptionPage. The pages are looked up by name on every
 * pass, so no page pointers are kept here.
 */
#include "Source/UI/Dialog/OptionPages.h"

#include <cstring>

#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelSlider.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
// The registry applies and loads in this order.
constexpr const char* kOptionPageOrder[] = {"GraphicsOptionsMenu", "SoundOptionsMenu", "GameOptionsMenu", "ControlsMenu"};
constexpr const char* kDefaultFeedbackText = "#iOPTIONS_DEFAULTFEEDBACK#";

// The cast covers two cases: a name that yields null and a screen that is not a cOptionPage are
// both passed over, and the remaining pages still get the step.
template <typename F>
void ForEachOptionPage(cScreenRegistry& registry, F&& step)
{
    for (const char* name : kOptionPageOrder)
        if (auto* page = dynamic_cast<cOptionPage*>(registry.GetReference(name)))
            step(*page);
}
} // namespace

// The two widget types are tried in turn, and a null widget fails both casts.
void SetDialogChecked(const cDialog& dialog, const char* name, bool checked)
{
    cVitrelWidget* widget = dialog.FindWidget(name);
    if (auto* box = dynamic_cast<cVitrelCheckBox*>(widget))
        box->SetChecked(checked);
    else if (auto* radio = dynamic_cast<cVitrelRadioButton*>(widget))
        radio->SetChecked(checked);
}

// Step 0 is also a real slider position, so the result does not tell a missing slider from one at
// its start.
int32_t DialogSliderValue(const cDialog& dialog, const char* name)
{
    auto* slider = dynamic_cast<cVitrelSlider*>(dialog.FindWidget(name));
    return slider != nullptr ? slider->GetValue() : 0;
}

void SetDialogSliderValue(const cDialog& dialog, const char* name, int32_t value)
{
    if (auto* slider = dynamic_cast<cVitrelSlider*>(dialog.FindWidget(name)))
        slider->SetValue(value);
}

void SetDialogText(const cDialog& dialog, const char* name, const cString& text)
{
    if (auto* shown = dynamic_cast<cVitrelText*>(dialog.FindWidget(name)))
        shown->SetText(cWString(text.GetText()));
}

// Without a registry or a message window the message is dropped silently. Buttons and text are set
// before the window is shown.
void ShowOptionsMessage(const char* text)
{
    cScreenRegistry* registry = FrontEndRegistry();
    cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr;
    if (window == nullptr)
        return;
    window->SetButtons(kMessageButtonsOk);
    window->SetText(cString(text));
    cDialog::ShowScreen("MessageWindow");
}

// A game object alone is not enough: without a world the result is the main menu, even if the game
// is a multiplayer one.
const char* OptionsReturnScreen()
{
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr || game->GetWorld() == nullptr)
        return "MainMenu";
    return game->IsMultiplayer() ? "InGameMenu_Multiplayer" : "InGameMenu";
}

void OpenOptionsMenu(cScreenRegistry& registry)
{
    // All pages are filled before the first is shown, because switching between them loads
    // nothing. A page left out here would show old widget values and could store them on Apply.
    ForEachOptionPage(registry, [](cOptionPage& page) { page.LoadOptions(); });
    // The first entry of the order is also the opening page, so reordering the array changes which
    // page the player sees first.
    cDialog::ShowScreen(kOptionPageOrder[0]);
}

void ApplyAllOptionPages(cScreenRegistry& registry)
{
    ForEachOptionPage(registry, [](cOptionPage& page) { page.ApplyOptions(); });
}

void RevertAllOptionPages(cScreenRegistry& registry)
{
    ForEachOptionPage(registry, [](cOptionPage& page) { page.RevertOptions(); });
}

// The name for showing the page again comes from the page itself, so one function serves every
// page. Without a registry the page closes and reappears with nothing applied.
void ApplyOptionsAndReshow(cDialog& page)
{
    page.CloseDialog();
    if (cScreenRegistry* registry = FrontEndRegistry())
        registry->ApplyOptions();
    cDialog::ShowScreen(page.GetScreenName().GetText());
}

cOptionPage::cOptionPage(const cString& name) : cDialog(name) {}

// The base constructor does not call this, so a derived page has to, or its buttons stay dead. The
// screen name decides which button is left out: "SoundOptionsMenu" gets Graphics, Game and
// Controls, but not Sound.
void cOptionPage::AttachCommonHandlers()
{
    const cString& own = GetScreenName();
    if (own != "GraphicsOptionsMenu")
        AddWidgetHandler<&cOptionPage::OnGraphics>("Graphics", kDialogLeftPressed);
    if (own != "SoundOptionsMenu")
        AddWidgetHandler<&cOptionPage::OnSound>("Sound", kDialogLeftPressed);
    if (own != "GameOptionsMenu")
        AddWidgetHandler<&cOptionPage::OnGame>("Game", kDialogLeftPressed);
    if (own != "ControlsMenu")
        AddWidgetHandler<&cOptionPage::OnControls>("Controls", kDialogLeftPressed);
    AddWidgetHandler<&cOptionPage::OnApply>("Apply", kDialogLeftPressed);
    AddWidgetHandler<&cOptionPage::OnDefault>("Default", kDialogLeftPressed);
    AddWidgetHandler<&cOptionPage::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cOptionPage::OnBack>("Back");
}

void cOptionPage::OnApply() { ApplyOptionsAndReshow(*this); }

void cOptionPage::OnDefault()
{
    ResetWidgets();
    ShowOptionsMessage(kDefaultFeedbackText);
}

void cOptionPage::OnBack()
{
    CloseDialog();
    // The revert goes through the registry and not to this page alone, because the unapplied
    // change may belong to another page: a volume moved on the sound page, for example, with Back
    // pressed on the controls page.
    if (cScreenRegistry* registry = FrontEndRegistry())
        registry->RevertOptions();
    ShowScreen(OptionsReturnScreen());
}

cVitrelSlider* cOptionPage::FindSlider(const char* name) const { return dynamic_cast<cVitrelSlider*>(FindWidget(name)); }

cVitrelCheckWidget* cOptionPage::FindCheck(const char* name) const
{
    return dynamic_cast<cVitrelCheckWidget*>(FindWidget(name));
}

bool cOptionPage::IsChecked(const char* name) const
{
    cVitrelCheckWidget* check = FindCheck(name);
    return check != nullptr && check->IsChecked();
}

void cOptionPage::SetChecked(const char* name, bool checked) const { SetDialogChecked(*this, name, checked); }

int32_t cOptionPage::SliderValue(const char* name) const { return DialogSliderValue(*this, name); }

void cOptionPage::SetSliderValue(const char* name, int32_t value) const { SetDialogSliderValue(*this, name, value); }

// Every button is written, so an earlier choice is cleared. With count 3 and index 1 the buttons
// become off, on, off; index -1, which FirstCheckedOf returns for no choice, clears them all.
void cOptionPage::CheckOneOf(const char* const* names, int32_t count, int32_t index) const
{
    for (int32_t i = 0; i < count; ++i)
        SetChecked(names[i], i == index);
}

// If several are checked, the lowest index wins: off, on, on gives 1.
int32_t cOptionPage::FirstCheckedOf(const char* const* names, int32_t count) const
{
    for (int32_t i = 0; i < count; ++i)
        if (IsChecked(names[i]))
            return i;
    return -1;
}

void cOptionPage::SetText(const char* widget, const cString& text) const { SetDialogText(*this, widget, text); }
