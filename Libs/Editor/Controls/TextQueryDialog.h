// The small prompt that asks the editor user for one line of text: a name for a new or renamed object
// or folder. One instance serves every caller; Ask answers kDialogOk only with a text that is not empty
// (blanks count as text), so callers never receive an empty name.
#pragma once

#include <string>

#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Controls.h"

class cTextQueryDialog : public cModalDialog
{
public:
    static constexpr int32_t kTemplateId = 131;
    static constexpr int32_t kPromptId = 1001;
    static constexpr int32_t kTextId = 1002;

    // The shared one, made on first use.
    static cTextQueryDialog& Get();
    // The prompt's layout: 312 x 46 units, the prompt and the field on the left, OK and Cancel right.
    static const Platform::DialogTemplate& GetTemplate();

    // kDialogOk or kDialogCancel; OK with an empty field answers kDialogCancel.
    int32_t Ask(const cString& caption, const cString& prompt, const cString& text);
    // The text as it was when the dialog closed.
    cString GetText() const { return cString(m_Text.c_str()); }

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;
    bool OnInitDialog() override;

private:
    Platform::StaticControl m_PromptControl;
    Platform::EditControl m_TextControl;
    Platform::ButtonControl m_OkButton;
    Platform::ButtonControl m_CancelButton;
    std::string m_Text;
    std::string m_Prompt;
    cString m_Caption;
};
