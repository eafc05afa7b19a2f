/*
 * Offers four victory conditions and hands the chosen one to the game setup. Each choice widget
 * passes its number, 1 to 4, to OnChoice, which turns it into a mode from 0 to 3, stores it in the
 * setup dialog and the multiplayer setup, and sends the setup state. A click on the background
 * closes the chooser and changes nothing.
 */
#include "Source/UI/Dialog/GameSetup/ConquerModeScreen.h"

#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
constexpr const char* kConquerChoices[] = {"ConquerMode1", "ConquerMode2", "ConquerMode3", "ConquerMode4"};
constexpr const char* kConquerChoiceTexts[] = {"#iGAMESETUP_MODE_KILLEMALL#", "#iGAMESETUP_MODE_CONQUERALL#",
                                               "#iGAMESETUP_MODE_SOMEHQS#", "#iGAMESETUP_MODE_TIMELIMIT#"};
} // namespace

cConquerModeScreen::cConquerModeScreen(const cString& name) : cDialog(name)
{
    for (uint32_t n = 0; n < 4; ++n)
    {
        AddWidgetHandler<&cConquerModeScreen::OnChoice>(kConquerChoices[n], kDialogLeftPressed, n + 1);
        SetChoiceLabel(kConquerChoices[n], cString(kConquerChoiceTexts[n]));
    }
    AddWidgetHandler<&cConquerModeScreen::OnBackground>("Background", kDialogLeftPressed);
}

void cConquerModeScreen::SetChoiceLabel(const char* widget, const cString& text)
{
    // A choice may be a text button or a plain text; a widget of another kind, or none, is left
    // alone.
    cVitrelWidget* found = FindWidget(widget);
    if (auto* button = dynamic_cast<cVitrelTextButton*>(found))
        button->GetTextWidget().SetText(cWString(text.GetText()));
    else if (auto* label = dynamic_cast<cVitrelText*>(found))
        label->SetText(cWString(text.GetText()));
}

void cConquerModeScreen::SetLimitTexts(int32_t hqLimit, int32_t timeLimit)
{
    // Conditions count from 0 and widgets from 1, so condition 2 belongs to "ConquerMode3".
    SetChoiceLabel("ConquerMode3", VictoryConditionText(2, hqLimit, timeLimit));
    SetChoiceLabel("ConquerMode4", VictoryConditionText(3, hqLimit, timeLimit));
}

void cConquerModeScreen::OnChoice(uint32_t choice)
{
    CloseDialog();
    cScreenRegistry* registry = FrontEndRegistry();
    auto* setup = dynamic_cast<cGameSetupDialog*>(registry != nullptr ? registry->GetReference("GameSetupDialog") : nullptr);
    if (setup != nullptr)
        setup->SetConquerMode(int32_t(choice) - 1);
    // Sent whatever the role: the chooser opens on the host only.
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    // The mode is read back from the dialog so that the state sent agrees with what the dialog
    // holds. Without the dialog the number is used directly: choice 3 gives mode 2.
    manager->GetSetup().ConquerMode = setup != nullptr ? setup->GetConquerMode() : int32_t(choice) - 1;
    manager->SendSetupState();
}

void cConquerModeScreen::OnBackground()
{
    CloseDialog();
}
