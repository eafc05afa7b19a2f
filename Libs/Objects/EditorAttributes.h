// Editor attributes: attached to a property under kAttributeEditor (100), they name the editor's own
// value editor for it (a file dialog, a folder browser, the colour dialog). The object model only makes
// them and attaches them; the dialogs belong to the editor, which runs Edit from its property grid.
// Made with count 0 like every attribute; the property that holds one keeps a reference. Main thread only.
#pragma once

#include "Libs/Objects/Attribute.h"
#include "Libs/Runtime/String.h"

class cProperty;

class cEditorAttribute : public cAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorAttribute)

    // Lets the user pick a new value of the property on the object; true when the value changed.
    // The editor supplies the dialogs; without the editor nothing is picked.
    virtual bool Edit(cObject* object, const cProperty* property);

    // Set while Edit runs, so a second click (a modal dialog keeps messages flowing) does nothing.
    bool IsBusy() const { return m_Busy; }
    void SetBusy(bool busy) { m_Busy = busy; }

private:
    bool m_Busy = false;
};

// A string property chosen with a file dialog; the filter is in the dialog's form, e.g.
// "All Files (*.*)|*.*||".
class cFileNameAttribute : public cEditorAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cFileNameAttribute)

    explicit cFileNameAttribute(const cString& filter) : m_Filter(filter) {}

    const cString& GetFilter() const { return m_Filter; }

private:
    cString m_Filter;
};

// A string property naming a folder, chosen with the folder browser "Select Folder" and stored lower
// case, relative to the current directory and closed with "\".
class cFolderAttribute : public cEditorAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cFolderAttribute)
};

// A colour property chosen with the standard colour dialog, preset with the current colour.
class cColorPickerAttribute : public cEditorAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cColorPickerAttribute)
};
