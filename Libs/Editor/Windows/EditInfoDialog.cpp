/*
 * Runs a small window that shows the current view's camera, the grid point and entity under the
 * mouse, and the selected entities' transforms, which can be edited. While the window is shown,
 * Listen keeps a timer and event listeners on m_Callback: the timer leads to RefreshViewInfo, the
 * events to RefreshEntityInfo. Edits go the other way, from a field losing focus through OnCommand
 * to ApplyEntityField, which writes to each selected entity. Camera, cursor and name values pass
 * through members and UpdateData, while the nine entity fields are read and written directly.
 */
#include "Libs/Editor/Windows/EditInfoDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/Ui/Desktop.h"

QV_DEFINE_DESCRIPTOR(cEditInfoDialogCallback, cObject, NotCreatable)

namespace
{
constexpr double kEditInfoToDegrees = 57.29577951308232;
constexpr double kEditInfoToRadians = 0.017453292519943295;
constexpr int32_t kEditInfoOk = 1;
// Every id here is tied to its control in DoDataExchange; a field left out would never be attached
// to its member of m_Fields.
constexpr int32_t kEditInfoFieldIds[] = {kEditInfoCameraX, kEditInfoCameraY, kEditInfoCameraZ, kEditInfoCameraYaw,
                                         kEditInfoCameraPitch, kEditInfoCameraZoom, kEditInfoCursorX, kEditInfoCursorY,
                                         kEditInfoCursorZ, kEditInfoUnderMouse, 2013, 2014, 2015, 2016, 2017, 2018,
                                         2019, 2020, 2021, kEditInfoEntityName};

// Six decimals, as %f gives them. The largest float, about 3.4e38, takes 39 digits before the
// point and 7 characters after it, so with a sign it still fits the 64 bytes.
std::string EditInfoNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    return text;
}

// The nine entity fields of one entity, in field order 2013 to 2021: position, degrees about x, y, z, scale.
std::array<double, 9> EditInfoValuesOf(cEntity& entity)
{
    const tVec3 position = entity.GetPosition();
    const tVec3 angles = EditInfoAnglesOf(entity.GetRot());
    const tVec3 scale = entity.GetScale();
    return {position.x, position.y, position.z, angles.x * kEditInfoToDegrees, angles.y * kEditInfoToDegrees,
            angles.z * kEditInfoToDegrees, scale.x, scale.y, scale.z};
}

} // namespace

// Builds the layout in dialog units: three groups 128 wide, starting at 4, 135 and 266, so the
// last ends at 394 of 397. Fields created with the disabled style are display only, and the
// constructor picks them out by that style.
Platform::DialogTemplate MakeEditInfoDialogTemplate()
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu;
    dialog.rect = {0, 0, 397, 75};
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    const uint32_t readOnly = Platform::kStyleDisabled;
    // Each group: a label column of 21 units, then three fields of 31 in a row, rows 15 apart.
    const auto row = [&dialog](int32_t groupLeft, int32_t line, const char* label, std::initializer_list<int32_t> ids,
                               uint32_t style, int32_t width = 31) {
        const int32_t top = 12 + 15 * line;
        Platform::AddDialogControl(dialog, "Static", -1, label, groupLeft + 3, top + 2, 21, 8);
        int32_t left = groupLeft + 25;
        for (const int32_t id : ids)
        {
            Platform::AddDialogControl(dialog, "Edit", id, "", left, top, width, 12, style);
            left += width + 2;
        }
    };
    Platform::AddDialogControl(dialog, "Button", -1, "Camera", 4, 2, 128, 70);
    row(4, 0, "Pos.", {kEditInfoCameraX, kEditInfoCameraY, kEditInfoCameraZ}, readOnly);
    row(4, 1, "Rot.", {kEditInfoCameraYaw, kEditInfoCameraPitch}, readOnly);
    row(4, 2, "Zoom", {kEditInfoCameraZoom}, readOnly);
    Platform::AddDialogControl(dialog, "Button", -1, "Cursor", 135, 2, 128, 70);
    row(135, 0, "Pos.", {kEditInfoCursorX, kEditInfoCursorY, kEditInfoCursorZ}, readOnly);
    // A width of 97 spans three ordinary fields and their gaps: 3 * 31 + 2 * 2.
    row(135, 1, "Entity", {kEditInfoUnderMouse}, readOnly, 97);
    Platform::AddDialogControl(dialog, "Button", -1, "Entity", 266, 2, 128, 70);
    row(266, 0, "Pos.", {2013, 2014, 2015}, 0);
    // Shown as z, y, x, so the ids run backwards. The id still decides the axis: 2016 is the turn
    // about x wherever it stands in the row.
    row(266, 1, "Rot.", {2018, 2017, 2016}, 0);
    row(266, 2, "Scale", {2019, 2020, 2021}, 0);
    row(266, 3, "Name", {kEditInfoEntityName}, readOnly, 97);
    return dialog;
}

// Splits a unit quaternion into radians about x, y and z, the inverse of EditInfoRotationOf. The y
// angle comes from an arcsine and stays within 90 degrees either way, so a rotation built with
// more reads back as another triple for the same turn: (0, 100, 0) degrees returns as (180, 80,
// 180).
tVec3 EditInfoAnglesOf(const tQuat& rotation)
{
    const double x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const double aboutZ = std::atan2(2.0 * (w * z + x * y), w * w + x * x - y * y - z * z);
    // Rounding may carry the sine a hair past 1 at a quarter turn.
    const double aboutY = std::asin(std::clamp(2.0 * (w * y - x * z), -1.0, 1.0));
    const double aboutX = std::atan2(2.0 * (w * x + y * z), w * w - x * x - y * y + z * z);
    return tVec3(float(aboutX), float(aboutY), float(aboutZ));
}

// Multiplies the half-angle quaternions of the z, y and x turns in that order; EditInfoAnglesOf
// relies on the same order, so change both together. A quarter turn about z gives (0, 0, 0.7071,
// 0.7071), from which EditInfoAnglesOf takes atan2(1, 0), again 90 degrees.
tQuat EditInfoRotationOf(const tVec3& angles)
{
    const double sx = std::sin(angles.x * 0.5), cx = std::cos(angles.x * 0.5);
    const double sy = std::sin(angles.y * 0.5), cy = std::cos(angles.y * 0.5);
    const double sz = std::sin(angles.z * 0.5), cz = std::cos(angles.z * 0.5);
    return tQuat(float(sx * cy * cz - cx * sy * sz), float(cx * sy * cz + sx * cy * sz),
                 float(cx * cy * sz - sx * sy * cz), float(sx * sy * sz + cx * cy * cz));
}

void cEditInfoDialogCallback::OnTimer(float)
{
    if (m_Dialog != nullptr)
        m_Dialog->RefreshViewInfo();
}

void cEditInfoDialogCallback::OnNotify()
{
    if (m_Dialog != nullptr)
        m_Dialog->RefreshEntityInfo();
}

cEditInfoDialog::cEditInfoDialog(Platform::WindowId parent, cEditorCtrl* ctrl)
    : cEditorDialog(kEditInfoTemplateId), m_Ctrl(ctrl), m_Callback(new cEditInfoDialogCallback(this))
{
    // The template is registered under its id once; a later window finds it there and reuses it.
    Platform::ResourceSet& resources = Platform::GetResources();
    if (resources.FindDialog(uint32_t(kEditInfoTemplateId)) == nullptr)
        resources.AddDialog(kEditInfoTemplateId, MakeEditInfoDialogTemplate());
    if (const Platform::DialogTemplate* dialog = resources.FindDialog(uint32_t(kEditInfoTemplateId));
        dialog != nullptr && CreateDialog(*dialog, parent, kEditInfoTemplateId))
    {
        // The template gives the client area; the caption comes on top of it.
        Platform::UiRect outer;
        Platform::UiRect client;
        GetWindowRect(outer);
        GetClientRect(client);
        const Platform::UiPoint size = Platform::DialogSizeInPixels(*dialog);
        // Keeps the frame's thickness and replaces the client size. With an outer width of 300, a
        // client width of 294 and a template 600 pixels wide, the window becomes 606 wide.
        SetWindowPosition(Platform::kNoWindow, outer.left, outer.top, outer.Width() + size.x - client.Width(),
                          outer.Height() + size.y - client.Height(), Platform::kPlaceNoMove | Platform::kPlaceNoZOrder |
                                                                         Platform::kPlaceNoActivate);
        // Goes through DoDataExchange, which ties m_Fields to their windows; the loop below needs
        // those handles.
        UpdateData(false);
        // Has to run before RefreshEntityInfo first disables the entity fields for an empty
        // selection, or they would be taken for display fields and made read-only too.
        for (Platform::EditControl& field : m_Fields)
            if (field.GetHandle() != Platform::kNoWindow && (field.GetStyle() & Platform::kStyleDisabled) != 0)
                field.SetReadOnly(true);
    }
}

cEditInfoDialog::~cEditInfoDialog()
{
    // Must come before the delete: Listen finds the timer and the listeners by the address of
    // m_Callback, and they would otherwise keep calling a deleted object.
    Listen(false);
    delete m_Callback;
}

// Maps an id to its slot by its distance from kEditInfoCameraYaw. An id outside the range gives
// the field at the nearer end, so callers that care check the id first, as ApplyEntityField does.
Platform::EditControl& cEditInfoDialog::GetField(int32_t id)
{
    return m_Fields[size_t(std::clamp(id, kEditInfoCameraYaw, kEditInfoEntityName) - kEditInfoCameraYaw)];
}

// Without a control from the constructor, the editor frame is asked anew at each call and nothing
// is cached. Null when the frame is not a cEditorFrame, so callers must test the result.
cEditorCtrl* cEditInfoDialog::Ctrl() const
{
    if (m_Ctrl != nullptr)
        return m_Ctrl;
    auto* frame = dynamic_cast<cEditorFrame*>(GetEditorFrameBase());
    return frame != nullptr ? &frame->GetEditorCtrl() : nullptr;
}

// Entity fields 2013 to 2021 are only attached here, with no value exchanged. They may have to be
// blank, which a float cannot express, so RefreshEntityInfo sets their text itself.
void cEditInfoDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    for (const int32_t id : kEditInfoFieldIds)
        exchange.Control(id, GetField(id));
    // The order must match the slots RefreshViewInfo fills: position in 0 to 2, yaw and pitch in 3
    // and 4, distance in 5.
    const int32_t camera[6] = {kEditInfoCameraX,   kEditInfoCameraY,     kEditInfoCameraZ,
                               kEditInfoCameraYaw, kEditInfoCameraPitch, kEditInfoCameraZoom};
    for (int32_t i = 0; i < 6; ++i)
        exchange.Float(camera[i], m_Camera[i]);
    const int32_t cursor[3] = {kEditInfoCursorX, kEditInfoCursorY, kEditInfoCursorZ};
    for (int32_t i = 0; i < 3; ++i)
        exchange.Float(cursor[i], m_Cursor[i]);
    exchange.Text(kEditInfoUnderMouse, m_UnderMouse);
    exchange.Text(kEditInfoEntityName, m_Name);
}

// Leaves the list empty when there is no control, world or registry. Selected nodes that belong to
// no entity are dropped, so the result can be shorter than the selection.
void cEditInfoDialog::SelectedEntities(std::vector<cEntity*>& entities) const
{
    entities.clear();
    cEditorCtrl* ctrl = Ctrl();
    cWorld* world = cWorld::GetCurrent();
    const cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    if (ctrl == nullptr || registry == nullptr)
        return;
    // A copy: a setter's notification may change the selection while we walk it.
    const std::vector<tRefPtr<cTNode>> selection = ctrl->GetSelection();
    for (const tRefPtr<cTNode>& node : selection)
        if (cEntity* entity = registry->FindByModel(node.Get()))
            entities.push_back(entity);
}

void cEditInfoDialog::RefreshViewInfo()
{
    if (cEditorCtrl* ctrl = Ctrl())
    {
        const cEditorView& view = ctrl->GetCurrentView();
        const tVec3 position = view.GetPosition();
        const tVec2 rotation = view.GetRotation();
        m_Camera[0] = position.x;
        m_Camera[1] = position.y;
        m_Camera[2] = position.z;
        m_Camera[3] = float(rotation.x * kEditInfoToDegrees);
        m_Camera[4] = float(rotation.y * kEditInfoToDegrees);
        // The parallel views answer their zoom with the sign turned, so a stored zoom of -100000
        // is shown as 100000.
        m_Camera[5] = view.GetDistance();
        tVec3 cursor;
        // When the mouse ray misses the grid, the last point found stays on show.
        if (ctrl->PickPointOnGrid(cursor, ctrl->GetMousePosition()))
        {
            m_Cursor[0] = cursor.x;
            m_Cursor[1] = cursor.y;
            m_Cursor[2] = cursor.z;
        }
        // Cleared first, so that the name disappears once the mouse leaves the entity.
        m_UnderMouse.clear();
        cWorld* world = cWorld::GetCurrent();
        const tRefPtr<cTNode> node = ctrl->PickNodeAt(ctrl->GetMousePosition());
        if (node && world != nullptr && world->GetRegistry() != nullptr)
            if (const cEntity* entity = world->GetRegistry()->FindByModel(node.Get()))
                m_UnderMouse = entity->GetName().GetText();
    }
    UpdateData(false);
}

// A field shows a value only if all selected entities share it exactly. Two entities at (1, 2, 0)
// and (1, 3, 0) give "1.000000", a blank and "0.000000". ApplyEntityField ignores blank text, so
// leaving a blank field does not level the differing values.
void cEditInfoDialog::RefreshEntityInfo()
{
    std::vector<cEntity*> entities;
    SelectedEntities(entities);
    std::array<std::string, 9> texts;
    m_Name.clear();
    if (!entities.empty())
    {
        const std::array<double, 9> first = EditInfoValuesOf(*entities[0]);
        std::array<bool, 9> agreed;
        agreed.fill(true);
        for (size_t i = 1; i < entities.size(); ++i)
        {
            const std::array<double, 9> other = EditInfoValuesOf(*entities[i]);
            for (size_t f = 0; f < 9; ++f)
                agreed[f] = agreed[f] && other[f] == first[f];
        }
        for (size_t f = 0; f < 9; ++f)
            if (agreed[f])
                texts[f] = EditInfoNumber(first[f]);
        m_Name = entities.size() > 1 ? "*" : entities[0]->GetName().GetText();
    }
    for (int32_t id = kEditInfoFirstEntityField; id <= kEditInfoLastEntityField; ++id)
    {
        Platform::EditControl& field = GetField(id);
        field.SetText(texts[size_t(id - kEditInfoFirstEntityField)]);
        // Drops the disabled bit and sets it again only for an empty selection; the other style
        // bits are kept.
        const uint32_t style = field.GetStyle() & ~Platform::kStyleDisabled;
        field.SetStyle(entities.empty() ? style | Platform::kStyleDisabled : style);
    }
    UpdateData(false);
}

// Writes the typed number into one component of every selected entity. Each entity's other
// components are read from itself, so typing 5 for x lines the entities up in x while their own y
// and z stay.
void cEditInfoDialog::ApplyEntityField(int32_t id)
{
    if (id < kEditInfoFirstEntityField || id > kEditInfoLastEntityField)
        return;
    const std::string text = GetField(id).GetWindowText();
    if (text.empty())
        return;
    // The standard conversion: what is no number reads as 0. What reads as no finite number is refused,
    // so that no entity is given a NaN or infinite place or scale.
    const double typed = std::atof(text.c_str());
    // The second test catches numbers only a double can hold: 1e300 is finite as a double but not
    // as a float.
    if (!std::isfinite(typed) || !std::isfinite(float(typed)))
        return;
    std::vector<cEntity*> entities;
    SelectedEntities(entities);
    const int32_t slot = id - kEditInfoFirstEntityField;
    for (cEntity* entity : entities)
    {
        tVec3 position = entity->GetPosition();
        tVec3 scale = entity->GetScale();
        tVec3 angles = EditInfoAnglesOf(entity->GetRot());
        const float value = float(typed);
        // Slots follow the order of EditInfoValuesOf. Angles are typed in degrees and stored in
        // radians, so 90 becomes about 1.5708.
        switch (slot)
        {
        case 0: position.x = value; break;
        case 1: position.y = value; break;
        case 2: position.z = value; break;
        case 3: angles.x = float(typed * kEditInfoToRadians); break;
        case 4: angles.y = float(typed * kEditInfoToRadians); break;
        case 5: angles.z = float(typed * kEditInfoToRadians); break;
        case 6: scale.x = value; break;
        case 7: scale.y = value; break;
        default: scale.z = value; break;
        }
        entity->SetPos(position);
        entity->SetScale(scale);
        entity->SetRot(EditInfoRotationOf(angles));
    }
}

// Starts or stops the refreshing. Switching on clears out this window's old timer and listeners
// before adding new ones, so repeated show messages never double the calls. Switching off when
// nothing was started returns at once.
void cEditInfoDialog::Listen(bool on)
{
    if (!on && !m_Listening)
        return;
    m_Listening = on;
    cEditorCtrl* ctrl = Ctrl();
    if (cScheduler* scheduler = GetTimeManager())
    {
        scheduler->RemoveTimer(m_Callback, &cEditInfoDialogCallback::OnTimer);
        if (on)
            scheduler->AddTimer("Editor", 50.0f, 0, m_Callback, &cEditInfoDialogCallback::OnTimer);
    }
    // The timer above is set up even without a control, as RefreshViewInfo looks for one again at
    // each tick.
    if (ctrl == nullptr)
        return;
    cEventListenerList& listeners = ctrl->GetEditorListeners();
    const auto notify = cEvent::Function<&cEditInfoDialogCallback::OnNotify>();
    for (const int32_t event : kWatchedEvents)
    {
        // Only this window's own listeners go: a tool's listeners for the same events stay.
        for (int32_t i = 0; i < listeners.GetCount(); ++i)
        {
            cEventListener* listener = listeners.GetAt(i);
            const auto* call = dynamic_cast<const cEvent::cCallBackVoid*>(listener->GetCallback());
            if (listener->GetEventId() == event && call != nullptr && call->GetTarget() == m_Callback &&
                (on || call->GetFunction() == notify))
                listener->Remove();
        }
        if (on)
            ctrl->AddEditorListener(event, new cEvent::cCallBackVoid(m_Callback, notify));
        listeners.PurgeRemovedEntries();
    }
}

// The low word of wParam holds the control id, the high word the notification code. An entity
// field takes effect when it loses focus, not at each keystroke.
bool cEditInfoDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    const int32_t id = int32_t(Platform::LowWord(wParam));
    const int32_t code = int16_t(Platform::HighWord(wParam));
    if (code == Platform::kEditKillFocus && id >= kEditInfoFirstEntityField && id <= kEditInfoLastEntityField)
    {
        ApplyEntityField(id);
        return true;
    }
    // OK does nothing: Enter keeps the window open.
    if (id == kEditInfoOk && code == Platform::kButtonClicked)
        return true;
    return cEditorDialog::OnCommand(wParam, lParam);
}

intptr_t cEditInfoDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The base class handles the message first and its result is returned unchanged; the work
    // below only follows the window's visibility.
    const intptr_t result = cEditorDialog::WindowProc(message, wParam, lParam);
    if (message == Platform::kMessageShowWindow)
    {
        Listen(wParam != 0);
        if (wParam != 0)
        {
            // Fills the window at once: the timer has yet to tick, and the entity events come only
            // with a later change.
            RefreshViewInfo();
            RefreshEntityInfo();
        }
    }
    return result;
}
