// The class chooser: the classes derived from a root class as an indented tree, sorted by byte order of
// their shown names on every level, with a search field that selects the first row containing the
// typed text and, when the caller wants one, a field for the new object's name. With no name wanted
// and a root that has no derived class there is nothing to choose: the root is the answer at once.
#pragma once

#include <string>
#include <vector>

#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Grid.h"

class cClassDescriptor;

class cClassSelectDialog : public cModalDialog
{
public:
    static constexpr int32_t kTemplateId = 143;
    static constexpr int32_t kGridId = 1002;
    static constexpr int32_t kNameLabelId = 1000;
    static constexpr int32_t kNameId = 1026;
    static constexpr int32_t kSearchId = 2022;

    cClassSelectDialog(const cString& caption, bool wantName) : m_Caption(caption), m_WantName(wantName) {}

    // The chooser's layout: 225 x 200 units, the class list over the name and search fields.
    static const Platform::DialogTemplate& GetTemplate();
    // The name a class is shown by: its class data 12, else its class name.
    static cString GetShownName(const cClassDescriptor* descriptor);

    void SetRootClass(cClassDescriptor* root);
    // kDialogOk or kDialogCancel; the result class and the entered name hold only after kDialogOk.
    int32_t DoModal();
    cClassDescriptor* GetResultClass() const { return m_Result; }
    const cString& GetEnteredName() const { return m_EnteredName; }

    // The open dialog's parts, for the drawing and the person's hands.
    Platform::GridControl& GetGrid() { return m_Grid; }
    cClassDescriptor* GetRowClass(int32_t row) const;

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    void AddClassTree(cClassDescriptor* descriptor, int32_t level);
    void Search();

    Platform::GridControl m_Grid;
    Platform::StaticControl m_NameLabel;
    Platform::EditControl m_NameField;
    Platform::EditControl m_SearchField;
    Platform::ButtonControl m_OkButton;
    Platform::ButtonControl m_CancelButton;
    std::vector<cClassDescriptor*> m_RowClasses; // by row; the heading row's is null
    cString m_Caption;
    bool m_WantName = false;
    bool m_Filled = false;
    cClassDescriptor* m_Root = nullptr;
    cClassDescriptor* m_Result = nullptr;
    cString m_EnteredName;
};
