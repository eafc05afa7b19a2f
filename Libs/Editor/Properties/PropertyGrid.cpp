/*
 * Fills a four-column grid control with rows for an object's properties and passes the control's
 * events on to the editor behind the row concerned. A row stores only an integer handle; m_Editors
 * maps the handle to the editor and owns it, so a row without a handle, such as the header or
 * Root, has no editor. ShowObject adds Root, then AddObjectRows makes and adopts one editor per
 * visible property and lets it insert its rows. An edit runs through OnBeforeEdit and OnAfterEdit,
 * which applies the text and then sends the value-changed message that makes listening grids
 * refresh. The edit, click and command handlers hold a cEventScope, so an editor whose row
 * disappears meanwhile waits in m_Retired until the outermost scope ends.
 */
#include "Libs/Editor/Properties/PropertyGrid.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Profile.h"

QV_DEFINE_DESCRIPTOR(cPropertyGrid, cReferencedObject, NotCreatable)

namespace
{
struct tPropertyGridColour
{
    // Serves both as the name of the setting and as the colour name given to the control, so the
    // two have to agree.
    const char* key;
    uint8_t red, green, blue, alpha;
};
constexpr tPropertyGridColour kPropertyGridColours[] = {
    {"BackColor", 63, 63, 63, 0},      {"BackColorBkg", 27, 27, 27, 0},       {"BackColorSel", 245, 219, 149, 0},
    {"BackColorFixed", 55, 47, 43, 0}, {"ForeColor", 240, 240, 240, 0},       {"ForeColorSel", 0, 0, 0, 0},
    {"ForeColorFixed", 240, 240, 240, 0}, {"GridColor", 43, 47, 55, 0}, {"TreeColor", 127, 127, 127, 0},
};

struct tPropertyGridColumn
{
    // The grid column the width belongs to; the Editable column has no entry in the table because
    // InitGrid hides it.
    int32_t column;
    const char* key;
    // The default width, used when there is no profile or its value is out of range.
    int32_t twips;
};
constexpr tPropertyGridColumn kPropertyGridColumns[] = {
    {kPropertyColumnName, "colNameWidth", 2000},
    {kPropertyColumnEditor, "colEditorWidth", 250},
    {kPropertyColumnValue, "colValueWidth", 2500},
};
// A stored width beyond this (about 4000 pixels) is no width a person set.
constexpr int32_t kPropertyGridMaxColumnTwips = 60000;

// The settings' colour word (alpha, red, green, blue from the top) as a colour reference (red in the low
// byte, alpha in the top).
uint32_t PropertyGridColourRef(uint32_t argb)
{
    // Swaps red and blue and leaves green and alpha in place: BackColorFixed (55, 47, 43) is
    // stored as 0x00372F2B and comes out as 0x002B2F37.
    return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16) | (argb & 0xFF000000u);
}

// Flex-grid alignment "left, centred vertically".
constexpr int32_t kPropertyGridAlignLeftCentre = 1;

// The message type used both for the listeners and for the dispatch in OnAfterEdit; the two must
// stay the same or the grids no longer hear each other's changes.
int32_t PropertyChangeClassId()
{
    return int32_t(cReferencedObject::GetClassDescriptor()->GetClassId());
}
} // namespace

// Registers the defaults under the same section and keys that InitGrid reads back; without
// settings it does nothing.
void RegisterPropertyEditorColors()
{
    cSettings* settings = GetSettings();
    if (settings == nullptr)
        return;
    for (const tPropertyGridColour& colour : kPropertyGridColours)
    {
        // Packs the parts with alpha on top, the layout PropertyGridColourRef takes apart:
        // BackColorSel (245, 219, 149) becomes 0x00F5DB95.
        const uint32_t argb = (uint32_t(colour.alpha) << 24) | (uint32_t(colour.red) << 16) |
                              (uint32_t(colour.green) << 8) | uint32_t(colour.blue);
        settings->AddColorSetting(kPropertyEditorColourSection, colour.key, argb, kSettingUser, kSettingLocal);
    }
}

// Only stores its arguments and subscribes to messages. The columns are set up by the first
// ShowObject, and the control's events arrive only after AttachEvents.
cPropertyGrid::cPropertyGrid(Platform::GridControl* control, const cString& profileSection, IPropertyGridWindow* owner,
                             Platform::Profile* profile)
    : m_Control(control), m_ProfileSection(profileSection), m_Owner(owner), m_Profile(profile)
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cPropertyGrid::OnPropertyChanged>(
        this, cMessageListener::kFilterType, nullptr, PropertyChangeClassId(), kPropertyMsgValueChanged));
    // One listener per message number, all with the same callback; a list change needs new rows,
    // whereas a value change only needs a refresh.
    for (const int32_t number : {kPropertyMsgElementsInserted, kPropertyMsgElementsRemoved, kPropertyMsgElementsSwapped})
        GetMessageManager()->AddListener(cMessageListener::Make<&cPropertyGrid::OnListChanged>(
            this, cMessageListener::kFilterType, nullptr, PropertyChangeClassId(), number));
}

cPropertyGrid::~cPropertyGrid()
{
    // Row data can only be read while the window exists, so rows and their editors go together
    // here; otherwise the clearing of m_Editors below destroys the editors.
    if (HasWindow())
        DeleteRows(1, m_Control->GetRowCount());
    // The handlers capture this grid, so they must not stay in a control that outlives it. A grid
    // that never attached leaves the control's handlers alone.
    if (m_EventsAttached && m_Control != nullptr)
    {
        Platform::GridEvents& events = m_Control->Events();
        events.beforeEdit = nullptr;
        events.afterEdit = nullptr;
        events.drawCell = nullptr;
        events.nodeExpanded = nullptr;
        events.doubleClick = nullptr;
        events.cellButton = nullptr;
    }
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cPropertyGrid::OnPropertyChanged>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cPropertyGrid::OnListChanged>());
    // Editors whose rows went with the window die here too.
    m_Editors.clear();
    m_Retired.clear();
}

// The control object can still be there after its window has gone, so both are tested before rows
// are touched.
bool cPropertyGrid::HasWindow() const
{
    return m_Control != nullptr && m_Control->GetHandle() != Platform::kNoWindow;
}

// A profile given to the constructor goes before the application's; the result is null when there
// is neither, and callers have to allow for that.
Platform::Profile* cPropertyGrid::GetProfile() const
{
    if (m_Profile != nullptr)
        return m_Profile;
    Platform::Application* application = Platform::GetApplication();
    return application != nullptr ? &application->GetProfile() : nullptr;
}

void cPropertyGrid::InitGrid()
{
    Platform::GridControl& control = *m_Control;
    // Going through zero rows and columns drops what the control held before; the single row added
    // next becomes the fixed header.
    control.SetRowCount(0);
    control.SetColumnCount(0);
    control.SetRowCount(1);
    control.SetFixedRows(1);
    control.SetColumnCount(4);
    control.SetText(0, kPropertyColumnName, "Name");
    control.SetText(0, kPropertyColumnEditor, "");
    control.SetText(0, kPropertyColumnValue, "Value");
    control.SetText(0, kPropertyColumnEditable, "Editable");
    // The hidden column holds each row's "1" or "0" mark, which IsRowEditable reads before an edit
    // is allowed.
    control.SetColumnHidden(kPropertyColumnEditable, true);
    cSettings* settings = GetSettings();
    for (const tPropertyGridColour& colour : kPropertyGridColours)
    {
        // Without settings every colour becomes 0, which is black.
        const uint32_t argb = settings != nullptr ? settings->GetColor(kPropertyEditorColourSection, colour.key) : 0u;
        control.SetColour(colour.key, PropertyGridColourRef(argb));
    }
    control.SetOutlineColumn(kPropertyColumnName);
    control.SetOwnerDraw(true);
    // Set before the widths are loaded; until then SaveColumnWidths writes nothing, so the widths
    // of a control not yet set up cannot replace the stored ones.
    m_Initialised = 1;
    LoadColumnWidths(m_ProfileSection);
}

// Adds to the rows already there and counts on finding only the header: Root must land on row 1,
// as the fixed numbers below assume. Call Clear before showing another object. A null object
// leaves just the Root row.
void cPropertyGrid::ShowObject(cObject* object)
{
    if (m_Control == nullptr)
        return;
    if (m_Initialised == 0)
        InitGrid();
    AddRow("Root", 1, nullptr, -1);
    // An object that is no cReferencedObject still gets its rows, but m_Shown stays null and
    // OnListChanged will then not rebuild them.
    m_Shown.Assign(dynamic_cast<cReferencedObject*>(object));
    int32_t next = 2;
    AddObjectRows(object, 2, next, nullptr);
    // AddObjectRows has just set this node by m_ExpandNodes; Root is opened whatever that says.
    SetNodeState(1, Platform::kGridNodeExpanded);
    m_Control->SetCurrentCell(1, kPropertyColumnValue);
}

// Row 0 and the column setup stay, so the next ShowObject does not initialise the grid again.
void cPropertyGrid::Clear()
{
    m_Shown.Assign(nullptr);
    if (HasWindow())
        DeleteRows(1, m_Control->GetRowCount());
}

void cPropertyGrid::DeleteRowEditor(int32_t row)
{
    cPropertyEditor* editor = GetRowEditor(row);
    if (editor == nullptr)
        return;
    const auto found = m_Editors.find(editor->GetHandle());
    // The handler now running may be a method of this very editor, so during an event ownership
    // moves to m_Retired and only the emptied map entry is erased. Outside events the erase
    // destroys the editor at once.
    if (m_EventDepth > 0)
        m_Retired.push_back(std::move(found->second));
    m_Editors.erase(found);
}

cPropertyGrid::cEventScope::~cEventScope()
{
    // Handlers can nest: leaving an inner scope takes the depth from 2 to 1 and frees nothing, and
    // only the step to 0 destroys the retired editors.
    if (--m_Grid.m_EventDepth == 0)
        m_Grid.m_Retired.clear();
}

// Removes the rows from first up to but not including end, with both limits clamped to the grid:
// in a grid of 6 rows, 1 and 9 remove rows 1 to 5.
void cPropertyGrid::DeleteRows(int32_t first, int32_t end)
{
    if (m_Control == nullptr)
        return;
    first = std::max(first, 0);
    end = std::min(end, m_Control->GetRowCount());
    if (first >= end)
        return;
    // Editors go before the rows, because their handles can only be read from the row data.
    for (int32_t row = first; row < end; ++row)
        DeleteRowEditor(row);
    // Rows to the end go at once, others from the last: removing from the front would move every row
    // behind them once per row.
    if (end == m_Control->GetRowCount())
        m_Control->SetRowCount(first);
    else
    {
        for (int32_t row = end - 1; row >= first; --row)
            m_Control->RemoveItem(row);
    }
}

// Takes ownership and gives the editor its handle. The counter only goes up, so an old handle left
// in a row finds nothing rather than another editor. Null, for a property kind without a row,
// passes straight through.
cPropertyEditor* cPropertyGrid::Adopt(cPropertyEditor* editor)
{
    if (editor == nullptr)
        return nullptr;
    const int32_t handle = m_NextHandle++;
    editor->SetHandle(handle);
    m_Editors.emplace(handle, std::unique_ptr<cPropertyEditor>(editor));
    return editor;
}

// The object's heading row must stand directly above row on entry; on return, row is the position
// after the last row inserted.
void cPropertyGrid::AddObjectRows(cObject* object, int32_t level, int32_t& row, cPropertyEditor* context)
{
    if (object == nullptr || m_Control == nullptr)
        return;
    // Taken before the loop, since each editor's AddRows moves row on.
    const int32_t parentRow = row - 1;
    cClassDescriptor* descriptor = object->GetDescriptor();
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    tArray<cString> names;
    // Sorting works on a copy, so the class descriptor's own order of names is left as it is.
    for (int32_t i = 0; i < all.GetCount(); ++i)
        names.Add(all[i]);
    if (m_Sorted)
    {
        // Byte-wise: upper case before lower case.
        std::stable_sort(names.begin(), names.end(), [](const cString& a, const cString& b) {
            return std::strcmp(a.GetText(), b.GetText()) < 0;
        });
    }
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        cProperty* property = descriptor->FindProperty(names[i]);
        if (property == nullptr || property->GetAttribute(kAttributeHidden) != nullptr)
            continue;
        // The editor is adopted before AddRows because InsertRow stores its handle in the row.
        if (cPropertyEditor* editor = Adopt(MakePropertyEditor(this, property, object, context)))
            editor->AddRows(level, row);
    }
    // Set last, when the child rows it opens or closes are in place.
    SetNodeState(parentRow, m_ExpandNodes ? Platform::kGridNodeExpanded : Platform::kGridNodeCollapsed);
}

// Returns the new row's index, or -1 when the control adds none. It writes the name and the marks
// but no value; that text comes with the editor's Refresh.
int32_t cPropertyGrid::InsertRow(const cString& name, int32_t level, cPropertyEditor* editor, int32_t position,
                                 bool editable)
{
    Platform::GridControl& control = *m_Control;
    const int32_t index = control.AddItem("", position);
    if (index < 0)
        return -1;
    control.SetText(index, kPropertyColumnName, name.GetText());
    control.SetOutlineLevel(index, level);
    // A row without an editor gets no integer data, which is how GetRowEditor tells it apart.
    if (editor != nullptr)
        control.SetRowData(index, Platform::Variant(editor->GetHandle()));
    control.SetCell(Platform::GridCellSetting::Alignment, index, kPropertyColumnValue,
                    Platform::Variant(kPropertyGridAlignLeftCentre));
    control.SetText(index, kPropertyColumnEditable, editable ? "1" : "0");
    return index;
}

int32_t cPropertyGrid::AddRow(const cString& name, int32_t level, cPropertyEditor* editor, int32_t position)
{
    return m_Control != nullptr ? InsertRow(name, level, editor, position, false) : -1;
}

int32_t cPropertyGrid::AddEditableRow(const cString& name, int32_t level, cPropertyEditor* editor, int32_t position)
{
    return m_Control != nullptr ? InsertRow(name, level, editor, position, true) : -1;
}

void cPropertyGrid::SetRowEditable(int32_t row, int32_t value)
{
    if (m_Control != nullptr)
        m_Control->SetText(row, kPropertyColumnEditable, std::to_string(value));
}

// Any number but 0 means editable; a cell whose text does not read as a number counts as not
// editable.
int32_t cPropertyGrid::IsRowEditable(int32_t row) const
{
    int32_t value = 0;
    if (m_Control == nullptr || !Platform::Variant(std::string_view(m_Control->GetText(row, kPropertyColumnEditable))).ToInt(value))
        return 0;
    return value;
}

void cPropertyGrid::SetNameColors(int32_t row, uint32_t background, uint32_t text)
{
    if (m_Control == nullptr)
        return;
    // A top byte of 0xFF means "keep the grid's own colour"; any other value is dropped by the
    // mask, leaving a plain colour reference.
    if ((background >> 24) != 0xFFu)
        m_Control->SetCell(Platform::GridCellSetting::BackColour, row, kPropertyColumnName,
                           Platform::Variant(int32_t(background & 0xFFFFFFu)));
    if ((text >> 24) != 0xFFu)
        m_Control->SetCell(Platform::GridCellSetting::ForeColour, row, kPropertyColumnName,
                           Platform::Variant(int32_t(text & 0xFFFFFFu)));
}

void cPropertyGrid::SetEditorCellPicture(int32_t row, int32_t picture)
{
    if (m_Control != nullptr)
        m_Control->SetCell(Platform::GridCellSetting::Picture, row, kPropertyColumnEditor, Platform::Variant(picture));
}

void cPropertyGrid::SetEditList(const cString& text)
{
    if (m_Control != nullptr)
        m_Control->SetEditList(text.GetText());
}

cString cPropertyGrid::GetEditListText() const
{
    return m_Control != nullptr ? cString(m_Control->GetEditText().c_str()) : cString();
}

// Searches the rows from the top and returns the first match. A retired editor is not found, as
// its handle has left m_Editors.
int32_t cPropertyGrid::FindEditorRow(const cPropertyEditor* editor) const
{
    if (editor == nullptr || m_Control == nullptr)
        return -1;
    for (int32_t row = 0; row < m_Control->GetRowCount(); ++row)
    {
        if (GetRowEditor(row) == editor)
            return row;
    }
    return -1;
}

// Inserts the row again through the same editor, at the same place and level. Rows below it stay;
// RemoveChildRows is the separate step that takes a node's children away.
void cPropertyGrid::RebuildRow(int32_t row)
{
    cPropertyEditor* editor = GetRowEditor(row);
    if (editor == nullptr)
        return;
    SetRedraw(false);
    const int32_t level = m_Control->GetOutlineLevel(row);
    // Removed directly and not through DeleteRows, which would also delete the editor that is
    // about to insert the row again.
    m_Control->RemoveItem(row);
    int32_t next = row;
    editor->AddRows(level, next);
    RefreshAll();
    // next is one past the last inserted row: one row put back at 5 gives next 6, and row 5 is
    // expanded. The test keeps the header out when nothing was inserted at row 1.
    if (next - 1 >= 1)
        SetNodeState(next - 1, Platform::kGridNodeExpanded);
    SetRedraw(true);
}

void cPropertyGrid::RebuildEditor(cPropertyEditor* editor)
{
    const int32_t row = FindEditorRow(editor);
    if (row >= 0)
        RebuildRow(row);
}

// Deletes the rows below the editor's own, and their editors, up to the first row that is not
// deeper: with levels 2, 3, 4, 2 from its row on, the two middle rows go. The editor and its
// heading row stay.
void cPropertyGrid::RemoveChildRows(cPropertyEditor* editor)
{
    const int32_t row = FindEditorRow(editor);
    if (row < 0)
        return;
    const int32_t level = m_Control->GetOutlineLevel(row);
    int32_t end = row + 1;
    while (end < m_Control->GetRowCount() && m_Control->GetOutlineLevel(end) > level)
        ++end;
    DeleteRows(row + 1, end);
}

void cPropertyGrid::RefreshAll()
{
    if (m_Control == nullptr)
        return;
    for (int32_t row = 0; row < m_Control->GetRowCount(); ++row)
    {
        if (cPropertyEditor* editor = GetRowEditor(row))
            editor->Refresh(row, *m_Control);
    }
}

// Gives null for a row out of range, for one without integer data and for a handle no longer in
// the map, so callers need only one test.
cPropertyEditor* cPropertyGrid::GetRowEditor(int32_t row) const
{
    if (m_Control == nullptr || row < 0 || row >= m_Control->GetRowCount())
        return nullptr;
    const Platform::Variant data = m_Control->GetRowData(row);
    if (data.GetKind() != Platform::Variant::Kind::Int)
        return nullptr;
    int32_t handle = 0;
    data.ToInt(handle);
    const auto found = m_Editors.find(handle);
    return found != m_Editors.end() ? found->second.get() : nullptr;
}

cPropertyEditor* cPropertyGrid::GetCurrentEditor() const
{
    return m_Control != nullptr ? GetRowEditor(m_Control->GetRow()) : nullptr;
}

void cPropertyGrid::SetRedraw(bool on)
{
    if (m_Control != nullptr)
        m_Control->SetRedraw(on);
}

void cPropertyGrid::LoadColumnWidths(const cString& section)
{
    Platform::Profile* profile = GetProfile();
    if (m_Control == nullptr)
        return;
    for (const tPropertyGridColumn& column : kPropertyGridColumns)
    {
        // Both limits are accepted as they are: a stored name width of 60000 is kept, while 60001
        // or -1 gives 2000.
        int32_t twips = profile != nullptr ? profile->GetInt(section.GetText(), column.key, column.twips) : column.twips;
        // A width out of reason in the profile gives the default.
        if (twips < 0 || twips > kPropertyGridMaxColumnTwips)
            twips = column.twips;
        m_Control->SetColumnWidth(column.column, twips);
    }
}

void cPropertyGrid::SaveColumnWidths(const cString& section)
{
    Platform::Profile* profile = GetProfile();
    if (m_Initialised == 0 || m_Control == nullptr || profile == nullptr)
        return;
    for (const tPropertyGridColumn& column : kPropertyGridColumns)
        profile->WriteInt(section.GetText(), column.key, m_Control->GetColumnWidth(column.column));
}

void cPropertyGrid::OnBeforeEdit(int32_t row, int32_t column, bool& cancel)
{
    const cEventScope scope(*this);
    // Every edit starts out refused; only an editable Value cell, or an editor cell whose editor
    // accepts typing, opens it. In the Value column the editor may still cancel.
    cancel = true;
    if (m_ReadOnly)
        return;
    cPropertyEditor* editor = GetCurrentEditor();
    if (column == kPropertyColumnValue)
    {
        if (IsRowEditable(row) != 0)
        {
            cancel = false;
            if (editor != nullptr)
                editor->BeforeEdit(cancel);
        }
    }
    else if (column == kPropertyColumnEditor)
        cancel = editor == nullptr || !editor->AcceptsEditorCell();
}

void cPropertyGrid::OnAfterEdit(int32_t row, int32_t)
{
    tPropertyMessageRecord change;
    bool tell = false;
    {
        // The scope closes before the message goes out: its destructor writes to this grid, which
        // a listener may destroy during the dispatch.
        const cEventScope scope(*this);
        cPropertyEditor* current = GetCurrentEditor();
        if (current != nullptr)
        {
            current->BeforeApply();
            // Noted before ApplyEdit, which may rebuild the rows and retire the current editor.
            change.object = current->GetObject();
            change.property = current->GetProperty();
            tell = true;
        }
        // The commit refreshes the windows showing the object, which may rebuild these rows: the editors
        // stay alive until the scope ends.
        if (cPropertyEditor* edited = GetRowEditor(row))
            edited->ApplyEdit(row, *m_Control);
    }
    if (tell)
    {
        cPropertyMessage parameter(change);
        // Every grid refreshes, this one included; a grid may be destroyed by a listener meanwhile, so
        // nothing of this one is touched afterwards.
        GetMessageManager()->Dispatch(this, PropertyChangeClassId(), kPropertyMsgValueChanged, cString(), &parameter);
    }
}

void cPropertyGrid::OnDrawCell(Platform::Canvas& canvas, int32_t row, int32_t column, const Platform::UiRect& rect,
                               bool& done)
{
    // For other columns, or a row without an editor, done stays as it came and the control's own
    // drawing goes on.
    if (column != kPropertyColumnValue)
        return;
    if (cPropertyEditor* editor = GetRowEditor(row))
        editor->DrawValue(canvas, rect, done);
}

void cPropertyGrid::SetNodeState(int32_t row, int32_t state)
{
    // The control reports every expansion; only a person's scrolls the node's rows into view, not the
    // fill's own.
    m_SettingNodes = true;
    m_Control->SetNodeState(row, state);
    m_SettingNodes = false;
}

void cPropertyGrid::OnNodeExpanded(int32_t row)
{
    if (m_Control == nullptr || m_SettingNodes || row < 0 || row >= m_Control->GetRowCount())
        return;
    const int32_t level = m_Control->GetOutlineLevel(row);
    int32_t after = row + 1;
    while (after < m_Control->GetRowCount() && m_Control->GetOutlineLevel(after) > level)
        ++after;
    // Shows the first row after the node's children, or the last row if there is none: with
    // children in rows 4 to 6, row 7 is shown in a grid of 10 rows and row 6 in a grid of 7.
    m_Control->ShowCell(std::min(after, m_Control->GetRowCount() - 1), kPropertyColumnName);
}

void cPropertyGrid::OnDoubleClick()
{
    if (m_Control == nullptr)
        return;
    // Opened before the editor is looked up, since the action may rebuild the rows and remove this
    // editor while it still runs.
    const cEventScope scope(*this);
    cPropertyEditor* editor = GetCurrentEditor();
    if (editor == nullptr)
        return;
    if (m_Control->GetColumn() == kPropertyColumnEditor)
        editor->Activate();
    else
        editor->DefaultAction();
}

void cPropertyGrid::RunCommand(int32_t row, uint32_t command)
{
    const cEventScope scope(*this);
    if (cPropertyEditor* editor = GetRowEditor(row))
        editor->OnCommand(command);
}

// When there is no selection it returns false and leaves first and last unchanged.
bool cPropertyGrid::GetSelectedRows(int32_t& first, int32_t& last) const
{
    if (m_Control == nullptr)
        return false;
    const Platform::GridBlock block = m_Control->GetSelection();
    if (block.row < 0)
        return false;
    first = block.row;
    last = block.lastRow;
    return true;
}

void cPropertyGrid::OnCellButton(int32_t row)
{
    const cEventScope scope(*this);
    if (cPropertyEditor* editor = GetRowEditor(row))
        editor->OnCellButton();
}

void cPropertyGrid::OnListChanged(cRoutedMessage* message)
{
    const tPropertyMessageRecord* change = GetParameterValue<tPropertyMessageRecord>(message->GetParameter());
    // The sending grid has already rebuilt its own rows, so only the others follow here.
    if (change == nullptr || message->GetSender() == this || !HasWindow())
        return;
    bool showsList = false;
    for (int32_t row = 0; row < m_Control->GetRowCount() && !showsList; ++row)
    {
        const cPropertyEditor* editor = GetRowEditor(row);
        // The qualified call skips the overrides that return the owned object or the element, so
        // the comparison is with the object that has the property.
        showsList = editor != nullptr && editor->GetProperty() == change->property &&
                    editor->cPropertyEditor::GetObject() == change->object;
    }
    // Read before Clear, which empties m_Shown.
    cReferencedObject* shown = m_Shown.Get();
    if (!showsList || shown == nullptr)
        return;
    const cEventScope scope(*this);
    SetRedraw(false);
    // The whole object is filled in again, not just the list, so node states return to the
    // m_ExpandNodes setting and the current cell to Root. RefreshAll then puts the values into the
    // new rows.
    Clear();
    ShowObject(shown);
    RefreshAll();
    SetRedraw(true);
}

// Refreshes every row whatever object the message names, and does not test the sender, so the
// grid's own edits are shown this way too.
void cPropertyGrid::OnPropertyChanged(cRoutedMessage*)
{
    if (HasWindow())
        RefreshAll();
}

// Attaching replaces the handlers the control had, so a control can serve only one grid at a time.
// The mark set at the end tells the destructor to take them off again.
void cPropertyGrid::AttachEvents()
{
    if (m_Control == nullptr)
        return;
    Platform::GridEvents& events = m_Control->Events();
    events.beforeEdit = [this](int32_t row, int32_t column, bool& cancel) { OnBeforeEdit(row, column, cancel); };
    events.afterEdit = [this](int32_t row, int32_t column) { OnAfterEdit(row, column); };
    events.drawCell = [this](Platform::Canvas& canvas, int32_t row, int32_t column, const Platform::UiRect& rect,
                             bool& done) { OnDrawCell(canvas, row, column, rect, done); };
    events.nodeExpanded = [this](int32_t row) { OnNodeExpanded(row); };
    events.doubleClick = [this]() { OnDoubleClick(); };
    events.cellButton = [this](int32_t row, int32_t) { OnCellButton(row); };
    m_EventsAttached = true;
}
