/*
 * Passes the multiplayer manager's callbacks to whichever dialogs are registered at that moment.
 * Each call looks its screen up by name again and does nothing with it when it is absent, so no
 * dialog pointer is kept between calls. Map questions are answered from the setup screen's current
 * selection, and the host's state goes the other way, into its widgets. InstallMultiplayerScreens
 * must run before the manager can reach the one instance held here.
 */
#include "Source/UI/Dialog/GameSetup/MultiplayerScreens.h"

#include <cstdio>

#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/UI/Dialog/ConnectionStatus.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/JoinGame.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
template <typename T>
T* RegistryScreen(const char* name)
{
    // Null covers a missing registry as well as a screen that is absent or of another type, so
    // callers need a single test.
    cScreenRegistry* registry = FrontEndRegistry();
    return registry != nullptr ? dynamic_cast<T*>(registry->GetReference(name)) : nullptr;
}

cGameSetupDialog* SetupScreen() { return RegistryScreen<cGameSetupDialog>("GameSetupDialog"); }

cMultiplayerScreens g_MultiplayerScreens;
} // namespace

cString cMultiplayerScreens::GetSelectedMap() const
{
    const cGameSetupDialog* setup = SetupScreen();
    return setup != nullptr ? setup->GetSelectedMapPath(false) : cString();
}

void cMultiplayerScreens::DescribeSelectedMap(cString& name, cString& typeText) const
{
    const cGameSetupDialog* setup = SetupScreen();
    const tMultiplayerMapEntry* map = setup != nullptr ? setup->GetSelectedMap() : nullptr;
    name = map != nullptr ? map->Name : cString();
    typeText = map != nullptr ? cString(MapTypeText(map->Type)) : cString();
}

void cMultiplayerScreens::OnPlayersChanged(cMultiplayerManager& manager)
{
    cGameSetupDialog* setup = SetupScreen();
    if (setup == nullptr)
        return;
    // A player left the frozen setup: the host's manager opened it again.
    if (manager.GetSessionState() == cMultiplayerManager::kHosting && !manager.HasSetupFrozen() && setup->GetFrozen())
        setup->SetFrozen(false);
    // Runs after the thaw above, so the rows and their enabled state are built from the new frozen
    // flag.
    setup->RefreshPlayers();
    std::printf("Qv: setup players: %s\n", setup->GetRowsText().GetText());
    std::fflush(stdout);
}

void cMultiplayerScreens::OnConnectionFailed()
{
    if (auto* status = RegistryScreen<cConnectionStatusScreen>("ConnectionStatusScreen"))
        status->OnConnectFailed();
}

void cMultiplayerScreens::OnChatLine(const cString& line)
{
    std::printf("Qv: multiplayer chat: %s\n", line.GetText());
    std::fflush(stdout);
    if (cGameSetupDialog* setup = SetupScreen())
        setup->AddMessage(line);
    if (auto* army = RegistryScreen<cManagementDialog>("Management"))
        army->AddMessage(line);
}

void cMultiplayerScreens::OnGameAnnounced(const cString& line)
{
    // Announcements that arrive while the join list is hidden are dropped, not queued.
    if (auto* join = RegistryScreen<cJoinGameDialog>("JoinGameDialog"); join != nullptr && join->IsShown())
        join->AddOrUpdateGame(line);
}

void cMultiplayerScreens::OnJoined()
{
    if (auto* status = RegistryScreen<cConnectionStatusScreen>("ConnectionStatusScreen"))
        status->OnConnected();
}

void cMultiplayerScreens::OnSetupState(const cMsgState& state)
{
    cGameSetupDialog* setup = SetupScreen();
    if (setup == nullptr)
        return;
    setup->ApplyState(state);
    // The two names differ when the host's map is not in the local list, because SelectMap then
    // leaves the old selection.
    std::printf("Qv: setup state: map %s shown %s\n", state.GetSelectedMap().GetText(),
                setup->GetSelectedMapPath(false).GetText());
    std::fflush(stdout);
}

void cMultiplayerScreens::ShowMultiplayerMenu(cMultiplayerManager&)
{
    // State 0 has just shown the main menu.
    cDialog::HideScreen("MainMenu");
    cDialog::ShowScreen("MultiplayerMenu");
}

void InstallMultiplayerScreens()
{
    // The run options are copied out of the current screens before these replace them; after the
    // switch the old values could no longer be read through the getter.
    g_MultiplayerScreens.run = GetMultiplayerScreens().run;
    SetMultiplayerScreens(&g_MultiplayerScreens);
}
