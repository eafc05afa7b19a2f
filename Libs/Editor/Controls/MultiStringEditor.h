// The editor's chooser of a set of names: the offered names not chosen stand in the left list
// ("Available:"), the chosen ones in the right ("Selected:"), both sorted, and the user moves names
// across with the arrow buttons or a double click. Names travel as one text with "|" between them; the
// result is the right list's names in its order. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Controls.h"

class cMultiStringEditor : public cModalDialog
{
public:
    static constexpr int32_t kTemplateId = 22103;
    static constexpr int32_t kOkId = 21100;
    static constexpr int32_t kCancelId = 21101;
    static constexpr int32_t kSelectedId = 21102;
    static constexpr int32_t kAvailableId = 21103;
    static constexpr int32_t kToSelectedId = 21104;
    static constexpr int32_t kToAvailableId = 21105;
    static constexpr int32_t kAvailableCaptionId = 21106;
    static constexpr int32_t kSelectedCaptionId = 21107;
    static constexpr int32_t kFrameId = 21108;

    // 409 x 287 units, sizable: the lists share the width and grow in height, the buttons keep the middle.
    static const Platform::DialogTemplate& GetTemplate();

    // Before the dialog runs: the offered names and the chosen ones ("|" between names, empty names left
    // out). A chosen name that is not offered is not shown.
    void SetLists(const cString& offered, const cString& chosen);
    // kDialogOk or kDialogCancel.
    int32_t DoModal();
    // After OK: the right list's names joined by "|".
    const cString& GetResult() const { return m_Result; }
    // The two lists as they stand while the dialog runs.
    const Platform::ListBoxControl& GetAvailableList() const { return m_Available; }
    const Platform::ListBoxControl& GetSelectedList() const { return m_Selected; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The source list's selected entry to the other list (nothing without a selection).
    static void Move(Platform::ListBoxControl& from, Platform::ListBoxControl& to);
    // The layout for the client's size now; the first call only notes the size.
    void Relayout();

    Platform::ListBoxControl m_Available;
    Platform::ListBoxControl m_Selected;
    Platform::ButtonControl m_Buttons[4];
    Platform::UiRect m_StoredClient{};
    std::string m_Offered;
    std::string m_Chosen;
    cString m_Result;
};
