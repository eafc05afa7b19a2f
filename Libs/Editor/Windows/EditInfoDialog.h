// The level editor's edit-info window: a small modeless tool window (template 137) that shows, while it
// is visible, the current view's camera, the 3D cursor and the entity under the mouse once a frame, and
// the position, rotation (degrees about z, y, x) and scale of the selected entities, refreshed when the
// selection changes or a move, rotation or scaling ends. A field shows a number only where every selected
// entity agrees; a value typed into one of those nine fields goes, when the field loses the focus, into
// that one component of every selected entity. Placement and visibility are kept under "EditInfoDialog".
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Editor/Properties/EditorDialog.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"
#include "Platform/Ui/Controls.h"

class cEditInfoDialog;
class cEditorCtrl;
class cEntity;

constexpr int32_t kEditInfoTemplateId = 137;
// Camera: position x, y, z; the two angles; zoom.
constexpr int32_t kEditInfoCameraX = 2004;
constexpr int32_t kEditInfoCameraY = 2006;
constexpr int32_t kEditInfoCameraZ = 2005;
constexpr int32_t kEditInfoCameraYaw = 2002;
constexpr int32_t kEditInfoCameraPitch = 2007;
constexpr int32_t kEditInfoCameraZoom = 2003;
// Cursor: position x, y, z; the entity under the mouse.
constexpr int32_t kEditInfoCursorX = 2011;
constexpr int32_t kEditInfoCursorY = 2010;
constexpr int32_t kEditInfoCursorZ = 2012;
constexpr int32_t kEditInfoUnderMouse = 2022;
// Entity: position x, y, z (2013-2015), angle about x, y, z (2016-2018), scale x, y, z (2019-2021), name.
constexpr int32_t kEditInfoFirstEntityField = 2013;
constexpr int32_t kEditInfoLastEntityField = 2021;
constexpr int32_t kEditInfoEntityName = 2024;

// Template 137: 397 x 75 units, groups "Camera", "Cursor" and "Entity" side by side.
Platform::DialogTemplate MakeEditInfoDialogTemplate();

// Angles in radians about x, y and z of a rotation, and back.
tVec3 EditInfoAnglesOf(const tQuat& rotation);
tQuat EditInfoRotationOf(const tVec3& angles);

// The window's hands on the scheduler and the editor control's event list.
class cEditInfoDialogCallback : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEditInfoDialogCallback)

    explicit cEditInfoDialogCallback(cEditInfoDialog* dialog = nullptr) : m_Dialog(dialog) {}
    // The camera and cursor fields; the time is not needed.
    void OnTimer(float elapsed);
    // The entity fields.
    void OnNotify();

    cEditInfoDialog* GetDialog() const { return m_Dialog; }

private:
    cEditInfoDialog* m_Dialog;
};

class cEditInfoDialog : public cEditorDialog
{
public:
    static constexpr int32_t kWatchedEvents[4] = {24, 28, 31, 34};

    // Makes the window (hidden until shown). Null ctrl: the editor frame's control, looked up at each use.
    explicit cEditInfoDialog(Platform::WindowId parent, cEditorCtrl* ctrl = nullptr);
    ~cEditInfoDialog() override;
    cEditInfoDialog(const cEditInfoDialog&) = delete;
    cEditInfoDialog& operator=(const cEditInfoDialog&) = delete;

    cString GetProfileName() const override { return cString("EditInfoDialog"); }

    void RefreshViewInfo();
    void RefreshEntityInfo();
    // The field's text into that component of every selected entity; an empty text, or one that is not
    // a finite number, changes nothing.
    void ApplyEntityField(int32_t id);

    cEditInfoDialogCallback& GetCallback() { return *m_Callback; }
    Platform::EditControl& GetField(int32_t id);
    bool IsListening() const { return m_Listening; }
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    cEditorCtrl* Ctrl() const;
    void Listen(bool on);
    // The selected nodes' entities, in selection order.
    void SelectedEntities(std::vector<cEntity*>& entities) const;

    cEditorCtrl* m_Ctrl;
    cEditInfoDialogCallback* m_Callback;
    std::array<Platform::EditControl, kEditInfoEntityName - kEditInfoCameraYaw + 1> m_Fields;
    float m_Camera[6] = {};
    float m_Cursor[3] = {};
    std::string m_UnderMouse;
    std::string m_Name;
    bool m_Listening = false;
};
