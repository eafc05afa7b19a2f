// cIngameUI: the in-game interface mode. It binds the layouts "InGameUI" and "InGameUI2", owns the in-game
// objects made so far (the smart pointer manager with its twenty pointers, the countdown, the hot keys, the
// router of the interface commands and the command menu), shows its screens while it is current and refreshes
// the command panels for one game second after an order. It is the game's in-game interface seam from Init on.
// Screens and widgets the layout lacks are reported once and their steps skipped. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/UI/UIMode.h"

class cCommandPanel;
class cDamageableEntity;
class cHPBar2d;
class cLedSelector;
class cMessagePanel;
class cMiniMap;
class cQVHotKeys;
class cRoutedMessage;
class cSelectionManager;
class cSelectionPanel;
class cShortMessagePanel;
class cUIMessageRouter;
struct sCommandMenu;
class cVitrelScreen;
class cVitrelWidget;

class cIngameUI : public cUIMode, public cIngameInterfaceSeam
{
public:
    QV_DECLARE_DESCRIPTOR(cIngameUI)

    // Panel refreshes a ScheduleGameLogicTick asks for, ten a game second.
    static constexpr int32_t kRefreshTicks = 10;
    static constexpr float kRefreshRate = 10.0f;

    cIngameUI();
    ~cIngameUI() override;
    cIngameUI(const cIngameUI&) = delete;
    cIngameUI& operator=(const cIngameUI&) = delete;

    void Init() override;
    void Activate() override;
    void Deactivate() override;
    void Update() override;

    // Stores the option and writes it to the profile ("Options"/"DisplayRanges") at once.
    virtual void SetDisplayRanges(bool display);
    // Owned: another panel than the one held destroys the one held.
    virtual void SetCountDown(cCountDown* countDown);
    virtual void SetInterfaceVisible(bool visible, bool alsoShortCuts, bool alsoPointer);
    virtual void Reset();

    // The seam the game reaches the interface through.
    void ShowScreens(bool visible, bool withShortCuts, bool withPointer) override;
    cCountDown* GetCountDown() override { return m_CountDown; }
    void ScheduleGameLogicTick() override;
    // The minimap's: the fog and marks at once, the level's orientation, its ticks.
    void RedrawMinimap() override;
    void SetMinimapAxes(bool flip, bool negX, bool negY) override;
    int32_t AddMapTick(float x, float y, float z, float seconds) override;
    void RemoveMapTick(int32_t id) override;
    // The short-message list and the message window ("ShowMessage", objectives' long texts).
    void AddMessageLine(const cWString& line) override;
    // "SpeedText" of "InGameUI2": empty at exactly 1, else "#iSPEED#" with the speed (HotKeys.cpp).
    void ShowSpeedText() override;
    void PlaceSoundMessageText(int32_t offset) override { PlaceSoundMessage(offset); }
    void ShowObjectiveText(const cString& text) override;
    tArray<cWString> GetShownMessageLines() override;

    cCountDown* GetCountDown() const { return m_CountDown; }
    bool GetDisplayRanges() const { return m_DisplayRanges; }
    bool IsInterfaceVisible() const { return m_InterfaceVisible; }
    int32_t GetChatMode() const { return m_ChatMode; }
    int32_t GetRefreshTicksLeft() const { return m_RefreshTicksLeft; }
    // The command panels' refreshes so far (the panels come with the command menu).
    int32_t GetPanelRefreshCount() const { return m_PanelRefreshes; }
    cQVHotKeys* GetHotKeys() const { return m_HotKeys; }
    // Made by Init; owned.
    cMiniMap* GetMiniMap() const { return m_MiniMap; }
    // The chat line (ChatInput.cpp): opened for everybody or the own side when the multiplayer manager allows,
    // sent and closed on Enter of "ChatInput", closed when the field lost the focus (each frame).
    void OpenChat();
    void OpenTeamChat();
    void OnChatInput();
    void CloseChatWithoutFocus();
    // Moves the sound-message text so its bottom lies above the minimap (negative: the minimap's own height).
    void PlaceSoundMessage(int32_t offset);
    // The support counters (SupportCounters.cpp): the player's support record, or the one a message carries.
    void UpdateSupportAmounts(cRoutedMessage* message);
    // The support buttons' shortcut slots 0 to 2 (air strike, reconnaissance, artillery); the command menu
    // shows and hides its buttons by them.
    virtual void SetSupportButtonShown(int32_t slot, bool shown);
    bool IsSupportButtonShown(int32_t slot) const { return slot >= 0 && slot < 3 && m_SupportButtonsShown[slot]; }
    // Made by Init (null before).
    cMessagePanel* GetMessagePanel() const { return m_MessagePanel; }
    cShortMessagePanel* GetShortMessagePanel() const { return m_ShortMessages; }
    cVitrelScreen* GetMainScreen() const { return m_MainScreen; }
    cVitrelScreen* GetChatScreen() const { return m_ChatScreen; }
    // How Deactivate switches the cut-scene mode off: the interface root hands the screen registry's.
    void SetCutSceneSwitch(std::function<void(bool on, bool immediately)> cutSceneSwitch)
    {
        m_CutSceneSwitch = std::move(cutSceneSwitch);
    }
    // Made anew by InitSelectionManager (one of the interface's initialisation steps), else on first use.
    cSelectionManager* GetSelectionManager();
    void InitSelectionManager();
    // The interface's reset for a level: nothing stays selected.
    void ResetSelection();
    cSelectionPanel* GetSelectionPanel() const { return m_SelectionPanel; }
    cLedSelector* GetMovementBehaviourGadget() const { return m_MovementBehaviourGadget; }
    cLedSelector* GetFiringBehaviourGadget() const { return m_FiringBehaviourGadget; }

    // The command menu (CommandMenu.cpp): the router of "QvUICommand" and the four panels, made anew by
    // MakeCommandMenu (one of Init's steps: the targeted buttons take the pointer manager's pointers then),
    // which fills them in this order and shows the main panel and the support panel.
    void MakeCommandMenu();
    void BuildCommandMenu();
    void BuildSpecialAbilitiesMenu();
    void BuildSpecialAttackMenu();
    void BuildSupportButtons();
    // Null before Init.
    cUIMessageRouter* GetMessageRouter() const;
    cCommandPanel* GetCommandPanel() const;
    cCommandPanel* GetAbilitiesPanel() const;
    cCommandPanel* GetAttackPanel() const;
    cCommandPanel* GetSupportPanel() const;
    // The menu's extra conditions on the selection (its actors of every side).
    static bool IsAbleToMoveSelection();
    static bool IsAbleToAttackSelection();
    static bool IsAbleToSpecialAttackSelection();
    static bool IsAbleToTurnSelection();
    static bool HasSpecialAbilitySelection();
    static bool IsAbleToMountSelection();
    static bool HasGunWeaponSelection();
    // The mount and haul buttons' presses send their command at once, without a target.
    void OnMountUnmountPressed(cRoutedMessage* message);
    void OnHaulPressed(cRoutedMessage* message);
    // A changed selection shows its behaviours on the selectors, refreshes the panels and closes an open
    // sub-menu.
    void OnSelectionChangedForMenu(cRoutedMessage* message);

    // The frame (IngameFrame.cpp). Every behaviour of the player's selected actors lights its LED; the value
    // shown is the most frequent, on a tie the first to reach the count; none counted shows 3, disabled.
    void UpdateBehaviourGadgets();
    // A choice on a selector orders the selection (interface commands 22 and 21) after its hint.
    void OnMovementBehaviourChanged(cRoutedMessage* message);
    void OnFiringBehaviourChanged(cRoutedMessage* message);
    // A left press with Ctrl held turns the selected actors' weapons towards the ground under the pointer.
    void OnPointerSelected(cRoutedMessage* message);
    // The waiting text's alpha that long after the wait began: about 1.9 s from 128 up to 255 and back.
    static uint8_t WaitingPulseAlpha(uint32_t elapsedMs);

    // The quick-select bar: the player's damageable entities of category 90 in "Entities" order, at most 4,
    // gathered anew at each use.
    static constexpr int32_t kQuickSelectCount = 4;
    static constexpr int32_t kQuickSelectCategory = 90;
    static constexpr int32_t kQuickSelectPressedEvent = 11;
    static constexpr int32_t kQuickSelectDoubleClickEvent = 17;
    struct tQuickSelectUnits
    {
        cDamageableEntity* units[kQuickSelectCount] = {};
        int32_t count = 0;
    };
    static tQuickSelectUnits CollectQuickSelectUnits();
    // 20 times a real second while active: the used slots shown with name and health, the others hidden at 0.
    void UpdateQuickSelect(float elapsed);
    // 1 to 4; a hero seated in a vehicle selects the vehicle. Beyond the units found nothing happens.
    void OnQuickSelectPressed(int32_t i);
    // Centres the camera on the unit while the "Scroll" camera modifier is on.
    void OnQuickSelectCentre(int32_t i);
    cHPBar2d* GetQuickSelectBar(int32_t index) const { return m_QuickSelectBars[size_t(index)].get(); }
    // The shortcut keys' call point: presses the button of that slot on the command panel shown (main,
    // special attacks, abilities, the first shown); a slot without a button does nothing.
    void PressCommandShortcut(int32_t slot);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cCountDown* GetOwnedCountDown() const { return m_CountDown; }
    void OnGameLogicTick(float elapsed);
    void RemoveFrameHandler();
    void DeletePanels();
    void MakeTextPanels();
    void DropTextPanels();
    void OpenChatLine(const cString& prefix, int32_t mode);
    void CloseChat();
    void AttachChatInput();
    void DetachChatInput();
    void OnSupportChanged(cRoutedMessage* message);
    void ShowRangesUnderPointer();
    void PulseWaitingText();
    void MakeQuickSelectBars();
    void AttachQuickSelectHandlers(bool attach);
    void ListenToFrameMessages(bool listen);

    cVitrelScreen* m_MainScreen = nullptr;
    cVitrelScreen* m_ChatScreen = nullptr;
    bool m_DisplayRanges = true;
    cCountDown* m_CountDown = nullptr;
    int32_t m_ChatMode = 0;
    cQVHotKeys* m_HotKeys = nullptr;
    bool m_InterfaceVisible = true;
    int32_t m_RefreshTicksLeft = 0;
    int32_t m_PanelRefreshes = 0;
    std::function<void(bool, bool)> m_CutSceneSwitch;
    cSelectionManager* m_SelectionManager = nullptr;
    std::unique_ptr<sCommandMenu> m_CommandMenu;
    cMiniMap* m_MiniMap = nullptr;
    cSelectionPanel* m_SelectionPanel = nullptr;
    cLedSelector* m_MovementBehaviourGadget = nullptr;
    cLedSelector* m_FiringBehaviourGadget = nullptr;
    cMessagePanel* m_MessagePanel = nullptr;
    cShortMessagePanel* m_ShortMessages = nullptr;
    bool m_SupportButtonsShown[3] = {false, false, false};
    bool m_ListensToSupport = false;
    bool m_ListensToFrame = false;
    std::array<std::unique_ptr<cHPBar2d>, kQuickSelectCount> m_QuickSelectBars;
    // Each slot's button, background and name, found once by Init (null where the layout lacks them).
    enum eQuickSelectPart
    {
        kQuickSelectButton,
        kQuickSelectBackground,
        kQuickSelectName,
        kQuickSelectParts,
    };
    cVitrelWidget* m_QuickSelectWidgets[kQuickSelectCount][kQuickSelectParts] = {};
};
