/*
 * Runs the wait for a join: showing the screen clears the count and the failure flag, each draw
 * advances the count and rewrites the status text, and a failure freezes it. Success and Cancel
 * both close the dialog first and then pick the screen that follows.
 */
#include "Source/UI/Dialog/ConnectionStatus.h"

#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

cString ConnectingText(int32_t frameCount)
{
    cString text("#iCONNECTING#");
    // The double remainder also brings a negative count into 0..599: -50 becomes 550 and gives
    // five dots, 250 gives two, 600 none.
    const int32_t dots = (frameCount % 600 + 600) % 600 / 100;
    for (int32_t i = 0; i < dots; ++i)
        text += ".";
    return text;
}

cConnectionStatusScreen::cConnectionStatusScreen(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cConnectionStatusScreen::OnActivate>(kDialogShown);
    AddScreenHandler<&cConnectionStatusScreen::OnUpdate>(kDialogBeforeDraw);
    AddWidgetHandler<&cConnectionStatusScreen::OnCancel>("Cancel", kDialogLeftPressed);
    AddShortcutHandler<&cConnectionStatusScreen::OnCancel>("Cancel");
}

void cConnectionStatusScreen::OnActivate()
{
    m_FrameCount = 0;
    m_Failed = false;
}

void cConnectionStatusScreen::OnUpdate()
{
    // Without this return the next draw would overwrite the failure text.
    if (m_Failed)
        return;
    // Counted without overflow: the text repeats every 600 frames.
    m_FrameCount = m_FrameCount >= 599 ? (m_FrameCount + 1) % 600 + 600 : m_FrameCount + 1;
    SetWidgetText(GetScreenName().GetText(), "Status", ConnectingText(m_FrameCount));
}

void cConnectionStatusScreen::OnConnectFailed()
{
    m_Failed = true;
    SetWidgetText(GetScreenName().GetText(), "Status", cString("#iFAILED_TO_CONNECT#"));
}

void cConnectionStatusScreen::OnConnected()
{
    CloseDialog();
    HideScreen("JoinGameDialog");
    cScreenRegistry* registry = FrontEndRegistry();
    // The session is prepared before the setup screen shows.
    if (auto* setup = registry != nullptr ? dynamic_cast<cGameSetupDialog*>(registry->GetReference("GameSetupDialog")) : nullptr)
        setup->PrepareSession();
    ShowScreen("GameSetupDialog");
}

void cConnectionStatusScreen::OnCancel()
{
    CloseDialog();
    // When the search restarts, the join list stays up; otherwise it goes too.
    if (cMultiplayerManager::GetInstance()->RestartSearch())
        return;
    HideScreen("JoinGameDialog");
    ShowScreen("MultiplayerMenu");
}
