/*
 * Moves option values between the profile, the running game and the page's widgets. LoadOptions
 * fills the widgets and ApplyOptions reads them back and puts them into effect, while ResetWidgets
 * changes the widgets alone, so its defaults count only after the next Apply. The weapon ranges
 * are read from and written to the in-game interface when there is one, and the profile otherwise.
 */
#include "Source/UI/Dialog/GameOptionsMenu.h"

#include <cmath>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/IngameUI.h"

const char* const cGameOptionsMenu::kSpeedButtons[kSpeedButtonCount] = {
    "GameSpeedVerySlow", "GameSpeedSlow", "GameSpeedNormal", "GameSpeedFast", "GameSpeedVeryFast"};
// Indexed like kSpeedButtons: the position of the checked button picks the factor here, so both
// lists must keep the same order.
const float cGameOptionsMenu::kSpeedFactors[kSpeedButtonCount] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

namespace
{
void ApplyToolTipOptions(bool shown, int32_t delay)
{
    if (cVitrel* root = cVitrel::Instance())
    {
        root->SetToolTipsEnabled(shown);
        // The root gets half the slider value in whole numbers: 5 gives 2, and both 0 and 1 give
        // 0.
        root->SetToolTipDelay(delay / 2);
    }
}

cIngameUI* GameOptionsIngameUI()
{
    cQVGame* game = cQVGame::FindInstance();
    auto* root = game != nullptr ? dynamic_cast<cUserInterface*>(game->GetUserInterface()) : nullptr;
    return root != nullptr ? root->GetInGameUI() : nullptr;
}

bool GameOptionsHosting(const cMultiplayerManager* manager)
{
    return manager != nullptr && manager->GetSessionState() == cMultiplayerManager::kHosting;
}
} // namespace

cGameOptionsMenu::cGameOptionsMenu(const cString& name) : cOptionPage(name)
{
    AttachCommonHandlers();
    ApplyToolTipOptions(ReadProfileInt(ProfileKeys::kToolTips) != 0, ReadProfileInt(ProfileKeys::kToolTipsDelay));
}

int32_t cGameOptionsMenu::SpeedButtonFor(float factor)
{
    // Each bound lies midway between two neighbouring factors, as 0.375 does between 0.25 and 0.5.
    // A factor exactly on a bound goes to the faster button.
    if (factor < 0.375f)
        return 0;
    if (factor < 0.75f)
        return 1;
    if (factor < 1.5f)
        return 2;
    if (factor < 3.0f)
        return 3;
    return 4;
}

bool cGameOptionsMenu::SpeedButtonsEnabled() const
{
    cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr || !game->IsMultiplayer())
        return true;
    cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
    // Without a manager the rule falls back to 0, host only, and this player does not count as
    // host, so the buttons are disabled.
    const int32_t mode = manager != nullptr ? manager->GetSetup().PauseSpeedMode : 0;
    return MaySetSpeed(mode, GameOptionsHosting(manager));
}

void cGameOptionsMenu::LoadOptions()
{
    SetSliderValue("ToolTipsDelay", ReadProfileInt(ProfileKeys::kToolTipsDelay));
    SetChecked("ToolTips", ReadProfileInt(ProfileKeys::kToolTips) != 0);
    SetChecked("Hints", ReadProfileInt(ProfileKeys::kHints) != 0);
    cIngameUI* ingame = GameOptionsIngameUI();
    SetChecked("DisplayRanges", ingame != nullptr ? ingame->GetDisplayRanges() : ReadProfileInt(ProfileKeys::kDisplayRanges) != 0);
    cQVGame* game = cQVGame::FindInstance();
    // Without a game the normal speed is shown as checked.
    CheckOneOf(kSpeedButtons, kSpeedButtonCount, SpeedButtonFor(game != nullptr ? game->GetGameSpeed() : 1.0f));
    const bool enabled = SpeedButtonsEnabled();
    for (const char* button : kSpeedButtons)
        if (cVitrelWidget* widget = FindWidget(button))
        {
            widget->SetEnabled(enabled);
            // A disabled button must not keep the focus, so the root drops its references to it.
            if (!enabled)
                if (cVitrel* root = cVitrel::Instance())
                    root->ClearFocusReferences(widget);
        }
}

void cGameOptionsMenu::ApplyOptions()
{
    const int32_t delay = SliderValue("ToolTipsDelay");
    const bool tips = IsChecked("ToolTips");
    ApplyToolTipOptions(tips, delay);
    WriteProfileInt(ProfileKeys::kToolTipsDelay, delay);
    WriteProfileInt(ProfileKeys::kToolTips, tips ? 1 : 0);
    WriteProfileInt(ProfileKeys::kHints, IsChecked("Hints") ? 1 : 0);
    if (cIngameUI* ingame = GameOptionsIngameUI())
        ingame->SetDisplayRanges(IsChecked("DisplayRanges"));
    else
        WriteProfileInt(ProfileKeys::kDisplayRanges, IsChecked("DisplayRanges") ? 1 : 0);

    // The speed comes last because its checks return early, and the other options are applied by
    // then. A negative index means that no speed button is checked.
    const int32_t speed = FirstCheckedOf(kSpeedButtons, kSpeedButtonCount);
    cQVGame* game = cQVGame::FindInstance();
    if (speed < 0 || game == nullptr)
        return;
    const float factor = kSpeedFactors[speed];
    if (game->IsMultiplayer())
    {
        cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
        const int32_t mode = manager != nullptr ? manager->GetSetup().PauseSpeedMode : 0;
        if (!SendsSpeedOrder(mode, GameOptionsHosting(manager)))
            return;
        // Every peer changes speed when the lock step executes the order, and shows the text there.
        auto* order = new cMultiCommand;
        order->SetCommand(kOrderGameSpeed);
        // The order carries a whole number, so the factor travels in quarters: 0.25 becomes 1, 1.0
        // becomes 4 and 4.0 becomes 16.
        order->SetSimpleParam(int32_t(std::lround(factor * 4.0f)));
        PostGameMessage(order);
        return;
    }
    game->SetGameSpeed(factor);
    GetIngameInterface()->ShowSpeedText();
}

void cGameOptionsMenu::ResetWidgets()
{
    SetSliderValue("ToolTipsDelay", 0);
    SetChecked("ToolTips", true);
    SetChecked("Hints", true);
    SetChecked("DisplayRanges", false);
    cVitrelWidget* normal = FindWidget("GameSpeedNormal");
    // When the button is disabled this player may not change the speed, so the checked one stays
    // as it is. Index 2 is "GameSpeedNormal".
    if (normal != nullptr && normal->IsEnabled())
        CheckOneOf(kSpeedButtons, kSpeedButtonCount, 2);
}
