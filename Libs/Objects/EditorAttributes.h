// Editor attributes: attached to a property under kAttributeEditor (100), they name the editor's own
// value editor for it (a file dialog, a folder browser, the colour dialog, a template or name picker).
// The object model makes them and attaches them; the dialogs are the editor's, reached through the
// cEditorDialogsSeam the editor installs (without it every dialog is cancelled and nothing changes).
// Made with count 0 like every attribute; the property that holds one keeps a reference. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Attribute.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cProperty;

// The dialogs an edit opens. Every one answers false when the person cancels; the default cancels all.
class cEditorDialogsSeam
{
public:
    virtual ~cEditorDialogsSeam() = default;
    // An existing file: path gets the chosen full path.
    virtual bool ChooseFile(const cString& filter, const cString& extension, cString& path);
    // A folder: path gets the chosen folder's full path.
    virtual bool ChooseFolder(const cString& title, cString& path);
    // A colour, 0x00RRGGBB in and out.
    virtual bool ChooseColor(uint32_t& rgb);
    // A Yes/No question without an owner; true for Yes.
    virtual bool AskYesNo(const cString& text, const cString& caption);
    // One entity template name, or several joined by "|" when multiple, from the template pane's tree.
    virtual bool PickTemplate(const cString& title, bool multiple, cString& result);
    // A set of names ("|" between them) chosen among the offered ones; result the chosen names.
    virtual bool EditNameSet(const cString& offered, const cString& chosen, cString& result);
};
cEditorDialogsSeam& GetEditorDialogs();
// Null puts the cancelling default back; returns the one installed before (null for the default).
cEditorDialogsSeam* SetEditorDialogs(cEditorDialogsSeam* dialogs);

// The working folder as the relative-path rule reads it: the current directory, at most 1000 characters.
cString GetEditorWorkingFolder();
// The relative-path rule: both texts lower case (A to Z only) with "\" for every separator, the folder
// closed with "\". A path longer than the folder and beginning with it gives the rest; true then. Otherwise
// false with whole set to the whole lower-case path. A relative path is taken inside the folder.
bool MakeEditorRelativePath(const cString& folder, const cString& path, cString& relative, cString& whole);

inline constexpr const char* kEditorRelativeCaption = "Error";
inline constexpr const char* kEditorRelativeFileText =
    "Cannot convert the selected file to relative path. The program may not find this file if running on an "
    "another machine. Do you want to continue?";
inline constexpr const char* kEditorRelativeDirText =
    "Cannot convert the selected dir to relative path. The program may not find this file if running on an "
    "another machine. Do you want to continue?";

class cEditorAttribute : public cAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorAttribute)

    // Lets the user pick a new value of the property on the object; true when a value was written. The
    // value is read and written through the property's typed accessors, so the object's setter runs.
    virtual bool Edit(cObject* object, const cProperty* property);

    // Set by the grid while Edit runs, so a second click (a modal dialog keeps messages flowing) does nothing.
    virtual void SetBusy(bool busy) { m_Busy = busy; }
    virtual bool* GetBusy() { return &m_Busy; }
    bool IsBusy() const { return m_Busy; }

private:
    bool m_Busy = false;
};

// A string property chosen with the open-file dialog; the filter is in the dialog's form, e.g.
// "All Files (*.*)|*.*||". The value is kept relative to the working folder, lower case.
class cFileNameAttribute : public cEditorAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cFileNameAttribute)

    explicit cFileNameAttribute(const cString& filter) : m_Filter(filter) {}

    bool Edit(cObject* object, const cProperty* property) override;
    virtual cString GetFilter() const { return m_Filter; }
    virtual cString GetDefaultExtension() const { return "*"; }

private:
    cString m_Filter;
};

// A string property naming a folder, chosen with the folder browser "Select Folder" and kept lower case,
// relative to the working folder and closed with "\".
class cDirNameAttribute : public cEditorAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cDirNameAttribute)
    static constexpr const char* kTitle = "Select Folder";

    bool Edit(cObject* object, const cProperty* property) override;
};

// A colour property chosen with the colour dialog, preset with the current colour; alpha stays.
class cColorEditAttribute : public cEditorAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cColorEditAttribute)

    bool Edit(cObject* object, const cProperty* property) override;
};

// What a name-set attribute offers for an object: Fill makes the list anew.
class cNameListProvider
{
public:
    virtual ~cNameListProvider() = default;
    virtual void Fill(cObject* object) = 0;
    const tStringArray& GetNames() const { return m_Names; }

protected:
    tStringArray m_Names{1};
};

// A string property holding a set of names joined by "|", edited in the multi-string editor among the
// names the provider offers for the object. Owns the provider unless told otherwise.
class cNameSetAttribute : public cEditorAttribute
{
public:
    cNameSetAttribute(cNameListProvider* provider, bool providerNotOwned = false)
        : m_Provider(provider), m_ProviderNotOwned(providerNotOwned)
    {
    }
    ~cNameSetAttribute() override;
    cNameSetAttribute(const cNameSetAttribute&) = delete;
    cNameSetAttribute& operator=(const cNameSetAttribute&) = delete;

    bool Edit(cObject* object, const cProperty* property) override;

private:
    cNameListProvider* m_Provider;
    bool m_ProviderNotOwned;
};
