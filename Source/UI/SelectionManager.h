// cSelectionManager: the player's selection and the ten numbered selection groups. Both are groups of the
// object-group table ("Selection", "SelectionGroup0".."SelectionGroup9"), so they outlive the manager; the
// manager decides who may be selected, selects by click, list and screen rectangle with the Shift rule,
// keeps every entity in at most one numbered group with that group's state icon, recalls a group (a quick
// second recall moves the camera onto it) and turns the groups into save records and back. The in-game
// interface makes one at each of its initialisations. Interface state only: nothing here touches the
// simulation. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Game/SavedSelection.h"

class cActorEntity;
class cEntity;
class cQVEntity;
class cRoutedMessage;
class cSelectorItem;
class cTViewport;

class cSelectionManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSelectionManager)

    // The save records (the selection and the ten groups), spelt as the save files are.
    using cSelectonForSave = cSavedSelection;
    using cSelectonsForSave = cSavedSelections;

    static constexpr int32_t kGroupCount = 10;
    // Windows' virtual key of Shift, as the input state holds it.
    static constexpr int32_t kShiftKey = 16;
    // A second recall of the same group within this many seconds of "AnimLogic" time moves the camera.
    static constexpr float kJumpInterval = 1.0f;
    // Message 0 of this class, posted with no sender whenever the selection changed.
    static constexpr int32_t kMsgSelectionChanged = 0;

    // Registers the manager's listeners.
    explicit cSelectionManager(const cString& selectorName = cString("Selection"));
    cSelectionManager(const cSelectionManager&) = delete;
    cSelectionManager& operator=(const cSelectionManager&) = delete;
    ~cSelectionManager() override;

    // "SelectionGroup<n>".
    static cString GroupName(int32_t n);

    void Select(cQVEntity* entity, bool checkTeam);
    void Deselect(cEntity* entity);
    void ClearSelection();
    bool IsSelected(const cEntity* entity) const;
    void SelectByClick(cQVEntity* entity);
    void SelectList(const tArray<cQVEntity*>& entities);
    void DeselectList(const tArray<cQVEntity*>& entities);
    // Corners in screen fractions (y down); an empty type takes every kind of entity.
    void SelectInRectangle(const tVec2& cornerA, const tVec2& cornerB, const cString& typeName);
    bool TestSelection(const std::function<bool(cActorEntity&)>& predicate, bool requireAll);
    bool HasAbility(const cString& name, bool plain);
    bool HasState(const cString& name);
    void SetSelectionGroup(int32_t n);
    void RecallSelectionGroup(int32_t n, bool replace);
    void PrepareSave();
    void RestoreSelections() { RestoreSelectionsFrom(m_SaveRecords); }
    // The groups the records name, rebuilt: only the selection and the ten groups, only actors.
    void RestoreSelectionsFrom(const cSelectonsForSave& records);
    // The records PrepareSave made, or a load put there.
    cSelectonsForSave& GetSaveRecords() { return m_SaveRecords; }

    // How the rectangle switches the selection panel off while it selects, and on again.
    void SetPanelSwitch(std::function<void(bool enabled)> panelSwitch) { m_PanelSwitch = std::move(panelSwitch); }
    // The view whose pick rays the rectangle uses: the given one, else the interface's main viewport.
    void SetViewport(cTViewport* viewport) { m_Viewport = viewport; }

private:
    cSelectorItem* GetSelection() const;
    bool IsShiftHeld() const;
    void RemoveAllMembers();
    void PostSelectionChanged();
    void Toggle(cQVEntity* entity);
    cTViewport* FindViewport() const;

    void OnDeath(cRoutedMessage* message);
    void OnAdded(cRoutedMessage* message);
    void OnRemoved(cRoutedMessage* message);
    void OnChangeTeam(cRoutedMessage* message);

    cString m_SelectorName;
    cSelectonsForSave m_SaveRecords;
    int32_t m_LastRecalledGroup = -1;
    float m_LastRecallTime = 0.0f;
    cTViewport* m_Viewport = nullptr;
    std::function<void(bool)> m_PanelSwitch;
};
