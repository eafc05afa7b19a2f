// The screens a person meets in a network game, as the multiplayer manager's screens: the join list hears
// the announcements, the connection status the join's outcome, the setup screen the players, the chat and
// the host's state. Installed for every run but the unattended one ("/host" or "/client" with -frames),
// which keeps the manager's own unattended setup. Main thread only.
#pragma once

#include "Source/Game/Multiplayer/MultiplayerManager.h"

class cGameSetupDialog;

class cMultiplayerScreens : public cMultiplayerScreensSeam
{
public:
    bool IsInteractive() const override { return true; }
    cString GetSelectedMap() const override;
    // A new record starts allied; the player picks his side on the setup screen.
    int32_t SideOf(int32_t) const override { return 1; }
    void OnPlayersChanged(cMultiplayerManager& manager) override;
    void OnConnectionFailed() override;
    void OnChatLine(const cString& line) override;
    void OnGameAnnounced(const cString& line) override;
    void OnJoined() override;
    void OnSetupState(const cMsgState& state) override;
    void DescribeSelectedMap(cString& name, cString& typeText) const override;
    // Back at the multiplayer menu over the front end's background: a person goes on from there.
    void ShowMultiplayerMenu(cMultiplayerManager& manager) override;
};

// Makes the screens the manager's; the unattended run's options stay as they were set.
void InstallMultiplayerScreens();
