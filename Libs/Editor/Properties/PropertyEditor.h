// The property grid's row editors: one per shown property, chosen by the property's value kind. An
// editor inserts its row (or rows, for an owned object or a list) into its grid, shows the property's
// value in the Value cell, and takes a typed text back into the object: for a cReferencedObject as one
// undoable "Property change" on the editor's history, else directly. Values travel as the cell values of
// PropertyEditors/PropertyValues.h, so a text that does not read leaves the value and the next refresh
// shows it again. Only a cPropertyGrid makes editors; it owns them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Variant.h"

namespace Platform
{
class Canvas;
class GridControl;
class Menu;
struct UiRect;
} // namespace Platform

class cPropertyGrid;

// The grid's columns.
constexpr int32_t kPropertyColumnName = 0;
constexpr int32_t kPropertyColumnEditor = 1;
constexpr int32_t kPropertyColumnValue = 2;
constexpr int32_t kPropertyColumnEditable = 3;

// Numbers of the messages the grid and the editors send (type: the class id of cReferencedObject).
constexpr int32_t kPropertyMsgValueChanged = 0;
constexpr int32_t kPropertyMsgObjectSet = 1;
constexpr int32_t kPropertyMsgObjectCleared = 2;
constexpr int32_t kPropertyMsgElementsInserted = 3;
constexpr int32_t kPropertyMsgElementsRemoved = 4;
constexpr int32_t kPropertyMsgElementsSwapped = 5;
constexpr int32_t kPropertyMsgRowSelected = 6;
constexpr int32_t kPropertyMsgRowDeselected = 7;
// The button cell's picture of a property with its own value editor (three dots).
constexpr int32_t kPropertyButtonPicture = 1002;
// The grid's check states of a bool row.
constexpr int32_t kPropertyCheckOn = 1;
constexpr int32_t kPropertyCheckOff = 2;
// The menu commands of the rows' pop-up menus.
constexpr uint32_t kPropertyCommandSet = 2001;
constexpr uint32_t kPropertyCommandAdd = 2002;
constexpr uint32_t kPropertyCommandClear = 2003;
constexpr uint32_t kPropertyCommandDelete = 2004;
constexpr uint32_t kPropertyCommandCut = 2005;
constexpr uint32_t kPropertyCommandCopy = 2006;
constexpr uint32_t kPropertyCommandPaste = 2007;
constexpr uint32_t kPropertyCommandPasteFirst = 2008;
constexpr uint32_t kPropertyCommandPasteLast = 2009;
constexpr uint32_t kPropertyCommandMoveUp = 2010;
constexpr uint32_t kPropertyCommandMoveDown = 2011;
constexpr uint32_t kPropertyCommandLoad = 2012;
constexpr uint32_t kPropertyCommandSave = 2013;
constexpr uint32_t kPropertyCommandBrowse = 2017;
// The menus of an owned object's row, a list's row and an element's row.
constexpr uint32_t kPropertyMenuObject = 2014;
constexpr uint32_t kPropertyMenuList = 2015;
constexpr uint32_t kPropertyMenuElement = 2016;

// What a value-changed message carries: the object and property that changed (the indexes of a list's
// elements, or -1).
struct tPropertyMessageRecord
{
    cObject* object = nullptr;
    cProperty* property = nullptr;
    int32_t first = -1;
    int32_t second = -1;
};
using cPropertyMessage = tMessageParameter<tPropertyMessageRecord>;
class cPropertyEditor;
// What row-selected and row-deselected messages carry.
using cPropertyEditorMessage = tMessageParameter<cPropertyEditor*>;

class cPropertyEditor : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPropertyEditor)

    // The property's read-only mark is read once here.
    cPropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object, cPropertyEditor* parent);
    cPropertyEditor(const cPropertyEditor&) = delete;
    cPropertyEditor& operator=(const cPropertyEditor&) = delete;
    ~cPropertyEditor() override = default;

    // Inserts the editor's row at row and advances row past what it inserted.
    virtual void AddRows(int32_t level, int32_t& row);
    // Shows the current value in the row's cells.
    virtual void Refresh(int32_t row, Platform::GridControl& control);
    // Takes the Value cell's text into the object.
    virtual void ApplyEdit(int32_t row, Platform::GridControl& control);
    // Before the in-place editor opens on the Value cell: a read-only row cancels it; an enumeration's
    // choices are offered all the same.
    virtual void BeforeEdit(bool& cancel);
    virtual bool HasEnumList() const;
    // The property's own value editor (a file dialog...), read-only or not; a click while it runs does
    // nothing. The row is rebuilt and a value-changed message sent.
    virtual void OnCellButton();
    // The "..." picture in the button cell of a property with its own value editor.
    virtual void UpdateCellButton(int32_t row);
    // Before an edit is applied (the current row's editor).
    virtual void BeforeApply() {}
    virtual void OnEditDone() {}
    // A double click on the editor cell: the button's action.
    virtual void Activate() { OnCellButton(); }
    // The editor cell (column 1) may be edited in place.
    virtual bool AcceptsEditorCell() const { return false; }
    // Owner drawing of the Value cell; done keeps the grid from drawing its text.
    virtual void DrawValue(Platform::Canvas& canvas, const Platform::UiRect& rect, bool& done);
    // The description attribute's text, or empty.
    virtual cString GetDescription() const;
    // Message 6; leaving empties the grid's choices, then message 7.
    virtual void OnEnterRow();
    virtual void OnLeaveRow();
    // A row that heads rows of its own (an owned object, a list).
    virtual bool IsNode() const { return false; }
    // The row's pop-up menu (null: none) and its commands; run through cPropertyGrid::RunCommand, so a
    // command that rebuilds the rows leaves this editor alive until it returns.
    virtual std::unique_ptr<Platform::Menu> GetContextMenu();
    virtual void OnCommand(uint32_t) {}
    // A double click on the row outside the button cell.
    virtual void DefaultAction() {}
    virtual int32_t GetIndex() const { return 0; }

    virtual cObject* GetObject() const { return m_Object; }
    cProperty* GetProperty() const { return m_Property; }
    cPropertyGrid* GetGrid() const { return m_Grid; }
    cPropertyEditor* GetParent() const { return m_Parent; }
    bool IsReadOnly() const { return m_ReadOnly; }

    // The grid's handle of the editor, kept as its row's data (0 until the grid adopted it).
    int32_t GetHandle() const { return m_Handle; }
    void SetHandle(int32_t handle) { m_Handle = handle; }

protected:
    // Inserts the row as AddRows does; editable rows take typed values.
    void AddOwnRow(int32_t level, int32_t& row, bool editable);
    // The commit of a cell value: a "Property change" step for a cReferencedObject (the editor may be gone
    // when it returns, since the step refreshes the windows showing the object), else set directly.
    void Commit(const Platform::Variant& value);
    void PostEditorMessage(int32_t number);
    // The name cell's colours from the property's row-colour attribute (key 101), asked for that object.
    void ApplyRowColors(int32_t row, cObject* object);

    cPropertyGrid* m_Grid;
    cProperty* m_Property;
    cObject* m_Object;
    cPropertyEditor* m_Parent;
    bool m_ReadOnly = false;
    int32_t m_Handle = 0;
};

// The rows of the plain value kinds: the base's text in, text out.
#define QV_PROPERTY_EDITOR_KIND(Class)                                                                          \
    class Class : public cPropertyEditor                                                                        \
    {                                                                                                           \
    public:                                                                                                     \
        QV_DECLARE_DESCRIPTOR(Class)                                                                            \
        using cPropertyEditor::cPropertyEditor;                                                                 \
    };
QV_PROPERTY_EDITOR_KIND(cStringPropertyEditor)
QV_PROPERTY_EDITOR_KIND(cFloatPropertyEditor)
QV_PROPERTY_EDITOR_KIND(cVec2PropertyEditor)
QV_PROPERTY_EDITOR_KIND(cVec3PropertyEditor)
#undef QV_PROPERTY_EDITOR_KIND

// With an enumeration the chosen entry is committed and its label drawn over the number.
class cIntPropertyEditor : public cPropertyEditor
{
public:
    QV_DECLARE_DESCRIPTOR(cIntPropertyEditor)
    using cPropertyEditor::cPropertyEditor;
    // With an enumeration the cell's text is the value's label too, for drawers that show no owner drawing.
    void Refresh(int32_t row, Platform::GridControl& control) override;
    void ApplyEdit(int32_t row, Platform::GridControl& control) override;
    void DrawValue(Platform::Canvas& canvas, const Platform::UiRect& rect, bool& done) override;
};

// A check box in the Value cell, set straight into the object: no undo step.
class cBoolPropertyEditor : public cPropertyEditor
{
public:
    QV_DECLARE_DESCRIPTOR(cBoolPropertyEditor)
    using cPropertyEditor::cPropertyEditor;
    void Refresh(int32_t row, Platform::GridControl& control) override;
    void ApplyEdit(int32_t row, Platform::GridControl& control) override;
};

// A swatch of the colour over the Value cell but its right 30 pixels.
constexpr int32_t kPropertySwatchFreeRight = 30;
class cArgbPropertyEditor : public cPropertyEditor
{
public:
    QV_DECLARE_DESCRIPTOR(cArgbPropertyEditor)
    using cPropertyEditor::cPropertyEditor;
    void DrawValue(Platform::Canvas& canvas, const Platform::UiRect& rect, bool& done) override;
};

// A row for the owned object and, one level deeper, the object's own rows.
class cObjectPtrPropertyEditor : public cPropertyEditor
{
public:
    QV_DECLARE_DESCRIPTOR(cObjectPtrPropertyEditor)
    using cPropertyEditor::cPropertyEditor;
    void AddRows(int32_t level, int32_t& row) override;
    // The owned object's display name (class data 2), else "<class>", or "<NULL>".
    void Refresh(int32_t row, Platform::GridControl& control) override;
    // The pointed-to object.
    cObject* GetObject() const override;
    // Menu 2014, none greyed; none (and no command) for an object its owner always holds (key 5).
    std::unique_ptr<Platform::Menu> GetContextMenu() override;
    void OnCommand(uint32_t command) override;
    void DefaultAction() override { OnCommand(kPropertyCommandSet); }

private:
    void Rebuild(int32_t message);
    void ApplyEdit(int32_t, Platform::GridControl&) override {}
    bool IsNode() const override { return true; }
};

// A list of owned objects: its heading row "Name(count)", and two levels deeper a row per element with
// the element's rows one level below that. Its menu adds, pastes and loads; an element's deletes, cuts,
// copies, pastes after it, moves, saves and opens the element. Every change rebuilds the list's rows
// and tells the router (3 inserted, 4 removed, 5 swapped with both indices).
class cArrayPropertyEditor : public cPropertyEditor
{
public:
    QV_DECLARE_DESCRIPTOR(cArrayPropertyEditor)
    using cPropertyEditor::cPropertyEditor;
    void AddRows(int32_t level, int32_t& row) override;
    void Refresh(int32_t row, Platform::GridControl& control) override;
    void ApplyEdit(int32_t, Platform::GridControl&) override {}
    bool IsNode() const override { return true; }
    std::unique_ptr<Platform::Menu> GetContextMenu() override;
    void OnCommand(uint32_t command) override;
    void DefaultAction() override;

    // The elements of the grid's selected rows: from its first row, as many rows as it spans; rows that
    // are no element rows are passed over.
    std::vector<int32_t> GetSelectedElements() const;
    void DeleteSelected();
    void CutSelected();
    void CopySelected();
    // The clipboard's fitting entries from index on.
    void PasteAt(int32_t index);
    void SwapElements(int32_t first, int32_t second);
    const tArray<int32_t>& GetElementRows() const { return m_ElementRows; }

private:
    void Rebuild();
    void Tell(int32_t number, int32_t first = -1, int32_t second = -1);
    void AddChosenClass();

    tArray<int32_t> m_ElementRows{1};
};

// One element of a list: the element's class name as its label, the value of its class's principal
// property (class data 13) and the box of its active property (16).
class cArrayElementPropertyEditor : public cPropertyEditor
{
public:
    // No descriptor of its own: it answers as a cPropertyEditor.
    cArrayElementPropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object, cArrayPropertyEditor* list,
                                int32_t index);
    void AddRows(int32_t level, int32_t& row) override;
    void Refresh(int32_t row, Platform::GridControl& control) override;
    void ApplyEdit(int32_t row, Platform::GridControl& control) override;
    void BeforeEdit(bool&) override {}
    bool IsNode() const override { return true; }
    // The element.
    cObject* GetObject() const override;
    std::unique_ptr<Platform::Menu> GetContextMenu() override;
    void OnCommand(uint32_t command) override;
    int32_t GetIndex() const override { return m_Index; }
    cObject* GetElement() const;

private:
    int32_t m_Index;
    int32_t m_Row = -1;
    cArrayPropertyEditor* m_List;
};

// A rotation: a heading row, and one level deeper the "Axang" row of its axis and angle in degrees.
class cQuatPropertyEditor : public cPropertyEditor
{
public:
    QV_DECLARE_DESCRIPTOR(cQuatPropertyEditor)
    using cPropertyEditor::cPropertyEditor;
    void AddRows(int32_t level, int32_t& row) override;
    void Refresh(int32_t, Platform::GridControl&) override {}
    void ApplyEdit(int32_t, Platform::GridControl&) override {}
};

// A value row under its own label; no descriptor of its own.
class cLabeledValuePropertyEditor : public cPropertyEditor
{
public:
    cLabeledValuePropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object, cPropertyEditor* parent,
                                const cString& label)
        : cPropertyEditor(grid, property, object, parent), m_Label(label)
    {
    }
    void AddRows(int32_t level, int32_t& row) override;

private:
    cString m_Label;
};

// Time-keyed values: no text; the button's picture tells one key (1000) from several (1001), and opens
// the program's one key framer on the value.
class cKeyedValuePropertyEditor : public cPropertyEditor
{
public:
    QV_DECLARE_DESCRIPTOR(cKeyedValuePropertyEditor)
    using cPropertyEditor::cPropertyEditor;
    // A framer bound to this editor's object is unbound and hidden.
    ~cKeyedValuePropertyEditor() override;
    void AddRows(int32_t level, int32_t& row) override { AddOwnRow(level, row, false); }
    void Refresh(int32_t row, Platform::GridControl& control) override;
    void ApplyEdit(int32_t, Platform::GridControl&) override {}
    void OnCellButton() override;
    void UpdateCellButton(int32_t row) override;
};
constexpr int32_t kPropertyKeyedPicture = 1000;
constexpr int32_t kPropertyKeysPicture = 1001;

class CPropertyKeyFramer;
// The program's key framer of keyed rows (made by the first keyed row's button), or null.
CPropertyKeyFramer* GetPropertyKeyFramer();
// Destroys it now (tests); the next button makes a new one.
void ResetPropertyKeyFramer();

// The rows' menus in the program's resources (once).
void AddPropertyEditorMenus();
// The menu's pop-up, with every command but the ones kept greyed when readOnly.
std::unique_ptr<Platform::Menu> MakePropertyMenu(uint32_t menu, bool readOnly);

// An instance of the class a person picks under the property's required class ("Select a class"), or
// null: cancelled, or a class that makes none ("CLASS CREATION ERROR" says which).
cObject* CreateChosenInstance(const cProperty* property);

// What an owned object's row shows of it.
cString DescribeOwnedObject(const cObject* object);

// The editor of the property's value kind, or null for kinds that get no row (references, unknown).
cPropertyEditor* MakePropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object,
                                    cPropertyEditor* parent);
