// The command buttons of the in-game interface and the panels that hold them. A button binds one widget of
// "InGameUI" by name (event 6, any mouse button released over it), decides from the selection whether it
// is usable (an ability of the units' command executors, an extra predicate) and then: a simple button
// posts its "QvUICommand" at once, a sub-menu button switches panels, a targeted button makes its target
// pointer current and posts its command when the pointer reports the player's pick (message 100, the
// provider travelling as a tracked reference). Every press also posts the press message (class id of
// cCommandButton, 0). cCommandPanel shows, hides, refreshes and presses its buttons and owns them; a shown
// panel follows selection changes. cHUDControl is the small base the buttons share with the gadgets.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/UI/HUDControl.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/TargetPointer.h"

class cCommandPanel;
class cRoutedMessage;
class cSelectionManager;
class cPointerManager;
class cVitrelWidget;

// The screen every command button's widget lies on.
inline constexpr const char* kCommandButtonScreen = "InGameUI";
// Event 6 of a widget: a mouse button released over it (a toggle button has flipped by then).
inline constexpr int32_t kCommandButtonEvent = 6;
// The press message's number (class id of cCommandButton).
inline constexpr int32_t kCommandButtonMsgPressed = 0;
// Ability names that are no command executor's property.
inline constexpr const char* kAbilityNoUnitNeeded = "NoUnitNeeded";
inline constexpr const char* kAbilityDontCheck = "DontCheckAbility";

// The class id the target pointer's messages 100 and 101 carry.
int32_t TargetPointerMessageClass();
// Ends the pending target choice of the pointer: a target pointer's Cancel, else message 101 with 666.666.
void CancelTargetPointer(cPointer* pointer);

// Where the buttons find the selection and the pointers: the in-game interface, unless set (tests).
struct sCommandButtonServices
{
    cSelectionManager* (*selection)() = nullptr;
    cPointerManager* (*pointers)() = nullptr;
};
void SetCommandButtonServices(const sCommandButtonServices& services);

class cCommandButton : public cHUDControl
{
public:
    QV_DECLARE_DESCRIPTOR(cCommandButton)

    using tPredicate = bool (*)();

    // The widget is found on "InGameUI" by name and its event 6 presses the button.
    cCommandButton(cCommandPanel* panel, int32_t commandNumber, const cString& widgetName, int32_t shortcutSlot,
                   const cString& abilityName, const cString& stateName);
    ~cCommandButton() override;

    // Also shows or hides the widget.
    void SetVisible(bool visible) override;
    // Also the widget's enabled flag; a disabled widget is forgotten by the interface root.
    void SetEnabled(bool enabled) override;
    virtual void SetShortcutSlot(int32_t slot) { m_ShortcutSlot = slot; }
    // A press of the base: the hint and the press message when the selection is able.
    virtual void OnPressed();
    // The state shown as the widget's down state, then the ability.
    virtual bool TestAbility();
    // Enabled exactly when the ability test and then the predicate pass.
    virtual void Refresh();
    virtual void SetPredicate(tPredicate predicate) { m_Predicate = predicate; }

    int32_t GetShortcutSlot() const { return m_ShortcutSlot; }
    cCommandPanel* GetPanel() const { return m_Panel; }
    // The "QvUICommand" number posted (0: none).
    int32_t GetCommandNumber() const { return m_CommandNumber; }
    const cString& GetWidgetName() const { return m_WidgetName; }
    const cString& GetAbilityName() const { return m_AbilityName; }
    const cString& GetStateName() const { return m_StateName; }
    tPredicate GetPredicate() const { return m_Predicate; }
    // The widget as the layout has it now, or null.
    cVitrelWidget* GetWidget() const;

protected:
    bool SelectionHasAbility() const;
    void ShowHint() const;
    // "QvUICommand" with the parameter given (a default one when null).
    void PostCommand(cMessageParameter* parameter);
    void PostPressed();
    void SetDown(bool down) const;

private:
    int32_t m_ShortcutSlot = 0;
    cCommandPanel* m_Panel = nullptr;
    int32_t m_CommandNumber = 0;
    cString m_WidgetName;
    cString m_AbilityName;
    cString m_StateName;
    tPredicate m_Predicate = nullptr;
};

class cSimpleCommandButton : public cCommandButton
{
public:
    QV_DECLARE_DESCRIPTOR(cSimpleCommandButton)
    using cCommandButton::cCommandButton;

    // Back to the default pointer, then the command and the press message; the widget stays down.
    void OnPressed() override;
};

class cSubMenuButton : public cCommandButton
{
public:
    QV_DECLARE_DESCRIPTOR(cSubMenuButton)
    using cCommandButton::cCommandButton;

    // Null makes a back button.
    virtual void SetSubMenu(cCommandPanel* panel) { m_SubMenu = panel; }
    cCommandPanel* GetSubMenu() const { return m_SubMenu; }
    // Opens the sub-menu in place of the own panel, or goes back to the parent; no test, no message.
    void OnPressed() override;

private:
    cCommandPanel* m_SubMenu = nullptr;
};

class cTargetedCommandButton : public cCommandButton
{
public:
    QV_DECLARE_DESCRIPTOR(cTargetedCommandButton)

    // Listens for the pointer's pick (100), cancel (101) and end as current pointer (111). A button without
    // a pointer ignores its presses.
    cTargetedCommandButton(cCommandPanel* panel, int32_t commandNumber, const cString& widgetName, cPointer* targetPointer,
                           int32_t shortcutSlot, const cString& abilityName);
    ~cTargetedCommandButton() override;

    // Arms the target pointer; the command follows the pick.
    void OnPressed() override;
    virtual cPointer* GetTargetPointer() const;
    // Posts the command with the pick's provider, then releases the widget.
    virtual void OnTargetChosen(cRoutedMessage* message);
    virtual void ReleaseDown();
    virtual void OnTargetCancelled(cRoutedMessage* message);
    virtual void OnPointerDeactivated(cRoutedMessage* message);

private:
    tObjectRef<cPointer> m_TargetPointer;
};

// A panel of command buttons. Show makes them visible, refreshes them and follows selection changes;
// Hide stops that and may show the parent panel.
class cCommandPanel : public cHUDPanel
{
public:
    cCommandPanel() { m_Visible = false; }
    ~cCommandPanel() override;

    void SetVisible(bool visible) override;
    void OnFrame() override {}

    virtual void SetParent(cCommandPanel* parent) { m_Parent = parent; }
    virtual cCommandPanel* GetParent() const { return m_Parent; }
    // Owned from now on.
    virtual void AddItem(cCommandButton* button);
    virtual void Show();
    virtual void Hide(bool showParent);
    virtual void RefreshItems();
    virtual bool IsShown() const { return m_Shown; }
    virtual void PressItemByKey(int32_t slot);
    // The first button of the shortcut slot, or null.
    virtual cCommandButton* FindItemByKey(int32_t slot) const;

    int32_t GetItemCount() const { return int32_t(m_Items.size()); }
    cCommandButton* GetItem(int32_t index) const { return m_Items[size_t(index)]; }
    // The first button bound to the widget, or null.
    cCommandButton* FindItem(const cString& widgetName) const;

private:
    void OnSelectionChanged(cRoutedMessage* message);
    void StopFollowingSelection();

    cCommandPanel* m_Parent = nullptr;
    std::vector<cCommandButton*> m_Items;
    bool m_Shown = false;
};

class cUIMessageRouter;

// What the in-game interface's command menu holds: the four panels and the router of their commands.
struct sCommandMenu
{
    sCommandMenu();
    ~sCommandMenu();
    sCommandMenu(const sCommandMenu&) = delete;
    sCommandMenu& operator=(const sCommandMenu&) = delete;

    // The buttons die with their panels, before the router they post to.
    std::unique_ptr<cUIMessageRouter> router;
    cCommandPanel commandPanel;
    cCommandPanel abilitiesPanel;
    cCommandPanel attackPanel;
    cCommandPanel supportPanel;
};
