// The editor's property windows as the game reaches them, without a window of their own yet: a window keeps
// its control id, caption, the grid's two display options, the object it shows (a tracked reference: an
// object that dies reads null), whether it is shown and where, and how often its grid was rebuilt. The
// registry opens a window on one object or a multi-object editor on a list; its process-wide instance is
// GetDoubleListSingleton's, cleared and freed by the exit list. A drawn window reads the same model. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cHeadlessPropertyWindow
{
public:
    // The parent window is not owned (null: a window of its own).
    cHeadlessPropertyWindow(void* parent, int32_t controlId) : m_Parent(parent), m_ControlId(controlId) {}

    bool Create(void* parent)
    {
        m_Parent = parent;
        m_Created = true;
        return true;
    }
    void SetCaption(const cString& caption) { m_Caption = caption; }
    void SetGridOptions(bool first, bool second)
    {
        m_GridOptions[0] = first;
        m_GridOptions[1] = second;
    }
    cReferencedObject* GetObject() const { return m_Object.Get(); }
    // Rebuilds the grid, also for the object it shows already.
    void SetObject(cReferencedObject* object);
    // Widths of 0 leave the columns as they are.
    void Show(bool show, int32_t x, int32_t y, int32_t width, int32_t height, int32_t column0, int32_t column1,
              int32_t column2);
    bool IsVisible() const { return m_Visible; }

    int32_t GetControlId() const { return m_ControlId; }
    bool IsCreated() const { return m_Created; }
    const cString& GetCaption() const { return m_Caption; }
    bool GetGridOption(int32_t i) const { return i >= 0 && i < 2 && m_GridOptions[i]; }
    int32_t GetX() const { return m_X; }
    int32_t GetY() const { return m_Y; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetColumnWidth(int32_t i) const { return i >= 0 && i < 3 ? m_Columns[i] : 0; }
    int32_t GetRebuildCount() const { return m_Rebuilds; }

private:
    void* m_Parent;
    int32_t m_ControlId;
    bool m_Created = false;
    cString m_Caption;
    bool m_GridOptions[2] = {true, true};
    tObjectRef<cReferencedObject> m_Object;
    bool m_Visible = false;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Columns[3] = {0, 0, 0};
    int32_t m_Rebuilds = 0;
};

// One editor over several objects at once, under one name.
struct tMultiObjectEditor
{
    cString Name;
    std::vector<tObjectRef<cReferencedObject>> Objects;
};

// The program's real property windows: installed at start, the registry then hands each open to it.
using tPropertyWindowOpener = void (*)(const cString& name, cReferencedObject* object);
// Several objects shown as one; true when the installed editor showed them.
using tMultiObjectEditorOpener = bool (*)(const tArray<cReferencedObject*>& objects);

class cPropertyWindowRegistry
{
public:
    cPropertyWindowRegistry() = default;
    cPropertyWindowRegistry(const cPropertyWindowRegistry&) = delete;
    cPropertyWindowRegistry& operator=(const cPropertyWindowRegistry&) = delete;
    ~cPropertyWindowRegistry() { Clear(); }

    // A shown window captioned with the name; null when an installed opener showed the object instead.
    cHeadlessPropertyWindow* OpenForObject(const cString& name, cReferencedObject* object);
    // Null when an installed opener showed the objects instead.
    tMultiObjectEditor* OpenMultiObjectEditor(const tArray<cReferencedObject*>& objects, const cString& name, int32_t flags);
    // Closes and frees every window and editor.
    void Clear();

    int32_t GetWindowCount() const { return int32_t(m_Windows.size()); }
    cHeadlessPropertyWindow* GetWindow(int32_t i) const { return m_Windows[size_t(i)].get(); }
    int32_t GetEditorCount() const { return int32_t(m_Editors.size()); }
    tMultiObjectEditor* GetEditor(int32_t i) const { return m_Editors[size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<cHeadlessPropertyWindow>> m_Windows;
    std::vector<std::unique_ptr<tMultiObjectEditor>> m_Editors;
};

// Null uninstalls.
void InstallPropertyWindowOpener(tPropertyWindowOpener opener);
void InstallMultiObjectEditorOpener(tMultiObjectEditorOpener opener);

// Made on the first call; the exit list clears and frees it, and a later call makes a new one.
cPropertyWindowRegistry* GetDoubleListSingleton();
