// cUserInterface: the game's interface root. It holds the two interface modes, the in-game interface
// (its reflected "InGameUI") and the menus' screen registry, and keeps at most one current: on the game's
// message 2 the in-game mode for state 1, the menus for states 0, 2, 3 and 4 (the old mode deactivated
// first); on message 1 none. The game makes it at its start through the maker InstallUserInterface sets.
// Main thread only.
#pragma once

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ReferencedObject.h"

class cIngameUI;
class cMainViewportDialog;
class cScreenRegistry;
class cUIMode;

class cUserInterface : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUserInterface)

    cUserInterface();
    ~cUserInterface() override;
    cUserInterface(const cUserInterface&) = delete;
    cUserInterface& operator=(const cUserInterface&) = delete;

    // Inits the in-game mode, then the registry, and listens to the game's messages 1 and 2.
    virtual void Init();
    // Stops listening and shuts both modes down; they live until the root is deleted.
    virtual void Shutdown();
    // The game's mode is left (the editor takes over): the current mode leaves and stays current, so the
    // next state change leaves it again (its own flag keeps that from doing anything twice).
    void LeaveMode();
    // Owned: another mode than the one held destroys the one held.
    virtual void SetInGameUI(cIngameUI* ui);
    cIngameUI* GetInGameUI() const { return m_InGameUI; }
    cScreenRegistry* GetScreenRegistry() const { return m_ScreenRegistry; }
    // The 3D view's screen: made first, it drives the camera as the view is drawn.
    cMainViewportDialog* GetMainViewport() const { return m_MainViewport; }
    cUIMode* GetCurrentMode() const { return m_CurrentMode; }

    // The mode for a game state (null: the state changes nothing).
    cUIMode* ModeForState(int32_t state) const;
    // The game entered the state: its mode becomes current, the old one deactivated first.
    void EnterGameState(int32_t state) { MakeCurrent(ModeForState(state)); }
    // The game leaves its state: no mode is current.
    void LeaveGameState();
    void OnGameStateEntered(cRoutedMessage* message);
    void OnGameStateLeaving(cRoutedMessage* message);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void MakeCurrent(cUIMode* mode);

    cMainViewportDialog* m_MainViewport = nullptr;
    cIngameUI* m_InGameUI = nullptr;
    cScreenRegistry* m_ScreenRegistry = nullptr;
    cUIMode* m_CurrentMode = nullptr;
    bool m_Listening = false;
};

// The game's maker of its interface root (made and initialised at the game's start); the screens the game
// and its missions reach (message window, blank screen, results screen, the root's mode) become the
// registry's; the registry's screens start hidden.
void InstallUserInterface();
// The root the game holds, null without one.
cUserInterface* FindUserInterface();
// Shows or hides the current mode's pointer; nothing without a root, mode or pointer.
void ShowCurrentPointer(bool shown);
